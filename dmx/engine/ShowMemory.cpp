/*
 * Sets the start-up values of the show memory and shifts or empties the per-cue tables in step.
 * The three cue slot methods go through the same ten tables, so a new per-cue table needs its line
 * in each. None of them changes CueCount; that is left to the caller.
 */
#include "dmx/engine/ShowMemory.h"

namespace stagora {

ShowMemory::ShowMemory() { applyDefaults(); }

void ShowMemory::applyDefaults()
{
    BuildMonthTable();
    RecordTarget = -1;
    ApplyStartUpCounts();
    ChaserTicksPerSecond = 26;
    ChaserTickSeconds = 1.0 / 26;
}

void ShowMemory::BuildMonthTable()
{
    // Days before each month in a 365-day year; index 0 is filler so that months count from 1.
    // March 1 is day 59 + 1 = 60.
    static constexpr Long kMonthStarts[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    for (long m = 1; m <= 12; ++m)
        MonthStartDays[m] = kMonthStarts[m];
}

void ShowMemory::ApplyStartUpCounts()
{
    MaxCues = kMaxCueIndex;
    GrandMaster = 100;
    // Not 32: a first start without a show would save and report only the
    // groups below 33 of the 48 the panel stores.
    GroupCount = kMaxGroups;
    CrossfadeState = -1;
    RestartAtLastCue = 1;
    SoftwareVersion = 979;
    // The interface bring-up sets the final count.
    ChannelCount = 1024;
}

void ShowMemory::insertCueSlot(long k)
{
    // Rows -1 and 0 of CueLevels belong to the running crossfade, so slots start at 1.
    if (k < 1 || k > kMaxCueIndex)
        return;
    CueLevels.insertRow(k);
    CueNumbers.insertAt(k);
    CueTexts.insertAt(k);
    CueTimes.insertRow(k);
    CueFollowOn.insertAt(k);
    // Follow-on is the one table whose empty value is not 0 or blank: -1 means none.
    CueFollowOn[k] = -1;
    CueStrings.insertRow(k);
    CueMacroParameters.insertRow(k);
    CueHoldFlags.insertAt(k);
    CueChosen.insertAt(k);
    CueMarked.insertAt(k);
}

void ShowMemory::clearCueSlot(long k)
{
    if (k < 1 || k > kMaxCueIndex)
        return;
    CueLevels.clearRow(k);
    CueNumbers[k] = 0;
    CueTexts[k].clear();
    CueTimes.clearRow(k);
    CueFollowOn[k] = -1;
    CueStrings.clearRow(k);
    CueMacroParameters.clearRow(k);
    CueHoldFlags[k] = 0;
    CueChosen[k] = 0;
    CueMarked[k] = 0;
}

void ShowMemory::removeCueSlot(long k)
{
    if (k < 1 || k > kMaxCueIndex)
        return;
    CueLevels.removeRow(k);
    CueNumbers.removeAt(k);
    CueTexts.removeAt(k);
    CueTimes.removeRow(k);
    CueFollowOn.removeAt(k);
    CueStrings.removeRow(k);
    CueMacroParameters.removeRow(k);
    CueHoldFlags.removeAt(k);
    CueChosen.removeAt(k);
    CueMarked.removeAt(k);
}

} // namespace stagora
