#include "dmx/showfile/OpenShow.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowFileClear.h"

#include <algorithm>

namespace stagora {

namespace {
ShowWindows& NoWindows()
{
    static ShowWindows none;
    return none;
}
} // namespace

bool HasShowExtension(const std::string& path)
{
    const std::string upper = ToUpperAscii(TrimBlanks(path));
    return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".ASC") == 0;
}

ShowOpener::ShowOpener(ShowMemory& mem, const ShowFileServices& services)
    : mem_(mem), services_(services), gate_(mem, services)
{
}

void ShowOpener::beginOpen(const std::string& path)
{
    ShowWindows& windows = services_.windows ? *services_.windows : NoWindows();
    // The crossfade step reads its start and target rows, which the clear empties.
    if (mem_.CrossfadeState >= 0)
        windows.StopCrossfade();
    windows.HoldStageOnPresetA();
    if (ShowReplaced)
        ShowReplaced();
    // Known by its whole path: the same show named from another folder is
    // one show, and Save writes the file opened wherever the console runs.
    mem_.ShowFileName = WholeShowPath(path);
    windows.RefreshMainCaption();
    windows.RepaintFaderScreen();
    PlanToRedraw();
    if (services_.status)
        services_.status->setText(1, mem_.Messages[402]);
}

void ShowOpener::PlanToRedraw()
{
    // The plan drew the show that went: it draws the one now in memory
    // once the road is through (its redraw waits for the event loop).
    if (services_.windows)
        services_.windows->ClearPlanPicture();
    mem_.PlanShown = 0;
}

void ShowOpener::clearShowTables(bool fullOpen)
{
    if (fullOpen) {
        mem_.CopyParameterFlags.clear();
        mem_.FixtureGroupTexts.clear();
        mem_.FixtureGroupMembers.clear();
    }
    mem_.PatchLevel.clear();
    mem_.PatchChannel.clear();
    mem_.PatchEntryRead.clear();
    // Patch 2 stays for the next show, but no file of that show set it.
    mem_.Patch2EntryRead.clear();
    // The counts go with the tables: a file without a CLEAR line must not
    // find the previous show's count of (now empty) cues before its own.
    ClearGroupStore(mem_);
    ClearCueStore(mem_, true, fullOpen);
    ClearChannelDescriptions(mem_);
    mem_.DimmerType.clear();
    mem_.ChaserFromCue.clear();
    mem_.ChaserInterval.clear();
    mem_.ChaserCurrentCue.clear();
}

void ShowOpener::clearPlan()
{
    mem_.PlanShown = 0;
    mem_.PlanPictureFile.clear();
    mem_.ColorPictureFile.clear();
    mem_.CurrentCue = 0;
}

