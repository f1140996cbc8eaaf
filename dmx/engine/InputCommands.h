#pragma once
// What DMX input reaches on the console: the interface's input itself, the
// fader desk's controls that input moves, the playback actions it triggers and
// the few services of other parts that the Mode menu and the capture call.
// The console implements these over its windows and engine; tests use fakes.

#include "dmx/engine/Controls.h"
#include "dmx/engine/ShowMemory.h"

#include <string>

namespace stagora {

// The DMX input of the interfaces, as the driver library and the USB units
// deliver it.
class DmxInput {
public:
    virtual ~DmxInput() = default;
    // The last frame received on link 1 (link = 1) or link 2 (link = 2) of the
    // interface named by `port`: at most 512 levels into levels[0..count-1],
    // the rest of `levels` untouched. A call the library turns away (busy, or
    // link 2 of a parallel adapter) leaves all three out-values as they were.
    virtual void Capture(int link, Long port, Long& startCode, Long& count, Long* levels) = 0;
    // The same capture on link 1 by a console that goes on sending (full
    // duplex): a parallel adapter leaves transmit mode to answer a capture,
    // so it is put back into it before any send can meet it out of it.
    virtual void CaptureWhileSending(Long port, Long& startCode, Long& count, Long* levels) = 0;
    // USB unit 1..4 answered when it was opened.
    virtual bool UsbUnitPresent(int unit) = 0;
    // Slave capture from the USB units: unit 1's input into Preset B 1..512,
    // unit 2's into 513..1024.
    virtual void UsbReceive() = 0;
    // Receives the unit's last frame into frame[0..512] (start code at 0,
    // levels at 1..512); bytes the unit does not deliver stay as they were.
    virtual void ReceiveUsbFrame(int unit, Byte* frame) = 0;
};

// The fader desk's controls that the input moves. Writing a control's value
// runs its change handler (SliderControl); a control whose window is not
// loaded is null and the write is skipped.
class InputDesk {
public:
    virtual ~InputDesk() = default;
    virtual SliderControl* Crossfader() = 0;        // fader screen, manual crossfader 0..100
    virtual SliderControl* MasterFader() = 0;       // fader screen, 100 - grand master percent
    virtual SliderControl* GroupFader(int g) = 0;   // group panel, 255 - group level, g = 1..48
    virtual SliderControl* PresetAFader(int i) = 0; // fader screen, 255 - level, i = 1..32 of the shown page
    virtual void SetChaserIntervalCaption(int k, const std::string& caption) = 0; // chaser k's interval button
    virtual std::string BlackoutCaption() = 0;      // "Black Out" or "Light On"
    // "Unpa&tch to preset A": unticked (its click handler then clears
    // UnpatchToPresetA) and shown or hidden.
    virtual void ResetUnpatchBox(bool visible) = 0;
    virtual void livellogr() = 0;  // redraw the Preset A faders of the shown page
    virtual void livellogrB() = 0; // redraw the Preset B faders of the shown page
    virtual void manda() = 0;      // idle A/B mix into the output layer, then send
};

// Playback actions the input triggers (crossfade engine, chasers, engine commands).
class PlaybackActions {
public:
    virtual ~PlaybackActions() = default;
    // GO as keys, commands and inputs give it (the fader screen's crossfade):
    // a second one pauses only with "Pause on double Go"; never the GO
    // button's own press, which pauses whatever the setting says.
    virtual void StartCrossfade() = 0;
    virtual void GoToCue(double cueNumber) = 0;   // does nothing when no cue carries the number
    virtual void ToggleBlackout() = 0;
    virtual void ToggleChaser(int k) = 0;         // the Start/Stop button of chaser k (1..8)
    virtual void DriveChaserFromCommand() = 0;    // the chaser command in CommandLine
};

// Services of other parts of the console used by the Mode menu and the capture.
class InputServices {
public:
    virtual ~InputServices() = default;
    virtual void StartOutputDrive() = 0;       // DMX timing, transmit mode on every port, send
    virtual void BuildReversePatch() = 0;      // UnpatchMap from the patch
    virtual void ReadTouchPanelCommands() = 0; // TouchButtonCommands from Touch.ini
    // Preset B takes the cue the next-cue list names, as stored, in place of
    // levels the external merge left there; nothing is sent.
    virtual void ReloadNextCue() = 0;
};

} // namespace stagora
