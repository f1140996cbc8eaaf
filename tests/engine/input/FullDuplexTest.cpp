/*
 * Drives the full duplex remote control tick by tick and compares the playback actions, fader
 * positions and commands it produces with those expected for each mode. A rig puts levels into a
 * fake input, polls the remote once and takes the logged actions. Levels stay from one tick to the
 * next, and so does what the remote remembers in the show memory, which is why the order of steps
 * within a test matters. The last test feeds random levels through the modes and checks that the
 * controls stay in range.
 */
#include "InputFakes.h"

#include "dmx/engine/FullDuplexRemote.h"
#include "dmx/engine/StatusPanels.h"
#include "support/CountingOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace stagora {
namespace {

// The fake input files its frames under link and port, so the rig uses these same values for the
// show memory's card ports and for setFrame.
constexpr Long kPort1 = 3352, kPort2 = 3360;
using Actions = std::vector<std::string>;
using Slots = std::map<long, long>; // input slot (1..1024) -> level

// A console around the remote control: a card on two interfaces, 1024 channels.
struct DuplexRig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakeDmxInput input;
    test::CountingOutput output;
    StatusTexts status;
    test::FakeDesk desk;
    test::FakeActions actions{*mem};
    test::FakeCommands commands;
    FullDuplexRemote remote{*mem, input, output, status, desk, actions, commands};
    std::vector<Long> universe1 = std::vector<Long>(512, 0);
    std::vector<Long> universe2 = std::vector<Long>(512, 0);

    DuplexRig()
    {
        // Type 2 makes the remote capture from the card ports; the USB test switches to 6.
        mem->InterfaceType = 2;
        mem->CardPort1 = kPort1;
        mem->CardPort2 = kPort2;
        mem->ChannelCount = 1024;
        mem->FullDuplexActive = 1;
    }
    // Sets input slots (those not named keep their level) and runs one tick.
    Actions tick(const Slots& slots = {})
    {
        // Slot 1 is index 0 of universe1 and slot 513 index 0 of universe2. Callers keep to slots
        // 1 to 1024; higher ones are ignored.
        for (auto [slot, lvl] : slots) {
            if (slot >= 1 && slot <= 512)
                universe1[std::size_t(slot - 1)] = Long(lvl);
            else if (slot <= 1024)
                universe2[std::size_t(slot - 513)] = Long(lvl);
        }
        input.setFrame(1, kPort1, universe1);
        input.setFrame(1, kPort2, universe2);
        remote.PollDmxInRemote();
        // Taking the log empties it, so a result holds only the actions since the last take.
        return actions.take();
    }
};

struct DuplexFixture : ::testing::Test, DuplexRig {};

// One tick: the slots that change before it and the actions it must log. An empty slot list
// repeats the previous levels, which tells edge triggers from those that repeat while held.
struct Step {
    Slots slots;
    Actions expected;
};
struct ModeCase {
    const char* name;
    int mode;
    std::vector<Step> steps;
};

