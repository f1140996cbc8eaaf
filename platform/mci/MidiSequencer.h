#pragma once
// The sequencer device's player: a MIDI file's events sent to a MIDI output
// port at their times, from a thread of the stream's own so that they keep
// time while the caller is busy. Play stops once the time up to its end
// position is over (a play to the song's end plays the events there too) or
// when halted, and then every channel hears "all notes off".

#include "platform/mci/MediaBackend.h"
#include "platform/mci/MidiPorts.h"

namespace stagora::midi {
class Outputs;
}

namespace stagora::mci {

class MidiSequencerBackend : public MediaBackend {
 public:
  // Both must outlive every stream opened here.
  MidiSequencerBackend(MidiOutPorts& ports, MciClock& clock) : ports_(ports), clock_(clock) {}
  std::unique_ptr<MediaStream> open(const std::string& path, StreamInfo& info, std::uint32_t* error) override;

 private:
  MidiOutPorts& ports_;
  MciClock& clock_;
};

// Controller 123 ("all notes off") on channel 0..15.
constexpr std::uint32_t AllNotesOff(int channel) { return 0xB0u | static_cast<std::uint32_t>(channel & 15) | (123u << 8); }

// The ports of the console's sequencer device: the MIDI outputs given at
// start-up (none until then, or with null).
MidiOutPorts& systemMidiOutPorts();
void setSystemMidiOutputs(midi::Outputs* outputs);

}  // namespace stagora::mci
