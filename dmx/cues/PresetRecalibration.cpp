#include "dmx/cues/PresetRecalibration.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <vector>

namespace stagora {

namespace {

constexpr const char* kBackupName = "OVLBackup.asc";

struct Variant {
    const char* title;
    const char* nothingFound;
    bool allParameters;
};

// The pan and tilt channels of fixture f: two for 8-bit, four (each coarse
// channel and its fine one) for 16-bit layouts; none for any other layout.
std::vector<long> PositionChannels(const scanner& f)
{
    if (f.PanMode >= 11 && f.PanMode <= 14)
        return {f.PanAdr, f.TiltAdr};
    if (f.PanMode >= 1 && f.PanMode <= 4)
        return {f.PanAdr, f.PanAdr + 1, f.TiltAdr, f.TiltAdr + 1};
    return {};
}

bool BeginsInteOrDimm(const std::string& label)
{
    const std::string head = ToUpperAscii(TrimBlanks(label)).substr(0, 4);
    return head == "INTE" || head == "DIMM";
}

// The copy of the autosaved show; the line the closing box ends with, or
// nothing when the copy failed (the operator has been told).
bool BackUpShow(ShowMemory& mem, Prompts& prompts, const Variant& v, std::string& copyLine)
{
    // This console's own autosave, copied beside it: a second console on the
    // program folder copies its own show, not the other console's.
    const std::string& folder = SessionFilesFolder(mem);
    const std::string backup = JoinPath(folder, kBackupName);
    const std::string show = SessionFilePath(mem, kAutosaveFileName);
    if (!FileExists(show)) {
        // Nothing to copy: the box must not speak of a copy that was never made.
        copyLine = std::string("No copy of your show has been made: there is no ") + kAutosaveFileName + " in " +
                   folder;
        return true;
    }
    std::string data;
    if (!ReadWholeFile(show, data) || !WriteFileAtomically(backup, data)) {
        prompts.messageBox("The copy of your show could not be made in " + folder + kBackupName +
                               ": no cue has been changed",
                           v.title, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    copyLine = "A copy of your show before the modification has been made in " + folder + kBackupName;
    return true;
}

void Recalibrate(ShowMemory& mem, Prompts& prompts, ConsoleViews& views, const Variant& v)
{
    views.WriteConfig();
    std::string copyLine;
    if (!BackUpShow(mem, prompts, v, copyLine))
        return;
    std::vector<int> cues;
    // The chasers' step reads the cues; the box below opens after the hold.
    StepHold hold(mem);
    for (int k = 1; k <= mem.CueCount; ++k) {
        for (long fi = 1; fi <= mem.FixtureCount; ++fi) {
            const scanner& f = mem.Fixtures[fi];
            if (f.Selected == 0)
                continue;
            const std::vector<long> channels = PositionChannels(f);
            if (channels.empty())
                continue;
            bool atOldPosition = true;
            for (long c : channels)
                atOldPosition = atOldPosition && mem.CueLevels(c, k) == mem.PresetABackup[c];
            if (!atOldPosition)
                continue;
            for (long c : channels)
                mem.CueLevels(c, k) = Integer(mem.PresetA[c]);
            if (cues.empty() || cues.back() != k)
                cues.push_back(k);
            if (!v.allParameters)
                continue;
            for (long c = f.FirstChan; c <= f.LastChan; ++c)
                if (!BeginsInteOrDimm(mem.ChannelTexts[c]) && mem.CueLevels(c, k) == mem.PresetABackup[c])
                    mem.CueLevels(c, k) = Integer(mem.PresetA[c]);
        }
    }
    hold.release();
    // Every cue moved, not only the preset's own: after a crash the show
    // must not disagree with itself.
    JournalChangedCues(views, cues);
    const std::string result = !cues.empty() ? "Fixtures successfully recalibrated" : v.nothingFound;
    prompts.messageBox(result + "\r" + copyLine, v.title, MsgButtons::Ok, MsgIcon::None);
}

} // namespace

void RecalibratePresets(ShowMemory& mem, Prompts& prompts, ConsoleViews& views)
{
    Recalibrate(mem, prompts, views,
                {"Position Preset Recalibration", "I have not found any position to recalibrate", false});
}

void RecalibrateAPPresets(ShowMemory& mem, Prompts& prompts, ConsoleViews& views)
{
    Recalibrate(mem, prompts, views,
                {"Gobo Preset Recalibration", "I have not found any Gobo position to recalibrate", true});
}

} // namespace stagora
