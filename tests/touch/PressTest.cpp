// Presses of the grid buttons, their commands and transports, the keys and
// the numeric window, on the model's fakes.

#include "TouchFakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace stagora {
namespace {

using test::GridPanel;
using test::PanelRig;

// A started panel of rows x columns whose button n sends "Cmd <n>", in the
// given transport mode, with a known console inbox.
struct PressRig : PanelRig {
    explicit PressRig(int mode = 0, int rows = 4, int columns = 5)
    {
        ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
        Panel p = GridPanel(rows, columns, "Press");
        for (long n = 0; n <= kPanelLastButton; ++n)
            p.button(n).ButtonCommand = "Cmd " + std::to_string(n);
        p.Settings.TransportMode = std::int16_t(mode);
        p.Settings.ServerAddress = "192.0.2.7";
        p.Settings.NoRedMarking = 0;
        writeTouchIni(p);
        writeHandOff(900);
        link.inboxes = {900};
        touch.TouchPanelStartUp("");
    }
    PanelButton& button(int n) { return touch.panel.button(n); }
    // A press held for `turns` turns of the loop, then released; the turns
    // after the release run until the press ends.
    int press(int n, int turns = 0)
    {
        touch.PressButton(n, 1);
        int done = 0;
        for (; done < turns && touch.Pressing(); ++done)
            touch.RepeatTurn();
        touch.ButtonReleased();
        for (int guard = 0; touch.Pressing() && guard < 10; ++guard, ++done)
            touch.RepeatTurn();
        EXPECT_FALSE(touch.Pressing());
        EXPECT_FALSE(window.repeating);
        return done;
    }
    std::vector<std::string> sent() const { return link.texts(); }
};

TEST(PanelPress, ConfirmationFirst)
{
    PressRig rig;
    rig.button(5).ButtonCommand = "CFD";
    rig.button(5).ButtonText = "Go";
    rig.button(5).AskConfirmation = 1;
    rig.prompts.answers = {MsgResult::No};
    rig.press(5);
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text, "Are you sure send this command?: CFD\rFrom Button n.  5 Text: Go");
    EXPECT_EQ(rig.prompts.log[0].title, "Ask confirmation before pressing Button");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.touch.LastPressedButton, 0);
    EXPECT_EQ(rig.touch.looks[5].BackColor, 105);

    rig.prompts.answers = {MsgResult::Yes};
    rig.press(5);
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"CFD"});
    EXPECT_EQ(rig.touch.looks[5].BackColor, 255);
}

TEST(PanelPress, WhatRepeatsWhileHeld)
{
    struct Case {
        const char* command;
        int toggleMode;
        bool repeats;
    };
    const std::vector<Case> cases = {
        {"Group1 101", 0, true},   {"  group3 102", 0, true}, {"Group1 TOG", 0, false}, {"Group12 TOG", 0, false},
        {"Group1 FADF", 0, false}, {"Group12 FADS", 0, false}, {"Cue 5", 0, false},     {"Group1 101", 1, false},
    };
    // One rule for the console on this machine, the serial line and TCP.
    for (int mode : {0, 1, 2}) {
        for (const Case& c : cases) {
            PressRig rig(mode);
            rig.transport.state = 7;
            rig.button(3).ButtonCommand = c.command;
            rig.button(3).ToggleMode = c.toggleMode;
            rig.button(3).ToggleCommand = "";
            const int turns = rig.press(3, 5);
            const std::size_t sends = mode == 0 ? rig.sent().size()
                                      : mode == 1
                                          ? std::size_t(std::count(rig.transport.serialOut.begin(), rig.transport.serialOut.end(), '\x1A'))
                                          : std::size_t(std::count_if(rig.transport.tcpLog.begin(), rig.transport.tcpLog.end(),
                                                                      [](const std::string& l) { return l.rfind("send ", 0) == 0; }));
            // Held for five turns, the release ends the loop at the sixth.
            EXPECT_EQ(sends, c.repeats ? 6u : 1u) << c.command << " in mode " << mode;
            EXPECT_EQ(turns, c.repeats ? 6 : 1) << c.command << " in mode " << mode;
        }
    }
}

