#include "dmx/engine/PlaybackStep.h"

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/FadeSteps.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/TextUtil.h"
#include "driver/VectorClones.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace stagora {

namespace {

// The loops over every channel are also built for AVX2, chosen when the
// program starts on a processor that has it; without fused multiply-add, so
// every level is the same double as in the plain build.

// Every channel taken as a single one, rising by the in fraction and falling
// by the out fraction (both within 0..1).
STAGORA_VECTOR_CLONES
void FadeSingleChannels(const Integer* start, const Integer* target, Long* output, double in, double out, long count)
{
    for (long i = 1; i <= count; ++i) {
        const double a = start[i];
        const double b = target[i];
        output[i] = Long(NearestEvenBelow2To51(a + (b - a) * (b < a ? out : in)));
    }
}

} // namespace

void CrossfadeStepLevels(ShowMemory& mem)
{
    const double in = mem.CrossfadeInFraction;
    const double out = mem.CrossfadeOutFraction;
    const long count = mem.ChannelCount;
    const Integer* start = mem.CueLevels.row(kCrossfadeStartRow);
    const Integer* target = mem.CueLevels.row(kCrossfadeTargetRow);
    // Fractions of a fade give levels between the two cues' levels: every
    // channel is first taken as a single one in a loop the compiler takes
    // many channels at a time; then the 16-bit pairs in channel order.
    auto level = [&](long i) {
        const double a = start[i];
        const double b = target[i];
        return a + (b - a) * (b < a ? out : in);
    };
    const bool between = in >= 0 && in <= 1 && out >= 0 && out <= 1;
    const long plain = between ? std::min(count, kMaxChannels) : 0;
    FadeSingleChannels(start, target, mem.OutputLayer.data(), in, out, plain);
    std::array<Byte, kMaxChannels + 1> marks;
    MarkPairsAndSnaps(mem.DimmerType.data(), marks.data(), plain);
    for (long i = 1; i <= count; ++i) {
        if (between && i + 7 <= plain && !AnyMarkedInEight(&marks[i])) {
            i += 7; // eight single channels the first loop has done
            continue;
        }
        // A pair on the last channel has no second channel: it fades alone.
        if (mem.DimmerType[i] % 10 == 2 && i < count) {
            const double a = mem.PairLevels(i, kCrossfadeStartRow);
            const double b = mem.PairLevels(i, kCrossfadeTargetRow);
            const long long v = RoundFadeLevel((b - a) * in + a);
            mem.OutputLayer[i] = Long(v / 256);
            mem.OutputLayer[i + 1] = Long(v % 256);
            ++i;
        } else if (!between) {
            mem.OutputLayer[i] = Long(RoundFadeLevel(level(i)));
        }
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
    if (mem_.StepHolds > 0)
        return false;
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

void PlaybackStepEngine::SendPendingNow()
{
    if (mem_.StepSendPending.exchange(0) != 0)
        output_.SendAllUniverses();
}

void PlaybackStepEngine::PlaybackStep(long tickMs)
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
    {
        // The Mode menu switches the merge under the send lock.
        std::lock_guard lock(mem_.OutputLock);
        if (mem_.MergeInStepTimer == -1)
            mem_.StepSendCount = 2;
    }
    mem_.StepSendCount += chasers_.StepChasersForPlayback(tickMs);
    // A window-side send left to this tick goes out now, even when nothing
    // of the tick's own changed (a snap chaser between its steps).
    const bool pending = mem_.StepSendPending.exchange(0) != 0;
    if (mem_.StepSendCount > 0 || pending)
        output_.SendAllUniverses();
    mem_.StepSendCount = 0;
    busy_.clear();
}

} // namespace stagora
