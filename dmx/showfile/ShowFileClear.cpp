#include "dmx/showfile/ShowFileClear.h"

#include "dmx/engine/ShowMemory.h"

#include <algorithm>

namespace stagora {

void ClearCueStore(ShowMemory& mem, bool strings, bool macroParameters)
{
    if (macroParameters)
        mem.CueMacroParameters.clear();
    if (strings)
        mem.CueStrings.clear();
    mem.CueNumbers.clear();
    mem.CueTexts.clear();
    mem.CueTimes.clear();
    mem.CueFollowOn.clear();
    mem.CueLevels.clear();
    mem.CueChosen.clear();
    mem.CueMarked.clear();
    mem.CueCount = 0;
    mem.CurrentCue = 0;
}

void ClearGroupStore(ShowMemory& mem)
{
    mem.GroupTexts.clear();
    mem.GroupLevels.clear();
    mem.GroupCount = kMaxGroups;
}

void ClearChannelDescriptions(ShowMemory& mem)
{
    ClearChannelData(mem);
    ClearPlanPositions(mem);
}

void ClearChannelData(ShowMemory& mem)
{
    mem.ChannelIcons.clear();
    mem.ChannelManufacturers.clear();
    mem.ChannelBeams.clear();
    mem.ChannelFilters.clear();
    mem.ChannelPositions.clear();
    mem.ChannelTypes.clear();
    mem.ChannelWatts.clear();
    mem.ChannelSpotCounts.clear();
    mem.ChannelTexts.clear();
    mem.ChannelPictures.clear();
    mem.ChannelParamFiles.clear();
    mem.Fixtures.clear();
    mem.ChannelFixture.clear();
    mem.ChannelMarks.clear();
}

void ClearPlanPositions(ShowMemory& mem)
{
    mem.PlanY.clear();
    mem.PlanX.clear();
    mem.PlanLines.clear();
}

void SetIdentityPatches(ShowMemory& mem, bool activeToo)
{
    const long last = std::min<long>(mem.ChannelCount, kMaxChannels);
    // A dimmer held by "Send Dimmer" is patched anew: nothing goes back.
    if (activeToo)
        mem.FocusDimmer = 0;
    // What a file set in Patch 2 is no longer the file's: an entry beyond the
    // channels that keeps its value is written only as a value, not as set.
    mem.Patch2EntryRead.clear();
    for (long i = 1; i <= last; ++i) {
        mem.Patch1Channel[i] = i;
        mem.Patch1Level[i] = 100;
        mem.Patch2Channel[i] = i;
        mem.Patch2Level[i] = 100;
        if (activeToo) {
            mem.PatchChannel[i] = i;
            mem.PatchLevel[i] = 100;
        }
    }
}

} // namespace stagora
