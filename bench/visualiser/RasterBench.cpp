// The rasteriser's inner loops: a filled, shaded polygon and overlay lines
// into a 32-bit frame of a typical view size.

#include "visualiser/ColourLibrary.h"
#include "visualiser/DrawingContext.h"
#include "visualiser/Matrix.h"

#include <benchmark/benchmark.h>

using namespace stagora::vis;

namespace {

struct Scene {
    CDDDC dc;
    CPointList quad;
    ColourPixel ink;
    Scene()
    {
        // Must come before ColourToPixel below, which converts to the format set here.
        SetPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF);
        dc.Resize(800, 600);
        dc.ZBuffer.NearDistance = 1;
        dc.ZBuffer.FarDistance = 100;
        dc.BackSurface->Lock(0);
        quad.Add({-0.9, 0.9, 0.2, 1}, 0);
        quad.Add({0.9, 0.8, 0.4, 1}, 0);
        quad.Add({0.8, -0.9, 0.6, 1}, 0);
        quad.Add({-0.8, -0.8, 0.3, 1}, 0);
        ink = {0x0040A0FF, ColourToPixel(0x0040A0FF)};
    }
};

void FillPolygonFrame(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        // Without this, each polygon after the first would meet the depths left by the previous
        // one. The clear is part of the timed work.
        s.dc.ZBuffer.Clear();
        s.dc.ZBuffer.FillPolygon(s.quad, 4, &s.ink, s.dc.BackSurface.get());
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(FillPolygonFrame);

void OverlayLines(benchmark::State& state)
{
    Scene s;
    // Line i runs from row 5i to row 599 - 5i, so the last goes from 495 to 104. All stay inside
    // the view and are wider than high, giving 800 pixels each, as the item count assumes.
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            s.dc.ZBuffer.DrawLine(0, i * 5, 100, 799, 599 - i * 5, 100, &s.ink, s.dc.BackSurface.get());
    state.SetItemsProcessed(state.iterations() * 100 * 800);
}
BENCHMARK(OverlayLines);

} // namespace
