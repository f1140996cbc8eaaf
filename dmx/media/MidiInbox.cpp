/*
 * Turns each text written into the inbox into work on the desk, as the sync type in force
 * dictates. Setting the text runs the change handler at once: a code goes to the cue matcher, and
 * a packed message is split into three fields, filtered by status and dispatched by its kind. The
 * filter and the dispatcher read those fields, not arguments, so the fields must be filled first.
 * Levels, the current cue and the current group pass through show memory, which is updated before
 * the desk call or hook that uses the new value.
 */
#include "dmx/media/MidiInbox.h"

#include "dmx/engine/InputCommands.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/MidiPrograms.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace stagora {

namespace {

// Each value is the first of sixteen statuses, one for each MIDI channel, so note-on covers 144 to
// 159.
constexpr long kNoteOff = 128, kNoteOn = 144, kKeyPressure = 160, kControlChange = 176, kProgramChange = 192,
               kChannelPressure = 208, kPitchWheel = 224;

// Notes 36 and up reach channels 1 and up.
constexpr long kFirstNoteChannel = 35;

template <typename F>
void Call(const F& f)
{
    if (f)
        f();
}

} // namespace

MidiInbox::MidiInbox(ShowMemory& mem, StatusPanels& status, InputDesk& desk, PlaybackActions& actions)
    : mem_(mem), status_(status), desk_(desk), actions_(actions)
{
}

void MidiInbox::SetText(const std::string& text)
{
    text_ = text;
    MidiInboxChanged();
}

bool MidiInbox::SetTextFrom(const std::string& text, const std::string& senderClass)
{
    // The check applies just to the two helper classes; text from a window of another class is
    // taken under every type. With a type that has no helper, both helpers are refused.
    const bool helper = senderClass == kTimeCodeProgram || senderClass == kMidiProgram;
    const char* used = MidiHelperOf(mem_.SyncType);
    if (helper && !(used && senderClass == used))
        return false;
    SetText(text);
    return true;
}

void MidiInbox::MidiInboxChanged()
{
    const int t = mem_.SyncType % 100;
    if (t == 2) {
        TriggerByTimeCode(text_);
        return;
    }
    if (t == 9) {
        TriggerByVideoCode(text_);
        return;
    }
    const double read = std::round(LeadingNumber(text_));
    // A value beyond 32 bits is no packed message: it is dropped whole.
    if (!(read >= double(std::numeric_limits<std::int32_t>::min()) &&
          read <= double(std::numeric_limits<std::int32_t>::max())))
        return;
    const long v = long(read);
    // For example 6569104 splits into status 144, data 60 and data 100. A negative number leaves a
    // status of 0 or less, which the filter drops.
    MidiStatus = v % 256;
    MidiData1 = (v % 65536) / 256;
    MidiData2 = v / 65536;
    FilterMidiStatus();
}

void MidiInbox::FilterMidiStatus()
{
    // Key pressure, channel pressure and system messages stop here. The dispatcher tests lower
    // bounds only, so without this filter key pressure would be handled as a note-on.
    const long s = MidiStatus;
    if ((s >= kNoteOff && s < kKeyPressure) || (s >= kControlChange && s < kChannelPressure) ||
        (s >= kPitchWheel && s < kPitchWheel + 16))
        HandleMidiMessage();
}

void MidiInbox::setPresetA(long channel, long level, bool redraw)
{
    // Notes up to 35 come out as channel 0 or less and are ignored here, so callers can pass the
    // difference unchecked.
    if (channel < 1)
        return;
    mem_.PresetA[channel] = Long(level);
    desk_.manda();
    if (redraw)
        desk_.livellogr();
}

void MidiInbox::HandleMidiMessage()
{
    const long s = MidiStatus, d1 = MidiData1, d2 = MidiData2;
    const int t = mem_.SyncType % 100;
    // The low four bits hold the channel counted from 0: status 146 is channel 3. A chosen channel
    // of 0 accepts all sixteen.
    if (mem_.MidiChannel != 0 && (s % 16) + 1 != mem_.MidiChannel)
        return;

    if (s >= kPitchWheel) {
        // The wheel's centre is cue 0, full up cue 8191.
        if (t == 16)
            actions_.GoToCue(double(d2 * 128 + d1 - 8192));
    } else if (s >= kProgramChange) {
        if (t == 12)
            runCommandNumber(d1);
    } else if (s >= kControlChange) {
        // Controllers 25 to 40 are the high part of a cue number and the value its low part:
        // controller 27 with value 10 goes to cue 266.
        if (t == 6 && d1 == 44)
            runCommandNumber(d2);
        else if (t == 6 && d1 >= 25 && d1 <= 40)
            actions_.GoToCue(double((d1 - 25) * 128 + d2));
        else if (t == 19 && d1 > 0)
            setPresetA(d1, 2 * d2, true);
        else if (t == 24)
            faderController(d1, d2);
    } else if (s >= kNoteOn) {
        // A note-on with velocity 0 is a key release in MIDI. Testing it first keeps a release
        // from firing a cue under type 17.
        if (d2 == 0) {
            if (t == 4 || t == 5)
                setPresetA(d1 - kFirstNoteChannel, 0, true);
        } else if (t == 5 && d1 == 95) {
            StepBackOneCue();
        } else if (t == 5 && d1 == 96) {
            actions_.StartCrossfade();
        } else if (d1 == 95 || d1 == 96) {
            // The two cue keys of type 5 stay off the channels and cues.
        } else if (t == 4 || t == 5) {
            // Doubling stretches the velocity range to 0 to 254: note 36 at velocity 100 sets
            // channel 1 to 200.
            setPresetA(d1 - kFirstNoteChannel, 2 * d2, true);
        } else if (t == 17 && d1 - kFirstNoteChannel >= 1) {
            actions_.GoToCue(double(d1 - kFirstNoteChannel));
        }
    } else if (t == 4) {
        // A true note-off acts under type 4 alone. The status text is written even for a note
        // below 36, which changes no level.
        status_.setText(1, "Note Off: " + StrForm(double(d1)) + " -> DMX Chan: " +
                               StrForm(double(d1 - kFirstNoteChannel)) + " At 0%");
        if (d1 - kFirstNoteChannel >= 1)
            mem_.PresetA[d1 - kFirstNoteChannel] = 0;
        desk_.manda();
    }
}

