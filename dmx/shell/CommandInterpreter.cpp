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

} // namespace

CommandInterpreter::CommandInterpreter(ShowMemory& mem, StatusPanels& status, mci::Mci& mci)
    : mem_(mem), status_(status), mci_(mci)
{
    registerHead("BAK", [this](const std::string&, CommandOrigin) { backOneCue(); });
    registerHead("CLE", [this](const std::string&, CommandOrigin) { closeMediaDevices(); });
    registerHead("CAL", [this](const std::string&, CommandOrigin) { recalculateDay(); });
}

bool CommandInterpreter::registerHead(const std::string& head, CommandHandler handler)
{
    const int row = FindCommandRow(ToUpperAscii(head));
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

void CommandInterpreter::RunCommand(const std::string& line, CommandOrigin origin)
{
    // The outer command's line comes back when a nested one ends, for the
    // handlers that still read the shared line; a top-level line stays.
    const bool nested = depth_ > 0;
    std::string outer;
    if (nested)
        outer = mem_.CommandLine;
    ++depth_;
    guarded([&] { dispatch(line, origin); });
    --depth_;
    if (nested)
        mem_.CommandLine = std::move(outer);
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
        status_.setText(1, "Command " + CommandHeadTable()[std::size_t(row)].key + " is not available yet");
        return;
    }
    const CommandHandler handler = it->second; // a handler may re-register heads while it runs
    handler(line, origin);
}

void CommandInterpreter::backOneCue()
{
    if (mem_.CurrentCue <= 1)
        return;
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

void CommandInterpreter::closeMediaDevices()
{
    if (SendMciPreparation) {
        sendMci("stop cdaudio ");
        sendMci("close all ");
    }
    mem_.MediaDevice = "None";
}

void CommandInterpreter::recalculateDay()
{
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
