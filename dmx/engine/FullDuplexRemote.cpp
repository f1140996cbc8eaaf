/*
 * Turns received DMX levels into console actions, one poll per timer tick. PollDmxInRemote fetches
 * levels from the card, then from the second USB unit when it is present, and after each fetch
 * applyMode runs the layout of the current mode. The layouts read slots through level(), which
 * follows source_, so source_ has to be set before applyMode runs. InputLastValues carries levels
 * from one tick to the next and is shared by the layouts. Modes 2 and 3 bypass level() and feed
 * the external layer, which the step thread also uses.
 */
#include "dmx/engine/FullDuplexRemote.h"

#include "dmx/engine/Output.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace stagora {

namespace {

constexpr int kDialoguePanel = 1;
// Compared with a strict greater-than, so a slot triggers from level 251 up.
constexpr long kTriggerThreshold = 250;
constexpr long kRepeatThreshold = 240;
constexpr int kUsbInputUnit = 2;
constexpr int kUsbFrameBytes = 513;

// Says how much input a mode takes from the card, and whether it lands in the input levels or in
// the external layer.
enum class InputKind { None, Universe1, Universes12, Universes12External };

InputKind inputOf(int mode)
{
    switch (mode) {
    case 2:
    case 3:
        return InputKind::Universes12External;
    case 5:
    case 6:
    case 8:
    case 16:
        return InputKind::Universes12;
    default:
        // Modes not listed above need one universe; a mode outside 0 to 19 captures nothing.
        return (mode >= 0 && mode < FullDuplexRemote::kModeCount) ? InputKind::Universe1 : InputKind::None;
    }
}

// A fader follows its target: written only when the value differs.
void follow(SliderControl* control, long target)
{
    // Writing a control runs its change handler, so without the comparison a steady level would
    // run it again on each tick.
    if (control && control->value() != target)
        control->setValue(int(target));
}

// 100 - level / 2.55, at most 100: the crossfader and master fader positions.
double faderFromLevel(long lvl)
{
    // Level 0 gives 100, level 51 gives 80 and level 255 gives about 0: the position falls as the
    // level rises.
    const double v = 100.0 - double(lvl) / 2.55;
    return v > 100.0 ? 100.0 : v;
}

void followFraction(SliderControl* control, double v)
{
    if (control && double(control->value()) != v)
        control->setValue(int(RoundHalfEven(v)));
}

} // namespace

FullDuplexRemote::FullDuplexRemote(ShowMemory& mem, DmxInput& input, Output& output, StatusPanels& status,
                                   InputDesk& desk, PlaybackActions& actions, CommandRunner& commands)
    : mem_(mem), input_(input), output_(output), status_(status), desk_(desk), actions_(actions),
      commands_(commands)
{
}

double FullDuplexRemote::CueCode(long n, long v)
{
    // n written in decimal, then v as exactly three digits.
    char text[48];
    // Gives each n its own block of a thousand numbers: (3, 255) becomes "3255" and (1, 0) becomes
    // "1000". This holds for v from 0 to 999, which covers DMX levels.
    std::snprintf(text, sizeof text, "%ld%03ld", n, v);
    return LeadingNumber(text);
}

void FullDuplexRemote::PollDmxInRemote()
{
    // Read once, so both passes of a tick use the same layout even if an action changes the mode.
    const int mode = mem_.FullDuplexMode;
    if (mem_.InterfaceType != 6) {
        source_ = Source::Card;
        readCardInput(mode);
        // A false result comes from a repeated code in modes 15 and 19 and also skips the USB pass
        // below.
        if (!applyMode(mode))
            return;
    }
    // The second USB unit serves as input in full duplex.
    if (input_.UsbUnitPresent(kUsbInputUnit)) {
        source_ = Source::Usb;
        // The frame starts at element 0 with the start code, so slot n sits at element n, as
        // level() expects.
        input_.ReceiveUsbFrame(kUsbInputUnit, mem_.DuplexInputBuffer.at(0));
        if (inputOf(mode) == InputKind::Universes12External) {
            // The step thread sends the external layer under the send lock.
            std::lock_guard lock(mem_.OutputLock);
            for (long c = 1; c <= mem_.ChannelCount; ++c)
                mem_.ExternalLayer[c] = mem_.DuplexInputBuffer[c];
        }
        // The result is ignored because nothing follows in the tick.
        applyMode(mode);
    }
}

