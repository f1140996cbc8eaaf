/*
 * Carries out console commands by changing the levels in ShowMemory and then having the output,
 * the crossfade engine or the views follow. A command line is first stored in CommandLine; the
 * handlers that need arguments read them back from there, some by fixed character position and the
 * channel command by token. Cue changes go to the crossfade engine, delays and the closing macro
 * to the command runner. Writes to layers that the step thread also uses are made under OutputLock
 * where a command takes it, and the lock is let go before sending or refreshing views.
 */
#include "dmx/engine/EngineCommands.h"

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <mutex>

namespace stagora {

// Walks the text from its last character, so k is the place counted from the right. For "47" the
// first pass looks up cue 17 and the second cue 24. Places without a cue add nothing, and the
// target layer is cleared first, so an empty text leaves it dark.
void ShowNumberWithCues(ShowMemory& mem, Output& output, ConsoleViews& views, const std::string& text)
{
    const bool chaser = mem.CounterChannel != 0;
    LevelLayer& target = chaser ? mem.ChaserLayers[1] : mem.PresetA;
    target.clear();
    const std::size_t length = text.size();
    for (std::size_t k = 1; k <= length; ++k) {
        const double digit = LeadingNumber(std::string(1, text[length - k]));
        const double number = LeadingNumber(std::to_string(k) + PlainForm(digit));
        const int cue = CueIndexOfNumber(mem, number);
        if (cue == 0)
            continue;
        // The highest level wins, so a later digit's cue cannot dim a channel that an earlier one
        // lit.
        for (long ch = 1; ch <= mem.ChannelCount; ++ch)
            target[ch] = std::max<Long>(target[ch], mem.CueLevels(ch, cue));
    }
    if (chaser) {
        output.SendOutput();
    } else {
        views.manda();
        views.livellogr();
    }
}

EngineCommands::EngineCommands(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner,
                               ConsoleViews& views, CueStore& cues, CrossfadeEngine& crossfade,
                               FirstInstanceLink* firstInstance, StatusPanels* status)
    : mem_(mem), clock_(clock), output_(output), runner_(runner), views_(views), cues_(cues), crossfade_(crossfade),
      firstInstance_(firstInstance), status_(status)
{
}

void EngineCommands::run(const std::string& line, void (EngineCommands::*handler)())
{
    // The line must be stored before the call, because the handlers take no arguments. It stays in
    // CommandLine afterwards.
    mem_.CommandLine = line;
    (this->*handler)();
}

void EngineCommands::SetChannelsFromCommand()
{
    TokeniseCommand(mem_, mem_.CommandLine);
    const long channel = long(RoundToRange(LeadingNumber(mem_.CommandTokens[1]), 0, 1 << 20));
    // A garbled or mistyped line must not move a real channel on stage.
    if (channel < 1 || channel > mem_.ChannelCount) {
        if (status_)
            status_->setText(1, "Command " + ToUpperAscii(TrimBlanks(mem_.CommandLine).substr(0, 3)) +
                                    " not recognized: " + mem_.CommandLine);
        return;
    }
    // 0 to 100 is a percentage, while 101 to 104 are codes for relative steps. Anything higher
    // means full: 150 becomes 100 and so level 255. Negative values become 0.
    long long level = RoundToRange(LeadingNumber(mem_.CommandTokens[2]), -1, 1000);
    if (level < 0)
        level = 0;
    if (level > 104)
        level = 100;
    const Long now = mem_.PresetA[channel];
    Long value;
    // The steps work on the 0..255 level, not on percent, and stop at the ends: code 104 takes 250
    // to 255, code 103 takes 5 to 0.
    switch (level) {
    case 101: value = std::max<Long>(now - 1, 0); break;
    case 102: value = std::min<Long>(now + 1, 255); break;
    case 103: value = std::max<Long>(now - 12, 0); break;
    case 104: value = std::min<Long>(now + 12, 255); break;
    default: value = Long(RoundHalfEven(double(level) * 255 / 100)); break; // 50 % is 127.5, so 128
    }
    mem_.PresetA[channel] = value;
    // The crossfade engine is given the same value as Preset A, but only while CrossfadeState is
    // zero or above.
    if (mem_.CrossfadeState >= 0)
        crossfade_.HoldChannel(channel, value);
    views_.manda();
    views_.livellogr();
}

void EngineCommands::GoToCue(double n)
{
    // Index 0 means no cue carries this number; the crossfade is then left as it is.
    const int index = CueIndexOfNumber(mem_, n);
    if (index == 0)
        return;
    crossfade_.PlayCue(index);
}

void EngineCommands::GoToCueFromCommand()
{
    // The number is read from the fifth character on, so "CUE 12.5" gives 12.5.
    const double n = LeadingNumber(MidText(mem_.CommandLine, 5));
    GoToCue(n);
    // The first instance is told the number even when this console has no such cue, since GoToCue
    // reports nothing back.
    if (mem_.FirstInstanceWindow > 0 && firstInstance_)
        firstInstance_->SendText(mem_.FirstInstanceWindow, "Cue " + TrimBlanks(StrForm(n)));
}

void EngineCommands::ToggleBlackout()
{
    // The former master level is not kept: a master at 60 goes to 0, and the next call brings it
    // to 100.
    const bool wasLit = mem_.GrandMaster != 0;
    views_.ShowBlackout(wasLit);
    {
        // The send reads the master on the step thread too.
        std::lock_guard lock(mem_.OutputLock);
        mem_.GrandMaster = wasLit ? 0 : 100;
    }
    views_.ShowMaster();
    views_.manda();
}

void EngineCommands::ClearAllLayers()
{
    // A fade left running would bring its cue back onto the cleared stage.
    crossfade_.BreakOffForClear();
    const long count = mem_.ChannelCount;
    for (int g = 1; g <= kMaxGroups; ++g) {
        for (long ch = 1; ch <= count; ++ch)
            mem_.GroupLevels(ch, -g) = 0;
        mem_.GroupLevels(kGroupPercentColumn, -g) = 0;
    }
    mem_.CurrentGroup = 0;
    // Channels merged by last change pass through level 1, so that the
    // clear below counts as their latest change. The step thread merges
    // and writes these layers, so each pass is made under its lock.
    std::unique_lock lock(mem_.OutputLock);
    for (long ch = 1; ch <= count; ++ch) {
        if (mem_.DimmerType[ch] <= 40)
            continue;
        for (int n = 1; n <= 8; ++n)
            mem_.ChaserLayers[std::size_t(n)][ch] = 1;
        mem_.ExternalLayer[ch] = 1;
        mem_.GroupLayer[ch] = 1;
        mem_.OutputLayer[ch] = 1;
        mem_.PresetA[ch] = 1;
        mem_.PresetB[ch] = 1;
    }
    // The ones have to be sent before the zeros are written. Without this send between the two
    // passes, the merge would not see the step from 1 to 0 that makes the clear the latest change.
    lock.unlock();
    output_.SendOutput();
    lock.lock();
    mem_.PresetB.clear();
    mem_.PresetA.clear();
    mem_.OutputLayer.clear();
    mem_.GroupLayer.clear();
    mem_.ExternalLayer.clear();
    for (int n = 8; n >= 1; --n)
        mem_.ChaserLayers[std::size_t(n)].clear();
    lock.unlock();
    output_.SendOutput();
    cues_.StageCleared();
    views_.RefreshGroupPanel();
    views_.livellogr();
    views_.livellogrB();
}

void EngineCommands::ClearForNewShow()
{
    crossfade_.TakeStageOnPresetA();
    ClearAllLayers();
}

void EngineCommands::DelayFromCommand()
{
    // The seconds follow a five-letter word ("DELAY 5"); "DEL 15" waits 5 s.
    const double seconds = LeadingNumber(MidText(mem_.CommandLine, 6));
    // The deadline is fixed once, when the command runs. The condition holds it by value because
    // it is tested after this method has returned, and holds the clock by reference, so the clock
    // must outlive the wait.
    const double until = clock_.monotonicSeconds() + seconds;
    Clock& clock = clock_;
    runner_.HoldUntil([&clock, until] { return clock.monotonicSeconds() >= until; });
}

void EngineCommands::ActivatePresetFromCommand()
{
    const std::string& line = mem_.CommandLine;
    const std::string text = MidText(line, 4);
    int number = int(LeadingNumber(MidText(line, 3, 2) + " ")) + 1;
    views_.PresetActivation(text, number);
}

void EngineCommands::FreezeFromCommand()
{
    // Blanks are trimmed first, so leading ones do not shift the fourth-character position: "  FRZ
    // 1" still gives 1. The range keeps the value within an int.
    SetFreezeOutput(mem_, output_,
                    int(RoundToRange(LeadingNumber(MidText(TrimBlanks(mem_.CommandLine), 4)), -1000000, 1000000)));
}

void EngineCommands::RunClosingMacro()
{
    // FindInFolder returns a path even when no such file exists, so the MACRO command is issued
    // either way.
    runner_.RunCommand("MACRO " + FindInFolder(mem_.AppFolder, "OVLClose.ovl"), CommandOrigin::LocalUi);
}

} // namespace stagora
