// The List View window as the running console opens it: the Window menu's
// libraries, and the Moving Light Window's Immediate button on the demo
// show's fixture with the shipped personality file.

#include "dmx/engine/FileUtil.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/fixtures/ui/ListViewWindow.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "WindowRig.h"

#include <QHeaderView>
#include <filesystem>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace stagora;

namespace {

// The program folder as the program seeds it: the shipped files and the
// drawn icons, there before the main window loads its spot icons.
struct SeededFolder {
    // Copies into the app folder below the temporary one. The icons keep their Spots and gobos
    // subfolders, and those folders need not exist beforehand because copy creates them.
    explicit SeededFolder(const test::TempFolder& dir)
    {
        const std::string app = dir.path() + "/app/";
        for (const char* name : {"STAGORAE.MSG", "spotlist.dbt", "filtlist.dbt", "wash250.spf"})
            copy(std::string(STAGORA_DATA) + "/" + name, app + name);
        for (const char* folder : {"Spots", "gobos"})
            for (const auto& f : std::filesystem::directory_iterator(std::string(STAGORA_ICON_DATA) + "/" + folder))
                copy(f.path().string(), app + folder + "/" + f.path().filename().string());
    }
    // copy_file does not create missing folders, so the parent is made first. An existing target
    // is replaced instead of raising an error; other failures throw and so fail the test.
    static void copy(const std::string& from, const std::string& to)
    {
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
};

// The order of the members matters: the Qt application base is built first, then the folder, its
// files, the console rig on that folder and last the window on the rig's console. Destruction runs
// the other way round, so the window goes before the console it was given.
struct ListRig : test::QtApp {
    test::TempFolder dir;
    SeededFolder seeded{dir};
    test::ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};

    // Works on a copy of the show inside the temporary folder. The main window is really shown and
    // its events processed, because isVisible on a child widget is true only when its parents are
    // visible too.
    void showDemo()
    {
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        window.resize(1280, 800);
        window.openFaderScreen(show);
        window.show();
        QApplication::processEvents();
    }
};

TEST(ListViewWindow, WindowMenuShowsTheShippedLibraries)
{
    ListRig w;
    w.showDemo();
    w.rig.console.menus().Click("menuwindowitem", 5);
    w.app.processEvents();
    ListViewWindow* list = w.window.tools()->listView();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "Spot library");
    EXPECT_EQ(list->list()->topLevelItemCount(), 12);
    EXPECT_FALSE(list->list()->isHeaderHidden());
    EXPECT_EQ(list->list()->headerItem()->text(1), "Type of spot");

    w.rig.console.menus().Click("menuwindowitem", 6);
    w.app.processEvents();
    EXPECT_EQ(w.window.tools()->listView(), list); // one window, another view
    EXPECT_EQ(list->windowTitle(), "Filter library");
    EXPECT_TRUE(list->listStyleButton()->isVisible());
    // One click on the style button is enough to hide the header that the spot library showed
    // above.
    list->listStyleButton()->click();
    EXPECT_TRUE(list->list()->isHeaderHidden());
}

