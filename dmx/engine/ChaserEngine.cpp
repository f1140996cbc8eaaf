#include "dmx/engine/ChaserEngine.h"

#include "dmx/engine/ChaserLevels.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagora {

namespace {
constexpr long long kLongMax = std::numeric_limits<Long>::max();
constexpr long long kLongMin = std::numeric_limits<Long>::min();

// Where the next period of a chaser counts from: the moment its step was due,
// not the tick that found it due, so a tick a little early or late costs
// nothing and lateness never adds up. A step later than `kept` was held up (a
// stall, a start long after the last step): the chaser counts afresh from
// now instead of catching up.
double ScheduledFrom(double due, double now, double kept) { return now - due < kept ? due : now; }

// However late the step before it came, a snap step comes no sooner than its
// wait less one tick after that step: the schedule is kept, the step that
// would follow too closely waits.
double SnapGap(double wait, double tick) { return wait - tick; }

// The lateness a snap step keeps its schedule with: the ticks' own, at most
// two of their periods (the tick after the due time, itself late), and never
// a whole interval. Beyond it the next step keeps the whole interval from
// this one rather than following at once.
double SnapLatenessKept(double wait, double tick) { return std::min(wait, 2 * tick); }
} // namespace

ChaserEngine::ChaserEngine(ShowMemory& mem, Clock& clock, Rng& rng, Output& output, CommandRunner& runner,
                           Prompts& prompts, ConsoleViews& views)
    : mem_(mem), clock_(clock), rng_(rng), output_(output), runner_(runner), prompts_(prompts), views_(views),
      cachedLink_(new std::atomic<double>[std::size_t(kMaxCueIndex + 1)])
{
    for (long k = 0; k <= kMaxCueIndex; ++k)
        cachedLink_[std::size_t(k)] = 0.0;
    for (auto& v : cachedInterval_)
        v = 0.0;
    for (auto& v : cachedFromCue_)
        v = 0.0;
    for (int n = 0; n <= 8; ++n)
        forgetLastSnap(n);
}

void ChaserEngine::forgetLastSnap(int n)
{
    lastSnapAt_[std::size_t(n)] = -std::numeric_limits<double>::infinity();
    msSinceSnap_[std::size_t(n)] = kLongMax;
}

// ---- Settings read by the step ----

double ChaserEngine::intervalValue(int n, bool cached) const
{
    if (cached)
        return (n >= 1 && n <= 8) ? cachedInterval_[std::size_t(n)].load() : 0.0;
    return LeadingNumber(mem_.ChaserInterval[n]);
}

double ChaserEngine::fromCueValue(int n, bool cached) const
{
    if (cached)
        return (n >= 1 && n <= 8) ? cachedFromCue_[std::size_t(n)].load() : 0.0;
    return LeadingNumber(mem_.ChaserFromCue[n]);
}

double ChaserEngine::linkTarget(int k, bool cached) const
{
    if (cached)
        return (k >= 0 && k <= kMaxCueIndex) ? cachedLink_[std::size_t(k)].load() : 0.0;
    return LeadingNumber(static_cast<const ShowMemory&>(mem_).CueStrings(2, k));
}

void ChaserEngine::RefreshStepCache()
{
    for (int n = 1; n <= 8; ++n) {
        cachedInterval_[std::size_t(n)] = intervalValue(n, false);
        cachedFromCue_[std::size_t(n)] = fromCueValue(n, false);
    }
    const int count = std::min<int>(mem_.CueCount, kMaxCueIndex);
    for (int k = 1; k <= count; ++k)
        cachedLink_[std::size_t(k)] = linkTarget(k, false);
}

// ---- One chaser step, both engines ----

