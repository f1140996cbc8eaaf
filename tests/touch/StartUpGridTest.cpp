// Start-up, window placement and the grid build of the panel model.

#include "TouchFakes.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::GridPanel;
using test::PanelRig;

TEST(PanelGrid, GeometryOfTheButtons)
{
    struct Case {
        const char* what;
        int rows, columns;
        std::string title;
        int strip;
        int button;
        TwipsRect place;
    };
    // A 9000 x 6000 window: columns share 9000, rows share 6000 less the
    // 400 of frame (less the 690 strip, which then starts the grid at 720).
    for (const Case& c : {
             Case{"one column, row 3", 4, 1, "T", 0, 3, {0, 2800, 9000, 1400}},
             Case{"three columns: 4 starts row 2", 4, 3, "T", 0, 4, {0, 1400, 3000, 1400}},
             Case{"three columns: 5 lies at w", 4, 3, "T", 0, 5, {3000, 1400, 3000, 1400}},
             Case{"no title: rows take the title bar", 4, 3, "", 0, 5, {3000, 1477.5f, 3000, 1477.5f}},
             Case{"strip above the grid", 4, 3, "T", 1, 4, {0, 720 + 1227.5f, 3000, 1227.5f}},
             Case{"template outside the view", 4, 3, "T", 0, 0, {-3000, -1400, 3000, 1400}},
         }) {
        Panel p = GridPanel(c.rows, c.columns, c.title);
        p.Settings.ShowStatusStrip = std::int16_t(c.strip);
        const GridLayout g = ComputeGridLayout(p, 9000, 6000);
        ASSERT_GT(g.Buttons.size(), std::size_t(c.button)) << c.what;
        EXPECT_EQ(g.Buttons[std::size_t(c.button)], c.place) << c.what;
    }
    Panel strip = GridPanel(4, 3, "T");
    strip.Settings.ShowStatusStrip = 1;
    const GridLayout s = ComputeGridLayout(strip, 9000, 6000);
    EXPECT_TRUE(s.StripVisible);
    EXPECT_EQ(s.StripWidth, 8900);
    // Every row of a one-column grid starts at the left edge.
    const GridLayout one = ComputeGridLayout(GridPanel(10, 1, "T"), 9000, 6000);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(one.Buttons[std::size_t(n)].left, 0) << n;
}

// Rows and columns beyond the 100 records: the buttons still fill the
// window, each column keeping its place, and the rows they cannot reach go.
TEST(PanelGrid, AGridBeyondTheLastRecordFillsTheWindow)
{
    struct Case {
        int rows, columns;
        int shownRows, shownColumns;
    };
    // A 9000 x 6000 window with a title: 5600 twips of rows.
    for (const Case& c : {Case{11, 10, 10, 10}, Case{20, 20, 5, 20}, Case{3, 50, 2, 50}, Case{1, 200, 1, 100},
                          Case{300, 1, 100, 1}, Case{15, 8, 13, 8}, Case{10, 10, 10, 10}}) {
        const GridLayout g = ComputeGridLayout(GridPanel(c.rows, c.columns, "T"), 9000, 6000);
        const std::string what = std::to_string(c.rows) + " x " + std::to_string(c.columns);
        EXPECT_EQ(g.ButtonCount, 100) << what;
        ASSERT_EQ(g.Buttons.size(), 101u) << what;
        EXPECT_FLOAT_EQ(g.RowHeight, 5600.0f / float(c.shownRows)) << what;
        EXPECT_FLOAT_EQ(g.ColumnWidth, 9000.0f / float(c.shownColumns)) << what;
        // The last row reaches the bottom; a full row reaches the right edge.
        const TwipsRect& last = g.Buttons[100];
        EXPECT_FLOAT_EQ(last.top + last.height, 5600.0f) << what;
        const TwipsRect& rowEnd = g.Buttons[std::size_t(c.shownColumns)];
        EXPECT_NEAR(rowEnd.left + rowEnd.width, 9000.0f, 0.01f) << what;
        // Button n keeps the column the file's grid gives it: a second row starts at the left edge.
        if (c.shownRows > 1) {
            EXPECT_NEAR(g.Buttons[std::size_t(c.shownColumns) + 1].left, 0.0f, 0.01f) << what;
        }
    }
    const GridLayout none = ComputeGridLayout(GridPanel(0, 4, "T"), 9000, 6000);
    EXPECT_EQ(none.ButtonCount, 0);
    EXPECT_EQ(none.Buttons.size(), 1u);
    EXPECT_EQ(none.RowHeight, 0);
}

