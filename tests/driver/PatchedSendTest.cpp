// The patched merge: merge rules, shaping, overrides and delivery.
#include "MergeFixture.h"

#include <climits>
#include <functional>

namespace stagora::driver::testing {
namespace {

class ShapingTest : public MergeFixture {};

TEST_F(ShapingTest, TypeCodesShapeTheMergedLevel)
{
    struct Case {
        int32_t level, type, master, proportional, expected;
    };
    const Case cases[] = {
        {200, 0, 50, 96, 96},   // master, then proportional level
        {200, 10, 50, 96, 192}, // master skipped
        {200, 1, 10, 96, 0},    // 20 -> 19, on/off
        {200, 3, 50, 96, 244},  // constant, not mastered
        {200, 13, 0, 96, 244},
        {25, 1, 100, 100, 0},
        {26, 1, 100, 100, 255},
        {200, 0, 100, 150, 255}, // clamped
        {100, 0, 100, 150, 150},
        {200, 5, 50, 100, 27},   // curve 1: 255 - 200 = 55, then master
        {200, 6, 100, 100, 55},  // curve 2
        {200, 15, 50, 100, 55},  // curve without master
        {200, 80, 50, 50, 100},  // latest non-zero, no master, no shaping
        {0, 60, 100, 100, 0},    // a latest-non-zero slot starts from 0
        {200, 256 + 10, 50, 96, 192}, // only the low 8 bits count
        {0x1C8, 0, 100, 100, 200},    // only the low 8 bits of a level
    };
    for (const Case& c : cases) {
        MergeFixture::SetUp();
        layers[Crossfade][0] = c.level;
        type[0] = c.type;
        grandMaster = c.master;
        proportional[0] = c.proportional;
        EXPECT_EQ(level(), c.expected) << c.level << " type " << c.type;
    }
}

TEST_F(ShapingTest, OutOfRangeArgumentsAreBounded)
{
    layers[Crossfade][0] = 200;
    layers[Crossfade][2047] = 99;
    struct Case {
        int32_t patch, master, proportional, expected;
    };
    const Case cases[] = {
        {0, 100, 100, 0},      {-1, 100, 100, 0},   {2049, 100, 100, 0},   {INT_MIN, 100, 100, 0},
        {2048, 100, 100, 99},  {1, -50, 100, 0},    {1, 150, 100, 200},    {1, 100, -10, 0},
        {1, 100, INT_MAX, 255}, {1, INT_MAX, 100, 200},
    };
    for (const Case& c : cases) {
        patch[0] = c.patch;
        grandMaster = c.master;
        proportional[0] = c.proportional;
        EXPECT_EQ(level(), c.expected) << c.patch << " " << c.master << " " << c.proportional;
    }
    type[0] = 5;
    curves[200] = -7;
    patch[0] = 1;
    grandMaster = 100;
    proportional[0] = 100;
    EXPECT_EQ(level(), 0);
    curves[200] = 1 << 30;
    EXPECT_EQ(level(), 255);
}

TEST_F(ShapingTest, OverrideFlagOneWinsOverEverything)
{
    layers[Crossfade][0] = 200;
    type[0] = 3;
    overrideFlags[0] = 1;
    overrideLevels[0] = 0;
    EXPECT_EQ(level(), 0);
    overrideFlags[0] = 2;
    EXPECT_EQ(level(), 255);
}

class MergeRuleTest : public MergeFixture {};

TEST_F(MergeRuleTest, HighestLevelWinsWhateverItsLayer)
{
    for (auto order : {std::array{0, 1, 2}, std::array{2, 0, 1}, std::array{1, 2, 0}}) {
        const int values[3] = {10, 200, 0};
        layers[Crossfade][0] = values[order[0]];
        layers[Chaser3][0] = values[order[1]];
        layers[Group][0] = values[order[2]];
        EXPECT_EQ(level(), 200);
    }
}

TEST_F(MergeRuleTest, LatestChangeFollowsTheLayerThatMoved)
{
    type[0] = 20;
    layers[Crossfade][0] = 250;
    EXPECT_EQ(level(), 250);
    layers[Chaser3][0] = 100;
    layers[Group][0] = 150;
    EXPECT_EQ(level(), 150); // both changed: the group has the higher index
    layers[Chaser3][0] = 40;
    EXPECT_EQ(level(), 40); // only chaser 3 moved, though lower
    EXPECT_EQ(level(), 40); // nothing moved: previous result
}

TEST_F(MergeRuleTest, SlotsSharingAChannelEachSeeItsChange)
{
    type[0] = type[1] = 44;
    patch[1] = 1;
    layers[External][0] = 90;
    send(kComputeOnlyPort);
    EXPECT_EQ(output[0], 90);
    EXPECT_EQ(output[1], 90);
}

TEST_F(MergeRuleTest, LatestNonZeroHoldsItsLastLevel)
{
    type[0] = 60;
    layers[Crossfade][0] = 100;
    layers[External][0] = 50;
    EXPECT_EQ(level(), 50);
    layers[Crossfade][0] = 0;
    layers[External][0] = 0;
    EXPECT_EQ(level(), 50);
    layers[Group][0] = 30;
    layers[Chaser1][0] = 20;
    EXPECT_EQ(level(), 20); // chasers come after the group
}

// A slot moved to the highest-level rule and back resumes from what its
// tables held before: the highest level neither reads nor writes them.
TEST_F(MergeRuleTest, HighestLevelLeavesTheLatestTablesAlone)
{
    type[0] = 20;
    type[1] = 60;
    layers[Crossfade][0] = 100;
    layers[Crossfade][1] = 100;
    send(kComputeOnlyPort);
    type[0] = type[1] = 0;
    layers[Crossfade][0] = 30;
    layers[Group][0] = 200;
    layers[Crossfade][1] = 30;
    send(kComputeOnlyPort);
    EXPECT_EQ(output[0], 200);
    EXPECT_EQ(output[1], 30);
    type[0] = 20;
    type[1] = 60;
    layers[Group][0] = 0;
    layers[Crossfade][1] = 0;
    send(kComputeOnlyPort);
    EXPECT_EQ(output[0], 30);  // the crossfade moved from the 100 last seen
    EXPECT_EQ(output[1], 100); // all 0: the last latest-non-zero result
}

// Each universe and each link of a card keeps its own memory, so two
// universes that differ no longer flip each other's latest-change slots.
TEST_F(MergeRuleTest, UniversesAndLinksKeepTheirOwnMemory)
{
    type[0] = type[512] = 20;
    patch[512] = 2;
    layers[Crossfade][0] = 100;
    layers[Group][1] = 50;
    for (int round = 0; round < 3; ++round) {
        send(kComputeOnlyPort, 1);
        send(kComputeOnlyPort, 2);
        EXPECT_EQ(output[0], 100);
        EXPECT_EQ(output[512], 50);
    }
    card();
    init(kCard);
    for (int round = 0; round < 3; ++round) {
        send(kCard, 1, 1);
        send(kCard, 2, 2);
        EXPECT_EQ(card().peek(0x200), 100);
        EXPECT_EQ(card().peek(0x400), 50);
    }
}

// A universe's memory lasts however many other universes pass in between
// (through port 256, as long as the bound of output arrays allows): a held latest-non-zero level and a latest-change slot
// whose last mover was the crossfade both survive.
TEST_F(MergeRuleTest, MemoryOutlivesAnyNumberOfOtherUniverses)
{
    card();
    init(kCard);
    struct Target {
        int32_t port;
        int universe, link;
    };
    const Target targets[] = {{kComputeOnlyPort, 1, 1}, {kCard, 3, 1}, {kCard, 4, 2}};
    for (const Target& t : targets) {
        const int at = 512 * (t.universe - 1);
        type[at] = 60;
        type[at + 1] = 20;
        layers[Crossfade][at] = 100 + t.universe;
        layers[Group][at + 1] = 50;
    }
    for (const Target& t : targets)
        send(t.port, t.universe, t.link);
    for (const Target& t : targets) {
        const int at = 512 * (t.universe - 1);
        layers[Crossfade][at] = 0;
        layers[Crossfade][at + 1] = 90; // only the crossfade moves now
        send(t.port, t.universe, t.link);
        EXPECT_EQ(output[at], 100 + t.universe);
        EXPECT_EQ(output[at + 1], 90);
    }

    // Port 256 keeps a bounded number of arrays: all but this one's own.
    std::vector<uint8_t> others(40 * 512);
    for (int n = 0; n < 40; ++n) {
        if (n < kComputeOnlyMemories - 1)
            send(kComputeOnlyPort, 2, 1, &others[512 * n]);
        send(kCard, 2, 2, &others[512 * n]);
    }

    output.fill(0);
    for (const Target& t : targets) {
        const int at = 512 * (t.universe - 1);
        send(t.port, t.universe, t.link);
        EXPECT_EQ(output[at], 100 + t.universe) << "universe " << t.universe;
        EXPECT_EQ(output[at + 1], 90) << "universe " << t.universe;
    }
}

class DeliveryTest : public MergeFixture {};

TEST_F(DeliveryTest, CardLinksGetTheFrameOfTheirRecord)
{
    card();
    card(3360);
    init(kCard, 4);
    for (int32_t port : {3360, 3368, 3376})
        init(port, 4);
    layers[Crossfade][0] = 11;
    send(kCard, 1, 1);
    send(kCard, 1, 2);
    EXPECT_EQ(card().peek(0x200), 11);
    EXPECT_EQ(card().peek(0x400), 11);
    EXPECT_EQ(card().peek(0x204), 0);

    // The catch-all record sends to the window it was registered with, not
    // to the window of the value passed.
    card(3376);
    card(3999);
    init(3376, 4);
    layers[Crossfade][0] = 12;
    send(3999);
    EXPECT_EQ(output[0], 12);
    EXPECT_EQ(card(3376).peek(0x200), 12);
    EXPECT_EQ(card(3999).peek(0x200), 0);
}

TEST_F(DeliveryTest, CallsThatFindNoInterfaceLeaveTheOutputAlone)
{
    output.fill(0x77);
    layers[Crossfade][0] = 1;
    send(255); // no fourth card record
    EXPECT_EQ(output[0], 0x77);
    EXPECT_EQ(core->cardSlot(3).SendMaster, 100);

    // An adapter has no second link, even one that is there and driven.
    auto& a = adapter();
    init(kLpt1, 4);
    grandMaster = 55;
    send(kLpt1, 1, 2);
    EXPECT_EQ(output[0], 0x77);
    EXPECT_TRUE(a.strobed().empty());
    EXPECT_EQ(lpt1().SendMaster, 0); // nothing stored either
    grandMaster = 100;

    ASSERT_TRUE(core->busyFlag(BusyExport::PatchedSend).tryEnter());
    send(kComputeOnlyPort);
    EXPECT_EQ(output[0], 0x77);
    core->busyFlag(BusyExport::PatchedSend).leave();
    send(kComputeOnlyPort);
    EXPECT_EQ(output[0], 1);
    EXPECT_EQ(output[511], 0);
    EXPECT_EQ(output[512], 0x77); // compute only: 512 slots
}

TEST_F(DeliveryTest, AdapterTimeOutLeavesTheOutputHalfOldHalfNew)
{
    auto& a = adapter();
    init(kLpt1, 8);
    output.fill(0x77);
    for (int i = 0; i < 8; ++i)
        layers[Crossfade][i] = 10 + i;
    a.config.stopAtStrobe = 5;
    send(kLpt1);
    EXPECT_EQ(a.strobed(), (std::vector<uint8_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(output[4], 14);
    EXPECT_EQ(output[5], 0x77);
    EXPECT_EQ(output[7], 0x77);
    EXPECT_EQ(lpt1().ErrorFlags, 0x04);
}

// The slot at which the adapter stops answering is merged all the same: its
// held level is remembered though it never went out.
TEST_F(DeliveryTest, SlotCutByATimeOutIsStillMerged)
{
    auto& a = adapter();
    init(kLpt1, 8);
    type[5] = 60;
    layers[Crossfade][5] = 100;
    a.config.stopAtStrobe = 5;
    send(kLpt1);
    ASSERT_EQ(a.strobed().size(), 5u);
    EXPECT_EQ(output[5], 0);
    a.config.stopAtStrobe = -1;
    a.config.fault = SimParallelAdapter::LineFault::None;
    a.clearStrobed();
    layers[Crossfade][5] = 0;
    send(kLpt1);
    EXPECT_EQ(output[5], 100);
    ASSERT_EQ(a.strobed().size(), 8u);
    EXPECT_EQ(a.strobed()[5], 100);
}

TEST_F(DeliveryTest, FramePacedAdapterNotReadyMergesNothing)
{
    auto& a = adapter();
    a.config.identity = SimParallelAdapter::longIdentity(true, 0);
    init(kLpt1, 8);
    ident(kLpt1);
    output.fill(0x77);
    a.config.fault = SimParallelAdapter::LineFault::NeverReady;
    send(kLpt1);
    EXPECT_EQ(output[0], 0x77);
    EXPECT_EQ(lpt1().ErrorFlags, 0x08);
    a.config.fault = SimParallelAdapter::LineFault::None;
    layers[Crossfade][7] = 3;
    send(kLpt1);
    EXPECT_EQ(a.strobed().size(), 8u);
    EXPECT_EQ(a.strobed()[7], 3);
}

TEST_F(DeliveryTest, CaptureOnTheAdapterStopsPatchedSends)
{
    auto& a = adapter();
    a.config.capture = {0, 1};
    init(kLpt1, 4);
    int32_t port = kLpt1, start = 0, count = 0;
    std::vector<int32_t> levels(512);
    core->DMXCAPTURE(&port, &start, &count, levels.data());
    output.fill(0x77);
    send(kLpt1);
    EXPECT_TRUE(a.strobed().empty());
    EXPECT_EQ(output[0], 0x77);
    drive(kLpt1);
    send(kLpt1);
    EXPECT_EQ(a.strobed().size(), 4u);

    core->DMXDELTACAP(&port, &start, &count, levels.data());
    send(kLpt1);
    EXPECT_EQ(a.strobed().size(), 4u);
}

class OlderSendTest : public MergeFixture {
protected:
    void olderSend(int32_t port, int link = 1)
    {
        auto l = [&](int j) { return layers[j].data(); };
        std::invoke(link == 1 ? &DriverCore::DMXPTCSND : &DriverCore::DMXPTCSND2,
            *core, &port, &grandMaster, l(0), l(1), l(2), l(3), l(4), l(5), patch.data(), proportional.data(),
            type.data());
    }
};

TEST_F(OlderSendTest, SixLayersHighestLevelWithoutCurves)
{
    auto& c = card();
    init(kCard, 4);
    struct Case {
        int32_t level, type, master, proportional, expected;
    };
    const Case cases[] = {
        {255, 0, 50, 100, 127}, {200, 20, 50, 50, 100}, {200, 5, 100, 100, 200},
        {200, 6, 100, 100, 200}, {200, 3, 10, 96, 244}, {200, 1, 10, 96, 0},
    };
    for (const Case& k : cases) {
        layers[5][0] = k.level; // the sixth layer
        layers[0][0] = k.level / 2;
        type[0] = k.type;
        grandMaster = k.master;
        proportional[0] = k.proportional;
        olderSend(kCard);
        EXPECT_EQ(c.peek(0x200), k.expected) << k.level << " type " << k.type;
    }
    olderSend(kCard, 2);
    EXPECT_EQ(c.peek(0x400), 0);
    EXPECT_EQ(core->cardSlot(0).SendRefs[10], layers[5].data());
}

TEST_F(OlderSendTest, PortTwoFiftySixIsAnOrdinaryCardValue)
{
    layers[0][0] = 9;
    olderSend(kComputeOnlyPort); // no fourth record: nothing
    for (int32_t port : {3072, 3080, 3088})
        init(port);
    card(3096);
    init(3096, 2);
    olderSend(kComputeOnlyPort);
    EXPECT_EQ(card(3096).peek(0x200), 9);
}

} // namespace
} // namespace stagora::driver::testing
