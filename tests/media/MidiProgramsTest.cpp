// The MIDI helper programs: which one a type starts, one of a kind at a
// time, closing them by their windows' titles, and ending the ones this
// console started by process while they show no window.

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
    ProgramsRig() : programs(*mem, status, launcher)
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
        programs.WindowOwner = [this](long window) {
            const auto found = owners.find(window);
            return found == owners.end() ? 0L : found->second;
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
    std::map<std::string, std::vector<long>> windows; // live windows by title
    std::map<long, long> owners;                      // their processes, where known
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
    ASSERT_EQ(r.launcher.running, std::set<long>{1001});
    // Activated again before the helper has shown its window, and after.
    r.programs.StartMidiProgram();
    r.windows["MIDI Monitor"] = {7};
    r.owners[7] = 1001;
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.launcher.started.size(), 1u);

    // The helper that ended (its window gone) is started again.
    r.windows.clear();
    r.launcher.running.clear();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.launcher.started.size(), 2u);

    // One another console left running serves as well.
    ProgramsRig other;
    other.windows["MTC Monitor"] = {9};
    other.owners[9] = 4242;
    other.mem->SyncType = 2;
    other.programs.StartMidiProgram();
    EXPECT_TRUE(other.launcher.started.empty());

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

}

// Types applied one after the other while the helper started first has not
// shown its window: it goes by process, and only the helper of the type in
// force stays.
TEST(MidiPrograms, TwoAppliesWithinAHelpersStartLeaveOnlyTheHelperOfTheTypeInForce)
{
    ProgramsRig r;
    auto apply = [&r](int type) {
        r.mem->SyncType = type;
        r.programs.CloseUnusedMidiMonitors();
        r.programs.StartMidiProgram();
    };
    using E = test::FakeLauncher::Ending;
    apply(4);
    apply(2);
    EXPECT_EQ(r.startedNames(), (std::vector<std::string>{"OVLMidi", "OVLMtc"}));
    EXPECT_EQ(r.launcher.endings, (std::vector<E>{{1001, 0}}));
    EXPECT_TRUE(r.closed.empty()) << "there was no window to close";

    // Back to 4 while the first is still on its way out: a new one starts.
    apply(4);
    EXPECT_EQ(r.startedNames(), (std::vector<std::string>{"OVLMidi", "OVLMtc", "OVLMidi"}));
    EXPECT_EQ(r.launcher.endings, (std::vector<E>{{1001, 0}, {1002, 0}}));
    // The one ending shows its window late: it does not count as running,
    // and it is not ended twice.
    r.windows["MIDI Monitor"] = {7};
    r.owners[7] = 1001;
    apply(4);
    EXPECT_EQ(r.launcher.started.size(), 3u);
    EXPECT_EQ(r.launcher.endings.size(), 2u);

    // A helper of ours that shows its window is closed by it, and by
    // process only if it has not gone after a while.
    r.launcher.running.erase(1001);
    r.windows["MIDI Monitor"] = {8};
    r.owners[8] = 1003;
    apply(0);
    EXPECT_EQ(r.closed, std::vector<long>{8});
    EXPECT_EQ(r.launcher.endings.back(), (E{1003, MidiPrograms::kCloseGraceSeconds}));
}

TEST(MidiPrograms, TheExitEndsEveryHelperOfOursAndClosesOthersByTheirWindows)
{
    ProgramsRig r;
    using E = test::FakeLauncher::Ending;
    r.mem->SyncType = 2;
    r.programs.StartMidiProgram();
    r.windows["MTC Monitor"] = {5};
    r.owners[5] = 1001;
    // "SYNC 19": ours closes by its window; the data stream's helper starts.
    r.mem->SyncType = 19;
    r.programs.CloseUnusedMidiMonitors();
    r.programs.StartMidiProgram();
    EXPECT_EQ(r.closed, std::vector<long>{5});
    r.windows.erase("MTC Monitor");
    r.launcher.running.erase(1001);
    // Before the new one shows its window, the console ends. Another
    // console's helpers, and one of unknown origin, are closed by their
    // windows only.
    r.windows["MIDI Monitor"] = {6};
    r.owners[6] = 4242;
    r.windows["MTC Monitor"] = {15};
    r.programs.CloseAllMidiMonitors();
    EXPECT_EQ(r.closed, (std::vector<long>{5, 15, 6}));
    EXPECT_EQ(r.launcher.endings, (std::vector<E>{{1001, MidiPrograms::kCloseGraceSeconds}, {1002, 0}}));
}

} // namespace
