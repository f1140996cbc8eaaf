#pragma once
// The program's formatted error, warning and information box. Formatting
// and titling live here; the window that shows the box is installed by the
// UI kit (InstallReportDialogs), so plain code can report without windows.

#include <functional>
#include <string>

namespace stagora::vis {

// Types by their low byte.
inline constexpr int kReportError = 3;
inline constexpr int kReportWarning = 2;
inline constexpr int kReportInfo = 8;

struct ReportText {
    std::string title;
    std::string message;
    std::string details; // empty: no "More" button
};

// The title by the low byte of type, and the text split at its first ";".
ReportText ComposeReport(int type, const char* subject, const std::string& text, const std::string& appTitle);

// The application title the boxes are titled with.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// Shows one composed report; without one installed the report goes to
// standard error.
using ReportBoxHandler = std::function<void(const ReportText&)>;
void SetReportBoxHandler(ReportBoxHandler handler);

// Formats are the program's own constants (the compiler checks them against
// the arguments); the text grows as needed. A null format shows nothing.
void ReportBox(int type, const char* subject, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace stagora::vis
