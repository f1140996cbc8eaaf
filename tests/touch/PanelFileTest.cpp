/*
 * Checks the panel file format from both sides: the exact text written for a fully populated
 * panel, and what the reader makes of that text when it is intact, shortened, relabelled or
 * damaged. Most tests start from one panel with distinctive values, turn it into text, change the
 * text or the panel, and compare the fields after reading. The rest cover the files on disk, with
 * failed saves and the fallback to a default panel, as well as the WinCE export, the font size
 * rule and the limit on the grid.
 */
#include "dmx/engine/SettingsFields.h"
#include "dmx/showfile/GeneratedPanels.h"
#include "dmx/showfile/PanelFile.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace stagora {
namespace {

// Every field of every record set to a value of its own, so that a field
// read into its neighbour's place shows.
Panel FullPanel()
{
    // Flags cannot each have a value of their own, so they follow different periods: visible every
    // 2nd record, toggle every 3rd, radio every 4th and matrix every 5th. Two swapped flags then
    // disagree in some record even though they agree in record 0.
    Panel p;
    for (long n = 0; n <= kPanelLastButton; ++n) {
        PanelButton& b = p.button(n);
        const std::string k = std::to_string(n);
        b.ButtonText = "Text, " + k;
        b.ButtonCommand = "Cmd " + k;
        b.ButtonVisible = n % 2 == 0;
        b.ButtonColor = std::int32_t(1000 + n);
        b.ButtonFontSize = std::to_string(8 + n % 5);
        b.ButtonPicture = "pic" + k + ".bmp";
        b.ToggleMode = n % 3 == 0 ? 1 : 0;
        // Negative colours make sure the sign survives writing and reading.
        b.ToggleColor = std::int32_t(-2000 - n);
        b.ToggleText = "On " + k;
        b.ToggleCommand = "TCmd " + k;
        b.RadioButton = n % 4 == 0;
        b.MatrixButton = n % 5 == 0;
        b.TogglePicture = "tog" + k + ".bmp";
        b.AskConfirmation = std::int32_t(n % 2);
    }
    PanelSettings& s = p.Settings;
    s.Rows = 3;
    s.Columns = 4;
    s.TransportMode = 2;
    s.ServerAddress = "192.168.1.20";
    s.SerialPort = "2";
    s.BackgroundPicture = "back.jpg";
    s.MainWindowText = "Stage left";
    s.KeepOnTop = 1;
    s.EditMenuDisabled = 1;
    s.PhoneNumber = "0123456";
    s.WindowWidth = 9000;
    s.WindowHeight = 6000;
    s.WindowTop = -15;
    s.WindowLeft = 300;
    s.AlwaysFocus = 1;
    s.NoRedMarking = 1;
    s.ShowStatusStrip = 1;
    s.ShowCommandTips = 1;
    s.GroupLevelButtons = 1;
    return p;
}

void ExpectSamePanel(const Panel& a, const Panel& b)
{
    // Record 0 is compared too, since the file stores it like the others. The checks go on after a
    // mismatch, so the output lists each button that differs.
    for (long n = 0; n <= kPanelLastButton; ++n)
        EXPECT_EQ(a.button(n), b.button(n)) << "button " << n;
    EXPECT_EQ(a.Settings, b.Settings);
}

TEST(PanelFile, LayoutToTheByte)
{
    const Panel p = FullPanel();
    const std::string text = PanelFileText(p);
    const std::vector<std::string> lines = SplitFileLines(text);
    // Two grid lines, 101 records of 25 lines and 25 closing lines make 2552. The assertion stops
    // the test before the table below indexes into a list of the wrong length.
    ASSERT_EQ(lines.size(), std::size_t(kPanelFileLines));
    // Every line ends CR LF, the last one too.
    std::size_t crlf = 0;
    // The search resumes two characters on, past the pair just found, so each line end counts
    // once.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++crlf;
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    struct Line {
        int number; // 1-based
        const char* text;
    };
    for (const Line& l : {
             Line{1, "\"Number of Rows \",3"},
             Line{2, "\"Number of Columns \",4"},
             Line{3, "\"Text  0\",\"Text, 0\""},
             Line{4, "\"Command  0\",\"Cmd 0\""},
             Line{5, "\"Visible  0\",#TRUE#"},
             Line{6, "\"Color  0\",1000"},
             Line{7, "\"Font  0\",\"8\""},
             Line{8, "\"Button Picture  0\",\"pic0.bmp\""},
             Line{9, "\"Toggle COLOR  0\",1"},
             Line{10, "\"Toggle COLOR  0\",-2000"},
             Line{11, "\"Toggle Text  0\",\"On 0\""},
             Line{12, "\"Toggle Command  0\",\"TCmd 0\""},
             Line{13, "\"Radio Button  0\",#TRUE#"},
             Line{14, "\"Matrix Button  0\",#TRUE#"},
             Line{15, "\"Toggle Picture  0\",\"tog0.bmp\""},
             Line{16, "\"Ask Confirmation  0\",0"},
             Line{17, "\"Free  0\",\"\""},
             Line{27, "\"Free  0\",\"\""},
             Line{28, "\"Text  1\",\"Text, 1\""},
             Line{30, "\"Visible  1\",#FALSE#"},
             Line{2503, "\"Text  100\",\"Text, 100\""},
             Line{2527, "\"Free  100\",\"\""},
             Line{2528, "\"Mode 101\",2"},
             Line{2529, "\"TCP-IP Address 101\",\"192.168.1.20\""},
             Line{2530, "\"SERIAL Port 101\",\"2\""},
             Line{2531, "\"Picture \",\"back.jpg\""},
             Line{2532, "\"7368 Port\","},
             Line{2533, "\"Main Window Text \",\"Stage left\""},
             Line{2534, "\"Put this window on top opening software  101\",1"},
             Line{2535, "\"Show menu on mouse right button  101\",1"},
             Line{2536, "\"Phone number of the remote computer  101\",\"0123456\""},
             Line{2537, "\"Width of the touch screen  101\",9000"},
             Line{2538, "\"Heigth of the touch screen Free  101\",6000"},
             Line{2539, "\"Top of the touch screen  101\",-15"},
             Line{2540, "\"Left of the touch screen Free  101\",300"},
             Line{2541, "\"Always give the focus to this window  101\",1"},
             Line{2542, "\"Mark Last Button in Red  101\",1"},
             Line{2543, "\"Display Status Bar  101\",1"},
             Line{2544, "\"Display ToolTip Text  101\",1"},
             Line{2545, "\"Set Button Pressed on Group Level (Group1 < 50 Button1 Normal Pressed - Group1 > 50 "
                        "Button1 Toggle Pressed) 1 = Y / 0 = N  101\",1"},
             Line{2546, "\"FREE FOR FUTURE DEVELOPEMENT  101\",\"\""},
             Line{2552, "\"FREE FOR FUTURE DEVELOPEMENT  101\",\"\""},
         }) {
        EXPECT_EQ(lines[std::size_t(l.number - 1)], l.text) << "line " << l.number;
    }
}

TEST(PanelFile, SaveThenLoadGivesTheSameModel)
{
    test::TempFolder dir;
    Panel saved = FullPanel();
    // Texts the line syntax could trip on: quotes, commas, blanks at the
    // ends, an 8-bit byte, and numbers at the ends of their ranges.
    saved.button(7).ButtonText = "say \"hi\", then go";
    // A value that is nothing but a quote mark must not be taken for the end of the quoted text.
    saved.button(8).ButtonCommand = "\"";
    saved.button(9).ToggleText = "  padded  ";
    saved.button(10).ButtonPicture = "caf\xE9.bmp";
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would start from a wider type.
    saved.button(11).ButtonColor = -2147483647 - 1;
    saved.Settings.WindowLeft = 2147483647;
    saved.Settings.Rows = -32768;
    ASSERT_TRUE(SavePanelFile(saved, dir.file("p.tsf")));
    // The target starts as a default panel, so a field the file failed to carry cannot match by
    // chance of already holding the saved value.
    Panel loaded;
    ASSERT_TRUE(LoadPanelFile(loaded, dir.file("p.tsf")));
    ExpectSamePanel(loaded, saved);
}

TEST(PanelFile, AFileOfTwoLinesChangesOnlyTheGridSize)
{
    test::TempFolder dir;
    // Every line end: CR LF, LF and the lone CR of older systems.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // The file is written anew for each line end. In a failure message the code printed is 13
        // for both CR LF and the lone CR, and 10 for LF.
        dir.write("two.tsf", std::string("\"Number of Rows \",7") + end + "\"Number of Columns \",5" + end);
        const Panel before = FullPanel();
        Panel p = before;
        ASSERT_TRUE(LoadPanelFile(p, dir.file("two.tsf")));
        EXPECT_EQ(p.Settings.Rows, 7) << int(end[0]);
        EXPECT_EQ(p.Settings.Columns, 5) << int(end[0]);
        // Putting the two grid fields back lets one whole-panel comparison prove that nothing else
        // moved.
        p.Settings.Rows = before.Settings.Rows;
        p.Settings.Columns = before.Settings.Columns;
        ExpectSamePanel(p, before);
    }
}

