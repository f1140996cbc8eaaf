// The keyboard as the running console takes it: the shared shortcuts, the
// keypad command line, the channel selection and its highlight, the cancel
// key and the channel check; a few keys through the offscreen window.

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/shell/Keypad.h"
#include "dmx/shell/MacroFiles.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ui/ChannelOptionsWindow.h"
#include "dmx/media/ui/SunWindow.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/plan/ui/FillerWindow.h"
#include "dmx/shell/ui/KeyboardFilter.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/showfile/ui/ConfigPanelWindow.h"
#include "dmx/showfile/ui/TextEditorWindow.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagora;

namespace {

// A started console driven straight through its handlers, with no window: down() gives a key to
// the shortcuts, type() gives characters to the keypad. Tests read the outcome from the show
// memory, the status texts and the desk.
struct KeyConsole : test::StartedConsole {
    KeyConsole()
    {
        // The keypad's status texts are put together from these entries, so they are set to known
        // words here. Typing 1/10 then reads "Channel  1 thru  10", from entry 61, the first
        // number, entry 44 and the second number; entry 59 is what the second panel shows once a
        // level is begun.
        mem().Messages[44] = "thru";
        mem().Messages[59] = "At level (0 to 100 %)";
        mem().Messages[61] = "Channel";
    }
    KeyShortcuts& keys() { return console().keys(); }
    ChannelSelection& selection() { return console().selection(); }
    FaderDesk& desk() { return console().desk(); }
    // The handler changes its key argument, and the changed copy is returned. A result of 0 means
    // that the shortcut consumed the key.
    int down(int key, int shift = 0)
    {
        keys().HandleKeyDown(key, shift);
        return key;
    }
    void type(const std::string& text)
    {
        for (char ch : text) {
            // The character goes through unsigned char so that one above 127 does not turn
            // negative, and into a variable of its own because the handler takes its argument from
            // there.
            int c = static_cast<unsigned char>(ch);
            console().keypad().HandleKeyPress(c);
        }
    }
    // Copies the selection out of the show memory, where element 0 holds the count and the
    // channels follow from element 1 in the order they were added.
    std::vector<int> selected()
    {
        std::vector<int> list;
        for (int k = 1; k <= mem().SelectedChannels[0]; ++k)
            list.push_back(mem().SelectedChannels[k]);
        return list;
    }
    // The fader's raw value, which runs upside down: 0 is full and 255 is zero, so a group at full
    // level reads 0 here.
    int groupFader(int g) { return console().inputDesk().GroupFader(g)->value(); }
    // Sets up a channel check that stands on ch, so the next N goes to ch + 1. It neither lights
    // ch nor turns to its page; a test that needs either does it itself. The page button is
    // updated after the count because it depends on how many channels there are.
    void checkFrom(long channels, long ch)
    {
        mem().ChannelCount = channels;
        console().desk().UpdatePageButton();
        mem().EditChannel[0] = Integer(ch);
    }
};

// The numbers a to b with both ends included; empty when a is above b.
std::vector<int> Range(int a, int b)
{
    std::vector<int> v;
    for (int c = a; c <= b; ++c)
        v.push_back(c);
    return v;
}

TEST(Shortcuts, FunctionKeysPickAndToggleGroups)
{
    // The plain key gives groups 1 to 10, Ctrl adds 10 and Shift adds 20, with or without Ctrl:
    // Ctrl+F4 is 4 + 10 = 14, Shift+F10 is 10 + 20 = 30. With Alt, F5 and F6 pick the group but
    // leave its fader alone, while F1 and F2 reach groups 31 and 32 and do move it.
    struct Case {
        const char* name;
        int key, shift, joystick;
        int group;     // CurrentGroup afterwards
        bool moves;    // the group's fader goes to full
        bool go;       // a crossfade starts instead
    } cases[] = {
        {"F1", vk::F1, 0, 0, 1, true, false},
        {"Ctrl+F4", vk::F1 + 3, vk::CtrlMask, 0, 14, true, false},
        {"Ctrl+Shift+F3", vk::F1 + 2, vk::CtrlMask | vk::ShiftMask, 0, 23, true, false},
        {"Shift+F10", vk::F10, vk::ShiftMask, 0, 30, true, false},
        {"Alt+F5", vk::F1 + 4, vk::AltMask, 0, 5, false, false},
        {"Alt+Ctrl+F6", vk::F1 + 5, vk::AltMask | vk::CtrlMask, 0, 16, false, false},
        {"Alt+F1", vk::F1, vk::AltMask, 0, 31, true, false},
        {"Alt+Ctrl+Shift+F2", vk::F1 + 1, vk::AltMask | vk::CtrlMask | vk::ShiftMask, 0, 32, true, false},
        {"F10 in joystick mode 21", vk::F10, 0, 21, 0, false, true},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        c.mem().JoystickMode = k.joystick;
        // A next cue is chosen in each row, so that F10 as GO has something to fade to and the
        // other rows show that a group key starts no fade although one could start.
        c.console().cues().SelectNextCueEntry(1);
        EXPECT_EQ(c.down(k.key, k.shift), 0) << k.name << ": consumed";
        EXPECT_EQ(c.mem().CurrentGroup, k.group) << k.name;
        // The GO row leaves the current group at 0, which has no fader to look at. For the others
        // a fader that was moved reads 0 (full) and one left alone still reads 255.
        if (k.group > 0) {
            EXPECT_EQ(c.groupFader(k.group), k.moves ? 0 : 255) << k.name;
        }
        // CrossfadeState is negative while no fade runs and zero or more during one.
        EXPECT_EQ(c.mem().CrossfadeState >= 0, k.go) << k.name;
    }
}

TEST(Shortcuts, AGroupKeyTogglesBackToZero)
{
    KeyConsole c;
    // F1 + 1 is the code of F2, the key of group 2. The fader value and the group's layer move in
    // opposite directions, which is why 0 on the fader goes with 255 in the layer.
    c.down(vk::F1 + 1);
    EXPECT_EQ(c.groupFader(2), 0);
    EXPECT_EQ(c.mem().GroupLayer[9], 255) << "group 2 holds channels 9-12";
    c.down(vk::F1 + 1);
    EXPECT_EQ(c.groupFader(2), 255);
    EXPECT_EQ(c.mem().GroupLayer[9], 0);
}

TEST(Shortcuts, CueSteppingKeys)
{
    // L steps forwards and K backwards, and both stop at the ends of the show. The Preset B list
    // is then set to the cue after the new one, coming round to the first: its entries count from
    // 0, so on cue 2 it stands at entry 2, which is cue 3, and on the last cue, 5, at entry 0. A
    // cue whose text begins with "nolight" becomes current without its levels being loaded; a
    // blank before the word is enough to have it loaded as usual.
    struct Case {
        const char* name;
        int from;
        const char* text; // put on the cue stepped to
        int key, shift;
        int cue;          // CurrentCue afterwards
        bool loaded;      // Preset A took the cue's levels
        int nextEntry;    // Preset B list selection afterwards
    } cases[] = {
        {"L from cue 1", 1, nullptr, 'L', 0, 2, true, 2},
        {"L on the last cue", 5, nullptr, 'L', vk::ShiftMask, 5, true, 0},
        {"K on cue 1", 1, nullptr, 'K', 0, 1, true, 1},
        {"K from cue 3", 3, nullptr, 'K', 0, 2, true, 2},
        {"L onto a blank-led NOLIGHT", 1, " NOLIGHT", 'L', 0, 2, true, 2},
        {"L onto NOLIGHT", 1, "nolight here", 'L', 0, 2, false, 2},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        ShowMemory& m = c.mem();
        // List entries count from 0 and cues from 1, so cue 3 is entry 2.
        c.console().cues().SelectPresetAEntry(k.from - 1);
        c.console().cues().SelectNextCueEntry(0);
        if (k.text)
            m.CueTexts[k.cue] = k.text;
        // A level that a load has to overwrite. Without it, levels left from an earlier load could
        // pass for the cue's own.
        for (long ch = 1; ch <= 16; ++ch)
            m.PresetA[ch] = 7;
        c.down(k.key, k.shift);
        EXPECT_EQ(m.CurrentCue, k.cue) << k.name;
        // True when the first 16 channels agree with the cue's stored levels. In the row that
        // loads nothing, one differing channel is enough to make it false, as that row expects.
        bool same = true;
        for (long ch = 1; ch <= 16; ++ch)
            same = same && m.PresetA[ch] == m.CueLevels(ch, k.cue);
        EXPECT_EQ(same, k.loaded) << k.name;
        EXPECT_EQ(c.console().cues().Combo1().selected, k.cue - 1) << k.name;
        EXPECT_EQ(c.console().cues().Combo2().selected, k.nextEntry) << k.name;
    }
}

TEST(Shortcuts, RecordKeyIsRefusedDuringACrossfade)
{
    KeyConsole c;
    int opened = 0;
    // The hook that would open the panel is replaced by a counter, so the test can tell a refused
    // key from an accepted one without a window.
    c.keys().OpenRecordPanel = [&] { ++opened; };
    // A marker value: the refused M has to leave it at 3, while the accepted one sets it to -1.
    c.mem().RecordTarget = 3;
    c.console().cues().SelectNextCueEntry(1);
    c.console().GoButtonPressed();
    ASSERT_GE(c.mem().CrossfadeState, 0);
    c.down('M');
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(c.mem().RecordTarget, 3);
    EXPECT_EQ(c.console().status().text(1), "You can't Record during crossfade");
    // Six seconds outlast the fade; the same key is accepted once CrossfadeState is negative
    // again.
    c.runFor(6);
    ASSERT_LT(c.mem().CrossfadeState, 0);
    c.down('M', vk::CtrlMask);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(c.mem().RecordTarget, -1) << "recorded from Preset A";
}

TEST(Shortcuts, PageKeysStopAtTheEnds)
{
    // P goes forwards and O backwards through tabs 1 to 16, and neither comes round at the end.
    // Tabs count from 1 but FaderPage from 0, so tab 15 is page 14.
    struct Case {
        int tab, key, tabAfter;
    } cases[] = {{16, 'P', 16}, {1, 'O', 1}, {1, 'P', 2}, {16, 'O', 15}};
    for (const Case& k : cases) {
        KeyConsole c;
        c.desk().SelectPageTab(k.tab);
        c.down(k.key);
        EXPECT_EQ(c.desk().selectedTab(), k.tabAfter) << char(k.key) << " on tab " << k.tab;
        EXPECT_EQ(c.mem().FaderPage, k.tabAfter - 1);
    }
}

TEST(Shortcuts, LettersReachGoAndTheChasers)
{
    KeyConsole c;
    // Entry -1 leaves the next-cue list without a choice, so that G has no cue to go to.
    c.console().cues().SelectNextCueEntry(-1);
    c.down('G');
    EXPECT_LT(c.mem().CrossfadeState, 0) << "no next cue chosen: G does nothing";
    c.down('E');
    EXPECT_NE(c.mem().ChaserRunning[1], 0) << "E starts chaser 1";
    c.console().cues().SelectNextCueEntry(2);
    c.down('G', vk::ShiftMask);
    EXPECT_GE(c.mem().CrossfadeState, 0);
}

TEST(Keypad, CommandLines)
{
    // A dot starts the level, in percent with up to two digits, scaled to 0-255 and rounded: 50
    // gives 127.5 and so 128, 07 gives 17.85 and so 18, 99 gives 252. A second dot instead of
    // digits means full. Plus adds to the selection, minus takes away, and a leading c empties it
    // first. A slash already selects the first number, so 1/10 alone leaves channel 1 and the
    // reversed 10/5+ adds just 10. Numbers take three digits with 512 channels and four with more;
    // 600 of 512 becomes 512.
    struct Case {
        const char* typed;
        long channels;
        std::vector<int> before;      // selection before typing
        std::vector<int> selection;   // afterwards
        std::vector<std::pair<int, int>> levels; // Preset A afterwards
        const char* panel1;
        const char* panel2;
    } cases[] = {
        {"1/10.50", 512, {}, Range(1, 10), {{1, 128}, {10, 128}, {11, 0}}, "Channel  1 thru  10", "At level (0 to 100 %)"},
        {"1/10", 512, {}, {1}, {}, "Channel  1 thru  10", ""},
        {"5..", 512, {}, {5}, {{5, 255}}, "Channel  5", "At level (0 to 100 %)"},
        {"3.0", 512, {}, {3}, {{3, 0}}, "Channel  3", "At level (0 to 100 %)"},
        {"3.07", 512, {}, {3}, {{3, 18}}, "Channel  3", "At level (0 to 100 %)"},
        {"3.10", 512, {}, {3}, {{3, 26}}, "Channel  3", "At level (0 to 100 %)"},
        {"3.99", 512, {}, {3}, {{3, 252}}, "Channel  3", "At level (0 to 100 %)"},
        {"10/5+", 512, {20}, {20, 10}, {}, "Channel", ""},
        {"c12+", 512, {20, 21}, {12}, {}, "Channel", ""},
        {"12+", 512, {20}, {20, 12}, {}, "Channel", ""},
        {"1234", 512, {}, {}, {}, "Channel  123", ""},
        {"1234", 1024, {}, {}, {}, "Channel  1234", ""},
        {"600+", 512, {}, {512}, {}, "Channel", ""},
        {"99999", 2048, {}, {}, {}, "Channel  9999", ""},
        {"4-", 512, {3, 4, 9}, {3, 9}, {}, "Channel", ""},
        {"1/3-", 512, {1, 7}, {7}, {}, "Channel", ""},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        ShowMemory& m = c.mem();
        m.ChannelCount = k.channels;
        // Cleared so that a level found afterwards was set by the typed line. In the first row
        // this is what shows that the range ends at 10 and leaves channel 11 dark.
        for (long ch = 1; ch <= 20; ++ch)
            m.PresetA[ch] = 0;
        for (int ch : k.before) {
            // AddRangeToSelection takes its range from elements 0 and 1, so a single channel is a
            // range with both ends alike.
            m.EditChannel[0] = m.EditChannel[1] = Integer(ch);
            c.selection().AddRangeToSelection();
        }
        // Both panels are emptied first, so an expected empty text means that the line wrote
        // nothing there.
        c.console().status().setText(1, "");
        c.console().status().setText(2, "");
        c.type(k.typed);
        EXPECT_EQ(c.selected(), k.selection) << k.typed;
        for (auto [ch, level] : k.levels)
            EXPECT_EQ(m.PresetA[ch], level) << k.typed << " channel " << ch;
        EXPECT_EQ(c.console().status().text(1), k.panel1) << k.typed;
        EXPECT_EQ(c.console().status().text(2), k.panel2) << k.typed;
    }
}

TEST(Keypad, LevelsReachTheOutputAndRepeatOnTheSameSelection)
{
    KeyConsole c;
    ShowMemory& m = c.mem();
    c.type("c7.50");
    EXPECT_EQ(m.OutputLayer[7], 128) << "sent at once";
    EXPECT_EQ(c.desk().level1[7].caption(), "50") << "the fader label is redrawn";
    // A dot with no number before it works on the channels still selected from the last line:
    // channel 7 goes from 128 to 20 %, which is 51. KeypadState is back at 0 after the second
    // digit, ready for a new line.
    c.type(".20");
    EXPECT_EQ(m.PresetA[7], 51) << "a completed level keeps the selection";
    EXPECT_EQ(c.console().keypad().KeypadState, 0);
}

TEST(Keypad, BankAndTabFollowTheChannel)
{
    // A tab shows 32 channels and a bank has 16 tabs, 512 channels. For channel 1600, (1600 - 1) /
    // 32 is page 49, which is 3 * 16 + 1: bank 3, counted from 0, and tab 2, counted from 1.
    // Channel 544 is the last on its tab and 545 the first on the next. A dot turns the page just
    // as plus does.
    struct Case {
        long channels;
        int bankBefore;
        const char* typed;
        int bank, tab;
    } cases[] = {
        {1024, 1, "545+", 1, 2},
        {1024, 1, "544+", 1, 1},
        {1024, 0, "545.", 1, 2},
        {1024, 1, "3+", 0, 1},
        {2048, 0, "1600+", 3, 2},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        c.mem().ChannelCount = k.channels;
        c.desk().UpdatePageButton();
        // Turns one bank at a time until the wanted one comes round. The bank has to exist for the
        // channel count set above, or the loop would not end.
        while (c.mem().PageBank != k.bankBefore)
            c.desk().CycleUniversePage();
        c.type(k.typed);
        EXPECT_EQ(c.mem().PageBank, k.bank) << k.typed;
        EXPECT_EQ(c.desk().selectedTab(), k.tab) << k.typed;
        EXPECT_EQ(c.mem().FaderPage, k.bank * 16 + k.tab - 1) << k.typed;
    }
}

TEST(Selection, ListOperations)
{
    KeyConsole c;
    ShowMemory& m = c.mem();
    // Adds channels a to b by way of the two range ends in EditChannel, as the keypad's commands
    // do.
    auto add = [&](int a, int b) {
        m.EditChannel[0] = Integer(a);
        m.EditChannel[1] = Integer(b);
        c.selection().AddRangeToSelection();
    };
    auto remove = [&](int ch) {
        m.EditChannel[0] = Integer(ch);
        c.selection().RemoveFromSelection();
    };
    // The second range overlaps the first in 3 to 5; those channels are not listed twice.
    add(1, 5);
    add(3, 8);
    EXPECT_EQ(c.selected(), Range(1, 8));
    add(9, 7);
    EXPECT_EQ(c.selected(), Range(1, 8)) << "a range whose start is above its end adds nothing";

    c.selection().Clear();
    // Added out of numerical order on purpose: the list keeps the order of entry, and taking out
    // the middle one closes the gap. Removing a channel that is not listed, or from an empty list,
    // changes nothing.
    add(5, 5);
    add(3, 3);
    add(9, 9);
    remove(3);
    EXPECT_EQ(c.selected(), (std::vector<int>{5, 9}));
    remove(7);
    EXPECT_EQ(c.selected(), (std::vector<int>{5, 9}));
    c.selection().Clear();
    remove(5);
    EXPECT_TRUE(c.selected().empty());

    m.ChannelCount = 512;
    // This fills the list with 512 entries. Then 600 takes the place of 512 in the last entry and
    // 601 the place of 600, so 1 to 511 and 601 remain.
    add(1, 512);
    add(600, 601);
    std::vector<int> full = Range(1, 511);
    full.push_back(601);
    EXPECT_EQ(c.selected(), full) << "a full list has its last entry replaced";
}

TEST(Selection, HighlightOnFadersAndMonitor)
{
    KeyConsole c;
    ShowMemory& m = c.mem();
    // Tab 3 is page 2 and starts at channel 2 * 32 + 1 = 65, so channel 65 is the first fader
    // there. A selected channel's number is red; the other two colours are those of unselected
    // ones.
    c.desk().SelectPageTab(3);
    ASSERT_EQ(m.FaderPage, 2);
    m.EditChannel[0] = m.EditChannel[1] = 65;
    c.selection().AddRangeToSelection();
    c.selection().ShowSelection();
    EXPECT_EQ(c.desk().Numerofader1[1].color(), kRed);
    EXPECT_EQ(c.desk().Numerofader1[2].color(), kLightGreen);
    EXPECT_EQ(c.desk().Numerofader1[3].color(), kCyan);
    c.desk().SelectPageTab(1);
    EXPECT_EQ(c.desk().Numerofader1[1].color(), kCyan) << "the highlight follows the page";

    // The monitor is marked as open, with -1 for true, before ShowSelection is called. Its cells
    // count within the bank shown: on bank 1, channel 513 is cell 513 - 512 = 1.
    m.MonitorOpen = -1;
    while (m.PageBank != 1)
        c.desk().CycleUniversePage();
    m.EditChannel[0] = m.EditChannel[1] = 513;
    c.selection().AddRangeToSelection();
    c.selection().ShowSelection();
    EXPECT_EQ(c.selection().MonitorCells[1], kRed);
    EXPECT_EQ(c.selection().MonitorCells[2], kCyan);
}

TEST(Selection, EscapeCancelsTheFadeOnlyWhileOneRuns)
{
    // Both runs begin with channel 4 selected at 50 % and entry 2, which is cue 3, chosen as next.
    // Esc empties the selection in either case, but during a fade it also ends the fade on cue 3,
    // while in the idle run the lists and levels have to stay as they were.
    for (bool fading : {true, false}) {
        KeyConsole c;
        ShowMemory& m = c.mem();
        c.type("c4.50");
        c.console().cues().SelectNextCueEntry(2);
        if (fading) {
            c.console().GoButtonPressed();
            c.runFor(0.5);
            ASSERT_GE(m.CrossfadeState, 0);
        }
        const int presetEntry = c.console().cues().Combo1().selected;
        const int nextEntry = c.console().cues().Combo2().selected;
        c.down(vk::Escape);
        EXPECT_TRUE(c.selected().empty());
        EXPECT_EQ(c.console().keypad().KeypadState, 0);
        EXPECT_LT(m.CrossfadeState, 0);
        if (fading) {
            EXPECT_EQ(m.CurrentCue, 3);
            EXPECT_EQ(c.console().cues().Combo1().selected, 2);
            EXPECT_EQ(m.PresetA[9], 255) << "the Preset A list's cue is loaded";
            EXPECT_EQ(m.CrossfadeBreak, -1);
            // Time goes on after the key so that a fade that was still alive would show in the
            // output.
            c.runFor(1);
            EXPECT_EQ(m.OutputLayer[9], 255) << "the fade stays ended";
        } else {
            EXPECT_EQ(c.console().cues().Combo1().selected, presetEntry) << "idle: the lists stay";
            EXPECT_EQ(c.console().cues().Combo2().selected, nextEntry);
            EXPECT_EQ(m.PresetA[4], 128) << "idle: the levels stay";
        }
    }
}

// Esc cancels the keypad's entry on the status lines; the lines then name
// the cues again ("Cue on stage: ... | Next cue: ..."), not nothing until a
// redraw. On the stage CLR left dark only the next cue is named, and the
// stage stays cleared.
TEST(Selection, EscapeBringsBackTheCueStatus)
{
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "after CLR" : "cue on stage");
        KeyConsole c;
        ShowMemory& m = c.mem();
        // The two labels have to be in place before ShowCueStatus writes the panels, because the
        // test recognises the lines by how they begin.
        m.Messages[45] = "Cue on stage:";
        m.Messages[407] = "Next cue:";
        c.console().cues().ShowCueStatus();
        if (cleared)
            c.run("CLR");
        const std::string panel1 = c.console().status().text(1), panel2 = c.console().status().text(2);
        ASSERT_EQ(panel1.rfind("Cue on stage:", 0) == 0, !cleared) << panel1;
        ASSERT_EQ(panel2.rfind("Next cue:", 0), 0u) << panel2;
        // Half a keypad entry, which overwrites the first panel. The check after it makes sure
        // there is something for Esc to bring back.
        c.type("c4");
        ASSERT_NE(c.console().status().text(1), panel1);
        c.down(vk::Escape);
        EXPECT_TRUE(c.selected().empty());
        EXPECT_EQ(c.console().status().text(1), panel1);
        EXPECT_EQ(c.console().status().text(2), panel2);
        EXPECT_EQ(m.StageCleared, cleared ? 1 : 0);
    }
}