TEST(PanelPress, LocalCommandsAndTheStatusAfterThem)
{
    PressRig rig;
    rig.press(2);
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"Cmd 2"});
    EXPECT_TRUE(rig.window.statusSoon.empty());
    EXPECT_GE(rig.window.focus, 1);
    rig.touch.panel.Settings.ShowStatusStrip = 1;
    rig.press(3);
    EXPECT_EQ(rig.window.statusSoon, std::vector<int>{100});
    // Modem mode presses go the local way too.
    rig.touch.panel.Settings.TransportMode = 3;
    rig.press(4);
    EXPECT_EQ(rig.sent().back(), "Cmd 4");

    // With no console running the press goes through and its command waits
    // for the console: the one that starts gets it, once.
    rig.link.inboxes.clear();
    rig.press(6);
    EXPECT_EQ(rig.sent().size(), 3u);
    EXPECT_EQ(rig.touch.UnpostedCommands(), 1u);
    EXPECT_EQ(rig.touch.LastPressedButton, 6);
    EXPECT_EQ(rig.touch.looks[6].BackColor, 255);
    EXPECT_EQ(rig.touch.looks[4].BackColor, 104);
    rig.touch.Timer2();
    EXPECT_EQ(rig.sent().size(), 3u);
    rig.writeHandOff(901);
    rig.link.inboxes = {901};
    rig.touch.Timer2();
    rig.touch.Timer2();
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"Cmd 2", "Cmd 3", "Cmd 4", "Cmd 6"}));
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 901);
}

// Console A (900) on the panel's program folder, then console B (901) on
// another folder sharing the hand-off folder. The panel takes only a
// console on its own folder: with A killed and the file naming B, its taps
// wait, and go to A once A has started again (902), in order. A second
// console on the panel's folder is its console too.
TEST(PanelPress, APanelThatLostItsConsoleTakesTheOneTheFileNamesOnItsOwnFolder)
{
    using Sent = std::vector<std::pair<long, std::string>>;
    PressRig rig;
    const std::string otherFolder = rig.dir.folder() + "other/";
    EnsureFolder(otherFolder, 0700);
    rig.writeHandOff(otherFolder, 901);
    rig.link.inboxes = {900, 901};
    rig.press(1);
    // A has not gone: the panel stays on it, whatever the file names.
    EXPECT_EQ(rig.link.sent, (Sent{{900, "Cmd 1"}}));
    rig.link.sent.clear();

    // A is killed; the file names B, which runs: the taps wait for A.
    rig.link.inboxes = {901};
    rig.press(2);
    rig.touch.Timer1();
    rig.touch.Timer2();
    rig.press(3);
    EXPECT_TRUE(rig.link.sent.empty());
    EXPECT_EQ(rig.touch.UnpostedCommands(), 2u);
    // The same folder written otherwise is the panel's own: A starts again.
    rig.writeHandOff(rig.app + "./", 902);
    rig.link.inboxes = {901, 902};
    rig.press(4);
    // A file naming no live console keeps the panel where it is.
    rig.writeHandOff(903);
    rig.press(5);
    // A ends; a second console on the panel's folder is named, and taken.
    rig.writeHandOff(904);
    rig.link.inboxes = {901, 904};
    rig.press(6);
    EXPECT_EQ(rig.link.sent,
              (Sent{{902, "Cmd 2"}, {902, "Cmd 3"}, {902, "Cmd 4"}, {902, "Cmd 5"}, {904, "Cmd 6"}}));
    EXPECT_EQ(rig.touch.UnpostedCommands(), 0u);
}

// Ended with taps waiting and no console running, the panel does not wait
// for one to start: it counts them as not delivered at once.
TEST(PanelPress, AtExitWithNoConsoleTheWaitingTapsAreCountedAtOnce)
{
    PressRig rig;
    rig.link.inboxes.clear();
    rig.press(2);
    rig.press(3);
    ASSERT_EQ(rig.touch.UnpostedCommands(), 2u);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.touch.DeliverBeforeExit(60000), 2u);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30)) << "it waited for a console";
    EXPECT_TRUE(rig.sent().empty());
}

