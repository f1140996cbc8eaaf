// The lamp commands on a fake clock: values, holds, patch levels and the
// restore of the stage level, family matching, and a crossfade's silence.

#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/fixtures/LampCommands.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "support/Fakes.h"
#include "support/FixtureDefinitions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Every send as the output layer and patch level of one channel showed it.
struct Send {
    double at;
    long level;
    // Recorded at the moment of the send, because the lamp commands change it just before and put
    // it back right after; read later it would show nothing.
    long patchLevel;
};

// Runs LampCommands on a clock that moves only in runFor(). The manda callback takes the place of
// the fader screen's send and records what the watched channel would put out, so a test first
// builds its fixtures, then gives a command, then lets time pass and compares the recorded sends.
class LampCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lamps.manda = [this] {
            // A crossfade state of 0 or more means a fade is running; the callback then sends and
            // records nothing.
            if (m.CrossfadeState >= 0)
                return;
            // A send makes the presets the new stage level. A test that expects a stage level to
            // be restored after such a send must set both tables.
            for (long c = 1; c <= 64; ++c)
                m.OutputLayer[c] = m.PresetA[c];
            sends.push_back({clock.monotonicSeconds(), m.OutputLayer[watched], m.PatchLevel[watched]});
        };
    }
    // A fixture of three channels at first; its second is the control channel.
    void fixture(long first, const std::string& maker, const std::string& control)
    {
        // The label goes on the second channel, so a fixture at 1 has its control on 2 and one at
        // 4 has it on 5.
        test::DefineFixture(m, first, 3);
        for (long c = first; c < first + 3; ++c)
            m.ChannelManufacturers[c] = maker;
        m.ChannelTexts[first + 1] = control;
    }
    // Makers and labels must be written before this call where a test needs the channels to count
    // as parts of a fixture.
    void build() { ToolbarFixtureSelector(m).aggiornacomboscanners(); }
    void runFor(double seconds)
    {
        // Time moves in steps of 10 ms with one Tick each, so an action can come up to one step
        // late. The time limits in the tests allow for that.
        for (double t = 0; t < seconds; t += 0.01) {
            clock.advance(0.01);
            lamps.Tick();
        }
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::FakeClock clock;
    StatusTexts status;
    // The commands hold on to the memory, the clock and the status texts, so these are declared
    // first and outlive them.
    LampCommands lamps{m, clock, status};
    std::vector<Send> sends;
    long watched = 0;
};

TEST_F(LampCommandsTest, LampOnStrikesHaldenSixTimesAndRestoresTheStageLevel)
{
    fixture(1, "Halden", "LAMP");
    fixture(4, "HALDEN Pro", "Lamp on/off");
    build();
    m.OutputLayer[2] = 40;
    // The preset differs from the stage level on purpose: the end value 40 shows which of the two
    // is restored.
    m.PresetA[2] = 7;
    m.OutputLayer[5] = 0;
    watched = 2;
    std::vector<double> strikes;
    // This callback leaves the output layer alone and notes the time whenever a control channel
    // stands at 230.
    lamps.manda = [&] {
        for (long c : {2L, 5L})
            if (m.PresetA[c] == 230)
                strikes.push_back(clock.monotonicSeconds());
    };
    lamps.SendDelayedLampOn();
    EXPECT_EQ(status.text(1), "Giving the Delayed Lamp-On Command to all compatible Fixtures");
    EXPECT_EQ(status.text(2), "Please Wait...");
    EXPECT_TRUE(lamps.Running());
    runFor(1);
    EXPECT_FALSE(lamps.Running());
    // Six strikes are counted over both channels together. As neighbours lie at least 0.1 s apart,
    // the two channels are never at 230 in the same send.
    ASSERT_EQ(strikes.size(), 6u);
    for (std::size_t i = 1; i < strikes.size(); ++i) {
        EXPECT_GE(strikes[i] - strikes[i - 1], 0.1 - 1e-9);
        EXPECT_LT(strikes[i] - strikes[i - 1], 0.12);
    }
    EXPECT_EQ(m.PresetA[2], 40) << "the stage level, not the old preset";
    EXPECT_EQ(m.PresetA[5], 0);
    // The waiting message is wiped by writing 37 blanks over it.
    EXPECT_EQ(status.text(1), std::string(37, ' '));
}

