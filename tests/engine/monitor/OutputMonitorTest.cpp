/*
 * Checks Dmxtester, the model behind the output monitor, without opening a window. A test writes
 * levels straight into the layers of ShowMemory, drives the model by source, format, bank and
 * mouse calls, and compares the cell texts and the memory afterwards. The model reaches the rest
 * of the desk through its hooks, which are replaced here by functions that mostly write to a list,
 * so the order of the outgoing calls can be checked too.
 */
#include "dmx/engine/OutputMonitor.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Sets up an opened monitor with its hooks logged. The hooks capture this, so an object must stay
// where it was made: a moved one would leave them pointing at the old place.
struct Monitor {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    StatusTexts status;
    Dmxtester monitor{*mem, status};
    std::vector<std::string> calls;

    Monitor()
    {
        BuildLevelLabels(*mem);
        MonitorHooks& h = monitor.hooks;
        auto log = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        h.manda = log("manda");
        h.livellogr = log("livellogr");
        h.livellogrB = log("livellogrB");
        h.ShowCueStatus = log("ShowCueStatus");
        h.PressBreakButton = log("break");
        // Any state from 0 up counts as a running crossfade, so a test starts one by setting
        // CrossfadeState to 0.
        h.BreakButtonVisible = [this] { return mem->CrossfadeState >= 0; };
        h.ShowWheel = log("ShowWheel");
        h.ShowChannelOptions = log("ShowChannelOptions");
        h.RemoveFromSelection = log("RemoveFromSelection");
        // Reads both ends at the moment of the call, so the logged text shows whether the ends
        // were already in rising order.
        h.AddRangeToSelection = [this] {
            calls.push_back("Add " + std::to_string(mem->EditChannel[0]) + ".." + std::to_string(mem->EditChannel[1]));
        };
        // Really swaps instead of logging, because the text written by AddRangeToSelection depends
        // on it.
        h.SwapRangeEnds = [this] { std::swap(mem->EditChannel[0], mem->EditChannel[1]); };
        h.ShowSelection = log("ShowSelection");
        h.ClearMenuItem = [this](int item) { calls.push_back("Clear " + std::to_string(item)); };
        h.SetTopmost = [this](bool on) { calls.push_back(on ? "topmost" : "normal order"); };
        monitor.Load();
        // Drops whatever opening the monitor has logged, so a test compares only the calls it
        // caused.
        calls.clear();
    }
    ShowMemory& m() { return *mem; }
};

TEST(OutputMonitor, OpensOnTopWithThePatchedOutputInPercent)
{
    Monitor t;
    EXPECT_EQ(t.m().MonitorOpen, -1);
    EXPECT_EQ(t.monitor.source(), 0);
    EXPECT_EQ(t.monitor.format(), MonitorFormat::Percentage);
    EXPECT_TRUE(t.monitor.AlwaysOnTop());
    // The timer runs from the opening although "Auto Refresh" starts unticked.
    EXPECT_FALSE(t.monitor.AutoRefresh());
    EXPECT_TRUE(t.monitor.Timer1Enabled());
    t.monitor.AutoRefreshClick(true);
    EXPECT_TRUE(t.monitor.Timer1Enabled());
    t.monitor.AutoRefreshClick(false);
    EXPECT_FALSE(t.monitor.Timer1Enabled());
    EXPECT_EQ(t.monitor.NumberCell(1), "1");
    EXPECT_EQ(t.monitor.NumberCell(512), "512");
    t.monitor.AlwaysOnTopClick(false);
    t.monitor.AlwaysOnTopClick(true);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"normal order", "topmost"}));
}

TEST(OutputMonitor, LevelTextsInTheThreeFormats)
{
    Monitor t;
    t.monitor.SelectSource(11); // Preset A
    struct Case {
        long level;
        MonitorFormat format;
        std::string text;
    } cases[] = {
        {10, MonitorFormat::Hexadecimal, "0A"},  {10, MonitorFormat::Decimal, " 10"},
        {255, MonitorFormat::Hexadecimal, "FF"}, {7, MonitorFormat::Decimal, "  7"},
        {254, MonitorFormat::Percentage, "FL"},  {255, MonitorFormat::Percentage, "FL"},
        {0, MonitorFormat::Percentage, ""},      {0, MonitorFormat::Hexadecimal, "00"},
        // Above 255 a percent cell shows 255's text, never its neighbour's.
        {300, MonitorFormat::Percentage, "FL"},
    };
    for (const Case& c : cases) {
        t.m().PresetA[4] = 40; // the cell before shows something else
        t.m().PresetA[5] = Long(c.level);
        t.monitor.SelectFormat(c.format);
        // Read twice, so that a text depending on an earlier read would be noticed.
        EXPECT_EQ(t.monitor.LevelCell(5), c.text) << c.level;
        EXPECT_EQ(t.monitor.LevelCell(5), c.text) << c.level;
    }
}

