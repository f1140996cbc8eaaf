/*
 * Edits the show as text and moves it between the window, files and the show memory.
 * OpenEditorFile turns file bytes into UTF-8 with plain line feeds; fileBytes and writeFile do the
 * reverse on the way out. savedText_, set again at each load and successful write, is what
 * QueryUnload compares the window's text with. UpdateToProgramMemory writes the text to
 * backup.asc, reads that file into the show memory and puts the operator's live state back over
 * the result.
 */
#include "dmx/showfile/TextEditor.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowReader.h"

#include <vector>

namespace stagora {

namespace {
constexpr const char* kTitle = "Text Editor";
// OpenEditorFile compares the caption with this head plus a path to see whether the file is
// already shown, so a file's caption must be built from it.
constexpr const char* kCaptionHead = "Text Editor: ";
} // namespace

frmEditor::frmEditor(ShowMemory& mem, const ShowFileServices& services, std::string appTitle)
    : mem_(mem), services_(services), appTitle_(std::move(appTitle))
{
}

std::string frmEditor::backupPath() const { return JoinPath(mem_.AppFolder, "backup.asc"); }

void frmEditor::show(std::string text, std::string caption)
{
    text_ = std::move(text);
    caption_ = std::move(caption);
    if (onView)
        onView();
    // As the window holds it (its line ends may differ from the file's).
    markSaved();
}

void frmEditor::Load()
{
    caret_ = -1;
    printEnabled_ = false;
    unloadAgreed_ = false;
    // This caption names no file, so OpenEditorFile reads backup.asc anew even if the editor
    // showed it before.
    show({}, "Text Editor");
    if (FileExists(backupPath()))
        OpenEditorFile(backupPath());
}

void frmEditor::Activate()
{
    const std::string t = text();
    const std::string key = CueHeadLine(mem_.CueNumbers[mem_.CurrentCue]);
    const std::size_t at = t.find(key);
    caret_ = at == std::string::npos ? -1 : long(at);
}

void frmEditor::UnloadEditor(int mode)
{
    if ((mode == 0 || mode == 3) && hooks.Close)
        hooks.Close();
}

void frmEditor::OpenEditorFile(const std::string& path)
{
    if (caption_ == kCaptionHead + path)
        return;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (services_.prompts)
            services_.prompts->messageBox("Error encountered while trying to open file, please retry.", kTitle,
                                          MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The window's lines end with "\n"; files may end theirs with CR LF.
    std::string text = Cp1252ToUtf8(bytes), lines;
    lines.reserve(text.size());
    // A CR is dropped only when an LF follows it: "A\r\nB" becomes "A\nB", while a lone CR stays
    // in the text.
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
            lines += text[k];
    printEnabled_ = true;
    show(std::move(lines), kCaptionHead + path);
}

bool frmEditor::fileBytes(std::string& bytes)
{
    const std::string t = text();
    std::string cp;
    if (!Utf8ToCp1252Exact(t, cp)) {
        if (services_.prompts)
            services_.prompts->messageBox(
                "The text holds characters that a show file cannot keep (Windows-1252): nothing was written.", kTitle,
                MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    bytes.clear();
    bytes.reserve(cp.size() + cp.size() / 16 + 2);
    // An LF gets a CR before it unless one is already there, and a last CR LF is added below:
    // "A\nB" (3 bytes) leaves as "A\r\nB\r\n" (6 bytes). The empty test keeps back() from running
    // on an empty string when the text starts with an LF.
    for (char c : cp) {
        if (c == '\n' && (bytes.empty() || bytes.back() != '\r'))
            bytes += '\r';
        bytes += c;
    }
    bytes += "\r\n";
    return true;
}

bool frmEditor::writeFile(const std::string& path)
{
    std::string bytes;
    if (!fileBytes(bytes))
        return false;
    if (WriteFileAtomically(path, bytes)) {
        // Only a successful write moves the saved state, so after a failure QueryUnload still
        // asks.
        markSaved();
        return true;
    }
    if (services_.prompts)
        services_.prompts->messageBox("Error encountered while trying to save file, please retry.\r" + path, kTitle,
                                      MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

bool frmEditor::SaveEditorFile(const std::string& path)
{
    if (FileExists(path) && services_.prompts &&
        services_.prompts->messageBox("Overwrite existing file?", appTitle_, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
        return false;
    return writeFile(path);
}

std::string frmEditor::askPath(bool save)
{
    if (!services_.prompts)
        return {};
    FileDialogRequest r;
    r.title = save ? "Save As" : "Open";
    r.filter = kFilter;
    r.filterIndex = 1;
    r.folder = mem_.AppFolder;
    r.save = save;
    // SaveEditorFile asks over an existing file: the dialog must not ask too.
    r.confirmOverwrite = false;
    const auto path = services_.prompts->fileDialog(r);
    return path ? *path : std::string();
}

void frmEditor::New()
{
    EditorFileName = "Untitled";
    show({}, "Text Editor: Untitled");
}

void frmEditor::Open()
{
    // A cancelled dialog does nothing.
    if (const std::string path = askPath(false); !path.empty()) {
        EditorFileName = path;
        OpenEditorFile(path);
    }
}

void frmEditor::SaveAs() { saveAs(); }

bool frmEditor::saveAs()
{
    const std::string path = askPath(true);
    if (path.empty())
        return false;
    EditorFileName = path;
    if (!SaveEditorFile(path))
        return false;
    // The window keeps its text (and caret); only the caption changes.
    text_ = text();
    caption_ = kCaptionHead + path;
    if (onView)
        onView();
    return true;
}

void frmEditor::UpdateToFile() { SaveAs(); }

void frmEditor::Print(bool hasSelection)
{
    if (hooks.Print)
        hooks.Print(hasSelection);
}

void frmEditor::Exit()
{
    if (QueryUnload() && hooks.Close)
        hooks.Close();
}

bool frmEditor::QueryUnload()
{
    // An earlier agreement holds until the next Load: after a No the text still differs from
    // savedText_, and without the flag a second query during the same closing would ask again.
    if (unloadAgreed_ || text() == savedText_ || !services_.prompts)
        return true;
    switch (services_.prompts->messageBox("The text has changed since it was opened or saved.\rSave it?", kTitle,
                                          MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes:
        if (!saveAs())
            return false;
        break;
    case MsgResult::No:
        break;
    default:
        return false;
    }
    unloadAgreed_ = true;
    return true;
}

void frmEditor::UpdateToProgramMemory()
{
    // Read once: the copies are sized and put back by this count, even if reading the file changes
    // ChannelCount.
    const long count = mem_.ChannelCount;
    std::vector<Long> groups(std::size_t(count + 1));
    for (long ch = 1; ch <= count; ++ch)
        groups[std::size_t(ch)] = mem_.GroupLayer[ch];
    // The group faders stay where they stand, and so does the layer they
    // make: the text's CLEAR line would take their scaled rows and percents
    // (which the level backup saves) from under the raised faders.
    std::vector<Integer> faders;
    faders.reserve(std::size_t(kMaxGroups + 1) * std::size_t(count + 1));
    // Rows -kMaxGroups to 0 with count + 1 values each: 512 channels give 513 values a row. The
    // loop that puts them back must run in the same order, since it finds its values only by
    // counting next upward.
    for (int g = -kMaxGroups; g <= 0; ++g)
        for (long i = 1; i <= count + 1; ++i)
            faders.push_back(mem_.GroupLevels(PercentAfterChannels(i, count), g));
    const long fixture = mem_.CurrentFixture;
    // Kept as a cue number, not an index, because the edited text may add or drop cues before it.
    // With cues 1, 2 and 3 and cue 3 on stage, inserting 2.5 moves it one index up.
    const double onStage = mem_.CueNumbers[mem_.CurrentCue];

    // The edited text goes through backup.asc; when it cannot be written the
    // show in memory stays as it is and the editor stays open.
    const std::string path = backupPath();
    // Up to here the show memory has only been copied from, so leaving needs no undoing.
    if (!writeFile(path))
        return;
    HeldShowRead held(mem_, services_);
    ShowReader(mem_, held.services()).ReadShowFile(path);
    mem_.CurrentCue = CueIndexOfNumber(mem_, onStage);
    for (long ch = 1; ch <= count; ++ch)
        mem_.GroupLayer[ch] = groups[std::size_t(ch)];
    std::size_t next = 0;
    for (int g = -kMaxGroups; g <= 0; ++g)
        for (long i = 1; i <= count + 1; ++i)
            mem_.GroupLevels(PercentAfterChannels(i, count), g) = faders[next++];
    // Called once the cue, the group layer and the faders are back, so that it and the hooks below
    // meet the restored state.
    held.finish();
    if (hooks.RefreshCueLists)
        hooks.RefreshCueLists();
    if (hooks.RefreshFixtureList)
        hooks.RefreshFixtureList();
    const bool saved = !hooks.WriteConfig || hooks.WriteConfig();
    // Put back after the hooks, so that nothing they do to it lasts, and before the result is
    // tested, so that it holds on both ways out.
    mem_.CurrentFixture = fixture;
    if (!saved) {
        // The editor stays open with its text, which Save As can still keep.
        if (services_.prompts)
            SaySettingsNotSaved(*services_.prompts, mem_, services_.edition.BrandTitle);
        return;
    }
    if (hooks.Close)
        hooks.Close();
}

} // namespace stagora
