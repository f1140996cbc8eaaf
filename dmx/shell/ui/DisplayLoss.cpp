#include "dmx/shell/ui/DisplayLoss.h"

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <string>
#include <utility>

namespace stagora {

namespace {

bool gLost = false;
bool gUnanswered = false;
std::function<void()> gRoad;
QtMessageHandler gPrevious = nullptr;

bool BoxesShown() { return !gLost && !gUnanswered; }

// A box's text on stderr, its lines kept apart: a box breaks its lines at
// "\r" (or "\r\n"), which a log or a terminal would run together.
void SayUnshown(const std::string& title, const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        lines += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    std::fprintf(stderr, "stagora: %s: %s\n", title.c_str(), lines.c_str());
}

// The platform's last words before it ends the process for a lost display.
bool SaysDisplayLost(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (gPrevious)
        gPrevious(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (gLost || !SaysDisplayLost(type, message))
        return;
    gLost = true;
    if (gRoad)
        gRoad();
}

} // namespace

void OnDisplayLost(std::function<void()> road)
{
    gRoad = std::move(road);
    const QtMessageHandler previous = qInstallMessageHandler(OnMessage);
    if (previous != OnMessage)
        gPrevious = previous;
}

bool DisplayLost() { return gLost; }

void StopShowingBoxes() { gUnanswered = true; }

MsgResult DisplayBoundPrompts::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                          MsgIcon icon)
{
    if (BoxesShown()) {
        const MsgResult answer = shown_.messageBox(text, title, buttons, icon);
        // Closed by the program, not by the operator (the session ended or
        // the display went while it stood): what it said is not lost.
        if (!BoxesShown())
            SayUnshown(title, text);
        return answer;
    }
    SayUnshown(title, text);
    switch (buttons) {
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::YesNoCancel:
    case MsgButtons::OkCancel:
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    default:
        return MsgResult::Ok;
    }
}

std::optional<std::string> DisplayBoundPrompts::inputBox(const std::string& prompt, const std::string& title,
                                                         const std::string& initial)
{
    if (!BoxesShown())
        return std::nullopt;
    return shown_.inputBox(prompt, title, initial);
}

std::optional<std::string> DisplayBoundPrompts::fileDialog(const FileDialogRequest& request)
{
    if (!BoxesShown())
        return std::nullopt;
    return shown_.fileDialog(request);
}

std::optional<std::int32_t> DisplayBoundPrompts::colorDialog(std::int32_t initial)
{
    if (!BoxesShown())
        return std::nullopt;
    return shown_.colorDialog(initial);
}

std::optional<FontChoice> DisplayBoundPrompts::fontDialog(const FontChoice& initial)
{
    if (!BoxesShown())
        return std::nullopt;
    return shown_.fontDialog(initial);
}

void DisplayBoundPump::processEvents()
{
    if (!gLost)
        events_.processEvents();
}

} // namespace stagora
