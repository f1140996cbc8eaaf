#include "dmx/showfile/OpenShow.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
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

ShowOpener::ShowOpener(ShowMemory& mem, const ShowFileServices& services) : mem_(mem), services_(services) {}

void ShowOpener::beginOpen(const std::string& path)
{
    ShowWindows& windows = services_.windows ? *services_.windows : NoWindows();
    // The crossfade step reads its start and target rows, which the clear empties.
    if (mem_.CrossfadeState >= 0)
        windows.StopCrossfade();
    mem_.ShowFileName = path;
    windows.RefreshMainCaption();
    windows.RepaintFaderScreen();
    if (services_.status)
        services_.status->setText(1, mem_.Messages[402]);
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
    if (services_.windows)
        services_.windows->ClearPlanPicture();
    mem_.PlanShown = 0;
    mem_.PlanPictureFile.clear();
    mem_.ColorPictureFile.clear();
    mem_.CurrentCue = 0;
}

ShowReadResult ShowOpener::OpenShow(const std::string& path)
{
    ShowWindows& windows = services_.windows ? *services_.windows : NoWindows();
    windows.HideMovingLightWindow();
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(true);
    clearPlan();
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path);
    held.finish();
    windows.RefreshCueLists();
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
    return result;
}

ShowReadResult ShowOpener::LoadShowFile(const std::string& path)
{
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(false);
    clearPlan();
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path);
    held.finish();
    if (services_.windows)
        services_.windows->RefreshFixtureList();
    return result;
}

ShowReadResult ShowOpener::ImportShowFile(const std::string& path)
{
    beginOpen(path);
    HeldShowRead held(mem_, services_);
    clearShowTables(false);
    mem_.CueMacroParameters.clear();
    mem_.CurrentCue = 0;
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path);
    held.finish();
    if (services_.windows)
        services_.windows->RefreshFixtureList();
    return result;
}

void ShowOpener::RunFileCommand()
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    const std::string path = line.size() > 9 ? TrimBlanks(std::string_view(line).substr(9)) : std::string();
    if (!HasShowExtension(path) || !FileExists(path))
        return;
    OpenShow(path);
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
