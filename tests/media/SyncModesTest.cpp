// The synchronisation types: what applying a type starts, the SYN command,
// the choice by media kind, the "Sync" button, the status panels' clicks and
// the rule by which a code fires a cue.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "SyncRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace stagora;

namespace {

TEST(SyncModes, ACodeFiresACueByPriority)
{
    const struct {
        double code;
        int priority;
        bool usePriority;
        int current;
        double fires; // 0: none
    } cases[] = {
        {35, 1, true, 1, 20}, {35, 2, true, 1, 30}, {35, 0, true, 1, 0},
        {30, 1, true, 1, 20}, {30, 2, true, 1, 20}, {30, 0, true, 1, 30},
        {35, 1, false, 1, 0}, // without the priority only an exact hit fires
        {40, 2, true, 1, 30}, // an exact hit waits while a cue after the current lies below the code
        // A code equal to a cue before the current one fires it in every priority.
        {20, 0, true, 3, 20}, {20, 1, true, 3, 20}, {20, 2, true, 3, 20}, {10, 2, true, 4, 10},
    };
    for (const auto& c : cases) {
        SyncRig r;
        r.cues({10, 20, 30, 40}, c.current);
        r.mem->SyncPriority = c.priority;
        const bool fired = r.sync.MatchCueToCode(c.code, c.usePriority);
        EXPECT_EQ(fired, c.fires != 0) << c.code << " priority " << c.priority << " current " << c.current;
        EXPECT_EQ(r.fired(), c.fires) << c.code << " priority " << c.priority << " current " << c.current;
    }
}

TEST(SyncModes, HighPriorityFiresOneCuePerCode)
{
    SyncRig r;
    r.cues({10, 20, 30, 40}, 1);
    r.mem->SyncPriority = 1;
    std::vector<double> fired;
    for (int k = 0; k < 3; ++k) {
        r.log.clear();
        r.sync.MatchCueToCode(35, true);
        fired.push_back(r.fired());
    }
    EXPECT_EQ(fired, (std::vector<double>{20, 30, 0}));
}

TEST(SyncModes, FiringSelectsTheNextCueThenGoes)
{
    SyncRig r;
    r.cues({10, 20, 30, 40}, 1);
    r.sync.FireSyncCue(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"next 2", "go"}));
    EXPECT_EQ(r.mem->CurrentCue, 3);
}