TEST(Selection, ShiftEscapeStopsAMacroBeforeItsNextLine)
{
    KeyConsole c;
    // The two-second DELAY keeps the macro waiting between its CNL lines. The key comes after one
    // second, inside the wait, and the two seconds that follow go past the point where channel 2
    // would have been lit.
    c.run("MACRO " + c.macro("three.ovl", "CNL 1 100\r\nDELAY 2\r\nCNL 2 100\r\n"));
    c.runFor(1);
    c.down(vk::Escape, vk::ShiftMask);
    c.runFor(2);
    EXPECT_EQ(c.mem().PresetA[1], 255);
    EXPECT_EQ(c.mem().PresetA[2], 0) << "line 3 never runs";
    EXPECT_FALSE(c.console().macros().Running());
}

TEST(ChannelCheck, StepsAndFollowsTheBanks)
{
    // The bank shown is worked out from the channel reached, in either direction: 1025 is on bank
    // (1025 - 1) / 512 = 2. The tab follows forward steps, so 40 to 41 turns to tab 2, but a step
    // back leaves it alone: 41 to 40 stays on tab 1 although channel 40 belongs to tab 2. The
    // check comes round at both ends of the channel count.
    struct Case {
        const char* name;
        long channels, from;
        int key, shift;
        int lit, bank, tab;
    } cases[] = {
        {"next from the last", 512, 512, 'N', 0, 1, 0, 1},
        {"previous from the first", 512, 1, 'N', vk::CtrlMask, 512, 0, 1},
        {"into the second bank", 1024, 512, 'N', 0, 513, 1, 1},
        {"round to the first bank", 1024, 1024, 'N', 0, 1, 0, 1},
        {"forwards to a tab", 1024, 40, 'N', 0, 41, 0, 2},
        {"previous keeps the tab", 1024, 41, 'N', vk::CtrlMask, 40, 0, 1},
        {"previous back a bank keeps the tab", 1024, 513, 'N', vk::CtrlMask, 512, 0, 1},
        {"third bank", 2048, 1024, 'N', 0, 1025, 2, 1},
        {"previous to the last of four", 2048, 1, 'N', vk::CtrlMask, 2048, 3, 1},
        {"joystick down", 512, 7, vk::Down, 0, 8, 0, 1},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        ShowMemory& m = c.mem();
        c.checkFrom(k.channels, k.from);
        // The starting channel is lit by hand, as an earlier step would have left it, so the test
        // can see the step put it out.
        m.PresetA[k.from] = 255;
        // Down steps the check in joystick mode 21, so its row switches that mode on.
        if (k.key == vk::Down)
            m.JoystickMode = 21;
        c.down(k.key, k.shift);
        EXPECT_EQ(m.EditChannel[0], k.lit) << k.name;
        EXPECT_EQ(m.PresetA[k.lit], 255) << k.name;
        EXPECT_EQ(m.PresetA[k.from], 0) << k.name;
        EXPECT_EQ(m.OutputLayer[k.lit], 255) << k.name << ": sent";
        EXPECT_EQ(m.PageBank, k.bank) << k.name;
        EXPECT_EQ(c.desk().selectedTab(), k.tab) << k.name;
        EXPECT_EQ(m.FaderPage, k.bank * 16 + c.desk().selectedTab() - 1) << k.name << ": the faders show the bank";
    }
}

