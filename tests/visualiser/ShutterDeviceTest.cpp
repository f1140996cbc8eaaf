// Framing shutters: blade edges from their two cranks, the block's rotation,
// placing a block at a fixture's channels, its record and its copy.
#include "DeviceTestSupport.h"

#include "visualiser/OutlineComposer.h"
#include "visualiser/ShutterDevices.h"

#include <cmath>
#include <numbers>

namespace stagora::vis::test {
namespace {

constexpr double kPi = std::numbers::pi;

// Tests write console bytes with Set and let UpdateShutters turn them into blade edges in gate
// units, where the gate reaches from -1 to 1. UpdateShutters raises its changed argument when
// something was placed, so a test that asks about a later call sets it back to 0 first.
class ShutterTest : public DeviceTest {
protected:
    // Rotation on channel 1; blade k's motors on channels 2 + 2k and 3 + 2k.
    static CShutterBlockDevice Block(int blades)
    {
        CShutterBlockDevice block;
        block.RotationChannel.FirstChannel = 1;
        block.RotationChannel.SecondChannel = -1;
        for (int k = 0; k < blades; ++k) {
            CSingleShutterDevice blade;
            blade.MotorA.FirstChannel = std::int16_t(2 + 2 * k);
            blade.MotorB.FirstChannel = std::int16_t(3 + 2 * k);
            blade.MotorA.SecondChannel = blade.MotorB.SecondChannel = -1;
            block.Blades.push_back(blade);
        }
        // An address of 0 leaves the channel numbers as they are, but it also makes the next
        // update place every blade. It has to follow the loop, since it works on the blades
        // already in the block.
        block.SetAddress(0);
        return block;
    }
    static void ExpectEdge(const CSingleShutterDevice& blade, double x1, double y1, double x2, double y2)
    {
        // The x and y values come out of sines and cosines and get a tolerance; z takes no part in
        // the turn and must be exactly 0.
        EXPECT_NEAR(blade.EdgeStart.x, x1, 1e-12);
        EXPECT_NEAR(blade.EdgeStart.y, y1, 1e-12);
        EXPECT_EQ(blade.EdgeStart.z, 0.0);
        EXPECT_NEAR(blade.EdgeEnd.x, x2, 1e-12);
        EXPECT_NEAR(blade.EdgeEnd.y, y2, 1e-12);
        EXPECT_EQ(blade.EdgeEnd.z, 0.0);
    }
};

TEST_F(ShutterTest, DefaultsOfBladesAndBlocks)
{
    CShutterDevice plain;
    EXPECT_STREQ(plain.Name(), "Shutter device");
    CSingleShutterDevice blade(kPi / 2);
    EXPECT_STREQ(blade.Name(), "Halden Single Shutter device");
    EXPECT_EQ(blade.Inserted, 0);
    EXPECT_EQ(blade.EdgeStart.x, -1.0);
    EXPECT_EQ(blade.EdgeStart.y, -1.0);
    EXPECT_EQ(blade.EdgeEnd.x, 1.0);
    // The sine of a quarter turn is 1, stored already divided by the gate radius of 27.45, so that
    // turning an edge also scales it to gate units.
    EXPECT_NEAR(blade.OrientationSin, 1 / 27.45, 1e-15);
    double low = 0, high = 0;
    blade.MotorA.GetScaledRange(low, high);
    EXPECT_EQ(low, 0.0);
    // A motor's full range is half a turn: byte 0 is 0 rad and byte 255 is pi, which makes one
    // step about 0.0123 rad.
    EXPECT_DOUBLE_EQ(high, kPi);
    CShutterBlockDevice block;
    EXPECT_STREQ(block.Name(), "Halden Shutter Block");
    // With this scale the rotation channel gives byte / 255 radians, so a full byte turns the
    // block by 1 rad and not by a whole turn.
    EXPECT_EQ(block.RotationChannel.Scale, 1.0 / 255.0);
    EXPECT_EQ(block.RotationCos, 1.0);
    EXPECT_EQ(block.BladeCount(), 0);
}

TEST_F(ShutterTest, MotorsAtRestInsertNothingAndTheEdgeLiesAtTheBottom)
{
    CShutterBlockDevice block = Block(2);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block.AnyInserted, 0);
    for (const auto& blade : block.Blades) {
        EXPECT_EQ(blade.Inserted, 0);
        // With the cranks at 0 their ends lie at -52.55 - 12.9 = -65.45; adding 65.45 and taking
        // off 27.45 leaves -27.45, which is -1 in gate units, the bottom of the gate.
        ExpectEdge(blade, -1, -1, 1, -1);
    }
    COutlineComposer composer;
    block.AddBlades(composer);
    EXPECT_EQ(composer.StageCount(), 0);
}

TEST_F(ShutterTest, EqualCranksGiveALevelEdge)
{
    // Both cranks at pi: the crank ends lie at height -52.55 + 12.9 = -39.65,
    // the edge 65.45 above and 27.45 lower: -1.65, or -0.06011 of the gate.
    const struct {
        std::uint8_t dmx;
        double y; // NaN: only level
    } cases[] = {{255, -1.65 / 27.45}, {128, NAN}, {40, NAN}, {2, NAN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.dmx));
        // A new block for each case keeps the angles of the previous one from hiding a missed
        // update.
        CShutterBlockDevice block = Block(1);
        Set(2, c.dmx);
        Set(3, c.dmx);
        std::int32_t changed = 0;
        block.UpdateShutters(changed);
        const auto& blade = block.Blades[0];
        // Both motors decode the same byte through the same scale, so the two heights must be
        // equal to the last bit, without a tolerance.
        EXPECT_EQ(blade.EdgeStart.y, blade.EdgeEnd.y);
        EXPECT_NEAR(blade.EdgeStart.x, -1.0, 1e-12);
        EXPECT_NEAR(blade.EdgeEnd.x, 1.0, 1e-12);
        // NaN compares false with everything, so EXPECT_NEAR would fail on the cases that have no
        // expected height.
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(blade.EdgeStart.y, c.y, 1e-12);
        }
        // Above 0.02 rad (DMX 2 is 0.0246) the blade is in the beam.
        EXPECT_EQ(blade.Inserted, 1);
        EXPECT_EQ(block.AnyInserted, 1);
    }
}

