// The MIDI inbox: packed messages mapped by synchronisation type onto
// Preset A, GO and back, chasers, groups, the grand master and cues; time
// codes matched against the cue numbers.

#include "dmx/engine/InputCommands.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/MidiInbox.h"
#include "dmx/media/SyncModes.h"
#include "support/CountingOutput.h"
#include "support/FuzzText.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace stagora;

namespace {

// Stands in for the fader screen: the inbox moves real slider values here, while redraw calls only
// leave a name in the log. A test can therefore check both the resulting fader position and
// whether a redraw was asked for.
class FakeDesk : public InputDesk {
public:
    FakeDesk()
    {
        // Faders run upside down. A group slider at 255 means level 0, and the master slider at 0
        // means the grand master is full, so a fresh desk has its groups down and its master open.
        for (auto& f : groups)
            f = SliderControl(0, 255, 255);
        master = SliderControl(0, 100, 0);
    }
    SliderControl* Crossfader() override { return nullptr; }
    SliderControl* MasterFader() override { return &master; }
    // Groups count from 1 to 48, so the array has 49 slots and slot 0 is never handed out. A
    // number outside the range gets null instead of a neighbouring fader.
    SliderControl* GroupFader(int g) override { return g >= 1 && g <= 48 ? &groups[std::size_t(g)] : nullptr; }
    SliderControl* PresetAFader(int) override { return nullptr; }
    void SetChaserIntervalCaption(int, const std::string&) override {}
    std::string BlackoutCaption() override { return {}; }
    void ResetUnpatchBox(bool) override {}
    void livellogr() override { log.push_back("livellogr"); }
    void livellogrB() override {}
    void manda() override { log.push_back("manda"); }

    SliderControl master;
    std::array<SliderControl, 49> groups;
    std::vector<std::string> log;
};

// Records playback requests as words in order and carries none of them out. A GO logged here does
// not move the current cue, so a test's later messages still start from the cue it set.
class FakeActions : public PlaybackActions {
public:
    void StartCrossfade() override { log.push_back("GO"); }
    // Cutting the number to a whole one keeps the log strings short and exact, "cue 133" rather
    // than "cue 133.000000".
    void GoToCue(double n) override { log.push_back("cue " + std::to_string(long(n))); }
    void ToggleBlackout() override {}
    void ToggleChaser(int k) override { log.push_back("chaser " + std::to_string(k)); }
    void DriveChaserFromCommand() override {}
    std::vector<std::string> log;
};

// Joins a real inbox and a real SyncModes over one ShowMemory, with fakes at the edges. The hooks
// write into the same log as the playback actions, so the order between both kinds of call can be
// compared in one list. They capture this, so a rig has to stay where it was built.
struct InboxRig {
    InboxRig() : sync(*mem, output, status, {timer4, timer9, button}, 0), inbox(*mem, status, desk, actions)
    {
        // The group number does not come as an argument: the hook reads it from the shared memory,
        // so the inbox must have set CurrentGroup before it calls.
        inbox.hooks.ToggleGroupFader = [this] { actions.log.push_back("group " + std::to_string(mem->CurrentGroup)); };
        inbox.hooks.LoadCurrentCueToPresetA = [this] { actions.log.push_back("load " + std::to_string(mem->CurrentCue)); };
        inbox.hooks.SelectPresetAEntry = [this](int e) { actions.log.push_back("A " + std::to_string(e)); };
        inbox.hooks.SelectNextCueEntry = [this](int e) { actions.log.push_back("B " + std::to_string(e)); };
        inbox.hooks.MatchCueToCode = [this](double code, bool p) { return sync.MatchCueToCode(code, p); };
        // The match leaves CurrentCue one before the cue it found and then calls the crossfade, so
        // the cue about to run is CurrentCue + 1. For code 2000 with cue 2 at 2000, CurrentCue is
        // 1 here and the log gets "fired 2000".
        sync.hooks.crossfade = [this] { actions.log.push_back("fired " + std::to_string(long(mem->CueNumbers[mem->CurrentCue + 1]))); };
    }
    // A packed message as the helper writes it.
    void send(long status, long d1, long d2) { inbox.SetText(std::to_string(status + 256 * d1 + 65536 * d2)); }

