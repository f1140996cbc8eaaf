/*
 * Turns a touch panel into the text of a panel file and back, and writes a separate export without
 * labels for Windows CE. One walk over the model, VisitPanelLines, sets the order of the lines for
 * both directions: the writer's visitor appends label and value, the reader's takes the next line
 * of the file, and overloads picked by the field's type convert the value. Labels are written but
 * not compared on reading, so position alone ties a line to its field.
 */
#include "dmx/showfile/PanelFile.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/GeneratedPanels.h"

#include <limits>
#include <type_traits>

#include <unistd.h>

namespace stagora {

namespace {

// A line that holds a label only: eleven per button block, seven at the end.
struct ReservedValue {};
// The "7368 Port" line: its value is written as nothing at all.
struct NoValue {};

// Calls visit(label, field) for every line of the file in order; Panel may
// be const (writing) or not (reading), the fields follow.
template <class P, class Visit>
void VisitPanelLines(P& panel, Visit&& visit)
{
    // The order of the visits is the file format: 2 header lines, 101 blocks of 14 fields and 11
    // fillers, then 18 settings and 7 fillers make 2552 lines. A visit added, dropped or moved
    // shifts the fields after it in files already saved.
    auto& s = panel.Settings;
    visit("Number of Rows ", s.Rows);
    visit("Number of Columns ", s.Columns);
    // A named object, because the reader's visitor takes its field by non-const reference and
    // could not bind a temporary.
    ReservedValue reserved;
    for (long n = 0; n <= kPanelLastButton; ++n) {
        auto& b = *panel.PanelButtons.at(n);
        const std::string num = NumText(n);
        visit("Text " + num, b.ButtonText);
        visit("Command " + num, b.ButtonCommand);
        visit("Visible " + num, b.ButtonVisible);
        visit("Color " + num, b.ButtonColor);
        visit("Font " + num, b.ButtonFontSize);
        visit("Button Picture " + num, b.ButtonPicture);
        // Two lines in a row carry the same label; only their order tells the mode from the
        // colour.
        visit("Toggle COLOR " + num, b.ToggleMode);
        visit("Toggle COLOR " + num, b.ToggleColor);
        visit("Toggle Text " + num, b.ToggleText);
        visit("Toggle Command " + num, b.ToggleCommand);
        visit("Radio Button " + num, b.RadioButton);
        visit("Matrix Button " + num, b.MatrixButton);
        visit("Toggle Picture " + num, b.TogglePicture);
        visit("Ask Confirmation " + num, b.AskConfirmation);
        for (int k = 0; k < 11; ++k)
            visit("Free " + num, reserved);
    }
    const std::string last = NumText(kPanelLastButton + 1);
    NoValue none;
    visit("Mode" + last, s.TransportMode);
    visit("TCP-IP Address" + last, s.ServerAddress);
    visit("SERIAL Port" + last, s.SerialPort);
    visit("Picture ", s.BackgroundPicture);
    visit("7368 Port", none);
    visit("Main Window Text ", s.MainWindowText);
    visit("Put this window on top opening software " + last, s.KeepOnTop);
    visit("Show menu on mouse right button " + last, s.EditMenuDisabled);
    visit("Phone number of the remote computer " + last, s.PhoneNumber);
    visit("Width of the touch screen " + last, s.WindowWidth);
    visit("Heigth of the touch screen Free " + last, s.WindowHeight);
    visit("Top of the touch screen " + last, s.WindowTop);
    visit("Left of the touch screen Free " + last, s.WindowLeft);
    visit("Always give the focus to this window " + last, s.AlwaysFocus);
    visit("Mark Last Button in Red " + last, s.NoRedMarking);
    visit("Display Status Bar " + last, s.ShowStatusStrip);
    visit("Display ToolTip Text " + last, s.ShowCommandTips);
    visit("Set Button Pressed on Group Level (Group1 < 50 Button1 Normal Pressed - Group1 > 50 Button1 "
          "Toggle Pressed) 1 = Y / 0 = N " +
              last,
          s.GroupLevelButtons);
    for (int k = 0; k < 7; ++k)
        visit("FREE FOR FUTURE DEVELOPEMENT " + last, reserved);
}

// ---- Writing ----

std::string WrittenValue(const std::string& text) { return "\"" + text + "\""; }
// Without this overload a bool would be promoted to int and written as 1 or 0.
std::string WrittenValue(bool value) { return value ? "#TRUE#" : "#FALSE#"; }
std::string WrittenValue(std::int16_t value) { return std::to_string(value); }
std::string WrittenValue(std::int32_t value) { return std::to_string(value); }
std::string WrittenValue(ReservedValue) { return "\"\""; }
std::string WrittenValue(NoValue) { return {}; }

// ---- Reading ----

// The value of one line: the label is skipped (a quoted label to its
// closing quote, else to the first comma). A quoted value runs to the last
// quote of the line, so a text holding quotes comes back whole; an unquoted
// one to the next comma, blanks around it dropped.
std::string LineValue(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // Commas inside a quoted label are passed over this way. A label whose quote never closes
    // leaves nothing to search, and the value comes out empty.
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    }
    const std::size_t comma = line.find(',', i);
    // A line without a comma still counts as an empty value: it empties a text, and sets a number
    // to 0 and a flag to false.
    if (comma == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(comma + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.rfind('"');
        // The rest "Say "Go"" gives Say "Go", since inner quotes are written without escaping.
        // With close at 0 there is only the opening quote, and the text after it is taken to the
        // end of the line.
        return std::string(close == 0 ? rest.substr(1) : rest.substr(1, close - 1));
    }
    const std::size_t end = rest.find(',');
    if (end != std::string_view::npos)
        rest = rest.substr(0, end);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    return std::string(rest);
}

void Convert(const std::string& value, std::string& field) { field = value; }

// Empty gives 0 and a number within Int's range is stored; anything else keeps the field's present
// value, so 40000 for a 16-bit field changes nothing.
template <class Int>
void ConvertNumber(const std::string& value, Int& field)
{
    if (TrimBlanks(value).empty()) {
        field = 0;
        return;
    }
    if (auto v = ReadWholeNumber(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()))
        field = Int(*v);
}
void Convert(const std::string& value, std::int16_t& field) { ConvertNumber(value, field); }
void Convert(const std::string& value, std::int32_t& field) { ConvertNumber(value, field); }

void Convert(const std::string& value, bool& field)
{
    const std::string v = ToUpperAscii(TrimBlanks(value));
    if (v == "#TRUE#") {
        field = true;
    } else if (v == "#FALSE#" || v.empty()) {
        field = false;
    } else if (auto n = ReadWholeNumber(v, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max())) {
        // A flag given as a number is taken too: 0 clears it, another value sets it. Other words
        // leave the field as it was.
        field = *n != 0;
    }
}

// The value is thrown away, but the reader has used up its line, which keeps the following fields
// in step.
void Convert(const std::string&, ReservedValue&) {}
void Convert(const std::string&, NoValue&) {}

} // namespace

std::string PanelFileText(const Panel& panel)
{
    std::string out;
    out.reserve(160000);
    VisitPanelLines(panel, [&out](const std::string& label, const auto& field) {
        // The value goes out in the form of its type, as in "Number of Rows ",5 or "Visible
        // 1",#TRUE#, and the line ends in CR LF.
        out += "\"" + label + "\"," + WrittenValue(field) + "\r\n";
    });
    return out;
}

bool SavePanelFile(const Panel& panel, const std::string& path)
{
    return !path.empty() && WriteFileAtomically(path, PanelFileText(panel));
}

void ReadPanelText(Panel& panel, std::string_view data)
{
    const std::vector<std::string> lines = SplitFileLines(data);
    std::size_t next = 0;
    VisitPanelLines(panel, [&](const std::string&, auto& field) {
        // Once the file has ended, this item and every later one keep their values.
        if (next >= lines.size())
            return;
        Convert(LineValue(lines[next++]), field);
    });
}

bool LoadPanelFile(Panel& panel, const std::string& path)
{
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return false;
    // The model is first touched here, with the whole file in memory, so a failed read leaves it
    // as it was.
    ReadPanelText(panel, data);
    return true;
}

bool IsPanelFile(const std::string& path)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return false;
    const std::vector<std::string> lines = SplitFileLines(data);
    const auto gridSize = [](const std::string& line) {
        return ReadWholeNumber(LineValue(line), std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max())
            .has_value();
    };
    return lines.size() >= 2 && gridSize(lines[0]) && gridSize(lines[1]);
}

