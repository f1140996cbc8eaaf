// The audio levels of the last channels after a send: 20 mixer lines set
// through the ALSA adapter, on the tests' control plugin.

#include "dmx/engine/ShowMemory.h"
#include "dmx/media/AudioLevels.h"
#include "dmx/media/MixerAccess.h"
#include "platform/midi/MidiOut.h"
#include "platform/mixer/Mixer.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace stagora;

static void BM_SetAudioFromLastChannels(benchmark::State& state)
{
    ::setenv("ALSA_CONFIG_PATH", STAGORA_TEST_ALSA_CONF, 1);
    auto card = mixer::AlsaMixer("bench");
    MixerAccess access;
    access.setMixer(card.get());
    access.OpenMixer();
    access.ReadMixerCaps();
    access.LoadMixerLines();
    access.ListMixerLines();
    if (access.MixerLineCount != 20) {
        state.SkipWithError("the bench card has not 20 lines");
        return;
    }
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = 512;
    test::FakePrompts prompts;
    midi::NoOutputs midi;
    AudioLevels audio(*mem, access, prompts, "P", "S");
    audio.hooks.MidiOutputs = [&midi]() -> midi::Outputs& { return midi; };
    long level = 0;
    for (auto _ : state) {
        // A fade moves every audio channel between sends.
        level = (level + 1) % 256;
        for (int ch = 467; ch <= 512; ++ch)
            mem->OutputLayer[ch] = Long(level);
        audio.SetAudioFromLastChannels();
    }
}
BENCHMARK(BM_SetAudioFromLastChannels)->Unit(benchmark::kMicrosecond);