TEST(PanelFile, LabelsAreSkippedWhateverTheyHold)
{
    const Panel source = FullPanel();
    std::string relabelled;
    int k = 0;
    for (const std::string& line : SplitFileLines(PanelFileText(source))) {
        const std::size_t comma = line.find("\",");
        // Alternately another quoted label (with a comma in it) and a bare one.
        const std::string label = k++ % 2 ? "\"Other, label " + std::to_string(k) + "\"" : "Bare" + std::to_string(k);
        relabelled += label + line.substr(comma + 1) + "\n"; // LF only, as some editors leave it
    }
    // Reading into a default panel means the matching values can only come from the relabelled
    // text.
    Panel p;
    ReadPanelText(p, relabelled);
    ExpectSamePanel(p, source);
}

TEST(PanelFile, ValuesThatDoNotConvertLeaveTheirFields)
{
    const Panel before = FullPanel();
    struct Case {
        int line;
        const char* text;
        std::function<bool(const Panel&)> holds;
    };
    // A number out of range or not a number keeps the old value: 70000 exceeds the 16-bit row
    // count, so 3 stays. An empty value is no failure but reads as 0, false or empty text.
    // Unquoted text loses its outer blanks and ends at a comma, while an unclosed quote runs to
    // the end of the line.
    const std::vector<Case> cases = {
        {1, "\"Number of Rows \",70000", [](const Panel& p) { return p.Settings.Rows == 3; }},
        {1, "\"Number of Rows \",six", [](const Panel& p) { return p.Settings.Rows == 3; }},
        {1, "\"Number of Rows \",", [](const Panel& p) { return p.Settings.Rows == 0; }},
        {1, "\"Number of Rows \",  9  ", [](const Panel& p) { return p.Settings.Rows == 9; }},
        {6, "\"Color  0\",#TRUE#", [](const Panel& p) { return p.button(0).ButtonColor == 1000; }},
        {5, "\"Visible  0\",maybe", [](const Panel& p) { return p.button(0).ButtonVisible; }},
        {5, "\"Visible  0\",0", [](const Panel& p) { return !p.button(0).ButtonVisible; }},
        {5, "\"Visible  0\",\"\"", [](const Panel& p) { return !p.button(0).ButtonVisible; }},
        {3, "\"Text  0\",  bare text, more", [](const Panel& p) { return p.button(0).ButtonText == "bare text"; }},
        {3, "\"Text  0\",\"open quote, runs on", [](const Panel& p) { return p.button(0).ButtonText == "open quote, runs on"; }},
        {3, "\"Text  0\"", [](const Panel& p) { return p.button(0).ButtonText.empty(); }},
        // A value that fails leaves only itself: the next line is still read.
        {2, "\"Number of Columns \",x", [](const Panel& p) { return p.Settings.Columns == 4 && p.button(0).ButtonText == "Text, 0"; }},
    };
    for (const Case& c : cases) {
        // The lines are rebuilt for each case, so exactly one of them differs from a good file.
        std::vector<std::string> lines = SplitFileLines(PanelFileText(before));
        lines[std::size_t(c.line - 1)] = c.text;
        std::string file;
        for (const auto& l : lines)
            file += l + "\r\n";
        Panel p = before;
        ReadPanelText(p, file);
        EXPECT_TRUE(c.holds(p)) << c.text;
    }
}

