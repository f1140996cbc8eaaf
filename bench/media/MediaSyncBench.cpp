// One media position tick on a full cue store under medium priority, with a
// new wave position each tick, the current cue at the start so that the
// priority walk passes nearly every cue.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MediaSync.h"
#include "dmx/media/MpegBoard.h"
#include "dmx/media/SyncModes.h"
#include "dmx/media/WinampRemote.h"
#include "platform/mci/Mci.h"
#include "platform/winmsg/Hub.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace stagora;

namespace {

// A wave device whose position moves on by 100 ms at every question.
class MovingWave : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view, std::string* reply) override
    {
        ms += 100;
        if (reply)
            *reply = std::to_string(ms);
        return 0;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
    long long ms = 2900000;
};

void BM_MediaSyncTickMediumPriorityFullStore(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync(*mem, output, status, {timer4, timer9, button}, 0);
    MovingWave wave;
    winmsg::Hub hub;
    WinampRemote winamp(hub);
    test::FakeClock clock;
    Cdpl mediaPlayer(clock);
    test::FakePrompts prompts;
    mpeg::NoMpegLibrary noBoard;
    MpegBoard board(*mem, prompts, noBoard);
    MediaSync tick(*mem, status, sync, {wave, winamp, mediaPlayer, board});
    const int count = 2999;
    for (int k = 1; k <= count; ++k)
        mem->CueNumbers[k] = 10.0 * k;
    mem->CueCount = count;
    mem->SyncType = 7;
    mem->SyncPriority = 2;
    mem->CrossfadeState = -1;
    mem->MediaDevice = "W1";
    for (auto _ : state) {
        mem->CurrentCue = 0;
        tick.MediaSyncTick();
        benchmark::DoNotOptimize(mem->SyncPosition);
    }
}
BENCHMARK(BM_MediaSyncTickMediumPriorityFullStore);

} // namespace
