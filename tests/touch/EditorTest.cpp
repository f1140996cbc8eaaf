// The panel editor's items on the model's fakes: screen and button items,
// copy/insert/remove, the Action commands, files, transports and version.

#include "TouchFakes.h"

#include "dmx/touch/EditorMenu.h"

#include <gtest/gtest.h>

#include <fstream>

namespace stagora {
namespace {

using test::GridPanel;
using test::PanelRig;

// Every field of record n tells n apart.
PanelButton Marked(long n)
{
    // For n = 3 this gives a hidden button with ToggleMode 2, RadioButton set and MatrixButton
    // clear; for n = 4 a visible one with ToggleMode 1, MatrixButton set and RadioButton clear.
    // ToggleMode is 1 or 2 here, so a test that later finds 0 knows the editor put it there.
    PanelButton b;
    const std::string k = std::to_string(n);
    b.ButtonText = "T" + k;
    b.ButtonCommand = "C" + k;
    b.ButtonVisible = n % 2 == 0;
    b.ButtonColor = 1000 + std::int32_t(n);
    // The "1" is put in front as text, not added: record 2 holds "12" and record 100 holds "1100".
    // FontSizes counts on the "12".
    b.ButtonFontSize = "1" + k;
    b.ButtonPicture = "p" + k + ".jpg";
    b.ToggleMode = 1 + std::int32_t(n % 2);
    b.ToggleColor = 2000 + std::int32_t(n);
    b.ToggleText = "tt" + k;
    b.ToggleCommand = "tc" + k;
    b.RadioButton = n % 3 == 0;
    b.MatrixButton = n % 3 == 1;
    b.TogglePicture = "q" + k + ".jpg";
    // Starting at 500 keeps this field away from 1, the value that sets a check mark. The insert
    // and remove tests also need it to differ from record to record, as it is the one field that
    // stays behind when the others move.
    b.AskConfirmation = 500 + std::int32_t(n);
    return b;
}

// Starts the model from a Touch.ini full of marked records, so a test can tell by content which
// record ended up where. The grid is 2 x 2 unless a test asks for more, which leaves records 5 to
// 100 filled but outside the grid.
struct EditRig : PanelRig {
    explicit EditRig(int rows = 2, int columns = 2)
    {
        Panel p = GridPanel(rows, columns, "Edit");
        // Runs from record 0, the template, up to and including kPanelLastButton, so records
        // beyond the grid are marked too.
        for (long n = 0; n <= kPanelLastButton; ++n)
            p.button(n) = Marked(n);
        // Starts at 0 so that ToggleItems can see a toggle colour raise it to 1.
        p.Settings.NoRedMarking = 0;
        // The file has to be written before start-up runs, because start-up is what brings the
        // marked records into the model.
        writeTouchIni(p);
        touch.TouchPanelStartUp("");
    }
    // These three give references into the live model. A test that assigns through them changes
    // the model directly, with no dialog and no rebuild of the window.
    PanelEditor& editor() { return touch.editor; }
    PanelButton& button(int n) { return touch.panel.button(n); }
    PanelSettings& settings() { return touch.panel.Settings; }
    // A right press on grid button n (0: on the window outside the buttons).
    void edit(int n)
    {
        // Also chooses the record that later "butid", "TextIt", "TogId" or command clicks work on,
        // so call it before such a click.
        if (n == 0)
            touch.WindowRightPress();
        else
            touch.PressButton(n, 2);
    }
    // Needs at least one prompt in the log: back() on an empty log is undefined.
    const test::PromptRecord& lastPrompt() const { return prompts.log.back(); }
};

// Items are identified by array name and index together, since an index alone is not unique: 10
// occurs under "scrpic", "NCol" and "ModeIt".
TEST(PanelEditorMenu, TreeHoldsItsItemsWithTheirIndexes)
{
    const auto& tree = EditorMenuTree();
    // A linear search that returns a pointer into the tree, or nullptr when the pair is absent.
    // The pointer stays usable because `tree` lives until the end of the test.
    auto find = [&tree](std::string_view array, int index) -> const EditorMenuItem* {
        for (const auto& item : tree)
            if (item.array == array && item.index == index)
                return &item;
        return nullptr;
    };
    struct Case {
        const char* array;
        int index;
        const char* caption;
        int depth;
        bool hidden;
    };
    const Case cases[] = {
        {"Gen", 1, "Screen ", 0, false},
        {"scrpic", 10, "Insert a Background Picture in the Screen", 2, false},
        {"NCol", 10, "10", 2, false},
        {"Scrit", 20, "Always Get focus to this windows", 1, true},
        {"Scrit", 22, "Change the &size of the Touch Screen Panel", 1, false},
        {"butid", 4, "Action", 1, false},
        {"chanid", 8, "- 5%", 3, false},
        {"grit", 0, "Group Number", 3, true},
        {"grit", 12, "Fade Toggle Slow", 3, false},
        {"Chit", 0, "Chaser Number", 3, true},
        {"Acid", 12, "Clear all MCI Output (Sound and Video) ", 2, false},
        {"togglepicid", 20, "&Remove the Image from the button when pressed", 3, false},
        {"butid", 38, "Matrix Destination Button", 1, false},
        {"ModeIt", 0, "Local (on the same Computer of Orvalume)", 1, false},
        {"ModeIt", 3, "Modem on the serial port", 1, true},
        {"ModeIt", 10, "-", 1, true},
        {"ModeIt", 12, "Serial Port", 1, true},
        {"Gen", 15, "Exit", 0, false},
    };
    for (const Case& c : cases) {
        const EditorMenuItem* item = find(c.array, c.index);
        // Must be an ASSERT: the lines below dereference the pointer.
        ASSERT_NE(item, nullptr) << c.array << c.index;
        EXPECT_EQ(item->caption, c.caption) << c.array << c.index;
        EXPECT_EQ(item->depth, c.depth) << c.array << c.index;
        EXPECT_EQ(item->hidden, c.hidden) << c.array << c.index;
    }
    // Indexes may have gaps: "Gen" has an item 8 and an item 15 but no 10.
    EXPECT_EQ(find("Gen", 10), nullptr);
}

// Sets model values by hand and asks Checked about them. Rows and columns differ (3 and 4), so
// mixing them up would show.
TEST(PanelEditorMenu, CheckMarksFollowTheModel)
{
    EditRig rig(3, 4);
    rig.settings().TransportMode = 2;
    rig.settings().KeepOnTop = 0;
    rig.settings().NoRedMarking = 1;
    rig.settings().ShowStatusStrip = 1;
    rig.button(3).RadioButton = true;
    rig.button(3).AskConfirmation = 1;
    rig.edit(3);
    PanelEditor& e = rig.editor();
    EXPECT_TRUE(e.Checked("NRows", 3));
    EXPECT_FALSE(e.Checked("NRows", 4));
    EXPECT_TRUE(e.Checked("NCol", 4));
    EXPECT_TRUE(e.Checked("ModeIt", 2));
    EXPECT_FALSE(e.Checked("ModeIt", 0));
    // Items 5 and 6 are the two sides of one setting: with KeepOnTop 0 the first is unchecked and
    // the second checked. Items 12 and 13 of "butid" below pair up the same way over
    // AskConfirmation.
    EXPECT_FALSE(e.Checked("Scrit", 5));
    EXPECT_TRUE(e.Checked("Scrit", 6));
    EXPECT_FALSE(e.Checked("butid", 12));
    EXPECT_TRUE(e.Checked("butid", 13));
    EXPECT_TRUE(e.Checked("butid", 34));
    EXPECT_TRUE(e.Checked("Scrit", 24));
    // The click flips the flag, and Checked gives the new state at once, without the menu being
    // opened again.
    rig.editor().Click("butid", 34);
    EXPECT_FALSE(rig.button(3).RadioButton);
    EXPECT_FALSE(e.Checked("butid", 34));
    // AskConfirmation 500 is no 1: not checked.
    rig.edit(2);
    EXPECT_FALSE(e.Checked("butid", 13));
}

// Record 0 is no grid button but can be the source of a copy like the others.
TEST(PanelEditorMenu, RightPressOutsideTheButtonsEditsTheTemplate)
{
    EditRig rig;
    rig.edit(0);
    EXPECT_EQ(rig.touch.EditedButton, 0);
    EXPECT_EQ(rig.window.menus, 1);
    // The copy asks three times: first button, last button, then a confirmation. That makes the
    // three log entries checked below.
    rig.prompts.inputs = {"1", "2"};
    rig.prompts.answers = {MsgResult::Yes};
    rig.editor().Click("butid", 20);
    ASSERT_EQ(rig.prompts.log.size(), 3u);
    EXPECT_EQ(rig.prompts.log[0].text, "Input the number of the First button in which to copy all parameters of button "
                                       "n. 0Text: T0");
    EXPECT_EQ(rig.prompts.log[2].text, "Are you sure to copy all parameters of Button n.  0 From button n. 1 To Button n. 2");
    EXPECT_EQ(rig.button(1), Marked(0));
    EXPECT_EQ(rig.button(2), Marked(0));
    // The range is inclusive at both ends and stops there: 1 to 2 leaves record 3 alone.
    EXPECT_EQ(rig.button(3), Marked(3));
    // A disabled menu does not open.
    rig.settings().EditMenuDisabled = 1;
    rig.edit(2);
    EXPECT_EQ(rig.window.menus, 1);
}

// The range typed by the user is cut to the records 0 to 100, whatever the size of the grid.
TEST(PanelEditorMenu, CopyTouchesOnlyRecordsThatExist)
{
    struct Case {
        const char *first, *last;
        long lowChanged, highChanged; // -1: none
    };
    // "-5" to "1" reaches records 0 and 1; "99" to "250" reaches 99 and 100; "4" to "3" is an
    // empty range and copies nothing; "2" to "2" copies to one record.
    const Case cases[] = {{"-5", "1", 0, 1}, {"99", "250", 99, 100}, {"4", "3", -1, -1}, {"2", "2", 2, 2}};
    for (const Case& c : cases) {
        // A new rig for each case, so copies made by one case cannot hide a failure in the next.
        EditRig rig;
        rig.edit(4);
        rig.prompts.inputs = {c.first, c.last};
        rig.prompts.answers = {MsgResult::Yes};
        rig.editor().Click("butid", 20);
        for (long i = 0; i <= kPanelLastButton; ++i) {
            const bool changed = c.lowChanged >= 0 && i >= c.lowChanged && i <= c.highChanged;
            // The condition groups as (changed || i == 4). Record 4 is the source, so it equals
            // Marked(4) in each case, even when nothing is copied.
            EXPECT_EQ(rig.button(int(i)), changed || i == 4 ? Marked(4) : Marked(i)) << c.first << ".." << c.last << " " << i;
        }
    }
    // Answering No at the confirmation leaves the target range as it was, although both numbers
    // were given.
    EditRig no;
    no.edit(1);
    no.prompts.inputs = {"2", "4"};
    no.prompts.answers = {MsgResult::No};
    no.editor().Click("butid", 20);
    EXPECT_EQ(no.button(2), Marked(2));
}

TEST(PanelEditorScreen, TogglesAndTopmost)
{
    EditRig rig;
    rig.edit(3);
    rig.editor().Click("Scrit", 5);
    EXPECT_EQ(rig.settings().KeepOnTop, 1);
    EXPECT_TRUE(rig.window.topmost);
    rig.editor().Click("Scrit", 6);
    EXPECT_EQ(rig.settings().KeepOnTop, 0);
    EXPECT_FALSE(rig.window.topmost);

    // The starting value is read rather than assumed, as it comes from GridPanel. Two clicks must
    // bring it back, with one rebuild for each click.
    const std::int16_t before = rig.settings().ShowStatusStrip;
    const int builds = rig.window.builds;
    rig.editor().Click("Scrit", 24);
    EXPECT_NE(rig.settings().ShowStatusStrip, before);
    rig.editor().Click("Scrit", 24);
    EXPECT_EQ(rig.settings().ShowStatusStrip, before);
    EXPECT_EQ(rig.window.builds, builds + 2);

    // Rows and columns are set one after the other and ButtonCount follows: 5 x 3 = 15.
    rig.editor().Click("NRows", 5);
    rig.editor().Click("NCol", 3);
    EXPECT_EQ(rig.touch.ButtonCount, 15);

    rig.editor().Click("Scrit", 22);
    EXPECT_EQ(rig.window.placementOpens, 1);
}

TEST(PanelEditorScreen, StartOnTopAndMenuQuestions)
{
    EditRig rig;
    // Answers are used up in the order of the clicks: the first Yes for item 7, then Yes and No
    // for the two clicks on item 8.
    rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No};
    rig.editor().Click("Scrit", 7);
    EXPECT_EQ(rig.settings().KeepOnTop, 1);
    EXPECT_TRUE(rig.window.topmost);
    EXPECT_EQ(rig.lastPrompt().title, "Warning, you are going to put this window always on top");
    rig.editor().Click("Scrit", 8);
    EXPECT_EQ(rig.settings().EditMenuDisabled, 1);
    // Item 8 is not a toggle. The answer itself becomes the setting: Yes stores 1, No stores 0.
    rig.editor().Click("Scrit", 8);
    EXPECT_EQ(rig.settings().EditMenuDisabled, 0);
}

// std::nullopt stands for a cancelled dialog and differs from an empty answer: the first keeps the
// title, the second stores an empty one. Both rebuild the window, hence builds + 2.
TEST(PanelEditorScreen, TitleCancelKeepsItAndEmptyHidesIt)
{
    EditRig rig;
    int builds = rig.window.builds;
    rig.prompts.inputs = {std::nullopt};
    rig.editor().Click("Scrit", 15);
    EXPECT_EQ(rig.settings().MainWindowText, "Edit");
    EXPECT_EQ(rig.window.title, "Edit");
    EXPECT_EQ(rig.lastPrompt().title, "Screen Caption");
    rig.prompts.inputs = {""};
    rig.editor().Click("Scrit", 15);
    EXPECT_EQ(rig.settings().MainWindowText, "");
    EXPECT_EQ(rig.window.title, "");
    EXPECT_EQ(rig.window.builds, builds + 2);
}

// The item puts the record's number in front of its text without looking for one already there, so
// a second run adds it again.
TEST(PanelEditorButton, AddButtonNumberTwice)
{
    EditRig rig;
    rig.button(3).ButtonText = "Go";
    rig.edit(3);
    rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    rig.editor().Click("butid", 10);
    rig.editor().Click("butid", 10);
    EXPECT_EQ(rig.button(3).ButtonText, "[3] [3] Go");
    // Records outside the 2 x 2 grid are numbered as well, up to the last one.
    EXPECT_EQ(rig.button(100).ButtonText, "[100] [100] T100");
    // The caption on screen has to follow the record without a further call from the test.
    EXPECT_EQ(rig.touch.looks[3].Caption, "[3] [3] Go");
    rig.prompts.answers = {MsgResult::No};
    rig.editor().Click("butid", 10);
    EXPECT_EQ(rig.button(3).ButtonText, "[3] [3] Go");
}

// "TextIt" 4 asks for consent and then a size for all the records; "TextIt" 2 asks for the size of
// the edited button only.
TEST(PanelEditorButton, FontSizes)
{
    EditRig rig;
    rig.edit(2);
    // Answered 0: no size changes, but a rebuild.
    int builds = rig.window.builds;
    rig.prompts.answers = {MsgResult::Yes};
    rig.prompts.inputs = {"0"};
    rig.editor().Click("TextIt", 4);
    // "12" is the size Marked(2) began with.
    EXPECT_EQ(rig.button(2).ButtonFontSize, "12");
    EXPECT_EQ(rig.window.builds, builds + 1);
    rig.prompts.answers = {MsgResult::Yes};
    rig.prompts.inputs = {"14"};
    rig.editor().Click("TextIt", 4);
    for (long i = 0; i <= kPanelLastButton; ++i)
        EXPECT_EQ(rig.button(int(i)).ButtonFontSize, "14");
    // The size is stored as text, but the look of the button carries it as a number.
    EXPECT_EQ(rig.touch.looks[4].PointSize, 14);
    // Refused at the question: no rebuild.
    builds = rig.window.builds;
    rig.prompts.answers = {MsgResult::No};
    rig.editor().Click("TextIt", 4);
    EXPECT_EQ(rig.window.builds, builds);
    // One button, stored as typed.
    rig.prompts.inputs = {"big"};
    rig.editor().Click("TextIt", 2);
    EXPECT_EQ(rig.button(2).ButtonFontSize, "big");
    // "big" is not a number, so the button is shown at 10 while the record keeps the text.
    EXPECT_EQ(rig.touch.looks[2].PointSize, 10);
}

// The upper limit is the grid, not the record array: with 2 x 2 buttons, 5 is refused although
// record 5 exists.
TEST(PanelEditorButton, SetASpecificButtonVisible)
{
    struct Case {
        const char* answer;
        bool shown; // button 3 shown, else the message
    };
    // "2.6" is rounded to 3 rather than cut to 2. An empty answer is refused with the same message
    // as 0.
    const Case cases[] = {{"3", true}, {"0", false}, {"5", false}, {"", false}, {"2.6", true}};
    for (const Case& c : cases) {
        EditRig rig; // 2 x 2; buttons 1 and 3 are hidden
        const int builds = rig.window.builds;
        rig.prompts.inputs = {std::string(c.answer)};
        rig.editor().Click("VisIt", 3);
        EXPECT_EQ(rig.button(3).ButtonVisible, c.shown) << c.answer;
        if (!c.shown) {
            EXPECT_EQ(rig.lastPrompt().text, "Button out of range") << c.answer;
            EXPECT_EQ(rig.lastPrompt().title, "Warning: invalid button number");
        }
        // The window is rebuilt once whether the number was accepted or not.
        EXPECT_EQ(rig.window.builds, builds + 1) << c.answer;
    }
}

// The record has fourteen fields and AskConfirmation is the one that does not move. Inserting at 3
// moves record 3 to 4, then fills 3 from record 2 and resets some of its fields.
TEST(PanelEditorButton, InsertMovesThirteenFields)
{
    EditRig rig; // 2 x 2
    rig.edit(3);
    rig.prompts.answers = {MsgResult::Yes};
    rig.editor().Click("butid", 22);
    // Record 4 ends as "T3", "C3" and so on, but keeps its own AskConfirmation of 504. Its other
    // old contents are gone; they are not pushed on to record 5.
    PanelButton four = Marked(3);
    four.AskConfirmation = Marked(4).AskConfirmation;
    EXPECT_EQ(rig.button(4), four);
    // The inserted button is not blank: it takes picture, font size, visibility and toggle texts
    // from record 2 ("p2.jpg", "12"). Text and command are emptied, the colour is replaced,
    // ToggleMode becomes 0, and AskConfirmation remains 503.
    PanelButton three = Marked(2);
    three.ButtonText = "";
    three.ButtonCommand = "";
    three.ButtonColor = -2147483637;
    three.ToggleMode = 0;
    three.AskConfirmation = Marked(3).AskConfirmation;
    EXPECT_EQ(rig.button(3), three);
    EXPECT_EQ(rig.button(2), Marked(2));
    EXPECT_EQ(rig.button(5), Marked(5));
}

// Each record from the edited one to the end of the grid takes the next one's fields,
// AskConfirmation excepted.
TEST(PanelEditorButton, RemoveTakesTheNextRecords)
{
    EditRig rig; // 2 x 2
    rig.edit(3);
    rig.prompts.answers = {MsgResult::Yes};
    rig.editor().Click("butid", 24);
    // The last grid button, 4, is filled from record 5, which lies outside the grid. Record 5
    // itself stays, so its contents are then held twice.
    PanelButton three = Marked(4), four = Marked(5);
    three.AskConfirmation = Marked(3).AskConfirmation;
    four.AskConfirmation = Marked(4).AskConfirmation;
    EXPECT_EQ(rig.button(3), three);
    EXPECT_EQ(rig.button(4), four);
    EXPECT_EQ(rig.button(5), Marked(5));

    // The full grid tests the end of the array: 99 takes record 100, while 100 has no successor
    // and must stay as it is.
    EditRig full(10, 10);
    full.edit(99);
    full.prompts.answers = {MsgResult::Yes};
    full.editor().Click("butid", 24);
    PanelButton ninetyNine = Marked(100);
    ninetyNine.AskConfirmation = Marked(99).AskConfirmation;
    EXPECT_EQ(full.button(99), ninetyNine);
    EXPECT_EQ(full.button(100), Marked(100));
}

TEST(PanelEditorButton, ToggleItems)
{
    EditRig rig;
    rig.edit(2);
    rig.prompts.inputs = {"Group1 TOG"};
    rig.editor().Click("TogId", 6);
    EXPECT_EQ(rig.button(2).ToggleCommand, "Group1 TOG");
    EXPECT_EQ(rig.button(2).ToggleMode, 1);
    EXPECT_EQ(rig.settings().NoRedMarking, 0);

    // Button 3 starts with ToggleMode 2, so both the 1 after a Yes and the 0 after a No are
    // visible changes.
    rig.edit(3);
    rig.prompts.answers = {MsgResult::Yes};
    rig.window.colors = {255};
    rig.editor().Click("TogId", 2);
    EXPECT_EQ(rig.button(3).ToggleColor, 255);
    EXPECT_EQ(rig.button(3).ToggleMode, 1);
    // Choosing a toggle colour also raises this panel-wide setting, which the command item above
    // left at 0.
    EXPECT_EQ(rig.settings().NoRedMarking, 1);

    rig.prompts.answers = {MsgResult::No};
    rig.editor().Click("TogId", 2);
    EXPECT_EQ(rig.button(3).ToggleMode, 0);
}

// No colour is queued in the fake window, so its colour dialog counts as cancelled. Neither the
// record, the panel setting nor the build count may change.
TEST(PanelEditorButton, CancelledColourChangesNothing)
{
    EditRig rig;
    rig.edit(4);
    const int builds = rig.window.builds;
    rig.editor().Click("butid", 2);
    EXPECT_EQ(rig.button(4), Marked(4));
    rig.settings().NoRedMarking = 0;
    // Here the question is answered Yes and only the colour is cancelled: the Yes alone must not
    // switch anything.
    rig.prompts.answers = {MsgResult::Yes};
    rig.editor().Click("TogId", 2);
    EXPECT_EQ(rig.button(4), Marked(4));
    EXPECT_EQ(rig.settings().NoRedMarking, 0);
    EXPECT_EQ(rig.window.builds, builds);
    // With a colour queued the same item works, and the new colour reaches both the record and the
    // look.
    rig.window.colors = {65535};
    rig.editor().Click("butid", 2);
    EXPECT_EQ(rig.button(4).ButtonColor, 65535);
    EXPECT_EQ(rig.touch.looks[4].BackColor, 65535);
}

TEST(PanelEditorButton, CommandTextAndImages)
{
    EditRig rig;
    rig.touch.brand = BrandForEdition(1, {});
    rig.edit(2);
    // One answer for each of four clicks: "CFD" is stored, the empty one leaves the command alone,
    // "Go" is stored as the text, and the cancel leaves that text.
    rig.prompts.inputs = {"CFD", std::string(), "Go", std::nullopt};
    rig.editor().Click("butid", 0);
    EXPECT_EQ(rig.lastPrompt().title, "Edit Lumacast Command for button n. 2  Text: T2");
    EXPECT_EQ(rig.lastPrompt().text, "Be sure that this command is a valid Lumacast Command\r\rButton n.  2  Text: T2");
    rig.editor().Click("butid", 0);
    EXPECT_EQ(rig.button(2).ButtonCommand, "CFD");
    rig.editor().Click("TextIt", 1);
    rig.editor().Click("TextIt", 1);
    EXPECT_EQ(rig.button(2).ButtonText, "Go");

    // The test does not create pics/a.jpg: the path is stored as chosen. The second click is a
    // cancel and keeps it.
    rig.prompts.files = {std::string("pics/a.jpg"), std::nullopt};
    rig.editor().Click("picid", 10);
    EXPECT_EQ(rig.button(2).ButtonPicture, "pics/a.jpg");
    EXPECT_EQ(rig.lastPrompt().text, "Open Image File");
    rig.editor().Click("picid", 10);
    EXPECT_EQ(rig.button(2).ButtonPicture, "pics/a.jpg");
    rig.editor().Click("picid", 20);
    EXPECT_EQ(rig.button(2).ButtonPicture, "");
    // Button 2 starts visible, being even, so the click hides it in both the record and its look.
    rig.editor().Click("VisIt", 2);
    EXPECT_FALSE(rig.button(2).ButtonVisible);
    EXPECT_FALSE(rig.touch.looks[2].Visible);
    rig.editor().Click("butid", 9);
    // Item 9 shows all the records, those outside the grid included.
    for (long i = 0; i <= kPanelLastButton; ++i)
        EXPECT_TRUE(rig.button(int(i)).ButtonVisible);
}

// ---- Action commands ----

TEST(PanelEditorAction, CommandsFromNumbers)
{
    // One row is one click on an Action item: the answers queued for its dialogs, and the command
    // or the message that must result.
    struct Case {
        const char* array;
        int index;
        std::vector<std::string> answers;
        const char* command;  // nullptr: left unchanged
        const char* message;  // nullptr: none
    };
    // The accepted ranges show at their ends: channels 1024 but not 1025, groups 48 but not 49,
    // chasers 8 but not 9. A channel is read as a leading number, so "12a" gives 12, while "0.5"
    // passes and is written ".5". A level keeps its typed space, hence the two spaces in "CNL 7
    // 50", and an empty level changes nothing without a message. A cue is trimmed text and need
    // not be a number.
    const Case cases[] = {
        {"chanid", 3, {"1024"}, "CNL 1024 100", nullptr},
        {"chanid", 6, {"12"}, "CNL 12 104", nullptr},
        {"chanid", 2, {"0"}, nullptr, "Invalid Channel number"},
        {"chanid", 2, {"1025"}, nullptr, "Invalid Channel number"},
        {"chanid", 5, {""}, nullptr, "Invalid Channel number"},
        {"chanid", 7, {"0.5"}, "CNL .5 101", nullptr},
        {"chanid", 8, {"12a"}, "CNL 12 103", nullptr},
        {"chanid", 1, {"7", " 50"}, "CNL 7  50", nullptr},
        {"chanid", 1, {"7", ""}, nullptr, nullptr},
        {"grit", 4, {"48"}, "Group48 TOG", nullptr},
        {"grit", 7, {"3"}, "Group3 102", nullptr},
        {"grit", 5, {"3"}, "Group3 101", nullptr},
        {"grit", 8, {"3"}, "Group3 104", nullptr},
        {"grit", 11, {"2"}, "Group2 FADM", nullptr},
        {"grit", 1, {"5", "80"}, "Group5 80", nullptr},
        {"grit", 2, {"49"}, nullptr, "Invalid group number"},
        {"Chit", 4, {"8"}, "Chaser8 STEP", nullptr},
        {"Chit", 3, {"2"}, "Chaser2 TOG", nullptr},
        {"Chit", 1, {"9"}, nullptr, "Invalid chaser number"},
        {"Acid", 5, {" 3 "}, "Cue 3", nullptr},
        {"Acid", 5, {"abc"}, "Cue abc", nullptr},
        {"Acid", 5, {"15.5"}, "Cue 15.5", nullptr},
        {"Acid", 5, {""}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EditRig rig;
        rig.edit(3);
        // Pushed in the order the dialogs ask: the number first, then the level where there is
        // one.
        for (const auto& a : c.answers)
            rig.prompts.inputs.push_back(a);
        const int builds = rig.window.builds;
        rig.editor().Click(c.array, c.index);
        const std::string label = std::string(c.array) + std::to_string(c.index) + " " + c.answers.front();
        // "C3" is the command Marked(3) began with, so it means nothing was stored.
        EXPECT_EQ(rig.button(3).ButtonCommand, c.command ? c.command : "C3") << label;
        if (c.message)
            EXPECT_EQ(rig.lastPrompt().text, c.message) << label;
        else
            EXPECT_EQ(rig.lastPrompt().kind, "input") << label;
        // A command does not show on the panel, so storing or refusing one causes no rebuild.
        EXPECT_EQ(rig.window.builds, builds) << label;
    }
}

// The second dialog quotes the number given to the first: the answer "4" appears as "Group N. 4".
TEST(PanelEditorAction, DialogTextsNameTheBrand)
{
    EditRig rig;
    rig.touch.brand = BrandForEdition(1, {});
    rig.edit(1);
    rig.prompts.inputs = {"4", "30"};
    rig.editor().Click("grit", 1);
    // Must be an ASSERT, as the entries are read by position below.
    ASSERT_EQ(rig.prompts.log.size(), 2u);
    EXPECT_EQ(rig.prompts.log[0].text, "Be sure that the Group is assigned in Lumacast");
    EXPECT_EQ(rig.prompts.log[0].title, "Input a valid Lumacast Group Number (1 to 48)");
    EXPECT_EQ(rig.prompts.log[1].text, "Input the level (from 0 to 100) for Group N. 4");
    EXPECT_EQ(rig.prompts.log[1].title, "Group Level");
}

TEST(PanelEditorAction, FixedCommandsAndNone)
{
    EditRig rig;
    rig.edit(2);
    // These items store their command at once, so no answers are queued for them.
    const std::pair<int, const char*> fixed[] = {{9, "CFD"},  {10, "BAK"}, {11, "CLR"}, {12, "Clear All"},
                                                 {13, "BOut"}, {16, "Esc"}, {31, "EXIT"}};
    for (const auto& [index, command] : fixed) {
        rig.editor().Click("Acid", index);
        EXPECT_EQ(rig.button(2).ButtonCommand, command);
    }
    // After the No the button still holds "EXIT", the last command of the table above. The Yes
    // empties only the command and leaves the text.
    rig.prompts.answers = {MsgResult::No, MsgResult::Yes};
    rig.editor().Click("Acid", 1);
    EXPECT_EQ(rig.button(2).ButtonCommand, "EXIT");
    EXPECT_EQ(rig.lastPrompt().title, "Warning you are erasing this button");
    rig.editor().Click("Acid", 1);
    EXPECT_EQ(rig.button(2).ButtonCommand, "");
    EXPECT_EQ(rig.button(2).ButtonText, "T2");
}

// A chosen file is taken only if it exists and has the right extension, whose case does not
// matter: p.TSF is accepted.
TEST(PanelEditorAction, LoadPanelAndMacroFiles)
{
    EditRig rig;
    rig.edit(2);
    const std::string tsf = rig.dir.file("p.TSF"), txt = rig.dir.file("m.txt"), other = rig.dir.file("n.doc");
    // The content "x" is enough, since choosing a file for a command does not load it.
    for (const auto& f : {tsf, txt, other})
        std::ofstream(f) << "x";
    // One file for each of three clicks: a missing one, one with the wrong extension, and a good
    // one. Only the last stores a command and leads to the question about saving.
    rig.prompts.files = {rig.dir.file("missing.tsf"), other, tsf};
    rig.editor().Click("Acid", 14);
    rig.editor().Click("Acid", 14);
    EXPECT_EQ(rig.button(2).ButtonCommand, "C2");
    rig.prompts.answers = {MsgResult::No};
    rig.editor().Click("Acid", 14);
    EXPECT_EQ(rig.button(2).ButtonCommand, "LOAD " + tsf);
    EXPECT_EQ(rig.lastPrompt().text, "Do you want to save your file now?");
    EXPECT_EQ(rig.lastPrompt().title, "Save your current file");

    // Yes runs Save.
    const std::string saved = rig.dir.file("saved");
    // Two file dialogs open in one click: the first picks the panel to load, the second the name
    // for the save.
    rig.prompts.files = {tsf, saved};
    rig.prompts.answers = {MsgResult::Yes};
    rig.editor().Click("Acid", 14);
    Panel back;
    ASSERT_TRUE(LoadPanelFile(back, saved));
    // The saved panel already holds the new LOAD command, so the command must be stored before the
    // save runs.
    EXPECT_EQ(back.button(2).ButtonCommand, "LOAD " + tsf);

    // The macro item wants .txt: the .doc is refused and leaves the LOAD command in place.
    rig.prompts.files = {other, txt};
    rig.editor().Click("Acid", 15);
    EXPECT_EQ(rig.button(2).ButtonCommand, "LOAD " + tsf);
    rig.editor().Click("Acid", 15);
    EXPECT_EQ(rig.button(2).ButtonCommand, "MACRO " + txt);
}

// ---- files, transports, version ----

TEST(PanelEditorFiles, OpenOnlyTsfPanels)
{
    EditRig rig;
    Panel other = GridPanel(3, 3, "Other");
    const std::string txt = rig.dir.file("panel.txt"), tsf = rig.dir.file("PANEL.TSF");
    // Both files hold the same valid panel, so panel.txt can only be refused for its name.
    ASSERT_TRUE(SavePanelFile(other, txt));
    ASSERT_TRUE(SavePanelFile(other, tsf));
    int builds = rig.window.builds;
    // A refused name and a cancelled dialog end alike: same panel, no rebuild.
    rig.prompts.files = {txt, std::nullopt};
    rig.editor().Click("Gen", 4);
    rig.editor().Click("Gen", 4);
    EXPECT_EQ(rig.settings().MainWindowText, "Edit");
    EXPECT_EQ(rig.window.builds, builds);
    rig.prompts.files = {tsf};
    rig.editor().Click("Gen", 4);
    EXPECT_EQ(rig.settings().MainWindowText, "Other");
    // The grid comes with the loaded panel: 3 x 3 = 9 buttons instead of 4.
    EXPECT_EQ(rig.touch.ButtonCount, 9);
    EXPECT_EQ(rig.window.builds, builds + 1);
}

TEST(PanelEditorFiles, SaveAndExportWriteTheNameGiven)
{
    EditRig rig;
    // Left, top, width and height with fractions. Saving stores whole numbers, rounded to the
    // nearest: 60.6 becomes 61 and 5000.7 becomes 5001, while 120.4 becomes 120.
    rig.window.rect = {120.4f, 60.6f, 8000.2f, 5000.7f};
    const std::string show1 = rig.dir.file("show1"), ce = rig.dir.file("ce");
    rig.prompts.files = {show1, ce};
    rig.editor().Click("Gen", 5);
    EXPECT_EQ(rig.lastPrompt().title, "OVL Touch Screen Files (*.tsf)|*.tsf");
    Panel back;
    // Loading by the bare name "show1" proves that no extension was added; the check for ".kpf"
    // below does the same for the export.
    ASSERT_TRUE(LoadPanelFile(back, show1));
    EXPECT_EQ(back.Settings.WindowWidth, 8000);
    EXPECT_EQ(back.Settings.WindowHeight, 5001);
    EXPECT_EQ(back.Settings.WindowTop, 61);
    EXPECT_EQ(back.Settings.WindowLeft, 120);
    EXPECT_EQ(back.button(3), Marked(3));
    rig.editor().Click("Gen", 6);
    EXPECT_TRUE(FileExists(ce));
    EXPECT_FALSE(FileExists(ce + ".kpf"));

    // A file that cannot be written is reported.
    rig.prompts.files = {rig.dir.file("no/such/folder/x.tsf")};
    rig.editor().Click("Gen", 5);
    EXPECT_EQ(rig.lastPrompt().kind, "message");
    EXPECT_NE(rig.lastPrompt().text.find("could not be written"), std::string::npos);
}

// The change is made in memory only, so finding it in Touch.ini shows that the exit wrote the
// file.
TEST(PanelEditorFiles, ExitStoresTouchIniAndCloses)
{
    EditRig rig;
    rig.button(2).ButtonCommand = "Changed";
    rig.editor().Click("Gen", 15);
    // At least one close is required; a repeated close is allowed.
    EXPECT_GE(rig.window.closes, 1);
    Panel back;
    ASSERT_TRUE(LoadPanelFile(back, TouchIniPath(rig.app)));
    EXPECT_EQ(back.button(2).ButtonCommand, "Changed");
}

TEST(PanelEditorTransport, ModeItems)
{
    EditRig rig;
    // Differs from the port answered below, so a stored "2" can only come from the dialog.
    rig.settings().SerialPort = "3";
    rig.settings().ServerAddress = "host.example";
    // Serial: port 2 opened.
    rig.prompts.inputs = {"2"};
    rig.editor().Click("ModeIt", 1);
    EXPECT_EQ(rig.settings().TransportMode, 1);
    EXPECT_EQ(rig.settings().SerialPort, "2");
    EXPECT_EQ(rig.transport.openedPort, 2);
    EXPECT_EQ(rig.transport.openedSettings, "9600,n,8,1");
    EXPECT_TRUE(rig.transport.serialOpen);
    EXPECT_EQ(rig.lastPrompt().text, "You may need to restart this application to validate changes");
    // An empty answer stores "" and the port in use opens again.
    rig.prompts.inputs = {""};
    rig.editor().Click("ModeIt", 1);
    EXPECT_EQ(rig.settings().SerialPort, "");
    EXPECT_EQ(rig.transport.openedPort, 2);
    EXPECT_TRUE(rig.transport.serialOpen);
    // Local leaves the port open.
    rig.editor().Click("ModeIt", 0);
    EXPECT_EQ(rig.settings().TransportMode, 0);
    EXPECT_TRUE(rig.transport.serialOpen);
    EXPECT_EQ(rig.lastPrompt().text, "You may need to restart this application to validate changes");
    // TCP-IP answered "": mode 2, the address kept.
    rig.prompts.inputs = {""};
    rig.editor().Click("ModeIt", 2);
    EXPECT_EQ(rig.settings().TransportMode, 2);
    EXPECT_EQ(rig.settings().ServerAddress, "host.example");
    EXPECT_EQ(rig.lastPrompt().title, "TCP-IP Setting");
    // The hidden address item changes the address only.
    rig.prompts.inputs = {"10.0.0.9"};
    // Set away from 2 so that a change of mode by the address item would show.
    rig.settings().TransportMode = 0;
    rig.editor().Click("ModeIt", 11);
    EXPECT_EQ(rig.settings().ServerAddress, "10.0.0.9");
    EXPECT_EQ(rig.settings().TransportMode, 0);
    // Hidden modem and phone items do nothing.
    const std::size_t prompts = rig.prompts.log.size();
    rig.editor().Click("ModeIt", 3);
    rig.editor().Click("ModeIt", 13);
    EXPECT_EQ(rig.prompts.log.size(), prompts);
    EXPECT_EQ(rig.settings().TransportMode, 0);
}

TEST(PanelEditorTransport, APortThatCannotOpenIsReported)
{
    EditRig rig;
    // Makes the fake refuse to open a port. It still records the number, so openedPort here tells
    // which port was tried.
    rig.transport.serialAvailable = false;
    rig.prompts.inputs = {"7", "8"};
    rig.editor().Click("ModeIt", 1);
    EXPECT_EQ(rig.transport.openedPort, 7);
    EXPECT_EQ(rig.lastPrompt().text, "COM Port not available. Change the Serial Port setting to another port.");
    // The hidden port item: the same message, the mode unchanged.
    rig.settings().TransportMode = 2;
    rig.editor().Click("ModeIt", 12);
    EXPECT_EQ(rig.transport.openedPort, 8);
    EXPECT_EQ(rig.settings().TransportMode, 2);
    EXPECT_EQ(rig.lastPrompt().text, "COM Port not available. Change the Serial Port setting to another port.");
    rig.transport.serialAvailable = true;
    rig.prompts.inputs = {"5"};
    rig.editor().Click("ModeIt", 12);
    // On success item 12 says nothing more, so its input dialog stays the last entry, whereas item
    // 1 adds the notice about restarting.
    EXPECT_EQ(rig.lastPrompt().kind, "input");
}

TEST(PanelEditorVersion, NamesTheBrand)
{
    EditRig rig;
    rig.touch.brand = BrandForEdition(1, {});
    rig.editor().Click("Gen", 8);
    EXPECT_EQ(rig.lastPrompt().text, "You are running Lumacast Touch Screen Panel Version  957");
    // rfind with position 0 matches only at the start, so the title must begin with this text and
    // may go on freely.
    EXPECT_EQ(rig.lastPrompt().title.rfind(" Lumacast Touch Screen Panel", 0), 0u);
}

} // namespace
} // namespace stagora