TEST(PanelFile, FontSizeRule)
{
    struct Case {
        const char* text;
        double points;
    };
    // Empty, zero, negative and non-numeric sizes fall back to 10 points. A leading blank is
    // accepted and fractions are kept; 9.75 has an exact binary form, so comparing for equality is
    // sound.
    for (const Case& c : {Case{"", 10}, Case{"0", 10}, Case{"-3", 10}, Case{"abc", 10}, Case{"14", 14},
                          Case{" 8", 8}, Case{"9.75", 9.75}})
        EXPECT_EQ(ButtonPointSize(c.text), c.points) << c.text;
}

TEST(PanelFile, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    test::TempFolder dir;
    const Panel p = FullPanel();
    ASSERT_TRUE(SaveTouchIni(p, dir.folder()));
    // The bytes on disk are taken before the failing save, to prove afterwards that the old file
    // was neither truncated nor replaced.
    const std::string old = dir.read("Touch.ini");
    Panel changed = p;
    changed.Settings.Rows = 1;
    // The new file cannot be made beside the old one (a folder stands in the
    // way of the temporary file, which stops root as well).
    std::filesystem::create_directory(dir.file("Touch.ini.tmp" + std::to_string(::getpid())));
    EXPECT_FALSE(SaveTouchIni(changed, dir.folder()));
    EXPECT_EQ(dir.read("Touch.ini"), old);
    // A failed save does not roll back the panel in memory, so the change is still there to be
    // saved again.
    EXPECT_EQ(changed.Settings.Rows, 1);
    // A missing folder is reported as a failure.
    EXPECT_FALSE(SavePanelFile(p, dir.file("no/such/folder/p.tsf")));
    // Root is not held back by permission bits, so this part runs for ordinary users only. Mode
    // 0500 allows reading and entering the folder but no new entries; write permission is given
    // back afterwards.
    if (::geteuid() != 0) {
        test::TempFolder locked;
        ::chmod(locked.path().c_str(), 0500);
        EXPECT_FALSE(SaveTouchIni(p, locked.folder()));
        ::chmod(locked.path().c_str(), 0700);
    }
}