TEST(PanelPress, SerialWritesTheCommandAndByte26)
{
    PressRig rig(1);
    rig.button(1).ButtonCommand = "CFD";
    rig.press(1);
    EXPECT_EQ(rig.transport.serialOut, std::string("CFD\x1A"));
    // A held level button waits for each command to leave before the next.
    rig.transport.serialOut.clear();
    rig.button(2).ButtonCommand = "Group1 101";
    rig.touch.PressButton(2, 1);
    rig.touch.RepeatTurn();
    rig.transport.pending = true;
    rig.touch.RepeatTurn();
    rig.touch.RepeatTurn();
    EXPECT_EQ(rig.transport.serialOut, std::string("Group1 101\x1A"));
    rig.transport.pending = false;
    rig.touch.RepeatTurn();
    EXPECT_EQ(rig.transport.serialOut, std::string("Group1 101\x1AGroup1 101\x1A"));
    // A tap made while the line is still busy is not lost, released at once
    // or not: it waits for the line and goes once, after what it followed.
    rig.touch.ButtonReleased();
    rig.transport.pending = true;
    rig.touch.RepeatTurn();
    EXPECT_FALSE(rig.touch.Pressing());
    rig.press(1);
    rig.touch.Timer2();
    EXPECT_EQ(rig.touch.UnpostedCommands(), 1u);
    rig.transport.pending = false;
    rig.touch.Timer2();
    rig.touch.Timer2();
    EXPECT_EQ(rig.transport.serialOut, std::string("Group1 101\x1AGroup1 101\x1A") + "CFD\x1A");
    EXPECT_EQ(rig.touch.UnpostedCommands(), 0u);
}

// The server closes a connection that stays quiet, and a start-up may find
// it not listening yet: every tap waits for the connection, which the first
// of them makes again, and then goes once, in order.
TEST(PanelPress, TcpTapsWaitForTheConnection)
{
    const std::string connect = "connect 192.0.2.7:1001";
    struct Case {
        int state;
        double since; // seconds since the last connection was asked for
        std::vector<std::string> log;
    };
    for (const Case& c : {Case{8, 0, {"close", connect}}, Case{1, 0, {"close", connect}}, Case{0, 0, {"close", connect}},
                          Case{9, 1, {"close", connect}}, Case{9, 0.5, {}}, Case{6, 5, {}}, Case{4, 5, {}}}) {
        PressRig rig(2);
        ASSERT_EQ(rig.transport.tcpLog, std::vector<std::string>{connect}); // opened at start-up
        rig.clock.advance(c.since);
        rig.transport.tcpLog.clear();
        rig.transport.state = c.state;
        rig.button(5).ButtonCommand = "Cue 5";
        for (int tap = 0; tap < 3; ++tap)
            EXPECT_EQ(rig.press(5), 1) << "state " << c.state; // each tap ends at once
        EXPECT_EQ(rig.transport.tcpLog, c.log) << "state " << c.state;
        EXPECT_EQ(rig.touch.UnpostedCommands(), 3u) << "state " << c.state;
        EXPECT_EQ(rig.touch.LastPressedButton, 5);

        rig.transport.tcpLog.clear();
        rig.transport.state = 7;
        rig.touch.Timer2();
        rig.touch.Timer2();
        EXPECT_EQ(rig.transport.tcpLog, std::vector<std::string>(3, "send Cue 5\x1A")) << "state " << c.state;
        EXPECT_EQ(rig.touch.UnpostedCommands(), 0u);
    }

    // A failed connection is asked for again once a second while taps wait,
    // not at every turn of the timer.
    PressRig rig(2);
    rig.transport.state = 9;
    rig.transport.tcpLog.clear();
    rig.press(1);
    for (int tick = 0; tick < 25; ++tick) {
        rig.clock.advance(0.1);
        rig.touch.Timer2();
        if (rig.transport.state == 6)
            rig.transport.state = 9; // refused again
    }
    EXPECT_EQ(std::count(rig.transport.tcpLog.begin(), rig.transport.tcpLog.end(), connect), 2);
    EXPECT_EQ(rig.touch.UnpostedCommands(), 1u);

    // A level button held while the connection is down goes once when it is
    // up, not once for every turn it was held.
    rig.button(2).ButtonCommand = "Group1 101";
    rig.press(2, 5);
    EXPECT_EQ(rig.touch.UnpostedCommands(), 2u);
    rig.transport.state = 7;
    rig.transport.tcpLog.clear();
    rig.touch.Timer2();
    EXPECT_EQ(rig.transport.tcpLog, (std::vector<std::string>{"send Cmd 1\x1A", "send Group1 101\x1A"}));
}

