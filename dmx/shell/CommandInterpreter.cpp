#include "dmx/shell/CommandInterpreter.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

namespace stagora {

namespace {

// A cue whose action runs itself again (directly or through other cues)
// would otherwise recurse until the stack runs out.
constexpr int kMaxCommandDepth = 32;

// Runs one step of a command; a step that fails is skipped.
template <typename F>
void guarded(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

// A hold that fails to answer counts as over.
bool Over(const std::function<bool()>& done)
{
    try {
        return done();
    } catch (...) {
        return true;
    }
}

} // namespace

CommandInterpreter::CommandInterpreter(ShowMemory& mem, StatusPanels& status, mci::Mci& mci)
    : mem_(mem), status_(status), mci_(mci)
{
}

bool CommandInterpreter::registerHead(const std::string& head, CommandHandler handler)
{
    registrations_.push_back(ToUpperAscii(head));
    const int row = FindCommandRow(registrations_.back());
    if (row < 0)
        return false;
    handlers_[row] = std::move(handler);
    return true;
}

bool CommandInterpreter::hasHandler(const std::string& head) const
{
    const auto it = handlers_.find(FindCommandRow(ToUpperAscii(head)));
    return it != handlers_.end() && it->second;
}

void CommandInterpreter::RunCommand(const std::string& line, CommandOrigin origin) { run(line, origin, nullptr); }

void CommandInterpreter::RunCommandThen(const std::string& line, CommandOrigin origin, std::function<void()> rest)
{
    run(line, origin, std::move(rest));
}

bool CommandInterpreter::CanRunNow() const { return depth_ < kMaxCommandDepth; }

void CommandInterpreter::HoldUntil(std::function<bool()> done)
{
    if (!frames_.empty() && done)
        frames_.back().push_back(std::move(done));
}

void CommandInterpreter::run(const std::string& line, CommandOrigin origin, std::function<void()> rest)
{
    // The outer command's line comes back when a nested one ends, for the
    // handlers that still read the shared line; a top-level line stays.
    const bool nested = depth_ > 0;
    std::string outer;
    if (nested)
        outer = mem_.CommandLine;
    ++depth_;
    const int remote = origin == CommandOrigin::Remote ? 1 : 0;
    remoteDepth_ += remote;
    frames_.emplace_back();
    guarded([&] { dispatch(line, origin); });
    Holds holds = std::move(frames_.back());
    frames_.pop_back();
    remoteDepth_ -= remote;
    --depth_;
    if (nested)
        mem_.CommandLine = std::move(outer);

    std::erase_if(holds, Over);
    if (holds.empty()) {
        if (rest)
            guarded(rest);
        return;
    }
    if (!rest) {
        // Nothing of this caller follows; a command around it waits instead.
        if (!frames_.empty())
            for (auto& h : holds)
                frames_.back().push_back(std::move(h));
        return;
    }
    auto done = std::make_shared<bool>(false);
    waiting_.push_back({std::move(holds), std::move(rest), done});
    if (!frames_.empty())
        frames_.back().push_back([done] { return *done; });
}

void CommandInterpreter::Tick()
{
    if (ticking_)
        return;
    ticking_ = true;
    for (std::size_t i = 0; i < waiting_.size();) {
        Holds& holds = waiting_[i].holds;
        std::erase_if(holds, Over);
        if (!holds.empty()) {
            ++i;
            continue;
        }
        // A rest may start new waits: take it out before it runs.
        Pending ready = std::move(waiting_[i]);
        waiting_.erase(waiting_.begin() + long(i));
        guarded(ready.rest);
        *ready.done = true;
    }
    ticking_ = false;
}

void CommandInterpreter::dispatch(const std::string& text, CommandOrigin origin)
{
    // The handler's own copy: nothing that runs meanwhile can change it.
    const std::string line = text;
    mem_.CommandLine = line;
    if (TrimBlanks(line).empty())
        return;
    const std::string head = CommandHead(line);
    if (depth_ > kMaxCommandDepth) {
        status_.setText(1, "Command " + head + " not run: commands nested too deeply");
        return;
    }
    if (origin == CommandOrigin::Remote && !remoteAllowList_.allows(line)) {
        status_.setText(1, "Command " + head + " is not allowed from a remote panel");
        return;
    }
    const int row = FindCommandRow(head);
    if (row < 0) {
        runMciLine(line);
        return;
    }
    const auto it = handlers_.find(row);
    if (it == handlers_.end() || !it->second) {
        notAvailable(row);
        return;
    }
    const CommandHandler handler = it->second; // a handler may re-register heads while it runs
    handler(line, origin);
}

void CommandInterpreter::notAvailable(int row)
{
    status_.setText(1, "Command " + CommandHeadTable()[std::size_t(row)].key + " is not available yet");
}

void CommandInterpreter::BackOneCue()
{
    if (mem_.CurrentCue <= 1)
        return;
    // A fade left running would end on the cue after the one named here.
    if (mem_.CrossfadeState >= 0)
        guarded([&] {
            if (services.EndCrossfadeWhereItStands)
                services.EndCrossfadeWhereItStands();
        });
    guarded([&] {
        if (services.StepFromStageOnPresetA)
            services.StepFromStageOnPresetA();
    });
    guarded([&] { --mem_.CurrentCue; });
    guarded([&] {
        if (services.LoadCurrentCueToPresetA)
            services.LoadCurrentCueToPresetA();
    });
    guarded([&] {
        if (services.SelectPresetAEntry)
            services.SelectPresetAEntry(mem_.CurrentCue - 1);
    });
    guarded([&] {
        if (services.SelectNextCueEntry)
            services.SelectNextCueEntry(mem_.CurrentCue);
    });
}

void CommandInterpreter::CloseMediaDevices()
{
    if (SendMciPreparation) {
        sendMci("stop cdaudio ");
        sendMci("close all ");
    }
    mem_.MediaDevice = "None";
}

void CommandInterpreter::RecalculateDay()
{
    if (!services.ComputeSunTimes && !services.RearmClockTriggers && !services.OpenTodaysDayFile) {
        // The sun window, the clock triggers and the day files are not built yet.
        notAvailable(FindCommandRow("CAL"));
        return;
    }
    guarded([&] {
        if (services.ComputeSunTimes)
            services.ComputeSunTimes();
    });
    guarded([&] {
        if (services.RearmClockTriggers)
            services.RearmClockTriggers();
    });
    guarded([&] {
        if ((mem_.SyncType == 11 || mem_.SyncType == 111) && services.OpenTodaysDayFile)
            services.OpenTodaysDayFile();
    });
}

} // namespace stagora