TEST(PanelFile, TouchIniIsReadOrTheDefaultPanelBuilt)
{
    test::TempFolder dir;
    Panel p;
    // With no file in the folder the default panel is built, recognisable by its 10 rows and first
    // cue. The call also moves the working folder, which belongs to the whole process and so stays
    // changed for tests that run later.
    LoadTouchIni(p, dir.folder(), "Brand");
    EXPECT_EQ(p.Settings.Rows, 10);
    EXPECT_EQ(p.button(1).ButtonCommand, "Cue 1");
    // Relative paths of the panel now resolve in the program folder.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));

    dir.write("TOUCH.INI", PanelFileText(FullPanel())); // an old file's name case
    // A second, default panel is used so that nothing from the generated one can stand in for a
    // value missing from the file.
    Panel q;
    LoadTouchIni(q, dir.folder(), "Brand");
    ExpectSamePanel(q, FullPanel());
}

TEST(PanelFile, WinCEExportOfATwoByOnePanel)
{
    Panel p = FullPanel();
    p.Settings.Rows = 2;
    p.Settings.Columns = 1;
    p.Settings.WindowTop = -15;
    p.button(1).ButtonVisible = false;
    p.button(2).ButtonVisible = true;
    const std::vector<std::string> lines = SplitFileLines(WinCEPanelText(p));
    // Numbers are written with a blank on each side, but a minus sign takes the place of the
    // leading one, so -15 has only the trailing blank. Texts stand bare, without quotes or labels.
    const std::vector<std::string> header = {" 2 ", " 1 ", "", " 1 ", "192.168.1.20", "2", "back.jpg", "Stage left",
                                             " 1 ", " 9000 ", " 6000 ", "-15 ", " 300 ", "", "", "", "", "", "", "",
                                             ""};
    // The header has 21 lines and each button 11. Record 0 is exported ahead of the two grid
    // buttons, which makes three blocks and 54 lines; the slices below rely on that length.
    ASSERT_EQ(lines.size(), 21u + 3 * 11);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 21), header);
    const std::vector<std::string> visible0 = {"Text, 0", "Cmd 0", "Arial", "8", "True", "False", "1000", "0", "", "", ""};
    // A hidden button keeps its place in the file but loses its text and command, and gets 8421504
    // instead of its own colour 1001. Its font size, 8 + 1 = 9, is still written.
    const std::vector<std::string> hidden1 = {"", "", "Arial", "9", "True", "False", "8421504", "0", "", "", ""};
    const std::vector<std::string> visible2 = {"Text, 2", "Cmd 2", "Arial", "10", "True", "False", "1002", "0", "", "", ""};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 21, lines.begin() + 32), visible0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.begin() + 43), hidden1);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 43, lines.end()), visible2);

    test::TempFolder dir;
    // The file must hold the same bytes as the text function returns, so the layout checks above
    // cover the export as well.
    EXPECT_TRUE(ExportWinCEPanel(p, dir.file("p.kpf")));
    EXPECT_EQ(dir.read("p.kpf"), WinCEPanelText(p));
}