    // Members are built in the order they are declared, whatever the constructor's list says. The
    // memory, the controls and the fakes must stay above sync and inbox, which are constructed
    // from them.
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    FakeDesk desk;
    FakeActions actions;
    SyncModes sync;
    MidiInbox inbox;
};

// 6569104 is 144 + 256 * 60 + 65536 * 100. Note 60 lands on channel 60 - 35 = 25, and velocity 100
// is doubled to level 200.
TEST(MidiInbox, TheWorkedPackingReadsAsNoteOn)
{
    InboxRig r;
    r.mem->SyncType = 4;
    r.inbox.SetText("6569104");
    EXPECT_EQ(r.inbox.MidiStatus, 144);
    EXPECT_EQ(r.inbox.MidiData1, 60);
    EXPECT_EQ(r.inbox.MidiData2, 100);
    EXPECT_EQ(r.mem->PresetA[25], 200);
}

// The low four bits of the status count channels from 0, the setting counts from 1, and setting 0
// lets every channel pass. So 146 = 144 + 2 is channel 3, and 159 = 144 + 15 is channel 16.
TEST(MidiInbox, TheChannelFilterPassesOnlyTheChosenChannel)
{
    const struct {
        int midiChannel;
        long status;
        bool mapped;
    } cases[] = {{3, 146, true}, {3, 144, false}, {0, 146, true}, {0, 144, true}, {16, 159, true}, {1, 159, false}};
    for (const auto& c : cases) {
        InboxRig r;
        r.mem->SyncType = 4;
        r.mem->MidiChannel = c.midiChannel;
        r.send(c.status, 60, 100);
        EXPECT_EQ(r.mem->PresetA[25], c.mapped ? 200 : 0) << c.midiChannel << " " << c.status;
    }
}

// A note on writes twice its velocity and redraws, even at velocity 0. A real note off (128)
// clears the channel in type 4 only, where it writes to the panel instead of redrawing. Starting
// some rows at 200 shows whether a 0 was really written.
TEST(MidiInbox, NotesSetPresetALevels)
{
    const struct {
        int type;
        long status, d1, d2;
        long before, after; // channel 25
        bool redrawn;
        const char* panel1;
    } cases[] = {
        {4, 144, 60, 127, 0, 254, true, ""},
        {5, 144, 60, 127, 0, 254, true, ""},
        {104, 144, 60, 127, 0, 254, true, ""}, // the clock beside it changes nothing
        {4, 128, 60, 64, 200, 0, false, "Note Off:  60 -> DMX Chan:  25 At 0%"},
        {5, 128, 60, 64, 200, 200, false, ""},
        {4, 144, 60, 0, 200, 0, true, ""},
        {5, 144, 60, 0, 200, 0, true, ""},
        {17, 144, 60, 127, 0, 0, false, ""}, // type 17 fires a cue instead
        {6, 144, 60, 127, 0, 0, false, ""},
    };
    for (const auto& c : cases) {
        InboxRig r;
        r.mem->SyncType = c.type;
        r.mem->PresetA[25] = Long(c.before);
        r.send(c.status, c.d1, c.d2);
        const std::string what = std::to_string(c.type) + " " + std::to_string(c.status) + " " + std::to_string(c.d2);
        EXPECT_EQ(r.mem->PresetA[25], c.after) << what;
        // The check for an empty log comes first because back() on an empty vector is undefined.
        EXPECT_EQ(!r.desk.log.empty() && r.desk.log.back() == "livellogr", c.redrawn) << what;
        EXPECT_EQ(r.status.text(1), c.panel1) << what;
    }
}

// Notes 20 and 35 would give channels -15 and 0, which do not exist. Notes 95 and 96 would give 60
// and 61 but set nothing either, in type 4 as well as in type 5, where they are commands.
TEST(MidiInbox, NotesBelowTheChannelsAndTheTwoCueKeysSetNoChannel)
{
    for (int type : {4, 5, 17}) {
        for (long note : {20L, 35L, 95L, 96L}) {
            InboxRig r;
            r.mem->SyncType = type;
            r.send(144, note, 100);
            // 92 is the highest channel a note can name: 127 - 35.
            for (int ch = 0; ch <= 92; ++ch)
                ASSERT_EQ(r.mem->PresetA[ch], 0) << type << " " << note << " " << ch;
            // Only type 17 must stay silent here, since in type 5 the notes 95 and 96 do log their
            // commands.
            if (type == 17) {
                EXPECT_TRUE(r.actions.log.empty()) << note;
            }
        }
    }
    InboxRig r;
    r.mem->SyncType = 17;
    r.send(144, 60, 1);
    EXPECT_EQ(r.actions.log, std::vector<std::string>{"cue 25"});
}

// Stepping back from cue 3 makes cue 2 current and loads it. The list entries count from 0, so
// Preset A selects entry 1 for cue 2, and the next cue, 3, is entry 2.
TEST(MidiInbox, TypeFiveTurnsTheTopNotesIntoGoAndBack)
{
    InboxRig r;
    r.mem->SyncType = 5;
    r.mem->CueCount = 5;
    r.mem->CurrentCue = 3;
    r.send(144, 96, 100);
    r.send(144, 95, 100);
    EXPECT_EQ(r.actions.log, (std::vector<std::string>{"GO", "load 2", "A 1", "B 2"}));
    EXPECT_EQ(r.desk.log.back(), "manda");
}

TEST(MidiInbox, StepBackAtTheFirstCueStaysAndReloads)
{
    InboxRig r;
    r.mem->CueCount = 5;
    r.mem->CurrentCue = 1;
    r.inbox.StepBackOneCue();
    EXPECT_EQ(r.mem->CurrentCue, 1);
    EXPECT_EQ(r.actions.log, (std::vector<std::string>{"load 1", "A 0", "B 1"}));
}

// Values below 10 are GO, 11 to 18 are chasers (value - 10) and 21 to 52 are groups (value - 20),
// with the gaps doing nothing. Controllers 25 to 40 carry a cue number as (controller - 25) * 128
// + value, so 26 with 5 is 133. The wheel gives d1 + 128 * d2 - 8192. Numbers far past the five
// cues still reach GoToCue.
TEST(MidiInbox, CommandNumbersOfControllerFortyFourAndProgramChange)
{
    const struct {
        int type;
        long status, d1, d2;
        std::vector<std::string> log;
    } cases[] = {
        {6, 176, 44, 0, {"GO"}},
        {6, 176, 44, 4, {"GO"}},
        {6, 176, 44, 10, {}},
        {6, 176, 44, 19, {}},
        {6, 176, 44, 20, {}},
        {6, 176, 44, 53, {}},
        {6, 176, 44, 21, {"group 1"}},
        {6, 176, 44, 52, {"group 32"}},
        {6, 176, 44, 11, {"chaser 1"}},
        {6, 176, 44, 18, {"chaser 8"}},
        {6, 176, 26, 5, {"cue 133"}},
        {6, 176, 25, 0, {"cue 0"}},
        {6, 176, 40, 127, {"cue 2047"}},
        {6, 176, 41, 5, {}},
        {12, 176, 44, 0, {}},   // controller 44 is a command in type 6 only
        {12, 192, 3, 0, {"GO"}},
        {12, 192, 18, 0, {"chaser 8"}},
        {6, 192, 3, 0, {}},     // program change is a command in type 12 only
        {16, 224, 0, 64, {"cue 0"}},      // the wheel's centre
        {16, 224, 127, 127, {"cue 8191"}},
        {6, 224, 0, 64, {}},
        {4, 160, 60, 10, {}},   // key pressure is dropped
    };
    for (const auto& c : cases) {
        InboxRig r;
        r.mem->SyncType = c.type;
        r.mem->CueCount = 5;
        r.mem->CurrentCue = 3;
        r.send(c.status, c.d1, c.d2);
        EXPECT_EQ(r.actions.log, c.log) << c.type << " " << c.status << " " << c.d1 << " " << c.d2;
    }
}

// Here the controller number is the channel itself, without the 35 taken off a note. Controller 0
// must leave slot 0 alone, as channels start at 1.
TEST(MidiInbox, ControllersSetChannelsInTypeNineteen)
{
    InboxRig r;
    r.mem->SyncType = 19;
    r.send(176, 10, 64);
    EXPECT_EQ(r.mem->PresetA[10], 128);
    r.send(176, 0, 64);
    EXPECT_EQ(r.mem->PresetA[0], 0);
}

// Controllers 49, 81 and 113 each reach group 1, so the groups answer in more than one block of
// numbers. A value is doubled to a level and stored inverted: 64 becomes 128, and the slider
// stands at 127.
TEST(MidiInbox, AFaderControllerDrivesTheMasterAndTheGroups)
{
    InboxRig r;
    r.mem->SyncType = 24;
    // The master fader shows 100 minus the grand master.
    r.desk.master.setValue(50);
    r.send(176, 1, 127);
    EXPECT_EQ(r.desk.master.value(), 0);
    r.send(176, 1, 0);
    EXPECT_EQ(r.desk.master.value(), 100);
    // Group faders show 255 minus the level.
    r.send(176, 81, 64);
    EXPECT_EQ(255 - r.desk.groups[1].value(), 128);
    r.send(176, 49, 127);
    EXPECT_EQ(255 - r.desk.groups[1].value(), 254);
    r.send(176, 113, 10);
    EXPECT_EQ(255 - r.desk.groups[1].value(), 20);
    // The first three are the controllers just below each tested group 1 number, where an index
    // off by one would show; 2 sits just above the master's.
    for (long controller : {80L, 112L, 48L, 2L}) {
        InboxRig q;
        q.mem->SyncType = 24;
        q.send(176, controller, 64);
        for (int g = 1; g <= 48; ++g)
            ASSERT_EQ(q.desk.groups[std::size_t(g)].value(), 255) << controller << " " << g;
        EXPECT_EQ(q.desk.master.value(), 0) << controller;
    }
}

// 4301536400 is 2^32 + 6569104. Cut to 32 bits it would read as the valid note 60 and set channel
// 25 to 200, so the range has to be checked before the number is narrowed.
TEST(MidiInbox, AValueBeyondThirtyTwoBitsIsDropped)
{
    for (const char* text : {"4301536400", "-4301536400", "1e30", "99999999999999999999999"}) {
        InboxRig r;
        r.mem->SyncType = 4;
        r.inbox.SetText(text);
        EXPECT_EQ(r.mem->PresetA[25], 0) << text;
        EXPECT_TRUE(r.desk.log.empty()) << text;
    }
}

TEST(MidiInbox, TimeCodesFireCuesAndShowThePosition)
{
    InboxRig r;
    r.mem->SyncType = 2;
    r.mem->SyncPriority = 0;
    r.mem->CueCount = 2;
    r.mem->CueNumbers[1] = 1000;
    r.mem->CueNumbers[2] = 2000;
    r.mem->CrossfadeState = -1;
    // Only the leading number is matched. No cue stands at 1234, so nothing fires, but the
    // position and the panel still follow the code.
    r.inbox.SetText("1234 00:00:12:34");
    EXPECT_TRUE(r.actions.log.empty());
    EXPECT_EQ(r.mem->SyncPosition, 1234);
    EXPECT_EQ(r.status.text(1), "Sync. with Midi Time Code:  1234 Click here or X to make a Cue");

    r.inbox.SetText("00002000 00:00:20:00");
    EXPECT_EQ(r.actions.log, std::vector<std::string>{"fired 2000"});

    // Nothing is matched while a fade runs, and the panel keeps its text.
    r.status.setText(1, "fading");
    // A state of -1 means no fade is running and 0 means one is. Code 1000 would match cue 1, so
    // it is the running fade alone that holds it back.
    r.mem->CrossfadeState = 0;
    r.inbox.SetText("1000");
    EXPECT_EQ(r.actions.log.size(), 1u);
    EXPECT_EQ(r.mem->SyncPosition, 2000);
    EXPECT_EQ(r.status.text(1), "fading");

    // The presentation player's codes take the same road under type 9.
    r.mem->CrossfadeState = -1;
    r.mem->SyncType = 9;
    r.inbox.SetText("777");
    EXPECT_EQ(r.status.text(1), "Sync. with Screenola Code:  777 Click here or X to make a Cue");
}

// A full frame repeated (a source re-sending its parked place, a locate to
// the same point) runs its cue once; a code that moves on, or a locate to
// another point, runs as before.
TEST(MidiInbox, ARepeatedCodeRunsItsCueOnce)
{
    InboxRig r;
    r.mem->SyncType = 2;
    r.mem->SyncPriority = 0;
    r.mem->CueCount = 4;
    for (int k = 1; k <= 4; ++k)
        r.mem->CueNumbers[k] = (k - 1) * 1000;
    r.mem->CrossfadeState = -1;
    const struct {
        const char* text;
        std::vector<std::string> fired;
    } steps[] = {
        {"0 00:00:00:00", {"fired 0"}}, // the first code is new, 0 included
        {"00002000 00:00:20:00", {"fired 2000"}},
        {"00002000 00:00:20:00", {}},
        {"00002000 00:00:20:00", {}},
        {"3000", {"fired 3000"}},
        {"1000", {"fired 1000"}}, // back to a cue before the current one
        {"1000", {}},
        {"2000", {"fired 2000"}},
    };
    // One rig serves all steps, because the outcome of each depends on the code before it. Only
    // the log is emptied in between.
    for (const auto& step : steps) {
        r.actions.log.clear();
        r.inbox.SetText(step.text);
        EXPECT_EQ(r.actions.log, step.fired) << step.text;
        // rfind with start 0 tests for a prefix: the panel must show the position on repeats too,
        // although no cue runs.
        EXPECT_EQ(r.status.text(1).rfind("Sync. with Midi Time Code: ", 0), 0u) << step.text;
    }
    // The presentation player's codes take the same road.
    r.mem->SyncType = 9;
    r.actions.log.clear();
    r.inbox.SetText("3000");
    r.inbox.SetText("3000");
    EXPECT_EQ(r.actions.log, std::vector<std::string>{"fired 3000"});
}

// A helper left over from the type before writes on until it has gone: its
// texts must not be read as the type in force's input.
TEST(MidiInbox, AHelperIsHeardOnlyUnderTheTypeItServes)
{
    // The refused time codes would make valid notes. 74900 is 148 + 256 * 36 + 65536 * 1, note 36
    // at velocity 1, hence channel 1 at level 2. 155800 is 152 + 256 * 96 + 65536 * 2, note 96 and
    // so a GO in type 5.
    const struct {
        int type;
        const char* sender;
        const char* text;
        bool taken;
    } cases[] = {
        {2, "OVLMidi", "6569104", false},               // a note is no time code
        {5, "OVLMtc", "00074900 00:07:49:00", false},   // would set channel 1 to 2
        {5, "OVLMtc", "00155800 00:15:58:00", false},   // would be note 96, a GO
        {105, "OVLMtc", "00155800 00:15:58:00", false},
        {0, "OVLMidi", "6569104", false},
        {5, "OVLMidi", "6569104", true},
        {2, "OVLMtc", "00155800 00:15:58:00", true},
        {9, "Screenola", "777", true},                 // not a helper: as ever
        {5, "", "6569104", true},
    };
    for (const auto& c : cases) {
        InboxRig r;
        r.mem->SyncType = c.type;
        r.mem->SyncPriority = 1;
        r.mem->CueCount = 3;
        r.mem->CueNumbers[1] = 1, r.mem->CueNumbers[2] = 2, r.mem->CueNumbers[3] = 3;
        r.mem->CrossfadeState = -1;
        EXPECT_EQ(r.inbox.SetTextFrom(c.text, c.sender), c.taken) << c.type << " " << c.sender;
        // A refused text is not even stored: the inbox still holds its starting title.
        EXPECT_EQ(r.inbox.Text(), c.taken ? c.text : kMidiInboxTitle) << c.type << " " << c.sender;
        if (!c.taken) {
            EXPECT_TRUE(r.actions.log.empty()) << c.type << " " << c.sender;
            EXPECT_TRUE(r.desk.log.empty()) << c.type << " " << c.sender;
            EXPECT_EQ(r.mem->PresetA[1], 0);
        }
    }
}

TEST(MidiInbox, AnyTextIsTakenUnderEveryType)
{
    static const char* const kSeeds[] = {"6569104", "8334512", "1472", "4194528", "01020304 01:02:03:04", "-6569104"};
    std::mt19937 rng(4501);
    InboxRig r;
    r.mem->CueCount = 3;
    r.mem->CueNumbers[1] = 1, r.mem->CueNumbers[2] = 2, r.mem->CueNumbers[3] = 3;
    for (int round = 0; round < 20000; ++round) {
        // 0 to 124 covers the plain types and those with 100 added for the clock.
        r.mem->SyncType = int(rng() % 125);
        r.mem->MidiChannel = int(rng() % 17);
        // Set again each round so that a fade state left by one text cannot keep later codes from
        // being matched.
        r.mem->CrossfadeState = -1;
        const std::string text = round % 3 == 2 ? test::RandomText(rng, 24, "0123456789.-+eE :")
                                                : test::Mutate(rng, kSeeds[round % 6], 5);
        r.inbox.SetText(text);
        // Negative numbers are accepted, and a C++ remainder takes the sign of the number divided,
        // so a status taken modulo 256 can be anything from -255 to 255.
        ASSERT_GE(r.inbox.MidiStatus, -255) << text;
        ASSERT_LE(r.inbox.MidiStatus, 255) << text;
        // 254 is the doubled top data value, 2 * 127. No text may push a channel past it or below
        // 0.
        for (int ch = 0; ch <= 127; ++ch)
            ASSERT_TRUE(r.mem->PresetA[ch] >= 0 && r.mem->PresetA[ch] <= 254) << text << " " << ch;
        ASSERT_TRUE(r.desk.master.value() >= 0 && r.desk.master.value() <= 100);
        r.actions.log.clear();
        r.desk.log.clear();
    }
}

} // namespace
