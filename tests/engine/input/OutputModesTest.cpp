/*
 * Drives the output mode menu of OutputModes against a fresh ShowMemory, with fakes for the desk,
 * the services and the output. A test picks items through ApplyModeMenuItem, or calls the toggle
 * or the DUP command directly, and then reads the outcome from the flags in that memory, the timer
 * and tick getters and the counters of the fakes. OutputModes and the fake services share the one
 * memory, so a flag set there before a call changes what the call does. Counters run on through a
 * whole test, so each expected number includes the picks before it.
 */
#include "InputFakes.h"

#include "dmx/engine/OutputModes.h"
#include "dmx/engine/StatusPanels.h"
#include "support/CountingOutput.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

struct ModesFixture : ::testing::Test {
    // Declared before services and modes, which are constructed from it: members are initialised
    // in this order and destroyed in reverse, so the memory outlives both.
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    test::FakeDesk desk;
    test::FakeInputServices services{*mem};
    OutputModes modes{*mem, output, status, desk, services};

    void SetUp() override
    {
        mem->InterfaceType = 2; // a card: the slave capture timer runs
    }
};

TEST_F(ModesFixture, MenuStartsWithFullDuplexHiddenAndNothingTicked)
{
    EXPECT_STREQ(OutputModes::ItemCaption(0), "Mo&de");
    EXPECT_STREQ(OutputModes::ItemCaption(kModeMergeExternal), "M&erge External Memory-In to DMX-Out");
    EXPECT_FALSE(modes.ItemVisible(kModeFullDuplex));
    EXPECT_TRUE(modes.ItemVisible(kModeFreeze));
    modes.SetItemVisible(kModeFullDuplex, true);
    EXPECT_TRUE(modes.ItemVisible(kModeFullDuplex));
    EXPECT_EQ(modes.Timer1Interval(), 0);
    EXPECT_FALSE(modes.Timer2Fires());
    EXPECT_FALSE(modes.Timer3Enabled());
}

TEST_F(ModesFixture, MasterWhileMasterOnlyStopsTheRemoteTimer)
{
    modes.ApplyModeMenuItem(kModeFullDuplex);
    // Asserted first, because the check after the Master pick proves nothing unless timer 2 was
    // running before it.
    ASSERT_TRUE(modes.Timer2Fires());
    modes.ApplyModeMenuItem(kModeMaster);
    EXPECT_EQ(services.drives, 0); // no toggle, no restart of the output drive
    EXPECT_FALSE(modes.Timer2Fires());
    EXPECT_EQ(mem->FullDuplexActive, 0);
    EXPECT_TRUE(modes.ItemChecked(kModeMaster));
    EXPECT_FALSE(modes.ItemChecked(kModeFullDuplex));
    EXPECT_EQ(status.writes(5), 0);
}

TEST_F(ModesFixture, SlaveThenMasterSwitchesCaptureAndStatus)
{
    // Both values start non-zero so that the resets show: going to slave clears the shown count,
    // going back to master clears the unpatch switch.
    mem->UnpatchToPresetA = -1;
    mem->ShownInputCount = 77;
    modes.ApplyModeMenuItem(kModeSlave);
    EXPECT_EQ(mem->SlaveMode, 1);
    EXPECT_EQ(modes.Timer1Interval(), 20);
    EXPECT_TRUE(desk.unpatchBoxVisible);
    EXPECT_EQ(mem->ShownInputCount, 0);
    EXPECT_EQ(status.text(5), "SLV 0");
    EXPECT_TRUE(modes.ItemChecked(kModeSlave));
    EXPECT_FALSE(modes.ItemChecked(kModeMaster));

    mem->ChannelCount = 2048;
    modes.ApplyModeMenuItem(kModeMaster);
    EXPECT_EQ(mem->SlaveMode, 0);
    EXPECT_EQ(services.drives, 1);
    EXPECT_EQ(modes.Timer1Interval(), 0);
    EXPECT_FALSE(desk.unpatchBoxVisible);
    EXPECT_EQ(mem->UnpatchToPresetA, 0);
    EXPECT_EQ(status.text(5), "MST 2048");
}

TEST_F(ModesFixture, SlaveWithoutCaptureInterfaceShowsTextOnly)
{
    mem->InterfaceType = 1;
    modes.ToggleMasterSlave();
    EXPECT_EQ(status.text(5), "SLV 0");
    EXPECT_EQ(modes.Timer1Interval(), 0);
    EXPECT_EQ(desk.unpatchBoxResets, 0);
    modes.ToggleMasterSlave();
    EXPECT_EQ(status.text(5), "MST OFF");
}

TEST_F(ModesFixture, FullDuplexFromSlavePassesThroughMaster)
{
    modes.ApplyModeMenuItem(kModeSlave);
    modes.ApplyModeMenuItem(kModeFullDuplex);
    EXPECT_EQ(mem->SlaveMode, 0);
    EXPECT_EQ(services.drives, 1);
    EXPECT_EQ(status.text(5), "MST 1024");
    EXPECT_TRUE(modes.Timer2Fires());
    EXPECT_EQ(modes.Timer2Interval(), 50);
    EXPECT_EQ(mem->FullDuplexActive, 1);
    EXPECT_EQ(services.touchReads, 1);
    EXPECT_FALSE(modes.ItemChecked(kModeMaster));
    // The title click looks only at the master/slave flag.
    modes.UpdateModeMenuChecks();
    EXPECT_TRUE(modes.ItemChecked(kModeMaster));
    EXPECT_TRUE(modes.ItemChecked(kModeFullDuplex));
}

