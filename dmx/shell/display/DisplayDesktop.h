#pragma once
// Other programs' windows and the keyboard on the X11 display, for the
// window commands: titles and key characters cross as 8-bit text.

#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/WindowFinding.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Keyboard.h"

#include <memory>
#include <string>

namespace stagora {

class DisplayWindows final : public DesktopWindows {
public:
    // displayName empty: $DISPLAY.
    explicit DisplayWindows(const std::string& displayName = {});
    std::string unavailable() const override;
    std::vector<Window> windows() override;
    bool activate(std::uint32_t id) override { return desktop_.activate(id); }
    bool move(std::uint32_t id, int left, int top, int width, int height) override
    {
        return desktop_.move(id, left, top, width, height);
    }
    bool setAlpha(std::uint32_t id, int alpha) override;
    bool canSetAlpha() const override { return desktop_.connected(); }
    // X11 has no colour keys for other programs' windows.
    bool setColourKey(std::uint32_t, std::uint32_t) override { return false; }
    bool canKeyColour() const override { return false; }
    bool close(std::uint32_t id) override { return desktop_.close(id); }

private:
    x11::Desktop desktop_;
};

// Keys typed through the display's keyboard, to whatever window has the focus.
class DisplayKeys final : public KeySink {
public:
    explicit DisplayKeys(const std::string& displayName = {});
    bool ready() const { return keyboard_.ready(); }
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override;
    void characterKey(std::uint32_t key, bool down) override;
    void virtualKey(int code, bool down) override;
    // Returns once the display has taken every key sent so far.
    void sync() { keyboard_.sync(); }

private:
    x11::Keyboard keyboard_;
};

// The X11 keysym of a virtual key code (0 for none).
std::uint32_t KeysymOfVirtualKey(int code);

} // namespace stagora