int ChaserEngine::chooseNext(int n, bool snap, bool cached)
{
    const int p = mem_.ChaserCurrentCue[n];
    const int count = mem_.CueCount;
    auto held = [&] {
        return mem_.ChaserHoldOnFollowOn != 0 && mem_.CueFollowOn[p] >= 0 && mem_.CueHoldFlags[p] < 1;
    };
    if (mem_.ChaserCueRandom[n] == 1) {
        // A start cue missing from the store starts the range at the first cue.
        int s = CueIndexOfNumber(mem_, fromCueValue(n, cached));
        if (s == 0)
            s = 1;
        int e = count;
        for (int k = s; k <= count; ++k)
            if (linkTarget(k, cached) > 0) {
                e = k;
                break;
            }
        return s + int(RoundHalfEven(rng_.next() * (e - s)));
    }
    const double target = linkTarget(p, cached);
    const int linked = (snap || target != 0) ? CueIndexOfNumber(mem_, target) : 0;
    if (linked > 0 || p < count) {
        if (held()) {
            mem_.CueHoldFlags[p] = 1;
            return p;
        }
        mem_.CueHoldFlags[p] = 0;
        if (linked > 0)
            return linked;
        if (snap) {
            const bool first = mem_.ChaserFirstStep[n] == -1;
            mem_.ChaserFirstStep[n] = 0;
            if (first)
                return p;
        }
        return p + 1;
    }
    if (p == count) {
        const int start = CueIndexOfNumber(mem_, fromCueValue(n, cached));
        return start > 0 ? start : 1;
    }
    return p;
}

void ChaserEngine::copyCueToLayer(int n, int k)
{
    auto& layer = mem_.ChaserLayers[std::size_t(n)];
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        layer[ch] = mem_.CueLevels(ch, k);
}

void ChaserEngine::writeFadeLevels(int n, int from, int to, long step, long steps)
{
    WriteChaserFade(mem_, mem_.ChaserLayers[std::size_t(n)], mem_.CueLevels.row(from), mem_.CueLevels.row(to), step,
                    steps);
}

bool ChaserEngine::runCueCommandAndCheckStop(int k)
{
    if (mem_.ChaserSendCommand != 1)
        return false;
    runner_.RunCommand(mem_.CueStrings(1, k), CommandOrigin::Cue);
    return ChaserStopRequested == -1;
}

double ChaserEngine::snapWait(int n, int p, double interval)
{
    if (mem_.ChaserTimeRandom[n] == 1)
        return rng_.next() * interval;
    return steadyWait(p, interval);
}

double ChaserEngine::steadyWait(int p, double interval) const
{
    return mem_.CueHoldFlags[p] == 1 ? mem_.CueFollowOn[p] : interval;
}

double ChaserEngine::NextSnapStepDue() const
{
    double next = std::numeric_limits<double>::infinity();
    if (!Timer3Enabled)
        return next;
    for (int n = 1; n <= 8; ++n) {
        // Random waits are drawn afresh at every tick: they have no due time.
        if (mem_.ChaserRunning[n] != -1 || mem_.ChaserTimeRandom[n] == 1)
            continue;
        const double interval = intervalValue(n, false);
        if (interval > 0) {
            const double wait = steadyWait(mem_.ChaserCurrentCue[n], interval);
            next = std::min(next, std::max(mem_.ChaserLastStepTime[n] + wait,
                                           lastSnapAt_[std::size_t(n)] +
                                               SnapGap(wait, mem_.EngineTimerInterval / 1000.0)));
        }
    }
    return next;
}

double ChaserEngine::fadeTime(int n, int p, int q)
{
    if (mem_.ChaserTimeRandom[n] == 1)
        return rng_.next() * mem_.CueTimes(1, q) + 0.05;
    if (mem_.CueHoldFlags[p] == 1)
        return mem_.CueFollowOn[q];
    return mem_.CueTimes(1, q);
}

