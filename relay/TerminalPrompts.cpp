/*
 * Writes each box to a stream as text and at once returns the answer that agrees to nothing, so
 * callers carry on without waiting.
 */
#include "relay/TerminalPrompts.h"

#include "dmx/engine/Encoding.h"

namespace stagora::relay {

namespace {

// Box texts break lines with CR alone; a terminal wants LF.
std::string ForTerminal(const std::string& text)
{
    // Swapping CR after the conversion is harmless to other characters, because UTF-8 uses no byte
    // below 128 inside a longer sequence.
    std::string out = Cp1252ToUtf8(text);
    for (char& c : out)
        if (c == '\r')
            c = '\n';
    return out;
}

} // namespace

MsgResult TerminalPrompts::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                      MsgIcon)
{
    if (!title.empty())
        std::fprintf(out_, "Relaydeck: %s\n", ForTerminal(title).c_str());
    std::fprintf(out_, "%s\n", ForTerminal(text).c_str());
    // The stream given to the constructor may be buffered, unlike stderr.
    std::fflush(out_);
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    // A question is answered No, so nothing is confirmed unseen.
    case MsgButtons::YesNo: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

std::optional<std::string> TerminalPrompts::inputBox(const std::string& prompt, const std::string& title,
                                                     const std::string&)
{
    std::fprintf(out_, "Relaydeck: %s: %s (no display: Cancel)\n", ForTerminal(title).c_str(),
                 ForTerminal(prompt).c_str());
    std::fflush(out_);
    // The suggested text is not used as an answer; StoreViscaPreset, for one, stops here before
    // opening a port.
    return std::nullopt;
}

std::optional<std::string> TerminalPrompts::fileDialog(const FileDialogRequest& request)
{
    std::fprintf(out_, "Relaydeck: %s (no display: Cancel)\n", ForTerminal(request.title).c_str());
    std::fflush(out_);
    return std::nullopt;
}

} // namespace stagora::relay
