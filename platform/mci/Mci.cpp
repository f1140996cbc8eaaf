#include "platform/mci/Mci.h"

#include "platform/mci/MciSystem.h"
#include "platform/mci/MidiSequencer.h"
#include "platform/mci/QtMediaBackend.h"

namespace stagora::mci {

Mci& systemMci() {
  // Kept to the end of the process: devices still open at exit go with it.
  static MciClock* sequencerClock = makeSteadyClock().release();
  static MciSystem* system =
      new MciSystem(std::make_unique<QtMediaBackend>(), makeSteadyClock(),
                    std::make_unique<MidiSequencerBackend>(systemMidiOutPorts(), *sequencerClock));
  return *system;
}

MediaBackend& systemMediaBackend() {
  static MediaBackend* backend = new QtMediaBackend();
  return *backend;
}

std::uint32_t mciSendString(std::string_view command, std::string* reply) {
  return systemMci().sendString(command, reply);
}

std::string mciGetErrorString(std::uint32_t code) { return systemMci().errorText(code); }

}  // namespace stagora::mci