std::string TouchIniPath(const std::string& appFolder) { return FindInFolder(appFolder, kTouchIniName); }

void LoadTouchIni(Panel& panel, const std::string& appFolder, const std::string& brandFullName)
{
    if (!appFolder.empty() && ::chdir(appFolder.c_str()) != 0) {
        // Relative paths then resolve against wherever we were started.
    }
    // A file that is short or holds odd values still counts as loaded; only one that cannot be
    // read brings in the default panel.
    if (!LoadPanelFile(panel, TouchIniPath(appFolder)))
        DefaultPanel(panel, brandFullName);
}

bool SaveTouchIni(const Panel& panel, const std::string& appFolder)
{
    return SavePanelFile(panel, TouchIniPath(appFolder));
}

std::string WinCEPanelText(const Panel& panel)
{
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    // StrForm puts a blank before a number that is not negative and another is added here, so 5
    // goes out as " 5 ".
    auto number = [&line](long v) { line(StrForm(double(v)) + " "); };
    const PanelSettings& s = panel.Settings;
    number(s.Rows);
    number(s.Columns);
    line("");
    number(1);
    line(s.ServerAddress);
    line(s.SerialPort);
    line(s.BackgroundPicture);
    line(s.MainWindowText);
    number(s.EditMenuDisabled);
    number(s.WindowWidth);
    number(s.WindowHeight);
    number(s.WindowTop);
    number(s.WindowLeft);
    for (int k = 0; k < 8; ++k)
        line("");
    // Runs from the template, record 0, through the last button of the grid, not through all 101
    // records. With the 21 lines above and 11 for each record, a grid of 4 by 5 gives 21 + 21 x 11
    // = 252 lines.
    for (long i = 0; i <= panel.ButtonCount(); ++i) {
        const PanelButton b = panel.button(i);
        // A hidden button still takes its 11 lines, with text and command empty and the colour
        // grey, so the buttons after it keep their places.
        line(b.ButtonVisible ? b.ButtonText : std::string());
        line(b.ButtonVisible ? b.ButtonCommand : std::string());
        line("Arial");
        line(b.ButtonFontSize);
        line("True");
        line("False");
        line(std::to_string(b.ButtonVisible ? b.ButtonColor : kColorGrey));
        line("0");
        for (int k = 0; k < 3; ++k)
            line("");
    }
    return out;
}

bool ExportWinCEPanel(const Panel& panel, const std::string& path)
{
    return !path.empty() && WriteFileAtomically(path, WinCEPanelText(panel));
}

} // namespace stagora
