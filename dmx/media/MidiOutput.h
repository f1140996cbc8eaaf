#pragma once
// MIDI output of the console: control change 44 at each GO in type 10,
// the cue command MOU (one short message in hexadecimal to a device), and
// the choice of the device type 10 sends to.

#include "platform/midi/MidiOut.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Clock;
class Prompts;
class StatusPanels;

class MidiOutput {
public:
    MidiOutput(ShowMemory& mem, Prompts& prompts, Clock& clock, StatusPanels& status);
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // The system's ports; none until set.
    void setOutputs(midi::Outputs* outputs);
    midi::Outputs& outputs() { return *outputs_; }

    // B0 2C 01, then B0 2C 63, then a tenth of a second.
    void SendGoControlChange();
    // MOU: "MOUT", one digit for the device, a blank, up to three bytes in
    // hexadecimal, status first (CommandLine).
    void RunMidiOutCommand();
    // Asks for the device of type 10 and holds it open.
    void SelectMidiOutDevice();
    // Lets the held device go (the fader screen's unload, another synchronisation type).
    void CloseMidiOut();
    // The names of the output devices, device 0 first.
    std::vector<std::string> OutputNames();
    // Panel 1 showed `before` when the cue status took it: the loss of a
    // device still out of reach stays in view (a GO reports it and then
    // shows its cue in the same moment).
    void KeepWarning(const std::string& before);

    // The value MOU sends for the text after "MOUTn ": pair 1 the lowest byte.
    static std::uint32_t MidiOutValue(const std::string& pairs);

    // The device chosen for type 10.
    int MidiOutDevice = 0;
    bool DeviceHeld() const { return MidiOutHandle != nullptr; }

    static constexpr double kGoWaitSeconds = 0.1;
    static constexpr double kCommandWaitSeconds = 0.001;

private:
    // The device the number named when the console first used it; null
    // while that device is gone.
    std::unique_ptr<midi::OutPort> openDevice(int device);
    // Reports a device that cannot be reached in the status bar, once until it answers again.
    void Reached(int device, bool reached);
    static std::string LostText(int device);

    ShowMemory& mem_;
    Prompts& prompts_;
    Clock& clock_;
    StatusPanels& status_;
    midi::NoOutputs none_;
    midi::Outputs* outputs_ = &none_;
    std::unique_ptr<midi::OutPort> MidiOutHandle; // the device held for type 10
    bool asking_ = false;                         // the device question is open
    std::set<int> unreachable_;                   // devices reported as out of reach
    // Each device number's port name, from its first use: other ports
    // coming and going never move a number onto another device.
    std::map<int, std::string> deviceNames_;
};

} // namespace stagora
