/*
 * Gives show-file tests a show memory, a set of fake services and a filled sample show.
 * ShowFileRig owns all of them and hands the code under test plain pointers through its services
 * member, so whatever that code asks of the windows ends up as an ordered list of names that a
 * test can compare whole. The window recorder shares the rig's show memory, because stopping a
 * crossfade has to change state there. The sample show is not loaded by the rig: a test calls
 * BuildSampleShow on a memory when it needs one.
 */
#pragma once
// A small show that touches every record of the show file, and fakes of the
// show-file ports, shared by the suites of this folder.

#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/ShowFilePorts.h"
#include "support/Fakes.h"

#include <memory>
#include <string>
#include <vector>

namespace stagora::test {

// Records the window calls in order; StopCrossfade ends the crossfade.
class RecordingWindows : public ShowWindows {
public:
    // Without a memory, StopCrossfade only logs its name and startRowSeenAtStop stays at -1.
    explicit RecordingWindows(ShowMemory* mem = nullptr) : mem_(mem) {}
    void SetWaitCursor(bool busy) override { calls.push_back(busy ? "wait" : "arrow"); }
    void StopCrossfade() override
    {
        calls.push_back("StopCrossfade");
        if (mem_) {
            // Keeps what the start row held at the moment of the stop, which shows whether the
            // caller stopped the fade before clearing. With 77 in the row, a stop in time records
            // 77, while a clear that came first would leave 0 here.
            startRowSeenAtStop = mem_->CueLevels(1, kCrossfadeStartRow);
            mem_->CrossfadeState = -1;
        }
    }
    void HideMovingLightWindow() override { calls.push_back("HideMovingLightWindow"); }
    void RefreshMainCaption() override { calls.push_back("RefreshMainCaption"); }
    void RepaintFaderScreen() override { calls.push_back("RepaintFaderScreen"); }
    void ClearPlanPicture() override { calls.push_back("ClearPlanPicture"); }
    void RefreshCueLists() override { calls.push_back("RefreshCueLists"); }
    void CloseMidiMonitors() override { calls.push_back("CloseMidiMonitors"); }
    void ApplySyncMode() override { calls.push_back("ApplySyncMode"); }
    void RefreshFixtureList() override { calls.push_back("RefreshFixtureList"); }
    void RefreshChaserCueList() override { calls.push_back("RefreshChaserCueList"); }
    void RefreshGroupPanel() override { calls.push_back("RefreshGroupPanel"); }
    void RefreshChaserPanel() override { calls.push_back("RefreshChaserPanel"); }
    void ShowCueStatus() override { calls.push_back("ShowCueStatus"); }
    void RedrawPresetBLabels() override { calls.push_back("RedrawPresetBLabels"); }
    void HideFaderScreenNote() override { calls.push_back("HideFaderScreenNote"); }
    void WriteStatusReport() override { calls.push_back("WriteStatusReport"); }
    void StartFirstCue() override { calls.push_back("StartFirstCue"); }
    // The item number is part of the entry, so a test also sees which mode was chosen.
    void ApplyModeMenuItem(int item) override { calls.push_back("ApplyModeMenuItem " + std::to_string(item)); }

