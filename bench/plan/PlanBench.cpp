// The lighting plan at its largest: 2048 channels of 20 spots and 100
// shapes. The full redraw (model), one offscreen paint of a screen's worth,
// and the recolour that every level refresh runs.

#include "dmx/engine/ShowMemory.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanPainter.h"
#include "support/Fakes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace stagora {
namespace {

struct FullPlan {
    FullPlan()
    {
        mem.ChannelCount = 2048;
        for (int l = 0; l <= 255; ++l)
            mem.LevelLabels[l] = std::to_string(l);
        for (long ch = 1; ch <= 2048; ++ch) {
            mem.ChannelSpotCounts[ch] = 20;
            mem.OutputLayer[ch] = ch % 256;
            for (int s = 1; s <= 20; ++s) {
                // Numbers the 40960 spots from 0 and lays them on a 64 by 64 grid, 450 apart. Spot
                // 20 of channel 2048 is n = 40959: column 63, row 639 % 64 = 63, so it sits at
                // 28450, 28450. The grid wraps after 4096 spots, which puts ten on each position.
                const long n = (ch - 1) * 20 + s - 1;
                mem.PlanX(ch, s) = Integer(100 + (n % 64) * 450);
                mem.PlanY(ch, s) = Integer(100 + (n / 64) % 64 * 450);
            }
        }
        for (long i = 1; i <= 100; ++i) {
            mem.PlanLines(0, i) = i;
            mem.PlanLines(1, i) = i * 100;
            mem.PlanLines(2, i) = 200;
            mem.PlanLines(3, i) = i * 150;
            mem.PlanLines(4, i) = 14000;
            mem.PlanLines(5, i) = i % 2;
            mem.PlanLines(6, i) = i % 8;
            mem.PlanLines(9, i) = i % 3;
        }
        for (long k = 1; k <= 300; ++k)
            mem.SelectedChannels[k] = Integer(k * 3);
        // Entry 0 holds the length of the list after it, here channels 3 to 900 in steps of three.
        mem.SelectedChannels[0] = 300;
        plan.Load(28800, 16200);
        plan.Activate();
    }
    ShowMemory mem;
    test::FakePrompts prompts;
    PlanNeighbours neighbours;
    // Takes references to the members above, so it stays declared after them.
    LightingPlan plan{mem, prompts, neighbours, "Stagora"};
};

FullPlan& Plan()
{
    // Built on the first call, outside the timed loops, and then shared by the benchmarks.
    static FullPlan p;
    return p;
}

void BM_PlanRedrawModel(benchmark::State& state)
{
    FullPlan& p = Plan();
    for (auto _ : state) {
        p.plan.attivagraf();
        benchmark::DoNotOptimize(p.plan.Elements().data());
    }
    state.counters["spots"] = double(p.plan.Elements().size());
}
BENCHMARK(BM_PlanRedrawModel)->Unit(benchmark::kMillisecond);

void BM_PlanRecolourLabels(benchmark::State& state)
{
    FullPlan& p = Plan();
    // The elements must exist before they can be recoloured; building them here keeps that out of
    // the time.
    p.plan.attivagraf();
    for (auto _ : state)
        p.plan.RecolourLabels(false);
    state.counters["labels"] = double(p.plan.Elements().size());
}
BENCHMARK(BM_PlanRecolourLabels)->Unit(benchmark::kMicrosecond);

void BM_PlanOffscreenPaint(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_plan";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because the benchmark library may call this function several times while it settles
    // the iteration count, and Qt allows one application object per process. It refers to argc and
    // argv for its whole life, and picks its platform on construction, so the variable is set
    // before.
    static QGuiApplication app(argc, argv);
    FullPlan& p = Plan();
    p.plan.attivagraf();
    QImage image(1920, 1080, QImage::Format_RGB32);
    SpotIconList icons;
    PlanLabelTexts labels;
    PlanView view{nullptr, &icons, 15, {}, &labels};
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPlan(painter, p.plan, view, image.rect());
    }
}
BENCHMARK(BM_PlanOffscreenPaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace stagora
