// Fixture objects from the channels' beam texts: fields, name, plan icons,
// the channel-to-fixture map, the pan/tilt layouts and the intensity channel.

#include "dmx/engine/ShowMemory.h"
#include "support/FixtureDefinitions.h"
#include "dmx/fixtures/FixtureBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Fills channel tables with beam texts, labels and dimmer types, has a fixture slot built from
// them and compares the slot's fields and the per-channel tables with the expected values. The
// path is the same in nearly all tests: define() and labels() prepare the tables, then build()
// picks the slot and the channel and returns a reference into m.Fixtures. The tables must be ready
// before build(), which reads them during the call. Nothing carries over between tests, but
// several build one slot twice to show which fields outlive a rebuild.
class FixtureBuilderTest : public ::testing::Test {
protected:
    // Channels first..first+count-1 hold the definition text.
    void define(long first, long count, const std::string& text) { test::DefineFixture(m, first, count, text); }
    // Without a text the helper supplies the definition itself; the names expected below show its
    // form, SCAN17/16 for define(17, 16).
    void define(long first, long count) { test::DefineFixture(m, first, count); }
    void labels(long first, const std::vector<std::string>& texts)
    {
        // Only as many channels as there are texts are written, so labels from an earlier call
        // stay on the channels behind them.
        for (std::size_t i = 0; i < texts.size(); ++i)
            m.ChannelTexts[first + long(i)] = texts[i];
    }
    // The rebuild's call: fixture k found at channel c.
    scanner& build(long k, long c)
    {
        // The builder takes no slot or channel as arguments: it reads the slot from FixtureCount
        // and the channel from EditChannel[0], so both must be set before the call.
        m.FixtureCount = k;
        m.EditChannel[0] = Integer(c);
        BuildScannerObject(m);
        return m.Fixtures[k];
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    // Members are initialised in the order they are declared, so mem has to stand before the
    // reference that is bound to it.
    ShowMemory& m = *mem;
};

TEST_F(FixtureBuilderTest, TwoFixturesOfSixteenChannels)
{
    define(1, 16);
    define(17, 16);
    m.ChannelManufacturers[1] = "Maker";
    m.ChannelTypes[1] = "Spot 575";
    // This reference is read again after slot 2 is built, so filling another slot must not move
    // slot 1.
    const scanner& one = build(1, 1);
    const scanner& two = build(2, 17);

    EXPECT_EQ(one.Fixture, 1);
    EXPECT_EQ(one.FirstChan, 1);
    EXPECT_EQ(one.LastChan, 16);
    EXPECT_EQ(one.TotalChan, 16);
    // The name joins the slot number in three digits, the definition text, the maker and the type,
    // the last two each set off by two blanks.
    EXPECT_EQ(one.Name, "Fix. #001 -> SCAN1/16  Maker  Spot 575");
    EXPECT_EQ(one.Manufacturer, "Maker");
    EXPECT_EQ(one.SpotType, "Spot 575");
    EXPECT_EQ(two.FirstChan, 17);
    EXPECT_EQ(two.LastChan, 32);
    // With no maker and no type the two separators remain, which gives the four blanks at the end.
    EXPECT_EQ(two.Name, "Fix. #002 -> SCAN17/16    ");
    for (long c = 1; c <= 32; ++c)
        EXPECT_EQ(m.ChannelFixture[c], c <= 16 ? 1 : 2) << "channel " << c;
    EXPECT_EQ(m.ChannelFixture[33], 0);
    // The tokens belong to the last definition split, here SCAN17/16, with the word SCAN already
    // taken off the first field.
    EXPECT_EQ(m.CommandTokens[0], "17");
    EXPECT_EQ(m.CommandTokens[1], "16");
}

TEST_F(FixtureBuilderTest, FieldsAreReadLeniently)
{
    // Case, blanks and fields after the second do not matter: 5 + 4 - 1 = 8. Halves round to the
    // even number, so 2.5 gives 2 and 3.5 gives 4, while the last channel is 2.5 + 3.5 - 1 = 5.
    // 1E1 is read as 10 and 2x as 2, so that fixture ends on 10 + 2 - 1 = 11.
    struct Case {
        const char* text;
        long first, last, total;
    } cases[] = {
        {"  scan 5/ 4/extra/fields  ", 5, 8, 4},
        // The last channel adds the fields before rounding: 1.5 + 1.5 - 1 = 2.
        {"SCAN1.5/1.5", 2, 2, 2},
        {"SCAN2.5/3.5", 2, 5, 4},
        {"SCAN1E1/2x", 10, 11, 2},
    };
    for (const Case& c : cases) {
        m.ChannelBeams[40] = c.text;
        const scanner& s = build(1, 40);
        EXPECT_EQ(s.FirstChan, c.first) << c.text;
        EXPECT_EQ(s.LastChan, c.last) << c.text;
        EXPECT_EQ(s.TotalChan, c.total) << c.text;
    }
}

TEST_F(FixtureBuilderTest, PanAndTiltFromTheLabels)
{
    struct Case {
        std::vector<std::string> labels; // from channel 5 of SCAN1/16
        long pan, tilt, mode;
    } cases[] = {
        {{"PAN+", "PAN-", "TILT+", "TILT-"}, 5, 7, 1},
        {{"PAN+"}, 5, 7, 1}, // no tilt label needed in the 16-bit layout
        {{"PAN+I", "PAN-", "TILT+I", "TILT-"}, 5, 7, 2},
        {{"PAN+I", "PAN-", "TILT+", "TILT-"}, 5, 7, 3},
        {{"PAN+", "PAN-", "TILT+I", "TILT-"}, 5, 7, 4},
        {{"PAN", "TILT"}, 5, 6, 11},
        {{"PANI", "TILTI"}, 5, 6, 12},
        {{"PANI", "TILT"}, 5, 6, 13},
        {{"PAN", "TILTI"}, 5, 6, 14},
        {{" pan ", "  tilt"}, 5, 6, 11},
        // At one channel the 8-bit pair is tried first.
        {{"PAN+", "TILT"}, 5, 6, 11},
        {{"PAN+I", "TILTI"}, 5, 6, 14}, // "PAN+I" is no "PANI"
        // The lowest matching channel wins.
        {{"PAN", "TILT", "PAN+", "x", "TILT+I"}, 5, 6, 11},
        {{"DIMMER", "PAN+", "PAN-", "TILT+"}, 6, 8, 1},
    };
    for (const Case& c : cases) {
        m.ChannelTexts.clear();
        // A build that finds no layout keeps the old pan fields, so without emptying the slots a
        // row could pass on the result of the row before it.
        m.Fixtures.clear();
        define(1, 16);
        labels(5, c.labels);
        const scanner& s = build(1, 1);
        // The second label is guarded because one row has a single label; front() needs at least
        // one in each row.
        const std::string row = c.labels.front() + "," + (c.labels.size() > 1 ? c.labels[1] : "");
        EXPECT_EQ(s.PanAdr, c.pan) << row;
        EXPECT_EQ(s.TiltAdr, c.tilt) << row;
        EXPECT_EQ(s.PanMode, c.mode) << row;
    }
}

// The fixture ends on 1 + 4 - 1 = 4. Pan must lie inside that range, but its tilt partner on 4 + 1
// = 5 is accepted although it belongs to no channel of the fixture.
TEST_F(FixtureBuilderTest, TiltMayLieJustAfterTheFixture)
{
    define(1, 4);
    labels(4, {"PAN", "TILT"});
    const scanner& s = build(1, 1);
    EXPECT_EQ(s.PanAdr, 4);
    EXPECT_EQ(s.TiltAdr, 5);
    EXPECT_EQ(s.PanMode, 11);
}

TEST_F(FixtureBuilderTest, PanFieldsWithoutALayoutFound)
{
    define(1, 16);
    labels(5, {"PAN", "TILT"});
    scanner& s = build(1, 1);
    // The checks below are about values that stay, so they mean nothing unless the first build
    // really found mode 11.
    ASSERT_EQ(s.PanMode, 11);

    // PAN then DIMMER: no layout, the fields of the last build stay.
    labels(5, {"PAN", "DIMMER"});
    build(1, 1);
    EXPECT_EQ(s.PanAdr, 5);
    EXPECT_EQ(s.TiltAdr, 6);
    EXPECT_EQ(s.PanMode, 11);

    // No label begins PAN: no pan, no tilt, the mode stays.
    labels(5, {"RED", "GREEN"});
    build(1, 1);
    EXPECT_EQ(s.PanAdr, 0);
    EXPECT_EQ(s.TiltAdr, 0);
    EXPECT_EQ(s.PanMode, 11);
}

TEST_F(FixtureBuilderTest, ASlotBuiltOverAnotherFixtureKeepsNoneOfItsChannels)
{
    // Slot 1 held a fixture on 1..16 with pan on 5 and its dimmer on 16.
    define(1, 16);
    labels(5, {"PAN", "TILT"});
    scanner& s = build(1, 1);
    ASSERT_EQ(s.PanAdr, 5);
    // The dimmer types are untouched here and count as plain, so the highest channel of 1..16 is
    // the intensity.
    ASSERT_EQ(s.DimAdr, 16);

    // After renumbering slot 1 holds a fixture on 100..107 whose PAN finds no
    // layout and whose channels are all parameters.
    define(100, 8);
    labels(100, {"PAN", "DIMMER"});
    for (long c = 100; c <= 107; ++c)
        m.DimmerType[c] = 20;
    // Unlike the test above, the slot's channels change, from 1..16 to 100..107. Kept addresses
    // would point into another fixture's channels, so pan, tilt, mode and intensity all go back to
    // 0.
    build(1, 100);
    EXPECT_EQ(s.PanAdr, 0);
    EXPECT_EQ(s.TiltAdr, 0);
    EXPECT_EQ(s.PanMode, 0);
    EXPECT_EQ(s.DimAdr, 0);
}

TEST_F(FixtureBuilderTest, PlanIconsAndSpotCounts)
{
    struct Case {
        Integer firstIcon, expected;
    } cases[] = {{12, 12}, {0, 7}, {20, 7}, {-3, 7}, {7, 7}};
    // The first channel keeps 12, while 0, 20 and -3 are replaced by 7. The fixture's other
    // channels get icon 20 and no spot, so the fixture appears as one symbol.
    for (const Case& c : cases) {
        define(1, 4);
        // The loop covers one channel more than the fixture has, so that channel 5 shows whether
        // the builder stops at the last one.
        for (long ch = 1; ch <= 5; ++ch) {
            m.ChannelIcons[ch] = 10; // a later channel's icon never reaches the first
            m.ChannelSpotCounts[ch] = 3;
        }
        m.ChannelIcons[1] = c.firstIcon;
        build(1, 1);
        EXPECT_EQ(m.ChannelIcons[1], c.expected) << "first icon " << c.firstIcon;
        EXPECT_EQ(m.ChannelSpotCounts[1], 1);
        for (long ch = 2; ch <= 4; ++ch) {
            EXPECT_EQ(m.ChannelIcons[ch], 20);
            EXPECT_EQ(m.ChannelSpotCounts[ch], 0);
        }
        EXPECT_EQ(m.ChannelIcons[5], 10) << "the channel after the fixture";
        EXPECT_EQ(m.ChannelSpotCounts[5], 3);
    }
}

TEST_F(FixtureBuilderTest, TheHighestPlainDimmerIsTheIntensity)
{
    define(1, 16);
    for (long c = 1; c <= 16; ++c)
        m.DimmerType[c] = 20;
    m.DimmerType[3] = 0;
    m.DimmerType[9] = 0;
    // Channel 17 is plain too but lies behind the fixture, so of 3, 9 and 17 the answer is 9.
    m.DimmerType[17] = 0;
    EXPECT_EQ(build(1, 1).DimAdr, 9);
}

TEST_F(FixtureBuilderTest, ADefinitionWithoutCount)
{
    m.ChannelBeams[17] = "SCAN17";
    m.ChannelTexts[17] = "PAN";
    m.ChannelTexts[18] = "TILT";
    scanner& s = m.Fixtures[2];
    // Old addresses are planted so that the zeros expected below can only come from the build.
    s.PanAdr = 5;
    s.TiltAdr = 6;
    const scanner& built = build(2, 17);
    EXPECT_EQ(built.TotalChan, 0);
    EXPECT_EQ(built.FirstChan, 17);
    // With a count of 0 the last channel is 17 + 0 - 1 = 16, below the first. The range is empty,
    // so no channel is mapped to the fixture and the PAN label on 17 is not found.
    EXPECT_EQ(built.LastChan, 16);
    EXPECT_EQ(m.ChannelSpotCounts[17], 1) << "one symbol on its first channel";
    EXPECT_EQ(m.ChannelFixture[17], 0);
    EXPECT_EQ(built.PanAdr, 0);
    EXPECT_EQ(built.TiltAdr, 0);
    EXPECT_EQ(built.Name.substr(0, 20), "Fix. #002 -> SCAN17 ");
}

TEST_F(FixtureBuilderTest, ADefinitionNamingAnotherFirstChannel)
{
    define(1, 16, "SCAN1/16 own");
    // The map starts out naming fixture 1, so the 3 expected below proves that the entries were
    // overwritten.
    for (long c = 1; c <= 16; ++c)
        m.ChannelFixture[c] = 1;
    m.ChannelBeams[39] = "DIMMER";
    m.ChannelBeams[40] = "SCAN1/16";
    // The range comes from the text on channel 40, not from where that text stands. The name takes
    // its text from the first channel of the range, hence the word own, which only channels 1 to
    // 16 carry.
    const scanner& s = build(3, 40);
    EXPECT_EQ(s.FirstChan, 1);
    EXPECT_EQ(s.LastChan, 16);
    EXPECT_EQ(s.Name.substr(0, 26), "Fix. #003 -> SCAN1/16 own ");
    for (long c = 1; c <= 16; ++c)
        EXPECT_EQ(m.ChannelFixture[c], 3);
    EXPECT_EQ(m.ChannelFixture[40], 0);
}

TEST_F(FixtureBuilderTest, WithoutADefinitionOnlyIntensityAndRangesAreRenewed)
{
    scanner& s = m.Fixtures[1];
    s.FirstChan = 10;
    s.LastChan = 12;
    s.Name = "kept";
    for (long c = 10; c <= 12; ++c)
        m.DimmerType[c] = 20;
    m.DimmerType[11] = 0;
    m.ChannelRangeAX[10] = 11;
    m.ChannelRangeAY[10] = 22;
    m.ChannelRangeBX[10] = 33;
    m.ChannelRangeBY[10] = 44;
    // This text is no SCAN definition, so the builder works with the range 10..12 already in the
    // slot: channel 11 is the only plain dimmer there, and the name and the plan icons are left
    // alone.
    m.ChannelBeams[10] = "PAR64";
    build(1, 10);
    EXPECT_EQ(s.Name, "kept");
    EXPECT_EQ(s.DimAdr, 11);
    EXPECT_EQ(s.RangeAX, 11);
    EXPECT_EQ(s.RangeAY, 22);
    EXPECT_EQ(s.RangeBX, 33);
    EXPECT_EQ(s.RangeBY, 44);
    EXPECT_EQ(m.ChannelIcons[10], 0);
}

TEST_F(FixtureBuilderTest, ADefinitionReachingPastTheTablesStopsTheBuild)
{
    // The text asks for 2040 + 16 - 1 = 2055, but the tables end at 2048. The fields from the text
    // are set before the build stops; the intensity and the ranges come later and keep their old
    // values.
    define(2040, 9, "SCAN2040/16");
    m.ChannelRangeAX[2040] = 5;
    scanner& s = m.Fixtures[1];
    s.DimAdr = 77;
    build(1, 2040);
    EXPECT_EQ(s.FirstChan, 2040);
    EXPECT_EQ(s.LastChan, 2055);
    EXPECT_EQ(s.Name.substr(0, 24), "Fix. #001 -> SCAN2040/16");
    EXPECT_EQ(m.ChannelIcons[2048], 20) << "icons up to the table's end";
    EXPECT_EQ(m.ChannelFixture[2040], 0) << "the build stopped before the channel map";
    EXPECT_EQ(s.DimAdr, 77);
    EXPECT_EQ(s.RangeAX, 0);

    // More than 41 fields: nothing of the object is set.
    std::string text = "SCAN1/4";
    // SCAN1/4 has two fields and the loop adds forty, 42 in all, one more than the builder takes.
    for (int i = 0; i < 40; ++i)
        text += "/x";
    m.ChannelBeams[1] = text;
    // Slot 2 has not been built before, so the 0 and the empty name are the values of an untouched
    // object.
    const scanner& cut = build(2, 1);
    EXPECT_EQ(cut.FirstChan, 0);
    EXPECT_EQ(cut.Name, "");
    m.ChannelBeams[1] = text.substr(0, text.size() - 2); // 41 fields
    EXPECT_EQ(build(2, 1).LastChan, 4);

    // A first channel beyond 32 bits fails at once.
    m.ChannelBeams[1] = "SCAN1E12/4";
    const scanner& huge = build(3, 1);
    EXPECT_EQ(huge.FirstChan, 0);
    EXPECT_EQ(huge.Name, "");
}

TEST_F(FixtureBuilderTest, FindingPanOnAFixtureClaimingHugeRanges)
{
    scanner& s = m.Fixtures[4];
    s.FirstChan = 2047;
    // The search has to end with the label table instead of walking up to LastChan. PAN+ on 2048
    // has no tilt label next to it, so the 16-bit layout applies and tilt becomes 2050, even
    // though that is past the table.
    s.LastChan = 2147483647;
    m.ChannelTexts[2048] = "PAN+";
    FindPanTiltChannels(m, 4);
    EXPECT_EQ(s.PanAdr, 2048);
    EXPECT_EQ(s.TiltAdr, 2050);
    EXPECT_EQ(s.PanMode, 1);
    FindPanTiltChannels(m, 401); // no slot: nothing happens
}

} // namespace
} // namespace stagora
