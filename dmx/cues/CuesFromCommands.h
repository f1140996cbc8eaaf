#pragma once
// Cues recorded without the recording panel: the REC command, the position
// cue of a running synchronisation, and "Channels To Cues" (one cue per
// channel of a range). Each stores through the sorted insertion of the cue
// store, leaves its cue current and journals it in the autosave.

#include "dmx/engine/Ports.h"

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class CueStore;
class StatusPanels;

class CuesFromCommands {
public:
    CuesFromCommands(ShowMemory& mem, CueStore& cues, Prompts& prompts, StatusPanels& status, Rng& rng);
    CuesFromCommands(const CuesFromCommands&) = delete;
    CuesFromCommands& operator=(const CuesFromCommands&) = delete;

    // REC number [in [out [command words]]]: Preset A as a cue. A number that
    // cannot be read or stored, or a time the cue editor would refuse, stores
    // nothing and is told in status panel 1.
    void RunRecCommand(const std::string& line);
    void StoreRecCue(double number, double timeIn, double timeOut, const std::string& command);
    // Preset A as the cue of a media or time-code position.
    void RecordSyncPositionCue(double position);
    // The status panel's click and the record-position key: the position cue
    // of SyncPosition, while the position timer runs or the console follows
    // MIDI time code; at other times nothing.
    void RecordPositionWhileFollowing();
    // "Channels To Cues": asks for the channels, level, first cue and time.
    void AssignChannelsToCues();

    // Whether the fader screen's media position timer runs; unset = it does not.
    std::function<bool()> PositionTimerRunning;

private:
    // The full-store test every recording makes first; says so when full.
    bool roomForCue();
    // The index to write, 0 when nothing is to be stored.
    int slotFor(double number);
    // The number, Preset A's levels and no follow-on; the cue becomes current.
    void storePresetA(int k, double number);
    void autoFill();

    ShowMemory& mem_;
    CueStore& cues_;
    Prompts& prompts_;
    StatusPanels& status_;
    Rng& rng_;
};

} // namespace stagora
