#pragma once
// The synchronisation types on a fresh show memory: the timers and the Sync
// button as plain controls, GO making the selected cue current, every hook
// written down in a log.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/SyncModes.h"
#include "support/CountingOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace stagora {

struct CountingDevices : SyncDevices {
    void CloseMidiMonitors() override { ++closes; }
    void StartMidiProgram() override { ++midiStarts; }
    void StartEndedMidiProgram() override { ++endedLooks; }
    void SelectMidiOutDevice() override { ++midiOut; }
    void ComputeSunTimes() override { ++sunTimes; }
    int closes = 0, midiStarts = 0, midiOut = 0, sunTimes = 0, endedLooks = 0;
};

struct SyncRig {
    explicit SyncRig(int brandType = 0) : sync(*mem, output, status, {timer4, timer9, button}, brandType)
    {
        button.setColor(kLightGrey);
        sync.setDevices(&devices);
        SyncHooks& h = sync.hooks;
        h.CountDownMenuVisible = [this] { return menuShown; };
        h.SetCountDownMenuVisible = [this](bool v) {
            menuShown = v;
            log.push_back(v ? "show menu" : "hide menu");
        };
        h.ShowCueStatus = [this] { log.push_back("cue status"); };
        h.EscapeAll = [this] { log.push_back("escape"); };
        h.SelectNextCueEntry = [this](int e) { log.push_back("next " + std::to_string(e)); };
        // GO makes the selected cue current, as the engine does.
        h.crossfade = [this] {
            log.push_back("go");
            mem->CurrentCue += 1;
        };
        h.RecordPositionWhileFollowing = [this] { log.push_back("record"); };
        h.ShowAboutWindow = [this] { log.push_back("about"); };
    }
    void cues(std::initializer_list<double> numbers, int current)
    {
        int k = 0;
        for (double n : numbers)
            mem->CueNumbers[++k] = n;
        mem->CueCount = k;
        mem->CurrentCue = current;
    }
    void apply(int type)
    {
        mem->SyncType = type;
        sync.ApplySyncMode();
    }
    void syn(const std::string& line)
    {
        mem->CommandLine = line;
        sync.RunSyncCommand();
    }
    // The number of the cue GO started, 0 when none.
    double fired() const { return log.empty() || log.back() != "go" ? 0 : mem->CueNumbers[mem->CurrentCue]; }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    CountingDevices devices;
    bool menuShown = false;
    std::vector<std::string> log;
    SyncModes sync;
};

} // namespace stagora
