/*
 * Composes the command line that makes a separate player show a picture, video, sprite or subtitle
 * window, and turns a stored line back into editor fields. The chosen type decides which fields
 * are visible and what their captions say. Changes in fields 0 to 4 move and size two preview
 * pictures, one per screen, and clicks on the preview write back into fields 1 to 4. FillCommand
 * and ReadCommand agree only on the position of each word, so they have to change together. The
 * previews ignore field changes until Load has set loaded_.
 */
#include "dmx/plan/Presentation.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/MediaDevices.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>

namespace stagora {

namespace {

constexpr char kCr = '\r';
// Words stops at this count and drops the rest of the line. The longest regular command is 30
// words with its leading "Shell", so the cap matters only when blanks inside text fields split
// them into many more words.
constexpr int kMaxWords = 41;

// The index of a name is the type code that FillCommand writes and ReadCommand uses to pick the
// option. Reordering the list would make the editor open stored commands as another type.
const char* const kTypeNames[PresentationEditor::kTypeCount] = {
    "Picture/Video", "Sprite with Random movement", "Sprite with Linear movement", "Crossfade between two images",
    "Picture Stratched", "Live Video from Video Capture Device (VfW)",
    "Live Video from Video Capture Device (DirectX)", "Subtitle from Text file", "DirectX Video", "Black Frame",
    "Open .Exe file in Black Frame", "Subtitle (text) direct"};

constexpr const char* kFileName = "FILENAME : name of the file to open without spaces inside PLEASE DO NOT USE SPACES "
                                  "IN THE FILENAME";

// Default captions of fields 0 to 20 (11 has none; 12 is the file name again).
const char* const kDefaultCaptions[21] = {
    kFileName,
    "Top (distance from the top of the screen of the video/image window in pixels)",
    "Left (number of pixels from the left side of the screen. To go on the second monitor, if your monitor is "
    "800x600, just put 801)",
    "Width  (width of the video/image window in pixels put -1 to Auto Size the image, put -2 to Auto Size and center "
    "the image)",
    "Height  (height of the video/image window in pixels)",
    "Timeout  (number of seconds before automatically closing the image)",
    "Killprevious (0 not kill the previous instance, 1 kill the previous instance :if you want to make a slide show "
    "you can need to replace images, otherwise if you are making a composition of images you will add several images "
    "on the screen)",
    "Vertical  movement number of pixel that your image has to move to the top/bottom : put 10 to go to the bottom of "
    "the screen at 10 pixel/second, : put -10 to go to the top of the screen at 10 pixel/second)",
    "Horizontal  movement number of pixel that your image has to move to the right/left : put 10 to go to the right "
    "of the screen at 10 pixel/second, : put -10 to go to the left of the screen at 10 pixel/second). In this way "
    "images can also move from one monitor to the other.",
    "Movement timeout (number of seconds to elapse before automatically stopping the movement of  the image)",
    "Movement Wait Time (number of seconds to wait before automatically starting the movement of  the image)",
    nullptr,
    kFileName,
    "Top (top position in pixels of the imageB above ImageA (assuming that ImageA starts at 0,0)",
    "Left (left position in pixels of the imageB above ImageA (assuming that ImageA starts at 0,0)",
    "Vertical  movement number of pixel that your imageB has to move to the top/bottom : put 10 to go to the bottom "
    "of the screen at 10 pixel/second, : put -10 to go to the top of the screen at 10 pixel/second)",
    "Horizontal  movement number of pixel that your imageB has to move to the right/left : put 10 to go to the right "
    "of the screen at 10 pixel/second, : put -10 to go to the left of the screen at 10 pixel/second). In this way "
    "images can also move from one monitor to the other.",
    "Image B Movement Timeout  (number of seconds before automatically stopping the movement of image)",
    "Image B Movement Wait Time (number of seconds to elapse before automatically starting the movement of  the "
    "image)",
    "Number of Cells that compose your sprite ",
    "Number of Sprite you want to load ",
};

constexpr const char* kFadeIn = "Number of seconds for the Fade-In";
constexpr const char* kFadeOut = "Number of seconds for the Fade-Out (TimeOut field must be filled)";
constexpr const char* kMacro = "Name of the Macro file to open automatically at the end of the video clip without "
                               "spaces inside PLEASE DO NOT USE SPACES IN THE FILENAME";
constexpr const char* kAlwaysOnTop = "Keep this Window Always on Top (0 = No, 1 = Yes)";
constexpr const char* kRestartWait = "Number of seconds to wait for restarting movement";
constexpr const char* kRedKey =
    "Set red pixels as transparent pixels (croma key color for fixed images with Red background = 255)";
constexpr const char* kAnimationSpeed = "Speed of the animation steps (1 to 1000)";
constexpr const char* kRandomTop = "Set gradient of random for Top position of multiple sprites (0 to 1000)";
constexpr const char* kRandomLeft = "Set gradient of random for Left position of multiple sprites (0 to 1000)";
constexpr const char* kSubtitleText = "Input text to display in the Subtitle Window";
// Entry 0 belongs to field 13 and entry 9 to field 22. The font dialog writes fields 13 to 17 and
// the colour dialogs 17 and 18 by number, so moving an entry means changing those methods too.
const char* const kSubtitleCaptions[10] = {"Font Name",
                                           "Font Size ",
                                           "Font Bold (True / False)",
                                           "Font Italic (True / False)",
                                           "Font Color",
                                           "Back Color",
                                           "From Text File Line n.",
                                           "To Text File Line n.",
                                           "Alignment (0-Left 1-Right 2-Center)",
                                           "On Top (0 = No, 1 = Yes)"};
const char* const kThickness[4] = {"Top Thickness", "Bottom Thickness", "Left Thickness", "Right Thickness"};
const char* const kAutoThickness[4] = {"Top Thickness (set 0 to autmatically calculate Thickness) ",
                                       "Bottom Thickness (set 0 to autmatically calculate Thickness)",
                                       "Left Thickness (set 0 to autmatically calculate Thickness)",
                                       "Right Thickness (set 0 to autmatically calculate Thickness)"};

constexpr const char* kAllMedia =
    "All Files (*.*)|*.*|Avi Files (*.avi)|*.avi|MPEG Video Files (*.Mpg)|*.mpg|DVD MPEG2 Video Files (*.Vob)|*.vob|"
    "MPEG2 Video Files (*.Mp2)|*.mp2|Active Movie Files (*.Mov)|*.mov|JPEG files (*.jpg)|*.jpg|BMP files "
    "(*.bmp)|*.bmp|WMF files(*.wmf)|*.wmf|EMF files(*.emf)|*.emf|GIF files(*.gif)|*.gif|";
// The same choices as above without the MP2 entry, used when searching for the second file.
constexpr const char* kAllMediaNoMp2 =
    "All Files (*.*)|*.*|Avi Files (*.avi)|*.avi|MPEG Video Files (*.Mpg)|*.mpg|DVD MPEG2 Video Files (*.Vob)|*.vob|"
    "Active Movie Files (*.Mov)|*.mov|JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|WMF files(*.wmf)|*.wmf|EMF "
    "files(*.emf)|*.emf|GIF files(*.gif)|*.gif|";

// Sprite commands carry two words more than the others, because fields 26 and 27 are written for
// them alone.
bool Sprite(int type) { return type == 1 || type == 2; }
// For these two types fields 13 to 18 go into the command as typed text, not as numbers, since the
// font name and the True/False values stand there.
bool Subtitle(int type) { return type == 7 || type == 11; }

} // namespace

PresentationEditor::PresentationEditor(Prompts& prompts, Launcher& launcher, MediaDevices& devices)
    : prompts_(prompts), launcher_(launcher), devices_(devices)
{
    for (auto& option : Option1)
        option = ToggleControl(true);
    wire();
}

// The handlers capture this, so the editor must stay at its address while its controls are in use.
// They are stored inside the controls and are lost when a control is replaced, which is why Load
// calls this again after resetting them.
void PresentationEditor::wire()
{
    for (int k = 0; k < kFieldCount; ++k)
        Text1[std::size_t(k)].onChange = [this, k] { PresentationFieldChanged(k); };
    Check1.onClick = [this] { Text1[0].setText(kBlackPicture); };
    // Check2 belongs to the back colour in field 18 and Check3 to the font colour in field 17.
    // Both write only when ticked, so PresentationColourChoice can untick them without overwriting
    // the colour field.
    Check2.onClick = [this] {
        if (Check2.value())
            Text1[18].setText("-1");
    };
    Check3.onClick = [this] {
        if (Check3.value())
            Text1[17].setText("16711935");
    };
}

// ---- Lifecycle ----

void PresentationEditor::Load(const std::string& brandFullName)
{
    // Fresh controls clear whatever an earlier use of the window left in the fields, and drop
    // their handlers until wire() runs below.
    for (auto& field : Text1)
        field = TextControl();
    for (auto& option : Option1)
        option = ToggleControl(true);
    for (int t = 0; t < kTypeCount; ++t)
        Option1[std::size_t(t)].setCaption(kTypeNames[t]);
    // Crossfade and the VfW capture arrive only from a stored command.
    Option1[3].setVisible(false);
    Option1[5].setVisible(false);
    Check1 = ToggleControl(), Check2 = ToggleControl(), Check3 = ToggleControl();
    Check1.setCaption("Black screen");
    Check2.setCaption("Transparent");
    Check3.setCaption("Transparent");
    Frame2 = {}, Frame3 = {}, Command1A = {}, Command1B = {}, Command5 = {}, Command6 = {}, Command7 = {};
    Command5.setCaption("Font");
    Command6.setCaption("ForeColor");
    Command7.setCaption("BackColor");
    Image2 = {};
    for (int k = 23; k <= 27; ++k)
        Text1[std::size_t(k)].setText("0");
    // Field 11 has no input of its own: its place in the command, word 13 counted from "Shell" as
    // 0, holds the type code.
    Text1[11].setVisible(false);
    wire();

    TextLabels();
    Caption = brandFullName + " Picture/Video Presentation Window";
    // The layout for type 0 fills blank position and size fields before loaded_ is set, so this
    // does not yet reach the previews. ReadCommand comes after loaded_, so a stored command's
    // file, place and size do show there.
    PresentationTypeClick(0);
    loaded_ = true;
    if (hooks.RecordCommandText)
        ReadCommand(hooks.RecordCommandText());
}

void PresentationEditor::Unload(double topTwips, double leftTwips)
{
    // Without this check a second Unload would overwrite the remembered place.
    if (!loaded_)
        return;
    loaded_ = false;
    Placed(topTwips, leftTwips);
}

void PresentationEditor::Placed(double topTwips, double leftTwips)
{
    PresentationWindowTop = topTwips;
    PresentationWindowLeft = leftTwips;
}

void PresentationEditor::TextLabels()
{
    // Types that build on the default captions call this first and then set their own; called
    // later it would undo them. The null entry leaves the caption of field 11 alone.
    for (int k = 0; k <= 20; ++k)
        if (kDefaultCaptions[k])
            caption(k, kDefaultCaptions[k]);
    Frame3.setCaption("Image B");
}

// ---- Layout ----

int PresentationEditor::Type() const
{
    // The first ticked option wins. With none ticked the answer is 0, so the result is always a
    // valid type index.
    for (int t = 0; t < kTypeCount; ++t)
        if (Option1[std::size_t(t)].value())
            return t;
    return 0;
}

void PresentationEditor::show(std::initializer_list<int> fields, bool visible)
{
    for (int k : fields)
        Text1[std::size_t(k)].setVisible(visible);
}

void PresentationEditor::caption(int k, const std::string& text) { Text1[std::size_t(k)].setCaption(text); }

void PresentationEditor::fadeCaptions()
{
    caption(24, kFadeIn);
    caption(25, kFadeOut);
}

// Works in two layers: the common part brings back what an earlier type may have hidden and hides
// the special controls, then the switch adjusts the rest. A control that a type hides has to be
// restored in the common part, as Command1A is after type 11, or it stays hidden for the next
// type.
void PresentationEditor::PresentationTypeClick(int index)
{
    if (index < 0 || index >= kTypeCount)
        return;
    TickOption(Option1, std::size_t(index));

    // The part common to every type.
    Command1A.setVisible(true);
    for (ControlLook* hidden : {static_cast<ControlLook*>(&Check1), &Command5, &Command6, &Command7,
                                static_cast<ControlLook*>(&Check2), static_cast<ControlLook*>(&Check3)})
        hidden->setVisible(false);
    Frame2.setCaption("Image A or Video (Avi-Mov-MPEG1-MPEG2-Vob)");
    Command1B.setVisible(true);
    for (int k = 12; k <= 26; ++k)
        Text1[std::size_t(k)].setVisible(true);
    // Field 27 lies outside the loop above but is listed here, because a sprite type shows it and
    // it would otherwise remain after a change of type.
    show({21, 26, 27}, false);
    // Defaults go only into blank fields, so a change of type keeps what was typed. With a
    // ScreenWidth of 1024 and a ScreenHeight of 768, four blank fields become 0, 0, 1024 and 768.
    if (TrimBlanks(Text1[1].text()).empty())
        Text1[1].setText("0");
    if (TrimBlanks(Text1[2].text()).empty())
        Text1[2].setText("0");
    if (TrimBlanks(Text1[3].text()).empty())
        Text1[3].setText(StrForm(ScreenWidth));
    if (TrimBlanks(Text1[4].text()).empty())
        Text1[4].setText(StrForm(ScreenHeight));
    if (PlayerFadesAndTransparency) {
        show({24, 25}, true);
        fadeCaptions();
    }
    Frame3.setVisible(true);

    // The type's own part.
    switch (index) {
    case 0:
    case 8:
        caption(12, kMacro);
        caption(13, "Loop video from begenning (0 = No, 1 = Yes)");
        caption(14, "Starting position of the Video Clip");
        caption(15, "Ending Position of the Video Clip");
        caption(16, kAlwaysOnTop);
        caption(17, kRedKey);
        caption(23, kRestartWait);
        show({18, 19, 20, 22}, false);
        show({24, 25}, PlayerFadesAndTransparency);
        Check1.setVisible(true);
        Frame3.setCaption("Macro File to play at the end of the video");
        break;
    case 1:
    case 2:
        // Sprites need fields 24 and 25 for the random spread, so their fade times sit in 26 and
        // 27. These captions must come after the common part, which may have labelled 24 and 25 as
        // the fades.
        TextLabels();
        if (index == 1) {
            caption(15, kAnimationSpeed);
            show({22}, false);
        } else {
            caption(22, kAnimationSpeed);
        }
        caption(23, kRedKey);
        caption(24, kRandomTop);
        caption(25, kRandomLeft);
        caption(26, kFadeIn);
        caption(27, kFadeOut);
        show({24, 25, 26, 27}, true);
        Frame3.setCaption("Image B");
        break;
    case 3:
        TextLabels();
        caption(15, std::string("Speed of the crossfade steps (1 to 1000) ") + kCr +
                        "Set -1 to have a fixed mix of the 2 images");
        caption(23, kRestartWait);
        show({19, 20}, false);
        show({24, 25}, true);
        Frame3.setCaption("Image B");
        break;
    case 4:
        caption(13, "Set number of pixel per second for top movement(0 = no movement)");
        caption(14, "Set number of pixel per second for left movement(0 = no movement)");
        caption(15, "Set number of pixel per second for width movement(0 = no movement)");
        caption(16, "Set number of pixel per second for height movement(0 = no movement)");
        caption(17, kRedKey);
        caption(23, kRestartWait);
        // Hidden fields still take part in the command. A blank field 12 is written as 0 by
        // FillCommand, so the words after it keep their places.
        show({12, 18, 19, 20, 22}, false);
        show({24, 25}, true);
        Command1B.setVisible(false);
        Frame3.setCaption("");
        break;
    case 5:
    case 6:
        TextLabels();
        caption(0, "Type here the ID of the Video Capture Device to open or part of his name WITHOUT spaces(0 by "
                   "default). In the Video Capture Window you can press M to access the Option Menu");
        caption(16, kAlwaysOnTop);
        caption(17, "Video Format (press the Search button to show all possible Video Formats)");
        caption(23, kRestartWait);
        show({12, 13, 14, 15, 18, 19, 20, 22, 24, 25}, false);
        Frame2.setCaption("Live Video Capture Window");
        Frame3.setCaption("");
        Command1B.setVisible(false);
        break;
    case 7:
    case 11:
        TextLabels();
        // For type 11 field 0 holds the subtitle text itself, so there is no file to search for
        // and its button goes.
        if (index == 11) {
            caption(0, kSubtitleText);
            Command1A.setVisible(false);
        }
        caption(12, kMacro);
        for (int k = 13; k <= 22; ++k)
            caption(k, kSubtitleCaptions[k - 13]);
        caption(23, kRestartWait);
        show({21}, true);
        show({24, 25}, true);
        Command5.setVisible(true);
        Command6.setVisible(true);
        Command7.setVisible(true);
        Check2.setVisible(PlayerFadesAndTransparency);
        Check3.setVisible(PlayerFadesAndTransparency);
        Frame3.setCaption("Subtitle Window Parameters");
        Frame2.setCaption("Subtitle Window");
        break;
    case 9:
    case 10:
        for (int k = 12; k <= 15; ++k)
            caption(k, index == 9 ? kThickness[k - 12] : kAutoThickness[k - 12]);
        caption(16, kAlwaysOnTop);
        caption(23, kRestartWait);
        show({17, 18, 19, 20, 22, 24, 25}, false);
        Check1.setVisible(true);
        Check1.setValue(true); // its click puts the black picture into field 0
        Frame3.setCaption("Thickness in pixels of the Black Frame");
        Command1B.setVisible(false);
        if (index == 10)
            Frame2.setCaption("Exe File to open");
        break;
    default: break;
    }
}

// ---- Preview ----

double PresentationEditor::value(int k) const { return LeadingNumber(Text1[std::size_t(k)].text()); }

// Both pictures stand for the same window, seen from two screens side by side. With ScreenWidth
// 800 and 900 in field 2, the first picture lies at 900 and the second at 100, which is where the
// window appears on the second screen.
void PresentationEditor::placePreviews(bool tops, bool lefts)
{
    if (lefts) {
        Image2[0].left = value(2);
        Image2[1].left = double(RoundHalfEven(value(2) - ScreenWidth));
    }
    if (tops)
        Image2[0].top = Image2[1].top = value(1);
}

void PresentationEditor::PresentationFieldChanged(int index)
{
    // Only file, top, left, width and height affect the previews.
    if (index < 0 || index > 4 || !loaded_)
        return;
    const std::string file = Text1[0].text();
    const bool black = ToUpperAscii(file) == "100.JPG";
    // Without an existing file the previews stay as they are, even when a number changes. The
    // black picture passes by its name alone, so it needs no file on disk.
    if (!black && !FileExists(file))
        return;
    switch (index) {
    case 0: {
        const std::string trimmed = ToUpperAscii(TrimBlanks(file));
        // The last three characters stand for the file type, so "show.jpg" gives "JPG". Any ending
        // not listed below keeps the picture shown before, and the previews are still moved to
        // fields 1 and 2.
        const std::string ending = trimmed.size() > 3 ? trimmed.substr(trimmed.size() - 3) : trimmed;
        if (ending == "BMP" || ending == "JPG" || ending == "GIF") {
            for (PreviewPicture& p : Image2) {
                p.shows = black ? PreviewPicture::Shows::Placeholder : PreviewPicture::Shows::File;
                p.file = black ? std::string() : file;
            }
        } else if (ending == "AVI" || ending == "VOB" || ending == "MOV" || ending == "MPG") {
            for (PreviewPicture& p : Image2) {
                p.shows = PreviewPicture::Shows::Placeholder;
                p.file.clear();
            }
        }
        placePreviews(true, true);
        break;
    }
    case 1: placePreviews(true, false); break;
    case 2: placePreviews(false, true); break;
    case 3:
    case 4: {
        const double v = value(index);
        if (v < 0)
            break; // a picture takes no negative size (-1 sizes the player's window to the image)
        for (PreviewPicture& p : Image2)
            (index == 3 ? p.width : p.height) = v;
        break;
    }
    default: break;
    }
}

// The left button sets the top left corner; the other accepted buttons set the size, measured from
// the corner already in fields 1 and 2. Writing the fields is enough to move the previews, because
// their change handler does it.
void PresentationEditor::PresentationPreviewMouse(int box, Buttons buttons, double x, double y)
{
    if (box < 0 || box > 1 || buttons == Buttons::Other)
        return;
    const double px = double(RoundHalfEven(x)), py = double(RoundHalfEven(y));
    if (buttons == Buttons::Left) {
        Text1[1].setText(StrForm(py));
        Text1[2].setText(box == 0 ? StrForm(px) : TrimBlanks(StrForm(px + ScreenWidth)));
        return;
    }
    // The second box starts one screen width further right. With ScreenWidth 800 and 900 in field
    // 2, a click at x 300 in box 1 gives 300 - 900 + 800 = 200 as the width.
    Text1[3].setText(StrForm(px - value(2) + (box == 1 ? ScreenWidth : 0)));
    // A click at or above the window's top gives no usable height, so field 4 keeps its value.
    const double height = py - value(1);
    if (height > 0)
        Text1[4].setText(StrForm(height));
}

// Moves the preview picture only. Fields 1 and 2 keep their values, and their next accepted change
// puts the picture back on that axis.
void PresentationEditor::PreviewPictureMouseDown(int box)
{
    if (box < 0 || box > 1)
        return;
    Image2[std::size_t(box)].left = 3000;
    Image2[std::size_t(box)].top = 3000;
}

// ---- Files, font and colours ----

void PresentationEditor::PresentationFileSearch(int index)
{
    if (index != 1 && index != 2)
        return;
    const int type = Type();
    FileDialogRequest request;
    if (index == 1) {
        // Live capture has no file to pick. The search button starts the player with the word
        // VERSION instead, and no field changes.
        if (type == 5 || type == 6) {
            startPlayer(std::string(kPlayer) + " VERSION");
            return;
        }
        request.filter = type == 7    ? "Text Files (*.TXT)|*.txt|All Files (*.*)|*.*|"
                         : type == 10 ? "EXE Files (*.EXE)|*.exe|All Files (*.*)|*.*|"
                                      : kAllMedia;
    } else {
        request.filter = Sprite(type)                ? "BMP 8 bit depth files (*.bmp)|*.bmp|"
                         : type == 0 || type == 4    ? kAllMediaNoMp2
                         : type == 3                 ? "JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|GIF "
                                                       "files(*.gif)|*.gif|"
                                                     : lastFilter_;
    }
    // Kept for second-file searches of types that have no filter of their own: they offer what the
    // previous search offered.
    lastFilter_ = request.filter;
    const std::string file = prompts_.fileDialog(request).value_or(std::string());
    // A cancelled search keeps what the field held.
    if (!FileExists(file))
        return;
    devices_.CheckMciFileName(file);
    Text1[index == 1 ? 0 : 12].setText(file);
}

void PresentationEditor::PresentationFontChoice()
{
    FontChoice initial;
    initial.name = Text1[13].text();
    initial.size = value(14);
    // Only the word true, in any case and with blanks around it, counts as bold or italic.
    // Anything else, an empty field included, opens the dialog with the style off.
    initial.bold = ToUpperAscii(TrimBlanks(Text1[15].text())) == "TRUE";
    initial.italic = ToUpperAscii(TrimBlanks(Text1[16].text())) == "TRUE";
    initial.colour = std::int32_t(value(17));
    const std::optional<FontChoice> font = prompts_.fontDialog(initial);
    if (!font)
        return;
    // The font name has to be a single word in the command, so its blanks become underscores.
    // Otherwise the size and the fields after it would shift.
    std::string name = font->name;
    Text1[13].setText(BlankToUnderscore(name));
    Text1[14].setText(TrimBlanks(StrForm(font->size)));
    Text1[15].setText(font->bold ? "True" : "False");
    Text1[16].setText(font->italic ? "True" : "False");
    Text1[17].setText(std::to_string(font->colour));
}

void PresentationEditor::PresentationColourChoice(bool foreColour)
{
    (foreColour ? Check3 : Check2).setValue(false);
    const int field = foreColour ? 17 : 18;
    // The field's present colour is offered first. Cancelling leaves the field as it was, though
    // the Transparent tick is already cleared.
    const std::optional<std::int32_t> colour = prompts_.colorDialog(std::int32_t(value(field)));
    if (colour)
        Text1[std::size_t(field)].setText(std::to_string(*colour));
}

// ---- Save, test, kill ----

void PresentationEditor::SaveToRecordingPanel()
{
    // FillCommand can rewrite fields 0 and 12 while composing, so the fields may look different
    // even if the operator then declines to save.
    const std::string line = "Shell " + FillCommand();
    // The player and the read-back count words: an empty field or a blank
    // inside a written word moves every later word to another place.
    const std::size_t expected = Sprite(Type()) ? 30 : 28;
    if (Words(line).size() != expected &&
        prompts_.messageBox("An empty field or a blank inside a file name, text or font name moves every later "
                            "value of this command to another place: the player and this editor will read them "
                            "wrongly." +
                                std::string(2, kCr) + "Save it as it is?",
                            "Warning", MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes)
        return;
    if (hooks.SetRecordCommandText)
        hooks.SetRecordCommandText(line);
    // A refused record (a slip in the cue number) keeps the editor and
    // what was composed in it.
    if (hooks.RecordCue && !hooks.RecordCue())
        return;
    // A RecordCue hook that is not set counts as no refusal, so the editor closes in that case
    // too.
    if (hooks.Close)
        hooks.Close();
}

// No "Shell" stands in front here: startPlayer takes the first word as the program, and that has
// to be the player.
void PresentationEditor::TestPresentation() { startPlayer(FillCommand()); }

void PresentationEditor::startPlayer(const std::string& line)
{
    // Words as the player reads them, as an argument list: never through a shell.
    std::vector<std::string> words = Words(line);
    if (words.empty())
        return;
    const std::string program = words.front();
    words.erase(words.begin());
    launcher_.start(program, words);
}

void PresentationEditor::KillPresentationWindow()
{
    if (hooks.CloseLastPlayerWindow)
        hooks.CloseLastPlayerWindow();
}

// ---- The command ----

std::string PresentationEditor::n(int k) const { return StrForm(value(k)); }

// Builds the line in two halves, head for field 0 to 10 and tail for the words after the type
// code. Numeric fields go through n(), so they are written as a number whatever was typed, while
// text fields are copied as they stand and can add or lose words.
std::string PresentationEditor::FillCommand()
{
    const int type = Type();
    const std::string typeCode = std::to_string(type) + " ";
    // The subtitle text has to travel as one word, so its commas and blanks are replaced first.
    // The result goes back into the field, where the operator sees what will be sent.
    if (type == 11) {
        std::string text = Text1[0].text();
        CommaToBlank(text);
        Text1[0].setText(BlankToUnderscore(text));
    }
    std::string head = Text1[0].text() + " ";
    // An empty field 12 would pull each later word one place forward, so a 0 holds its place.
    if (TrimBlanks(Text1[12].text()).empty())
        Text1[12].setText("0 ");
    std::string tail = Text1[12].text() + " ";
    // One loop feeds both halves: k = 2 adds field 2 to the head and field 13 to the tail, up to k
    // = 9 with fields 9 and 20.
    for (int k = 1; k <= 10; ++k) {
        head += n(k) + " ";
        if (k >= 2 && k <= 9)
            tail += n(k + 11) + " ";
        // These two words bring field 23 to word 25, counted from "Shell" as 0, which is where
        // ReadCommand looks for it. Without them fields 23 to 25 would be read back into 21 to 23.
        if (k == 10 && !Sprite(type))
            tail += "0 " + n(21) + " ";
    }
    // Subtitles throw away the tail built so far and start again. One 0, six text fields and four
    // numbers make 11 words, as many as the tail they replace, so field 23 still falls in the same
    // place.
    if (Subtitle(type)) {
        tail = "0 ";
        for (int k = 13; k <= 18; ++k)
            tail += Text1[std::size_t(k)].text() + " ";
        for (int k = 19; k <= 22; ++k)
            tail += n(k) + " ";
    }
    if (Sprite(type)) {
        // The doubled blank adds no word, because Words skips runs of blanks.
        tail += " ";
        for (int k = 21; k <= 27; ++k)
            tail += n(k) + (k < 27 ? " " : "");
    } else {
        tail += n(23) + " " + n(24) + " " + n(25);
    }
    tail += " ";
    return std::string(kPlayer) + " " + head + typeCode + tail;
}

// Splits at blanks only; leading, trailing and repeated blanks never give an empty word. That is
// why an empty field vanishes from the count: "a  b" is two words, not three.
std::vector<std::string> PresentationEditor::Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size() && int(words.size()) < kMaxWords) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Takes over a command only if it begins like one of the editor's own, and otherwise returns false
// with the fields untouched.
bool PresentationEditor::ReadCommand(const std::string& text)
{
    // Eleven characters are compared without regard to case: "SHELL " leaves room for five letters
    // of the player's name, "FSHELL " for four. A shorter text simply fails to match.
    const std::string head = ToUpperAscii(text.substr(0, 11));
    const std::string player = ToUpperAscii(kPlayer);
    if (head != "SHELL " + player.substr(0, 5) && head != "FSHELL " + player.substr(0, 4))
        return false;
    // Blanks alone separate the words, as the player reads them: a path's
    // "/" or "," stays inside its word.
    const std::vector<std::string> words = Words(text);
    // A word past the end reads as empty, so a short command clears the fields it does not reach.
    auto word = [&words](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    const double type = LeadingNumber(word(13));
    // The limits keep the rounding within range, and an unknown type leaves the present one
    // selected. The type must be chosen before the fields are filled: types 9 and 10 tick Check1,
    // which would overwrite a stored file name in field 0.
    if (std::isfinite(type) && std::fabs(type) < 1e9) {
        const long long t = RoundHalfEven(type);
        if (t >= 0 && t < kTypeCount)
            PresentationTypeClick(int(t));
    }
    // Field k is word k + 2, after "Shell" and the player, so field 0 is word 2 and field 12 is
    // word 14. Field 11 is skipped because word 13 is the type code.
    for (int k = 0; k < kFieldCount; ++k)
        if (k != 11)
            Text1[std::size_t(k)].setText(word(std::size_t(k) + 2));
    return true;
}

} // namespace stagora
