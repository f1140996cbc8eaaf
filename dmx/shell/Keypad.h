#pragma once
// The PC keyboard as a theatre keypad: a channel number, "/" or ":" thru, "+"
// add, "-" or "_" remove, "." or ";" at and a two-digit percentage, "c", "C"
// or "*" a new selection, space GO. A small state machine turns the typed
// characters into selection and Preset A changes and echoes them on the
// fader screen's status bar.

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class ChannelSelection;
class FaderDesk;
class StatusPanels;

class Keypad {
public:
    Keypad(ShowMemory& mem, ChannelSelection& selection, FaderDesk& desk, StatusPanels& status);
    Keypad(const Keypad&) = delete;
    Keypad& operator=(const Keypad&) = delete;

    // One typed character (its 8-bit code); the code is left as it is.
    void HandleKeyPress(int& key);
    // Every selected channel of Preset A to KeypadLevel percent, then send and redraw.
    void ApplyKeypadLevel();
    void Reset()
    {
        KeypadState = 0;
        KeypadNumber = 0;
    }

    // 0 idle, 1 new selection, 2-4 channel digits, 5 at, 6 first level
    // digit, 11 thru, 12-14 range-end digits.
    int KeypadState = 0;
    int KeypadNumber = 0; // at most 32767
    float KeypadLevel = 0;
    std::string KeypadKey;

    // Space: GO when the next-cue list has an entry selected.
    std::function<bool()> NextCueSelected;
    std::function<void()> Go;
    // The moving-light window and the level wheel are not built yet: hooks.
    std::function<bool()> MovingLightWindowVisible;
    std::function<void()> ShowLevelWheel;

private:
    void digit(int d);
    std::string message(int n) const;
    long clamped(long n) const;
    void channelText();
    void rangeText();
    void blank();

    ShowMemory& mem_;
    ChannelSelection& selection_;
    FaderDesk& desk_;
    StatusPanels& status_;
};

} // namespace stagora