TEST(SyncModes, ApplyingATypeStartsWhatItNeeds)
{
    const struct {
        int type;
        bool timer4, timer9, menu;
        int closes, midi, midiOut, sun;
    } cases[] = {
        // Every type ends the helpers it does not read from.
        {0, false, false, false, 1, 0, 0, 0},   {100, false, false, false, 1, 0, 0, 0},
        {1, true, false, false, 1, 0, 0, 1},    {11, true, false, false, 1, 0, 0, 1},
        {101, true, false, false, 1, 0, 0, 2},  {111, true, false, false, 1, 0, 0, 2},
        {3, false, true, false, 1, 0, 0, 0},    {7, false, true, false, 1, 0, 0, 0},
        {23, false, true, false, 1, 0, 0, 0},   {107, true, true, false, 1, 0, 0, 1},
        {10, false, false, false, 1, 0, 1, 0},  {14, true, false, true, 1, 0, 0, 0},
        {15, true, false, true, 1, 0, 0, 0},    {2, false, false, false, 1, 1, 0, 0},
        {24, false, false, false, 1, 1, 0, 0},  {57, false, false, false, 1, 0, 0, 0},
        {-3, false, false, false, 1, 0, 0, 0},  {20, false, true, false, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SyncRig r;
        r.timer4 = {true, 300, {}};
        r.timer9 = {true, 18, {}};
        r.apply(c.type);
        EXPECT_EQ(r.timer4.Enabled, c.timer4) << c.type;
        if (c.timer4) {
            EXPECT_EQ(r.timer4.Interval, 300) << c.type;
        }
        EXPECT_EQ(r.timer9.Enabled, c.timer9) << c.type;
        EXPECT_EQ(r.timer9.Interval, c.timer9 ? 18 : 0) << c.type;
        EXPECT_EQ(r.menuShown, c.menu) << c.type;
        EXPECT_EQ(r.devices.closes, c.closes) << c.type;
        EXPECT_EQ(r.devices.midiStarts, c.midi) << c.type;
        EXPECT_EQ(r.devices.midiOut, c.midiOut) << c.type;
        EXPECT_EQ(r.devices.sunTimes, c.sun) << c.type;
    }
}

TEST(SyncModes, ApplyingTheCountDownAgainClearsItsDisplayFirst)
{
    SyncRig r;
    r.apply(14);
    ASSERT_TRUE(r.menuShown);
    r.mem->ChaserLayers[1][5] = 200;
    r.status.setText(1, "190 minutes to Count Down Event");
    r.status.setText(2, "busy");
    const int sends = r.output.sends;
    bool clearedWhenShown = false;
    r.sync.hooks.SetCountDownMenuVisible = [&](bool v) {
        r.menuShown = v;
        r.log.push_back(v ? "show menu" : "hide menu");
        if (v)
            clearedWhenShown = r.mem->ChaserLayers[1][5] == 0 && r.output.sends == sends + 1 &&
                               r.status.text(1) == std::string(37, ' ') && r.status.text(2) == std::string(37, ' ');
    };
    r.log.clear();
    r.apply(14);
    EXPECT_EQ(r.log, (std::vector<std::string>{"hide menu", "show menu"}));
    EXPECT_TRUE(clearedWhenShown);
    // Another type hides the menu and leaves it hidden.
    r.apply(0);
    EXPECT_FALSE(r.menuShown);
    EXPECT_EQ(r.output.sends, sends + 2);
}

TEST(SyncModes, AnActivationAppliesANewTypeAndLeavesTheOneInEffectStanding)
{
    // Back from another window with the type already in effect: a fade's
    // stopped media timer stays stopped, the count-down keeps its display,
    // the MIDI Out device is not asked for again; only an ended helper may
    // come back.
    for (const int type : {4, 7, 10, 14, 101}) {
        SCOPED_TRACE(type);
        SyncRig r;
        r.apply(type);
        r.timer9.Enabled = false; // a fade runs
        r.mem->ChaserLayers[1][5] = 200;
        r.status.setText(1, " 190 minutes to Count Down Event");
        r.status.setText(2, "Cue 3");
        const TimerControl timer4 = r.timer4;
        const CountingDevices before = r.devices;
        const int sends = r.output.sends;
        r.log.clear();
        r.sync.ReapplySyncMode();
        EXPECT_EQ(r.timer4.Enabled, timer4.Enabled);
        EXPECT_EQ(r.timer4.Interval, timer4.Interval);
        EXPECT_FALSE(r.timer9.Enabled);
        EXPECT_TRUE(r.log.empty()) << r.log.front();
        EXPECT_EQ(r.mem->ChaserLayers[1][5], 200);
        EXPECT_EQ(r.output.sends, sends);
        EXPECT_EQ(r.status.text(1), " 190 minutes to Count Down Event");
        EXPECT_EQ(r.status.text(2), "Cue 3");
        EXPECT_EQ(r.devices.closes, before.closes);
        EXPECT_EQ(r.devices.midiStarts, before.midiStarts);
        EXPECT_EQ(r.devices.midiOut, before.midiOut);
        EXPECT_EQ(r.devices.sunTimes, before.sunTimes);
        EXPECT_EQ(r.devices.endedLooks, before.endedLooks + 1);
    }
    // A type set without being applied (the configuration panel's 10, the
    // count-down's end) takes effect at the activation; so does the first.
    SyncRig r;
    r.mem->SyncType = 7;
    r.sync.ReapplySyncMode();
    EXPECT_TRUE(r.timer9.Enabled);
    r.mem->SyncType = 10;
    r.sync.ReapplySyncMode();
    EXPECT_EQ(r.devices.midiOut, 1);
    EXPECT_FALSE(r.timer9.Enabled);
    r.sync.ReapplySyncMode();
    EXPECT_EQ(r.devices.midiOut, 1);
}

TEST(SyncModes, TheSynCommandReadsFromTheSixthCharacter)
{
    const struct {
        const char* line;
        int type;
    } cases[] = {
        {"SYNC 12", 12}, {"SYN 7", 0},       {"SYN 12", 2},     {"  Sync 111  ", 111}, {"Sync abc", 0},
        {"Sync", 0},     {"Sync 12.5", 12},  {"Sync 13.5", 14}, {"Sync -3", -3},      {"Sync 99999", 5},
        {"Sync 32767", 32767},
    };
    for (const auto& c : cases) {
        SyncRig r;
        r.apply(5);
        r.devices = {};
        r.syn(c.line);
        EXPECT_EQ(r.mem->SyncType, c.type) << c.line;
    }
    // A number too large keeps the type and applies it again.
    SyncRig r;
    r.apply(7);
    r.timer9.Enabled = false;
    r.syn("Sync 40000");
    EXPECT_EQ(r.mem->SyncType, 7);
    EXPECT_TRUE(r.timer9.Enabled);
}

TEST(SyncModes, TheMediaKindChoosesTheType)
{
    const struct {
        int kind, type;
    } cases[] = {{0, 3}, {1, 7}, {7, 7}, {2, 8}, {3, 9}, {4, 9}, {5, 9}, {6, 13}, {18, 18}, {22, 22}, {23, 23},
                 {-1, 111}, {9, 111}};
    for (const auto& c : cases) {
        SyncRig r;
        r.apply(111);
        r.mem->MediaSyncKind = c.kind;
        r.sync.SelectSyncTypeForMedia();
        EXPECT_EQ(r.mem->SyncType, c.type) << c.kind;
        // The clock runs only where the type kept its 100.
        EXPECT_EQ(r.timer4.Enabled, c.type > 100) << c.kind;
    }
}

TEST(SyncModes, TheListOfTypesHidesTheDecoderBoardInTheDefaultEdition)
{
    const auto lines = [](const std::string& list) {
        std::vector<std::string> out(1);
        for (char ch : list) {
            if (ch == '\r')
                out.emplace_back();
            else
                out.back().push_back(ch);
        }
        return out;
    };
    const auto hasType = [](const std::vector<std::string>& l, const std::string& head) {
        for (const auto& line : l)
            if (line.rfind(head, 0) == 0)
                return true;
        return false;
    };
    const std::vector<std::string> standard = lines(SyncRig(0).sync.SyncModeList());
    const std::vector<std::string> other = lines(SyncRig(1).sync.SyncModeList());
    ASSERT_EQ(standard.size(), 23u + 2);
    ASSERT_EQ(other.size(), 25u + 2);
    EXPECT_EQ(standard.front(), "0 = No Synchro");
    EXPECT_EQ(standard[1], " 1 = Internal Clock");
    EXPECT_EQ(standard[standard.size() - 3],
              "24 = MIDI (Ctrl Ch. N.)=Gr. N. Value + Master on trim1 (for Behringer BCF2000)");
    EXPECT_EQ(standard[standard.size() - 2], "");
    EXPECT_EQ(standard.back(), "ADD 100 to set both Internal Clock and selected Synchro");
    EXPECT_FALSE(hasType(standard, "20 = ") || hasType(standard, "21 = "));
    EXPECT_TRUE(hasType(other, "20 = Harmony Board MP2 file") && hasType(other, "21 = Multiple Harmony Board"));
    EXPECT_TRUE(hasType(standard, "19 = ") && hasType(standard, "22 = "));
}

// A type is in the list as a line of it, alone or with 100 added for the clock.
TEST(SyncModes, TypesTheListNames)
{
    const struct {
        int type;
        bool standard, other; // listed in the edition of brand type 0, and 1
    } cases[] = {
        {0, true, true},     {24, true, true},    {100, true, true},   {124, true, true},   {111, true, true},
        {20, false, true},   {121, false, true},  {25, false, false},  {77, false, false},  {99, false, false},
        {125, false, false}, {-1, false, false},  {200, false, false},
    };
    const SyncRig standard(0), other(1);
    for (const auto& c : cases) {
        EXPECT_EQ(standard.sync.SyncTypeListed(c.type), c.standard) << c.type;
        EXPECT_EQ(other.sync.SyncTypeListed(c.type), c.other) << c.type;
    }
}

TEST(SyncModes, TheSyncButtonSuspendsAndResumes)
{
    SyncRig r;
    r.apply(7);
    r.sync.SyncButtonClick();
    EXPECT_EQ(r.button.color(), kRed);
    EXPECT_TRUE(r.sync.suspended());
    EXPECT_EQ(r.mem->SyncType, 0);
    EXPECT_EQ(r.mem->SuspendedSyncType, 7);
    EXPECT_EQ(r.status.text(1), "WARNING!  Synchronization is suspended. Push on the red SYNC");
    EXPECT_EQ(r.status.text(2), "button to activate suspended sync type");
    EXPECT_FALSE(r.timer9.Enabled);
    // A type set meanwhile gives way to the kept one.
    r.mem->SyncType = 3;
    r.log.clear();
    r.sync.SyncButtonClick();
    EXPECT_EQ(r.button.color(), kLightGrey);
    EXPECT_EQ(r.mem->SyncType, 7);
    EXPECT_EQ(r.log, (std::vector<std::string>{"cue status"}));
    EXPECT_TRUE(r.timer9.Enabled);
    EXPECT_EQ(r.timer9.Interval, 18);

    SyncRig idle;
    idle.sync.SyncButtonClick();
    EXPECT_EQ(idle.mem->SyncType, 0);
    idle.sync.SyncButtonClick();
    EXPECT_EQ(idle.mem->SyncType, 0);
    EXPECT_FALSE(idle.sync.suspended());
}

TEST(SyncModes, StatusPanelClicks)
{
    SyncRig r;
    for (int panel = 0; panel <= 7; ++panel)
        r.sync.StatusBarPanelClick(panel);
    EXPECT_EQ(r.log, (std::vector<std::string>{"record", "escape", "about"}));
}

} // namespace
