#pragma once
// The engine's cue commands, each a handler that reads the whole line from
// CommandLine (the interpreter picks it by the line's first three letters),
// and a Run form that takes the line: CNL/CIR one channel of Preset A, CUE go
// to a cue, BOU blackout, CLR clear all layers, DEL wait, PRE moving-light
// preset, FRZ freeze the output. Also GoToCue, the closing macro and the
// number shown as light.

#include "dmx/engine/Ports.h"

#include <cstdint>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;
class ConsoleViews;
class FirstInstanceLink;
class CueStore;
class CrossfadeEngine;
class StatusPanels;

// Shows a number as light: digit d at place k (from the right) merges cue
// "k" followed by "d" into Preset A, or chaser layer 1 with the counter channel.
void ShowNumberWithCues(ShowMemory& mem, Output& output, ConsoleViews& views, const std::string& text);

class EngineCommands {
public:
    // status: where a CNL line naming no channel of the console is refused (none: silently).
    EngineCommands(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner, ConsoleViews& views,
                   CueStore& cues, CrossfadeEngine& crossfade, FirstInstanceLink* firstInstance = nullptr,
                   StatusPanels* status = nullptr);
    EngineCommands(const EngineCommands&) = delete;
    EngineCommands& operator=(const EngineCommands&) = delete;

    // Handlers (read CommandLine).
    void SetChannelsFromCommand();   // "CNL", "CIR"
    void GoToCueFromCommand();       // "CUE"
    void ToggleBlackout();           // "BOU" and the Black Out button
    void ClearAllLayers();           // "CLR", the Clear menu
    // File/New's clear of the presets: the desk starts over at A, the hand
    // crossfader home (no split left on its gauges), then ClearAllLayers.
    void ClearForNewShow();
    // "DEL": what comes after the command waits; the console goes on meanwhile.
    void DelayFromCommand();
    void ActivatePresetFromCommand(); // "PRE"
    void FreezeFromCommand();        // "FRZ"

    // The same, given the line.
    void RunCNL(const std::string& line) { run(line, &EngineCommands::SetChannelsFromCommand); }
    void RunCIR(const std::string& line) { run(line, &EngineCommands::SetChannelsFromCommand); }
    void RunCUE(const std::string& line) { run(line, &EngineCommands::GoToCueFromCommand); }
    void RunBOU(const std::string& line) { run(line, &EngineCommands::ToggleBlackout); }
    void RunCLR(const std::string& line) { run(line, &EngineCommands::ClearAllLayers); }
    void RunDEL(const std::string& line) { run(line, &EngineCommands::DelayFromCommand); }
    void RunPRE(const std::string& line) { run(line, &EngineCommands::ActivatePresetFromCommand); }
    void RunFRZ(const std::string& line) { run(line, &EngineCommands::FreezeFromCommand); }

    // Goes to the cue numbered exactly n: next cue, then GO; a fade under
    // way ends where it stands first (CrossfadeEngine::PlayCue).
    void GoToCue(double n);
    // "MACRO " + the program folder + "OVLClose.ovl" (found in any case), at exit.
    void RunClosingMacro();

private:
    void run(const std::string& line, void (EngineCommands::*handler)());

    ShowMemory& mem_;
    Clock& clock_;
    Output& output_;
    CommandRunner& runner_;
    ConsoleViews& views_;
    CueStore& cues_;
    CrossfadeEngine& crossfade_;
    FirstInstanceLink* firstInstance_;
    StatusPanels* status_;
};

} // namespace stagora