TEST(FullDuplexModes, TriggerTablePerMode)
{
    // Cue numbers come from slot and level. Mode 11 takes slot * 1000 + level, so slot 12 at 7 is
    // cue 12007. Mode 1 subtracts 60 from the slot (70 gives cue 10) and mode 8 subtracts 20 (700
    // gives 680). Mode 16 adds a bit per slot: slots 1 and 3 give 1 + 4 = 5, and slot 16 adds
    // 32768 for 32773. In mode 7 a GO needs the other of its two codes: after 250, a detour to 100
    // and back to 250 gives none.
    const std::vector<ModeCase> cases = {
        {"mode 4: GO on each change above 250", 4,
         {{{{1, 0}}, {}}, {{{1, 255}}, {"GO"}}, {{{1, 255}}, {}}, {{{1, 252}}, {"GO"}},
          {{{1, 100}}, {}}, {{{1, 0}}, {}}, {{{1, 255}}, {"GO"}}}},
        {"mode 11: slot number and level name the cue", 11,
         {{{{12, 7}}, {"CUE 12007"}}, {{{12, 7}}, {}}, {{{12, 0}}, {"CUE 12000"}},
          {{{1, 255}}, {"CUE 1255"}}}},
        {"mode 12: slots 1..9 call cues", 12, {{{{2, 5}}, {"CUE 2005"}}, {{{10, 5}}, {}}}},
        {"mode 0: GO on every tick while slot 36 is high", 0,
         {{{{36, 255}}, {"GO"}}, {{}, {"GO"}}, {{{36, 250}}, {}}}},
        {"mode 1: GO, cue calls from slot 61", 1,
         {{{{36, 251}}, {"GO"}}, {{{61, 255}, {70, 255}}, {"CUE 1", "CUE 10"}}, {{}, {}},
          {{{600, 255}}, {}}}}, // universe 2 is not read in this mode
        {"mode 5: slot number is the cue number, once", 5,
         {{{{3, 255}, {600, 251}}, {"CUE 3", "CUE 600"}}, {{}, {}}}},
        {"mode 6: repeats while above 240", 6, {{{{3, 241}}, {"CUE 3"}}, {{}, {"CUE 3"}}, {{{3, 240}}, {}}}},
        {"mode 7: alternating GO codes", 7,
         {{{{1, 230}}, {"GO"}}, {{{1, 230}}, {}}, {{{1, 250}}, {"GO"}}, {{{1, 100}}, {"CUE 1"}},
          {{{1, 250}}, {}}, {{{1, 125}}, {"CUE 2"}}, {{{1, 160}}, {"CUE 3"}}, {{{1, 206}}, {"CUE 4"}}}},
        {"mode 7: chaser 1 toggles once per arrival at 21", 7,
         {{{{1, 21}}, {"CHASERCMD Chaser1 Tog"}}, {{}, {}}, {{{1, 0}}, {}}, {{{1, 21}}, {"CHASERCMD Chaser1 Tog"}}}},
        {"mode 8: GO on slot 3, cues from slot 21", 8,
         {{{{3, 255}}, {"GO"}}, {{{21, 255}, {700, 255}}, {"CUE 1", "CUE 680"}}}},
        {"mode 10: calls the cue on every tick while not on stage", 10,
         {{{{1, 3}}, {"CUE 3"}}, {{}, {"CUE 3"}}, {{{1, 0}}, {}}}},
        {"mode 15: a held level calls once", 15, {{{{1, 3}}, {"CUE 3"}}, {{}, {}}, {{{1, 4}}, {"CUE 4"}}}},
        {"mode 19: any change of button is GO", 19,
         {{{{1, 4}}, {"GO"}}, {{}, {}}, {{{1, 0}}, {}}, {{{1, 4}}, {"GO"}}, {{{1, 5}}, {"GO"}}}},
        {"mode 16: bit-coded cue number", 16,
         {{{{1, 255}, {3, 255}}, {"CUE 5"}}, {{}, {}}, {{{16, 251}}, {"CUE 32773"}}}},
        {"mode 20 does nothing", 20, {{{{1, 255}, {36, 255}}, {}}}},
        {"mode -1 does nothing", -1, {{{{1, 255}}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per mode, as levels remembered from one mode could suppress or cause triggers
        // in the next.
        DuplexRig rig;
        rig.mem->FullDuplexMode = c.mode;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(rig.tick(c.steps[i].slots), c.steps[i].expected) << "step " << i;
        // A mode outside 0 to kModeCount - 1 has to end the poll before any capture.
        if (c.mode < 0 || c.mode >= FullDuplexRemote::kModeCount) {
            EXPECT_TRUE(rig.input.calls.empty()); // not even read
        }
    }
}

TEST_F(DuplexFixture, Mode7BlackoutFollowsCodeFive)
{
    mem->FullDuplexMode = 7;
    EXPECT_EQ(tick({{1, 5}}), Actions{"BLACKOUT"});
    // The fake action only logs, so the test sets the caption itself. The remote takes this
    // caption to mean that the blackout is on: holding code 5 then does nothing, and leaving it
    // toggles back.
    desk.blackoutCaption = "Light On";
    EXPECT_EQ(tick(), Actions{});
    EXPECT_EQ(tick({{1, 0}}), Actions{"BLACKOUT"});
}

TEST_F(DuplexFixture, Mode7CueCallNeedsAnotherCueOnStage)
{
    mem->FullDuplexMode = 7;
    // Level 100 calls cue 1 in this mode, which is held back while CurrentCue is 1.
    mem->CurrentCue = 1;
    EXPECT_EQ(tick({{1, 100}}), Actions{});
    // 230, 100, 230: the last GO level is still 230.
    mem->CurrentCue = 0;
    EXPECT_EQ(tick({{1, 230}}), Actions{"GO"});
    EXPECT_EQ(tick({{1, 100}}), Actions{"CUE 1"});
    EXPECT_EQ(tick({{1, 230}}), Actions{});
}

TEST_F(DuplexFixture, CuvraXStopsWhenTheCueIsOnStage)
{
    mem->FullDuplexMode = 10;
    // CurrentCue is a position in CueNumbers, not a cue number: position 2 holds cue 3, so
    // CurrentCue 2 means that the requested cue has arrived and the repeated calls stop.
    mem->CueNumbers[2] = 3;
    EXPECT_EQ(tick({{1, 3}}), Actions{"CUE 3"});
    mem->CurrentCue = 2; // the cue arrived
    EXPECT_EQ(tick(), Actions{});
}

TEST_F(DuplexFixture, Mode16ShowsTheCodeInTheDialogueLine)
{
    mem->FullDuplexMode = 16;
    tick({{1, 255}, {3, 255}});
    EXPECT_EQ(status.text(1), "Chan. N. 1,  3,  Cue:  5");
    tick();
    // The line is written again although the code is unchanged; only the cue call is limited to
    // changes.
    EXPECT_EQ(status.writes(1), 2); // every tick
}

TEST_F(DuplexFixture, FadersFollowTheInput)
{
    // Faders run upside down, full level being value 0. Group and preset faders get 255 - level,
    // so 200 becomes 55; crossfader and master scale to 0 to 100.
    mem->FullDuplexMode = 1;
    mem->CrossfadeState = 0; // a crossfade runs: the crossfader is left alone
    tick({{1, 255}, {2, 0}, {3, 200}});
    EXPECT_EQ(desk.crossfader.value(), 100);
    EXPECT_EQ(desk.master.value(), 100); // master 0 %
    EXPECT_EQ(desk.groups[1]->value(), 55);
    // With no crossfade running the crossfader follows slot 1 again.
    mem->CrossfadeState = -1;
    tick({{1, 128}, {2, 255}});
    EXPECT_EQ(desk.crossfader.value(), 50); // 100 - 128 / 2.55 = 49.8
    EXPECT_EQ(desk.master.value(), 0);

    mem->FullDuplexMode = 0;
    tick({{36, 255}, {48, 10}});
    EXPECT_EQ(desk.groups[36]->value(), 0); // group 36 at full as well
    EXPECT_EQ(desk.groups[48]->value(), 245);

    // Here groups start ten slots up, so slot 13 moves group 3.
    mem->FullDuplexMode = 12;
    tick({{13, 200}});
    EXPECT_EQ(desk.groups[3]->value(), 55);

    mem->FullDuplexMode = 13;
    // Slot 6 at 1 gives 255 - 1 = 254. Slot 7 at 9 would give 246, but group 7 stays at 255, so
    // this mode's faders end at slot 6.
    tick({{6, 1}, {7, 9}});
    EXPECT_EQ(desk.groups[6]->value(), 254);
    EXPECT_EQ(desk.groups[7]->value(), 255);

    mem->FullDuplexMode = 14;
    // Slot 33 lies one past the last preset A fader, for which the desk returns null.
    tick({{32, 255}, {33, 255}});
    EXPECT_EQ(desk.presetA[32]->value(), 0);
}

TEST_F(DuplexFixture, ChaserBlocksOfModes1And8)
{
    mem->FullDuplexMode = 1;
    // Slot 37 switches chaser 1 and slot 38 sets its interval in tenths of a second, 25 being 2.5.
    // The logged toggle also flips ChaserRunning in the fake, which is how the next tick knows
    // that the chaser runs.
    EXPECT_EQ(tick({{37, 1}, {38, 25}}), Actions{"CHASER 1"});
    EXPECT_EQ(mem->ChaserInterval[1], " 2.5");
    EXPECT_EQ(desk.intervalCaptions[1], "Interval Secs. :  2.5");
    EXPECT_EQ(tick(), Actions{}); // running: left alone
    EXPECT_EQ(tick({{37, 0}}), Actions{"CHASER 1"});

    mem->FullDuplexMode = 8;
    // Set by hand, since the toggle before left the chaser stopped and there would be nothing to
    // stop.
    mem->ChaserRunning[1] = -1;
    EXPECT_EQ(tick({{4, 100}, {5, 5}}), Actions{"CHASER 1"}); // below 128 stops it
    EXPECT_EQ(mem->ChaserInterval[1], "0");
    EXPECT_EQ(desk.intervalCaptions[1], "Interval Secs. : 0 FADE");
    // In mode 8 the interval is (level - 10) / 10: 30 gives 2 and 12 gives .2, while the 5 above
    // falls below the scale and becomes 0 with the FADE caption.
    tick({{5, 30}});
    EXPECT_EQ(mem->ChaserInterval[1], " 2");
    tick({{5, 12}});
    EXPECT_EQ(mem->ChaserInterval[1], " .2");
    // Chasers take two slots each from slot 4 on, so chaser 8 is at 4 + 2 * 7 = 18; 128 is the
    // lowest level that starts it.
    EXPECT_EQ(tick({{18, 128}, {19, 0}}), Actions{"CHASER 8"});
    // Level 0 on an interval slot changes nothing.
    mem->ChaserInterval[8] = " 7";
    tick();
    EXPECT_EQ(mem->ChaserInterval[8], " 7");
}

// The input only chooses the button; the text is the operator's own panel
// file's, so it runs as the local panel's lines do.
TEST_F(DuplexFixture, ButtonCommandsRunAsThePanelFilesOwnLines)
{
    mem->TouchButtonCommands[7] = "GOC 12";
    mem->TouchButtonCommands[100] = "BLK";
    mem->FullDuplexMode = 9;
    tick({{7, 255}, {100, 251}});
    tick();
    // Two ticks but two runs in all: a button held down runs its command once.
    ASSERT_EQ(commands.runs.size(), 2u);
    EXPECT_EQ(commands.runs[0].first, "GOC 12");
    EXPECT_EQ(commands.runs[1].first, "BLK");
    for (const auto& run : commands.runs)
        EXPECT_EQ(run.second, CommandOrigin::LocalProcess);
}

TEST_F(DuplexFixture, Mode17ButtonsAndOutputLevelsOfSlots301On)
{
    mem->FullDuplexMode = 17;
    mem->TouchButtonCommands[2] = "CHS 1";
    mem->ExternalMap[2 * kExternalBlockSize + 300] = 255; // output slot 301
    // Output slot 301 counts as number 1, so level 255 calls cue 1 * 1000 + 255 = 1255, while
    // input slot 2 runs its button's command in the same tick.
    EXPECT_EQ(tick({{2, 255}}), Actions{"CUE 1255"});
    EXPECT_EQ(output.sends, 1); // the send comes first
    ASSERT_EQ(commands.runs.size(), 1u);
    EXPECT_EQ(commands.runs[0].first, "CHS 1");
    EXPECT_EQ(tick(), Actions{});
    EXPECT_EQ(mem->InputLastValues[300], 255);
}

TEST_F(DuplexFixture, Mode18CallsGroupLevelCues)
{
    mem->FullDuplexMode = 18;
    tick(); // first tick: every group's level differs from the remembered value
    // Value 0 is full level, so group 1 calls cue 1 * 1000 + 255 = 1255. What is remembered is the
    // fader value 0, at index 100 + group.
    desk.groups[1]->setValue(0);
    EXPECT_EQ(tick(), Actions{"CUE 1255"});
    EXPECT_EQ(tick(), Actions{});
    EXPECT_EQ(mem->InputLastValues[101], 0);
}

TEST_F(DuplexFixture, MergeModesTakeBothUniversesIntoTheExternalLayer)
{
    mem->FullDuplexMode = 2;
    tick({{1, 10}, {513, 20}});
    EXPECT_EQ(mem->ExternalLayer[1], 10);
    EXPECT_EQ(mem->ExternalLayer[513], 20);
    // In the merge modes the levels bypass DmxInputLevels, which therefore stays at 0.
    EXPECT_EQ(mem->DmxInputLevels[1], 0);
    EXPECT_EQ(output.sends, 1);

    mem->FullDuplexMode = 3;
    EXPECT_EQ(tick({{1, 245}}), Actions{"GO"});
    EXPECT_EQ(tick(), Actions{});
    // One send per tick: one in mode 2 and two in mode 3, also when nothing changed.
    EXPECT_EQ(output.sends, 3);
}

TEST_F(DuplexFixture, StaleInputDoesNotRefireAnEdge)
{
    mem->FullDuplexMode = 4;
    EXPECT_EQ(tick({{1, 255}}), Actions{"GO"});
    // The remote is polled directly below because tick() would put the frames back.
    input.frames.clear(); // nothing received: count 0, levels kept
    remote.PollDmxInRemote();
    EXPECT_EQ(actions.take(), Actions{});
}

TEST_F(DuplexFixture, UsbInputUnitDrivesTheModes)
{
    mem->InterfaceType = 6;
    mem->FullDuplexMode = 4;
    EXPECT_EQ(tick({{1, 255}}), Actions{}); // no second unit: nothing
    EXPECT_TRUE(input.calls.empty());

    input.usbPresent[2] = true;
    input.usbFrames[2][1] = 255;
    remote.PollDmxInRemote();
    EXPECT_EQ(actions.take(), Actions{"GO"});
    EXPECT_TRUE(input.calls.empty());

    mem->FullDuplexMode = 2;
    // A USB unit carries one universe: index 512 is its last slot, and channel 513 has no source.
    input.usbFrames[2][512] = 77;
    remote.PollDmxInRemote();
    EXPECT_EQ(mem->ExternalLayer[512], 77);
    EXPECT_EQ(mem->ExternalLayer[513], 0);
}

// The card section runs before the USB section. In the first tick both see code 3, but only the
// first calls the cue. In the second the unchanged card level returns from the whole poll, so the
// USB receive count stays at 1.
TEST_F(DuplexFixture, RepeatSuppressionEndsTheWholeTick)
{
    mem->FullDuplexMode = 15;
    input.usbPresent[2] = true;
    input.usbFrames[2][1] = 3; // both sections see the same code
    EXPECT_EQ(tick({{1, 3}}), Actions{"CUE 3"});
    EXPECT_EQ(input.usbReceives[2], 1);
    tick(); // slot 1 unchanged on the card: the USB section does not run
    EXPECT_EQ(input.usbReceives[2], 1);
}

} // namespace
} // namespace stagora

namespace stagora {
namespace {

// Whatever the DMX line carries, and in whatever mode, a tick stays within
// the show memory and the controls' ranges.
TEST(FullDuplexFuzz, RandomInputInEveryModeNeverLeavesTheTables)
{
    // A fixed seed, so that a failure comes back with the same sequence.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> anyLevel(-70000, 70000);
    std::uniform_int_distribution<int> byteLevel(0, 255);
    std::uniform_int_distribution<int> slot(1, 1024);
    // Starts one below the first mode and ends at 20, so modes that do nothing are fed as well.
    for (int mode = -1; mode <= 20; ++mode) {
        DuplexRig rig;
        rig.mem->FullDuplexMode = mode;
        rig.input.usbPresent[2] = (mode % 2) == 0;
        for (int t = 0; t < 60; ++t) {
            // Cycles through 512, 1024, 1536 and 2048 channels, the last two being more than the
            // two captured universes can fill.
            rig.mem->ChannelCount = 512L * (1 + t % 4);
            Slots slots;
            // Every third tick uses levels far outside a byte, negative ones included. A slot
            // drawn twice simply keeps its later level.
            for (int k = 0; k < 40; ++k)
                slots[slot(rng)] = (t % 3 == 0) ? anyLevel(rng) : byteLevel(rng);
            for (auto& b : rig.input.usbFrames[2])
                b = Byte(byteLevel(rng));
            rig.tick(slots);
            ASSERT_GE(rig.desk.crossfader.value(), 0);
            ASSERT_LE(rig.desk.master.value(), 100);
        }
    }
}

} // namespace
} // namespace stagora
