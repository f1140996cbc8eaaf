// The List View window's model: the Immediate Window with its personality
// files, the spot and filter library views and the channel icon look-up,
// with the Moving Light Window and the fader screen's mix behind it.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/movinglight/ListViewLink.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"
#include "support/FixtureDefinitions.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace stagora {
namespace {

using Strings = std::vector<std::string>;

// Channel Options as the list fills it.
struct RecordingChannelOptions : ChannelOptionsPort {
    // The list asks this before filling the window; tests set visible to false to play a closed
    // window.
    bool Visible() override { return visible; }
    void ShowNormal() override { ++shown; }
    void SpotPicked(const SpotPick& p) override { picks.push_back(p); }
    void AppendFilterText(const std::string& t) override { filter += t; }
    bool visible = true;
    int shown = 0;
    std::vector<SpotPick> picks;
    std::string filter;
};

// Drives the list view together with the windows behind it. A click on a parameter goes from lv to
// the slider in ml, from there to the fader desk and on to the counting output, so tests can check
// the slider, the preset and the number of sends. Dialogs are answered from the queues in prompts
// and programs are only noted by launcher. Files live in a temporary folder.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildLevelLabels(m);
        m.ChannelCount = 2048;
        // Both folders point at the temporary one, so the libraries, the gobos folder and the
        // personality files are found there.
        m.AppFolder = app.folder();
        m.DialogFolder = app.folder();
        // Without these two callbacks a slider change would stay inside the Moving Light Window
        // and never reach the desk.
        ml.manda = [this] { desk.manda(); };
        ml.livellogr = [this] { desk.livellogr(); };
        ConnectListView(lv, ml);
        lv.chan = &chan;
        lv.ScreenWidth = 15360;
        lv.ScreenHeight = 11520;
    }
    // A moving light of count channels at first, shown in the Moving Light Window.
    void fixture(long first, long count, const std::string& type = "Wash 250")
    {
        // The labels P1, P2 and so on number the channels from the fixture's own first one, as the
        // +Chan column does.
        test::DefineFixture(m, first, count);
        for (long c = first; c < first + count; ++c) {
            m.ChannelTexts[c] = "P" + std::to_string(c - first + 1);
            m.ChannelTypes[c] = type;
        }
        selector.aggiornacomboscanners();
        // Rebuilding the list leaves no fixture chosen, so the choice is made after it and before
        // the window is shown.
        m.CurrentFixture = 1;
        ml.ShowMovingLightWindow(1000, 0, 10200, 8700);
        ml.Moved(1000, 0);
        ml.Attivazione();
    }
    // A file of the program folder, its folders made.
    void write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(app.file(name)).parent_path());
        app.write(name, bytes);
    }
    // The file holds only the word icon; what the tests look at is the key made from its name.
    void gobo(const std::string& name) { write("gobos/" + name, "icon"); }
    Strings texts() const
    {
        Strings out;
        for (const ListEntry& e : lv.Entries)
            out.push_back(e.text);
        return out;
    }
    Strings column(int sub) const
    {
        Strings out;
        for (const ListEntry& e : lv.Entries)
            out.push_back(e.subItem(sub));
        return out;
    }

    test::TempFolder app;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::CountingOutput output;
    // The objects below refer to one another, so the order of these members matters: memory and
    // output before the desk, prompts before the window, the window before the selector.
    FaderDesk desk{m, output};
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    Vozad ml{m, prompts};
    ToolbarFixtureSelector selector{m, &ml};
    listv lv{m, prompts, launcher};
    RecordingChannelOptions chan;
};

// ---- The window ----

TEST_F(ListViewTest, ResizeKeepsTheLeastSizeAndFitsTheList)
{
    struct Case {
        long w, h, width, height, listWidth, listHeight;
    };
    const Case cases[] = {
        {3000, 2000, 4500, 3500, 3100, 3000},
        {8000, 6000, 8000, 6000, 6600, 5500},
        {4500, 3500, 4500, 3500, 3100, 3000},
    };
    // The window is never smaller than 4500 by 3500, and the list takes 1400 less in width and 500
    // less in height. 3000 by 2000 is therefore raised to the least size, which leaves a list of
    // 3100 by 3000.
    for (const Case& c : cases) {
        lv.Resize(c.w, c.h);
        EXPECT_EQ(lv.Width, c.width);
        EXPECT_EQ(lv.Height, c.height);
        EXPECT_EQ(lv.ListWidth, c.listWidth);
        EXPECT_EQ(lv.ListHeight, c.listHeight);
    }
}