TEST(OutputMonitor, EachSourceReadsItsLayer)
{
    Monitor t;
    ShowMemory& m = t.m();
    // The patched output lies in ExternalMap from 4096 and counts from 0, so slot n is element
    // 4096 + n - 1, while the other layers count from 1.
    m.ExternalMap[4096 + 2] = 3; // slot 3 of the patched output
    m.OutputLayer[3] = 4;
    // Every layer gets a level of its own, so a source that reads the wrong one shows a wrong
    // number: layer k has 10 + k, giving 11 to 18 for sources 2 to 9.
    for (int k = 1; k <= 8; ++k)
        m.ChaserLayers[std::size_t(k)][3] = 10 + k;
    m.GroupLayer[3] = 20;
    m.PresetA[3] = 21;
    m.PresetB[3] = 22;
    t.monitor.SelectFormat(MonitorFormat::Decimal);
    const char* expected[13] = {"  3", "  4", " 11", " 12", " 13", " 14", " 15", " 16", " 17", " 18", " 20", " 21", " 22"};
    for (int s = 0; s < 13; ++s) {
        t.monitor.SelectSource(s);
        EXPECT_EQ(t.monitor.LevelCell(3), expected[s]) << Dmxtester::SourceName(s);
    }
    t.monitor.SelectSource(-1);
    for (int i : {1, 3, 512})
        EXPECT_EQ(t.monitor.LevelCell(i), "");
}

TEST(OutputMonitor, SecondBankShowsSlot513InCellOne)
{
    Monitor t;
    t.m().ChannelCount = 1024;
    // Each bank shifts the cells by 512, so in bank 1 cell 1 stands for slot 513, found at 4096 +
    // 512.
    t.m().PageBank = 1;
    t.m().ExternalMap[4096 + 512] = 10; // slot 513
    t.m().ExternalMap[4096 + 0] = 99;   // slot 1, not shown
    t.monitor.SelectFormat(MonitorFormat::Hexadecimal);
    t.monitor.BankChanged();
    EXPECT_EQ(t.monitor.NumberCell(1), "513");
    EXPECT_EQ(t.monitor.NumberCell(512), "1024");
    EXPECT_EQ(t.monitor.LevelCell(1), "0A");
    EXPECT_EQ(t.monitor.BankCaption(), "1 -> 512");
    EXPECT_TRUE(t.monitor.BankButtonVisible());
    // The caption names the bank that the button leads to, while the cell numbers follow the bank
    // shown: 2048 channels in bank 1 give 1025 to 1536 on the button and 513 in cell 1.
    struct Case {
        long channels;
        int bank;
        const char* caption;
    } captions[] = {{1024, 0, "513 -> 1024"}, {2048, 1, "1025 -> 1536"}, {2048, 2, "1536 -> 2048"}, {2048, 3, "0 -> 512"}};
    for (const Case& c : captions) {
        t.m().ChannelCount = c.channels;
        t.m().PageBank = c.bank;
        t.monitor.BankChanged();
        EXPECT_EQ(t.monitor.BankCaption(), c.caption);
        EXPECT_EQ(t.monitor.NumberCell(1), std::to_string(c.bank * 512 + 1));
    }
    t.m().ChannelCount = 512;
    // No BankChanged call comes before this check, so the button's visibility is worked out from
    // the channel count when asked.
    EXPECT_FALSE(t.monitor.BankButtonVisible());
}

TEST(OutputMonitor, LeftPressTogglesFullAndRightPressFlashes)
{
    Monitor t;
    ShowMemory& m = t.m();
    m.PresetA[5] = 255;
    m.DimmerType[5] = 60; // last non-zero layer wins: 0 would hand the channel to another layer
    // A press below full goes to 255, and one at 255 depends on the dimmer type: with 60 it steps
    // to 254, with 59 it drops to 0. The four presses give 254, 255, 0 and, from 100, 255.
    t.monitor.MonitorCellPress(5, MouseButton::Left);
    EXPECT_EQ(m.PresetA[5], 254);
    t.monitor.MonitorCellPress(5, MouseButton::Left);
    EXPECT_EQ(m.PresetA[5], 255);
    m.DimmerType[5] = 59;
    t.monitor.MonitorCellPress(5, MouseButton::Left);
    EXPECT_EQ(m.PresetA[5], 0);
    m.PresetA[5] = 100;
    t.monitor.MonitorCellPress(5, MouseButton::Left);
    EXPECT_EQ(m.PresetA[5], 255);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"manda", "livellogr", "manda", "livellogr", "manda", "livellogr",
                                                  "manda", "livellogr"}));

    t.calls.clear();
    // A middle level, so that the release can be told from a restore: it ends at 0, not at 100.
    m.PresetA[5] = 100;
    t.monitor.MonitorCellPress(5, MouseButton::Right);
    EXPECT_EQ(m.PresetA[5], 255);
    EXPECT_EQ(t.status.text(1), "Flash for channel 5");
    t.monitor.MonitorCellRelease(5, MouseButton::Right);
    EXPECT_EQ(m.PresetA[5], 0); // whatever it was before
    EXPECT_EQ(t.calls, (std::vector<std::string>{"manda", "livellogr", "ShowCueStatus", "manda", "livellogr"}));
    // A left release does nothing; a middle press nothing either.
    t.calls.clear();
    m.PresetA[5] = 30;
    t.monitor.MonitorCellRelease(5, MouseButton::Left);
    t.monitor.MonitorCellPress(5, MouseButton::Middle);
    EXPECT_EQ(m.PresetA[5], 30);
    EXPECT_TRUE(t.calls.empty());
    // In bank 1 the cell is channel 512 + i.
    m.ChannelCount = 1024;
    m.PageBank = 1;
    t.monitor.MonitorCellPress(1, MouseButton::Right);
    EXPECT_EQ(m.PresetA[513], 255);
    EXPECT_EQ(t.status.text(1), "Flash for channel 513");
}

