#pragma once
// The drawing layer's failure reports and its one display object. Only an
// ERROR report is visible: a beep, a box and the end of the program. There is
// no display driver to create here: creating stands for "the windows are up".

#include <cstdint>
#include <string>

namespace stagora::vis {

// Result codes of the drawing layer.
inline constexpr std::int32_t kDrawOk = 0;
inline constexpr std::int32_t kDrawUnsupported = static_cast<std::int32_t>(0x80004001);
inline constexpr std::int32_t kDrawGeneric = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kDrawOutOfMemory = static_cast<std::int32_t>(0x8007000E);
inline constexpr std::int32_t kDrawInvalidParams = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t kDrawOutOfVideoMemory = static_cast<std::int32_t>(0x8876017C);
inline constexpr std::int32_t kDrawSurfaceBusy = static_cast<std::int32_t>(0x887601AE);
inline constexpr std::int32_t kDrawSurfaceLost = static_cast<std::int32_t>(0x887601C2);

// Report levels (the low byte counts).
inline constexpr int kLevelInformation = 1;
inline constexpr int kLevelWarning = 2;
inline constexpr int kLevelError = 3;
inline constexpr int kLevelDisplay = 8;

const char* GetErrorText(std::int32_t code);

// Where an ERROR report goes; the program installs one with a real box.
class ErrorReportPort {
public:
    virtual ~ErrorReportPort() = default;
    virtual void Beep() = 0;
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
    // Ends the process at once, without cleanup; a test's port may return.
    virtual void EndProcess(int code) = 0;
};
// Null restores the default: the text on standard error, then exit.
void SetErrorReportPort(ErrorReportPort* port);
// Reports below ERROR go to standard error while this is on (off by default).
void SetDrawDebugLog(bool on);

void ReportMessage(const char* sourceFile, int line, const std::string& text, std::int32_t code, int level);

class CDirectDraw {
public:
    CDirectDraw() = default;
    ~CDirectDraw();
    CDirectDraw(const CDirectDraw&) = delete;
    CDirectDraw& operator=(const CDirectDraw&) = delete;

    std::int32_t Created = 0;
};

extern CDirectDraw TheDirectDraw;
extern std::int32_t LastResult;

// 1 the first time; 0 while created (a second call changes nothing).
std::int32_t Create();
std::int32_t SetCooperativeLevel(void* window, std::uint32_t flags);
void Release();

} // namespace stagora::vis
