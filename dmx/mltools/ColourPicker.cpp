/*
 * Turns a picked pixel, a dialog colour or the fixture's present colour into red, green and blue
 * levels, and can append the levels shown to the filter library. PickPictureColour and the dialog
 * tab unpack the value with Split, pass it to the fixture through color2 and show it with show().
 * Activate runs the other way: it shows what CurrentColour reports and sends nothing back.
 * AddToFilterLibrary takes its levels from the label texts, so what is on display is what gets
 * stored. The hooks are optional and are tested before each call.
 */
#include "dmx/mltools/ColourPicker.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <fstream>

namespace stagora {

namespace {

constexpr const char* kAddTitle = "Add Custom Color";
constexpr const char* kLibraryTitle = "Add to Filter Library";

// The library's reader reads its code and transmission as whole numbers.
bool WholeNumberOrEmpty(const std::string& text)
{
    // One leading sign is skipped, so "-5" passes on its digit, while a sign standing alone fails
    // the length test below.
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.empty())
        return true;
    if (i == text.size())
        return false;
    return std::all_of(text.begin() + long(i), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Color20::Color20(ShowMemory& mem, Prompts& prompts) : mem_(mem), prompts_(prompts) {}

// Unpacks red from the low byte, then green, then blue: 16744448 gives 0, 128, 255. Zero and
// negative values, among them the -1 for a point outside the picture, come out as black, which
// also keeps the remainders from going negative.
Rgb Color20::Split(std::int32_t c)
{
    if (c <= 0)
        return {};
    return {std::uint8_t(c % 256), std::uint8_t(c % 65536 / 256), std::uint8_t(c / 65536 % 256)};
}

// The inverse of Split for levels 0 to 255: 0, 128, 255 gives 32768 + 16711680 = 16744448. The
// largest result, 16777215, fits the signed type.
std::int32_t Color20::Join(Rgb c) { return std::int32_t(c.r) + 256 * std::int32_t(c.g) + 65536 * std::int32_t(c.b); }

// Changes the display alone. Callers that also want the fixture to follow call color2 themselves,
// which lets Activate show a colour without sending it back.
void Color20::show(Rgb c)
{
    Label1[3] = std::to_string(c.r);
    Label1[4] = std::to_string(c.g);
    Label1[5] = std::to_string(c.b);
    Label2 = c;
    view();
}

// The file name changes only once the window reports a successful load; after a failure, or with
// no hook, pictureFile still names the earlier picture.
void Color20::loadInto(const std::string& path)
{
    if (LoadPicture && LoadPicture(path))
        pictureFile = path;
}

void Color20::pickerTab()
{
    newPictureVisible = false;
    pictureVisible = true;
    const std::string palette = FindInFolder(mem_.AppFolder, kPalette);
    if (FileExists(palette))
        loadInto(palette);
    view();
}

void Color20::Create()
{
    Label1[3] = Label1[4] = Label1[5] = "0";
    Label2 = {};
    selectedTab = 1;
    // Cleared before pickerTab, so that a missing palette leaves an empty name instead of the last
    // session's picture.
    pictureFile.clear();
    pickerTab();
}

void Color20::Activate()
{
    if (CurrentColour)
        show(CurrentColour());
}

void Color20::PickPictureColour(int buttons, std::int32_t pixel)
{
    // An exact comparison: left held together with another button is ignored too.
    if (buttons != 1)
        return;
    const Rgb c = Split(pixel);
    show(c);
    if (color2)
        color2(c.r, c.g, c.b);
}

void Color20::ColourTabClick(int tab)
{
    selectedTab = tab;
    switch (tab) {
    case 1: pickerTab(); break;
    case 2: {
        // The picture is hidden and the view refreshed before the dialog opens, because
        // colorDialog returns only once the operator has answered.
        newPictureVisible = false;
        pictureVisible = false;
        view();
        // A cancelled dialog changes nothing: neither the light nor the levels shown.
        const std::optional<std::int32_t> chosen = prompts_.colorDialog(dialogColour_);
        // The tab goes back to the palette before the answer is looked at, so a cancel and a
        // choice both end on tab 1.
        selectedTab = 1;
        pickerTab();
        if (!chosen)
            break;
        dialogColour_ = *chosen;
        const Rgb c = Split(*chosen);
        if (color2)
            color2(c.r, c.g, c.b);
        show(c);
        break;
    }
    case 3:
        newPictureVisible = true;
        pictureVisible = true;
        view();
        // A picture remembered from before is opened straight away; the file dialog comes up only
        // when that file no longer exists.
        if (FileExists(mem_.ColorPictureFile))
            loadInto(mem_.ColorPictureFile);
        else
            ChooseColourPicture();
        break;
    default: break;
    }
}

void Color20::ChooseColourPicture()
{
    FileDialogRequest request;
    request.title = "Open Image File";
    request.filter = kPictureFilter;
    request.filterIndex = 0;
    // A cancelled dialog changes nothing.
    const std::optional<std::string> name = prompts_.fileDialog(request);
    if (!name || name->empty())
        return;
    loadInto(*name);
    // Kept in the show memory so that the third tab can reopen it without asking.
    mem_.ColorPictureFile = *name;
    view();
}

void Color20::AddToFilterLibrary()
{
    // A Cancel anywhere adds nothing and asks no further.
    std::string answers[4];
    const char* const questions[4] = {"Input Color text description (needed)", "Input Color Code Number (if needed)",
                                      "Input Color Manufacturer Name (if needed)",
                                      "Input Color Transmission % (if needed)"};
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::string> answer = prompts_.inputBox(questions[i], kAddTitle, "");
        if (!answer)
            return;
        answers[i] = *answer;
    }
    const std::string& description = answers[0];
    const std::string& code = answers[1];
    const std::string& maker = answers[2];
    const std::string& transmission = answers[3];

    // The library line has no quoting: a comma or a quote would split or
    // break the entry, and its code and transmission are read as whole numbers.
    struct Field {
        const char* name;
        std::string text;
        bool whole;
    };
    // The array order is the column order of the library line, which differs from the order of the
    // questions. Both the checks and the writing loop run over it, so moving an entry changes the
    // file format.
    const Field fields[] = {{"Code Number", TrimBlanks(code), true},
                            {"Manufacturer Name", TrimBlanks(maker), false},
                            {"text description", TrimBlanks(description), false},
                            {"Transmission %", TrimBlanks(transmission), true}};
    for (const Field& f : fields) {
        std::string problem;
        if (f.text.find_first_of(",\"") != std::string::npos)
            problem = " may not hold a comma or a double quote.";
        else if (f.whole && !WholeNumberOrEmpty(f.text))
            problem = " must be a whole number.";
        // The first field that fails ends the whole entry; the file has not been opened yet, so
        // nothing is half written.
        if (!problem.empty()) {
            prompts_.messageBox(std::string("The Color ") + f.name + problem, kLibraryTitle, MsgButtons::Ok,
                                MsgIcon::Warning);
            return;
        }
    }

    const std::string question = "Do you want to add this Color:\r" + description + " " + code + " " + maker + " " +
                                 transmission + " \rto the filter library?";
    if (prompts_.messageBox(question, kLibraryTitle, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    const std::string path = FindInFolder(mem_.AppFolder, kLibrary);
    // Opening for append would create a missing file, so this test is what keeps a new library
    // from being started by accident.
    if (!FileExists(path))
        return;
    // Binary mode keeps the explicit "\r\n" from being translated a second time on Windows, and
    // append mode leaves the existing entries alone.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    std::string line;
    for (const Field& f : fields)
        line += f.text + ",";
    // The levels close the line without a trailing comma: code 26, maker Maker, text Warm red,
    // transmission 12 and levels 200, 10, 5 give "26,Maker,Warm red,12,200,10,5".
    line += TrimBlanks(Label1[3]) + "," + TrimBlanks(Label1[4]) + "," + TrimBlanks(Label1[5]) + "\r\n";
    out << line;
}

} // namespace stagora
