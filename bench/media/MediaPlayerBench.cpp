// The Media Player window's display tick on a wave file with a full cue
// store: twelve frames compared with 2999 cue numbers, none of them matching
// so that every frame walks the whole store. The tick runs every 40 ms.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MediaPlayer.h"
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
class PlayingWave : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view, std::string* reply) override
    {
        ms += 100;
        if (reply)
            *reply = std::to_string(ms);
        return 0;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
    long long ms = 1000;
};

void BM_MediaPlayerTickFullCueStore(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync(*mem, output, status, {timer4, timer9, button}, 0);
    PlayingWave wave;
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    winmsg::Hub hub;
    WinampRemote winamp(hub);
    Cdpl window(clock);
    MciMediaCommands mciMedia(*mem, wave, prompts, status);
    MediaPlayer player({*mem, wave, prompts, launcher, window, sync, winamp, mciMedia}, "Bench", "B");
    for (int k = 1; k <= 2999; ++k)
        mem->CueNumbers[k] = 1e9 + k; // never a frame's code
    mem->CueCount = 2999;
    mem->MediaSyncKind = 1;
    mem->MediaDevice = "show.wav";
    mem->MediaTrackCount = 100000000;
    player.Load();
    for (auto _ : state)
        player.MediaPlayerTick();
}
BENCHMARK(BM_MediaPlayerTickFullCueStore)->Unit(benchmark::kMicrosecond);

} // namespace