void FullDuplexRemote::readCardInput(int mode)
{
    // Modes 2 and 3 leave DmxInputLevels untouched, which is why their cases in applyMode do not
    // use level().
    switch (inputOf(mode)) {
    case InputKind::Universe1:
        captureUniverses(mem_.DmxInputLevels.data(), false);
        break;
    case InputKind::Universes12:
        captureUniverses(mem_.DmxInputLevels.data(), true);
        break;
    case InputKind::Universes12External:
        // The step thread sends the external layer.
        FillBesideStep(mem_, mem_.ExternalLayer, [this](LevelLayer& layer) { captureUniverses(layer.data(), true); });
        break;
    case InputKind::None:
        break;
    }
}

// layerBase is element 0 of a level layer (0..2048).
void FullDuplexRemote::captureUniverses(Long* layerBase, bool bothUniverses)
{
    // Full duplex sends as a master: every interface read goes on sending.
    Long startCode = Long(mem_.DmxStartCode);
    // Element 0 is not a slot, so the second universe starts at element 513. Its count goes to a
    // local and is dropped: CaptureCount describes the first port.
    if (bothUniverses && mem_.ChannelCount > 512) {
        Long count2 = 0;
        input_.CaptureWhileSending(Long(mem_.CardPort2), startCode, count2, layerBase + 513);
    }
    // Seeded with the stored value because a capture that is turned away leaves its out-values
    // alone; writing it back then changes nothing.
    Long count1 = Long(mem_.CaptureCount);
    input_.CaptureWhileSending(Long(mem_.CardPort1), startCode, count1, layerBase + 1);
    mem_.DmxStartCode = startCode;
    mem_.CaptureCount = count1;
}

long FullDuplexRemote::level(long slot) const
{
    return source_ == Source::Card ? long(mem_.DmxInputLevels[slot]) : long(mem_.DuplexInputBuffer[slot]);
}

// Runs act when the level is above the threshold and differs from the one seen last. With
// threshold 250, the levels 0, 255, 255, 0, 255 run it twice, but a move from 251 to 255 also
// counts as new. The level is stored even when nothing fires, so that a drop re-arms the slot.
template <typename Act>
void FullDuplexRemote::edgeTrigger(long element, long lvl, long threshold, Act act)
{
    if (lvl > threshold && lvl != mem_.InputLastValues[element])
        act();
    mem_.InputLastValues[element] = Long(lvl);
}

void FullDuplexRemote::crossfaderFrom(long lvl)
{
    // While CrossfadeState is zero or more the level is ignored. Nothing is stored, so the fader
    // takes up the current level on the first tick after the state turns negative.
    if (mem_.CrossfadeState < 0)
        followFraction(desk_.Crossfader(), faderFromLevel(lvl));
}

void FullDuplexRemote::masterFrom(long lvl) { followFraction(desk_.MasterFader(), faderFromLevel(lvl)); }

// Group faders run backwards: level 200 puts the fader at 55, and level 255 at 0, which is full.
void FullDuplexRemote::groupFrom(int g, long lvl) { follow(desk_.GroupFader(g), 255 - lvl); }

void FullDuplexRemote::runButton(long n)
{
    commands_.RunCommand(mem_.TouchButtonCommands[n], CommandOrigin::LocalProcess);
}

// Has no threshold, so each change calls a cue, a fall to zero included: slot 4 going from 30 to 0
// calls cue 4000. A level that is still moving calls one cue per tick in which it differs.
void FullDuplexRemote::cueCallOnChange(long n)
{
    const long lvl = level(n);
    if (lvl != mem_.InputLastValues[n])
        actions_.GoToCue(CueCode(n, lvl));
    mem_.InputLastValues[n] = Long(lvl);
}

// Chaser k is switched by slot base + 2k - 1 and timed by slot base + 2k.
void FullDuplexRemote::chaserBlock(long base, bool mode8)
{
    // The block covers sixteen slots after base. With base 36, chaser 1 uses slots 37 and 38 and
    // chaser 8 uses slots 51 and 52.
    for (int k = 1; k <= 8; ++k) {
        const long sw = level(base + 2 * k - 1);
        const bool on = mode8 ? sw >= 128 : sw >= 1;
        // ToggleChaser only flips the state, so it is called just when the switch and the running
        // state disagree; otherwise a held switch would start and stop the chaser on alternate
        // ticks.
        if (on && mem_.ChaserRunning[k] == 0)
            actions_.ToggleChaser(k);
        else if (!on && mem_.ChaserRunning[k] == -1)
            actions_.ToggleChaser(k);

        const long iv = level(base + 2 * k);
        // Level 0 means no time is given, and the chaser keeps its interval.
        if (iv == 0)
            continue;
        std::string text;
        std::string caption;
        // In mode 8, levels 1 to 11 select the cue times, 12 gives 0.2 seconds and 255 gives 24.5.
        // In mode 1 the level is plain tenths of a second, so 5 gives 0.5.
        if (mode8 && iv < 12) {
            text = "0"; // fade with the cues' times
            caption = "Interval Secs. : 0 FADE";
        } else {
            text = StrForm(mode8 ? double(iv) / 10.0 - 1.0 : double(iv) / 10.0);
            CommaToPeriod(text);
            caption = "Interval Secs. : " + text;
        }
        mem_.ChaserInterval[k] = text;
        desk_.SetChaserIntervalCaption(k, caption);
    }
}

