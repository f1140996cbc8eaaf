#pragma once
// What the player shows, as the model sets it: each control's caption,
// enabled, visible and checked state and a value (a picture's image index).
// A write that changes something tells the window through onView; tests read
// the states directly.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>

namespace stagora::qdr {

class ControlState : public ControlLook {
public:
    bool checked() const { return checked_; }
    int value() const { return value_; }
    void setChecked(bool v) { set(checked_, v); }
    void setValue(int v) { set(value_, v); }

private:
    bool checked_ = false;
    int value_ = 0;
};

// Pictures of the interface kinds in the window's image list.
constexpr int kPictureNone = 0;
constexpr int kPictureOtherAdapter = 22;
constexpr int kPictureAdapter = 25;
constexpr int kPictureCard = 36;
constexpr int kPictureIsaCard = 37;

struct PlayerView {
    ControlState Caption;    // the window's caption
    ControlState SizeLabel;  // Label2: the working clip and its size
    ControlState Panel1;     // status panel 1
    ControlState Panel5;     // status panel 5: output mode
    std::array<ControlState, 5> Pictures; // Image1(1..4): value = picture, 0 none
    ControlState BusyPointer; // checked: hourglass

    ControlState Play, Record, PauseButton, StopButton; // Command1(0..3)
    ControlState LoopBox;        // Check1
    ControlState AutoDetectItem; // "&Auto Detect  Hardware"
    ControlState Timer1;         // enabled: the pass-through runs
    ControlState SpeedFrame;     // Frame1
    SliderControl Slider2{1, 200, 100};
    std::array<ControlState, 4> OptionItems; // 1..3: the ticks of the Options menu
    std::array<ControlState, 4> LptItems;    // 1..3: the hidden 378, 278, 3BC items
};

} // namespace stagora::qdr
