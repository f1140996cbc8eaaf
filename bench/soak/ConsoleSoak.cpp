// Soak of the running console: starts the built console offscreen on the
// four-universe show with chaser 1 fading all 2048 channels in a loop, sends
// mixed command lines (CNL, CUE, GROUP, chaser on/off, CFD, BOU) to its inbox
// as a remote panel does, and prints the resident memory at the start, after
// the warm-up and at the end. Right after the warm-up a run of BOU lines
// alone is measured on its own. Every kind of control that changes colour as
// the lines run is in the mix: the Preset A level cells (black at 0, yellow
// lit, magenta under a group), the next cue's Preset B, the chaser lights,
// and the black-out button with the master frame and fader.
//
//   build/bench/console_soak [COMMANDS] [ENGINE] [SHOW]
//
// COMMANDS: lines to send (default 100000; the first tenth warms up).
// ENGINE: crossfade engine type, 0 internal (default) or 1 multimedia timer.
// SHOW: another show file, played with the program folder's first settings
// (the simulated parallel adapter, one universe) instead; ENGINE is then unused.
// Exit status 0 when the memory after the warm-up grew by 2 MB or less (the
// BOU run included) and the BOU run alone by less than 0.6 MB.

#include "platform/winmsg/Hub.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using stagora::winmsg::Handle;
using stagora::winmsg::Hub;
using stagora::winmsg::HubOptions;

constexpr long kAllowedGrowthKb = 2048;
// Each BOU repaints the black-out button, the master frame and its fader in
// new colours: the lines alone show a growth the mix would dilute.
constexpr long kBlackoutLines = 3000;
constexpr long kBlackoutGrowthKb = 614; // under 0.6 MB

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool copyFile(const std::string& from, const std::string& to, const std::string& engine = {})
{
    std::string text = readFile(from);
    if (text.empty())
        return false;
    if (const auto at = text.find("@ENGINE@"); at != std::string::npos)
        text.replace(at, 8, engine);
    std::ofstream(to, std::ios::binary) << text;
    return true;
}

// The inbox handle from the hand-off file: the line after "[OEM Message Handle]".
Handle inboxHandle(const std::string& handOff)
{
    std::istringstream in(readFile(handOff));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("[OEM Message Handle]", 0) == 0 && std::getline(in, line))
            return Handle(std::atoi(line.c_str()));
    return 0;
}