TEST(PanelPress, ExitAndLoad)
{
    {
        PressRig rig(1);
        rig.button(2).ButtonCommand = "  exit now";
        rig.touch.panel.Settings.Columns = 4; // a change only the stored file can show
        rig.press(2);
        EXPECT_EQ(rig.window.closes, 1);
        EXPECT_TRUE(rig.transport.serialOut.empty());
        Panel stored;
        ASSERT_TRUE(LoadPanelFile(stored, rig.app + "Touch.ini"));
        EXPECT_EQ(stored.Settings.Columns, 4);
    }
    PressRig rig;
    Panel second = GridPanel(2, 3, "Second");
    ASSERT_TRUE(SavePanelFile(second, rig.app + "panel2.tsf"));
    ASSERT_TRUE(SavePanelFile(second, rig.app + "panel2.txt"));
    rig.press(1);
    rig.button(3).ButtonCommand = "LOAD panel2.txt";
    rig.press(3);
    EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "Press");
    rig.button(3).ButtonCommand = "LOAD missing.tsf";
    rig.press(3);
    EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "Press");
    rig.button(4).ButtonCommand = "load  panel2.tsf ";
    const int focus = rig.window.focus;
    rig.press(4);
    EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "Second");
    EXPECT_EQ(rig.touch.ButtonCount, 6);
    EXPECT_EQ(rig.window.title, "Second");
    // The loading button is not marked: the buttons belong to the new panel.
    EXPECT_EQ(rig.touch.LastPressedButton, 3);
    EXPECT_EQ(rig.touch.looks[4].BackColor, 104);
    EXPECT_EQ(rig.touch.PanelReplaced, 0);
    EXPECT_EQ(rig.window.focus, focus);
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"Cmd 1"});
}

TEST(PanelPress, ToggleButtons)
{
    PressRig rig;
    PanelButton& b = rig.button(7);
    b.ToggleMode = 1;
    b.ToggleCommand = "Chaser1 ON";
    b.ButtonCommand = "Chaser1 OFF";
    b.ToggleColor = 5000;
    b.ToggleText = "On";
    b.ButtonText = "Off";
    rig.window.pictures = {{7, false}, {7, true}};
    rig.touch.panel.Settings.NoRedMarking = 1;
    rig.press(7);
    EXPECT_EQ(rig.sent().back(), "Chaser1 ON");
    EXPECT_EQ(rig.touch.looks[7].BackColor, 5000);
    EXPECT_EQ(rig.touch.looks[7].Caption, "On");
    EXPECT_EQ(rig.touch.looks[7].Shown, ButtonLook::Picture::Toggle);
    rig.press(7);
    EXPECT_EQ(rig.sent().back(), "Chaser1 OFF");
    EXPECT_EQ(rig.touch.looks[7].BackColor, 107);
    EXPECT_EQ(rig.touch.looks[7].Caption, "Off");
    EXPECT_EQ(rig.touch.looks[7].Shown, ButtonLook::Picture::Normal);
    EXPECT_EQ(b.ButtonCommand, "Chaser1 OFF");
    EXPECT_EQ(b.ToggleCommand, "Chaser1 ON");

    // With red marking the button is normal again when pressed: the toggle
    // command goes every time and the toggled look stays.
    rig.touch.panel.Settings.NoRedMarking = 0;
    rig.press(7);
    rig.press(7);
    EXPECT_EQ(rig.sent().back(), "Chaser1 ON");
    EXPECT_EQ(rig.sent()[rig.sent().size() - 2], "Chaser1 ON");
    EXPECT_EQ(rig.touch.looks[7].BackColor, 5000);
}

