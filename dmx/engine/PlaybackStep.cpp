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

PlaybackStepEngine::PlaybackStepEngine(ShowMemory& mem, Output& output, ChaserEngine& chasers,
                                       ExternalMapAccess* externalMap)
    : mem_(mem), output_(output), chasers_(chasers), externalMap_(externalMap)
{
}

void PlaybackStepEngine::PlaybackStep()
{
    // Never two steps at once (a late timer tick meeting the window thread's call).
    if (busy_.test_and_set())
        return;
    const bool multimedia = mem_.MmTimerEngine != 0;
    if (mem_.CrossfadeState >= 0 && mem_.CrossfadeStep < mem_.CrossfadeTotalSteps && mem_.CrossfadePaused == 0) {
        mem_.StepSendCount = 0;
        const long s = ++mem_.CrossfadeStep;
        const long outSteps = mem_.CrossfadeOutSteps;
        const long inSteps = mem_.CrossfadeInSteps;
        const double out = outSteps == 0 ? 1.0 : double(s) / double(outSteps);
        const double in = inSteps == 0 ? 1.0 : double(s) / double(inSteps);
        mem_.CrossfadeOutFraction = out > 1 ? 1.0 : out;
        mem_.CrossfadeInFraction = in > 1 ? 1.0 : in;
        CrossfadeStepLevels(mem_);
        if (!multimedia) {
            output_.SendOutput();
            busy_.clear();
            return;
        }
        mem_.StepSendCount = 1;
    }
    if (multimedia) {
        if (mem_.MergeInStepTimer == -1)
            mem_.StepSendCount = 2;
        mem_.StepSendCount += chasers_.StepChasersForPlayback();
        if (mem_.StepSendCount > 0)
            sendStep();
        mem_.StepSendCount = 0;
    }
    busy_.clear();
}

void PlaybackStepEngine::sendStep()
{
    const bool mapped = mem_.MapExternalMemory > 0 && externalMap_;
    if (mapped) {
        Byte buffer[kExternalMapSize];
        if (externalMap_->GetExternalMap(buffer, sizeof buffer))
            for (int b = 0; b < kExternalMapSize; ++b)
                mem_.ExternalMap[b] = buffer[b];
    }
    if (mem_.MergeInStepTimer == -1) {
        for (long i = 1; i <= mem_.ChannelCount; ++i) {
            mem_.ExternalLayer[i] = mem_.ExternalMap[2 * kExternalBlockSize + i - 1];
            mem_.PresetB[i] = mem_.ExternalLayer[i];
        }
    }
    output_.SendAllUniverses();
    if (mapped)
        externalMap_->SetExternalMap(mem_.ExternalMap.data(), kExternalMapSize);
}

} // namespace stagora
