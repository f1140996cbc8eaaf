// Damaged device records: every reader stays inside its bytes, a device read
// whole keeps its tables the same length as its breakpoints, and its
// per-frame reads run over any console output without fault.
#include "DeviceTestSupport.h"

#include "visualiser/BeamDevice.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/MultiRampDevice.h"
#include "visualiser/OutlineComposer.h"
#include "visualiser/ShutterDevices.h"

#include "support/Mutation.h"

#include <functional>
#include <random>

namespace stagora::vis::test {
namespace {

// Feeds damaged device records to the readers of several devices. Each RecordKind pairs a writer
// of a good record with a function that reads one back and, if it was whole, runs the device for
// three frames; a null function marks the gobo wheel records, which the main loop reads itself
// with helper devices attached. Mutations and console levels come from one generator with a fixed
// seed, so a run can be repeated, but adding a kind or one more draw changes what the later rounds
// see.
struct RecordKind {
    const char* name;
    std::uint16_t version;
    std::function<void(CArchiveWriter&, FakeScene&)> write;
    // Reads the record and, when it was whole, drives the device a few frames.
    std::function<bool(CArchiveReader&)> readAndRun;
};

TEST_F(DeviceTest, MutatedDeviceRecordsNeverReadPastTheirBytes)
{
    std::mt19937 rng(75);
    // Takes the device's per-frame call as a function: before each call the first 16 channels get
    // random levels and the clock moves on, so the device has new input to work from.
    auto frames = [&](const std::function<void()>& frame) {
        for (int i = 0; i < 3; ++i) {
            for (int c = 1; c <= 16; ++c)
                Set(c, std::uint8_t(rng()));
            FrameClock().Advance(FrameClock().FrameTime + 20);
            frame();
        }
    };
    const RecordKind kinds[] = {
        {"beam", 2,
         [](CArchiveWriter& out, FakeScene&) {
             CBeamDevice beam;
             beam.HasSpeedChannel = 1;
             beam.Speed = 0.001;
             // As many segments as breakpoints, which is the equality checked after the record is
             // read back.
             beam.SpeedRamp.SetTable({10, 90, 200}, {{1, 0.5}, {2, 0}, {3, -1}});
             beam.Serialize(out);
         },
         [&](CArchiveReader& in) {
             CBeamDevice beam;
             if (!beam.Serialize(in))
                 return false;
             // Segments may be null when there is no table; that counts as 0 and must then match a
             // breakpoint count of 0.
             EXPECT_EQ(std::int32_t(beam.SpeedRamp.Segments ? beam.SpeedRamp.Segments->size() : 0),
                       beam.SpeedRamp.BreakpointCount());
             frames([&] {
                 std::int32_t f = 0;
                 CMatrix4 b, y;
                 beam.UpdateBeam(f, b, y);
             });
             return true;
         }},
        {"mixer", 3, [](CArchiveWriter& out, FakeScene&) { CTriChromaDevice().Serialize(out); },
         [&](CArchiveReader& in) {
             CTriChromaDevice mixer;
             if (!mixer.Serialize(in))
                 return false;
             frames([&] {
                 std::int32_t f = 0;
                 // The colour is dropped: whatever the random levels give is accepted, as long as
                 // the call returns.
                 mixer.GetColour(f);
             });
             return true;
         }},
        {"scroller", 3,
         [](CArchiveWriter& out, FakeScene&) {
             CScrollerDevice scroller;
             scroller.SetTable({20, 120, 240}, {CColourFrame {}, CColourFrame {}, CColourFrame {}});
             scroller.Serialize(out);
         },
         [&](CArchiveReader& in) {
             CScrollerDevice scroller;
             if (!scroller.Serialize(in))
                 return false;
             EXPECT_EQ(std::int32_t(scroller.Frames ? scroller.Frames->size() : 0), scroller.BreakpointCount());
             frames([&] {
                 std::int32_t f = 0;
                 scroller.GetColour(f);
             });
             return true;
         }},
        {"gobo wheel, named slots", 1,
         [](CArchiveWriter& out, FakeScene& scene) {
             CGoboDevice wheel;
             CGoboSlot a, b;
             a.Present = b.Present = 1;
             a.Flags = 3;
             a.Gobo = scene.AddGobo("Alpha", Triangle("Alpha"));
             // The scene that reads the record starts with Alpha only, so the name Beta has no
             // match there.
             b.Gobo = scene.AddGobo("Beta", Triangle("Beta"));
             wheel.SetTable({30, 130}, {a, b});
             wheel.Serialize(out);
         },
         nullptr},
        {"gobo wheel, embedded gobos", 0,
         [](CArchiveWriter& out, FakeScene& scene) {
             CGoboDevice wheel;
             CGoboSlot a, b;
             // Both slots are marked present, but only the first is given a gobo.
             a.Present = b.Present = 1;
             a.Gobo = scene.AddGobo("Alpha", Triangle("Alpha"));
             wheel.SetTable({30, 130}, {a, b});
             wheel.Serialize(out);
         },
         nullptr},
        {"shutter block", 3,
         [](CArchiveWriter& out, FakeScene&) {
             CShutterBlockDevice block;
             block.Blades.resize(3);
             block.Serialize(out);
         },
         [&](CArchiveReader& in) {
             CShutterBlockDevice block;
             if (!block.Serialize(in))
                 return false;
             frames([&] {
                 std::int32_t f = 0;
                 block.UpdateShutters(f);
                 // A new composer for each frame, so the blades of one frame do not pile up on
                 // those of the last.
                 COutlineComposer composer;
                 block.AddBlades(composer);
             });
             return true;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Writer and reader get scenes of the same version, so a record is read in the format it
        // was written in.
        FakeScene writing(kind.version);
        CArchiveWriter out;
        out.SetDocument(&writing);
        kind.write(out, writing);
        const std::string good(out.Bytes().begin(), out.Bytes().end());
        int whole = 0;
        for (int i = 0; i < 1500; ++i) {
            // Round 0 reads the record undamaged. The other rounds each start from the good bytes
            // again, so damage does not add up.
            const std::string bad = i == 0 ? good : stagora::test::MutateBytes(good, rng);
            const std::vector<std::uint8_t> bytes(bad.begin(), bad.end());
            // A new scene for each round: gobos added while one record is read cannot be found by
            // the next.
            FakeScene scene(kind.version);
            scene.AddGobo("Alpha", Triangle("Alpha"));
            CArchiveReader in(bytes);
            in.SetDocument(&scene);
            bool ok = false;
            if (kind.readAndRun) {
                ok = kind.readAndRun(in);
            } else {
                CGoboDevice wheel;
                CGoboDevice second;
                CScaledChannelDevice index;
                CMultiRampDevice ramp;
                ok = wheel.Serialize(in);
                if (ok) {
                    EXPECT_EQ(std::int32_t(wheel.Slots ? wheel.Slots->size() : 0), wheel.BreakpointCount());
                    // The wheel gets only the addresses of these helpers, which therefore live in
                    // the same block as the wheel and outlast its frames.
                    wheel.NextWheel = &second;
                    wheel.IndexChannel = &index;
                    wheel.RotationRamp = &ramp;
                    frames([&] {
                        std::int32_t f = 0;
                        wheel.GetGoboOutline(f);
                    });
                }
            }
            // Checked for refused records as well: the position may reach the end of the bytes but
            // not pass it.
            ASSERT_LE(in.Position(), bytes.size());
            if (i == 0) {
                ASSERT_TRUE(ok) << "the good record reads";
            }
            whole += ok ? 1 : 0;
        }
        // Round 0 already counts as one, so more than 1 means that at least one mutated record was
        // read whole too. Otherwise the frames would have run on undamaged data alone.
        EXPECT_GT(whole, 1);
    }
}

} // namespace
} // namespace stagora::vis::test
