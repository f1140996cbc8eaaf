// The MIDI helper programs: which one a type starts, one of a kind at a
// time, and closing them by their windows' titles.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/MidiPrograms.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace stagora;

namespace {

struct ProgramsRig {
    ProgramsRig() : programs(*mem, status, launcher, clock)
    {
        folder.write("OVLMidi", "");
        folder.write("OVLMtc", "");
        programs.ProgramsFolder = [this] { return folder.folder(); };
        programs.FindWindowTitled = [this](const std::string& title) {
            const auto found = windows.find(title);
            return found == windows.end() || found->second.empty() ? 0L : found->second.front();
        };
        programs.WindowsTitled = [this](const std::string& title) {
            const auto found = windows.find(title);
            return found == windows.end() ? std::vector<long>() : found->second;
        };
        programs.PostClose = [this](long window) {
            closed.push_back(window);
            return true;
        };
    }
    std::vector<std::string> startedNames() const
    {
        std::vector<std::string> names;
        for (const auto& s : launcher.started)
            names.push_back(s.program.substr(s.program.find_last_of('/') + 1));
        return names;
    }

    test::TempFolder folder;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    StatusTexts status;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    std::map<std::string, std::vector<long>> windows; // live windows by title
    std::vector<long> closed;
    MidiPrograms programs;
};

TEST(MidiPrograms, EachTypeStartsItsHelper)
{
    const struct {
        int type;
        const char* program; // "" = none
        const char* panel1;
    } cases[] = {
        {2, "OVLMtc", "Sync. 2 with MIDI data stream"},     {4, "OVLMidi", "Sync. 4 with MIDI data stream"},
        {104, "OVLMidi", "Sync. 104 with MIDI data stream"}, {24, "OVLMidi", "Sync. 24 with MIDI data stream"},
        {12, "OVLMidi", "Sync. 12 with MIDI data stream"},   {7, "", "Sync. 7 with MIDI data stream"},
    };
    for (const auto& c : cases) {
        ProgramsRig r;
        r.mem->SyncType = c.type;
        r.programs.StartMidiProgram();
        EXPECT_EQ(r.status.text(1), c.panel1);
        EXPECT_EQ(r.startedNames(), *c.program ? std::vector<std::string>{c.program} : std::vector<std::string>{})
            << c.type;
    }
}

TEST(MidiPrograms, AHelperIsStartedOnlyWhileNoneOfItsKindLives)
{
    ProgramsRig r;
    r.mem->SyncType = 4;
    r.programs.StartMidiProgram();
    // Activated again before the helper has shown its window, and after.
    r.programs.StartMidiProgram();
    r.clock.advance(MidiPrograms::kStartingSeconds + 1);
    r.windows["MIDI Monitor"] = {7};
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.launcher.started.size(), 1u);

    // The helper that ended (its window gone) is started again.
    r.windows.clear();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.launcher.started.size(), 2u);

    // A missing helper is not started, and nothing is said.
    ProgramsRig missing;
    std::remove(missing.folder.file("OVLMtc").c_str());
    missing.mem->SyncType = 2;
    missing.programs.StartMidiProgram();
    EXPECT_TRUE(missing.launcher.started.empty());
}

TEST(MidiPrograms, ClosingTakesTheTimeCodeHelperFirstAndOnePerCall)
{
    ProgramsRig r;
    r.windows = {{"MTC Monitor", {5}}, {"MIDI Monitor", {6}}};
    r.programs.CloseMidiMonitors();
    EXPECT_EQ(r.closed, std::vector<long>{5});
    r.windows.erase("MTC Monitor");
    r.programs.CloseMidiMonitors();
    EXPECT_EQ(r.closed, (std::vector<long>{5, 6}));
    r.windows.clear();
    r.programs.CloseMidiMonitors();
    EXPECT_EQ(r.closed.size(), 2u);
}

TEST(MidiPrograms, AHelperAskedToCloseIsReplacedAtOnce)
{
    // An opened show closes the helper and applies its type straight after:
    // the window on its way out does not keep the new helper from starting.
    ProgramsRig r;
    r.mem->SyncType = 2;
    r.windows = {{"MTC Monitor", {5}}};
    r.programs.CloseMidiMonitors();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.startedNames(), std::vector<std::string>{"OVLMtc"});
}

TEST(MidiPrograms, ApplyingATypeEndsEveryHelperItDoesNotReadFrom)
{
    const struct {
        int type;
        std::vector<long> closed;
    } cases[] = {
        {0, {5, 15, 6}},  // no type: both kinds, however many
        {10, {5, 15, 6}}, // MIDI out reads from none
        {2, {6}},         // time code keeps its own helper
        {19, {5, 15}},    // the data stream keeps its own
        {104, {5, 15}},
    };
    for (const auto& c : cases) {
        ProgramsRig r;
        r.windows = {{"MTC Monitor", {5, 15}}, {"MIDI Monitor", {6}}};
        r.mem->SyncType = c.type;
        r.programs.CloseUnusedMidiMonitors();
        EXPECT_EQ(r.closed, c.closed) << c.type;
    }

    // "SYNC 19" then "SYNC 2": the data stream's helper goes, the time-code
    // helper starts although the closing one has not yet gone.
    ProgramsRig r;
    r.mem->SyncType = 19;
    r.programs.StartMidiProgram();
    r.windows = {{"MIDI Monitor", {6}}};
    r.mem->SyncType = 2;
    r.programs.CloseUnusedMidiMonitors();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.startedNames(), (std::vector<std::string>{"OVLMidi", "OVLMtc"}));
    // Back to 19 before window 6 has gone: it is on its way out, a new one starts.
    r.windows["MTC Monitor"] = {5};
    r.mem->SyncType = 19;
    r.programs.CloseUnusedMidiMonitors();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.startedNames(), (std::vector<std::string>{"OVLMidi", "OVLMtc", "OVLMidi"}));
    EXPECT_EQ(r.closed, (std::vector<long>{6, 5}));
}

} // namespace
