#include "dmx/showfile/ShowFileClear.h"

#include "dmx/engine/ShowMemory.h"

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
    mem.ChannelIcons.clear();
    mem.PlanY.clear();
    mem.PlanX.clear();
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
    mem.PlanLines.clear();
    mem.Fixtures.clear();
    mem.ChannelFixture.clear();
    mem.ChannelMarks.clear();
}

} // namespace stagora
