// One media position tick on a full cue store under medium priority, with a
// new wave position each tick, the current cue at the start so that the
// priority walk passes nearly every cue.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MediaPlayer.h"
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

// The Media Player window's display tick (every 40 ms) on a playing wave:
// twelve frames against 2999 cue numbers, none matching, so that every frame
// walks the whole store.
void BM_MediaPlayerTickFullCueStore(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync(*mem, output, status, {timer4, timer9, button}, 0);
    MovingWave wave;
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    winmsg::Hub hub;
    WinampRemote winamp(hub);
    Cdpl window(clock);
    MciMediaCommands mciMedia(*mem, wave, prompts, status);
    MediaPlayer player({*mem, wave, prompts, launcher, window, sync, winamp, mciMedia}, "Bench", "B");
    for (int k = 1; k <= 2999; ++k)
        mem->CueNumbers[k] = 1e9 + k;
    mem->CueCount = 2999;
    mem->MediaSyncKind = 1;
    mem->MediaTrackCount = 100000000;
    player.Load();
    for (auto _ : state)
        player.MediaPlayerTick();
}
BENCHMARK(BM_MediaPlayerTickFullCueStore)->Unit(benchmark::kMicrosecond);

} // namespace
