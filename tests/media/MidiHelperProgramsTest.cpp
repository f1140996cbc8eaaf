// The console as its own program, with its MIDI helpers as its children:
// types applied one after the other while a helper is still starting leave
// only the helper of the type in force, and the console's end ends it.

#include "Durareza/ChildProcess.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/showfile/HandOffIni.h"
#include "platform/winmsg/Hub.h"
#include "support/JackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace stagora;
using test::ChildProcess;

namespace {

// The MIDI helpers among the children of a process that have not ended, by pid.
std::map<pid_t, std::string> HelpersOf(pid_t parent)
{
    std::map<pid_t, std::string> helpers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const std::string name = stat.substr(open + 1, close - open - 1);
        char state = ' ';
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 2, "%c %ld", &state, &ppid) != 2)
            continue;
        if (ppid == parent && state != 'Z' && (name == kMidiProgram || name == kTimeCodeProgram))
            helpers[pid_t(std::stol(entry.path().filename().string()))] = name;
    }
    return helpers;
}

std::multiset<std::string> Names(const std::map<pid_t, std::string>& helpers)
{
    std::multiset<std::string> names;
    for (const auto& [pid, name] : helpers)
        names.insert(name);
    return names;
}

TEST(MidiHelperPrograms, TwoTypesAppliedWithinAHelpersStartLeaveOnlyTheOneInForceAndTheExitEndsIt)
{
    // Over JACK as in use; without a server the helpers take the ALSA
    // sequencer or none, and start and end the same way.
    test::JackServer jack;
    test::TempFolder t;
    for (const char* folder : {"app", "win"}) {
        std::filesystem::create_directories(t.file(folder));
        std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
    }
    // The message layer of the test's own namespace, which the console shares.
    ChildProcess console({STAGORA_PATH},
                         {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"), "STAGORA_WINDIR=" + t.file("win")},
                         t.file("console.log"));
    ASSERT_TRUE(console.started());
    winmsg::Hub hub;
    std::optional<long> inbox;
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] {
            inbox = ReadHandOffInbox(t.file("win"));
            return t.read("console.log").find("running on the offscreen platform") != std::string::npos && inbox &&
                   *inbox > 0;
        }, 60))
        << t.read("console.log");

    std::set<pid_t> seen; // every helper seen running
    auto helpers = [&] {
        const auto now = HelpersOf(console.pid());
        for (const auto& [pid, name] : now)
            seen.insert(pid);
        return now;
    };
    const std::multiset<std::string> timeCodeOnly{kTimeCodeProgram};
    // The first round starts from no helper, the second from the time-code
    // helper of the first, shown by then.
    for (int round = 1; round <= 2; ++round) {
        for (const char* line : {"SYNC 4", "SYNC 2"})
            ASSERT_EQ(hub.setText(winmsg::Handle(*inbox), line, 0, 10000).status, winmsg::SendStatus::Ok) << line;
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return Names(helpers()) == timeCodeOnly; }, 60))
            << "round " << round << ": " << helpers().size() << " helpers";
        // Once the one left shows its window, no other helper runs or shows one.
        const pid_t left = helpers().begin()->first;
        ASSERT_TRUE(ChildProcess::WaitUntil(
            [&] {
                const winmsg::Handle w = hub.findWindow(std::nullopt, kTimeCodeMonitorTitle);
                const auto info = w ? hub.windowInfo(w) : std::nullopt;
                return info && info->pid == left;
            }, 60));
        EXPECT_EQ(Names(helpers()), timeCodeOnly) << "round " << round;
        EXPECT_EQ(hub.findWindow(std::nullopt, kMidiMonitorTitle), 0u) << "round " << round;
    }

    console.terminate();
    EXPECT_EQ(console.waitExit(30), 0) << t.read("console.log");
    for (const pid_t pid : seen)
        EXPECT_NE(::kill(pid, 0), 0) << "helper " << pid << " outlived the console";
}

} // namespace