TEST(PanelPress, RadioAndMatrixButtons)
{
    PressRig rig;
    rig.button(0).ToggleCommand = "0";
    for (int n : {5, 6, 9}) {
        rig.button(n).RadioButton = true;
        rig.button(n).ToggleCommand = std::to_string(n - 2);
    }
    rig.button(10).MatrixButton = true;
    rig.button(10).ButtonCommand = "SRC %1 ON %1";
    rig.touch.panel.Settings.NoRedMarking = 1;
    rig.press(10);
    EXPECT_EQ(rig.sent().back(), "SRC 0 ON %1"); // before any radio: the template's code
    rig.press(5);
    EXPECT_EQ(rig.touch.LastRadioButton, 5);
    EXPECT_EQ(rig.touch.looks[6].BackColor, 105); // the other radio buttons take 5's colour
    EXPECT_EQ(rig.touch.looks[9].BackColor, 105);
    EXPECT_EQ(rig.touch.looks[7].BackColor, 107);
    rig.press(10);
    EXPECT_EQ(rig.sent().back(), "SRC 3 ON %1");
    EXPECT_EQ(rig.button(10).ButtonCommand, "SRC %1 ON %1");
}

TEST(PanelPress, NumericEntryOnTwentyButtons)
{
    PressRig rig(0, 4, 5);
    // 1 then 2: "-1", "12", button 12 pressed once, closed within a second.
    rig.touch.ciclo(49, 0);
    EXPECT_TRUE(rig.window.numericShown);
    EXPECT_EQ(rig.touch.numeric.Text, "-1");
    EXPECT_TRUE(rig.sent().empty());
    rig.touch.ciclo(98, 0); // keypad 2
    EXPECT_EQ(rig.touch.numeric.Text, "12");
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"Cmd 12"});
    rig.touch.NumericTick();
    EXPECT_TRUE(rig.window.numericShown);
    rig.touch.NumericTick();
    EXPECT_FALSE(rig.window.numericShown);
    EXPECT_EQ(rig.sent().size(), 1u);

    // 3 alone: pressed on the fifth tick, 2.5 s after the window opened.
    rig.touch.ciclo(51, 0);
    for (int tick = 1; tick <= 4; ++tick) {
        rig.touch.NumericTick();
        EXPECT_EQ(rig.sent().size(), 1u) << tick;
    }
    rig.touch.NumericTick();
    EXPECT_EQ(rig.sent().back(), "Cmd 3");
    EXPECT_FALSE(rig.window.numericShown);

    // 1 then 0 presses 10; 0 alone never presses anything.
    rig.touch.ciclo(49, 0);
    rig.touch.ciclo(48, 0);
    EXPECT_EQ(rig.sent().back(), "Cmd 10");
    for (int tick = 0; tick < 3; ++tick)
        rig.touch.NumericTick();
    const std::size_t before = rig.sent().size();
    rig.touch.ciclo(48, 0);
    EXPECT_EQ(rig.touch.numeric.Text, "-0");
    for (int tick = 0; tick < 20; ++tick)
        rig.touch.NumericTick();
    EXPECT_EQ(rig.sent().size(), before);
    EXPECT_TRUE(rig.window.numericShown);
    // A number beyond the panel is refused: 2 then 5 on "-0" gives "02", then "25" is too big.
    rig.touch.ciclo(50, 0);
    EXPECT_EQ(rig.touch.numeric.Text, "02");
    rig.touch.ciclo(53, 0);
    EXPECT_EQ(rig.touch.numeric.Text, "02");
}