TEST(PanelGrid, PlacementOfTheWindow)
{
    struct Case {
        int width, height, top, left;
        TwipsRect expected;
        int storedWidth, storedHeight;
    };
    for (const Case& c : {
             // Full screen: the whole area, whatever place was stored.
             Case{500, 6000, 300, 600, {0, 0, 19200, 14400}, 19200, 14400},
             Case{501, 501, 300, 600, {600, 300, 501, 501}, 501, 501},
             Case{9000, 500, 300, 600, {0, 0, 19200, 14400}, 19200, 14400},
             Case{9000, 6000, -1, 600, {0, 0, 9000, 6000}, 9000, 6000},
             Case{9000, 6000, 300, -1, {0, 0, 9000, 6000}, 9000, 6000},
             // Never larger than the screen, nor out of its reach; the stored
             // size stays for the screen it was made for.
             Case{2147483647, 2147483647, 300, 600, {0, 0, 19200, 14400}, 2147483647, 2147483647},
             Case{300000, 300000, 0, 0, {0, 0, 19200, 14400}, 300000, 300000},
             Case{9000, 6000, 2147483647, 2147483647, {10200, 8400, 9000, 6000}, 9000, 6000},
             Case{9000, 6000, 9000, 15000, {10200, 8400, 9000, 6000}, 9000, 6000},
         }) {
        PanelRig rig;
        PanelSettings& s = rig.touch.panel.Settings;
        s.WindowWidth = c.width;
        s.WindowHeight = c.height;
        s.WindowTop = c.top;
        s.WindowLeft = c.left;
        rig.touch.StorePosi();
        EXPECT_EQ(rig.window.rect, c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(s.WindowWidth, c.storedWidth);
        EXPECT_EQ(s.WindowHeight, c.storedHeight);
        EXPECT_EQ(s.WindowTop, int(c.expected.top));
        EXPECT_EQ(s.WindowLeft, int(c.expected.left));
    }
    // The area a panel bar leaves: a window at the top goes below the bar,
    // a full-screen one takes what is left.
    PanelRig rig;
    rig.window.screenTop = 600;
    rig.window.screenH = 13800;
    PanelSettings& s = rig.touch.panel.Settings;
    s.WindowWidth = 9000;
    s.WindowHeight = 6000;
    rig.touch.StorePosi();
    EXPECT_EQ(rig.window.rect, (TwipsRect{0, 600, 9000, 6000}));
    s.WindowWidth = 0;
    rig.touch.StorePosi();
    EXPECT_EQ(rig.window.rect, (TwipsRect{0, 600, 19200, 13800}));
}

TEST(PanelGrid, BuildShowsTheRecordsAndLoadsTheBackgroundOnce)
{
    PanelRig rig;
    rig.dir.write("back.png", "not really a picture, but a file");
    rig.dir.write("b2.bmp", "x");
    Panel p = GridPanel(2, 2, "");
    p.button(2).ButtonFontSize = "14";
    p.button(2).ButtonPicture = rig.dir.file("b2.bmp");
    p.button(3).ButtonVisible = false;
    p.Settings.BackgroundPicture = rig.dir.file("back.png");
    rig.touch.panel = p;
    rig.window.pictures = {{2, false}};
    rig.touch.Attivazione();
    EXPECT_EQ(rig.touch.ButtonCount, 4);
    EXPECT_EQ(rig.window.title, "");
    EXPECT_EQ(rig.touch.looks[1].Caption, "B1");
    EXPECT_EQ(rig.touch.looks[1].PointSize, 10);
    EXPECT_EQ(rig.touch.looks[2].PointSize, 14);
    EXPECT_EQ(rig.touch.looks[2].BackColor, 102);
    EXPECT_EQ(rig.touch.looks[2].Shown, ButtonLook::Picture::Normal);
    EXPECT_EQ(rig.touch.looks[1].Shown, ButtonLook::Picture::None);
    EXPECT_FALSE(rig.touch.looks[3].Visible);
    rig.touch.Attivazione();
    EXPECT_EQ(rig.window.backgrounds, std::vector<std::string>{rig.dir.file("back.png")});
    // A path that names no file removes the picture, once.
    rig.touch.panel.Settings.BackgroundPicture = "gone.png";
    rig.touch.Attivazione();
    rig.touch.Attivazione();
    EXPECT_EQ(rig.window.backgrounds, (std::vector<std::string>{rig.dir.file("back.png"), ""}));
}

TEST(PanelStartUp, StepsInOrder)
{
    PanelRig rig;
    // The console's program folder (the panel's own) holds the brand file;
    // Touch.ini a 3 x 3 panel; the command line names a second panel that is
    // read over it.
    rig.dir.write("app/TESSALINE.INI", "Edition 2\r\nCustom\r\n");
    rig.writeHandOff(4321);
    rig.link.inboxes = {4321};
    Panel ini = GridPanel(3, 3, "From ini");
    ini.Settings.KeepOnTop = 1;
    ini.Settings.GroupLevelButtons = 1;
    rig.writeTouchIni(ini);
    Panel named = GridPanel(2, 5, "Named");
    named.Settings.KeepOnTop = 1;
    named.Settings.GroupLevelButtons = 1;
    ASSERT_TRUE(SavePanelFile(named, rig.dir.file("named.tsf")));

    EXPECT_TRUE(rig.touch.TouchPanelStartUp("  " + rig.dir.file("named.tsf") + "  "));
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 4321);
    EXPECT_EQ(rig.touch.brand.BrandType, 2);
    EXPECT_EQ(rig.touch.brand.BrandFullName, "Tidewell");
    EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "Named");
    EXPECT_EQ(rig.window.title, "Named");
    EXPECT_EQ(rig.touch.ButtonCount, 10);
    EXPECT_EQ(rig.window.rect, (TwipsRect{600, 300, 9000, 6000}));
    EXPECT_TRUE(rig.window.topmost);
    EXPECT_EQ(rig.touch.Nobeep, 1);
    EXPECT_TRUE(rig.prompts.log.empty());
}

