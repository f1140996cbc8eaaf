// The engine's timers: one pulse runs every duty that is due.

#include "dmx/shell/ConsoleParts.h"

#include <algorithm>
#include <limits>

namespace stagora {

// The engine's timer duties after the crossfade step, in the order a pulse
// runs them. visit(on, grid, periodSeconds, run): a duty with a grid runs
// when its period comes round, one without on every pulse while it is on.
// Each on is read just before its duty may run, as earlier duties can
// change it.
template <class Visit>
void Console::ForEachDuty(Parts& p, const ShowMemory& mem, Visit&& visit)
{
    visit(mem.MonitorOpen == -1 && p.monitor.Timer1Enabled(), &p.monitorTimer1, 0.100, [&] { p.monitor.Timer1Tick(); });
    visit(p.crossfade.Timer1Enabled(), &p.faderTimer1, 0.050, [&] { p.crossfade.Timer1Tick(); });
    // The chaser tick also runs when a snap chaser's step is due, so a step
    // waits for no grid tick.
    p.faderTimer3.offGrid =
        mem.MmTimerEngine != 1 ? p.chasers.NextSnapStepDue() : std::numeric_limits<double>::infinity();
    visit(mem.MmTimerEngine != 1, &p.faderTimer3, mem.EngineTimerInterval / 1000.0, [&] { p.chasers.ChaserEngineTick(); });
    visit(p.memoryRun.Timer7Enabled, &p.faderTimer7, std::max(1, p.memoryRun.Timer7Interval) / 1000.0,
          [&] { p.memoryRun.MemoryRunTick(); });
    // Timer5: the chaser panel's status lines.
    visit(true, &p.faderTimer5, 0.100, [&] { p.chaserPanel.ChaserStatusTick(); });
    // The show clock, the media position timer and the joystick poll run while enabled with an interval.
    for (auto [timer, duty] : {std::pair{&p.desk.Timer4, &p.faderTimer4}, std::pair{&p.desk.Timer9, &p.faderTimer9},
                               std::pair{&p.desk.Timer2, &p.faderTimer2}})
        visit(timer->Enabled && timer->Interval > 0 && timer->onTimer, duty, timer->Interval / 1000.0,
              [timer] { timer->onTimer(); });
    // The Media Player window's display tick, while it is loaded.
    MediaPlayer& mp = p.mediaPlayerWindow;
    visit(mp.Timer1.Enabled, &p.mediaPlayerTimer1, mp.Timer1.Interval / 1000.0, [&] { mp.MediaPlayerTick(); });
    visit(p.modes.Timer1Interval() > 0, &p.mainTimer1, p.modes.Timer1Interval() / 1000.0,
          [&] { p.slave.CaptureSlaveInput(); });
    visit(p.modes.Timer2Fires(), &p.mainTimer2, p.modes.Timer2Interval() / 1000.0, [&] { p.duplex.PollDmxInRemote(); });
    visit(p.modes.Timer3Enabled(), &p.mainTimer3, OutputModes::kTimer3MergeMs / 1000.0,
          [&] { p.merge.MergeExternalInput(); });
    visit(p.inbox.TimerEnabled(), nullptr, 0, [&] { p.inbox.TimerTick(); });
    visit(p.clips.Playing(), nullptr, 0, [&] { p.clips.Tick(); });
    visit(p.groupPanel.AnyFading(), nullptr, 0, [&] { p.groupPanel.Tick(); });
    visit(p.lamps.Running(), nullptr, 0, [&] { p.lamps.Tick(); });
    visit(p.generator.Timer1.Enabled, &p.generatorTimer1, p.generator.Timer1.Interval / 1000.0,
          [&] { p.generator.MovementMacroTick(); });
    visit(p.lightWindow.CommandStepsRunning(), nullptr, 0, [&] { p.lightWindow.CommandStepsTick(); });
    // What waited for a command's wait or fade goes on.
    visit(p.interp.Waiting(), nullptr, 0, [&] { p.interp.Tick(); });
    visit(p.macros.Running(), &p.macroTimer, 0.010, [&] { p.macros.Tick(); });
    // Reports to a first console that could not take them yet.
    visit(p.firstConsoleReports.waiting() > 0, &p.firstConsoleReportTimer, 0.020, [&] { p.FlushReports(); });
    visit(p.midiPrograms.HelpersRun(), &p.midiHelperWatch, 0.5, [&] { p.midiPrograms.NoticeEndedHelpers(); });
    // What the show file holds beyond cues and groups is set in many places
    // (panels, inbox lines, DMX input): the autosave follows the show itself.
    visit(true, &p.autosaveWatch, kAutosaveWatchSeconds, [&] { p.session.journal().JournalShowChanges(); });
    visit(true, &p.handOffWatch, kHandOffWatchSeconds, [&] {
        if (!p.session.NameARunningConsole())
            SayHandOffNotWritten(true);
    });
    visit(true, &p.companionWatch, MainMenus::kCompanionWatchSeconds, [&] { p.menus.WatchCompanions(); });
}

namespace {

// Marks a duty under way for as long as it runs.
template <class Flag>
struct UnderWay {
    Flag flag;
    explicit UnderWay(Flag f) : flag(f) { flag = true; }
    ~UnderWay() { flag = false; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};
} // namespace

void Console::Pulse()
{
    Parts& p = *parts_;
    const double now = ports_.clock.monotonicSeconds();
    // The internal crossfade engine runs its due steps.
    if (!engineStepBusy_ && p.crossfade.InternalEngineRunning() && p.crossfade.SecondsUntilNextStep() <= 0) {
        UnderWay<bool&> busy(engineStepBusy_);
        p.crossfade.InternalEngineTick();
    }
    // Duties are told apart by their place in the order: the same in every
    // pulse, as each is visited whether it is on or not.
    std::size_t id = 0;
    ForEachDuty(p, *mem_, [&](bool on, Duty* grid, double period, auto&& run) {
        const std::size_t duty = id++;
        if (!on || duty >= kMaxDuties || dutyBusy_[duty] || (grid != nullptr && !grid->due(now, period)))
            return;
        UnderWay<std::bitset<kMaxDuties>::reference> busy(dutyBusy_[duty]);
        run();
    });
}

double Console::SecondsToNextPulse()
{
    Parts& p = *parts_;
    const double now = ports_.clock.monotonicSeconds();
    double next = std::numeric_limits<double>::infinity();
    if (!engineStepBusy_ && p.crossfade.InternalEngineRunning())
        next = mem_->CrossfadePaused == 1 ? now + kPollSeconds : now + p.crossfade.SecondsUntilNextStep();
    // A duty under way is not waited for: it is not entered again.
    std::size_t id = 0;
    ForEachDuty(p, *mem_, [&](bool on, const Duty* grid, double, auto&&) {
        const std::size_t duty = id++;
        if (on && duty < kMaxDuties && !dutyBusy_[duty])
            next = std::min(next, grid ? grid->nextDue() : now + kPollSeconds);
    });
    return std::max(0.0, next - now);
}

} // namespace stagora