// The channels the check leaves lit in Preset A, and whether the output has
// just those.
std::vector<long> LitChannels(const ShowMemory& m)
{
    // A channel counts as lit if either layer has a level. A list of one channel therefore shows
    // that both layers are dark elsewhere, but not that both are lit on that channel, so tests
    // check its level separately.
    std::vector<long> lit;
    for (long ch = 1; ch <= m.ChannelCount; ++ch)
        if (m.PresetA[ch] != 0 || m.OutputLayer[ch] != 0)
            lit.push_back(ch);
    return lit;
}

TEST(ChannelCheck, EachPressStepsOneChannelAndLightsOnlyIt)
{
    struct Step {
        int shift;
        long lit;
    };
    const int back = vk::CtrlMask;
    struct Case {
        const char* name;
        long channels, from;
        int tab;
        std::vector<Step> steps;
    } cases[] = {
        {"backwards on the page shown, then forwards", 1024, 40, 2,
         {{back, 39}, {back, 38}, {back, 37}, {back, 36}, {0, 37}, {0, 38}, {0, 39}}},
        {"across a page both ways", 1024, 34, 2,
         {{back, 33}, {back, 32}, {back, 31}, {0, 32}, {0, 33}, {0, 34}}},
        {"across a bank both ways", 2048, 514, 1,
         {{back, 513}, {back, 512}, {back, 511}, {0, 512}, {0, 513}, {0, 514}}},
        {"round the last channel both ways", 2048, 2047, 16,
         {{0, 2048}, {0, 1}, {back, 2048}, {back, 2047}}},
    };
    for (const Case& k : cases) {
        KeyConsole c;
        ShowMemory& m = c.mem();
        c.checkFrom(k.channels, k.from);
        // The starting channel's own bank and tab are shown first, so the steps begin on a page in
        // view. Banks count from 0: for channel 514, 513 / 512 is 1.
        while (m.PageBank != (k.from - 1) / 512)
            c.desk().CycleUniversePage();
        c.desk().SelectPageTab(k.tab);
        m.PresetA[k.from] = 255;
        c.desk().livellogr();
        // The lit channels are compared after each press and not just at the end, so a channel
        // left on in passing is reported at the press that left it.
        for (std::size_t i = 0; i < k.steps.size(); ++i) {
            c.down('N', k.steps[i].shift);
            EXPECT_EQ(LitChannels(m), std::vector<long>{k.steps[i].lit}) << k.name << ", press " << i + 1;
            EXPECT_EQ(m.PresetA[k.steps[i].lit], 255) << k.name << ", press " << i + 1;
        }
    }
}