// The i-th line of the mix: mostly channel levels, as a busy panel sends them.
std::string commandLine(long i)
{
    const bool odd = i / 10 % 2;
    switch (i % 10) {
    case 0: return "CUE " + std::to_string(1 + odd);
    case 1: return "Group" + std::to_string(1 + i % 4) + " " + std::to_string(i % 101);
    case 2: return odd ? "Chaser2 ON" : "Chaser2 OFF";
    // Channel 7 is on the shown page: its cell turns black at 0 and back.
    case 3: return i % 1000 == 3 ? "CFD" : "CNL 7 " + std::to_string(odd ? i % 100 + 1 : 0);
    case 4: return "BOU";
    default: return "CNL " + std::to_string(1 + i % 2048) + " " + std::to_string(i % 101);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long total = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string engine = argc > 2 ? argv[2] : "0";
    if (total < 10 || (engine != "0" && engine != "1")) {
        std::fprintf(stderr, "usage: console_soak [COMMANDS >= 10] [ENGINE 0|1]\n");
        return 1;
    }
    const std::string bin = STAGORA_BIN, load = STAGORA_LOAD_FOLDER;
    const std::string ownShow = argc > 3 ? argv[3] : "";

    // A program folder, hand-off folder and message folder of its own.
    char pattern[] = "/tmp/stagora-soak.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string work = made;
    for (const char* sub : {"/app", "/win", "/run"})
        mkdir((work + sub).c_str(), 0700);
    const std::string show = work + "/show.asc", console = bin + "/stagora";
    const bool copied = ownShow.empty() ? copyFile(load + "/STAGORA.CFG", work + "/app/STAGORA.CFG", engine) &&
                                              copyFile(load + "/four-universes.asc", show)
                                        : copyFile(ownShow, show);
    if (!copied) {
        std::fprintf(stderr, "cannot read the show\n");
        std::system(("rm -rf '" + work + "'").c_str());
        return 1;
    }
    // The namespace separates the shared map and the message layer: the
    // soak's own side of the inbox must live in the console's.
    setenv("STAGORA_SHM_NAMESPACE", ("soak" + std::to_string(getpid())).c_str(), 1);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("STAGORA_HOME", (work + "/app").c_str(), 1);
        setenv("STAGORA_WINDIR", (work + "/win").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (work + "/run").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The load show's four universes need the simulated second card.
        if (ownShow.empty())
            setenv("STAGORA_IOPORT", "sim2", 1);
        std::freopen((work + "/console.log").c_str(), "w", stdout);
        std::freopen((work + "/console.log").c_str(), "a", stderr);
        execl(console.c_str(), console.c_str(), show.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 1;
    const auto finish = [&](int code) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::system(("rm -rf '" + work + "'").c_str());
        return code;
    };

    Handle inbox = 0;
    for (int i = 0; i < 200 && inbox == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the console ended:\n%s", readFile(work + "/console.log").c_str());
            std::system(("rm -rf '" + work + "'").c_str());
            return 1;
        }
        inbox = inboxHandle(work + "/win/stagora.ini");
    }
    if (inbox == 0) {
        std::fprintf(stderr, "the console wrote no inbox handle\n");
        return finish(1);
    }
    setenv("XDG_RUNTIME_DIR", (work + "/run").c_str(), 1);
    Hub hub{HubOptions{}};
    if (!hub.ready()) {
        std::fprintf(stderr, "message layer: %s\n", hub.error().c_str());
        return finish(1);
    }
    if (!hub.setText(inbox, "CHASER1 ON").ok()) {
        std::fprintf(stderr, "the inbox did not answer\n");
        return finish(1);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long startKb = residentKb(pid);
    std::printf("%s, %ld lines\nstart      %8.1f MB\n",
                ownShow.empty() ? ("four universes, engine " + engine).c_str() : ownShow.c_str(), total, startKb / 1024.0);
    std::fflush(stdout);

    const long warmUp = total / 10;
    long warmKb = 0, blackoutKb = 0;
    long failed = 0;
    const auto began = std::chrono::steady_clock::now();
    for (long i = 0; i < total; ++i) {
        if (!hub.setText(inbox, commandLine(i)).ok() && ++failed > 100) {
            std::fprintf(stderr, "the inbox stopped answering at line %ld\n", i);
            return finish(1);
        }
        if (i + 1 == warmUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            warmKb = residentKb(pid);
            std::printf("warmed up  %8.1f MB  after %ld lines\n", warmKb / 1024.0, warmUp);
            std::fflush(stdout);
            // The warm-up has toggled the blackout often enough.
            for (long b = 0; b < kBlackoutLines; ++b)
                if (!hub.setText(inbox, "BOU").ok() && ++failed > 100) {
                    std::fprintf(stderr, "the inbox stopped answering at BOU %ld\n", b);
                    return finish(1);
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            blackoutKb = residentKb(pid) - warmKb;
            std::printf("%ld BOU   %+8.2f MB: %s\n", kBlackoutLines, blackoutKb / 1024.0,
                        blackoutKb < kBlackoutGrowthKb ? "under 0.6 MB" : "0.6 MB OR MORE");
            std::fflush(stdout);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long endKb = residentKb(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("end        %8.1f MB  after %ld lines in %.0f s (%ld unanswered)\n", endKb / 1024.0, total, seconds,
                failed);
    const long growth = endKb - warmKb;
    std::printf("growth after warm-up %+.2f MB: %s\n", growth / 1024.0,
                growth <= kAllowedGrowthKb ? "within 2 MB" : "MORE THAN 2 MB");
    return finish(growth <= kAllowedGrowthKb && blackoutKb < kBlackoutGrowthKb ? 0 : 2);
}
