#pragma once
// A console on fake ports in a temporary program folder, for the console's
// own tests: the clock moves only when told, the quit question is scripted
// and media commands are recorded.

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/DayFiles.h"
#include "dmx/shell/Console.h"
#include "platform/mci/Mci.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagora::test {

class RecordingMedia : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view command, std::string* reply) override
    {
        sent.emplace_back(command);
        if (reply) {
            const auto it = replies.find(std::string(command));
            *reply = it == replies.end() ? std::string() : it->second;
        }
        return 0;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
    std::vector<std::string> sent;
    std::map<std::string, std::string> replies; // by command; none: an empty reply
};

struct ConsoleRig {
    // root: the folder holding the program folder "app" and the hand-off folder "win".
    // stepTimers: the step's timers on a clock of the test's (none: the process's own).
    explicit ConsoleRig(const std::string& root, winmsg::HubOptions hubOptions = {},
                        MmTimerService* stepTimers = nullptr)
        : hub(std::move(hubOptions)),
          console({clock, prompts, launcher, rng, pump, media, hub}, root + "/app", root + "/win", stepTimers)
    {
        EnsureFolder(root + "/app", 0700);
        EnsureFolder(root + "/win", 0700);
        console.EndProcess = [this] { ++ended; };
    }
    // The multimedia engine's step thread is the process's: left running (a
    // test that ended early), it would go on stepping this console after it is
    // gone, in whatever test runs next. It ends first, however the test ends.
    ~ConsoleRig()
    {
        if (console.mem().StepTimerId > 0)
            console.crossfade().StopStepTimer();
    }
    // Runs the console's timers over a stretch of time, as the program's pulse does.
    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.005) {
            clock.advance(0.005);
            console.Pulse();
        }
    }
    // A console on root's program folder, started as a launcher starts it,
    // naming show (or none).
    static std::unique_ptr<ConsoleRig> StartedNaming(const TempFolder& root, const std::string& show)
    {
        auto rig = std::make_unique<ConsoleRig>(root.path());
        rig->console.MainWindowLoad();
        rig->console.FaderScreenLoad(show);
        rig->console.FaderScreenActivate();
        return rig;
    }
    // The shipped demo show, copied into folder under name.
    static std::string CopyDemoShow(const TempFolder& folder, const std::string& name)
    {
        std::string show;
        ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show);
        folder.write(name, show);
        return folder.file(name);
    }

    // The demo show as one of today's calendar day files in the program
    // folder "app" (the weekday's, or the most specific name): its path.
    static std::string CopyDemoAsDayFile(const TempFolder& folder, bool mostSpecific = false)
    {
        std::string name;
        {
            ConsoleRig probe(folder.path());
            const std::vector<std::string> names = DayFileNames(probe.clock.now(), 1);
            name = mostSpecific ? names.back() : names.front();
        }
        return CopyDemoShow(folder, "app/" + name);
    }

    FakeClock clock;
    FakePrompts prompts;
    FakeLauncher launcher;
    FakeRng rng;
    CountingPump pump;
    RecordingMedia media;
    winmsg::Hub hub;
    Console console;
    int ended = 0;
};

} // namespace stagora::test
