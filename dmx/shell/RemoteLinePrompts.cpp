/*
 * Puts a gate in front of the console's dialogs. Each method asks remote() anew: when it is false,
 * the call goes to inner_ inside shown(), which keeps open_ one higher until the box returns; when
 * it is true, inner_ is not touched and a fixed answer comes back at once.
 */
#include "dmx/shell/RemoteLinePrompts.h"

#include <algorithm>

namespace stagora {

void RemoteLinePrompts::say(const std::string& text)
{
    // One status line: the box's line breaks become blanks.
    std::string line = text;
    // Each break is replaced one for one, so "\r\n" leaves two blanks and the length stays the
    // same.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    status_.setText(1, line);
}

MsgResult RemoteLinePrompts::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                        MsgIcon icon)
{
    if (!remote())
        return shown([&] { return inner_.messageBox(text, title, buttons, icon); });
    say(text);
    // The answer must be one the box could have given: YesNo has no Cancel button, so it gets No.
    // The title and icon are dropped.
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: break;
    }
    // The three kinds with a Cancel button end here, as would a value outside the enumerators.
    return MsgResult::Cancel;
}

std::optional<std::string> RemoteLinePrompts::inputBox(const std::string& prompt, const std::string& title,
                                                       const std::string& initial)
{
    if (!remote())
        return shown([&] { return inner_.inputBox(prompt, title, initial); });
    say(prompt);
    return std::nullopt;
}

std::optional<std::string> RemoteLinePrompts::fileDialog(const FileDialogRequest& request)
{
    if (!remote())
        return shown([&] { return inner_.fileDialog(request); });
    say(request.title);
    return std::nullopt;
}

std::optional<std::int32_t> RemoteLinePrompts::colorDialog(std::int32_t initial)
{
    // Unlike the other boxes, this one brings no text of its own, so panel 1 keeps what it showed.
    if (remote())
        return std::nullopt;
    return shown([&] { return inner_.colorDialog(initial); });
}

std::optional<FontChoice> RemoteLinePrompts::fontDialog(const FontChoice& initial)
{
    if (remote())
        return std::nullopt;
    return shown([&] { return inner_.fontDialog(initial); });
}

} // namespace stagora
