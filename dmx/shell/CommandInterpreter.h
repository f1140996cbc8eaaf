#pragma once
// The single entry point of every console command line, whoever sends it:
// cue action fields, chasers, macro files, the command inbox, menus. The line
// is dispatched by its head to the handler registered for it; a line that
// names no command goes to the media command-string interface.
//
// Handlers are registered by the console, so the interpreter knows none of
// the subsystems. Each handler gets the interpreter's own copy of the line,
// taken at entry: a command that runs inside another (while a handler lets
// events through) never changes the line the outer handler works on.

#include "dmx/engine/Ports.h"
#include "dmx/common/CommandHeads.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class StatusPanels;

namespace mci {
class Mci;
}

using CommandHandler = std::function<void(const std::string& line, CommandOrigin origin)>;

// Services of other subsystems that the built-in commands use. An unset
// service is a step skipped.
struct InterpreterServices {
    // BAK: end a running crossfade where it stands; load the current cue into
    // Preset A; select list entries (each runs that list's own selection handling).
    std::function<void()> EndCrossfadeWhereItStands;
    std::function<void()> StepFromStageOnPresetA; // the hand crossfader's stage to Preset A
    std::function<void()> LoadCurrentCueToPresetA;
    std::function<void(int entry)> SelectPresetAEntry; // the Preset A cue list
    std::function<void(int entry)> SelectNextCueEntry; // the Preset B (next cue) list
    // CAL: today's sun times, the day's clock triggers re-armed, today's
    // calendar show file.
    std::function<void()> ComputeSunTimes;
    std::function<void()> RearmClockTriggers;
    std::function<void()> OpenTodaysDayFile;
    // The fader screen's media position timer is switched on.
    std::function<void()> StartMediaPositionTimer;
};

class CommandInterpreter final : public CommandRunner {
public:
    CommandInterpreter(ShowMemory& mem, StatusPanels& status, mci::Mci& mci);
    CommandInterpreter(const CommandInterpreter&) = delete;
    CommandInterpreter& operator=(const CommandInterpreter&) = delete;

    // Registers the handler of a command row under any of its heads ("CIR"
    // and "CNL" name one row). False for a head that names no command.
    // Registering a row again replaces its handler. The console registers
    // every row in one place (dmx/shell/ConsoleCommands.cpp).
    bool registerHead(const std::string& head, CommandHandler handler);
    bool hasHandler(const std::string& head) const;
    // Every head registerHead was given, upper-cased, once a call and
    // refused ones too: from it the manual's build checks that every row
    // has exactly one handler.
    const std::vector<std::string>& registrations() const { return registrations_; }

    // Runs one line (the cue command dispatch). Never throws. Work the line
    // leaves going holds the command that runs it, if any.
    void RunCommand(const std::string& line, CommandOrigin origin) override;
    // The same; rest runs once the work the line left going is over (at
    // once when there is none, else from Tick()).
    void RunCommandThen(const std::string& line, CommandOrigin origin, std::function<void()> rest) override;
    void HoldUntil(std::function<bool()> done) override;
    // The console's timer: runs what waited for work that is now over.
    void Tick();
    // Something still waits for a command's work.
    bool Waiting() const { return !waiting_.empty(); }
    // The same for a line of the console's own (menus, keys, cue lists).
    void RunCueCommand(const std::string& line) { RunCommand(line, CommandOrigin::LocalUi); }

    // Lines from other machines pass this list; refused lines are reported
    // in status panel 1 and not run.
    CommandAllowList& remoteAllowList() { return remoteAllowList_; }

    InterpreterServices services;
    // The preparation and recovery strings around a media command line (the
    // opens before it, the close and play after an error). The media layer
    // here opens nothing by itself, so they are sent.
    bool SendMciPreparation = true;
    // The handlers of BAK, CLE and CAL: their work is the interpreter's own.
    void BackOneCue();
    void CloseMediaDevices();
    void RecalculateDay();

    // Depth of commands running inside one another (0 when idle).
    int depth() const { return depth_; }
    bool CanRunNow() const override;
    // A line from another machine is running (or a command inside it).
    bool RunningRemoteLine() const { return remoteDepth_ > 0; }

private:
    using Holds = std::vector<std::function<bool()>>;
    struct Pending {
        Holds holds;
        std::function<void()> rest;
        std::shared_ptr<bool> done; // set once rest has run
    };

    void run(const std::string& line, CommandOrigin origin, std::function<void()> rest);
    void dispatch(const std::string& line, CommandOrigin origin);
    void notAvailable(int row);
    void runMciLine(const std::string& line);
    std::uint32_t sendMci(const std::string& command);

    ShowMemory& mem_;
    StatusPanels& status_;
    mci::Mci& mci_;
    std::map<int, CommandHandler> handlers_; // by table row
    std::vector<std::string> registrations_;
    CommandAllowList remoteAllowList_ = CommandAllowList::Default();
    int depth_ = 0;
    int remoteDepth_ = 0;
    std::vector<Holds> frames_; // the holds of each command running, innermost last
    std::vector<Pending> waiting_;
    bool ticking_ = false;
};

} // namespace stagora