ChaserEngine::TickResult ChaserEngine::formStep(int n, double now)
{
    // The monotonic clock has no midnight to wrap at.
    const int p = mem_.ChaserCurrentCue[n];
    const double interval = intervalValue(n, false);
    if (interval > 0) {
        const double wait = snapWait(n, p, interval);
        // The same sum as NextSnapStepDue, so the pulse woken for it finds it due.
        const double due = mem_.ChaserLastStepTime[n] + wait;
        if (now < due || now < lastSnapAt_[std::size_t(n)] + SnapGap(wait, mem_.EngineTimerInterval / 1000.0))
            return TickResult::Next;
        // A random wait has no tempo to keep.
        mem_.ChaserLastStepTime[n] =
            mem_.ChaserTimeRandom[n] == 1
                ? now
                : ScheduledFrom(due, now, SnapLatenessKept(wait, mem_.EngineTimerInterval / 1000.0));
        lastSnapAt_[std::size_t(n)] = now;
        mem_.ChaserElapsedMs[n] = 0;
        if (runCueCommandAndCheckStop(p))
            return TickResult::EndTick;
        const int next = chooseNext(n, true, false);
        mem_.ChaserCurrentCue[n] = Integer(next);
        copyCueToLayer(n, next);
        output_.SendOutput();
        return TickResult::Next;
    }

    if (mem_.ChaserFadeStep[n] == 0) {
        // A fade that follows one ending on its own starts when that one's
        // last step was due, so the chaser's period is its fade time.
        const double previousEnd = mem_.ChaserLastStepTime[n];
        const bool followsFade = fadeEnded_[std::size_t(n)];
        fadeEnded_[std::size_t(n)] = false;
        mem_.ChaserLastStepTime[n] = now;
        mem_.ChaserElapsedMs[n] = 0;
        const int q = chooseNext(n, false, false);
        mem_.ChaserNextCue[n] = Integer(q);
        const double fade = fadeTime(n, p, q);
        if (runCueCommandAndCheckStop(p))
            return TickResult::EndTick;
        const long long steps = RoundToRange(fade * mem_.ChaserTicksPerSecond, 0, kLongMax);
        if (steps <= 0) {
            // A fade too short for one step is a snap; the chasers after this
            // one are still served at this tick.
            copyCueToLayer(n, q);
            mem_.ChaserCurrentCue[n] = Integer(q);
            return TickResult::Next;
        }
        mem_.ChaserFadeSteps[n] = Long(steps);
        mem_.ChaserFadeStep[n] = 1;
        if (followsFade)
            mem_.ChaserLastStepTime[n] = ScheduledFrom(previousEnd, now, steps * mem_.ChaserTickSeconds);
        // Steps already due on that schedule are made at this tick.
    }

    const double e = now - mem_.ChaserLastStepTime[n];
    long k = mem_.ChaserFadeStep[n];
    const long steps = mem_.ChaserFadeSteps[n];
    const double tick = mem_.ChaserTickSeconds;
    const double due = k * tick;
    if (e < due)
        return TickResult::Next;
    if (e - due > tick)
        k = long(std::min<long long>(k + RoundToRange((e - due) / tick, 0, kLongMax), steps));
    writeFadeLevels(n, p, mem_.ChaserNextCue[n], k, steps);
    ++k;
    if (k > steps) {
        mem_.ChaserFadeStep[n] = 0;
        mem_.ChaserCurrentCue[n] = mem_.ChaserNextCue[n];
        // The next fade counts from when this one's last step was due.
        mem_.ChaserLastStepTime[n] += steps * tick;
        fadeEnded_[std::size_t(n)] = true;
    } else {
        mem_.ChaserFadeStep[n] = Long(k);
    }
    return TickResult::Next;
}

void ChaserEngine::ChaserEngineTick()
{
    if (!Timer3Enabled)
        return;
    ChaserStopRequested = 0;
    bool anyRunning = false;
    const double now = clock_.monotonicSeconds();
    for (int n = 1; n <= 8; ++n) {
        if (mem_.ChaserRunning[n] != -1)
            continue;
        anyRunning = true;
        const TickResult r = formStep(n, now);
        if (r == TickResult::EndTick)
            return;
    }
    if (anyRunning)
        output_.SendOutput();
}

