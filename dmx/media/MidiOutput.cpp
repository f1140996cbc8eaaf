#include "dmx/media/MidiOutput.h"

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <cctype>

namespace stagora {

namespace {

constexpr std::uint32_t kGoControlChangeOn = 0x012CB0;  // B0 2C 01
constexpr std::uint32_t kGoControlChangeOff = 0x632CB0; // B0 2C 63

} // namespace

MidiOutput::MidiOutput(ShowMemory& mem, Prompts& prompts, Clock& clock, StatusPanels& status)
    : mem_(mem), prompts_(prompts), clock_(clock), status_(status)
{
}

void MidiOutput::setOutputs(midi::Outputs* outputs)
{
    MidiOutHandle.reset();
    deviceNames_.clear();
    outputs_ = outputs ? outputs : &none_;
}

std::unique_ptr<midi::OutPort> MidiOutput::openDevice(int device)
{
    auto named = deviceNames_.find(device);
    if (named == deviceNames_.end()) {
        const std::vector<std::string> names = outputs_->names();
        if (device < 0 || device >= int(names.size()))
            return nullptr;
        named = deviceNames_.emplace(device, names[std::size_t(device)]).first;
    }
    return outputs_->openNamed(named->second);
}

std::vector<std::string> MidiOutput::OutputNames() { return outputs_->names(); }

void MidiOutput::SendGoControlChange()
{
    // The device chosen for type 10, held open since the choice.
    std::unique_ptr<midi::OutPort> own;
    midi::OutPort* port = MidiOutHandle.get();
    if (!port) {
        own = openDevice(MidiOutDevice);
        port = own.get();
    }
    bool reached = false;
    if (port) {
        reached = port->send(kGoControlChangeOn);
        reached = port->send(kGoControlChangeOff) && reached;
    }
    Reached(MidiOutDevice, reached);
    clock_.sleepFor(kGoWaitSeconds);
}

std::uint32_t MidiOutput::MidiOutValue(const std::string& pairs)
{
    const std::string a = TrimBlanks(pairs);
    auto pair = [&a](std::size_t from) { return a.size() > from + 1 ? TrimBlanks(a.substr(from, 2)) : std::string(); };
    const std::string hex = pair(4) + pair(2) + pair(0);
    // Read as a hexadecimal number up to the first character that is no digit of one.
    std::uint32_t value = 0;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 16 + std::uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                       : std::toupper(c) - 'A' + 10);
    }
    return value;
}

void MidiOutput::RunMidiOutCommand()
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    const int device = line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[4])) ? line[4] - '0' : 0;
    const std::uint32_t value = MidiOutValue(line.size() > 6 ? line.substr(6) : std::string());
    auto port = openDevice(device);
    const bool sent = port && port->send(value);
    // A line with no message to send tells nothing about the device.
    if (!midi::ShortMessageBytes(value).empty())
        Reached(device, sent);
    clock_.sleepFor(kCommandWaitSeconds);
}

void MidiOutput::SelectMidiOutDevice()
{
    // Every activation of the fader screen applies type 10 again: the
    // question comes only while no chosen device is open, only when there
    // is a device to choose, and never while it is already being asked.
    if (MidiOutHandle || asking_)
        return;
    const std::vector<std::string> names = outputs_->names();
    if (names.empty())
        return;
    const int n = int(names.size());
    std::string prompt;
    for (int i = 0; i < n; ++i)
        prompt += StrForm(double(i)) + " = " + names[std::size_t(i)] + "\r";
    asking_ = true;
    const std::optional<std::string> asked = prompts_.inputBox(prompt, "Select Midi Out Device", "1");
    asking_ = false;
    // Turned down, the device in use stays chosen; an empty answer picks device 0.
    const std::string answer = asked ? (asked->empty() ? "0" : *asked) : std::string();
    const long long chosen = asked ? RoundHalfEven(LeadingNumber(answer)) : -1;
    if (chosen >= 0 && chosen < n) {
        MidiOutDevice = int(chosen);
        // The number now names the device the list showed under it.
        deviceNames_[MidiOutDevice] = names[std::size_t(chosen)];
    }
    MidiOutHandle.reset();
    MidiOutHandle = openDevice(MidiOutDevice);
    // The status names the type in force and where it sends.
    status_.setText(1, "Sync." + StrForm(double(mem_.SyncType)) + " with MIDI Out device " +
                           std::to_string(MidiOutDevice));
}

void MidiOutput::CloseMidiOut() { MidiOutHandle.reset(); }

std::string MidiOutput::LostText(int device) { return "MIDI Out device " + std::to_string(device) + " cannot be reached"; }

void MidiOutput::KeepWarning(const std::string& before)
{
    for (const int device : unreachable_)
        if (before == LostText(device)) {
            status_.setText(1, before);
            return;
        }
}

void MidiOutput::Reached(int device, bool reached)
{
    const std::string lost = LostText(device);
    if (reached) {
        if (unreachable_.erase(device) > 0)
            ClearStatusTextIfShown(status_, 1, lost);
        return;
    }
    // Told once per loss, not at every GO.
    if (unreachable_.insert(device).second)
        status_.setText(1, lost);
}

} // namespace stagora