TEST(PanelPress, NumericEntryOnNineButtons)
{
    PressRig rig(0, 3, 3);
    rig.touch.ciclo(55, 0);
    EXPECT_EQ(rig.touch.numeric.Text, "07");
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"Cmd 7"});
    EXPECT_EQ(rig.touch.looks[7].BackColor, 255); // marked whatever NoRedMarking holds
    rig.touch.NumericTick();
    EXPECT_TRUE(rig.window.numericShown);
    rig.touch.NumericTick();
    EXPECT_FALSE(rig.window.numericShown);
    rig.touch.ciclo(121, 0); // F10
    EXPECT_EQ(rig.touch.numeric.Text, "--");
    rig.touch.ciclo(113, 0); // F2
    EXPECT_EQ(rig.sent().back(), "Cmd 2");
    rig.touch.ciclo(65, 0); // A: nothing
    EXPECT_EQ(rig.sent().size(), 2u);
}

TEST(PanelPress, SendIrMarksTheLastButton)
{
    PressRig rig;
    rig.touch.panel.Settings.NoRedMarking = 1;
    rig.touch.SendIr(2);
    rig.touch.SendIr(4);
    EXPECT_EQ(rig.touch.looks[2].BackColor, 102);
    EXPECT_EQ(rig.touch.looks[4].BackColor, 255);
    EXPECT_EQ(rig.touch.LastPressedButton, 4);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"Cmd 2", "Cmd 4"}));
}

TEST(PanelPress, ShortcutsAskFirst)
{
    PressRig rig;
    const int ctrlAlt = 2 | 4;
    rig.touch.panel.Settings.EditMenuDisabled = 1;
    rig.prompts.answers = {MsgResult::No};
    rig.touch.ciclo(84, ctrlAlt);
    EXPECT_EQ(rig.touch.panel.Settings.EditMenuDisabled, 1);
    EXPECT_EQ(rig.prompts.log.back().title, "Warning you are deactivating the protection against editing");
    EXPECT_EQ(rig.prompts.log.back().text, "This action will activate the pop-up menu on the right button");
    rig.prompts.answers = {MsgResult::Yes};
    rig.touch.ciclo(84, ctrlAlt | 1);
    EXPECT_EQ(rig.touch.panel.Settings.EditMenuDisabled, 0);
    rig.touch.ciclo(84, 2); // Ctrl alone: nothing asked
    EXPECT_EQ(rig.prompts.log.size(), 2u);

    rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    rig.touch.ciclo(87, ctrlAlt);
    EXPECT_EQ(rig.touch.panel.Settings.KeepOnTop, 1);
    EXPECT_TRUE(rig.window.topmost);
    rig.touch.ciclo(87, ctrlAlt);
    EXPECT_EQ(rig.touch.panel.Settings.KeepOnTop, 0);
    EXPECT_EQ(rig.prompts.log.back().text, "This action will Toggle the touch screen On Top/Not On Top");

    rig.touch.ciclo(67, ctrlAlt);
    EXPECT_EQ(rig.window.placementOpens, 1);

    rig.prompts.answers = {MsgResult::No};
    rig.touch.ciclo(73, ctrlAlt);
    EXPECT_EQ(rig.touch.panel.Settings.Rows, 4);
    EXPECT_EQ(rig.prompts.log.back().title, "Warning");
    rig.prompts.answers = {MsgResult::Yes};
    rig.prompts.inputs = {std::string("2")};
    rig.touch.ciclo(73, ctrlAlt);
    EXPECT_EQ(rig.touch.ButtonCount, 100);
    EXPECT_EQ(rig.button(1).ButtonCommand, "Shell Relaydeck.exe SER 2,2400,n,8,1 6C85F500010FCC");
}

TEST(PanelPress, RightPressAndKeyboardFocus)
{
    PressRig rig;
    rig.touch.panel.Settings.EditMenuDisabled = 0;
    rig.touch.PressButton(8, 2);
    EXPECT_EQ(rig.touch.EditedButton, 8);
    EXPECT_EQ(rig.window.menus, 1);
    EXPECT_TRUE(rig.sent().empty());
    rig.touch.PressButton(8, 4); // a middle button does nothing
    EXPECT_FALSE(rig.touch.Pressing());

    // Focus from the keyboard presses once, even a level button.
    rig.button(9).ButtonCommand = "Group1 101";
    rig.touch.ButtonFocus(9);
    while (rig.touch.Pressing())
        rig.touch.RepeatTurn();
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"Group1 101"});
    // The focus a mouse press brings with it does not press again.
    rig.touch.PressButton(9, 1);
    rig.touch.ButtonFocus(9);
    rig.touch.ButtonReleased();
    while (rig.touch.Pressing())
        rig.touch.RepeatTurn();
    EXPECT_EQ(rig.sent().size(), 2u);
}