// While the multimedia engine's step owns the output (chasers running), the
// fader screen's send is left to its next tick; the unscaled frame goes out
// at once instead, before the patch level is put back.
TEST_F(LampCommandsTest, TheUnscaledFrameGoesOutWhileTheStepOwnsTheOutput)
{
    fixture(1, "Halden", "LAMP");
    build();
    m.PatchLevel[2] = 96;
    watched = 2;
    lamps.manda = [this] {
        for (long c = 1; c <= 64; ++c)
            m.OutputLayer[c] = m.PresetA[c];
        m.StepSendPending = 1; // the step's tick will send
    };
    std::vector<Send> now;
    lamps.sendNow = [&] { now.push_back({clock.monotonicSeconds(), m.OutputLayer[2], m.PatchLevel[2]}); };
    lamps.SendLampOff();
    ASSERT_EQ(now.size(), 3u);
    for (const Send& s : now) {
        // With one compatible channel the three passes give three frames. Each carries 255 with
        // the patch level raised to 100, so the patch does not scale the value down from its usual
        // 96.
        EXPECT_EQ(s.level, 255);
        EXPECT_EQ(s.patchLevel, 100);
    }
    EXPECT_EQ(m.PatchLevel[2], 96);
    // Owned by nobody, the fader screen's own send serves: nothing more.
    m.StepSendPending = 0;
    lamps.manda = [this] { sends.push_back({0, m.PresetA[2], m.PatchLevel[2]}); };
    // Lets the first command run out, including its 5.5 s wait, before the lists are emptied and
    // the second command begins.
    runFor(10);
    now.clear();
    sends.clear();
    lamps.SendLampOff();
    EXPECT_TRUE(now.empty());
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_EQ(sends[0].patchLevel, 100);
}

TEST_F(LampCommandsTest, LampOffSendsUnscaledThenTwentyEightScaled)
{
    fixture(1, "Halden", "LAMP");
    build();
    m.PatchLevel[2] = 96;
    watched = 2;
    lamps.SendLampOff();
    ASSERT_EQ(sends.size(), 3u) << "three passes at once";
    EXPECT_EQ(sends[0].level, 255);
    EXPECT_EQ(sends[0].patchLevel, 100);
    EXPECT_EQ(m.PatchLevel[2], 96) << "put back after each send";
    // 5.4 s and then 0.2 s more bracket the 5.5 s wait from both sides.
    runFor(5.4);
    EXPECT_EQ(sends.size(), 3u) << "5.5 s wait";
    runFor(0.2);
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_EQ(sends[3].level, 28);
    // The closing value 28 goes out with the patch level back at 96, unlike the three sends before
    // it.
    EXPECT_EQ(sends[3].patchLevel, 96);
    EXPECT_NEAR(sends[3].at - sends[2].at, 5.5, 0.011);
    EXPECT_FALSE(lamps.Running());
    EXPECT_EQ(m.PresetA[2], 28);
}

TEST_F(LampCommandsTest, OtherFamiliesHoldTheirValues)
{
    fixture(1, " vari*lite", "Control 1");
    fixture(4, "CLAY paky", "LAMP");
    build();
    // Both tables hold 12, because the first family's send copies the presets over the output
    // layer and would otherwise wipe the level to restore.
    m.OutputLayer[5] = 12;
    m.PresetA[5] = 12;
    watched = 2;
    lamps.SendDelayedLampOn();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].level, 250);
    runFor(3.2);
    ASSERT_EQ(sends.size(), 2u) << "CLAY after the 3.1 s hold";
    EXPECT_EQ(m.PresetA[5], 255);
    // The second family holds 255 for its own time and then returns to the stage level 12, not to
    // 0.
    runFor(5.2);
    EXPECT_EQ(m.PresetA[5], 12);
    EXPECT_FALSE(lamps.Running());

    sends.clear();
    lamps.SendLampOff();
    EXPECT_TRUE(sends.empty()) << "no Halden channel: the 5.5 s wait first";
    runFor(5.6);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].level, 170);
    EXPECT_EQ(sends[0].patchLevel, 100);
    // The same order as for lamp on: the first family holds 170 and drops to 0, then the second
    // holds 63 and drops to 0.
    runFor(3.2);
    EXPECT_EQ(m.PresetA[2], 0);
    EXPECT_EQ(m.PresetA[5], 63);
    runFor(5.2);
    EXPECT_EQ(m.PresetA[5], 0);
    EXPECT_FALSE(lamps.Running());
}

TEST_F(LampCommandsTest, OnlyFixtureChannelsOfAFamily)
{
    fixture(1, "Halden", "LAMP");
    // Channel 20 has the right maker and label but belongs to no fixture. Channel 3 belongs to
    // one, yet its maker Hal is shorter than the family name, so only channel 2 is left.
    m.ChannelManufacturers[20] = "Halden";
    m.ChannelTexts[20] = "LAMP";
    m.ChannelManufacturers[3] = "Hal";
    m.ChannelTexts[3] = "LAMP";
    build();
    EXPECT_EQ(lamps.FamilyChannels(kHaldenLamps), (std::vector<long>{2}));
    EXPECT_EQ(lamps.FamilyChannels(kClayLamps), (std::vector<long>{}));
}

TEST_F(LampCommandsTest, DuringACrossfadeNothingIsSentAndLampOffStillWaits)
{
    fixture(1, "Halden", "LAMP");
    build();
    m.CrossfadeState = 0;
    watched = 2;
    lamps.SendLampOff();
    runFor(6);
    EXPECT_TRUE(sends.empty());
    // The preset still reaches its end value during the fade; only the sending is held back.
    EXPECT_EQ(m.PresetA[2], 28);

    // No compatible channel at all: still 5.5 s.
    m.ChannelManufacturers[2] = "Other";
    lamps.SendLampOff();
    runFor(5.4);
    EXPECT_TRUE(lamps.Running());
    runFor(0.2);
    EXPECT_FALSE(lamps.Running());
}

} // namespace
} // namespace stagora
