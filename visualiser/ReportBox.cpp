/*
 * Reports are built in two stages. ReportBox turns a printf-style format and its arguments into
 * one string, and ComposeReport turns that into a title, a message and optional details. The
 * result goes to the installed handler, or to standard error while none is set. The application
 * title and the handler are shared by the whole program through function-local statics.
 */
#include "visualiser/ReportBox.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace stagora::vis {

namespace {
std::string& TitleStore()
{
    static std::string title = "RurAruv";
    return title;
}

// Being made on first use, the handler can be set or asked for during the start-up of other static
// objects.
ReportBoxHandler& HandlerStore()
{
    static ReportBoxHandler handler;
    return handler;
}
} // namespace

void SetApplicationTitle(const std::string& title) { TitleStore() = title; }
const std::string& ApplicationTitle() { return TitleStore(); }
void SetReportBoxHandler(ReportBoxHandler handler) { HandlerStore() = std::move(handler); }

ReportText ComposeReport(int type, const char* subject, const std::string& text, const std::string& appTitle)
{
    ReportText report;
    const char* kind = nullptr;
    // Only the low byte chooses the kind, so 0x102 gives WARNING; a value outside the known ones
    // counts as ERROR.
    switch (type & 0xFF) {
    case kReportInfo: kind = "INFO"; break;
    case kReportWarning: kind = "WARNING"; break;
    default: kind = "ERROR"; break;
    }
    report.title = appTitle + ", " + kind;
    if (subject)
        report.title += std::string(" : ") + subject;
    // "No gobo;file a;b" gives the message "No gobo" and the details "file a;b". A semicolon
    // brought in by an argument splits the text just the same.
    const std::size_t split = text.find(';');
    if (split == std::string::npos) {
        report.message = text;
    } else {
        report.message = text.substr(0, split);
        report.details = text.substr(split + 1);
    }
    return report;
}

void ReportBox(int type, const char* subject, const char* format, ...)
{
    if (!format)
        return;
    std::va_list args;
    va_start(args, format);
    // Measuring uses up args, so the second pass needs its own copy, taken before the first.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // A negative length is a formatting error; like an empty result it leaves text empty, and the
    // report still goes out with its title.
    if (length > 0) {
        // The measured length leaves out the terminating zero, which vsnprintf also writes.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);

    const ReportText report = ComposeReport(type, subject, text, ApplicationTitle());
    if (HandlerStore()) {
        HandlerStore()(report);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", report.title.c_str(), report.message.c_str());
    if (!report.details.empty())
        std::fprintf(stderr, "%s\n", report.details.c_str());
}

} // namespace stagora::vis