void MidiInbox::runCommandNumber(long n)
{
    // Numbers between the ranges, such as 10, 19 and 20, do nothing. 11 to 18 are chasers 1 to 8,
    // and 21 to 52 are groups 1 to 32.
    if (n >= 0 && n <= 4) {
        actions_.StartCrossfade();
    } else if (n >= 5 && n <= 9) {
        StepBackOneCue();
    } else if (n >= 11 && n <= 18) {
        actions_.ToggleChaser(int(n - 10));
    } else if (n >= 21 && n <= 52) {
        // The hook takes no argument, so the group has to be set before the call.
        mem_.CurrentGroup = int(n - 20);
        Call(hooks.ToggleGroupFader);
    }
}

// A fader controller: controller 1 the grand master, 49..79 (and again
// 81..111, 113..127) groups 1..31, at twice the controller's value.
void MidiInbox::faderController(long c, long v)
{
    if (c == 1) {
        // The master's scale runs downwards: controller value 0 sets 100, 64 rounds to 50 and 127
        // sets 0.
        const double m = std::min(100.0, 100.0 - double(v) / 127.0 * 100.0);
        if (SliderControl* master = desk_.MasterFader(); master && m != double(master->value()))
            master->setValue(int(RoundHalfEven(m)));
    }
    if (c <= 0)
        return;
    // The remainder keeps the sign of its left side, so controllers below 48 give no group, and
    // 48, 80 and 112 give 0. Controller 113 gives 65 % 32, group 1 again. The fader value is
    // inverted too: 127 sets 1 and 0 sets 255.
    const long g = (c - 48) % 32;
    if (g >= 1)
        if (SliderControl* fader = desk_.GroupFader(int(g)))
            fader->setValue(int(255 - 2 * v));
}

void MidiInbox::StepBackOneCue()
{
    // Runs while the current cue still has its old number; the step back comes after it.
    Call(hooks.StepFromStageOnPresetA);
    // Cue 1 is the floor: the number stays, but the cue is loaded again and both lists are
    // reselected.
    if (mem_.CurrentCue > 1)
        --mem_.CurrentCue;
    Call(hooks.LoadCurrentCueToPresetA);
    // List entries count from 0. Stepping back from cue 5 to 4 selects entry 3 here, cue 4, and
    // entry 4 in the next-cue list, cue 5.
    if (hooks.SelectPresetAEntry)
        hooks.SelectPresetAEntry(mem_.CurrentCue - 1);
    if (hooks.SelectNextCueEntry)
        hooks.SelectNextCueEntry(mem_.CurrentCue);
    desk_.manda();
}

void MidiInbox::TriggerByTimeCode(const std::string& text) { triggerByCode(text, "Midi Time Code"); }
void MidiInbox::TriggerByVideoCode(const std::string& text) { triggerByCode(text, "Screenola Code"); }

void MidiInbox::triggerByCode(const std::string& text, const char* source)
{
    // No code is matched while a fade runs.
    if (mem_.CrossfadeState >= 0)
        return;
    const double code = LeadingNumber(text);
    // A source re-sending its parked place, or a locate to the same point,
    // repeats the code: only a code that moved runs a cue.
    const bool moved = !lastCode_ || *lastCode_ != code;
    // Both code sources share this value. A code arriving during a fade returns before this point,
    // so the same code sent again after the fade still counts as moved.
    lastCode_ = code;
    if (moved && hooks.MatchCueToCode)
        hooks.MatchCueToCode(code, true);
    // Position and status follow every code that gets this far, including a repeated one that runs
    // no cue.
    mem_.SyncPosition = code;
    status_.setText(1, std::string("Sync. with ") + source + ": " + StrForm(code) + " Click here or X to make a Cue");
}

} // namespace stagora
