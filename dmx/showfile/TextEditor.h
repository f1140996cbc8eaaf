#pragma once
// The show text editor `frmEditor` as a model: the whole show as text in the
// show file format, its file operations (open, save, the caption naming the
// file shown) and the update of the edited text into the show memory. The
// text is held as the window shows it (UTF-8, lines ended by "\n"); files
// are Windows-1252 with CR LF, and a text with a character that has no
// Windows-1252 form is refused rather than changed.

#include "dmx/showfile/ShowFilePorts.h"

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;

struct EditorHooks {
    std::function<void()> RefreshCueLists, RefreshFixtureList;
    // The settings and the autosaved show; false when they could not be written.
    std::function<bool()> WriteConfig;
    // The print dialog and the printing of the selection (or all the text);
    // false when the operator cancelled.
    std::function<bool(bool selectionOnly)> Print;
    // The editor window closes (its text goes with it).
    std::function<void()> Close;
};

class frmEditor {
public:
    static constexpr const char* kFilter =
        "All Files (*.*)|*.*|Usitt Ascii Files (*.asc)|*.asc|Macro Files (*.ovl)|*.ovl";

    // services: the show reader's ports; appTitle: the title of the overwrite question.
    frmEditor(ShowMemory& mem, const ShowFileServices& services, std::string appTitle);

    EditorHooks hooks;
    // The window shows a new text or caption.
    std::function<void()> onView;
    // Where the window's text is read from (the window sets it); without it the model's own.
    std::function<std::string()> pullText;

    // ---- The window's events ----
    // A new editor window: "Text Editor", empty, then backup.asc when it exists.
    void Load();
    // Each activation: the caret goes to the first "CUE <number>" of the current cue.
    void Activate();
    // Close from the window's menu (0) or the task manager (3) unloads the editor.
    void UnloadEditor(int mode);
    // Whether the editor may close: text typed since it was opened, saved or
    // updated is asked about (Yes saves as Save As does, No lets it go,
    // Cancel keeps the editor open). Asked once per closing.
    bool QueryUnload();

    // ---- File operations ----
    // Loads the file into the editor unless the caption already names it.
    void OpenEditorFile(const std::string& path);
    // Writes the text and CR LF; asks first over an existing file. False
    // when nothing was written (refused, not writable as Windows-1252, or failed).
    bool SaveEditorFile(const std::string& path);

    // ---- Menus ----
    void New();
    void Open();
    void SaveAs();
    void Print(bool hasSelection);
    void Exit();
    void UpdateToFile();
    void UpdateToProgramMemory();

    const std::string& caption() const { return caption_; }
    bool printEnabled() const { return printEnabled_; }
    std::string text() const { return pullText ? pullText() : text_; }
    void setText(const std::string& t) { text_ = t; }
    // The text the model last handed to the window (a load, New).
    const std::string& shownText() const { return text_; }
    // Byte offset in text() where the caret goes; -1 leaves it.
    long caret() const { return caret_; }
    std::string EditorFileName;

private:
    std::string backupPath() const;
    // The text as file bytes (Windows-1252, CR LF); false with a message when it has none.
    bool fileBytes(std::string& bytes);
    bool writeFile(const std::string& path);
    void show(std::string text, std::string caption);
    // The chosen path; empty when the dialog was cancelled.
    std::string askPath(bool save);
    // Save As; false when nothing was written. The caption then names the file.
    bool saveAs();
    // What Exit compares the text with: as it was opened, saved or updated.
    void markSaved() { savedText_ = text(); }

    ShowMemory& mem_;
    const ShowFileServices& services_;
    std::string appTitle_;
    std::string text_;
    std::string savedText_;
    bool unloadAgreed_ = false;
    std::string caption_ = "Text Editor";
    bool printEnabled_ = false;
    long caret_ = -1;
};

} // namespace stagora