TEST_F(ShutterTest, OneMotorAloneInsertsAndSlantsTheBlade)
{
    CShutterBlockDevice block = Block(1);
    // Crank A goes to pi while channel 3, and with it crank B, stays at 0. One motor past the
    // threshold is enough to count the blade as inserted.
    Set(2, 255);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    const auto& blade = block.Blades[0];
    EXPECT_EQ(blade.Inserted, 1);
    // Crank A raised lifts the left end of the edge.
    EXPECT_GT(blade.EdgeStart.y, blade.EdgeEnd.y);
    COutlineComposer composer;
    block.AddBlades(composer);
    // One inserted blade adds one stage to the outline; the resting blades of the earlier test
    // added none.
    EXPECT_EQ(composer.StageCount(), 1);
}

TEST_F(ShutterTest, OrientationAndRotationTurnTheEdge)
{
    // A quarter turn takes the bottom edge to the right side of the gate,
    // running upwards.
    CSingleShutterDevice turned(kPi / 2);
    turned.MotorA.FirstChannel = 2;
    turned.MotorB.FirstChannel = 3;
    CShutterBlockDevice block;
    block.Blades.push_back(turned);
    block.RotationChannel.FirstChannel = 1;
    block.SetAddress(0);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    // A quarter turn takes (x, y) to (-y, x): the resting edge from (-1, -1) to (1, -1) becomes
    // (1, -1) to (1, 1).
    ExpectEdge(block.Blades[0], 1, -1, 1, 1);

    // The same by the block: its rotation channel at a quarter turn.
    CShutterBlockDevice rotated = Block(1);
    // This replaces the default scale, under which byte 255 would give 1 rad; now 0 maps to 0 and
    // 255 to a quarter turn. The blade itself keeps orientation 0.
    rotated.RotationChannel.SetLinear(0.0, 0, kPi / 2, 255);
    Set(1, 255);
    changed = 0;
    rotated.UpdateShutters(changed);
    EXPECT_DOUBLE_EQ(rotated.RotationAngle, kPi / 2);
    ExpectEdge(rotated.Blades[0], 1, -1, 1, 1);
}

