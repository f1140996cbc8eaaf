#pragma once
// The display going away under the console (the X server ends at a logout
// without a session manager): the platform says so once and then ends the
// process at once. Before it does, the console leaves by its exit road as it
// does at SIGTERM, saving and releasing the same; no box is shown and no
// event let through meanwhile, since none can reach a display any more and
// the platform would end the process at the first try.

#include "dmx/engine/Ports.h"

#include <functional>

namespace stagora {

// Runs road once, on the window thread, when the platform reports the
// display lost; every message still goes where it went before.
void OnDisplayLost(std::function<void()> road);
// True from that report on.
bool DisplayLost();
// The session ends with no one to answer (a signal from outside, the
// session's end): from now on boxes are answered as once the display is
// lost, while events still go on.
void StopShowingBoxes();

// The console's boxes and waits: the window system's until the display is
// lost, then nothing is shown (a box's text goes to stderr and takes its
// first answer, a question cancels) and no event is handled. Boxes also go
// unshown once no one is left to answer them (StopShowingBoxes).
class DisplayBoundPrompts final : public Prompts {
public:
    explicit DisplayBoundPrompts(Prompts& shown) : shown_(shown) {}
    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::int32_t> colorDialog(std::int32_t initial) override;
    std::optional<FontChoice> fontDialog(const FontChoice& initial) override;

private:
    Prompts& shown_;
};

class DisplayBoundPump final : public EventPump {
public:
    explicit DisplayBoundPump(EventPump& events) : events_(events) {}
    void processEvents() override;

private:
    EventPump& events_;
};

} // namespace stagora
