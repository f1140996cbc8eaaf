// One frame of following for a full rig of 400 fixtures, each with a beam,
// a colour mixer and a scroller behind it, a gobo wheel and a shutter block
// of four blades: with the console's output unchanged since the last frame,
// and with every byte changed.
#include "visualiser/BeamDevice.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/DmxInput.h"
#include "visualiser/FrameClock.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/Gobo.h"
#include "visualiser/ShutterDevices.h"

#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace stagora::vis;

// Times one frame of device updates over 400 fixtures that read their channels from the shared DMX
// map. DeviceFrame opens the map, builds the rig once, then for each frame advances the common
// clock and queries the devices of each fixture in turn. The scroller is not called directly: it
// hangs behind the mixer through NextColour. The two benchmarks differ only in whether the output
// bytes are rewritten between frames; the clock moves on in both.
struct Fixture {
    CBeamDevice Beam;
    CTriChromaDevice Mixer;
    CScrollerDevice Scroller;
    CGoboDevice Wheel;
    CShutterBlockDevice Shutter;
    CMatrix4 BeamMatrix, YokeMatrix;
};

void DeviceFrame(benchmark::State& state, bool changing)
{
    stagora::test::FakePrompts prompts;
    OpenExternalMap(prompts);
    CGobo gobo;
    gobo.BuildOpenGobo(6, 3);
    std::vector<std::unique_ptr<Fixture>> rig;
    for (int i = 0; i < 400; ++i) {
        // Each fixture has its own heap block because NextColour points into it; the address must
        // hold while the vector grows.
        auto f = std::make_unique<Fixture>();
        // 16 channels per fixture, 5 fixtures per universe-ish stretch.
        f->Beam.Kind = 1;
        f->Beam.Speed = 0.002;
        f->Beam.Pan.FirstChannel = 0;
        f->Beam.Pan.SecondChannel = 1;
        f->Beam.Tilt.FirstChannel = 2;
        f->Beam.Tilt.SecondChannel = 3;
        f->Mixer.Red.FirstChannel = 4;
        f->Mixer.Green.FirstChannel = 5;
        f->Mixer.Blue.FirstChannel = 6;
        f->Scroller.SetTable({10, 100, 200}, {CColourFrame {}, CColourFrame {}, CColourFrame {}});
        f->Scroller.FirstChannel = 7;
        f->Mixer.NextColour = &f->Scroller;
        CGoboSlot slot;
        slot.Present = 1;
        // All wheels share the one gobo, which is declared before the rig and so outlives it.
        slot.Gobo = &gobo;
        f->Wheel.SetTable({10, 100}, {CGoboSlot {}, slot});
        f->Wheel.FirstChannel = 8;
        f->Shutter.RotationChannel.FirstChannel = 9;
        for (int b = 0; b < 4; ++b) {
            // The blades stand a quarter turn apart. Their motor offsets run from 10 to 14, inside
            // the fixture's 16 channels.
            CSingleShutterDevice blade(b * 1.5707963267948966);
            blade.MotorA.FirstChannel = std::int16_t(10 + b);
            blade.MotorB.FirstChannel = std::int16_t(11 + b);
            f->Shutter.Blades.push_back(blade);
        }
        // The starts repeat after 2032 / 16 = 127 fixtures: fixture 126 starts at 2017 and fixture
        // 127 at 1 again. The last block therefore ends at 2032, and several fixtures follow the
        // same channels.
        const auto start = std::uint16_t(1 + (i * 16) % 2032);
        f->Beam.SetAddress(start);
        f->Mixer.SetAddress(start);
        f->Scroller.SetAddress(start, 1);
        f->Wheel.SetAddress(start, 1);
        f->Shutter.SetAddress(start);
        rig.push_back(std::move(f));
    }
    std::uint8_t* out = DmxInputMap().View() + kDmxOutputOffset;
    std::uint8_t level = 0;
    std::uint32_t tick = 0;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            // A step of 37 modulo 256 gives every channel a new value each frame: channel 1 goes
            // 38, 75, 112 and wraps from 223 to 4. The fill runs with the timer paused, so only
            // the devices' response is measured.
            level = std::uint8_t(level + 37);
            for (int c = 1; c <= kDmxChannelCount; ++c)
                out[c] = std::uint8_t(level + c);
            state.ResumeTiming();
        }
        FrameClock().Advance(tick += 20);
        std::int32_t any = 0;
        for (auto& f : rig) {
            // Cleared for each fixture so that one fixture's change is not carried into the next;
            // any gathers them for the whole frame.
            std::int32_t changed = 0;
            f->Beam.UpdateBeam(changed, f->BeamMatrix, f->YokeMatrix);
            benchmark::DoNotOptimize(f->Mixer.GetColour(changed));
            benchmark::DoNotOptimize(f->Wheel.GetGoboOutline(changed));
            f->Shutter.UpdateShutters(changed);
            any |= changed;
        }
        benchmark::DoNotOptimize(any);
    }
    CloseExternalMap();
}

void BM_DeviceFrameUnchanged(benchmark::State& state) { DeviceFrame(state, false); }
void BM_DeviceFrameAllChanged(benchmark::State& state) { DeviceFrame(state, true); }

BENCHMARK(BM_DeviceFrameUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceFrameAllChanged)->Unit(benchmark::kMicrosecond);

} // namespace