TEST(ChannelCheck, ARedrawOfTheFadersDoesNotMoveWhereTheCheckResumes)
{
    // Esc ends the check; L then steps onto a blackout cue, which redraws
    // every lit fader. The next N starts again from channel 1.
    KeyConsole c;
    ShowMemory& m = c.mem();
    c.checkFrom(512, 16);
    m.PresetA[16] = 255;
    c.down('N');
    ASSERT_EQ(LitChannels(m), std::vector<long>{17});
    c.down(vk::Escape);
    // Entry 0 is cue 1, which makes cue 2 the one L steps to; its levels are set to zero below to
    // make it the blackout cue.
    c.console().cues().SelectPresetAEntry(0);
    for (long ch = 1; ch <= m.ChannelCount; ++ch)
        m.CueLevels(ch, 2) = 0;
    c.down('L');
    ASSERT_EQ(m.CurrentCue, 2);
    EXPECT_TRUE(LitChannels(m).empty());
    c.down('N');
    EXPECT_EQ(LitChannels(m), std::vector<long>{1});

    // A fader the operator moves does become the channel under check.
    c.desk().VScroll1[20].setValue(255 - 128);
    // Fader values run upside down, so 255 - 128 = 127 puts channel 20 at level 128. The check
    // stood on channel 1; the moved fader takes it to 20, and the next N puts 20 out and lights
    // 21, not 2.
    EXPECT_EQ(m.EditChannel[0], 20);
    c.down('N');
    EXPECT_EQ(m.PresetA[20], 0);
    EXPECT_EQ(m.PresetA[21], 255);
}

