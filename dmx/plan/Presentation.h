#pragma once
// The presentation editor "Filler": composes the command line that makes the
// outside presentation player "Screenola" show a picture, video, sprites, a
// subtitle, live video or a black frame in a chosen part of the screen. Its
// 27 fields (slots 0 to 27, no 11) change captions with the animation type;
// two miniature screens place and size the player's window; the line is
// written with FillCommand and read back from the recording panel's command.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

class Launcher;
class MediaDevices;
class Prompts;

// What the editor asks of the recording panel and of the desktop; an unset hook is skipped.
struct PresentationHooks {
    // The recording panel's command field, read at loading and written at saving.
    std::function<std::string()> RecordCommandText;
    std::function<void(const std::string&)> SetRecordCommandText;
    // The recording panel's "&OK": true when the cue was stored.
    std::function<bool()> RecordCue;
    // Closes the first top-level window titled exactly "OVLPlay"; false when none.
    std::function<bool()> CloseLastPlayerWindow;
    // The window unloads.
    std::function<void()> Close;
};

// A preview picture in one miniature screen, in the screen's pixels.
struct PreviewPicture {
    enum class Shows { Nothing, File, Placeholder };
    Shows shows = Shows::Nothing;
    std::string file;
    double left = 0, top = 0, width = 200, height = 150;
};

class PresentationEditor {
public:
    static constexpr int kFieldCount = 28; // slots 0..27; slot 11 is not a field
    static constexpr int kTypeCount = 12;
    static constexpr const char* kPlayer = "Screenola";
    static constexpr const char* kPlayerWindowTitle = "OVLPlay";
    static constexpr const char* kBlackPicture = "100.jpg";

    PresentationEditor(Prompts& prompts, Launcher& launcher, MediaDevices& devices);
    PresentationEditor(const PresentationEditor&) = delete;
    PresentationEditor& operator=(const PresentationEditor&) = delete;

    PresentationHooks hooks;
    // The player fades and makes colours transparent: fade-in, fade-out and
    // the Transparent boxes are offered. True here; tests may turn it off.
    bool PlayerFadesAndTransparency = true;
    // The first screen's size in pixels: both miniature screens' scale.
    int ScreenWidth = 1024, ScreenHeight = 768;
    std::string Caption;

    // ---- Controls ----
    std::array<TextControl, kFieldCount> Text1; // the fields; each one's caption is its label
    std::array<ToggleControl, kTypeCount> Option1;
    ToggleControl Check1;         // "Black screen"
    ToggleControl Check2, Check3; // "Transparent" beside BackColor and ForeColor
    ControlLook Frame2, Frame3;   // image A's and image B's frames (their captions)
    ControlLook Command1A, Command1B; // the two "Search" buttons
    ControlLook Command5, Command6, Command7; // "Font", "ForeColor", "BackColor"
    std::array<PreviewPicture, 2> Image2;

    // Kept while the console runs.
    double PresentationWindowTop = 0, PresentationWindowLeft = 0;

    // ---- Lifecycle ----
    // PresentationFormLoad: fresh controls, type 0, then the recording
    // panel's command read back. brandFullName heads the caption.
    void Load(const std::string& brandFullName);
    void Unload(double topTwips, double leftTwips);
    // The operator moved the window: the place it is put back to at every
    // activation, as at the next opening.
    void Placed(double topTwips, double leftTwips);
    bool loaded() const { return loaded_; }

    // ---- Events ----
    void PresentationTypeClick(int index);
    int Type() const;
    void PresentationFieldChanged(int index);
    void PresentationFileSearch(int index); // 1 image A, 2 image B
    void SaveToRecordingPanel();
    void TestPresentation();
    void KillPresentationWindow();
    void PresentationFontChoice();
    void PresentationColourChoice(bool foreColour);
    enum class Buttons { Left, Right, Other };
    void PresentationPreviewMouse(int box, Buttons buttons, double x, double y);
    void PreviewPictureMouseDown(int box);
    void TextLabels();

    // ---- The command ----
    // The line without its prefix, "Screenola " first; may rewrite fields 0 and 12.
    std::string FillCommand();
    // Reads a stored command into the type and the fields; false when the
    // text is no presentation command.
    bool ReadCommand(const std::string& text);
    // The words of a line as the player reads them: blanks separate, runs of blanks count once.
    static std::vector<std::string> Words(const std::string& line);

private:
    void wire();
    std::string n(int k) const; // N(k)
    double value(int k) const;
    void show(std::initializer_list<int> fields, bool visible);
    void caption(int k, const std::string& text);
    void fadeCaptions();
    void placePreviews(bool tops, bool lefts);
    void startPlayer(const std::string& line);

    Prompts& prompts_;
    Launcher& launcher_;
    MediaDevices& devices_;
    std::string lastFilter_;
    bool loaded_ = false;
};

} // namespace stagora
