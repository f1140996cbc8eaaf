// The visualiser's frame at 1280 x 800: the worst frame (48 spots, each one's
// pan, tilt, colour and gobo changing every frame, beam lines on), the idle
// frame (nothing changed), and building the static layer of the built-in
// scene.
#include "visualiser/ColourLibrary.h"
#include "visualiser/DmxInput.h"
#include "visualiser/FrameClock.h"
#include "visualiser/Gobo.h"
#include "visualiser/LampRow.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/UserSettings.h"

#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stagora::vis;

constexpr std::int32_t kWidth = 1280, kHeight = 800;
constexpr int kRigSize = 48;
constexpr int kAddressStep = 24;

// Everything a frame needs, set up outside the timed loops. It opens the external map and sets the
// pixel format, settings and view flags outside itself, so only one Stage should live at a time.
// The target holds a bare pointer to the screen image; being declared after it, it is destroyed
// first.
struct Stage {
    stagora::test::FakePrompts prompts;
    stagora::test::FakeClock clock;
    CfollowDoc document;
    CDDDC context;
    CSceneRenderer renderer;
    std::unique_ptr<CPixelImage> screen;
    std::unique_ptr<CImagePresentTarget> target;

    explicit Stage(bool rig)
    {
        SetPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF);
        OpenExternalMap(prompts);
        InitUserSettings(0);
        // Reads the settings, so it has to follow InitUserSettings.
        RebuildOpenGobo(UserSettings().BeamLineCount, UserSettings().BeamSubdivisions);
        ViewFlags() |= 1;
        document.LoadDemoScene();
        if (rig)
            GrowRig();
        context.Resize(kWidth, kHeight);
        renderer.SetViewportSize(kWidth, kHeight);
        if (const CCamera* camera = document.Cameras.CurrentCamera())
            renderer.CopyFrom(*camera);
        else
            renderer.FitCameraToScene(document);
        // Comes after the camera is settled by either branch above.
        renderer.FitRangeToScene(document);
        screen = CPixelImage::CreateMemoryImage(kWidth, kHeight, -1);
        target = std::make_unique<CImagePresentTarget>(screen.get());
        renderer.BuildBackground(context, document, *target);
        // The first frame is drawn here with 1, where the benchmarks pass 0, so its cost stays out
        // of their timings.
        renderer.RenderFrame(context, document, *target, 1, clock);
    }
    // Runs before the members are destroyed, so the prompts given to OpenExternalMap still exist
    // while the map closes.
    ~Stage() { CloseExternalMap(); }

    // 48 spots from the demo's ten, side by side, each on its own channels.
    void GrowRig()
    {
        // Copies each spot by writing it to an archive and reading it back into a new one. The
        // source is altered only while it is written.
        std::vector<std::unique_ptr<CSpot>> rig;
        for (int i = 0; i < kRigSize; ++i) {
            // The modulo reuses the sources in turn, so the document must hold at least one spot.
            CSpot& source = *document.Spots[std::size_t(i) % document.Spots.size()];
            const CVector3 position = source.Position;
            const std::int32_t address = source.DmxAddress;
            // Integer division shifts the copies in groups of ten: 0 to 9 move by -0.8, 10 to 19
            // by -0.4, and 40 to 47 by 0.8.
            source.Position.x += (i / 10 - 2) * 0.4;
            // Blocks of 24 channels that do not overlap: spot 0 starts at 1, spot 1 at 25, and
            // spot 47 at 1129, ending at 1152.
            source.DmxAddress = 1 + i * kAddressStep;
            CArchiveWriter out;
            out.SetDocument(&document);
            source.SerializeSpot(out);
            // Put back because a later round copies the same source again; otherwise the shifts
            // would add up.
            source.Position = position;
            source.DmxAddress = address;
            CArchiveReader in(out.Bytes());
            in.SetDocument(&document);
            auto spot = std::make_unique<CSpot>();
            // A copy that cannot be read back is left out, so the rig can be smaller than
            // kRigSize; the spots counter shows the real number.
            if (spot->SerializeSpot(in))
                rig.push_back(std::move(spot));
        }
        // Both lists are emptied before the assignment below destroys the old spots.
        document.SelectionSet.RemoveAll();
        document.PickList.RemoveAll();
        document.Spots = std::move(rig);
    }

    // Every channel moves; none falls below half, so every lamp stays lit.
    static void ChangeOutput(int frame)
    {
        std::uint8_t* view = DmxInputMap().View();
        // Values stay within 128 to 247. The step of 13 is not a multiple of 120, so each byte
        // differs from the last frame: channel 1 goes from 148 in frame 1 to 161 in frame 2.
        for (int c = 1; c <= kRigSize * kAddressStep; ++c)
            view[4095 + c] = std::uint8_t(128 + (c * 7 + frame * 13) % 120);
    }
};

void BM_WorstFrame(benchmark::State& state)
{
    Stage stage(true);
    int frame = 0;
    for (auto _ : state) {
        Stage::ChangeOutput(++frame);
        stage.clock.advance(0.016);
        stage.renderer.RenderFrame(stage.context, stage.document, *stage.target, 0, stage.clock);
    }
    double lines = 0;
    // Counted after the loop, so this is the line total of the last frame alone.
    for (const auto& spot : stage.document.Spots)
        lines += spot->BeamLines.Count + spot->BodyLines.Count;
    state.counters["spots"] = double(stage.document.Spots.size());
    state.counters["lines"] = lines;
    state.counters["presents"] = stage.target->Presents;
}
BENCHMARK(BM_WorstFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state)
{
    Stage stage(false);
    stage.renderer.RenderFrame(stage.context, stage.document, *stage.target, 0, stage.clock);
    // Zeroed after the settling frame above, so the counter covers the timed idle frames only.
    stage.target->Presents = 0;
    for (auto _ : state) {
        stage.clock.advance(0.016);
        stage.renderer.RenderFrame(stage.context, stage.document, *stage.target, 0, stage.clock);
    }
    state.counters["presents"] = stage.target->Presents;
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildBackground(benchmark::State& state)
{
    Stage stage(false);
    for (auto _ : state) {
        // Empties the context so that each pass builds the layer from the start.
        stage.context.ClearAll();
        stage.renderer.BuildBackground(stage.context, stage.document, *stage.target);
    }
}
BENCHMARK(BM_BuildBackground)->Unit(benchmark::kMillisecond);

} // namespace