TEST(ListViewWindow, ImmediateWindowSetsTheFixtureAndAsksToSaveAChange)
{
    ListRig w;
    w.showDemo();
    ShowMemory& mem = w.rig.console.mem();
    // Fixtures are counted from 1, so this guards the reads of Fixtures[1] below.
    ASSERT_GE(mem.FixtureCount, 1);
    ASSERT_EQ(mem.ChannelTypes[mem.Fixtures[1].FirstChan], "Wash 250");
    w.window.showMovingLightWindow();
    Vozad& ml = w.rig.console.lightWindow();
    ml.MovingLightToolbarClick(14); // "Immediate Window with Personality"
    w.app.processEvents();
    ListViewWindow* list = w.window.tools()->listView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle().toStdString(), "Immediate Window for " + mem.Fixtures[1].Name);
    // Row 1 is read next, so at least two rows are needed.
    ASSERT_GT(list->list()->topLevelItemCount(), 1);
    EXPECT_TRUE(list->button(0)->isVisible());
    EXPECT_EQ(mem.ChannelParamFiles[mem.Fixtures[1].FirstChan], mem.AppFolder + "wash250.spf");

    // "Red": the third channel at 32.
    QTreeWidgetItem* red = list->list()->topLevelItem(1);
    ASSERT_EQ(red->text(0), "Red");
    // Emitting the signal stands in for a mouse click, so the test needs no row coordinates.
    emit list->list()->itemClicked(red, 0);
    // The third channel is FirstChan + 2: a fixture starting at channel 1 would have its red on
    // channel 3.
    EXPECT_EQ(mem.PresetA[mem.Fixtures[1].FirstChan + 2], 32);

    // A dropped parameter, then the close asks.
    const int rows = list->list()->topLevelItemCount();
    // The drop takes its channel from EditChannel[0], here the fixture's fourth, one past the red
    // channel. The file and the name are queued before dropOnList, which adds one row.
    mem.EditChannel[0] = Integer(mem.Fixtures[1].FirstChan + 3);
    w.rig.prompts.files = {mem.AppFolder + "gobos/none.ico"};
    w.rig.prompts.inputs = {std::string("Mine")};
    list->dropOnList();
    EXPECT_EQ(list->list()->topLevelItemCount(), rows + 1);
    // Emptied so that whatever is logged from here on comes from closing the window. The No must
    // be queued before close, since the question is asked during it.
    w.rig.prompts.log.clear();
    w.rig.prompts.answers = {MsgResult::No};
    list->close();
    w.app.processEvents();
    ASSERT_FALSE(w.rig.prompts.log.empty());
    EXPECT_EQ(w.rig.prompts.log.back().text, listv::kAskSave);
    // After the close and the event pass the tools no longer hand out the window, so the list
    // pointer must not be used from here on.
    EXPECT_EQ(w.window.tools()->listView(), nullptr);
    EXPECT_EQ(mem.GridMode, 0);
}

TEST(ListViewWindow, ResizingBelowTheLeastSizeGivesItBack)
{
    ListRig w;
    w.showDemo();
    w.rig.console.listView().ShowFilterLibrary();
    w.app.processEvents();
    ListViewWindow* list = w.window.tools()->listView();
    ASSERT_NE(list, nullptr);
    list->resize(100, 80);
    w.app.processEvents();
    // The size is checked on the console's list view, not on the widget: 100 by 80 was asked of
    // the widget, and the model ends at 4500 by 3500.
    EXPECT_EQ(w.rig.console.listView().Width, 4500);
    EXPECT_EQ(w.rig.console.listView().Height, 3500);
}

} // namespace

namespace {

// Runs on the console rig alone, without a main window, so only the spot list is copied into the
// program folder.
TEST(ListViewWindow, ThePlansAutomaticPlacingLooksIconsUpInTheSpotLibrary)
{
    test::TempFolder dir;
    test::ConsoleRig rig(dir.path());
    ShowMemory& mem = rig.console.mem();
    SeededFolder::copy(std::string(STAGORA_DATA) + "/spotlist.dbt", mem.AppFolder + "spotlist.dbt");
    // Three channels with one spot each, one per case: channel 5 has only a beam text and gets
    // icon 7, channel 6 has a type found in the library and gets that entry's icon 2, channel 7
    // has an unknown type and gets icon 10.
    for (long ch : {5L, 6L, 7L})
        mem.ChannelSpotCounts[ch] = 1;
    mem.ChannelBeams[5] = "SCAN5/1";
    mem.ChannelTypes[6] = "fresnel 1000"; // the library's icon 2
    mem.ChannelTypes[7] = "Nothing like it";
    rig.console.plan().Load(28800, 16200);
    rig.console.plan().Activate();
    rig.console.plan().autofill();
    EXPECT_EQ(mem.ChannelIcons[5], 7);
    EXPECT_EQ(mem.ChannelIcons[6], 2);
    EXPECT_EQ(mem.ChannelIcons[7], 10);
}

} // namespace

#include "dmx/desk/FaderDesk.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ui/ChannelOptionsWindow.h"

#include <QLabel>
#include <QLineEdit>

