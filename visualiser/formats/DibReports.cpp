/*
 * Decides whether bitmap messages are shown and where they go. ReportDibMessage drops its text
 * while the switch is off, then picks a title and hands over to ShowImagingBox, which does not
 * look at the switch itself.
 */
#include "visualiser/formats/Dib.h"

#include "dmx/engine/Ports.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

namespace stagora::vis {

namespace {
std::atomic<bool> g_reports{true};
// Borrowed, never deleted here, so the object must outlive its registration; while null, texts go
// to stderr without their title.
stagora::Prompts* g_prompts = nullptr;
} // namespace

bool DibErrorReports() { return g_reports.load(); }
void SetDibErrorReports(bool on) { g_reports.store(on); }
void SetDibPrompts(stagora::Prompts* prompts) { g_prompts = prompts; }

void ShowImagingBox(const std::string& text, const std::string& title, bool warning)
{
    const auto icon = warning ? stagora::MsgIcon::Warning : stagora::MsgIcon::Information;
    if (g_prompts)
        g_prompts->messageBox(text, title, stagora::MsgButtons::Ok, icon);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportDibMessage(const std::string& text, bool application)
{
    if (!DibErrorReports())
        return;
    // The bitmap boxes carry no caption of their own; the decoder's carry the application's.
    std::string title;
    if (application)
        title = QCoreApplication::applicationName().isEmpty() ? "RurAruv"
                                                              : QCoreApplication::applicationName().toStdString();
    ShowImagingBox(text, title, false);
}

} // namespace stagora::vis