    std::vector<std::string> calls;
    int startRowSeenAtStop = -1;

private:
    ShowMemory* mem_;
};

// Ports wired to fakes; the clock reads 13 Dec 2026 10:05:09.
struct ShowFileRig {
    // The windows member takes the raw pointer from mem, so mem has to stay declared before it.
    ShowFileRig() : mem(std::make_unique<ShowMemory>()), windows(mem.get())
    {
        // Seconds since midnight: 36000 + 300 + 9 = 36309.
        clock.setTimeOfDay(10 * 3600 + 5 * 60 + 9);
        // These pointers lead into the rig itself, so it must stay in place and outlive every
        // opener or reader that uses its services. A test may point them at its own fakes
        // afterwards.
        services.clock = &clock;
        services.prompts = &prompts;
        services.status = &status;
        services.windows = &windows;
        // Each text carries its own number, so a status line such as "Message 402" proves which
        // message was picked. Numbering starts at 1.
        for (int n = 1; n <= kMaxMessages; ++n)
            mem->Messages[n] = "Message " + std::to_string(n);
    }
    std::unique_ptr<ShowMemory> mem;
    FakeClock clock;
    FakePrompts prompts;
    StatusTexts status;
    RecordingWindows windows;
    ShowFileServices services;
};

inline void SetIdentityPatch2(ShowMemory& mem)
{
    for (long d = 1; d <= kMaxChannels; ++d) {
        mem.Patch2Channel[d] = d;
        mem.Patch2Level[d] = 100;
    }
}

// Sets only the entries named here and clears nothing, so it expects a freshly made memory.
inline void BuildSampleShow(ShowMemory& m)
{
    m.ChannelCount = 512;
    m.ShowFileName = "/shows/demo.asc";
    m.MidiChannel = 1;
    m.CountDownDate = {2026, 12, 24, 20, 30, 0, 0};
    m.GroupCount = 48;

    // Patch: five moved dimmers fill the first line, then a dimmer beyond
    // the 512 channels in use and an unpatched last dimmer.
    for (long d = 1; d <= kMaxChannels; ++d) {
        // The plain one-to-one patch has to come first, since the lines after the loop overwrite
        // single dimmers of it.
        m.PatchChannel[d] = d;
        m.PatchLevel[d] = 100;
    }
    m.PatchChannel[1] = 12;
    m.PatchChannel[2] = 13;
    m.PatchLevel[2] = 80;
    m.PatchChannel[3] = 14;
    m.PatchChannel[4] = 15;
    m.PatchChannel[5] = 16;
    m.PatchChannel[700] = 3;
    m.PatchChannel[2048] = 0;
    SetIdentityPatch2(m); // one to one at full: "PATCH 2 " alone

    // Group 3 has a level beyond the channels in use; group 5 only its
    // fader-percent mark in the column past every channel.
    m.GroupTexts[3] = "Front";
    m.GroupLevels(1, 3) = 255;
    m.GroupLevels(2, 3) = 128;
    m.GroupLevels(1000, 3) = 10;
    m.GroupTexts[5] = "Spare";
    m.GroupLevels(kGroupPercentColumn, 5) = 100;

    m.CueCount = 3;
    m.CueNumbers[1] = 0.5;
    m.CueTexts[1] = "Pre-set";
    m.CueTimes(1, 1) = 5;
    m.CueTimes(2, 1) = 2.5;
    // The three cues carry -1, 0 and a positive fraction here, so each sign of the value occurs
    // once.
    m.CueFollowOn[1] = -1;
    m.CueLevels(1, 1) = 255;
    m.CueLevels(2, 1) = 10;
    // Channels 3 to 10 share one level after two differing ones, giving both single levels and a
    // run of equal ones.
    for (long c = 3; c <= 10; ++c)
        m.CueLevels(c, 1) = 128;
    m.CueStrings(1, 1) = "PLAY intro.wav";
    m.CueStrings(3, 1) = "13/12/2026 10.00.00";

    m.CueNumbers[2] = 1;
    m.CueTexts[2] = "Act one";
    m.CueTimes(1, 2) = 90;
    m.CueTimes(2, 2) = 0.5;
    m.CueFollowOn[2] = 0;
    m.CueStrings(2, 2) = "3L2";
    for (long c = 1; c <= 8; ++c)
        m.CueLevels(c, 2) = 200;
    // Entry 219 is set for this cue, whereas cue 3 fills parameter 5 and leaves 219 at zero.
    m.CueMacroParameters(219, 2) = 2;
    m.CueMacroParameters(1, 2) = 1;
    m.CueMacroParameters(201, 2) = 64;

    // A cue without text, times, strings or levels, unlike the two before it.
    m.CueNumbers[3] = 2.5;
    m.CueFollowOn[3] = 3725.5;
    m.CueMacroParameters(5, 3) = 3; // no effect type: not written

    // Chaser cue and interval are held as text, not as numbers.
    m.ChaserFromCue[2] = "1";
    m.ChaserInterval[2] = "0.5";
    m.ChaserCueRandom[2] = 1;

    m.FixtureGroupTexts[1] = "Movers";
    // The first index counts channels from 0 and the second counts groups from 1, so these two
    // entries put channels 1 and 2 into group 1.
    m.FixtureGroupMembers(0, 1) = 1;
    m.FixtureGroupMembers(1, 1) = 1;

    m.ChannelTexts[5] = "PAR";
    m.ChannelSpotCounts[5] = 2;
    m.ChannelManufacturers[5] = "Maker";
    m.ChannelTypes[5] = "PAR64";
    m.ChannelWatts[5] = 1000;
    m.ChannelBeams[5] = "NSP";
    m.ChannelPositions[5] = "FOH";
    m.ChannelFilters[5] = "L201";
    m.ChannelIcons[5] = 3;
    m.PlanX(5, 1) = 120;
    m.PlanY(5, 1) = 80;
    m.PlanY(5, 2) = 50; // x is 0: not placed
    m.DimmerType[6] = 5;
    m.ChannelTexts[7] = "PAN";
    m.ChannelBeams[7] = "SCAN7/2/";
    m.ChannelRangeAX[7] = 10;
    m.ChannelRotateIndex[7] = 12;

    // Each array is one plan line, copied by position into the first index: PlanLines(0, 3)
    // becomes 3 and PlanLines(9, 100) becomes 2. Slots 3 and 100 leave a gap of untouched lines
    // between them.
    const long box[10] = {3, 100, 80, 400, 300, 1, 1, 255, 0, 1};
    const long line[10] = {100, 0, 0, 50, 60, 0, 0, 0, 0, 2};
    for (long s = 0; s <= 9; ++s) {
        m.PlanLines(s, 3) = box[s];
        m.PlanLines(s, 100) = line[s];
    }
}

} // namespace stagora::test
