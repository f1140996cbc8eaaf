// Cameras: the setters' limits and wrap, the kept viewing direction, the
// record, and the camera list's capacity of 64.
#include "visualiser/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stagora::vis::test {
namespace {

TEST(CameraTest, ConstructionAimsAtTheOrigin)
{
    const CCamera camera;
    EXPECT_EQ(camera.Name, "CameraContructor");
    EXPECT_EQ(camera.Angle, 30.0);
    EXPECT_EQ(camera.Near, 5.0);
    EXPECT_EQ(camera.Far, 25.0);
    // A unit vector with three equal parts: each is 1 over the root of 3, negative because the
    // camera looks back towards the origin.
    const double d = -1.0 / std::sqrt(3.0);
    EXPECT_NEAR(camera.Direction.x, d, 1e-12);
    EXPECT_NEAR(camera.Direction.y, d, 1e-12);
    EXPECT_NEAR(camera.Direction.z, d, 1e-12);
}

TEST(CameraTest, SettersHoldTheirLimits)
{
    // The angle is held between 0.01 and 179.9, so zero, negative and too wide values end at the
    // nearer limit.
    const struct {
        double set, angle;
    } angles[] = {{0, 0.01}, {200, 179.9}, {55, 55}, {-5, 0.01}};
    for (const auto& c : angles) {
        CCamera camera;
        camera.SetAngle(c.set);
        EXPECT_EQ(camera.Angle, c.angle) << c.set;
    }

    // Rotation wraps by whole turns into the range above -180 up to and including 180: 540 - 360 =
    // 180, -190 + 360 = 170, 900 - 720 = 180. The open lower end is why -180 becomes 180.
    const struct {
        double set, rotation;
    } rotations[] = {{540, 180}, {-190, 170}, {-180, 180}, {180, 180}, {179, 179}, {-179, -179}, {900, 180}};
    for (const auto& c : rotations) {
        CCamera camera;
        camera.SetRotation(c.set);
        EXPECT_EQ(camera.Rotation, c.rotation) << c.set;
        EXPECT_GT(camera.Rotation, -180.0);
        EXPECT_LE(camera.Rotation, 180.0);
    }
    CCamera spun; // whole turns by the billion end at once, inside the range
    // About 2.8e15 whole turns; taking them off one at a time would not finish in any useful time.
    spun.SetRotation(1e18);
    EXPECT_GT(spun.Rotation, -180.0);
    EXPECT_LE(spun.Rotation, 180.0);

    // The two distances may come in either order. Near is held to at least 0.25, and far to at
    // least 0.01 beyond near, so {0.1, 0.2} gives 0.25 and 0.26, and {5, 5} gives 5 and 5.01.
    const struct {
        double a, b, nearLimit, farLimit;
    } ranges[] = {{30, 10, 10, 30}, {0.1, 0.2, 0.25, 0.26}, {19.17, 59.27, 19.17, 59.27}, {5, 5, 5, 5.01}};
    for (const auto& c : ranges) {
        CCamera camera;
        camera.SetRange(c.a, c.b);
        EXPECT_DOUBLE_EQ(camera.Near, c.nearLimit) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(camera.Far, c.farLimit) << c.a << " " << c.b;
    }
}

TEST(CameraTest, AFocusOnThePositionKeepsTheDirection)
{
    CCamera camera;
    camera.SetPosition({0, 5, 40});
    camera.SetFocus({0, 5, 0});
    EXPECT_NEAR(camera.Direction.z, -1.0, 1e-12);

    // Two equal points give no direction to normalise, so the last one is kept and the focus is
    // pushed off the camera: 40 - 1 = 39.
    camera.SetFocus({0, 5, 40}); // on the camera
    EXPECT_NEAR(camera.Direction.z, -1.0, 1e-12);
    EXPECT_NEAR(camera.Focus.z, 39.0, 1e-12); // one unit along the kept direction

    // The same rule from the other side: moving the camera onto the focus moves the focus on, 39 -
    // 1 = 38.
    camera.SetPosition({0, 5, 39}); // onto the moved focus
    EXPECT_NEAR(camera.Direction.z, -1.0, 1e-12);
    EXPECT_NEAR(camera.Focus.z, 38.0, 1e-12);

    // The focus stays at (0, 5, 38), so from x = 3 the camera now looks straight along negative x.
    camera.SetPosition({3, 5, 38}); // away again: aims at the focus
    EXPECT_NEAR(camera.Direction.x, -1.0, 1e-12);
}

TEST(CameraTest, RecordGoesThroughTheSetters)
{
    // The order of the writes is the record's layout: name, angle, rotation, location, focus,
    // near, far. The values break the setters' limits, so a reader that stored them directly would
    // fail the checks.
    CArchiveWriter out;
    out.WriteString("Wide");
    out.WriteF64(200.0);           // angle
    out.WriteF64(-190.0);          // rotation
    for (int k = 0; k < 6; ++k) // location and focus on the new camera's focus
        out.WriteF64(0.0);
    // Near and far are reversed and too small; they are sorted and then held to 0.25 and 0.26.
    out.WriteF64(0.2);
    out.WriteF64(0.1);
    CArchiveReader in(out.Bytes());
    CCamera camera;
    ASSERT_TRUE(camera.Serialize(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(camera.GetName(), "Wide");
    EXPECT_EQ(camera.Angle, 179.9);
    EXPECT_EQ(camera.Rotation, 170.0);
    // The direction starts at (0, 0, -1) before the values are set, and
    // both points on one another keep it.
    EXPECT_EQ(camera.Direction.z, -1.0);
    EXPECT_EQ(camera.Focus.z, -1.0);
    EXPECT_EQ(camera.Near, 0.25);
    EXPECT_DOUBLE_EQ(camera.Far, 0.26);

    // A second trip with the corrected values: location and focus now differ, so they must come
    // back unchanged.
    CArchiveWriter again;
    camera.Serialize(again);
    CArchiveReader back(again.Bytes());
    CCamera copy;
    ASSERT_TRUE(copy.Serialize(back));
    EXPECT_EQ(copy.Location.z, 0.0);
    EXPECT_EQ(copy.Focus.z, -1.0);
    EXPECT_EQ(copy.Rotation, 170.0);
}

TEST(CameraTest, NonFiniteOrShortRecordsAreRefused)
{
    // A cut of -1 puts a NaN in the fourth number, the y of the location; 0 keeps the record whole
    // as the control; 20 leaves 20 bytes, far short of the ten 8-byte numbers.
    for (int cut : {-1, 0, 20}) {
        CArchiveWriter out;
        out.WriteString("Bad");
        for (int k = 0; k < 10; ++k)
            out.WriteF64(k == 3 && cut == -1 ? std::nan("") : 1.0 + k);
        std::vector<std::uint8_t> bytes = out.Bytes();
        if (cut > 0)
            bytes.resize(std::size_t(cut));
        CArchiveReader in(bytes);
        CCamera camera;
        EXPECT_EQ(camera.Serialize(in), cut == 0) << cut;
        if (cut != 0) {
            // The name comes first in the record and may already have been read, yet a refused
            // record must not change the camera.
            EXPECT_EQ(camera.Name, "CameraContructor");
        }
    }
}

// A camera list record of n cameras named "0", "1", ...
std::vector<std::uint8_t> CameraListRecord(std::uint32_t n, std::uint32_t current)
{
    // The count and the current index lead, followed by the cameras one after another.
    CArchiveWriter out;
    out.WriteU32(n);
    out.WriteU32(current);
    for (std::uint32_t k = 0; k < n; ++k) {
        CCamera camera;
        camera.SetName(std::to_string(k));
        camera.Serialize(out);
    }
    return out.Bytes();
}

TEST(CameraListTest, SeventyStoredCamerasKeepSixtyFour)
{
    const auto bytes = CameraListRecord(70, 3);
    CArchiveReader in(bytes);
    CCameraList list;
    ASSERT_TRUE(list.Serialize(in));
    EXPECT_EQ(in.Remaining(), 0u); // the six dropped ones were read too
    EXPECT_EQ(list.Capacity, 64u);
    EXPECT_EQ(list.Count, 64u);
    // The first 64 cameras are the ones kept, so the last slot holds number 63.
    EXPECT_EQ(list.At(63)->Name, "63");
    EXPECT_EQ(list.CurrentCamera()->Name, "3");
}

TEST(CameraListTest, ResizeAndTheCurrentCamera)
{
    const auto bytes = CameraListRecord(5, 4);
    CArchiveReader in(bytes);
    CCameraList list;
    // An empty list has no current camera, which callers must expect.
    EXPECT_EQ(list.CurrentCamera(), nullptr);
    ASSERT_TRUE(list.Serialize(in));
    EXPECT_EQ(list.CurrentCamera()->Name, "4");

    ASSERT_TRUE(list.Resize(8)); // growing keeps count and cameras
    EXPECT_EQ(list.Capacity, 8u);
    EXPECT_EQ(list.Count, 5u);
    EXPECT_EQ(list.At(2)->Name, "2");
    // Slot 6 lies past the count but inside the capacity, so it can be reached and holds a newly
    // constructed camera.
    EXPECT_EQ(list.At(6)->Name, "CameraContructor");

    ASSERT_TRUE(list.Resize(3)); // current 4 is gone: back to 0
    EXPECT_EQ(list.Count, 3u);
    EXPECT_EQ(list.Current, 0u);
    EXPECT_EQ(list.At(2)->Name, "2");
    // Slot 3 is past the new capacity, and there the answer is null.
    EXPECT_EQ(list.At(3), nullptr);

    list.Current = 9; // past the end: the last camera
    EXPECT_EQ(list.CurrentCamera()->Name, "2");

    // Asking for more than 64 succeeds but is held to 64, so the return value alone does not tell
    // the capacity.
    ASSERT_TRUE(list.Resize(200));
    EXPECT_EQ(list.Capacity, 64u);
    ASSERT_TRUE(list.Resize(0));
    EXPECT_EQ(list.Capacity, 0u);
    EXPECT_EQ(list.Count, 0u);
    EXPECT_EQ(list.CurrentCamera(), nullptr);
}

TEST(CameraListTest, ACountTheRecordCannotHoldIsDamage)
{
    // The record ends after its header, so the huge count has no cameras behind it. The read must
    // fail, mark the reader as bad and leave the list empty.
    CArchiveWriter out;
    out.WriteU32(0xFFFFFFFFu);
    out.WriteU32(0);
    CArchiveReader in(out.Bytes());
    CCameraList list;
    EXPECT_FALSE(list.Serialize(in));
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(list.Count, 0u);
}

} // namespace
} // namespace stagora::vis::test
