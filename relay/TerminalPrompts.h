#pragma once
// Boxes when there is no display: nobody can answer them, so a message goes
// to the terminal's error stream and an input box or file dialog is
// cancelled.

#include "dmx/engine/Ports.h"

#include <cstdio>

namespace stagora::relay {

class TerminalPrompts final : public Prompts {
public:
    explicit TerminalPrompts(std::FILE* out = stderr) : out_(out) {}
    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;

private:
    std::FILE* out_;
};

} // namespace stagora::relay
