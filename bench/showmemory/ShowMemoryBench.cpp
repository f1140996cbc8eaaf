// The console's resident memory over the opens and the Save of the load
// show (2048 channels, two cues, chaser 1 looping between them, on both
// simulated cards): the console is started naming the show, the chaser is
// started, the show is opened again by FILEOPEN and saved by Files > Save.
// After each step the resident memory and its peak are printed. Judging the
// work at each of these is to cost no second show in memory.
//
//   build/bench/console_show_memory
//
// Runs in a folder of its own (program, hand-off and message folders, and a
// shared-memory namespace), removed at its end.

#include "ConsoleRig.h"

#include "dmx/shell/CommandInbox.h"
#include "dmx/showfile/ShowFileMenu.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string name = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::strtol(line.c_str() + name.size(), nullptr, 10);
    return -1;
}

void report(const char* after)
{
    std::printf("%-34s resident %8ld kB   peak %8ld kB\n", after, statusKb("VmRSS"), statusKb("VmHWM"));
    std::fflush(stdout);
}

} // namespace

int main()
{
    using namespace stagora;
    const std::string load = STAGORA_LOAD_FOLDER;
    const test::TempFolder dir;
    for (const char* sub : {"/app", "/win", "/run"})
        EnsureFolder(dir.path() + sub, 0700);
    setenv("XDG_RUNTIME_DIR", (dir.path() + "/run").c_str(), 1);
    setenv("STAGORA_SHM_NAMESPACE", ("showmemory" + std::to_string(getpid())).c_str(), 1);
    // The load show's four universes need the simulated second card.
    setenv("STAGORA_IOPORT", "sim2", 1);
    std::string config, show;
    if (!ReadWholeFile(load + "/STAGORA.CFG", config) || !ReadWholeFile(load + "/four-universes.asc", show)) {
        std::fprintf(stderr, "cannot read the load show in %s\n", load.c_str());
        return 1;
    }
    for (std::size_t at; (at = config.find("@ENGINE@")) != std::string::npos;)
        config.replace(at, 8, "0");
    dir.write("app/STAGORA.CFG", config);
    dir.write("four-universes.asc", show);
    const std::string path = dir.file("four-universes.asc");

    std::printf("four universes, 2048 channels, two cues, chaser 1 looping\n");
    report("before the console");
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    Console& console = rig->console;
    console.MainWindowLoad();
    console.FaderScreenLoad(path);
    console.FaderScreenActivate();
    console.inbox().SetText("CHASER1 ON");
    rig->run(2.0);
    report("started naming the show");
    std::fprintf(stderr, "show %s\n", console.mem().ShowFileName.c_str());
    console.inbox().SetText("FILEOPEN " + path);
    rig->run(2.0);
    report("opened again (FILEOPEN)");
    console.FilesMenuClick(2);
    rig->run(2.0);
    report("saved (Files > Save)");
    std::fprintf(stderr, "show %s\n", console.mem().ShowFileName.c_str());
    const bool saved = console.mem().ShowFileName == path && rig->prompts.log.empty();
    if (!saved)
        std::fprintf(stderr, "the show was not opened and saved without a question%s%s\n",
                     rig->prompts.log.empty() ? "" : ": ", rig->prompts.log.empty() ? "" : rig->prompts.log[0].text.c_str());
    rig.reset();
    return saved ? 0 : 1;
}