// N N N lights channel 6 alone; after Esc (which ends the check) the next
// press lights its channel alone again, forwards and backwards, and so does
// a press after a number label picked another channel. A level set on the
// checked channel since stands.
TEST(ChannelCheck, AfterEscapeThePressLightsItsChannelAlone)
{
    const int back = vk::CtrlMask;
    struct Case {
        const char* name;
        // Left empty in rows where nothing happens between Esc and the next press; the loop tests
        // for that before calling it, since calling an empty std::function throws.
        std::function<void(KeyConsole&)> between; // after Esc
        int shift;
        std::vector<long> lit;
    } cases[] = {
        {"forwards", {}, 0, {1}},
        {"backwards", {}, back, {512}},
        {"a number label pressed", [](KeyConsole& c) { c.desk().NumberLabelDown(9, FaderDesk::Button::Left); }, 0,
         {10}},
        {"channel 6 set by hand", [](KeyConsole& c) { c.run("CNL 6 50"); }, 0, {1, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KeyConsole c;
        ShowMemory& m = c.mem();
        // Starting from 3, the three presses light 4, 5 and 6 in turn.
        c.checkFrom(512, 3);
        c.down('N');
        c.down('N');
        c.down('N');
        ASSERT_EQ(LitChannels(m), std::vector<long>{6});
        c.down(vk::Escape);
        // Esc sets the checked channel to 0, which explains the expected rows: forwards gives 1,
        // backwards comes round to 512, and after the label of channel 9 the press gives 10.
        ASSERT_EQ(m.EditChannel[0], 0);
        if (k.between)
            k.between(c);
        c.down('N', k.shift);
        EXPECT_EQ(LitChannels(m), k.lit);
        EXPECT_EQ(m.OutputLayer[k.lit.front()], 255);
        // In the row with two lit channels, 6 keeps the 50 % (128) given by the CNL command after
        // Esc. In the others it has to be dark on the output as well.
        if (k.lit.size() > 1) {
            EXPECT_EQ(m.PresetA[6], 128);
        } else {
            EXPECT_EQ(m.OutputLayer[6], 0) << "channel 6 is down on stage";
        }
    }
}

// Keys as the window system delivers them: to the top-level window.
void Press(QWindow* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    // sendEvent runs the handlers before it returns, so the event can live on the stack and tests
    // can look at the console right after the call. This sends the press alone; a test that
    // depends on the release sends that itself.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
}

TEST(KeyboardWindow, KeysThroughTheWindowReachTheShortcutsAndTheKeypad)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    w.window.show();
    // A widget has a window handle once its native window exists, which is why show() comes first.
    QWindow* handle = w.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    ShowMemory& m = w.rig.console.mem();
    // Each event carries both a key code and the character typed, as a real key press does.
    for (QChar ch : QString("c12.50"))
        Press(handle, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : ch == 'c' ? Qt::Key_C : Qt::Key_Period,
              Qt::NoModifier, QString(ch));
    EXPECT_EQ(m.PresetA[12], 128);
    Press(handle, Qt::Key_F1);
    EXPECT_EQ(m.CurrentGroup, 1);
    EXPECT_EQ(w.rig.console.inputDesk().GroupFader(1)->value(), 0);
    Press(handle, Qt::Key_3, Qt::KeypadModifier, "3");
    EXPECT_EQ(w.rig.console.keypad().KeypadNumber, 3) << "keypad digits type too";

    // The space is GO and nothing else on the main window: the button with
    // the focus, on the fader screen or the toolbar ("+", which opens the
    // fixture selection), is not pressed by it.
    w.window.activateWindow();
    QApplication::setActiveWindow(&w.window);
    for (QPushButton* focus : {w.window.faderScreen()->goButton(), w.window.fixtureControls()->plusButton()}) {
        SCOPED_TRACE(focus->text().toStdString());
        focus->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(focus->hasFocus());
        // Chosen again for each button, because the space needs a next cue to start a fade.
        w.rig.console.cues().SelectNextCueEntry(1);
        int clicks = 0;
        const auto watch = QObject::connect(focus, &QPushButton::clicked, [&] { ++clicks; });
        Press(handle, Qt::Key_Space, Qt::NoModifier, " ");
        // A button is clicked as the key comes up.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(handle, &release);
        // The lambda refers to clicks, which ends with this round of the loop, so the connection
        // must not outlast it.
        QObject::disconnect(watch);
        EXPECT_GE(m.CrossfadeState, 0);
        EXPECT_EQ(clicks, 0);

        // Ends the fade so that the round for the second button starts from an idle console.
        Press(handle, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        EXPECT_LT(m.CrossfadeState, 0);
        EXPECT_EQ(m.SelectedChannels[0], 0);
    }
}

// The keys of an open menu are the menu's: Esc closes the Help menu and the
// status bar still names the cues; a letter picks no shortcut.
TEST(KeyboardWindow, AnOpenMenuKeepsItsKeys)
{
    test::WindowRig w;
    w.showDemo();
    const std::string panel1 = w.rig.console.status().text(1), panel2 = w.rig.console.status().text(2);
    ASSERT_FALSE(panel1.empty());
    QMenu* help = nullptr;
    // The Help menu is found by its title, whose ampersand marks the shortcut letter and is part
    // of the text.
    for (QAction* a : w.window.menuBar()->actions())
        if (a->text() == "&Help")
            help = a->menu();
    ASSERT_NE(help, nullptr);
    const int group = w.rig.console.mem().CurrentGroup;
    // popup() returns at once, whereas exec() would wait inside the menu and the test could not
    // send it keys.
    help->popup(w.window.mapToGlobal(QPoint(600, 30)));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), help);
    Press(help->windowHandle(), Qt::Key_F1);
    Press(help->windowHandle(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::processEvents();
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(w.rig.console.status().text(1), panel1);
    EXPECT_EQ(w.rig.console.status().text(2), panel2);
    EXPECT_EQ(w.rig.console.mem().CurrentGroup, group) << "F1 picked no group";

    // The menu bar stepped through by keys (its titles highlighted) keeps its Esc too.
    w.window.menuBar()->setFocusPolicy(Qt::StrongFocus);
    w.window.menuBar()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.window.menuBar());
    Press(w.window.windowHandle(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(w.rig.console.status().text(1), panel1);
}

// Joystick mode 21 through the window: Up clears the intensities and gives
// the first fader the focus, and that fader does not take the same Up.
TEST(KeyboardWindow, JoystickUpFocusesTheFirstFaderWithoutMovingIt)
{
    test::WindowRig w;
    w.showDemo();
    w.window.activateWindow();
    QApplication::setActiveWindow(&w.window);
    ShowMemory& m = w.rig.console.mem();
    m.JoystickMode = 21;
    // The focus is put on GO first, so that finding it on the fader afterwards is the work of the
    // key.
    w.window.faderScreen()->goButton()->setFocus();
    QApplication::processEvents();
    m.PresetA[1] = 200;
    w.rig.console.desk().livellogr();
    QScrollBar* first = w.window.faderScreen()->fader(1);
    Press(w.window.windowHandle(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(m.PresetA[1], 0) << "cleared, and not raised again by the key";
    // Once it has the focus, Up is the fader's own again.
    Press(w.window.windowHandle(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(m.PresetA[1], 0) << "a second Up clears again";
}

// The text a field shows, whatever kind of field it is.
QString FieldText(QWidget* field)
{
    // qobject_cast gives null for a widget of another class, so the first cast that fits decides.
    // A field of some other kind gives an empty text, which the typing test would report as a
    // failure.
    if (auto* e = qobject_cast<QLineEdit*>(field))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(field))
        return e->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(field))
        return c->currentText();
    return {};
}

// Every window with a text field, typed into as an operator would: the text
// lands in the field, and neither the space (GO) nor the digits and letters
// (keypad line, shortcuts) reach the console.
TEST(KeyboardWindow, TextTypedIntoAFieldStaysInTheField)
{
    using W = test::WindowRig;
    struct Case {
        const char* window;
        std::function<QWidget*(W&)> field; // opens the window and gives its text field
        bool multiline;                    // Return starts a new line
    } cases[] = {
        {"configuration panel",
         [](W& w) -> QWidget* {
             // The first line edit that can be typed into; hidden and disabled ones are passed
             // over because they could not take the focus. With none found, the null result stops
             // the test at its assertion.
             for (auto* e : w.window.tools()->showConfigPanel()->findChildren<QLineEdit*>())
                 if (e->isVisible() && e->isEnabled())
                     return e;
             return nullptr;
         },
         false},
        {"recording panel, description",
         [](W& w) -> QWidget* { return w.window.tools()->showRecordPanel()->descriptionField(); }, false},
        {"recording panel, command",
         [](W& w) -> QWidget* { return w.window.tools()->showRecordPanel()->commandField(); }, true},
        {"channel options",
         [](W& w) -> QWidget* {
             // A right press on a channel's number label opens its options. The pending events are
             // handled before the box is fetched.
             w.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right);
             QApplication::processEvents();
             return w.window.tools()->channelOptions()->box(chan::Text);
         },
         false},
        {"presentation editor", [](W& w) -> QWidget* { return w.window.tools()->showPresentationEditor()->field(0); },
         false},
        {"show text editor", [](W& w) -> QWidget* { return w.window.tools()->showTextEditor()->textBox(); }, true},
        {"sun clock's city list",
         [](W& w) -> QWidget* {
             // The city list is opened with the change button before it is handed out as the
             // field.
             SunWindow* sun = w.window.tools()->showSun();
             sun->changeButton()->click();
             return sun->cityList();
         },
         false},
        {"Moving Light Window's presets",
         [](W& w) -> QWidget* { return w.window.showMovingLightWindow()->presetCombo(); }, false},
    };
    for (const Case& k : cases) {
        W w;
        w.showDemo();
        ShowMemory& m = w.rig.console.mem();
        w.rig.console.cues().SelectNextCueEntry(1); // a space would start GO
        QWidget* field = k.field(w);
        ASSERT_NE(field, nullptr) << k.window;
        // The window is made active and the events are handled before the focus is checked:
        // without the focus in the field, the keys would prove nothing about typing into it.
        field->activateWindow();
        field->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus()) << k.window;
        const std::string panel1 = w.rig.console.status().text(1);
        const int presetB = w.rig.console.cues().Combo2().selected;

        const QString typed = k.multiline ? "x12 c3\r4" : "x12 c3";
        for (QChar ch : typed) {
            // Letters are worked out from their place in the alphabet: x becomes Key_A + ('X' -
            // 'A'), which is Key_X. This holds for A to Z, so a typed text with other signs would
            // need cases of its own.
            const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue()
                            : ch == ' '  ? Qt::Key_Space
                            : ch == '\r' ? Qt::Key_Return
                                         : Qt::Key_A + (ch.toUpper().unicode() - 'A');
            // Sent to the window that holds the field, which for the tool windows is not the main
            // window.
            Press(field->window()->windowHandle(), key, Qt::NoModifier, QString(ch));
        }
        QApplication::processEvents();
        EXPECT_LT(m.CrossfadeState, 0) << k.window << ": no GO";
        EXPECT_EQ(w.rig.console.cues().Combo2().selected, presetB) << k.window;
        EXPECT_EQ(w.rig.console.keypad().KeypadState, 0) << k.window << ": the keypad line is untouched";
        EXPECT_EQ(w.rig.console.status().text(1), panel1) << k.window;
        EXPECT_EQ(m.SelectedChannels[0], 0) << k.window;
        // The typed text is looked for inside the field's text because the field may already hold
        // some. Return goes in as \r and is read back as a line break, \n.
        const QString text = FieldText(field);
        EXPECT_TRUE(text.contains(k.multiline ? "x12 c3\n4" : "x12 c3")) << k.window << ": " << text.toStdString();
    }
}

// The recording panel as M leaves it, its OK button focused: the function
// keys, the keypad and Esc reach the console.
TEST(KeyboardWindow, TheRecordingPanelPassesShortcutsAndKeypadKeys)
{
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    ShowMemory& m = c.mem();
    QWindow* fader = w.window.windowHandle();
    ASSERT_NE(fader, nullptr);
    Press(fader, Qt::Key_M, Qt::NoModifier, "m");
    QApplication::processEvents();
    RecordWindow* panel = nullptr;
    // The panel opened by M is looked up among the top-level windows by object name, and has to be
    // visible, since a window can exist while hidden.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Record" && top->isVisible())
            panel = qobject_cast<RecordWindow*>(top);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->okButton()->hasFocus());
    QWindow* handle = panel->windowHandle();
    ASSERT_NE(handle, nullptr);

    Press(handle, Qt::Key_F1);
    EXPECT_EQ(m.CurrentGroup, 1);
    EXPECT_EQ(c.inputDesk().GroupFader(1)->value(), 0) << "group 1 to full";
    for (QChar ch : QString("c5.50"))
        Press(handle, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : ch == 'c' ? Qt::Key_C : Qt::Key_Period,
              Qt::KeypadModifier, QString(ch));
    EXPECT_EQ(m.PresetA[5], 128) << "channel 5 at 50 from the keypad";
    ASSERT_NE(m.SelectedChannels[0], 0) << "channel 5 selected";
    // Esc is sent while the panel is in front: it has to clear the console's selection and leave
    // the panel open.
    Press(handle, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(m.SelectedChannels[0], 0) << "Esc cancels";
    EXPECT_TRUE(panel->isVisible());
}

TEST(KeyboardWindow, KeyCodesAndShiftMask)
{
    // Qt numbers its keys in its own way, so they are translated to the codes the shortcuts use.
    // The keypad flag matters for digits: 5 is 101 on the keypad and 53 in the top row.
    struct Case {
        int qt;
        bool keypad;
        int code;
    } cases[] = {{Qt::Key_F1, false, 112}, {Qt::Key_F10, false, 121}, {Qt::Key_A, false, 65},
                 {Qt::Key_Z, false, 90},   {Qt::Key_Escape, false, 27}, {Qt::Key_Backspace, false, 8},
                 {Qt::Key_Left, false, 37}, {Qt::Key_Down, false, 40}, {Qt::Key_5, true, 101},
                 {Qt::Key_5, false, 53}};
    for (const Case& k : cases)
        EXPECT_EQ(VirtualKeyOf(k.qt, k.keypad), k.code) << k.qt;
    // The mask is a sum of bits: Ctrl is 2, and Shift with Alt gives 1 + 4 = 5.
    EXPECT_EQ(ShiftMaskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(ShiftMaskOf(Qt::ControlModifier), 2);
}

} // namespace