long ChaserEngine::playbackStep(int n)
{
    const int p = mem_.ChaserCurrentCue[n];
    const double interval = intervalValue(n, true);
    if (interval > 0) {
        const long long wait = RoundToRange(snapWait(n, p, interval) * 1000, kLongMin, kLongMax);
        const long long elapsed = mem_.ChaserElapsedMs[n];
        long long& sinceStep = msSinceSnap_[std::size_t(n)];
        if (elapsed < wait || double(sinceStep) < SnapGap(double(wait), mem_.EngineTimerInterval))
            return 0;
        sinceStep = 0;
        // Counted from when the step was due, as the form engine does: what
        // the tick overshot counts towards the next wait, so an interval that
        // is no whole number of ticks keeps its tempo on average.
        const double from =
            ScheduledFrom(double(wait), double(elapsed), SnapLatenessKept(double(wait), mem_.EngineTimerInterval));
        mem_.ChaserElapsedMs[n] = mem_.ChaserTimeRandom[n] == 1 ? 0 : Long(elapsed - from);
        const int next = chooseNext(n, true, true);
        mem_.ChaserCurrentCue[n] = Integer(next);
        copyCueToLayer(n, next);
        return 2;
    }
    if (mem_.ChaserFadeStep[n] == 0) {
        const int q = chooseNext(n, false, true);
        mem_.ChaserNextCue[n] = Integer(q);
        const double fade = fadeTime(n, p, q);
        const long long steps = RoundToRange(fade * mem_.CrossfadeStepsPerSecond, 0, kLongMax);
        if (steps <= 0) {
            copyCueToLayer(n, q);
            mem_.ChaserCurrentCue[n] = Integer(q);
            return 2;
        }
        mem_.ChaserFadeSteps[n] = Long(steps);
        mem_.ChaserFadeStep[n] = 1;
        // The first step is made at the start's own tick: a fade of N steps
        // then takes N ticks, its fade time, with no idle tick between fades.
    }
    const long k = mem_.ChaserFadeStep[n];
    const long steps = mem_.ChaserFadeSteps[n];
    writeFadeLevels(n, p, mem_.ChaserNextCue[n], std::min(k, steps), steps);
    if (k + 1 > steps) {
        mem_.ChaserFadeStep[n] = 0;
        mem_.ChaserCurrentCue[n] = mem_.ChaserNextCue[n];
    } else {
        mem_.ChaserFadeStep[n] = Long(k + 1);
    }
    return 2;
}

long ChaserEngine::StepChasersForPlayback(long tickMs)
{
    std::lock_guard lock(mem_.OutputLock);
    if (mem_.StepHolds > 0)
        return 0;
    const long long passed = tickMs > 0 ? tickMs : mem_.EngineTimerInterval;
    long work = 0;
    mem_.ChasersActive = 0;
    for (int n = 1; n <= 8; ++n) {
        if (mem_.ChaserRunning[n] != -1)
            continue;
        // Held at the top: a chaser that waits for weeks must not wrap round.
        mem_.ChaserElapsedMs[n] = Long(std::min<long long>(kLongMax, (long long)mem_.ChaserElapsedMs[n] + passed));
        msSinceSnap_[std::size_t(n)] = std::min(msSinceSnap_[std::size_t(n)] + passed, kLongMax);
        mem_.ChasersActive = -1;
        work += playbackStep(n);
    }
    return work;
}

// ---- Start, stop, release, manual step ----

void ChaserEngine::primeLayer(int n) { primed_.Prime(mem_, n); }

void ChaserEngine::PrimeLayerWithLtp(int n)
{
    {
        std::lock_guard lock(mem_.OutputLock);
        primeLayer(n);
    }
    output_.SendOutput();
}

Long ChaserEngine::firstElapsedMs(int n) const
{
    // Counting on from the interval, the multimedia engine steps at its next tick.
    return Long(RoundToRange(intervalValue(n, false) * 1000 - mem_.EngineTimerInterval, kLongMin, kLongMax));
}