TEST(PanelFile, GridNeverReachesBeyondTheLastRecord)
{
    Panel p;
    struct Case {
        int rows, columns, count;
    };
    // 11 x 10 would be 110 and is cut to the 100 buttons that have records. For -2 x -3 the
    // product is a positive 6 but the count must be 0, so testing the product's sign alone is not
    // enough.
    for (const Case& c : {Case{10, 10, 100}, Case{11, 10, 100}, Case{2, 3, 6}, Case{0, 5, 0}, Case{-2, -3, 0}}) {
        p.Settings.Rows = std::int16_t(c.rows);
        p.Settings.Columns = std::int16_t(c.columns);
        EXPECT_EQ(p.ButtonCount(), c.count) << c.rows << " x " << c.columns;
    }
}

TEST(PanelFile, ReaderSurvivesMangledFiles)
{
    // A fixed seed keeps the 400 damaged files the same from run to run.
    std::mt19937 rng(54);
    const std::string good = PanelFileText(FullPanel());
    for (int round = 0; round < 400; ++round) {
        // Each round starts from a full panel, so what one damaged file did cannot carry over into
        // the next.
        Panel p = FullPanel();
        ReadPanelText(p, test::MutateBytes(good, rng));
        // Mangled row and column values may be negative or huge, yet the count must stay within
        // the records, since it is what bounds the grid.
        ASSERT_GE(p.ButtonCount(), 0);
        ASSERT_LE(p.ButtonCount(), kPanelLastButton);
        // Whatever was read writes back to the fixed layout.
        ASSERT_EQ(SplitFileLines(PanelFileText(p)).size(), std::size_t(kPanelFileLines));
    }
}

} // namespace
} // namespace stagora
