// Damaged scene archives of every layout: the reader stays inside its bytes,
// makes nothing the bytes cannot describe, and what it loads is whole enough
// to run frames over and project onto a small picture.
#include "DeviceTestSupport.h"

#include "visualiser/LampRow.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"

#include "support/Mutation.h"

#include <QResource>

#include <random>

namespace stagora::vis::test {
namespace {

// Runs a 64 x 48 picture's geometry through the renderer from the scene's
// current camera: every clipped point lands on the picture.
void ProjectFrame(const CfollowDoc& doc)
{
    CSceneRenderer renderer;
    renderer.SetViewportSize(64, 48);
    // A document can load without a current camera; the renderer then keeps the view it was built
    // with.
    if (const CCamera* camera = doc.Cameras.CurrentCamera())
        renderer.CopyFrom(*camera);
    renderer.FitRangeToScene(doc);
    CDDDC context;
    // ToScreen is static and takes the picture's size from this context, so it has to agree with
    // SetViewportSize above, or the bounds below would judge a different picture.
    context.ZBuffer.Width = 64;
    context.ZBuffer.Height = 48;
    auto onPicture = [&](const CPoint4& p) {
        const ScreenPoint s = CSceneRenderer::ToScreen(context, p);
        EXPECT_TRUE(s.x >= 0 && s.x < 64 && s.y >= 0 && s.y < 48 && s.depth >= 0 && s.depth <= 65534)
            << s.x << ", " << s.y << ", " << s.depth;
    };
    CPointList polygon, clipped;
    for (const CSceneMesh& mesh : doc.SceneMeshes)
        for (const CMeshFace& face : mesh.Faces) {
            polygon.Empty();
            for (std::int32_t index : face.Indices) {
                // The subscript is unchecked and relies on the loader refusing faces that name a
                // missing vertex; a negative index would become a huge std::size_t here.
                const CVector3& v = mesh.Vertices[std::size_t(index)];
                polygon.Add({v.x, v.y, v.z, 1.0}, 0);
            }
            // Points go in as scene coordinates with w = 1 and the matrix is handed over with
            // them; spot edges below are transformed by ToClip before they are clipped.
            const std::int32_t n = renderer.Clipper.ClipPolygon(polygon, clipped, renderer.ClipMatrix);
            for (std::int32_t k = 0; k < n; ++k)
                onPicture(clipped.Point(k));
        }
    for (const auto& spot : doc.Spots)
        for (const auto& edge : spot->FixedEdges) {
            CPoint4 a = renderer.ToClip(spot->FixedVertices[std::size_t(edge.from)]);
            CPoint4 b = renderer.ToClip(spot->FixedVertices[std::size_t(edge.to)]);
            // The clipper works on a and b themselves, which are local values, so the spot's fixed
            // vertices stay as loaded. An edge with nothing left in view is skipped.
            if (renderer.ClipSegment(a, b)) {
                onPicture(a);
                onPicture(b);
            }
        }
}

class SceneFuzzTest : public DeviceTest {
protected:
    // Every refused archive is logged; here that would be thousands of lines.
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The handler is process-wide, so the one it replaces is kept for TearDown to put back.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        DeviceTest::TearDown();
    }
    QtMessageHandler previous = nullptr;
};

// Each layout from 0 to 3 is written from one source scene and read 800 times, the first time
// undamaged. ReadScene checks how far the reader goes, LoadScene whether the result is usable.
TEST_F(SceneFuzzTest, MutatedArchivesOfEveryLayoutLoadWholeOrNotAtAll)
{
    const QResource resource(QStringLiteral(":/SCENE/DEMO"));
    const QByteArray demo = resource.uncompressedData();
    CfollowDoc source;
    ASSERT_TRUE(source.LoadScene(reinterpret_cast<const std::uint8_t*>(demo.constData()), std::size_t(demo.size())));
    // Old layouts carry device arrays of their own.
    source.LegacyChannels.push_back(std::make_unique<CScaledChannelDevice>());
    source.LegacyBeams.push_back(std::make_unique<CBeamDevice>());
    source.LegacyColourMixers.push_back(std::make_unique<CTriChromaDevice>());
    auto scroller = std::make_unique<CScrollerDevice>();
    scroller->SetTable({10, 90}, {CColourFrame {}, CColourFrame {}});
    source.LegacyScrollers.push_back(std::move(scroller));
    auto wheel = std::make_unique<CGoboDevice>();
    CGoboSlot slot;
    slot.Present = 1;
    slot.Gobo = source.FindGoboByName("Star");
    wheel->SetTable({0, 40}, {slot, CGoboSlot {}});
    source.LegacyGobos.push_back(std::move(wheel));

    const std::uint16_t saved = ViewFlags();
    ViewFlags() |= 1;
    // The fixed seed repeats the same run. Mutations and channel values draw from the one
    // generator, so a change in which archives load also changes the later damage.
    std::mt19937 rng(78);
    for (std::uint16_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        source.Version = version;
        CArchiveWriter out;
        source.WriteScene(out);
        const std::string good(out.Bytes().begin(), out.Bytes().end());
        int whole = 0;
        for (int i = 0; i < 800; ++i) {
            const std::string bad = i == 0 ? good : stagora::test::MutateBytes(good, rng);
            const std::vector<std::uint8_t> bytes(bad.begin(), bad.end());
            CfollowDoc doc;
            CArchiveReader in(bytes);
            const bool ok = doc.ReadScene(in);
            ASSERT_LE(in.Position(), bytes.size());
            if (i == 0) {
                ASSERT_TRUE(ok);
            }
            // The document still holds whatever ReadScene left in it, so a refused load must also
            // clear those spots, not merely add none.
            if (!doc.LoadScene(bytes.data(), bytes.size())) {
                EXPECT_EQ(doc.GetSpotCount(), 0);
                continue;
            }
            ++whole;
            for (int c = 1; c <= 160; ++c)
                Set(c, std::uint8_t(rng()));
            // The clock is shared by all rounds and moves on by 20 each time, so no two loaded
            // documents are updated at the same frame time.
            FrameClock().Advance(FrameClock().FrameTime + 20);
            for (std::int32_t k = 0; k < doc.GetSpotCount(); ++k) {
                CSpot& spot = *doc.SpotAt(k);
                spot.UpdateSceneObject();
                spot.FindBeamEnd(spot.Position, {0, -1, 0}, &doc);
            }
            ProjectFrame(doc);
            // Picking and selecting have no expected result on damaged scenes; they are here to
            // run over whatever was loaded.
            doc.PickAt(1, 1);
            doc.SelectSpotsInRect({-10, -10, 10, 10}, false);
        }
        // The undamaged round can add one at most, so more than one means that a mutated archive
        // also got as far as the frame and projection steps.
        EXPECT_GT(whole, 1);
    }
    ViewFlags() = saved;
}

} // namespace
} // namespace stagora::vis::test