void ChaserEngine::startChaser(int n)
{
    forgetLastSnap(n);
    mem_.ChaserFirstStep[n] = -1;
    mem_.ChaserFadeStep[n] = 0;
    fadeEnded_[std::size_t(n)] = false;
    const int start = CueIndexOfNumber(mem_, fromCueValue(n, false));
    if (start > 0)
        mem_.ChaserCurrentCue[n] = Integer(start);
    mem_.ChaserElapsedMs[n] = firstElapsedMs(n);
    if (mem_.ChaserHoldOnFollowOn == 1)
        mem_.CueHoldFlags[mem_.ChaserCurrentCue[n]] = 1;
    mem_.ChaserRunning[n] = -1;
}

void ChaserEngine::ToggleChaser(int n)
{
    if (n < 1 || n > 8)
        return;
    if (RadioMode && mem_.ChaserRunning[n] == 0)
        StopAndClearAllChasers();
    if (LeadingNumber(mem_.ChaserFromCue[n]) == 0)
        return;
    RefreshStepCache();
    if (buttonStop_[std::size_t(n)]) {
        buttonStop_[std::size_t(n)] = false;
        {
            std::lock_guard lock(mem_.OutputLock);
            primeLayer(n);
            mem_.ChaserRunning[n] = 0;
        }
        output_.SendOutput();
        mem_.ChasersActive = 0;
        views_.ShowChaserRunning(n, false);
        return;
    }
    buttonStop_[std::size_t(n)] = true;
    {
        std::lock_guard lock(mem_.OutputLock);
        startChaser(n);
    }
    views_.ShowChaserRunning(n, true);
}

void ChaserEngine::StopAllKeepingLevels()
{
    {
        std::lock_guard lock(mem_.OutputLock);
        for (int n = 1; n <= 8; ++n)
            mem_.ChaserRunning[n] = 0;
    }
    for (int n = 1; n <= 8; ++n) {
        buttonStop_[std::size_t(n)] = false;
        views_.ShowChaserRunning(n, false);
    }
}

void ChaserEngine::ClearChaserLayer(int n)
{
    if (n >= 1 && n <= 8) {
        std::lock_guard lock(mem_.OutputLock);
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            mem_.ChaserLayers[std::size_t(n)][ch] = 0;
    }
    output_.SendOutput();
}

void ChaserEngine::StopAndClearAllChasers()
{
    {
        std::lock_guard lock(mem_.OutputLock);
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            if (mem_.DimmerType[ch] > 40)
                for (int n = 1; n <= 8; ++n)
                    mem_.ChaserLayers[std::size_t(n)][ch] = 1;
    }
    output_.SendOutput();
    {
        std::lock_guard lock(mem_.OutputLock);
        for (int n = 1; n <= 8; ++n) {
            mem_.ChaserLayers[std::size_t(n)].clear();
            mem_.ChaserRunning[n] = 0;
        }
    }
    output_.SendOutput();
    for (int n = 1; n <= 8; ++n) {
        buttonStop_[std::size_t(n)] = false;
        views_.ShowChaserRunning(n, false);
    }
}

void ChaserEngine::StepChaser(int n)
{
    if (mem_.ChaserRunning[n] == -1) {
        const int p = mem_.ChaserCurrentCue[n];
        if (mem_.ChaserSendCommand == 1)
            runner_.RunCommand(mem_.CueStrings(1, p), CommandOrigin::Cue);
        std::lock_guard lock(mem_.OutputLock);
        const int cur = mem_.ChaserCurrentCue[n];
        const int linked = CueIndexOfNumber(mem_, linkTarget(cur, false));
        int next = cur;
        if (linked > 0)
            next = linked;
        else if (cur < mem_.CueCount)
            next = cur + 1;
        else if (cur == mem_.CueCount) {
            const int start = CueIndexOfNumber(mem_, fromCueValue(n, false));
            next = start > 0 ? start : 1;
        }
        mem_.ChaserCurrentCue[n] = Integer(next);
        copyCueToLayer(n, next);
    }
    output_.SendOutput();
}

