// The editor's screen and button items, its check marks and the dispatch of
// a click to the handler of the item's array.

#include "dmx/touch/PanelEditor.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/GeneratedPanels.h"
#include "dmx/touch/TouchPanel.h"

#include <algorithm>

namespace stagora {

namespace {

// Turns menu clicks into changes on the shared panel model. Click picks a handler by array name,
// and the handler writes either a panel-wide setting or the record of the button named by
// touch_.EditedButton, so that number must be set before a click is handed in. Where the answer
// comes from a box, a dismissed box leaves the stored value alone. Most handlers end in Rebuild,
// which makes the grid show the new model, and Checked reads the same fields back for the menu's
// ticks.
constexpr const char* kImageFilter = "JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|WMF files(*.wmf)|*.wmf|EMF "
                                     "files(*.emf)|*.emf|GIF files(*.gif)|*.gif|";
constexpr const char* kIconFilter = "Icon files(*.ico)|*.ico|";

// Insert and Remove move every field but AskConfirmation, which stays with
// its place in the grid.
void MoveFields(PanelButton& to, const PanelButton& from)
{
    // Saved first, because the whole-record assignment that follows overwrites it.
    const std::int32_t ask = to.AskConfirmation;
    to = from;
    to.AskConfirmation = ask;
}

// Turns typed text into a number that fits a 16-bit field: "40000" becomes 32767 and "-5" becomes
// -1. The clamp is done on the long long, before the cast to int, so a huge entry cannot overflow.
int WholeNumber(const std::string& text) { return int(std::clamp<long long>(RoundHalfEven(LeadingNumber(text)), -1, 32767)); }

} // namespace

// All four are kept as references, so they must outlive the editor.
PanelEditor::PanelEditor(TouchPanel& touch, Prompts& prompts, PanelWindow& window, PanelTransport& transport)
    : touch_(touch), prompts_(prompts), window_(window), transport_(transport)
{
}

// Gives a reference into the model, so assigning through it changes the panel at once.
// EditedButton 0 is the template record, not a button of the grid.
PanelButton& PanelEditor::Edited() { return touch_.panel.button(touch_.EditedButton); }

// Call it after the model has been changed, not before: it takes no arguments and works from what
// the model holds by then.
void PanelEditor::Rebuild() { touch_.Attivazione(); }

// The 100 ms timer makes the window topmost again while KeepOnTop = 1.
void PanelEditor::ClearFormTopmost() { window_.setTopmost(false); }

bool PanelEditor::Ask(const std::string& text, const std::string& title, MsgIcon icon)
{
    // Only Yes counts as consent; any other result, a dismissed box included, means the caller
    // changes nothing.
    return prompts_.messageBox(text, title, MsgButtons::YesNo, icon) == MsgResult::Yes;
}

// Three outcomes: true, false, or empty when the box was dismissed. Callers must test for the
// empty case before reading the value, or a dismissal would be taken for an answer.
std::optional<bool> PanelEditor::AskSetting(const std::string& text, const std::string& title)
{
    return AskYesNo(prompts_, text, title);
}

void PanelEditor::Say(const std::string& text, MsgIcon icon, const std::string& title)
{
    prompts_.messageBox(text, title, MsgButtons::Ok, icon);
}

// The names are compared exactly, including case, and must match those the menu uses. "ModeIt" is
// the one array whose handler has a different name. A name that matches nothing falls through
// without effect.
void PanelEditor::Click(std::string_view array, int index)
{
    if (array == "Gen")
        Gen(index);
    else if (array == "Scrit")
        Scrit(index);
    else if (array == "scrpic")
        scrpic(index);
    else if (array == "NRows")
        NRows(index);
    else if (array == "NCol")
        NCol(index);
    else if (array == "butid")
        butid(index);
    else if (array == "VisIt")
        VisIt(index);
    else if (array == "TextIt")
        TextIt(index);
    else if (array == "picid")
        picid(index);
    else if (array == "TogId")
        TogId(index);
    else if (array == "togglepicid")
        togglepicid(index);
    else if (array == "Acid")
        Acid(index);
    else if (array == "chanid")
        chanid(index);
    else if (array == "grit")
        grit(index);
    else if (array == "Chit")
        Chit(index);
    else if (array == "ModeIt")
        EditTransportSettings(index);
}

// Changes nothing. In the row, column and mode arrays the item's index is itself the value, so
// with 4 rows only NRows item 4 is ticked.
bool PanelEditor::Checked(std::string_view array, int index) const
{
    const PanelSettings& s = touch_.panel.Settings;
    const PanelButton b = touch_.panel.button(touch_.EditedButton);
    if (array == "NRows")
        return index == s.Rows;
    if (array == "NCol")
        return index == s.Columns;
    if (array == "ModeIt")
        return index == s.TransportMode;
    if (array == "butid") {
        switch (index) {
        // The setting is stored the other way round from the menu item: the item says "mark in
        // red", the field says "no marking", so 0 shows the tick.
        case 12: return s.NoRedMarking == 0;
        case 13: return b.AskConfirmation == 1;
        case 14: return s.ShowCommandTips == 1;
        case 34: return b.RadioButton;
        case 38: return b.MatrixButton;
        default: return false;
        }
    }
    if (array == "Scrit") {
        switch (index) {
        case 5: return s.KeepOnTop == 1;
        // The exact opposite of item 5, so one of the pair is ticked whatever number the field
        // holds.
        case 6: return s.KeepOnTop != 1;
        case 20: return s.AlwaysFocus == 1;
        case 24: return s.ShowStatusStrip == 1;
        case 26: return s.GroupLevelButtons == 1;
        default: return false;
        }
    }
    return false;
}

// ---- screen items ----

void PanelEditor::Scrit(int index)
{
    PanelSettings& s = touch_.panel.Settings;
    switch (index) {
    case 3:
        DefaultPanel(touch_.panel, touch_.brand.BrandFullName);
        Rebuild();
        break;
    case 4:
        PresetPanel(touch_.panel, touch_.brand.BrandFullName);
        Rebuild();
        break;
    case 5:
        // Window and setting change together. With KeepOnTop left at 1, item 6 would be undone by
        // the timer's next tick.
        window_.setTopmost(true);
        s.KeepOnTop = 1;
        break;
    case 6:
        window_.setTopmost(false);
        s.KeepOnTop = 0;
        break;
    case 7: {
        ClearFormTopmost();
        const auto onTop = AskSetting("Do you want to put the Touch Screen Panel always on top opening software ?\rTo "
                                      "access other windows press the Window not on top button",
                                      "Warning, you are going to put this window always on top");
        // Unanswered, the panel keeps its place (taken off the top for the question).
        s.KeepOnTop = onTop.value_or(s.KeepOnTop == 1) ? 1 : 0;
        // Needed after every outcome, since the window left the top for the question. If KeepOnTop
        // was 1 and the box is dismissed, value_or gives 1 again and the window goes back up.
        window_.setTopmost(s.KeepOnTop == 1);
        break;
    }
    case 8:
        ClearFormTopmost();
        // Only the flag is written here; the menu in use stays as it is.
        if (const auto hide = AskSetting("Do you want to hide popup menu next time you start this application? \rTo "
                                         "activate again pop-up menu on right button, press <Ctrl+Alt+T> on your "
                                         "keyboard",
                                         "Warning, you are going to disable pop-up menu: Editing is no more allowed"))
            s.EditMenuDisabled = *hide ? 1 : 0;
        break;
    case 15: {
        ClearFormTopmost();
        // Cancel keeps the title; an empty answer given with OK hides the title bar.
        const auto answer = prompts_.inputBox("Input a text description for the main screen\rTo hide title bar erase "
                                              "any text (set an empty string)",
                                              "Screen Caption", s.MainWindowText);
        if (answer)
            s.MainWindowText = *answer;
        Rebuild();
        break;
    }
    case 20:
        // Swaps 0 and 1, and relies on the field holding one of the two. The subtraction is done
        // in int, hence the cast back. Items 24 and 26 work alike but also rebuild the grid.
        s.AlwaysFocus = std::int16_t(1 - s.AlwaysFocus);
        break;
    case 22:
        window_.openPlacementDialog();
        break;
    case 24:
        s.ShowStatusStrip = std::int16_t(1 - s.ShowStatusStrip);
        Rebuild();
        break;
    case 26:
        s.GroupLevelButtons = std::int16_t(1 - s.GroupLevelButtons);
        Rebuild();
        break;
    default:
        break;
    }
}

// The false leaves icon files out of the dialog's filter; button pictures allow them.
void PanelEditor::scrpic(int index) { ImageItem(index, touch_.panel.Settings.BackgroundPicture, false); }

// The index is the number of rows wanted. Anything outside 1 to 10 is dropped before it reaches
// the model. NCol keeps the same limits for columns.
void PanelEditor::NRows(int index)
{
    if (index < 1 || index > 10)
        return;
    touch_.panel.Settings.Rows = std::int16_t(index);
    Rebuild();
}

void PanelEditor::NCol(int index)
{
    if (index < 1 || index > 10)
        return;
    touch_.panel.Settings.Columns = std::int16_t(index);
    Rebuild();
}

// Writes path only when a file was chosen, so on false the caller's old picture is still in place.
bool PanelEditor::ChooseImage(std::string& path, bool withIcons)
{
    FileDialogRequest request;
    request.title = "Open Image File";
    // The image filter ends in a bar, so the icon entry can be joined straight on as one more pair
    // of description and pattern.
    request.filter = std::string(kImageFilter) + (withIcons ? kIconFilter : "");
    const auto name = prompts_.fileDialog(request);
    if (!name)
        return false;
    path = *name;
    return true;
}

// ---- button items ----

void PanelEditor::butid(int index)
{
    const int b = touch_.EditedButton;
    PanelButton& button = Edited();
    PanelSettings& s = touch_.panel.Settings;
    switch (index) {
    case 0: {
        ClearFormTopmost();
        const auto answer = prompts_.inputBox(
            "Be sure that this command is a valid " + touch_.brand.BrandProductName + " Command\r\rButton n. " +
                NumText(b) + "  Text: " + button.ButtonText,
            "Edit " + touch_.brand.BrandShortName + " Command for button n." + NumText(b) + "  Text: " +
                button.ButtonText,
            button.ButtonCommand);
        // Cancel and an empty answer both keep the old command, so this item cannot blank one.
        if (answer && !answer->empty())
            Edited().ButtonCommand = *answer;
        break;
    }
    case 2:
        ButtonColorItem();
        break;
    case 9:
        // Runs over every record, template included, and not just up to ButtonCount.
        for (long i = 0; i <= kPanelLastButton; ++i)
            touch_.panel.button(i).ButtonVisible = true;
        Rebuild();
        break;
    case 10:
        if (Ask("Do you want to add the Button Number before the Text of each Button?",
                "Warning you are going to modify the Text of all Buttons", MsgIcon::Critical)) {
            for (long i = 0; i <= kPanelLastButton; ++i) {
                std::string& text = touch_.panel.button(i).ButtonText;
                // Button 3 with the text "Go" becomes "[3] Go". An existing number is not looked
                // for, so a second run gives "[3] [3] Go".
                text = "[" + std::to_string(i) + "] " + text;
            }
        }
        Rebuild();
        break;
    case 12:
        if (const auto mark = AskSetting("Do you want to mark the Last Button pressed in Red?", "Mark Last Button"))
            s.NoRedMarking = *mark ? 0 : 1;
        Rebuild();
        break;
    case 13:
        if (const auto confirm = AskSetting("Do you want Ask confirmation before executing the command for button n. " +
                                                NumText(b) + "\r Text: " + button.ButtonText + "\r Command: " +
                                                button.ButtonCommand,
                                            "Ask confirmation for  Button"))
            button.AskConfirmation = *confirm ? 1 : 0;
        Rebuild();
        break;
    case 14:
        if (const auto tips = AskSetting("Do you want to display the ToolTipText label with the command for the buttons?",
                                         "Button ToolTipText Enable"))
            s.ShowCommandTips = *tips ? 1 : 0;
        Rebuild();
        break;
    case 20:
        CopyItem();
        break;
    case 22:
        InsertItem();
        break;
    case 24:
        RemoveItem();
        break;
    case 34:
        // Items 34 and 38 only flip a flag, which Checked shows as a tick the next time it is
        // asked; the grid is not rebuilt.
        button.RadioButton = !button.RadioButton;
        break;
    case 38:
        button.MatrixButton = !button.MatrixButton;
        break;
    default:
        break;
    }
}

void PanelEditor::ButtonColorItem()
{
    // A cancelled colour dialog changes nothing.
    const auto color = window_.colorDialog();
    if (!color)
        return;
    Edited().ButtonColor = *color;
    Rebuild();
}

void PanelEditor::VisIt(int index)
{
    switch (index) {
    case 1:
    case 2:
        // Item 1 shows the button and item 2 hides it.
        Edited().ButtonVisible = index == 1;
        Rebuild();
        break;
    case 3:
        SetSpecificVisible();
        break;
    default:
        break;
    }
}

// Makes a button visible by its number, without it having to be the edited one. With 40 buttons, 1
// to 40 are accepted, while 0 (the template) and 41 bring the error box.
void PanelEditor::SetSpecificVisible()
{
    const auto answer = prompts_.inputBox("input the number of button to be visible", "Touch");
    if (!answer)
        return;
    const int n = WholeNumber(*answer);
    if (n > 0 && n < touch_.ButtonCount + 1)
        touch_.panel.button(n).ButtonVisible = true;
    else
        Say("Button out of range", MsgIcon::Critical, "Warning: invalid button number");
    Rebuild();
}

void PanelEditor::TextIt(int index)
{
    PanelButton& button = Edited();
    switch (index) {
    case 1: {
        ClearFormTopmost();
        const auto answer =
            prompts_.inputBox("Input a text description for this button", "Button Caption", button.ButtonText);
        if (answer && !answer->empty())
            Edited().ButtonText = *answer;
        Rebuild();
        break;
    }
    case 2: {
        ClearFormTopmost();
        // The template keeps the size it was designed with.
        const int b = touch_.EditedButton;
        const double present = b == 0 ? 9.75 : touch_.looks[b].PointSize;
        const auto answer = prompts_.inputBox("Input the size for your font", "Button Font Size", StrForm(present));
        // The size is kept as the text that was typed, not as a number.
        if (answer && !answer->empty())
            Edited().ButtonFontSize = *answer;
        Rebuild();
        break;
    }
    case 4:
        FontSizeForAll();
        break;
    default:
        break;
    }
}

void PanelEditor::FontSizeForAll()
{
    ClearFormTopmost();
    if (!Ask("Do you want to change the Font Size for each Button?",
             "Warning you are going to modify the Font Size for all Buttons", MsgIcon::Critical))
        return;
    // Button 1 stands for all of them as the suggested size. Its look is read only if the grid has
    // a button at all; otherwise 10 is offered.
    const double first = touch_.ButtonCount >= 1 ? touch_.looks[1].PointSize : 10.0;
    const auto answer = prompts_.inputBox("Input the size for all Button's font", "Button Font Size", StrForm(first));
    // A size of zero or below is dropped. The number is parsed only for this test; each record,
    // template included, gets the text as typed.
    if (answer && !answer->empty() && LeadingNumber(*answer) > 0) {
        for (long i = 0; i <= kPanelLastButton; ++i)
            touch_.panel.button(i).ButtonFontSize = *answer;
    }
    Rebuild();
}

// The path is passed by reference, so ImageItem writes straight into the edited button's record.
void PanelEditor::picid(int index) { ImageItem(index, Edited().ButtonPicture, true); }

void PanelEditor::togglepicid(int index) { ImageItem(index, Edited().TogglePicture, true); }

// Item 10 picks an image, item 20 removes it; a cancelled dialog changes nothing.
void PanelEditor::ImageItem(int index, std::string& path, bool withIcons)
{
    if (index == 10) {
        if (!ChooseImage(path, withIcons))
            return;
    } else if (index == 20) {
        path.clear();
    } else {
        // Any other index leaves here, so the rebuild below runs only after the path was set or
        // cleared.
        return;
    }
    Rebuild();
}

void PanelEditor::TogId(int index)
{
    PanelButton& button = Edited();
    switch (index) {
    case 2:
        ToggleColorItem();
        break;
    case 4: {
        ClearFormTopmost();
        const auto answer =
            prompts_.inputBox("Input a text description for this button", "Button Caption", button.ToggleText);
        if (answer && !answer->empty())
            Edited().ToggleText = *answer;
        Rebuild();
        break;
    }
    case 6: {
        ClearFormTopmost();
        const auto answer = prompts_.inputBox("Input a New command for this button in Toggle Mode",
                                              "Button Toggle Command", button.ToggleCommand);
        if (answer && !answer->empty()) {
            Edited().ToggleCommand = *answer;
            // Giving a toggle command also makes this a toggle button. Item 4, the toggle text,
            // leaves the mode as it was.
            Edited().ToggleMode = 1;
        }
        Rebuild();
        break;
    }
    default:
        break;
    }
}

void PanelEditor::ToggleColorItem()
{
    const auto toggle = AskSetting("Do you want to Toggle the Last Button pressed color to trace Pressed/unpressed action?",
                                   "Toggle Last Pressed Button Color");
    if (!toggle)
        return;
    if (!*toggle) {
        // No switches the mode off but keeps the stored toggle colour, text and command.
        Edited().ToggleMode = 0;
        return;
    }
    // A cancelled colour dialog makes no toggle button.
    const auto color = window_.colorDialog();
    if (!color)
        return;
    Edited().ToggleColor = *color;
    Edited().ToggleMode = 1;
    // Red marking would hide the toggled look.
    touch_.panel.Settings.NoRedMarking = 1;
    Rebuild();
}

// ---- copy, insert, remove ----

void PanelEditor::CopyItem()
{
    const int b = touch_.EditedButton;
    // Taken by value, so the boxes and the loop below use the record as it was when the item was
    // chosen.
    const PanelButton source = touch_.panel.button(b);
    const std::string about = NumText(b) + "Text: " + source.ButtonText;
    // The suggested range is everything after this button: for button 5 of 40, from 6 to 40.
    const auto firstAnswer = prompts_.inputBox(
        "Input the number of the First button in which to copy all parameters of button n." + about, "Button Copy",
        NumText(b + 1));
    if (!firstAnswer)
        return;
    const auto lastAnswer = prompts_.inputBox(
        "Input the number of the Last button in which to copy all parameters of button n." + about, "Button Copy",
        NumText(touch_.ButtonCount));
    if (!lastAnswer)
        return;
    const std::string& first = *firstAnswer;
    const std::string& last = *lastAnswer;
    if (!Ask("Are you sure to copy all parameters of Button n. " + NumText(b) + " From button n. " + first +
                 " To Button n. " + last,
             "Button Copy"))
        return;
    // Only the records that exist are touched, whatever numbers were typed.
    const long from = std::max<long>(WholeNumber(first), 0);
    const long to = std::min<long>(WholeNumber(last), kPanelLastButton);
    // Both ends are included, and a first number above the last copies nothing. Unlike Insert and
    // Remove, this assigns the whole record, AskConfirmation too. A first number of 0 also
    // overwrites the template.
    for (long i = from; i <= to; ++i)
        touch_.panel.button(i) = source;
    Rebuild();
}

void PanelEditor::InsertItem()
{
    const int b = touch_.EditedButton;
    const PanelButton button = touch_.panel.button(b);
    if (!Ask("Are you sure to insert a new button before Button n. " + NumText(b) + "\rText: " + button.ButtonText +
                 "\rCommand: " + button.ButtonCommand,
             "Button Insert"))
        return;
    Panel& p = touch_.panel;
    // Runs from the end down so that each record is read before it is overwritten; upwards, button
    // b would be repeated through the whole grid. With b = 3 and 5 buttons, 4 goes to 5 and 3 goes
    // to 4, and the old button 5 is lost.
    for (long i = touch_.ButtonCount; i >= b + 1; --i)
        MoveFields(p.button(i), p.button(i - 1));
    PanelButton& inserted = p.button(b);
    // The new button starts as a copy of the one before it, so it takes over fields such as the
    // font size; text, command, colour and toggle mode are then reset. Button 0 has none before it
    // and keeps its other fields.
    if (b > 0)
        MoveFields(inserted, p.button(b - 1));
    inserted.ButtonText.clear();
    inserted.ButtonCommand.clear();
    inserted.ButtonColor = kInsertedButtonColor;
    inserted.ToggleMode = 0;
    Rebuild();
}

void PanelEditor::RemoveItem()
{
    const int b = touch_.EditedButton;
    const PanelButton button = touch_.panel.button(b);
    if (!Ask("Are you sure to delete Button n. " + NumText(b) + "\rText: " + button.ButtonText + "\rCommand: " +
                 button.ButtonCommand,
             "Delete Button "))
        return;
    Panel& p = touch_.panel;
    // The last record has none after it: it keeps its fields.
    for (long i = b; i <= touch_.ButtonCount && i + 1 <= kPanelLastButton; ++i)
        MoveFields(p.button(i), p.button(i + 1));
    Rebuild();
}

} // namespace stagora