namespace {

TEST(ChannelOptionsWindow, AFaderLabelsRightClickOpensItAndAPickedFixtureIsSaved)
{
    ListRig w;
    w.showDemo();
    ShowMemory& mem = w.rig.console.mem();
    // Kept as a plain number before the save, because mem is a reference and its count changes
    // with it.
    const int fixtures = int(mem.FixtureCount);
    w.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right); // channel 21 on the first page
    w.app.processEvents();
    ChannelOptionsWindow* options = w.window.tools()->channelOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->windowTitle(), "Channel No. 21 Options");

    // The spot library beside it; the moving light "Spot 575" picked and saved in HTP.
    w.rig.console.channelOptions().SpotLibraryClick();
    w.app.processEvents();
    ListViewWindow* list = w.window.tools()->listView();
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem* spot = nullptr;
    // Looks the row up by its type in column 1, so the test does not depend on the order of the
    // library.
    for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
        if (list->list()->topLevelItem(i)->text(1) == "Spot 575")
            spot = list->list()->topLevelItem(i);
    ASSERT_NE(spot, nullptr);
    emit list->list()->itemClicked(spot, 0);
    EXPECT_EQ(options->box(chan::Type)->text(), "Spot 575");
    EXPECT_EQ(options->box(chan::Text)->text(), "PAN+");
    w.rig.prompts.answers = {MsgResult::No};
    options->saveButton()->click();
    w.app.processEvents();
    EXPECT_EQ(mem.ChannelTexts[21], "PAN+");
    // The fixture takes twelve channels from 21, so its last is 21 + 12 - 1 = 32. The beam text
    // there names the start channel and the place within the fixture.
    EXPECT_EQ(mem.ChannelTexts[32], "DIMMER");
    EXPECT_EQ(mem.ChannelBeams[32], "SCAN21/12");
    EXPECT_EQ(mem.DimmerType[21], 12);
    EXPECT_EQ(mem.FixtureCount, fixtures + 1);
    EXPECT_FALSE(options->saveButton()->isVisible());
    options->close();
    w.app.processEvents();
    EXPECT_EQ(w.window.tools()->channelOptions(), nullptr);
    // Closing after the save leaves no channels waiting to become a fixture.
    EXPECT_EQ(mem.PendingFixtureChannels, 0);
}

TEST(ChannelOptionsWindow, TheChannelsMenuListsTheChannelsWithTheirTotals)
{
    ListRig w;
    w.showDemo();
    w.rig.console.menus().Click("menuchannelitem", 0);
    w.app.processEvents();
    ListViewWindow* list = w.window.tools()->listView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Channel list");
    EXPECT_GT(list->list()->topLevelItemCount(), 10);
    EXPECT_TRUE(list->printed()->text().startsWith("Spots in use:"));
    // A double click on a row opens Channel Options on its channel.
    QTreeWidgetItem* row = list->list()->topLevelItem(2);
    const std::string channel = row->text(0).toStdString();
    // A real double click delivers a single click first, so both signals are sent in that order.
    emit list->list()->itemClicked(row, 0);
    emit list->list()->itemDoubleClicked(row, 0);
    w.app.processEvents();
    ChannelOptionsWindow* options = w.window.tools()->channelOptions();
    ASSERT_NE(options, nullptr);
    // There is no space after "No." here, unlike the other titles: the row's text brings its own
    // leading space.
    EXPECT_EQ(options->windowTitle().toStdString(), "Channel No." + channel + " Options");
}

TEST(ChannelOptionsWindow, TheMovingLightWindowsLabelRightClickOpensIt)
{
    ListRig w;
    w.showDemo();
    w.window.showMovingLightWindow();
    ShowMemory& mem = w.rig.console.mem();
    // Labels count from 1, so label 2 stands for FirstChan + 1. No fixture is picked beforehand;
    // the window starts on the first one.
    w.rig.console.lightWindow().ParameterLabelMouseDown(2, 2);
    w.app.processEvents();
    ChannelOptionsWindow* options = w.window.tools()->channelOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->windowTitle().toStdString(),
              "Channel No. " + std::to_string(mem.Fixtures[1].FirstChan + 1) + " Options");
}

} // namespace
