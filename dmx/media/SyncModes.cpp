#include "dmx/media/SyncModes.h"

#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <mutex>

namespace stagora {

namespace {

const char* const kTypeLines[25] = {
    "0 = No Synchro",
    " 1 = Internal Clock",
    " 2 = Midi Time Code / SMPTE ",
    " 3 = CD Audio Position",
    " 4 = MIDI Data Stream (all MIDI notes)",
    " 5 = MIDI Data Stream (Note 96 [C8] = GO)",
    " 6 = MIDI Data Stream (Control Change)",
    " 7 = Wave or Mpeg 3 (mp3) Audio File Position",
    " 8 = Midi Audio File Position",
    " 9 = Video File Position (AVI or MOV or MPG)",
    "10 = Send a Control Change 44 to the MIDI OUT Port",
    "11 = Internal Clock, opening Day File (1.asc = Sun, 2.asc = Mon...)",
    "12 = MIDI Data Stream (Program Change)",
    "13 = ALL MCI Positions (CD, AVI, MPG, *.* ...)",
    "14 = CountDown Timer",
    "15 = Crossfade Counter",
    "16 = MIDI Data Stream (Pitch Wheel [Value] = Cue No.[Value])",
    "17 = MIDI Data Stream (Note [Value] = Cue No.[Value])",
    "18 = Winamp Audio file or PlayList 77TTTPOS T=Track Pos=1/10 Sec.)",
    "19 = MIDI Data Stream (Control Change )= DMXChan Num Value",
    "20 = Harmony Board MP2 file 66CCPOS C=Channel Pos=1/10 Sec.)",
    "21 = Multiple Harmony Board 66CCPOS C=Channel Pos=1/10 Sec.)",
    "22 = WMP File or PlayList 78TTTPOS T=Track Pos=1/10 Sec.)",
    "23 = WMP PlayList Fixed 78TTTxxxxxPOS T=Track Pos=1/10 Sec.)",
    "24 = MIDI (Ctrl Ch. N.)=Gr. N. Value + Master on trim1 (for Behringer BCF2000)",
};

const char* const kSuspended1 = "WARNING!  Synchronization is suspended. Push on the red SYNC";
const char* const kSuspended2 = "button to activate suspended sync type";

} // namespace

SyncModes::SyncModes(ShowMemory& mem, Output& output, StatusPanels& status, SyncControls controls, int brandType)
    : mem_(mem), output_(output), status_(status), controls_(controls), brandType_(brandType)
{
}

void SyncModes::setDevices(SyncDevices* devices) { devices_ = devices ? devices : &none_; }
SyncDevices& SyncModes::devices() { return *devices_; }
void SyncModes::CloseMidiMonitors() { devices().CloseMidiMonitors(); }

bool SyncModes::SyncTypeListed(int type) const
{
    const int t = type % 100;
    // The decoder board's types belong to the other editions.
    return type >= 0 && type <= 124 && t <= 24 && !((t == 20 || t == 21) && brandType_ <= 0);
}

std::string SyncModes::SyncModeList() const
{
    std::string list;
    for (int t = 0; t <= 24; ++t) {
        if (!SyncTypeListed(t))
            continue;
        if (!list.empty())
            list += '\r';
        list += kTypeLines[t];
    }
    return list + "\r\rADD 100 to set both Internal Clock and selected Synchro";
}

void SyncModes::startTimer4()
{
    controls_.Timer4.Interval = kShowClockIntervalMs;
    controls_.Timer4.Enabled = true;
}

void SyncModes::ReapplySyncMode()
{
    if (applied_ != mem_.SyncType) {
        ApplySyncMode();
        return;
    }
    devices().StartEndedMidiProgram();
}

void SyncModes::ApplySyncMode()
{
    // Noted first: an activation while this application asks for a device
    // finds the type in effect and asks nothing more.
    applied_ = mem_.SyncType;
    controls_.Timer4.Enabled = false;
    controls_.Timer9.Enabled = false;
    controls_.Timer9.Interval = 0;

    if (hooks.CountDownMenuVisible && hooks.CountDownMenuVisible()) {
        if (hooks.SetCountDownMenuVisible)
            hooks.SetCountDownMenuVisible(false);
        // Chaser layer 1 carries the count-down and counter display.
        {
            std::lock_guard lock(mem_.OutputLock);
            mem_.ChaserLayers[1].clear();
        }
        output_.SendOutput();
        ClearStatusLines(status_);
    }

    // Another type lets type 10's device go, so that type 10 applied again asks for it again.
    if (mem_.SyncType % 100 != 10)
        devices().CloseMidiOut();
    // A MIDI type's line naming a type no longer in force goes; the type
    // applied writes its own.
    const std::string& panel1 = status_.text(1);
    if (panel1.rfind("Sync.", 0) == 0 && panel1.find(" with MIDI ") != std::string::npos &&
        panel1.rfind("Sync." + StrForm(double(mem_.SyncType)) + " with MIDI ", 0) != 0)
        status_.setText(1, std::string(37, ' '));

    // A helper left from the type before would still write into the inbox.
    devices().CloseMidiMonitors();
    switch (mem_.SyncType % 100) {
    case 1: case 11:
        startTimer4();
        devices().ComputeSunTimes();
        break;
    case 3: case 7: case 8: case 9: case 13: case 18: case 20: case 21: case 22: case 23:
        controls_.Timer9.Interval = kMediaPositionIntervalMs;
        controls_.Timer9.Enabled = true;
        break;
    case 10:
        devices().SelectMidiOutDevice();
        break;
    case 14: case 15:
        startTimer4();
        if (hooks.SetCountDownMenuVisible)
            hooks.SetCountDownMenuVisible(true);
        break;
    case 2: case 4: case 5: case 6: case 12: case 16: case 17: case 19: case 24:
        devices().StartMidiProgram();
        break;
    default:
        break;
    }

    // 100 added runs the internal clock beside the chosen source.
    if (mem_.SyncType > 100) {
        startTimer4();
        devices().ComputeSunTimes();
    }
    // The clock's last time would otherwise stand as if it still followed.
    if (!controls_.Timer4.Enabled) {
        ClearStatusTextIfShown(status_, 1, kInternalClockStatus);
        ClearStatusTextIfShown(status_, 2, kInternalClockStatus);
    }
}

void SyncModes::RunSyncCommand()
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    const std::string number = line.size() > 5 ? line.substr(5) : std::string();
    const long long type = RoundHalfEven(LeadingNumber(number));
    // A type beyond a 16-bit number cannot be stored: the present one is applied again.
    if (type >= -32768 && type <= 32767)
        mem_.SyncType = int(type);
    ApplySyncMode();
}