TEST(PanelPress, PlacementDialogOk)
{
    PressRig rig;
    const TwipsRect before = rig.window.rect;
    const float rowHeight = rig.touch.layout.RowHeight;
    rig.touch.ApplyPlacement(before, false);
    EXPECT_EQ(rig.window.rect, before);
    EXPECT_EQ(rig.touch.panel.Settings.WindowWidth, int(before.width));
    rig.touch.ApplyPlacement({1500, 750, 6000, 4500}, false);
    const PanelSettings& s = rig.touch.panel.Settings;
    EXPECT_EQ(s.WindowLeft, 1500);
    EXPECT_EQ(s.WindowTop, 750);
    EXPECT_EQ(s.WindowWidth, 6000);
    EXPECT_EQ(s.WindowHeight, 4500);
    EXPECT_EQ(rig.touch.layout.ColumnWidth, 1200);
    rig.touch.ApplyPlacement(before, true);
    EXPECT_EQ(s.MainWindowText, "");
    EXPECT_EQ(rig.window.title, "");
    EXPECT_FLOAT_EQ(rig.touch.layout.RowHeight, rowHeight + 310.0f / 4);
}

TEST(PanelTransportStart, SerialModemAndTcp)
{
    {
        PanelRig rig;
        Panel p = GridPanel(2, 2, "S");
        p.Settings.TransportMode = 1;
        p.Settings.SerialPort = "";
        rig.writeTouchIni(p);
        EXPECT_TRUE(rig.touch.TouchPanelStartUp(""));
        EXPECT_EQ(rig.transport.openedPort, 1);
        EXPECT_EQ(rig.transport.openedSettings, "9600,n,8,1");
        EXPECT_EQ(rig.touch.panel.Settings.SerialPort, "1");
        EXPECT_TRUE(rig.transport.serialOut.empty());
    }
    {
        PanelRig rig;
        Panel p = GridPanel(2, 2, "M");
        p.Settings.TransportMode = 3;
        p.Settings.SerialPort = "2";
        p.Settings.PhoneNumber = "0551234";
        rig.writeTouchIni(p);
        EXPECT_TRUE(rig.touch.TouchPanelStartUp(""));
        EXPECT_EQ(rig.transport.openedPort, 2);
        EXPECT_EQ(rig.transport.clears, 1);
        EXPECT_EQ(rig.transport.serialOut, "ATDT0551234\r");
    }
    for (int mode : {1, 3}) {
        PanelRig rig;
        Panel p = GridPanel(2, 2, "F");
        p.Settings.TransportMode = std::int16_t(mode);
        p.Settings.SerialPort = "4";
        p.Settings.GroupLevelButtons = 1;
        rig.writeTouchIni(p);
        rig.transport.serialAvailable = false;
        EXPECT_FALSE(rig.touch.TouchPanelStartUp(""));
        ASSERT_EQ(rig.prompts.log.size(), 1u);
        EXPECT_EQ(rig.prompts.log[0].text, "COM Port not available. Change the Serial Port setting to another port.");
        EXPECT_TRUE(rig.transport.serialOut.empty());
        EXPECT_EQ(rig.touch.Nobeep, 0); // start-up stopped before its last step
    }
    {
        ::setenv("STAGORA_DIRECT_ACCESS_PORT", "15001", 1);
        PanelRig rig;
        Panel p = GridPanel(2, 2, "T");
        p.Settings.TransportMode = 2;
        p.Settings.ServerAddress = "server.local";
        rig.writeTouchIni(p);
        EXPECT_TRUE(rig.touch.TouchPanelStartUp(""));
        EXPECT_EQ(rig.transport.tcpLog, std::vector<std::string>{"connect server.local:15001"});
        ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    }
}

} // namespace
} // namespace stagora
