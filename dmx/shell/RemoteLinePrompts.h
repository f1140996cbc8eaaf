#pragma once
// The console's boxes while a line from another machine runs. Nobody at the
// remote panel can answer a box on the console, and a box left open holds
// the console (and, stacked, the operator), so such a line's message is
// said in status panel 1 instead and the box answers as its safe button
// would (OK, No or Cancel; an input or file box is cancelled).

#include "dmx/engine/Ports.h"
#include "dmx/engine/StatusPanels.h"

#include <functional>

namespace stagora {

class RemoteLinePrompts final : public Prompts {
public:
    RemoteLinePrompts(Prompts& inner, StatusPanels& status, std::function<bool()> remoteLineRunning)
        : inner_(inner), status_(status), remote_(std::move(remoteLineRunning))
    {
    }

    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::int32_t> colorDialog(std::int32_t initial) override;
    std::optional<FontChoice> fontDialog(const FontChoice& initial) override;

    // Boxes of the console open now (one inside another's event loop counts too).
    int OpenBoxes() const { return open_; }
    // Called as a box opens and again as it closes.
    std::function<void()> onOpenChanged;

private:
    bool remote() const { return remote_ && remote_(); }
    // Counts the box as open while the operator has it.
    template <typename F>
    auto shown(F&& box)
    {
        struct Open {
            RemoteLinePrompts& p;
            explicit Open(RemoteLinePrompts& prompts) : p(prompts)
            {
                ++p.open_;
                p.told();
            }
            ~Open()
            {
                --p.open_;
                p.told();
            }
        } open{*this};
        return box();
    }
    void say(const std::string& text);
    void told()
    {
        if (onOpenChanged)
            onOpenChanged();
    }

    Prompts& inner_;
    StatusPanels& status_;
    std::function<bool()> remote_;
    int open_ = 0;
};

} // namespace stagora
