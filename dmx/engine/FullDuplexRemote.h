#pragma once
// Full-duplex remote control: every 50 ms while "&Full Duplex" is selected,
// the console reads its DMX input and turns the levels into console actions
// by one of twenty fixed layouts (FullDuplexMode 0..19): faders, GO, chasers,
// cue calls, the direct access panel's button commands, or a merge of the
// input into the output. InputLastValues keeps the value last acted on per
// slot, so that a level that stays does not repeat its command.
//
// The button commands of modes 9, 17 and 18 come from the operator's own
// panel file in the program folder; the DMX line only chooses the button, so
// they run as the local panel's lines do, not as remote lines.

#include "dmx/engine/InputCommands.h"
#include "dmx/engine/Ports.h"

namespace stagora {

class Output;
class StatusPanels;

class FullDuplexRemote {
public:
    static constexpr int kModeCount = 20;

    FullDuplexRemote(ShowMemory& mem, DmxInput& input, Output& output, StatusPanels& status,
                     InputDesk& desk, PlaybackActions& actions, CommandRunner& commands);
    FullDuplexRemote(const FullDuplexRemote&) = delete;
    FullDuplexRemote& operator=(const FullDuplexRemote&) = delete;

    // The main window's Timer2 tick.
    void PollDmxInRemote();

    // The cue number formed by n and three digits of v: (12, 7) gives 12007.
    static double CueCode(long n, long v);

    // The main window's own memory of the remote controllers: in mode 3 the
    // last level of external channel 1, in mode 7 the level of the last GO,
    // in modes 10, 15 and 19 the re-arm flag; and the last slot-1 level of
    // modes 15 and 19.
    double OldTempDuplex = 0;
    long OldTempMCX = 0;

private:
    enum class Source { Card, Usb };

    void readCardInput(int mode);
    void captureUniverses(Long* layerBase, bool bothUniverses);
    // Applies the mode to the current source; false when the whole tick ends.
    bool applyMode(int mode);
    long level(long slot) const;

    // Building blocks of the layouts.
    template <typename Act>
    void edgeTrigger(long element, long lvl, long threshold, Act act);
    void crossfaderFrom(long lvl);
    void masterFrom(long lvl);
    void groupFrom(int g, long lvl);
    void chaserBlock(long base, bool mode8);
    void remoteDesk(long goSlot, long chaserBase, bool mode8, long firstCueSlot);
    void cueCallOnChange(long n);
    void runButton(long n);

    void cuvra1();
    bool cuvraX(int mode);
    void bitCodedCue();

    ShowMemory& mem_;
    DmxInput& input_;
    Output& output_;
    StatusPanels& status_;
    InputDesk& desk_;
    PlaybackActions& actions_;
    CommandRunner& commands_;
    Source source_ = Source::Card;
};

} // namespace stagora
