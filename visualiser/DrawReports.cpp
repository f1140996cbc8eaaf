/*
 * Reports drawing failures and keeps the state that stands for a created display. ReportMessage
 * sends errors through the current port, which beeps, shows the text and ends the process; lower
 * levels become a log line if logging is on. Create, Release and the CDirectDraw destructor share
 * one flag, so it is common to the whole process and not held per object.
 */
#include "visualiser/DrawReports.h"

#include <cstdio>
#include <cstdlib>

namespace stagora::vis {

CDirectDraw TheDirectDraw;
std::int32_t LastResult = 0;

namespace {
bool Interfaces = false;
bool DebugLog = false;

struct ErrorText {
    std::int32_t code;
    const char* text;
};
// Searched in this order; a code not here is never returned by this layer.
const ErrorText kErrorTexts[] = {
    {kDrawOk, "No error."},
    {kDrawGeneric, "Generic failure."},
    {kDrawInvalidParams, "One or more of the parameters passed to the function are incorrect."},
    {kDrawOutOfMemory, "DirectDraw does not have enough memory to perform the operation."},
    {kDrawOutOfVideoMemory, "DirectDraw does not have enough memory to perform the operation."},
    {kDrawSurfaceBusy, "Access to this surface is being refused because the surface is already locked by another "
                       "thread."},
    {kDrawSurfaceLost, "Access to this surface is being refused because the surface memory is gone. The "
                       "DirectDrawSurface object representing this surface should have Restore called on it."},
    {kDrawUnsupported, "Action not supported."},
};

class StandardErrorPort : public ErrorReportPort {
public:
    void Beep() override {}
    void ShowError(const std::string& text, const std::string& caption) override
    {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        // The process may end through _Exit right after this, which need not flush streams.
        std::fflush(stderr);
    }
    void EndProcess(int code) override { std::_Exit(code); }
};

StandardErrorPort DefaultPort;
ErrorReportPort* Port = &DefaultPort;
} // namespace

// The port is borrowed, not owned, and must stay alive until another one is set.
void SetErrorReportPort(ErrorReportPort* port) { Port = port ? port : &DefaultPort; }
void SetDrawDebugLog(bool on) { DebugLog = on; }

const char* GetErrorText(std::int32_t code)
{
    for (const ErrorText& row : kErrorTexts)
        if (row.code == code)
            return row.text;
    return "Unrecognized error value.";
}

void ReportMessage(const char* sourceFile, int line, const std::string& text, std::int32_t code, int level)
{
    // Higher bits are ignored: 0x103 still counts as an error.
    if ((level & 0xFF) != kLevelError) {
        if (DebugLog)
            std::fprintf(stderr, "%s(%d): %s (%s)\n", sourceFile ? sourceFile : "?", line, text.c_str(),
                         GetErrorText(code));
        return;
    }
    const std::string title = "ERROR";
    std::string message = title + " : " + text;
    // Code 0 adds no explanation, so the box does not say "No error." below a failure.
    if (code != 0)
        message += std::string("\n") + GetErrorText(code) + "\n";
    Port->Beep();
    Port->ShowError(message, title);
    Port->EndProcess(1);
}

// Clears the shared flag as well, so a later Create returns 1 again.
CDirectDraw::~CDirectDraw()
{
    Created = 0;
    Release();
}

std::int32_t Create()
{
    if (Interfaces)
        return 0;
    Interfaces = true;
    return 1;
}

std::int32_t SetCooperativeLevel(void*, std::uint32_t)
{
    LastResult = kDrawOk;
    return 1;
}

void Release() { Interfaces = false; }

} // namespace stagora::vis
