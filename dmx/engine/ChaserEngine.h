#pragma once
// The eight chasers: one chaser step for both engines (the fader screen's
// Timer3 tick on the window thread, or the multimedia step on the timer's
// thread), the start/stop of a chaser, the manual step, the release of a
// chaser layer and the CHA command.

#include "dmx/engine/Ports.h"
#include "dmx/engine/PrimedLevels.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;
class ConsoleViews;

class ChaserEngine {
public:
    ChaserEngine(ShowMemory& mem, Clock& clock, Rng& rng, Output& output, CommandRunner& runner, Prompts& prompts,
                 ConsoleViews& views);
    ChaserEngine(const ChaserEngine&) = delete;
    ChaserEngine& operator=(const ChaserEngine&) = delete;

    // Timer3 of the fader screen (every EngineTimerInterval ms): the chaser
    // tick of the internal engine. Does nothing while Timer3Enabled is false.
    void ChaserEngineTick();
    bool Timer3Enabled = false;
    // When the tick next has a snap step to make (monotonic seconds, the
    // clock's reading the tick compares), infinity when no running chaser
    // can say: the program wakes the tick then rather than at its next 50 ms.
    double NextSnapStepDue() const;
    // The engine changes: a fade the other engine ended gives the next one no
    // time to count from. Window thread, while no step timer runs.
    void ForgetFadeEnds() { fadeEnded_.fill(false); }

    // The chasers' part of the multimedia step, on the timer's thread: steps
    // every running chaser and returns the work done (2 per layer change).
    // tickMs is the time since the step's previous tick on the timer's grid
    // of deadlines (0: one engine interval): a snap chaser counts the time
    // that passed, so the tick after a stall counts every period missed.
    // The chaser records and layers are shared with the window thread's
    // starts, stops and manual steps under the show memory's OutputLock.
    long StepChasersForPlayback(long tickMs = 0);
    // Copies the settings held as text (intervals, start cues, cue links) into
    // numbers the timer thread reads; call on the window thread while the
    // multimedia engine runs (the crossfade monitor does, every 50 ms).
    void RefreshStepCache();

    // The chaser panel's Start/Stop of chaser n (1..8).
    void ToggleChaser(int n);
    // The chaser panel's "&Stop and Clear All Chasers".
    void StopAndClearAllChasers();
    // Every chaser stopped where it stands: the layers keep their last levels.
    void StopAllKeepingLevels();
    // Chaser n's layer (1..8) to zero, then a send (for any n).
    void ClearChaserLayer(int n);
    // Layer 1..8 (chaser) or 9 (external) keeps only its LTP channels, then a send.
    void PrimeLayerWithLtp(int n);
    // What the layers were primed with; the send lets go of what no longer holds.
    PrimedLevels& Primed() { return primed_; }
    // One manual step of a running chaser; always sends.
    void StepChaser(int n);

    // CHA: reads the command line from CommandLine.
    void DriveChaserFromCommand();
    void RunCHA(const std::string& line);

    // The chaser panel's "Radio Button for chaser": a start first stops all.
    bool RadioMode = false;
    // The Start/Stop button of chaser n shows "Stop".
    bool ButtonShowsStop(int n) const { return n >= 1 && n <= 8 && buttonStop_[std::size_t(n)]; }
    // Set to -1 by CHA OFF; a tick that ran a cue command ends when it is.
    int ChaserStopRequested = 0;

private:
    enum class TickResult { Next, EndTick };
    TickResult formStep(int n, double now);
    long playbackStep(int n);
    int chooseNext(int n, bool snap, bool cached);
    double snapWait(int n, int p, double interval);
    double steadyWait(int p, double interval) const;
    double fadeTime(int n, int p, int q);
    void copyCueToLayer(int n, int k);
    void writeFadeLevels(int n, int from, int to, long step, long steps);
    void primeLayer(int n);
    void startChaser(int n);
    std::int32_t firstElapsedMs(int n) const;
    bool runCueCommandAndCheckStop(int k);
    void outOfRange();

    double intervalValue(int n, bool cached) const;
    double fromCueValue(int n, bool cached) const;
    double linkTarget(int k, bool cached) const;

    ShowMemory& mem_;
    Clock& clock_;
    Rng& rng_;
    Output& output_;
    CommandRunner& runner_;
    Prompts& prompts_;
    ConsoleViews& views_;
    std::array<bool, 9> buttonStop_{};
    // Form engine: chaser n's last fade ended on its own, and its
    // ChaserLastStepTime is when that fade's last step was due.
    std::array<bool, 9> fadeEnded_{};
    // When chaser n last made a snap step: the form engine's clock time, the
    // multimedia engine's milliseconds since (under the send lock). A start
    // makes both long ago.
    std::array<double, 9> lastSnapAt_{};
    std::array<long long, 9> msSinceSnap_{};
    void forgetLastSnap(int n);

    std::array<std::atomic<double>, 9> cachedInterval_{};
    std::array<std::atomic<double>, 9> cachedFromCue_{};
    std::unique_ptr<std::atomic<double>[]> cachedLink_;
    PrimedLevels primed_;
};

} // namespace stagora