TEST_F(ShutterTest, ARotationChangeAloneMakesEveryBladePlaceItsEdgeAgain)
{
    CShutterBlockDevice block = Block(2);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    changed = 0;
    block.UpdateShutters(changed);
    ASSERT_EQ(changed, 0);
    // The 9s are a marker far outside the gate. They survive an update that skips the blade and
    // vanish as soon as the edge is placed again.
    block.Blades[1].EdgeStart = {9, 9, 9};
    block.UpdateShutters(changed);
    EXPECT_EQ(block.Blades[1].EdgeStart.x, 9.0); // nothing changed, nothing placed

    Set(1, 128);
    block.UpdateShutters(changed);
    EXPECT_EQ(changed, 1);
    EXPECT_NE(block.Blades[1].EdgeStart.x, 9.0);
    // Byte 128 is 128 / 255 = 0.502 rad, whose sine is about 0.481.
    EXPECT_NEAR(block.RotationSin, std::sin(128.0 / 255.0), 1e-15);
}

TEST_F(ShutterTest, SetAddressMovesFirstChannelsDropsSecondsAndRecomputesEveryBlade)
{
    CShutterBlockDevice block;
    block.BaseAddress = 5;
    block.RotationChannel.FirstChannel = 1;
    block.RotationChannel.SecondChannel = 2;
    for (int k = 0; k < 3; ++k) {
        CSingleShutterDevice blade;
        blade.MotorA.FirstChannel = std::int16_t(2 + 2 * k);
        blade.MotorB.FirstChannel = std::int16_t(3 + 2 * k);
        block.Blades.push_back(blade);
    }
    // The address is added to what is there: base 5 becomes 25, rotation channel 1 becomes 21, and
    // the last blade's motor B goes from 3 + 2 * 2 = 7 to 27.
    block.SetAddress(20);
    EXPECT_EQ(block.BaseAddress, 25);
    EXPECT_EQ(block.RotationChannel.FirstChannel, 21);
    EXPECT_EQ(block.RotationChannel.SecondChannel, -1);
    EXPECT_EQ(block.Blades[2].MotorB.FirstChannel, 27);
    EXPECT_EQ(block.Blades[2].MotorB.SecondChannel, -1);

    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    changed = 0;
    block.UpdateShutters(changed);
    ASSERT_EQ(changed, 0);
    for (auto& blade : block.Blades)
        blade.EdgeEnd = {9, 9, 9};
    // Adding 0 moves no channel and no byte has changed, so the edges can only return to rest
    // because SetAddress itself asks for a new placement.
    block.SetAddress(0);
    block.UpdateShutters(changed);
    EXPECT_EQ(changed, 1);
    for (const auto& blade : block.Blades)
        ExpectEdge(blade, -1, -1, 1, -1);
}

// Writes one channel record of 2 + 2 + 4 + 2 + 2 + 8 + 8 = 28 bytes. The order of the writes is
// the order in which Serialize reads them.
void WriteChannel(CArchiveWriter& out, std::int16_t first, double scale, double offset)
{
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteI32(2);
    out.WriteI16(-1);
    out.WriteI16(first);
    out.WriteF64(scale);
    out.WriteF64(offset);
}