TEST_F(ModesFixture, MergeOnTheFormTimerTakesTheOutputAndForcesMapping)
{
    // A leftover outside level; it must read 0 once the merge is switched off.
    mem->ExternalLayer[7] = 99;
    modes.ApplyModeMenuItem(kModeMergeExternal);
    EXPECT_TRUE(modes.Timer3Enabled());
    EXPECT_EQ(mem->MergeTimerEnabled.load(), 1);
    EXPECT_EQ(mem->MapExternalMemory, 1);
    EXPECT_TRUE(modes.ItemChecked(kModeMapExternal));
    EXPECT_EQ(mem->MergeInStepTimer.load(), 0);

    modes.ApplyModeMenuItem(kModeMergeExternal);
    EXPECT_FALSE(modes.Timer3Enabled());
    EXPECT_EQ(mem->ExternalLayer[7], 0);
    EXPECT_EQ(mem->MapExternalMemory, 1); // mapping stays on
    EXPECT_TRUE(modes.ItemChecked(kModeMapExternal));
    EXPECT_EQ(output.sends, 1) << "the stage loses the outside levels at once";
}

TEST_F(ModesFixture, MergeUnderTheTimerEngineGoesToTheEngineStep)
{
    mem->MmTimerEngine = 1;
    modes.ApplyModeMenuItem(kModeMergeExternal);
    // Here -1 means on, whereas MergeTimerEnabled in the test before turns to 1. Timer 3 stays
    // off: the merge runs either in the engine step or on timer 3, not on both.
    EXPECT_EQ(mem->MergeInStepTimer.load(), -1);
    EXPECT_FALSE(modes.Timer3Enabled());
    modes.ApplyModeMenuItem(kModeMergeExternal);
    EXPECT_EQ(mem->MergeInStepTimer.load(), 0);
}

TEST_F(ModesFixture, MapAndChannelOrderSwitchesToggleByTheirMarks)
{
    // Ticked, the map shows the stage at once; unticked, nothing is sent.
    modes.ApplyModeMenuItem(kModeMapExternal);
    EXPECT_EQ(mem->MapExternalMemory, 1);
    EXPECT_EQ(output.sends, 1);
    modes.ApplyModeMenuItem(kModeMapExternal);
    EXPECT_EQ(mem->MapExternalMemory, 0);
    EXPECT_EQ(output.sends, 1);

    // Dimmer 3 is driven by channel 9, so the reverse table has to give 3 for entry 9.
    mem->PatchChannel[3] = 9;
    modes.ApplyModeMenuItem(kModeNoPatchExternal);
    EXPECT_EQ(services.reversePatches, 1);
    EXPECT_EQ(mem->UnpatchMap[9], 3);
    EXPECT_EQ(mem->NoPatchToExternalMemory, 1);
    EXPECT_EQ(output.sends, 2);
    modes.ApplyModeMenuItem(kModeNoPatchExternal);
    EXPECT_EQ(mem->NoPatchToExternalMemory, 0);
    // Unlike the map switch, this one sends in both directions: 1 becomes 2 when ticked and 3 when
    // unticked.
    EXPECT_EQ(output.sends, 3);

    modes.ApplyModeMenuItem(kModeSeparator);
    modes.ApplyModeMenuItem(42);
    EXPECT_EQ(output.sends, 3);
}

TEST_F(ModesFixture, FreezeMarkShowsExactlyOne)
{
    mem->FreezeOutput = 5; // as the FRZ command may leave it
    modes.UpdateModeMenuChecks();
    // The tick compares with exactly 1, but the pick takes 5 as frozen too, so it releases to 0
    // and does not go to 1.
    EXPECT_FALSE(modes.ItemChecked(kModeFreeze));
    modes.ApplyModeMenuItem(kModeFreeze);
    EXPECT_EQ(mem->FreezeOutput, 0);
    EXPECT_EQ(output.sends, 1) << "the release sends the live output";
    modes.ApplyModeMenuItem(kModeFreeze);
    EXPECT_EQ(mem->FreezeOutput, 1);
    EXPECT_TRUE(modes.ItemChecked(kModeFreeze));
    EXPECT_EQ(output.sends, 1) << "freezing sends nothing";
}

TEST_F(ModesFixture, DupCommandReadsFromTheEighthCharacter)
{
    struct Case {
        const char* line;
        int before;
        int fullDuplex;
    };
    // Counting from 1, the number must start at or after character 8: DUPLEX and a space fill
    // seven, so the 1 of the second line is read, while DUP 1 has only five characters and counts
    // as 0.
    const Case cases[] = {
        {"DUP 1", 0, 0},          // nothing from the eighth character on: master
        {"DUPLEX 1", 0, 1},
        {"DUP    1", 0, 1},
        {"  DUPLEX 1  ", 0, 1},   // trimmed first
        {"DUPLEX 0", 1, 0},
        {"DUPLEX 2.5", 0, 1},     // 2 (half to even), then Full Duplex sets 1
        {"DUPLEX abc", 1, 0},
        {"DUPLEX 99999", 1, 1},   // out of range: unchanged, and it selects
        {"DUPLEX 99999", 0, 0},
        {"DUPLEX -32768", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Only the flag is set per case; timer 2 keeps its state from the case before, so the call
        // itself has to switch it both on and off.
        mem->FullDuplexActive = c.before;
        mem->CommandLine = c.line;
        modes.SetDuplexFromCommand();
        EXPECT_EQ(mem->FullDuplexActive, c.fullDuplex);
        EXPECT_EQ(modes.Timer2Fires(), c.fullDuplex == 1);
    }
}

} // namespace
} // namespace stagora