// A panel file named at start that cannot be had is said in a box, and the
// panel of Touch.ini opens; a panel file of any labels is taken.
TEST(PanelStartUp, ANamedFileThatIsNoPanelIsSaidAndTouchIniOpens)
{
    const struct {
        const char* name;
        const char* bytes; // nullptr: no such file
        const char* why;   // nullptr: taken
    } cases[] = {
        {"gone.tsf", nullptr, " cannot be found"},
        {"show.tsf", "IDENT 3:0\r\nMANUFACTURER Halden\r\n", " is not a Touch Screen panel file"},
        {"words.tsf", "\"Number of Rows \",six\r\n\"Number of Columns \",seven\r\n", " is not a Touch Screen panel file"},
        {"empty.tsf", "", " is not a Touch Screen panel file"},
        {"two.tsf", "Rows,7\r\n\"Columns, across\",5\r\n", nullptr},
    };
    for (const auto& c : cases) {
        PanelRig rig;
        rig.writeTouchIni(GridPanel(3, 3, "From ini"));
        if (c.bytes)
            rig.dir.write(c.name, c.bytes);
        EXPECT_TRUE(rig.touch.TouchPanelStartUp(rig.dir.file(c.name)));
        EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "From ini") << c.name;
        if (!c.why) {
            EXPECT_TRUE(rig.prompts.log.empty()) << c.name;
            EXPECT_EQ(rig.touch.panel.Settings.Rows, 7);
            continue;
        }
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.name;
        EXPECT_EQ(rig.prompts.log[0].text,
                  "The file " + rig.dir.file(c.name) + c.why + ". The panel of Touch.ini opens instead.");
        EXPECT_EQ(rig.prompts.log[0].title, "Touch");
        EXPECT_EQ(rig.touch.panel.Settings.Rows, 3) << c.name;
    }
}