TEST(OutputMonitor, DraggingFromAHigherChannelSelectsTheRangeRising)
{
    Monitor t;
    ShowMemory& m = t.m();
    t.monitor.ChannelCellPress(20, MouseButton::Left, false);
    EXPECT_EQ(m.EditChannel[0], 20);
    EXPECT_EQ(m.DragSource, 0);
    EXPECT_EQ(m.RecordTarget, -1);
    // The drag runs down from 20 to 12, so the ends have to be swapped before the range is added;
    // without the swap the log would read 20..12.
    t.monitor.ChannelCellDragOver(12);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"ShowWheel", "Add 12..20", "ShowSelection"}));
    // Pressing a selected (red) cell takes it out of the selection; the right button opens its options.
    t.calls.clear();
    t.monitor.ChannelCellPress(15, MouseButton::Left, true);
    t.monitor.ChannelCellPress(16, MouseButton::Right, false);
    EXPECT_EQ(m.EditChannel[0], 16);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"RemoveFromSelection", "ShowChannelOptions"}));
    // Without a channel being dragged, passing over cells selects nothing.
    t.calls.clear();
    m.DragSource = 1;
    t.monitor.ChannelCellDragOver(3);
    EXPECT_TRUE(t.calls.empty());
}

TEST(OutputMonitor, GrabCopiesTheSourceOfEveryBankIntoPresetB)
{
    Monitor t;
    ShowMemory& m = t.m();
    m.ChannelCount = 1024;
    // Crossed patch: dimmer 1 is driven by channel 2 and dimmer 2 by channel 1.
    m.OutputLayer[1] = 100;
    m.OutputLayer[2] = 200;
    m.ExternalMap[4096 + 0] = 200; // slot 1
    m.ExternalMap[4096 + 1] = 100; // slot 2
    m.ExternalMap[4096 + 699] = 42; // slot 700, outside the bank shown
    // Source 0 copies the slots of the patched output: channel 1 takes 200 from slot 1, although
    // OutputLayer[1] is 100. The first bank is shown, yet slot 700 is copied too.
    t.monitor.GrabMonitorToPresetB();
    EXPECT_EQ(m.PresetB[1], 200);
    EXPECT_EQ(m.PresetB[2], 100);
    EXPECT_EQ(m.PresetB[700], 42);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"livellogrB"})); // nothing sent
    // Preset B onto itself changes nothing; another layer is copied as it is.
    t.monitor.SelectSource(12);
    m.PresetB[3] = 9;
    t.monitor.GrabMonitorToPresetB();
    EXPECT_EQ(m.PresetB[3], 9);
    t.monitor.SelectSource(1);
    t.monitor.GrabMonitorToPresetB();
    EXPECT_EQ(m.PresetB[1], 100);
    // The copy writes zeros too: the 9 set above gives way to the empty OutputLayer[3].
    EXPECT_EQ(m.PresetB[3], 0);
    // During a crossfade "/" is pressed first.
    t.calls.clear();
    m.CrossfadeState = 0;
    t.monitor.GrabMonitorToPresetB();
    EXPECT_EQ(t.calls, (std::vector<std::string>{"break", "livellogrB"}));
}

TEST(OutputMonitor, ClearButtonsAndPlaceKeptForTheRun)
{
    Monitor t;
    t.monitor.ClearPress(MouseButton::Left);
    t.monitor.ClearPress(MouseButton::Right);
    t.monitor.ClearPress(MouseButton::Middle);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"Clear 8", "Clear 4"}));
    // Takes the top first and then the left; the two differ, so a mix-up would show after Load.
    t.monitor.Unload(1500, 3000);
    EXPECT_EQ(t.m().MonitorOpen, 0);
    t.monitor.Load();
    EXPECT_EQ(t.monitor.MonitorTop, 1500);
    EXPECT_EQ(t.monitor.MonitorLeft, 3000);
    // A new console starts at the top left corner.
    Monitor fresh;
    // The place is kept in the model object, so a second one does not inherit 1500 and 3000.
    EXPECT_EQ(fresh.monitor.MonitorTop, 0);
    EXPECT_EQ(fresh.monitor.MonitorLeft, 0);
}

} // namespace
} // namespace stagora