// Modes 1 and 8: crossfader on slot 1, master on slot 2 (mode 1 also groups
// 1..32 on slots 3..34), GO on goSlot, the chaser block, then one cue per slot
// from firstCueSlot on (cue 1 first).
void FullDuplexRemote::remoteDesk(long goSlot, long chaserBase, bool mode8, long firstCueSlot)
{
    crossfaderFrom(level(1));
    masterFrom(level(2));
    if (!mode8) {
        for (int g = 1; g <= 32; ++g)
            groupFrom(g, level(g + 2));
    }
    edgeTrigger(goSlot, level(goSlot), kTriggerThreshold, [&] { actions_.StartCrossfade(); });
    chaserBlock(chaserBase, mode8);
    // In mode 8 firstCueSlot is 21, so slot 30 calls cue 10. When several slots rise in one tick,
    // their calls follow in slot order.
    for (long s = firstCueSlot; s <= mem_.ChannelCount; ++s)
        edgeTrigger(s, level(s), kTriggerThreshold,
                    [&] { actions_.GoToCue(double(s - firstCueSlot + 1)); });
}

// Runs one layout on the levels already fetched. An unknown mode does nothing and still returns
// true, so the tick goes on.
bool FullDuplexRemote::applyMode(int mode)
{
    const long channels = mem_.ChannelCount;
    switch (mode) {
    case 0:
        for (int g = 1; g <= 48; ++g)
            groupFrom(g, level(g));
        if (level(36) > kTriggerThreshold)
            actions_.StartCrossfade();
        break;
    case 1:
        remoteDesk(36, 36, false, 61);
        break;
    case 2:
        // The input reaches the output as the external layer of the merge.
        output_.SendOutput();
        break;
    case 3: {
        Long first;
        {
            // The level is copied under the lock, which is released again before the actions run.
            std::lock_guard lock(mem_.OutputLock);
            first = mem_.ExternalLayer[1];
        }
        if (first > kRepeatThreshold && double(first) != OldTempDuplex)
            actions_.StartCrossfade();
        // Stored on each tick, so a held level gives one GO and a return to another level re-arms
        // it.
        OldTempDuplex = first;
        output_.SendOutput();
        break;
    }
    case 4:
        edgeTrigger(1, level(1), kTriggerThreshold, [&] { actions_.StartCrossfade(); });
        break;
    case 5:
        for (long s = 1; s <= channels; ++s)
            edgeTrigger(s, level(s), kTriggerThreshold, [&] { actions_.GoToCue(double(s)); });
        break;
    case 6:
        // Unlike mode 5 this keeps no last value: a slot held at 241 or more repeats its cue call
        // on each tick.
        for (long s = 1; s <= channels; ++s)
            if (level(s) > kRepeatThreshold)
                actions_.GoToCue(double(s));
        break;
    case 7:
        cuvra1();
        break;
    case 8:
        remoteDesk(3, 3, true, 21);
        break;
    case 9:
        for (long n = 1; n <= 100; ++n)
            edgeTrigger(n, level(n), kTriggerThreshold, [&] { runButton(n); });
        break;
    case 10:
    case 15:
    case 19:
        return cuvraX(mode);
    case 11:
        for (long n = 1; n <= 48; ++n)
            cueCallOnChange(n);
        break;
    case 12:
        // Slots 1 to 9 call cues and slots 11 to 19 set groups 1 to 9; slot 10 is not read.
        for (int n = 1; n <= 9; ++n) {
            cueCallOnChange(n);
            groupFrom(n, level(n + 10));
        }
        break;
    case 13:
        for (int g = 1; g <= 6; ++g)
            groupFrom(g, level(g));
        break;
    case 14:
        for (int i = 1; i <= 32; ++i)
            follow(desk_.PresetAFader(i), 255 - level(i));
        break;
    case 16:
        bitCodedCue();
        break;
    case 17:
        output_.SendOutput();
        for (long n = 1; n <= 99; ++n) {
            edgeTrigger(n, level(n), kTriggerThreshold, [&] { runButton(n); });
            // The output level of slot 300 + n, as the last patched send stored it.
            long b;
            {
                std::lock_guard lock(mem_.OutputLock);
                // The third block counts from zero, so slot 301 is at offset 300.
                b = mem_.ExternalMap[2 * kExternalBlockSize + 299 + n];
            }
            // Elements 300 to 398 hold these output levels, clear of elements 1 to 99 that the
            // buttons above use.
            if (b != mem_.InputLastValues[299 + n])
                actions_.GoToCue(CueCode(n, b));
            mem_.InputLastValues[299 + n] = Long(b);
        }
        break;
    case 18:
        for (int n = 1; n <= 48; ++n) {
            edgeTrigger(n, level(n), kTriggerThreshold, [&] { runButton(n); });
            if (SliderControl* fader = desk_.GroupFader(n)) {
                const long f = fader->value();
                // Compares raw fader values, kept in elements 101 to 148 apart from the buttons.
                // Group 7 with its fader at 55 calls cue 7200.
                if (f != mem_.InputLastValues[100 + n])
                    actions_.GoToCue(CueCode(n, 255 - f)); // group n's level
                mem_.InputLastValues[100 + n] = Long(f);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

// Halden Cuvra-1: a code as the level of slot 1.
void FullDuplexRemote::cuvra1()
{
    const long lvl = level(1);
    // The caption serves as the blackout state: "Black Out" means it can be switched on, "Light
    // On" that it is on. Level 5 holds the blackout and any other level lifts it, so these
    // comparisons depend on the exact caption texts.
    const std::string blackout = desk_.BlackoutCaption();
    if (lvl == 5) {
        if (blackout == "Black Out")
            actions_.ToggleBlackout();
    } else if (blackout == "Light On") {
        actions_.ToggleBlackout();
    }

    // Element 1 works as a latch: a held 21 drives the chaser once, and any other code clears it
    // for the next press.
    if (lvl == 21) {
        if (lvl != mem_.InputLastValues[1]) {
            mem_.InputLastValues[1] = 21;
            mem_.CommandLine = "Chaser1 Tog";
            actions_.DriveChaserFromCommand();
        }
    } else {
        mem_.InputLastValues[1] = 0;
    }

    auto callCue = [&](int cue) {
        if (mem_.CurrentCue != cue)
            actions_.GoToCue(double(cue));
    };
    switch (lvl) {
    case 100: callCue(1); break;
    case 125: callCue(2); break;
    case 160: callCue(3); break;
    case 206: callCue(4); break;
    case 230:
    case 250:
        // Successive GO presses alternate between the two codes.
        if (double(lvl) != OldTempDuplex)
            actions_.StartCrossfade();
        // Other codes leave this value alone, so 230, 0, 250 gives two GOs while 230, 0, 230 gives
        // one.
        OldTempDuplex = double(lvl);
        break;
    default:
        break;
    }
}

// Halden Cuvra-X: slot 1 carries the preset number (modes 10, 15) or any
// button as GO (mode 19).
bool FullDuplexRemote::cuvraX(int mode)
{
    const long lvl = level(1);
    const bool suppressRepeats = mode == 15 || mode == 19;
    if (suppressRepeats && lvl == OldTempMCX)
        return false;
    // A released button re-arms the remote, so the same preset can be called twice in a row.
    if (lvl == 0)
        OldTempDuplex = 1;
    if (suppressRepeats)
        OldTempMCX = lvl;
    // When not armed, a code still acts if it differs from the current cue's number. In mode 10,
    // after 0 and then 7, cue 7 is called once; while 7 is held, the match with the current cue
    // stops further calls.
    if (OldTempDuplex == 1 || mem_.CueNumbers[mem_.CurrentCue] != double(lvl)) {
        if (lvl >= 1) {
            if (mode == 19)
                actions_.StartCrossfade();
            else
                actions_.GoToCue(double(lvl));
            OldTempDuplex = 0;
        }
    }
    return true;
}

// Slots 1..16 above 250 are the bits of a cue number.
void FullDuplexRemote::bitCodedCue()
{
    long code = 0;
    std::string text = "Chan. N.";
    for (long n = 1; n <= 16; ++n) {
        if (level(n) > kTriggerThreshold) {
            // Slot 1 is worth 1 and slot 16 is worth 32768, so slots 1 and 3 together give cue 5.
            code += 1L << (n - 1);
            text += StrForm(double(n)) + ", ";
        }
    }
    text += " Cue: " + StrForm(double(code));
    // Slots that change in different ticks give intermediate codes, and each new code is called, 0
    // included.
    if (code != mem_.InputLastValues[1])
        actions_.GoToCue(double(code));
    mem_.InputLastValues[1] = Long(code);
    status_.setText(kDialoguePanel, text);
}

} // namespace stagora