bool ShowOpener::RefusedAsNoShow(const std::string& path)
{
    const std::string why = WhyNoShowFile(path);
    if (why.empty())
        return false;
    if (services_.prompts)
        services_.prompts->messageBox(path + "\nis no show file: " + why + ".\n"
                                             "The show in memory is left as it is.",
                                      "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

ShowReadResult ShowOpener::OpenShow(const std::string& path, ShowRoad road)
{
    if (RefusedAsNoShow(path))
        return ShowReadResult::NotText;
    return OpenShow(path, road, gate_.TakeRoad(road, WholeShowPath(path)));
}

ShowReadResult ShowOpener::OpenShow(const std::string& path, ShowRoad road, ShowGate::Passage taken)
{
    if (!taken || RefusedAsNoShow(path))
        return taken ? ShowReadResult::NotText : ShowReadResult::Declined;
    // Held until the show is replaced: no other road replaces it meanwhile.
    const ShowGate::Passage passage = gate_.Pass(road, WholeShowPath(path), std::move(taken));
    if (!passage)
        return ShowReadResult::Declined;
    ShowWindows& windows = services_.windows ? *services_.windows : NoWindows();
    windows.HideMovingLightWindow();
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(true);
    clearPlan();
    ShowReader reader(mem_, held.services());
    lastReadBytes_ = FileBytesHash(path);
    const ShowReadResult result = reader.ReadShowFile(path);
    held.finish();
    windows.RefreshCueLists();
    windows.PutListedCuesOnStage();
    windows.CloseMidiMonitors();
    windows.ApplySyncMode();
    windows.RefreshFixtureList();
    windows.RefreshChaserCueList();
    windows.RefreshGroupPanel();
    windows.RefreshChaserPanel();
    windows.ShowCueStatus();
    windows.RedrawPresetBLabels();
    windows.HideFaderScreenNote();
    windows.WriteStatusReport();
    // The cue status above took panel 1.
    reader.ShowSkippedLongLines();
    tookShowAsRead(result);
    AutosaveAsSaved(lastReadBytes_);
    SayGateNote();
    return result;
}

ShowReadResult ShowOpener::LoadShowFile(const std::string& path)
{
    if (RefusedAsNoShow(path))
        return ShowReadResult::NotText;
    const ShowGate::Passage passage = gate_.Pass(ShowRoad::Unattended, WholeShowPath(path));
    if (!passage)
        return ShowReadResult::Declined;
    const ShowReadResult result = loadShowFile(path);
    if (result != ShowReadResult::NotText)
        AutosaveAsSaved(lastReadBytes_);
    return result;
}

ShowReadResult ShowOpener::LoadShowFileLeavingAutosave(const std::string& path) { return loadShowFile(path); }

ShowReadResult ShowOpener::loadShowFile(const std::string& path)
{
    if (RefusedAsNoShow(path))
        return ShowReadResult::NotText;
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(false);
    clearPlan();
    lastReadBytes_ = FileBytesHash(path);
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path);
    held.finish();
    refreshAfterLoad();
    tookShowAsRead(result);
    return result;
}

void ShowOpener::tookShowAsRead(ShowReadResult result)
{
    // Read whole, with its fixtures built, the show in memory is what
    // reading its text again gives: the gate measures its work on it.
    if (result == ShowReadResult::Read && services_.windows)
        gate_.ShowReadIntoMemory();
}

void ShowOpener::ClearShow()
{
    HeldShowRead held(mem_, services_);
    clearShowTables(true);
    clearPlan();
    held.finish();
}

ShowReadResult ShowOpener::ImportShowFile(const std::string& path, ShowGate::Passage taken)
{
    if (!taken || RefusedAsNoShow(path))
        return taken ? ShowReadResult::NotText : ShowReadResult::Declined;
    const ShowGate::Passage passage = gate_.Pass(ShowRoad::AtWindow, WholeShowPath(path), std::move(taken));
    if (!passage)
        return ShowReadResult::Declined;
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(false);
    mem_.CueMacroParameters.clear();
    mem_.CurrentCue = 0;
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path);
    held.finish();
    refreshAfterLoad();
    autosave();
    return result;
}

void ShowOpener::SayGateNote()
{
    const std::string note = gate_.TakeNote();
    if (!note.empty() && services_.status)
        services_.status->setText(NotePanel(mem_.SyncType), note);
}

void ShowOpener::autosave()
{
    if (AutosaveShow)
        AutosaveShow();
}

void ShowOpener::AutosaveAsSaved(std::optional<std::uint64_t> fileBytes)
{
    if (AutosaveSavedShow)
        AutosaveSavedShow(fileBytes);
    else
        autosave();
}

void ShowOpener::refreshAfterLoad()
{
    if (!services_.windows)
        return;
    services_.windows->RefreshFixtureList();
    // The clear took the group faders' percents with the groups: the faders
    // follow them down, and their change takes the old groups' levels off
    // the group layer, as the full open does. Raised faders left standing
    // would keep levels on stage that no fader accounts for, and the level
    // backup would save them as group levels of no group.
    services_.windows->RefreshGroupPanel();
}

void ShowOpener::RunFileCommand()
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    // A relative path is in the program folder, as for the other file
    // commands: a cue or a macro opens the same show wherever the console was started.
    const std::string path =
        PathInFolder(mem_.AppFolder, line.size() > 9 ? TrimBlanks(std::string_view(line).substr(9)) : std::string());
    // A line from a macro or a panel: the status bar says why no show opened.
    // A folder is no show, whatever its name.
    if (FolderExists(path) || (HasShowExtension(path) && !FileExists(path))) {
        if (services_.status)
            services_.status->setText(1, mem_.Messages[4] + " " + path);
        return;
    }
    if (!HasShowExtension(path))
        return;
    // A line from an inbox or a macro: nobody is there to ask.
    const ShowReadResult result = OpenShow(path, ShowRoad::Unattended);
    if (result == ShowReadResult::NotText || result == ShowReadResult::Declined)
        return;
    if (mem_.AutoStartCrossfade == 1 && mem_.CueCount >= 1 && services_.windows)
        services_.windows->StartFirstCue();
}

void ShowOpener::RestorePresetsFromShow()
{
    const long last = std::min<long>(mem_.ChannelCount, kMaxChannels);
    for (long c = 1; c <= last; ++c) {
        mem_.GroupLayer[c] = mem_.GroupLevels(c, 0);
        mem_.PresetA[c] = mem_.CueLevels(c, kCrossfadeStartRow);
        mem_.PresetB[c] = mem_.CueLevels(c, 1);
    }
    mem_.OutputLayer[0] = 0;
}

} // namespace stagora
