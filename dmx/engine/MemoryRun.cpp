#include "dmx/engine/MemoryRun.h"

#include "dmx/engine/ChaserLevels.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <mutex>

namespace stagora {

namespace {
constexpr int kChaser = 8;
}

MemoryRun::MemoryRun(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner)
    : mem_(mem), clock_(clock), output_(output), runner_(runner)
{
}

void MemoryRun::RunMEM(const std::string& line)
{
    mem_.CommandLine = line;
    StartMemoryRun();
}

void MemoryRun::StartMemoryRun()
{
    TokeniseCommand(mem_, mem_.CommandLine);
    std::string cueText = mem_.CommandTokens[1];
    CommaToPeriod(cueText);
    const int cue = CueIndexOfNumber(mem_, LeadingNumber(cueText));
    // A cue number that no cue carries has nothing to show: the command is ignored.
    if (cue == 0)
        return;
    MemoryRunDelay = LeadingNumber(mem_.CommandTokens[2]);
    MemoryRunStart = clock_.monotonicSeconds();
    MemoryRunSavedFromCue = mem_.ChaserFromCue[kChaser];
    {
        // Chaser 8's record and layer are the step thread's too.
        std::lock_guard lock(mem_.OutputLock);
        mem_.ChaserCurrentCue[kChaser] = Integer(cue);
        mem_.ChaserRunning[kChaser] = 0;
        mem_.ChaserElapsedMs[kChaser] = 0;
        mem_.ChaserFadeStep[kChaser] = 0;
    }
    Timer7Interval = mem_.EngineTimerInterval;
    Timer7Enabled = true;
}

void MemoryRun::endRun()
{
    {
        std::lock_guard lock(mem_.OutputLock);
        mem_.ChaserFadeStep[kChaser] = 0;
    }
    mem_.ChaserFromCue[kChaser] = MemoryRunSavedFromCue;
    Timer7Enabled = false;
    output_.SendOutput();
}

void MemoryRun::MemoryRunTick()
{
    if (!Timer7Enabled)
        return;
    const double now = clock_.monotonicSeconds();
    if (now - MemoryRunStart < MemoryRunDelay)
        return;
    // Chaser 8's record and layer are the step thread's too: read and
    // written under the send lock, the cue's command and the send outside it.
    std::unique_lock lock(mem_.OutputLock);
    const int cue = mem_.ChaserCurrentCue[kChaser];
    auto& layer = mem_.ChaserLayers[kChaser];

    if (mem_.ChaserFadeStep[kChaser] == 0) {
        const double fade = mem_.CueTimes(1, cue);
        if (mem_.ChaserSendCommand == 1) {
            const std::string command = mem_.CueStrings(1, cue);
            lock.unlock();
            runner_.RunCommand(command, CommandOrigin::Cue);
            lock.lock();
        }
        mem_.ChaserLastStepTime[kChaser] = now;
        mem_.ChaserElapsedMs[kChaser] = 0;
        const long long steps = RoundToRange(fade * mem_.CrossfadeStepsPerSecond, 0, 0x7fffffff);
        if (steps <= 0) {
            // No time, or too little for one step: the cue is shown at once.
            WriteChaserFade(mem_, layer, nullptr, mem_.CueLevels.row(cue), 1, 1);
            lock.unlock();
            output_.SendOutput();
            endRun();
            return;
        }
        mem_.ChaserFadeSteps[kChaser] = Long(steps);
        mem_.ChaserFadeStep[kChaser] = 1;
    }

    // The fade's clock starts at the tick that began it.
    const double e = now - mem_.ChaserLastStepTime[kChaser];
    long k = mem_.ChaserFadeStep[kChaser];
    const long steps = mem_.ChaserFadeSteps[kChaser];
    const double period = mem_.CrossfadeStepPeriod;
    if (period > 0 && e >= k * period) {
        k += long(std::min<double>(std::floor((e - k * period) / period), double(steps)));
        if (k > steps)
            k = steps;
        WriteChaserFade(mem_, layer, nullptr, mem_.CueLevels.row(cue), k, steps);
        mem_.ChaserFadeStep[kChaser] = Long(k + 1);
    }
    const bool done = mem_.ChaserFadeStep[kChaser] > mem_.ChaserFadeSteps[kChaser];
    lock.unlock();
    output_.SendOutput();
    if (done)
        endRun();
}

} // namespace stagora