// ---- CHA ----

void ChaserEngine::outOfRange() { prompts_.messageBox("Chaser out of range", "", MsgButtons::Ok, MsgIcon::None); }

void ChaserEngine::RunCHA(const std::string& line)
{
    mem_.CommandLine = line;
    DriveChaserFromCommand();
}

void ChaserEngine::DriveChaserFromCommand()
{
    const std::string t = TrimBlanks(mem_.CommandLine);
    const double digit = LeadingNumber(MidText(t, 7, 1));
    const int n = (digit >= 1 && digit <= 8) ? int(digit) : 0;
    const std::string sub = ToUpperAscii(MidText(t, 9, 3));
    const std::string arg = ToUpperAscii(MidText(t, 13, 7));

    if (sub == "ON") {
        for (int c = 1; c <= 8; ++c)
            if ((n == 0 || c == n) && mem_.ChaserRunning[c] != -1)
                ToggleChaser(c);
    } else if (sub == "OFF") {
        if (n == 0) {
            for (int c = 1; c <= 8; ++c)
                if (mem_.ChaserRunning[c] == -1)
                    ToggleChaser(c);
            ChaserStopRequested = -1;
        } else if (mem_.ChaserRunning[n] == -1) {
            ToggleChaser(n);
            ChaserStopRequested = -1;
        }
    } else if (sub == "TOG") {
        for (int c = 1; c <= 8; ++c)
            if (n == 0 || c == n)
                ToggleChaser(c);
    } else if (sub == "REL") {
        PrimeLayerWithLtp(n);
        if (n == 0) {
            outOfRange();
            return;
        }
        RefreshStepCache();
        buttonStop_[std::size_t(n)] = true;
        {
            std::lock_guard lock(mem_.OutputLock);
            mem_.ChaserElapsedMs[n] = 0;
            mem_.ChaserFadeStep[n] = 0;
            fadeEnded_[std::size_t(n)] = false;
            forgetLastSnap(n);
            const int start = CueIndexOfNumber(mem_, fromCueValue(n, false));
            if (start > 0)
                mem_.ChaserCurrentCue[n] = Integer(start);
            mem_.ChaserElapsedMs[n] = firstElapsedMs(n);
            mem_.ChaserRunning[n] = -1;
        }
        views_.ShowChaserRunning(n, true);
    } else if (sub == "CUE" || sub == "INT" || sub == "RTI" || sub == "RCU") {
        std::string value = arg;
        if (sub == "CUE") {
            CommaToPeriod(value);
            if (CueIndexOfNumber(mem_, LeadingNumber(value)) > 0) {
                if (n == 0)
                    return outOfRange();
                mem_.ChaserFromCue[n] = value;
            }
        } else if (sub == "INT") {
            // "0,5" is half a second, as typed into the panel's box.
            EnforceDecimalPoint(value, &prompts_);
            const double v = LeadingNumber(value);
            if (v > 0 && v < 60000) {
                if (n == 0)
                    return outOfRange();
                // In the form the panel's slider writes (" .25"), so the
                // panel shows a commanded interval as it shows a typed one;
                // always with ".": every reader of the interval takes only the period.
                mem_.ChaserInterval[n] = StrForm(v);
            }
        } else if (n != 0) {
            const long long v = RoundToRange(LeadingNumber(value), -kLongMax, kLongMax);
            if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
                return outOfRange();
            std::lock_guard lock(mem_.OutputLock);
            (sub == "RTI" ? mem_.ChaserTimeRandom : mem_.ChaserCueRandom)[n] = Integer(v);
        }
        RefreshStepCache();
        views_.RefreshChaserForm();
    } else if (sub == "STE") {
        if (n != 0)
            StepChaser(n);
    }
}

} // namespace stagora