void SyncModes::SelectSyncTypeForMedia()
{
    switch (mem_.MediaSyncKind) {
    case 0: mem_.SyncType = 3; break;
    case 1: case 7: mem_.SyncType = 7; break;
    case 2: mem_.SyncType = 8; break;
    case 3: case 4: case 5: mem_.SyncType = 9; break;
    case 6: mem_.SyncType = 13; break;
    case 18: case 22: case 23: mem_.SyncType = mem_.MediaSyncKind; break;
    default: break;
    }
    ApplySyncMode();
}

bool SyncModes::suspended() const { return controls_.Command10.color() == kRed; }

void SyncModes::SyncButtonClick()
{
    if (suspended()) {
        controls_.Command10.setColor(kLightGrey);
        mem_.SyncType = mem_.SuspendedSyncType;
        if (hooks.ShowCueStatus)
            hooks.ShowCueStatus();
    } else {
        controls_.Command10.setColor(kRed);
        mem_.SuspendedSyncType = mem_.SyncType;
        mem_.SyncType = 0;
        status_.setText(1, kSuspended1);
        status_.setText(2, kSuspended2);
    }
    ApplySyncMode();
}

void SyncModes::StatusBarPanelClick(int panel)
{
    const std::function<void()>* action = panel == 1   ? &hooks.RecordPositionWhileFollowing
                                          : panel == 2 ? &hooks.EscapeAll
                                          : panel == 6 ? &hooks.ShowAboutWindow
                                                       : nullptr;
    if (action && *action)
        (*action)();
}

bool SyncModes::MatchCueToCode(double code, bool usePriority)
{
    const int first = mem_.CurrentCue + 1, last = mem_.CueCount;
    for (int i = first; i <= last; ++i) {
        bool match;
        if (!usePriority || mem_.SyncPriority == 0) {
            match = mem_.CueNumbers[i] == code;
        } else {
            if (mem_.SyncPriority == 2) {
                // Medium priority skips the cues the code has passed: the
                // last of them before the code becomes the one to fire.
                const int from = mem_.CurrentCue + 1, to = mem_.CueCount;
                for (int j = from; j <= to && mem_.CueNumbers[j] < code; ++j)
                    mem_.CurrentCue = j - 1;
            }
            match = mem_.CueNumbers[i] <= code && mem_.CueNumbers[i] > mem_.CueNumbers[mem_.CurrentCue];
        }
        if (match) {
            FireSyncCue(i);
            return true;
        }
    }
    // A code that names a cue at or before the current one fires it again.
    for (int i = 1; i <= mem_.CurrentCue; ++i)
        if (mem_.CueNumbers[i] == code) {
            FireSyncCue(i);
            return true;
        }
    return false;
}

void SyncModes::FireSyncCue(int i)
{
    if (hooks.StepFromStageOnPresetA)
        hooks.StepFromStageOnPresetA();
    mem_.CurrentCue = i - 1;
    if (hooks.SelectNextCueEntry)
        hooks.SelectNextCueEntry(mem_.CurrentCue);
    if (hooks.crossfade)
        hooks.crossfade();
}

} // namespace stagora