TEST(PanelStartUp, WithoutFilesTheDefaultPanelOfTheEdition)
{
    struct Case {
        const char* brandFile; // nullptr: none
        const char* title;
    };
    for (const Case& c : {Case{nullptr, "Halden Orvalume  Touch Screen Panel"},
                          Case{"Edition 3\r\nStage Co\r\n", "Stage Co  Touch Screen Panel"},
                          Case{"Edition 7\r\n", "  Touch Screen Panel"},
                          Case{"Edition X\r\n", "Halden Orvalume  Touch Screen Panel"}}) {
        PanelRig rig;
        test::TempFolder console;
        if (c.brandFile)
            console.write("TESSALINE.INI", c.brandFile);
        rig.writeHandOff(console.folder(), 0);
        EXPECT_TRUE(rig.touch.TouchPanelStartUp("missing.tsf"));
        EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, c.title);
        EXPECT_EQ(rig.touch.ButtonCount, 80);
        EXPECT_EQ(rig.touch.ConsoleInboxHandle, 0);
        EXPECT_FALSE(rig.window.topmost);
        EXPECT_EQ(rig.touch.Nobeep, 0);
        // Full screen, stored back; closing stores the panel as Touch.ini.
        EXPECT_EQ(rig.touch.panel.Settings.WindowWidth, 19200);
        EXPECT_TRUE(rig.touch.Unload());
        Panel stored;
        ASSERT_TRUE(LoadPanelFile(stored, rig.app + "Touch.ini"));
        EXPECT_EQ(stored.Settings, rig.touch.panel.Settings);
    }
}

TEST(PanelStartUp, TimersAndWindowEvents)
{
    PanelRig rig;
    rig.touch.TouchPanelStartUp("");
    // No hand-off file yet: Timer1 keeps looking every tick until it finds a live inbox.
    rig.touch.Timer1();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 0);
    rig.writeHandOff(555);
    rig.touch.Timer1();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 0); // 555 is no console inbox of ours
    rig.link.inboxes = {555};
    rig.touch.Timer1();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 555);
    rig.writeHandOff(556);
    rig.link.inboxes = {555, 556};
    rig.touch.Timer1();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 555); // once known, not read again

    rig.touch.panel.Settings.KeepOnTop = 1;
    rig.touch.Timer2();
    rig.touch.Timer2();
    EXPECT_EQ(rig.window.raises, 2);
    EXPECT_EQ(rig.window.topmostCalls, 0);

    rig.touch.panel.Settings.EditMenuDisabled = 1;
    rig.touch.WindowRightPress();
    EXPECT_EQ(rig.window.menus, 0);
    rig.touch.panel.Settings.EditMenuDisabled = 0;
    rig.touch.EditedButton = 7;
    rig.touch.WindowRightPress();
    EXPECT_EQ(rig.window.menus, 1);
    EXPECT_EQ(rig.touch.EditedButton, 0);

    rig.touch.PassedFromButton = true;
    rig.touch.KeyUp();
    EXPECT_FALSE(rig.touch.PassedFromButton);
    const int builds = rig.window.builds;
    rig.touch.Resize();
    EXPECT_EQ(rig.window.builds, builds + 1);
}

} // namespace
} // namespace stagora
