#include "dmx/showfile/TextEditor.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowReader.h"

#include <vector>

namespace stagora {

namespace {
constexpr const char* kTitle = "Text Editor";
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
}

void frmEditor::Load()
{
    caret_ = -1;
    printEnabled_ = false;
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
    if (WriteFileAtomically(path, bytes))
        return true;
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

void frmEditor::SaveAs()
{
    if (const std::string path = askPath(true); !path.empty()) {
        EditorFileName = path;
        SaveEditorFile(path);
    }
}

void frmEditor::UpdateToFile() { SaveAs(); }

void frmEditor::Print(bool hasSelection)
{
    if (hooks.Print)
        hooks.Print(hasSelection);
}

void frmEditor::Exit()
{
    if (hooks.Close)
        hooks.Close();
}

void frmEditor::UpdateToProgramMemory()
{
    const long count = mem_.ChannelCount;
    std::vector<Long> groups(std::size_t(count + 1));
    for (long ch = 1; ch <= count; ++ch)
        groups[std::size_t(ch)] = mem_.GroupLayer[ch];
    const long fixture = mem_.CurrentFixture;
    const double onStage = mem_.CueNumbers[mem_.CurrentCue];

    // The edited text goes through backup.asc; when it cannot be written the
    // show in memory stays as it is and the editor stays open.
    const std::string path = backupPath();
    if (!writeFile(path))
        return;
    HeldShowRead held(mem_, services_);
    ShowReader(mem_, held.services()).ReadShowFile(path);
    mem_.CurrentCue = CueIndexOfNumber(mem_, onStage);
    for (long ch = 1; ch <= count; ++ch)
        mem_.GroupLayer[ch] = groups[std::size_t(ch)];
    held.finish();
    if (hooks.RefreshCueLists)
        hooks.RefreshCueLists();
    if (hooks.RefreshFixtureList)
        hooks.RefreshFixtureList();
    if (hooks.WriteConfig)
        hooks.WriteConfig();
    mem_.CurrentFixture = fixture;
    if (hooks.Close)
        hooks.Close();
}

} // namespace stagora