TEST_F(ListViewTest, FirstLoadAtTheCornerThenWhereItWasClosed)
{
    lv.ShowFilterLibrary();
    EXPECT_EQ(lv.Left, 0);
    EXPECT_EQ(lv.Top, 0);
    // The place is remembered beyond Unload, so the second load starts at 1500, 900 instead of the
    // corner.
    lv.Moved(1500, 900);
    lv.QueryUnload();
    lv.Unload();
    EXPECT_EQ(m.GridMode, 0);
    EXPECT_FALSE(lv.Loaded());
    lv.ShowFilterLibrary();
    EXPECT_EQ(lv.Left, 1500);
    EXPECT_EQ(lv.Top, 900);
}

TEST_F(ListViewTest, ListStyleButtonSwitchesBetweenReportAndList)
{
    fixture(101, 16);
    lv.ShowImmediateWindow();
    EXPECT_EQ(lv.Style, ListStyle::List);
    EXPECT_TRUE(lv.ListStyleButtonVisible);
    lv.ListStyleClick();
    EXPECT_EQ(lv.Style, ListStyle::Report);
    lv.ListStyleClick();
    EXPECT_EQ(lv.Style, ListStyle::List);
}

// ---- Immediate Window ----

TEST_F(ListViewTest, ImmediateWindowReadsTheFixturesFileAndStandsBesideTheLightWindow)
{
    fixture(101, 16);
    // The level is written with a blank before it, the form in which the list itself writes
    // numbers; it still has to be read as 128.
    app.write("mine.spf", "\"Open\",\"P3\",\"3\",\" 128\",\"open\"\r\n\"Closed\",\"P3\",\"3\",\"0\",\"closed\"\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    lv.ShowImmediateWindow();
    EXPECT_EQ(m.GridMode, 10);
    EXPECT_EQ(lv.View(), kListImmediate);
    EXPECT_EQ(lv.Caption, "Immediate Window for " + m.Fixtures[1].Name);
    EXPECT_EQ(texts(), (Strings{"Open", "Closed"}));
    EXPECT_EQ(lv.PersonalityItemCount, 2);
    EXPECT_EQ(lv.Columns.size(), 5u);
    EXPECT_EQ(lv.Columns[2].caption, "+Chan");
    EXPECT_TRUE(lv.LabelEditAutomatic);
    // By index the buttons save, open, clear, edit the file, start the icon editor and read the
    // gobos folder again.
    EXPECT_EQ(lv.ButtonVisible, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(lv.Height, 11520 - 300);
    // The window goes 3500 to the right of the Moving Light Window's left edge, so 1000 becomes
    // 4500.
    EXPECT_EQ(lv.Left, 1000 + 3500);
    EXPECT_EQ(m.Fixtures[1].ParamFile, app.file("mine.spf"));
}

TEST_F(ListViewTest, AParameterClickSetsTheSliderAndSendsAlsoWhenItStoodThere)
{
    fixture(101, 16);
    app.write("mine.spf", "\"Open\",\"P3\",\"3\",\" 128\",\"open\"\r\n\"Far\",\"P3\",\"99\",\"7\",\"x\"\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    lv.ShowImmediateWindow();
    const int before = output.sends;
    lv.ItemClick(0);
    // +Chan 3 is the third slider, and on a fixture that starts at 101 it drives channel 101 + 3 -
    // 1 = 103.
    EXPECT_EQ(ml.row(3)->HScroll1.value(), 128);
    EXPECT_EQ(m.PresetA[103], 128);
    EXPECT_GT(output.sends, before);
    const int again = output.sends;
    // Setting a slider to the value it already has changes nothing, so the click has to write the
    // preset and send by itself.
    m.PresetA[103] = 0; // the slider already stands at 128
    lv.ItemClick(0);
    EXPECT_EQ(m.PresetA[103], 128);
    EXPECT_GT(output.sends, again);
    // A +Chan without a slider does nothing.
    const int third = output.sends;
    lv.ItemClick(1);
    EXPECT_EQ(output.sends, third);
}

TEST_F(ListViewTest, PlusChanColumnSortsAsTextTheChannelListNever)
{
    fixture(101, 16);
    app.write("mine.spf", "a,P2,2,0,x\r\nb,P1,1,0,x\r\nc,P10,10,0,x\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    lv.ShowImmediateWindow();
    lv.ColumnClick(2);
    // As text 10 comes before 2, because the first characters decide.
    EXPECT_EQ(column(2), (Strings{"1", "10", "2"}));
    EXPECT_TRUE(lv.Sorted);
}

TEST_F(ListViewTest, DroppingAParameterLabelAddsItsChannelLevelAndIconKey)
{
    fixture(101, 16);
    gobo("gobo3.ico");
    write("elsewhere/other.ico", "icon");
    lv.ShowImmediateWindow();
    ASSERT_EQ(lv.GoboIcons.size(), 1u);
    // The dragged label is known only by its channel. The fixture starts at 101, so the +Chan of
    // the new entry is 105 - 101 + 1 = 5.
    m.EditChannel[0] = 105; // the fifth label's drag
    m.ChannelTexts[105] = "GOBO";
    m.PresetA[105] = 40;
    prompts.files = {app.file("gobos/gobo3.ico"), app.file("elsewhere/other.ico")};
    // An empty text is an answer and adds an entry with an empty label. A cancelled question is
    // nullopt, used further down, and adds none.
    prompts.inputs = {std::string("Star"), std::string()};
    lv.DropParameterIcon();
    lv.DropParameterIcon();
    ASSERT_EQ(lv.Entries.size(), 2u);
    const ListEntry& star = lv.Entries[0];
    EXPECT_EQ(star.text, "Star");
    EXPECT_EQ(star.sub, (Strings{"GOBO", "5", " 40", "gobo3"}));
    EXPECT_EQ(star.iconKey, "gobo3");
    EXPECT_EQ(lv.Entries[1].text, ""); // an empty label is added all the same
    // other.ico lies outside the gobos folder, so no loaded icon has its name and the entry falls
    // back to the generic key.
    EXPECT_EQ(lv.Entries[1].iconKey, "generic");
    ASSERT_EQ(prompts.requests.size(), 2u);
    EXPECT_EQ(prompts.requests[0].title, "Select an icon for this parameter");
    EXPECT_EQ(prompts.requests[0].filter, "Icon Files (*.ico)|*.ico");
    // A cancelled icon dialog adds nothing, nor does a cancelled label.
    prompts.files = {std::nullopt};
    lv.DropParameterIcon();
    EXPECT_EQ(lv.Entries.size(), 2u);
    prompts.files = {app.file("gobos/gobo3.ico")};
    prompts.inputs = {std::nullopt};
    lv.DropParameterIcon();
    EXPECT_EQ(lv.Entries.size(), 2u);
}

TEST_F(ListViewTest, GoboKeysAndRefLibAddEachIconOnce)
{
    fixture(101, 16);
    gobo("12.ico");
    gobo("012.ico");
    lv.ShowImmediateWindow();
    // The name 12 gets an underscore as its key, while 012 is used as it stands, so the two files
    // cannot be mixed up.
    ASSERT_NE(lv.GoboIconOf("12_"), nullptr);
    ASSERT_NE(lv.GoboIconOf("012"), nullptr);
    EXPECT_EQ(lv.GoboIconOf("12"), nullptr);
    // Reading the folder again adds only keys that are not yet there, so the count stays at 2.
    // Later 7 is added and 012 is not taken out, which makes 3.
    lv.PersonalityFileButtonClick(5);
    EXPECT_EQ(lv.GoboIcons.size(), 2u);
    gobo("7.ico");
    std::filesystem::remove(app.file("gobos/012.ico"));
    lv.PersonalityFileButtonClick(5);
    EXPECT_EQ(lv.GoboIcons.size(), 3u); // 012 stays though its file is gone
    EXPECT_NE(lv.GoboIconOf("7_"), nullptr);
}

TEST_F(ListViewTest, AMissingGobosFolderSaysSoAtLoadAndLeavesTheListEmpty)
{
    // Nothing here creates a gobos folder, so the first message comes from loading the icons.
    fixture(101, 16);
    lv.ShowImmediateWindow();
    ASSERT_FALSE(prompts.log.empty());
    EXPECT_EQ(prompts.log[0].text, listv::kNoIconMemory);
    EXPECT_TRUE(lv.GoboIcons.empty());
}

TEST_F(ListViewTest, HandWrittenFilesReadTheSameAndAnEmptyFileCountsNone)
{
    fixture(101, 16);
    app.write("quoted.spf", "\"Open\",\"P3\",\"3\",\"255\",\"open\"\r\n");
    app.write("plain.spf", "Open, P3, 3, 255, open\n");
    app.write("empty.spf", "");
    m.ChannelParamFiles[101] = app.file("quoted.spf");
    lv.ShowImmediateWindow();
    const auto quoted = lv.Parameters();
    lv.ReadPersonalityFile(app.file("plain.spf"));
    EXPECT_EQ(lv.Parameters(), quoted);
    EXPECT_EQ(lv.PersonalityItemCount, 1);
    lv.ReadPersonalityFile(app.file("empty.spf"));
    // An empty personality file gives no entry at all, unlike the two libraries, where it gives
    // one empty record.
    EXPECT_TRUE(lv.Entries.empty());
    EXPECT_EQ(lv.PersonalityItemCount, 0);
    // A file that is not there leaves the list as it was.
    lv.ReadPersonalityFile(app.file("plain.spf"));
    lv.ReadPersonalityFile(app.file("gone.spf"));
    EXPECT_EQ(lv.Entries.size(), 1u);
}

TEST_F(ListViewTest, WhichFileAFixtureFinds)
{
    struct Case {
        const char* name;
        std::string type, entry;
        bool modelFile;
        size_t entries;
        bool moved;
        std::string entryAfter;
    };
    const std::string stale = app.file("gone.spf");
    // The fixture's own entry comes first, even when its file is gone; the model table is asked
    // only when the entry is empty. A model that matches exactly leads to a file in the program
    // folder, and its path is then written into the entry.
    const Case cases[] = {
        // no entry, no model: empty list, the window stays, the entry stays empty
        {"no match", "Unknown 1", "", true, 0, false, ""},
        // no entry, a model: the program folder's file
        {"model", "Wash 250", "", true, 1, true, app.file("wash250.spf")},
        // a stale entry: the model table is not asked
        {"stale", "Wash 250", stale, true, 0, false, stale},
        // case and blanks count
        {"case", "wash 250", "", true, 0, false, ""},
    };
    app.write("wash250.spf", "\"Open\",\"P5\",\"5\",\"255\",\"open\"\r\n");
    lv.ShowFilterLibrary(); // loaded: the window keeps its place from now on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.ChannelParamFiles[101] = c.entry;
        fixture(101, 16, c.type);
        // 200 marks a place the window would not choose itself, so a move to 1000 + 3500 = 4500
        // can be told from staying put.
        lv.Left = 200;
        lv.ShowImmediateWindow();
        EXPECT_EQ(lv.Entries.size(), c.entries);
        EXPECT_EQ(lv.Left, c.moved ? 4500 : 200);
        EXPECT_EQ(m.ChannelParamFiles[101], c.entryAfter);
        EXPECT_EQ(lv.Caption, "Immediate Window for " + m.Fixtures[1].Name);
    }
}

TEST_F(ListViewTest, NoMoveBesideALightWindowNearTheScreensEdge)
{
    app.write("wash250.spf", "\"Open\",\"P5\",\"5\",\"255\",\"open\"\r\n");
    fixture(101, 16);
    // The light window stands at 15360 - 3400 = 11960. Beside it the list would start at 15460,
    // beyond the screen width of 15360, so it stays where it is although the file was found.
    ml.Moved(lv.ScreenWidth - 3400, 0);
    lv.ShowFilterLibrary();
    lv.Left = 200;
    lv.ShowImmediateWindow();
    EXPECT_EQ(lv.Entries.size(), 1u);
    EXPECT_EQ(lv.Left, 200);
}

// ---- The question on closing: a changed flag, not the entry count ----

TEST_F(ListViewTest, ClosingAsksOnlyAfterAChange)
{
    fixture(101, 16);
    gobo("g.ico");
    // The file has two entries on purpose: the last case clears the list and adds two, so the
    // count is the same as before and only the changed flag can tell.
    app.write("mine.spf", "a,P1,1,0,g\r\nb,P2,2,0,g\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool asks;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"label edited", [this] { lv.LabelEdited(0, "renamed"); }, true},
        {"same label", [this] { lv.LabelEdited(0, "a"); }, false},
        {"added",
         [this] {
             prompts.files = {app.file("gobos/g.ico")};
             prompts.inputs = {std::string("c")};
             lv.DropParameterIcon();
         },
         true},
        {"cleared", [this] { lv.PersonalityFileButtonClick(2); }, true},
        {"cleared, then as many added as read",
         [this] {
             lv.PersonalityFileButtonClick(2);
             prompts.files = {app.file("gobos/g.ico"), app.file("gobos/g.ico")};
             prompts.inputs = {std::string("x"), std::string("y")};
             lv.DropParameterIcon();
             lv.DropParameterIcon();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the list also empties the channel's entry, so each round sets it again before
        // the window reads the file anew.
        m.ChannelParamFiles[101] = app.file("mine.spf");
        lv.ShowImmediateWindow();
        c.change();
        prompts.log.clear();
        // Answering No lets the round end without a save dialog and leaves mine.spf as it is for
        // the next case.
        prompts.answers = {MsgResult::No};
        lv.QueryUnload();
        const bool asked = !prompts.log.empty() && prompts.log.back().text == listv::kAskSave;
        EXPECT_EQ(asked, c.asks);
        // Cases that ask nothing leave their answer unused; it is removed so that it cannot answer
        // a later question.
        prompts.answers.clear();
    }
}

TEST_F(ListViewTest, SaveWritesTheListThenPointsTheFixtureAtIt)
{
    fixture(101, 16);
    gobo("g.ico");
    app.write("mine.spf", "\"a\",\"P1\",\"1\",\"0\",\"g\"\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    lv.ShowImmediateWindow();
    // The file puts each field in quotes, so the quotes in this label are saved as apostrophes.
    lv.LabelEdited(0, "say \"hi\"");
    prompts.answers = {MsgResult::Yes};
    prompts.files = {app.file("saved.spf")};
    lv.QueryUnload();
    ASSERT_FALSE(prompts.requests.empty());
    EXPECT_TRUE(prompts.requests.back().save);
    // The save dialog suggests the file the fixture uses now, while the fixture is pointed at the
    // name actually chosen.
    EXPECT_EQ(prompts.requests.back().fileName, app.file("mine.spf"));
    EXPECT_EQ(prompts.requests.back().title, "Save a Scanner Personality File");
    EXPECT_EQ(app.read("saved.spf"), "\"say 'hi'\",\"P1\",\"1\",\"0\",\"g\"\r\n");
    // The whole range 101..116 takes the new path, and 117, the first channel behind the fixture,
    // stays empty.
    for (long c = 101; c <= 116; ++c)
        EXPECT_EQ(m.ChannelParamFiles[c], app.file("saved.spf")) << c;
    EXPECT_EQ(m.ChannelParamFiles[117], "");
    EXPECT_EQ(m.Fixtures[1].ParamFile, app.file("saved.spf"));
    EXPECT_FALSE(lv.PersonalityChanged());
}

TEST_F(ListViewTest, AFailedSaveSaysSoAndLeavesTheFixturesFileAlone)
{
    fixture(101, 16);
    app.write("mine.spf", "a,P1,1,0,g\r\n");
    m.ChannelParamFiles[101] = app.file("mine.spf");
    lv.ShowImmediateWindow();
    lv.PersonalityFileButtonClick(2); // clear
    // The folder of this path does not exist, so opening the file for writing fails.
    prompts.files = {app.file("no/such/folder/x.spf")};
    prompts.log.clear();
    lv.PersonalityFileButtonClick(0);
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_NE(prompts.log[1].text.find("could not be written"), std::string::npos);
    // The empty entry comes from the clearing before, not from the save. The fixture still names
    // its old file, and the changed flag stays set, so closing will ask again.
    EXPECT_EQ(m.ChannelParamFiles[101], "");
    EXPECT_EQ(m.Fixtures[1].ParamFile, app.file("mine.spf"));
    EXPECT_TRUE(lv.PersonalityChanged());
}

TEST_F(ListViewTest, OpenReadsTheChosenFileAndPointsEveryChannelAtIt)
{
    fixture(101, 4);
    write("other dir/b.spf", "x,P1,1,10,g\r\n");
    prompts.files = {app.file("other dir/b.spf")};
    lv.ShowImmediateWindow();
    lv.PersonalityFileButtonClick(1);
    EXPECT_EQ(texts(), (Strings{"x"}));
    // Opening a file works on all channels of the fixture, here 101 + 4 - 1 = 104 being the last,
    // and not just on the first.
    for (long c = 101; c <= 104; ++c)
        EXPECT_EQ(m.ChannelParamFiles[c], app.file("other dir/b.spf"));
    EXPECT_EQ(prompts.requests.back().title, "Load a Scanner Personality File");
}

TEST_F(ListViewTest, EditAndIconEditorStartWithThePathAsOneArgument)
{
    fixture(101, 4);
    // A shell would split this name at the blank and the semicolon and run what stands in the
    // brackets. Handed over as one argument it reaches the program unchanged.
    const std::string path = app.file("odd; name $(x).spf");
    app.write("odd; name $(x).spf", "a,P1,1,0,g\r\n");
    m.ChannelParamFiles[101] = path;
    lv.ShowImmediateWindow();
    lv.PersonalityFileButtonClick(3);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "xdg-open");
    EXPECT_EQ(launcher.started[0].args, (Strings{path}));
    // The icon editor is looked for in the program folder at each press, so the same button works
    // once the file has been written there.
    lv.PersonalityFileButtonClick(4); // no icon editor in the program folder
    EXPECT_EQ(launcher.started.size(), 1u);
    app.write("imagedit", "#!/bin/sh\n");
    lv.PersonalityFileButtonClick(4);
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].program, app.file("imagedit"));
    EXPECT_TRUE(launcher.started[1].args.empty());
}

TEST_F(ListViewTest, ButtonsAndDropsActOnlyInTheImmediateWindow)
{
    fixture(101, 4);
    lv.ShowFilterLibrary();
    lv.PersonalityFileButtonClick(2);
    lv.PersonalityFileButtonClick(3);
    lv.DropParameterIcon();
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(prompts.requests.empty());
    // Another window's mode does not redirect the Immediate Window.
    lv.ShowImmediateWindow();
    // The grid mode is shared by several windows, so the list goes by its own view here. The drop
    // still opens the icon dialog, which is then cancelled.
    m.GridMode = 1;
    prompts.files = {std::nullopt};
    lv.DropParameterIcon();
    EXPECT_EQ(prompts.requests.size(), 1u);
}

// ---- Spot library ----

TEST_F(ListViewTest, SpotRowsTakeTheirIconOrTheBeamsDefault)
{
    app.write("spotlist.dbt", "\"A\",\"Head\",575,\"#PAN#TILT#COLOR\",0\r\n"
                              "\"B\",\"Par\",1000,\"20 deg\",0\r\n"
                              "\"C\",\"Scan\",250,\"#PAN\",12\r\n");
    // Tells the list how many spot icons are loaded; a row with a higher icon number would end the
    // filling.
    lv.SpotIconCount = [] { return 20; };
    lv.ShowSpotLibrary();
    EXPECT_EQ(m.GridMode, 2);
    EXPECT_EQ(lv.Style, ListStyle::Report);
    EXPECT_EQ(lv.Pictures, ListPictures::SpotIcons);
    ASSERT_EQ(lv.Entries.size(), 3u);
    // An icon of 0 means none was chosen. A beam text with #PAN then gets 7 and a plain one 10,
    // while the third row keeps its own 12.
    EXPECT_EQ(lv.Entries[0].smallIcon, 7);
    EXPECT_EQ(lv.Entries[1].smallIcon, 10);
    EXPECT_EQ(lv.Entries[2].smallIcon, 12);
    EXPECT_EQ(lv.Entries[1].sub, (Strings{"Par", " 1000", "20 deg", "0"}));
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(ListViewTest, EmptySpotLibraryShowsOneEmptyRowAndAMissingIconEndsTheFilling)
{
    app.write("spotlist.dbt", "");
    lv.ShowSpotLibrary();
    ASSERT_EQ(lv.Entries.size(), 1u);
    EXPECT_EQ(lv.Entries[0].text, "");
    EXPECT_EQ(lv.Entries[0].subItem(2), " 0");

    // Only 20 icons are loaded, so row B with icon 30 stops the filling. Row C is left out as
    // well, although its icon 4 exists.
    app.write("spotlist.dbt", "A,One,1,x,3\r\nB,Two,1,x,30\r\nC,Three,1,x,4\r\n");
    lv.SpotIconCount = [] { return 20; };
    lv.ShowSpotLibrary();
    EXPECT_EQ(texts(), (Strings{"A"}));
    ASSERT_FALSE(prompts.log.empty());
    EXPECT_EQ(prompts.log.back().text, listv::kSpotFolderProblem);
}

TEST_F(ListViewTest, NoSpotLibraryGivesAnEmptyView)
{
    // No file gives no rows, while an empty file gives one; the view opens in both cases.
    lv.ShowSpotLibrary();
    EXPECT_TRUE(lv.Entries.empty());
    EXPECT_TRUE(lv.Visible());
}

TEST_F(ListViewTest, ASpotPickFillsChannelOptionsAndLeavesAPendingFixture)
{
    app.write("spotlist.dbt", "\"Acme\",\"Head 1\",575,\"Beam# Text#Third\",12\r\n\"Acme\",\"Par\",500,\"narrow\",0\r\n");
    lv.ShowSpotLibrary();
    lv.ItemClick(0);
    ASSERT_EQ(chan.picks.size(), 1u);
    const SpotPick& p = chan.picks[0];
    EXPECT_EQ(p.manufacturer, "Acme");
    EXPECT_EQ(p.type, "Head 1");
    EXPECT_EQ(p.watt, " 575");
    EXPECT_EQ(p.spots, "1");
    EXPECT_EQ(p.beam, "Beam");
    EXPECT_TRUE(p.hasText);
    EXPECT_EQ(p.text, "Text");
    // The beam text is split at the # signs into three parts with outer blanks removed. The first
    // is the beam and the other two are labels for channels, so two channels are pending.
    EXPECT_EQ(m.PendingFixtureChannels, 2);
    EXPECT_EQ(m.PendingIcon, 12);
    EXPECT_EQ(m.CommandTokens[0], "Beam");
    EXPECT_EQ(m.CommandTokens[1], "Text");
    EXPECT_EQ(m.CommandTokens[2], "Third");
    EXPECT_EQ(m.CommandTokens[3], "");
    EXPECT_EQ(lv.Picture.spotIcon, 12);

    lv.ItemClick(1);
    EXPECT_FALSE(chan.picks.back().hasText);
    EXPECT_EQ(chan.picks.back().beam, "narrow");
    EXPECT_EQ(m.PendingFixtureChannels, 0);
    // The earlier pick had Text in this place. A shorter beam must clear it, or the old label
    // would be taken for one of the new spot.
    EXPECT_EQ(m.CommandTokens[1], "");

    // Channel Options closed: only the picture changes.
    chan.visible = false;
    lv.ItemClick(0);
    EXPECT_EQ(chan.picks.size(), 2u);
}

TEST_F(ListViewTest, AddToLibraryRefusesADuplicateAndAppendsTheWrittenForm)
{
    lv.AddSpotToLibrary("Acme", "Spot 1", "575", "narrow", 10); // no file: nothing, no message
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_FALSE(std::filesystem::exists(app.file("spotlist.dbt")));

    app.write("spotlist.dbt", "\"ACME\",\"SPOT 1\",575,\"x\",10\r\n");
    // Case and outer blanks do not count in the comparison, so this is the spot already in the
    // file and no question about adding it is asked.
    lv.AddSpotToLibrary("Acme ", "spot 1", "575", "narrow", 10);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "Spot already present in library");

    app.write("spotlist.dbt", "\"Other\",\"Par\",500,\"x\",10\r\n");
    prompts.answers = {MsgResult::Yes};
    // Only the number the watt text begins with is written, which also keeps its comma out of the
    // unquoted field.
    lv.AddSpotToLibrary("Acme", "Spot 1", "575 W, hot", "narrow", 10);
    EXPECT_EQ(app.read("spotlist.dbt"), "\"Other\",\"Par\",500,\"x\",10\r\n\"Acme\",\"Spot 1\",575,\"narrow\",10\r\n");
    prompts.answers = {MsgResult::No};
    lv.AddSpotToLibrary("Acme", "Spot 2", "575", "narrow", 10);
    EXPECT_EQ(app.read("spotlist.dbt").find("Spot 2"), std::string::npos);

    // An empty library is one empty record: an empty spot is present.
    app.write("spotlist.dbt", "");
    prompts.log.clear();
    // The single blank counts as empty, so both names match the one empty record.
    lv.AddSpotToLibrary("", " ", "0", "", 0);
    EXPECT_EQ(prompts.log.back().text, "Spot already present in library");
}

TEST_F(ListViewTest, ChannelIconLookUp)
{
    struct Case {
        const char* name;
        bool library;
        std::string beam, type;
        int spots, icon, want;
    };
    // A beam text that begins with SCAN gives 7 on a channel with a spot and 20 on one without,
    // whatever the type. Other channels take the icon of the library row with the same type, 12
    // for PAR 64. A 0, from the library or already on the channel, becomes 10. With no library the
    // icon stays, apart from that same step from 0 to 10.
    const Case cases[] = {
        {"moving light with a spot", true, "SCAN101/16", "", 1, 0, 7},
        {"moving light without", true, " SCAN101/16", "", 0, 5, 20},
        {"no library keeps an icon", false, "SCAN101/16", "", 1, 5, 5},
        {"no library: 0 is 10", false, "SCAN101/16", "", 1, 0, 10},
        {"type found", true, "", " par 64 ", 1, 0, 12},
        {"type found with icon 0", true, "", "Fresnel", 1, 3, 10},
        {"type not found keeps", true, "", "Other", 1, 4, 4},
        {"type not found: 0 is 10", true, "", "Other", 1, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes or removes the file itself, so none depends on what the row before it
        // left.
        if (c.library)
            app.write("spotlist.dbt", "\"Acme\",\"PAR 64\",1000,\"x\",12\r\n\"Acme\",\"Fresnel\",500,\"x\",0\r\n");
        else
            std::filesystem::remove(app.file("spotlist.dbt"));
        // The look-up takes its channel from here, as the fixture builder does.
        m.EditChannel[0] = 7;
        m.ChannelBeams[7] = c.beam;
        m.ChannelTypes[7] = c.type;
        m.ChannelSpotCounts[7] = Integer(c.spots);
        m.ChannelIcons[7] = Integer(c.icon);
        LookUpChannelIcon(m);
        EXPECT_EQ(m.ChannelIcons[7], c.want);
    }
}

// ---- Filter library ----

TEST_F(ListViewTest, FilterRowsAndAClickColourTheFixtureAndFillTheFilterField)
{
    fixture(101, 4);
    app.write("filtlist.dbt", "101,Acme,Deep Red,12,200,0,0\r\n");
    lv.ShowFilterLibrary();
    EXPECT_EQ(m.GridMode, 3);
    EXPECT_EQ(lv.Caption.size() <= 18, true);
    ASSERT_EQ(lv.Entries.size(), 1u);
    EXPECT_EQ(lv.Entries[0].text, "Deep Red");
    // The description moves to the first column and the code to the second. Numbers are shown with
    // a blank in front, texts are not.
    EXPECT_EQ(lv.Entries[0].sub, (Strings{" 101", "Acme", " 12", " 200", " 0", " 0"}));
    m.ChannelTexts[101] = "RED";
    m.ChannelTexts[102] = "GREEN";
    m.ChannelTexts[103] = "BLUE";
    // The labels changed after the fixture was made, so the list is rebuilt and the fixture chosen
    // and shown again before the click; the colour goes to channels by these labels.
    selector.aggiornacomboscanners();
    m.CurrentFixture = 1;
    ml.Attivazione();
    chan.filter = "old";
    lv.ItemClick(0);
    // The click adds to the field and does not replace it. One of the two blanks is the separator
    // and the other belongs to the number.
    EXPECT_EQ(chan.filter, "old  101 Deep Red");
    EXPECT_TRUE(lv.Picture.coloured);
    EXPECT_EQ(lv.Picture.colour, (Rgb{200, 0, 0}));
    // The fixture takes the colour, and its sliders show it.
    EXPECT_EQ(m.PresetA[101], 200);
    EXPECT_EQ(m.PresetA[102], 0);
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 200);
    // With the Moving Light Window hidden only the picture and the field change.
    ml.HideMovingLightWindow();
    // 5 is a value the filter would not set, so finding it unchanged shows that the hidden window
    // passed no colour on.
    m.PresetA[101] = 5;
    lv.ItemClick(0);
    EXPECT_EQ(m.PresetA[101], 5);
}

TEST_F(ListViewTest, EmptyFilterLibraryShowsOneRowOfZeros)
{
    app.write("filtlist.dbt", "");
    lv.ShowFilterLibrary();
    ASSERT_EQ(lv.Entries.size(), 1u);
    EXPECT_EQ(lv.Entries[0].text, "");
    // The one empty record is shown like any other row, its numbers as 0 and its maker as an empty
    // text.
    EXPECT_EQ(lv.Entries[0].sub, (Strings{" 0", "", " 0", " 0", " 0", " 0"}));
}

} // namespace
} // namespace stagora