TEST_F(ShutterTest, RecordsReplaceTheBladesAndResetTheRotation)
{
    CArchiveWriter out;
    // The initialiser fills the rest of the array with zeros, so all 40 bytes written are defined.
    char name[40] = "Framing";
    out.WriteBytes(name, 40);
    out.WriteU16(300);
    WriteChannel(out, 0, 0.01, 0.0);
    out.WriteU8(2);
    for (int k = 0; k < 2; ++k) {
        char bladeName[40] = "Blade";
        out.WriteBytes(bladeName, 40);
        WriteChannel(out, std::int16_t(1 + 2 * k), kPi / 255, 0.0);
        WriteChannel(out, std::int16_t(2 + 2 * k), kPi / 255, 0.0);
        out.WriteF64(k * kPi / 2);
    }
    // A blade takes 40 + 28 + 28 + 8 = 104 bytes, a name, two motors and an orientation, which
    // makes 279 for the whole record.
    ASSERT_EQ(out.Bytes().size(), 40u + 2u + 28u + 1u + 2u * 104u);

    // The block starts with four blades and a turned rotation, so the checks below fail if reading
    // adds to old blades or keeps old angles. The rotation's angle, sine and cosine are not in the
    // record and must go back to 0, 0 and 1.
    CShutterBlockDevice block = Block(4);
    block.RotationAngle = 1.0;
    block.RotationCos = 0.5;
    block.RotationSin = 0.5;
    block.Blades[0].AngleA = 2;
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(block.Serialize(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_STREQ(block.Name(), "Framing");
    EXPECT_EQ(block.BaseAddress, 300);
    EXPECT_EQ(block.RotationChannel.Scale, 0.01);
    EXPECT_EQ(block.RotationAngle, 0.0);
    EXPECT_EQ(block.RotationCos, 1.0);
    EXPECT_EQ(block.RotationSin, 0.0);
    ASSERT_EQ(block.BladeCount(), 2);
    EXPECT_STREQ(block.Blades[1].Name(), "Blade");
    EXPECT_EQ(block.Blades[1].MotorB.FirstChannel, 4);
    EXPECT_EQ(block.Blades[0].AngleA, 0.0);
    EXPECT_NEAR(block.Blades[1].OrientationCos, 0.0, 1e-15);
    EXPECT_NEAR(block.Blades[1].OrientationSin, 1 / 27.45, 1e-15);

    // A record without blades: a block that never inserts.
    CArchiveWriter none;
    none.WriteBytes(name, 40);
    none.WriteU16(0);
    WriteChannel(none, 1, 1.0 / 255, 0.0);
    none.WriteU8(0);
    CArchiveReader noneIn(none.Bytes());
    ASSERT_TRUE(block.Serialize(noneIn));
    EXPECT_EQ(block.BladeCount(), 0);
    // The rotation byte moves, yet without blades there is nothing to insert.
    Set(1, 200);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    EXPECT_EQ(block.AnyInserted, 0);
    COutlineComposer composer;
    block.AddBlades(composer);
    EXPECT_EQ(composer.StageCount(), 0);

    // More blades announced than the record holds: refused, no blades.
    std::vector<std::uint8_t> cut(out.Bytes().begin(), out.Bytes().end() - 1);
    CArchiveReader cutIn(cut);
    EXPECT_FALSE(block.Serialize(cutIn));
    EXPECT_EQ(block.BladeCount(), 0);
}

TEST_F(ShutterTest, CopiesTakeEverythingButTheName)
{
    CShutterBlockDevice block = Block(2);
    block.SetName("Source");
    block.BaseAddress = 40;
    // Byte 200 puts blade 0's motor A at about 2.46 rad, well past the threshold, so the copy has
    // an inserted blade and a slanted edge to take over.
    Set(2, 200);
    Set(1, 50);
    std::int32_t changed = 0;
    block.UpdateShutters(changed);
    block.Blades[1].SetName("Second");
    block.Blades[1].GateRadius = 30.0;

    CShutterBlockDevice copy(block);
    // The block's own name is dropped, while the names of its blades come along, as "Second" shows
    // below.
    EXPECT_STREQ(copy.Name(), "");
    EXPECT_EQ(copy.BaseAddress, 40);
    EXPECT_EQ(copy.RotationChannel.FirstChannel, 1);
    EXPECT_EQ(copy.RotationAngle, block.RotationAngle);
    EXPECT_EQ(copy.RotationSin, block.RotationSin);
    EXPECT_EQ(copy.AnyInserted, 1);
    ASSERT_EQ(copy.BladeCount(), 2);
    EXPECT_STREQ(copy.Blades[1].Name(), "Second");
    EXPECT_EQ(copy.Blades[1].GateRadius, 30.0);
    EXPECT_EQ(copy.Blades[0].EdgeStart.y, block.Blades[0].EdgeStart.y);
    EXPECT_EQ(copy.Blades[0].AngleA, block.Blades[0].AngleA);
    EXPECT_EQ(copy.Blades[0].Inserted, 1);

    // Placed, the copy reads its channels afresh.
    copy.SetAddress(0);
    changed = 0;
    copy.UpdateShutters(changed);
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace stagora::vis::test
