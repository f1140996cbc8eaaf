// The editor's "Action" items: each writes a ready-made command line into
// the edited button's command. None rebuilds the grid: only the command
// changes, not the button's look.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/touch/PanelEditor.h"
#include "dmx/touch/TouchPanel.h"

namespace stagora {

namespace {

// Texts and limits of one number box. A row without levelTitle and levelPrompt, like the chaser's,
// must not be used with LevelCommand.
struct NumberDialog {
    const char* prompt;
    const char* titleHead; // the brand's short name goes after it, unless the title is whole
    const char* titleTail;
    double above, below;
    const char* invalid;
    const char* word; // "CNL " or "Group" or "Chaser"
    const char* levelTitle;
    const char* levelPrompt;
};

// A number in a command: no blank, its fraction kept, no zero before the point.
std::string CommandNumber(double n) { return TrimBlanks(StrForm(n)); }


// kind indexes the table directly, so the rows must stay in the order of the NumberKind values:
// channel, group, chaser.
const NumberDialog& DialogOf(int kind)
{
    static const NumberDialog kDialogs[] = {
        {"Be sure that the Channel is within the range (1 to 512 or 1 to 1024 for 1024 channel version)",
         "Input a valid DMX Channel Number (1 to 512 or 1 to 1024)", nullptr, 0, 1025, "Invalid Channel number",
         "CNL ", "Channel Level", "Input the level (from 0 to 100) for Channel N."},
        {"Be sure that the Group is assigned in ", "Input a valid ", " Group Number (1 to 48)", 0, 49,
         "Invalid group number", "Group", "Group Level", "Input the level (from 0 to 100) for Group N."},
        {"Be sure that the Chaser is assigned in ", "Input a valid ", " Chaser Number (1 to 8)", 0, 9,
         "Invalid chaser number", "Chaser", nullptr, nullptr},
    };
    return kDialogs[kind];
}

} // namespace

// Compares the tail of the name without regard to case, so "show.tsf" matches ".TSF". The
// extension must be passed in upper case, since just the name is raised. The size test comes first
// because the subtraction would wrap around for a name shorter than the extension.
bool EndsWithExtension(const std::string& name, const std::string& upperExtension)
{
    return name.size() >= upperExtension.size() &&
           ToUpperAscii(name.substr(name.size() - upperExtension.size())) == upperExtension;
}

// Returns true when the answer lies within the kind's limits. number is overwritten even when the
// answer is refused, so callers may use it after a true result only.
bool PanelEditor::AskNumber(NumberKind kind, double& number)
{
    const NumberDialog& d = DialogOf(int(kind));
    const BrandNames& brand = touch_.brand;
    const std::string prompt = kind == NumberKind::Channel ? d.prompt : d.prompt + brand.BrandProductName;
    const std::string title = d.titleTail ? d.titleHead + brand.BrandShortName + d.titleTail : d.titleHead;
    ClearFormTopmost();
    // Turned down, the box asks nothing more; an empty answer reads 0 and is
    // refused like any other.
    const std::optional<std::string> answer = prompts_.inputBox(prompt, title);
    if (!answer)
        return false;
    number = LeadingNumber(*answer);
    // Both limits are themselves excluded: 0 and 9 let chasers 1 to 8 through. A fraction such as
    // 2.5 passes too.
    if (number > d.above && number < d.below)
        return true;
    Say(d.invalid);
    return false;
}

// Joins word, number and suffix without adding blanks, so any blank must be in the parts: channel
// 12 with " 100" gives "CNL 12 100", group 3 with " TOG" gives "Group3 TOG". A refused number
// leaves the old command in place.
void PanelEditor::NumberCommand(NumberKind kind, const std::string& suffix)
{
    double n = 0;
    if (!AskNumber(kind, n))
        return;
    Edited().ButtonCommand = DialogOf(int(kind)).word + CommandNumber(n) + suffix;
}

// Asks for the number, then the level, and writes the command after both, so turning down either
// box keeps the old one. Group 3 with level 50 gives "Group3 50".
void PanelEditor::LevelCommand(NumberKind kind)
{
    double n = 0;
    if (!AskNumber(kind, n))
        return;
    const NumberDialog& d = DialogOf(int(kind));
    ClearFormTopmost();
    // The level goes into the command exactly as typed.
    const auto level = prompts_.inputBox(d.levelPrompt + StrForm(n), d.levelTitle);
    if (!level || level->empty())
        return;
    Edited().ButtonCommand = d.word + CommandNumber(n) + " " + *level;
}

// The cue is taken as text and not checked against a range, unlike the numbers that go through
// AskNumber: an answer of " 4 " gives "Cue 4".
void PanelEditor::CueCommand()
{
    ClearFormTopmost();
    const auto answer = prompts_.inputBox("Be sure that the Cue Number exists in " + touch_.brand.BrandProductName,
                                          "Input a valid " + touch_.brand.BrandShortName + " Cue Number");
    if (!answer || answer->empty())
        return;
    Edited().ButtonCommand = "Cue " + TrimBlanks(*answer);
}

// The extension is tested on the trimmed name, but the command carries the name as the dialog gave
// it. Gen(5) is the menu's Save item, which asks for a file name of its own.
void PanelEditor::LoadPanelCommand()
{
    FileDialogRequest request;
    request.filter = touch_.brand.BrandShortName + " Touch Screen Files (*.tsf)|*.tsf";
    const auto name = prompts_.fileDialog(request);
    if (!name || !EndsWithExtension(TrimBlanks(*name), ".TSF") || !FileExists(*name))
        return;
    Edited().ButtonCommand = "LOAD " + *name;
    // The panel holding the new button can be stored at once.
    if (Ask("Do you want to save your file now?", "Save your current file"))
        Gen(5);
}

// The name is tested again after the dialog, so a file with an extension other than the two in the
// filter changes nothing.
void PanelEditor::MacroCommand()
{
    FileDialogRequest request;
    request.filter = touch_.brand.BrandShortName + " Macro Files (*.ovl)|*.ovl|TXT macro Files (*.txt)|*.txt";
    const auto name = prompts_.fileDialog(request);
    if (!name || !FileExists(*name))
        return;
    const std::string trimmed = TrimBlanks(*name);
    if (!EndsWithExtension(trimmed, ".TXT") && !EndsWithExtension(trimmed, ".OVL"))
        return;
    Edited().ButtonCommand = "MACRO " + *name;
}

// The index is that of the "Acid" rows in the editor menu. Fixed commands come from the table, the
// other items ask first. Channel, Group and Chaser (4, 6, 7) are submenus whose entries go to
// chanid, grit and Chit, so here they fall through to default.
void PanelEditor::Acid(int index)
{
    static const std::pair<int, const char*> kFixed[] = {{9, "CFD"},        {10, "BAK"}, {11, "CLR"}, {12, "Clear All"},
                                                         {13, "BOut"},      {16, "Esc"}, {31, "EXIT"}};
    for (const auto& [item, command] : kFixed) {
        if (item == index) {
            Edited().ButtonCommand = command;
            return;
        }
    }
    switch (index) {
    case 1:
        if (Ask("Are you sure to erase any action for this button", "Warning you are erasing this button",
                MsgIcon::Critical))
            Edited().ButtonCommand.clear();
        break;
    case 5:
        CueCommand();
        break;
    case 14:
        LoadPanelCommand();
        break;
    case 15:
        MacroCommand();
        break;
    default:
        break;
    }
}

template <std::size_t N>
void PanelEditor::StepItem(NumberKind kind, const std::pair<int, const char*> (&suffixes)[N], int index)
{
    // Index 1 is "Level" in both the channel and the group menu, so it is handled here and must
    // not appear in a suffix table. An index found in neither place does nothing. Traced for
    // grit(5): the table gives " 101", and an answer of 3 writes "Group3 101".
    if (index == 1) {
        LevelCommand(kind);
        return;
    }
    for (const auto& [item, suffix] : suffixes)
        if (item == index)
            NumberCommand(kind, suffix);
}

void PanelEditor::chanid(int index)
{
    // Channel steps: 101/102 down/up by one, 103/104 by twelve.
    static const std::pair<int, const char*> kChannel[] = {{2, " 0"},   {3, " 100"}, {5, " 102"},
                                                           {6, " 104"}, {7, " 101"}, {8, " 103"}};
    // 101 steps a channel down but a group up, so this table and the one in grit cannot be shared.
    StepItem(NumberKind::Channel, kChannel, index);
}

void PanelEditor::grit(int index)
{
    // Group steps: 101/102 up/down by one, 103/104 by five.
    static const std::pair<int, const char*> kGroup[] = {{2, " 0"},     {3, " 100"},   {4, " TOG"},
                                                         {5, " 101"},   {6, " 103"},   {7, " 102"},
                                                         {8, " 104"},   {10, " FADF"}, {11, " FADM"},
                                                         {12, " FADS"}};
    // Rows 0 (the hidden heading) and 9 (a separator) of the menu have no entry, so they write
    // nothing.
    StepItem(NumberKind::Group, kGroup, index);
}

void PanelEditor::Chit(int index)
{
    // The index is the position in the table; slot 0 is null to match the menu's hidden heading,
    // and the range test below keeps it from being read. Chit(2) with chaser 4 gives "Chaser4
    // OFF".
    static const char* const kChaser[] = {nullptr, " ON", " OFF", " TOG", " STEP"};
    if (index >= 1 && index <= 4)
        NumberCommand(NumberKind::Chaser, kChaser[index]);
}

} // namespace stagora
