#include "dmx/engine/PlaybackStep.h"

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/TextUtil.h"

namespace stagora {

void CrossfadeStepLevels(ShowMemory& mem)
{
    const double in = mem.CrossfadeInFraction;
    const double out = mem.CrossfadeOutFraction;
    const long count = mem.ChannelCount;
    const Integer* start = mem.CueLevels.row(0);
    const Integer* target = mem.CueLevels.row(-1);
    for (long i = 1; i <= count; ++i) {
        // A pair on the last channel has no second channel: it fades alone.
        if (mem.DimmerType[i] % 10 == 2 && i < count) {
            const double a = mem.PairLevels(i, 0);
            const double b = mem.PairLevels(i, -1);
            const long long v = RoundHalfEven((b - a) * in + a);
            mem.OutputLayer[i] = Long(v / 256);
            mem.OutputLayer[i + 1] = Long(v % 256);
            ++i;
            continue;
        }
        const double a = start[i];
        const double b = target[i];
        const double f = b < a ? out : in;
        mem.OutputLayer[i] = Long(RoundHalfEven(a + (b - a) * f));
    }
}

PlaybackStepEngine::PlaybackStepEngine(ShowMemory& mem, StepOutput& output, ChaserEngine& chasers)
    : mem_(mem), output_(output), chasers_(chasers)
{
}

bool PlaybackStepEngine::crossfadeStep()
{
    // Under the lock a GO on the window thread cannot refill the start and
    // target slots half way through: the step sees the old fade or the new.
    std::lock_guard lock(mem_.OutputLock);
    if (!(mem_.CrossfadeState >= 0 && mem_.CrossfadeStep < mem_.CrossfadeTotalSteps && mem_.CrossfadePaused == 0))
        return false;
    mem_.StepSendCount = 0;
    const long s = ++mem_.CrossfadeStep;
    const long outSteps = mem_.CrossfadeOutSteps;
    const long inSteps = mem_.CrossfadeInSteps;
    const double out = outSteps == 0 ? 1.0 : double(s) / double(outSteps);
    const double in = inSteps == 0 ? 1.0 : double(s) / double(inSteps);
    mem_.CrossfadeOutFraction = out > 1 ? 1.0 : out;
    mem_.CrossfadeInFraction = in > 1 ? 1.0 : in;
    CrossfadeStepLevels(mem_);
    if (mem_.MmTimerEngine != 0)
        mem_.StepSendCount = 1;
    return true;
}

void PlaybackStepEngine::PlaybackStep()
{
    // Never two steps at once (a late timer tick meeting the window thread's call).
    if (busy_.test_and_set())
        return;
    const bool stepped = crossfadeStep();
    if (mem_.MmTimerEngine == 0) {
        if (stepped)
            output_.SendOutput();
        busy_.clear();
        return;
    }
    if (mem_.MergeInStepTimer == -1)
        mem_.StepSendCount = 2;
    mem_.StepSendCount += chasers_.StepChasersForPlayback();
    // A window-side send left to this tick goes out now, even when nothing
    // of the tick's own changed (a snap chaser between its steps).
    const bool pending = mem_.StepSendPending.exchange(0) != 0;
    if (mem_.StepSendCount > 0 || pending)
        output_.SendAllUniverses();
    mem_.StepSendCount = 0;
    busy_.clear();
}

} // namespace stagora
