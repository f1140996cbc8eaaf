// The scene document: the archive's layout by version, the layer tables and
// the mesh sort, the lookups, the built-in scene, damaged archives, and the
// pick list and selection set.
#include "DeviceTestSupport.h"

#include "visualiser/LampRow.h"
#include "visualiser/SceneDocument.h"

#include <QResource>

#include <cmath>
#include <limits>

namespace stagora::vis::test {
namespace {

// A message handler is a plain function with no room for captured state, so the text it keeps goes
// into this variable at namespace scope.
QString lastWarning;

// The message type is ignored, so a debug line overwrites the kept text just as a warning does;
// only the latest message survives.
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text) { lastWarning = text; }

// Each call reads the resource again and returns its own copy of the bytes. A missing resource
// gives an empty vector rather than an error, so a test that reads the bytes directly has to check
// for that.
std::vector<std::uint8_t> DemoBytes()
{
    const QResource resource(QStringLiteral(":/SCENE/DEMO"));
    const QByteArray bytes = resource.uncompressedData();
    return {bytes.begin(), bytes.end()};
}

// The three records every archive ends with, as constructed.
void WriteTail(CArchiveWriter& out)
{
    // The one-mask table comes before the two-mask one, and the cameras come last. The hand-built
    // archives below rely on this order to be read to their last byte.
    CLayerTable(1).Serialize(out);
    CLayerTable(2).Serialize(out);
    CCameraList().Serialize(out);
}

// An empty mesh on the given layers.
void WriteMesh(CArchiveWriter& out, std::int32_t layer)
{
    CSceneMesh mesh;
    mesh.Layer = layer;
    mesh.Serialize(out);
}

// --- Archive layout ------------------------------------------------------------------

TEST(SceneArchiveTest, APlainMeshCountIsLayoutZeroWithFiveLegacyCounts)
{
    CArchiveWriter out;
    // The upper half of this word is not 0xFFFF, so the word is no version marker but the mesh
    // count itself. The later layouts put the marker here and give the mesh count a word of its
    // own.
    out.WriteU32(0x0000000B); // 11 meshes, layout 0
    out.WriteI32(0);          // spots
    // The five counts stand together before the meshes, while the devices they count follow after
    // the meshes. The first is for channels and the second for beam devices.
    for (std::int32_t count : {1, 0, 0, 0, 0})
        out.WriteI32(count); // one channel reference, nothing else
    for (int k = 0; k < 11; ++k)
        WriteMesh(out, 1);
    CScaledChannelDevice channel;
    channel.SetName("Old dimmer");
    channel.Serialize(out);
    WriteTail(out);

    CfollowDoc doc;
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(doc.ReadScene(in));
    // Nothing left over shows that the reader took the same fields as were written here. One field
    // too many or too few would leave bytes behind or make the read fail.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(doc.FormatVersion(), 0);
    EXPECT_EQ(doc.GetMeshCount(), 11);
    ASSERT_EQ(doc.LegacyChannels.size(), 1u);
    EXPECT_STREQ(doc.LegacyChannels[0]->Name(), "Old dimmer");
    EXPECT_TRUE(doc.GoboLibrary.IsEmpty());
    EXPECT_EQ(doc.SpotPatches.Count(), 0);
}

TEST(SceneArchiveTest, LayoutOneReadsTheGoboLibraryAfterTheLegacyCounts)
{
    // Declared before the writer that is given its address, so it is destroyed after it.
    CfollowDoc layout1;
    layout1.Version = 1;
    CArchiveWriter out;
    out.SetDocument(&layout1);
    // The upper half 0xFFFF marks a versioned archive and the lower half is the layout number,
    // here 1.
    out.WriteU32(0xFFFF0001);
    out.WriteI32(1); // meshes
    out.WriteI32(0); // spots
    for (std::int32_t count : {0, 1, 0, 0, 0})
        out.WriteI32(count); // one beam device
    // In this layout the library stands between the five counts and the first mesh. Written
    // anywhere else, its bytes would be taken for another record.
    CGoboLibrary library;
    library.AddCopy("Star", Triangle("Star"));
    library.Serialize(out);
    WriteMesh(out, 1);
    CBeamDevice().Serialize(out);
    WriteTail(out);

    CfollowDoc doc;
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(doc.ReadScene(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(doc.FormatVersion(), 1);
    EXPECT_NE(doc.FindGoboByName("star"), nullptr);
    EXPECT_EQ(doc.LegacyBeams.size(), 1u);
    EXPECT_EQ(doc.GetMeshCount(), 1);
}

TEST(SceneArchiveTest, LayoutsTwoAndThreeReadPatchesAndNoLegacyArrays)
{
    for (std::uint16_t version : {2, 3}) {
        SCOPED_TRACE(version);
        CArchiveWriter out;
        // For version 2 this gives 0xFFFF0002. The counts that follow are meshes, spots, gobos and
        // patches, without the five legacy counts of layouts 0 and 1.
        out.WriteU32(0xFFFF0000u | version);
        out.WriteI32(0); // meshes
        out.WriteI32(1); // spots
        out.WriteI32(0); // gobos
        out.WriteI32(2); // patches: two names apart only by case
        for (const char* name : {"Mover", "mover"}) {
            CSpotPatch patch;
            patch.Name = name;
            patch.Type = 1;
            patch.Serialize(out);
        }
        CSpot spot;
        // The lower-case name belongs to the second patch. A lookup that ignored case would stop
        // at "Mover", the first one, and the check against the last patch below would fail.
        spot.ModelName = "mover";
        spot.DmxAddress = 17;
        spot.SerializeSpot(out);
        WriteTail(out);

        CfollowDoc doc;
        CArchiveReader in(out.Bytes());
        ASSERT_TRUE(doc.ReadScene(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(doc.FormatVersion(), version);
        EXPECT_EQ(doc.SpotPatches.Count(), 2);
        ASSERT_EQ(doc.GetSpotCount(), 1);
        EXPECT_EQ(doc.SpotAt(0)->Patch, doc.SpotPatches.Items().back().get());
        // The type was set on the patches only; the spot is expected to show the same value once
        // it is linked to its patch.
        EXPECT_EQ(doc.SpotAt(0)->Type, 1);
        EXPECT_TRUE(doc.LegacyChannels.empty());
    }
}

TEST(SceneArchiveTest, TheWriterMirrorsTheReaderInEveryLayout)
{
    CfollowDoc demo;
    // The two calls return separate vectors of equal size. The one behind data() lives until the
    // whole expression has been evaluated, so the pointer holds for the length of the load.
    ASSERT_TRUE(demo.LoadScene(DemoBytes().data(), DemoBytes().size()));
    // The demo scene is layout 3 and brings no legacy devices. These two give layouts 0 and 1
    // something to carry and layouts 2 and 3 something to drop.
    demo.LegacyChannels.push_back(std::make_unique<CScaledChannelDevice>());
    demo.LegacyScrollers.push_back(std::make_unique<CScrollerDevice>());
    for (std::uint16_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        // Version alone selects the layout that is written. Writing an old layout must not strip
        // the scene in memory, because the same object is written again in the next round: after
        // round 0 has left out the gobos, round 1 still expects all 17.
        demo.Version = version;
        CArchiveWriter out;
        demo.WriteScene(out);
        CfollowDoc doc;
        ASSERT_TRUE(doc.LoadScene(out.Bytes().data(), out.Bytes().size()));
        EXPECT_EQ(doc.FormatVersion(), version);
        EXPECT_EQ(doc.GetMeshCount(), 11);
        EXPECT_EQ(doc.GetSpotCount(), 10);
        EXPECT_EQ(doc.Cameras.Count, 5u);
        EXPECT_EQ(doc.LayerNamesB.Name(8), "bar");
        // Old layouts keep no fixture types: the spots name empty ones.
        EXPECT_EQ(doc.SpotPatches.Count(), 3);
        // From layout 2 on the mask comes out of the archive. Before that the patch was made from
        // a spot's model name alone, so its mask is still 0.
        EXPECT_EQ(doc.SpotPatches.Items().front()->DeviceMask, version >= 2 ? 0x17D6u : 0u);
        EXPECT_EQ(doc.GoboLibrary.Count(), version >= 1 ? 17 : 0);
        EXPECT_EQ(doc.LegacyChannels.size(), version <= 1 ? 1u : 0u);
        EXPECT_EQ(doc.LegacyScrollers.size(), version <= 1 ? 1u : 0u);
        EXPECT_EQ(doc.SpotAt(9)->DmxAddress, 93);
    }
}

// --- Layer tables and the mesh sort ---------------------------------------------------

TEST(LayerTableTest, NamesKeepTwentyFourCharactersAndMaskCountsTwoAtMost)
{
    // The constructor holds the requested count to 1..2: 5 becomes 2, and 0 in the next check but
    // one becomes 1.
    CLayerTable table(5);
    EXPECT_EQ(table.MaskCount, 2);
    EXPECT_EQ(CLayerTable(0).MaskCount, 1);
    EXPECT_EQ(table.Name(0), "<Default>");
    EXPECT_EQ(table.Name(1), "");
    // A mask of -1 has all 32 bits set, so a new table lets every layer through.
    EXPECT_EQ(table.Mask(0), -1);
    EXPECT_EQ(table.Mask(1), -1);
    table.SetName(3, "abcdefghijklmnopqrstuvwxyz0123"); // 30 characters
    EXPECT_EQ(table.Name(3), "abcdefghijklmnopqrstuvwx");

    // A record's names are cut as they are stored, too.
    CArchiveWriter out;
    // Writing to Names directly goes round the cut in SetName, so the 30 characters reach
    // Serialize whole.
    table.Names[4] = std::string(30, 'n');
    table.Serialize(out);
    // Built with one mask on purpose: the count of 2 expected below can then only come from the
    // record.
    CLayerTable back(1);
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_EQ(back.Name(4), std::string(24, 'n'));
    EXPECT_EQ(back.MaskCount, 2);
}

TEST(LayerTableTest, AMaskCountOutsideOneToTwoIsDamage)
{
    for (std::int32_t count : {0, 3, -1}) {
        CArchiveWriter out;
        // A table's record is 32 names, then the mask count, then the masks.
        for (int k = 0; k < 32; ++k)
            out.WriteString("");
        out.WriteI32(count);
        // Three masks are written whatever the count says, so even a count of 3 has its bytes. The
        // read must therefore fail on the count and not for want of data.
        for (int k = 0; k < 3; ++k)
            out.WriteI32(7);
        CLayerTable table(1);
        CArchiveReader in(out.Bytes());
        EXPECT_FALSE(table.Serialize(in)) << count;
        // The reader itself must be marked as failed too, not just this one call.
        EXPECT_FALSE(in.Ok());
    }
}

TEST(SceneDocumentTest, MeshesThatStopBeamsComeFirst)
{
    // The layers below are single bits. Mask 0b1010 meets layers 2 and 8, so two meshes are
    // active; -1 meets all four; 0b10000 meets none of them.
    const struct {
        std::int32_t beamMask;
        std::int32_t active;
    } cases[] = {{0, 0}, {0b1010, 2}, {-1, 4}, {0b10000, 0}};
    for (const auto& c : cases) {
        CfollowDoc doc;
        for (std::int32_t layer : {1, 2, 4, 8}) {
            doc.SceneMeshes.emplace_back();
            doc.SceneMeshes.back().Layer = layer;
        }
        // Mask 1 decides which meshes stop beams. Mask 0 stays at -1, so a sort that used it by
        // mistake would report four active meshes in every case.
        doc.LayerNamesB.Masks[1] = c.beamMask;
        doc.SortMeshesByLayer();
        EXPECT_EQ(doc.ActiveMeshCount(), c.active) << c.beamMask;
        // After the sort the active meshes fill the front without a gap. The order within each
        // group is not checked.
        for (std::int32_t k = 0; k < 4; ++k)
            EXPECT_EQ((doc.SceneMeshes[std::size_t(k)].Layer & c.beamMask) != 0, k < c.active);
        // The index just past the active group gives null even when SceneMeshes still holds a mesh
        // there.
        EXPECT_EQ(doc.ActiveMesh(c.active), nullptr);
    }
}

TEST(SceneDocumentTest, PatchesCountCaseAndGobosDoNot)
{
    CfollowDoc doc;
    std::int32_t created = 0;
    CSpotPatch* upper = doc.FindOrAddSpotPatch("Mover", created);
    EXPECT_EQ(created, 1);
    CSpotPatch* lower = doc.FindOrAddSpotPatch("mover", created);
    EXPECT_EQ(created, 1);
    EXPECT_NE(upper, lower);
    // The flag is 1 from the call before, so the 0 expected next shows that it is written on a
    // find as well as on an add.
    EXPECT_EQ(doc.FindOrAddSpotPatch("Mover", created), upper);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(doc.SpotPatches.Count(), 2);
    EXPECT_EQ(doc.SpotPatches.First(), upper);
    // Next takes no position, so the list keeps the place that First set. A second walk started
    // inside this one would move it.
    EXPECT_EQ(doc.SpotPatches.Next(), lower);
    EXPECT_EQ(doc.SpotPatches.Next(), nullptr);

    CGobo* star = doc.AddGobo("Star", Triangle("Star"));
    EXPECT_EQ(doc.FindGoboByName("STAR"), star);
    EXPECT_EQ(doc.FindGoboByName("star"), star);
    // The whole name has to match; a gobo whose name is only the beginning of the one asked for is
    // not a hit.
    EXPECT_EQ(doc.FindGoboByName("Stars"), nullptr);
}

// --- The built-in scene --------------------------------------------------------------

class DemoSceneTest : public DeviceTest {};

TEST_F(DemoSceneTest, TheEmbeddedSceneHoldsWhatItWasAuthoredWith)
{
    CfollowDoc doc;
    doc.LoadDemoScene();
    EXPECT_EQ(doc.FormatVersion(), 3);
    EXPECT_EQ(doc.GoboLibrary.Count(), 17);
    EXPECT_EQ(doc.GetMeshCount(), 11);
    ASSERT_EQ(doc.GetSpotCount(), 10);

    // This has to stop the test on a mismatch, since the loop below uses the patch number as an
    // index into a table of three.
    ASSERT_EQ(doc.SpotPatches.Count(), 3);
    const struct {
        std::uint8_t type;
        std::uint32_t mask;
    } patches[] = {{2, 0x17D6}, {1, 0x17D6}, {1, 0x005A}};
    int p = 0;
    for (CSpotPatch* patch = doc.SpotPatches.First(); patch; patch = doc.SpotPatches.Next(), ++p) {
        EXPECT_EQ(patch->Type, patches[p].type);
        EXPECT_EQ(patch->DeviceMask, patches[p].mask);
        ASSERT_TRUE(patch->IntensityChannel);
        EXPECT_EQ(patch->IntensityChannel->Scale, 1.0);
    }

    // Given in spot order. The beam test below relies on this order when it takes spot 4 for
    // address 1, spot 9 for address 93 and spot 3 for address 65.
    const std::int32_t addresses[] = {33, 49, 109, 65, 1, 125, 79, 141, 17, 93};
    int named = 0;
    for (std::int32_t k = 0; k < 10; ++k) {
        const CSpot& spot = *doc.SpotAt(k);
        EXPECT_EQ(spot.DmxAddress, addresses[k]);
        EXPECT_EQ(spot.DeviceMask, 0u);
        EXPECT_EQ(spot.OwnColour, 0xFFFFFFu);
        EXPECT_TRUE(spot.BeamAngle == 15.0 || spot.BeamAngle == 17.0 || spot.BeamAngle == 25.0) << spot.BeamAngle;
        ASSERT_NE(spot.Patch, nullptr);
        EXPECT_EQ(spot.Patch->Name, spot.ModelName);
        if (!spot.GoboName.empty()) {
            ++named;
            EXPECT_NE(doc.FindGoboByName(spot.GoboName), nullptr) << spot.GoboName;
            EXPECT_NE(spot.OwnGoboOutline, nullptr);
        }
    }
    // Without this count the gobo checks in the loop would pass unnoticed if no spot named a gobo
    // at all.
    EXPECT_EQ(named, 5);

    EXPECT_EQ(doc.LayerNamesA.MaskCount, 1);
    EXPECT_EQ(doc.LayerNamesA.Name(0), "<Default>");
    EXPECT_EQ(doc.LayerNamesA.Mask(0), -1);
    const char* names[] = {"stage", "Cyclorama colour", "floor", "wall-front", "roof",
                           "wall-left", "wall-right", "Raised", "bar"};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(doc.LayerNamesB.Name(k), names[k]);
    EXPECT_EQ(doc.LayerNamesB.Name(9), "");
    EXPECT_EQ(doc.LayerNamesB.MaskCount, 2);
    EXPECT_EQ(std::uint32_t(doc.LayerNamesB.Mask(0)), 0xFFFFFFE7u);
    // Bits 0, 3, 7 and 8 are clear in 0xFFFFFE76. A mesh whose Layer has no other bits set does
    // not stop beams and must come after those that do, as the loop below checks.
    EXPECT_EQ(std::uint32_t(doc.LayerNamesB.Mask(1)), 0xFFFFFE76u);
    ASSERT_GT(doc.ActiveMeshCount(), 0);
    for (std::int32_t k = 0; k < doc.GetMeshCount(); ++k)
        EXPECT_EQ((doc.SceneMeshes[std::size_t(k)].Layer & 0xFFFFFE76) != 0, k < doc.ActiveMeshCount());

    ASSERT_EQ(doc.Cameras.Count, 5u);
    const char* cameras[] = {"Front", "3D", "Front perspective", "Spot view", "Top"};
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(doc.Cameras.At(k)->Name, cameras[k]);
    // Current counts from 0, so 2 means the third name, "Front perspective".
    EXPECT_EQ(doc.Cameras.Current, 2u);
    const CCamera& current = *doc.Cameras.CurrentCamera();
    EXPECT_EQ(current.Name, "Front perspective");
    EXPECT_EQ(current.Angle, 55.0);
    EXPECT_EQ(current.Location.y, 5.0);
    EXPECT_EQ(current.Location.z, 40.0);
    EXPECT_EQ(current.Focus.z, 0.0);
    EXPECT_NEAR(current.Near, 19.17, 1e-9);
    EXPECT_NEAR(current.Far, 59.27, 1e-9);
}

TEST_F(DemoSceneTest, TheEmbeddedSceneEndsExactlyAfterTheCameraList)
{
    const auto bytes = DemoBytes();
    ASSERT_FALSE(bytes.empty());
    CfollowDoc doc;
    // Read through an archive reader instead of LoadScene, because the bytes left over can only be
    // asked of the reader.
    CArchiveReader in(bytes);
    ASSERT_TRUE(doc.ReadScene(in));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(DemoSceneTest, ItsLampsLightAndTheirBeamsEndOnTheScenery)
{
    // ViewFlags returns a reference to state that outlives this test, so the value is put back at
    // the end. The checks in between are EXPECTs, which do not leave the function; an ASSERT that
    // failed would skip the restoring line.
    const std::uint16_t saved = ViewFlags();
    ViewFlags() |= 1;
    CfollowDoc doc;
    doc.LoadDemoScene();
    // Scan 1 at address 1 (mirror at the middle of its range); Head 1 at 93
    // and Wash 1 at 65 with tilt at the middle, pointing away from their
    // base: down from the bar, up from the floor.
    Set(1, 128);
    Set(2, 128);
    // Channels are the fixture's address plus an offset from 0, so this is channel 10.
    Set(1 + 9, 255);
    Set16(93 + 3, 93 + 2, 0x8000);
    Set16(93 + 1, 93, 0x8000);
    Set(93 + 11, 255);
    Set16(65 + 3, 65 + 2, 0x8000);
    Set16(65 + 1, 65, 0x8000);
    Set(65 + 8, 255);
    // The 400 steps of 20 move the clock on by 8000 before anything is measured. The clock goes
    // first in each step, so every spot is updated with the new time.
    for (int frame = 0; frame < 400; ++frame) {
        FrameClock().Advance(FrameClock().FrameTime + 20);
        for (std::int32_t k = 0; k < doc.GetSpotCount(); ++k)
            doc.SpotAt(k)->UpdateSceneObject();
    }
    const struct {
        std::int32_t spot;
        double x, y, z; // where the beam's axis meets the scenery
    } beams[] = {{4, -6, 0, 3}, {9, -6, 0, -4}, {3, -10, 10, 1}};
    // The heights show the directions: the first two beams run down to y = 0 and the third runs up
    // to y = 10.
    for (const auto& b : beams) {
        CSpot& spot = *doc.SpotAt(b.spot);
        SCOPED_TRACE(spot.Label);
        EXPECT_EQ(spot.LampOn, 1);
        const CMatrix4& m = spot.ConeMatrix; // the axis is cone space's -z
        // Multiplying the matrix by the direction (0, 0, -1) leaves its third column negated. The
        // translation column plays no part, since this is a direction and not a point.
        const CVector3 axis {-m.At(0, 2), -m.At(1, 2), -m.At(2, 2)};
        const CVector3 end = spot.FindBeamEnd(spot.Position, axis, &doc);
        // Within a beam's 0.025 stop of the surface, on the expected spot.
        EXPECT_NEAR(end.x, b.x, 0.1);
        EXPECT_NEAR(end.y, b.y, 0.1);
        EXPECT_NEAR(end.z, b.z, 0.1);
    }
    ViewFlags() = saved;
}

// --- Damaged archives --------------------------------------------------------------------

TEST_F(DemoSceneTest, DamageLeavesAnEmptySceneAndNeverAMadeUpOne)
{
    const auto good = DemoBytes();
    // Changes one value in a loaded scene and writes the scene out again. The record structure
    // stays whole, so the load has to refuse the value itself and not a missing byte. The bytes
    // are returned as a copy, because the writer ends with the call.
    auto demoWith = [&](auto change) {
        CfollowDoc doc;
        doc.LoadScene(good.data(), good.size());
        change(doc);
        CArchiveWriter out;
        doc.WriteScene(out);
        return out.Bytes();
    };
    // Takes the archive by value, so the good one stays as it is, and stores the value low byte
    // first: 0x7FFFFFFF becomes FF FF FF 7F. The offsets used below follow from the layout: marker
    // at 0, mesh count at 4, spot count at 8. That value is positive, so a check for negative
    // counts alone would let it through.
    auto patchAt = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + std::size_t(k)] = std::uint8_t(value >> (8 * k));
        return bytes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cut of only three bytes fails at the very end, when meshes, spots and layer tables have
    // already been read; they must be discarded all the same.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in the camera list", {good.begin(), good.end() - 3}},
        {"cut in the middle", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}},
        {"header only", {good.begin(), good.begin() + 4}},
        {"more meshes than bytes", patchAt(good, 4, 0x7FFFFFFF)},
        {"more spots than bytes", patchAt(good, 8, 0x7FFFFFFF)},
        {"a vertex not a number", demoWith([&](CfollowDoc& d) { d.SceneMeshes[3].Vertices[1].y = nan; })},
        {"an infinite face plane", demoWith([&](CfollowDoc& d) { d.SceneMeshes[0].Faces[0].PlaneD = inf; })},
        {"a spot matrix not a number", demoWith([&](CfollowDoc& d) { d.Spots[5]->BaseMatrix.m[6] = nan; })},
        {"a spot beyond reach", demoWith([&](CfollowDoc& d) { d.Spots[2]->Position.x = -inf; })},
        {"three masks", demoWith([&](CfollowDoc& d) { d.LayerNamesB.MaskCount = 3; })},
    };
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CfollowDoc doc;
        // A good scene is loaded first, so the checks below show that a failed load clears the old
        // content as well as whatever was read of the new one.
        ASSERT_TRUE(doc.LoadScene(good.data(), good.size()));
        // Cleared after the good load, so the text checked at the end comes from the damaged one.
        lastWarning.clear();
        // A pick refers to its spot by index, and the index means nothing once the spots are gone,
        // so the list has to be emptied too.
        doc.PickList.Insert(std::make_unique<CSpotDepthRef>(0, 1.0));
        EXPECT_FALSE(doc.LoadScene(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(doc.GetMeshCount(), 0);
        EXPECT_EQ(doc.GetSpotCount(), 0);
        EXPECT_EQ(doc.ActiveMeshCount(), 0);
        EXPECT_EQ(doc.SpotPatches.Count(), 0);
        EXPECT_TRUE(doc.GoboLibrary.IsEmpty());
        EXPECT_EQ(doc.Cameras.Count, 0u);
        // The loaded scene called this layer "stage"; the default name shows that the table went
        // back to its initial state.
        EXPECT_EQ(doc.LayerNamesB.Name(0), "<Default>");
        EXPECT_TRUE(doc.PickList.IsEmpty());
        EXPECT_TRUE(lastWarning.contains(QLatin1String("damaged"))) << lastWarning.toStdString();
    }
    qInstallMessageHandler(previous);
}

// --- Pick list and selection set ----------------------------------------------------------

class SelectionTest : public ::testing::Test {
protected:
    // Spots with the given screen rectangles and camera distances.
    void Place(std::initializer_list<std::pair<SpotRect, double>> spots)
    {
        // Spots are appended, so a spot's index in the tests is its position in the list passed
        // in, counted from 0.
        for (const auto& [rect, distance] : spots) {
            doc.Spots.push_back(std::make_unique<CSpot>());
            doc.Spots.back()->ScreenRect = rect;
            doc.Spots.back()->CameraDistance = distance;
        }
    }
    CfollowDoc doc;
};

TEST_F(SelectionTest, TheNearerOfOverlappingSpotsIsPicked)
{
    // The third distance, 5e-11, is above zero but still counts as behind the camera. A plain test
    // for a positive distance would make that spot the nearest hit at (15, 15).
    Place({{{0, 0, 20, 20}, 12.0}, {{10, 10, 30, 30}, 8.0}, {{5, 5, 25, 25}, 5e-11}, {{40, 40, 50, 50}, 3.0}});
    doc.PickAt(15, 15);
    ASSERT_NE(doc.PickList.Picked, nullptr);
    EXPECT_EQ(doc.PickList.Picked->Index, 1);
    EXPECT_EQ(doc.PickList.Count(), 2); // the spot behind the camera is never a hit
    // Hits are kept from near to far: spot 1 at 8 is picked and spot 0 at 12 is at the tail.
    EXPECT_EQ(static_cast<CSpotRef*>(doc.PickList.Tail())->Index, 0);

    doc.PickAt(7, 7); // only the spot behind the camera and spot 0 cover it
    ASSERT_NE(doc.PickList.Picked, nullptr);
    EXPECT_EQ(doc.PickList.Picked->Index, 0);

    // Spot 1 ends at 30, and that edge is no longer part of it. The empty list also shows that
    // each pick starts afresh and keeps no hits from the one before.
    doc.PickAt(30, 30); // right and bottom edges lie outside
    EXPECT_EQ(doc.PickList.Picked, nullptr);
    EXPECT_TRUE(doc.PickList.IsEmpty());
}

TEST_F(SelectionTest, AddingASelectedSpotReturnsItsReference)
{
    Place({{{0, 0, 10, 10}, 1.0}, {{20, 5, 30, 40}, 1.0}});
    CSpotOutlineRef* first = doc.AddSpotByIndex(1);
    ASSERT_NE(first, nullptr);
    // The first spot sets the rectangle outright. A union with an initial rectangle of zeros would
    // wrongly give {0, 0, 30, 40}.
    EXPECT_EQ(doc.SelectionSet.SelectionRect, (SpotRect {20, 5, 30, 40}));
    ASSERT_NE(doc.AddSpotByIndex(0), nullptr);
    EXPECT_EQ(doc.SelectionSet.SelectionRect, (SpotRect {0, 0, 30, 40}));
    doc.Spots[1]->ScreenRect = {100, 100, 200, 200}; // moved since
    // Adding a spot again returns the reference it already has and leaves the rectangle alone,
    // although the spot has moved; otherwise the rectangle would now reach to 200.
    EXPECT_EQ(doc.AddSpotByIndex(1), first);
    EXPECT_EQ(doc.SelectionSet.SelectionRect, (SpotRect {0, 0, 30, 40}));
    EXPECT_EQ(doc.SelectionSet.Count(), 2);
    EXPECT_EQ(doc.AddSpotByIndex(2), nullptr); // no such spot
    EXPECT_EQ(doc.SelectionSet.Count(), 2);

    doc.RemoveSpotRef(first); // the union of what is left, as it is now
    EXPECT_EQ(doc.SelectionSet.Count(), 1);
    EXPECT_EQ(doc.SelectionSet.SelectionRect, (SpotRect {0, 0, 10, 10}));
    // With the last reference gone there is nothing to unite, and the rectangle returns to its
    // empty value.
    doc.RemoveSpotRef(doc.SelectionSet.FindIndex(0));
    EXPECT_TRUE(doc.SelectionSet.IsEmpty());
    EXPECT_EQ(doc.SelectionSet.SelectionRect, SpotRect {});
}

TEST_F(SelectionTest, ARectangleSelectsOnlyWhatItCoversWhole)
{
    Place({{{0, 0, 10, 10}, 1.0}, {{20, 20, 30, 30}, 1.0}, {{5, 5, 15, 15}, 1.0}});
    // The result counts the spots newly selected. Edges may touch: spot 0 starts at 0, just as the
    // rectangle does, and still counts as covered.
    EXPECT_EQ(doc.SelectSpotsInRect({0, 0, 12, 12}, false), 1); // spot 2 is only partly inside
    ASSERT_EQ(doc.SelectionSet.Count(), 1);
    EXPECT_NE(doc.SelectionSet.FindIndex(0), nullptr);
    EXPECT_EQ(doc.SelectSpotsInRect({4, 4, 16, 16}, false), 1); // replaces
    EXPECT_EQ(doc.SelectionSet.Count(), 1);
    EXPECT_NE(doc.SelectionSet.FindIndex(2), nullptr);
    // Spot 1 ends at 30 together with the rectangle and is covered. Its union with spot 2 at {5,
    // 5, 15, 15} gives {5, 5, 30, 30}.
    EXPECT_EQ(doc.SelectSpotsInRect({19, 19, 30, 30}, true), 1); // adds
    EXPECT_EQ(doc.SelectionSet.Count(), 2);
    EXPECT_EQ(doc.SelectionSet.SelectionRect, (SpotRect {5, 5, 30, 30}));
    EXPECT_EQ(doc.SelectSpotsInRect({19, 19, 30, 30}, true), 0); // nothing new
    // Spot 2 was selected already and is covered again, so only spot 0 counts as new and the
    // result is 1, not 2. Replacing therefore drops what is no longer covered, here spot 1, and
    // does not count again what stays.
    EXPECT_EQ(doc.SelectSpotsInRect({0, 0, 29, 29}, false), 1);
    EXPECT_EQ(doc.SelectionSet.Count(), 2); // spots 0 and 2; spot 1 sticks out by one
    EXPECT_EQ(doc.SelectionSet.FindIndex(1), nullptr);
}

} // namespace
} // namespace stagora::vis::test
