// The Check DMX values dialog: rows and their meanings read through the
// dialog's own device copies, refreshed only where the console's bytes
// changed, and sorted by description or channel.
#include "DeviceTestSupport.h"
#include "QtApp.h"

#include "visualiser/SceneDocument.h"
#include "visualiser/ui/SpotInputDialog.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <numbers>

namespace stagora::vis::test {
namespace {

// The document holds one spot with two colour wheels, a dimmer, a beam and a shutter. The tests
// call the dialog's handlers directly, so no event loop or real timer is needed, and the dialog,
// local to each test, is gone before the document it refers to.
class SpotInputTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Qt needs its application object before the first widget is built.
        stagora::test::VisualiserApp();
        auto spot = std::make_unique<CSpot>();
        spot->Label = "Front 1";
        spot->ModelName = "Head";
        spot->DeviceMask = kIntensityDevice | kBeamDevice | kShutterDevice | kScrollerDevice | kScroller2Device;
        for (std::uint32_t bit : {kIntensityDevice, kBeamDevice, kShutterDevice, kScrollerDevice, kScroller2Device})
            spot->MakeDefault(bit);
        // Relinking waits until all five devices exist; the lines below then reach them through
        // the spot's own pointers.
        spot->Relink();
        spot->IntensityChannel->FirstChannel = 30;
        // The dimmer's value equals its byte, so 255 reads as 100 % and 51 as 20 %.
        spot->IntensityChannel->SetLinear(0, 0, 255, 255);
        CBeamDevice& beam = *spot->Beam;
        beam.Pan.Mode = 7; // fine on 11, coarse on 12
        beam.Pan.FirstChannel = 11;
        beam.Pan.SecondChannel = 12;
        // Pan spans a half turn over 16 bits: 0 is -90 degrees and 65535 is +90, which is why an
        // untouched pan shows -90.0.
        beam.Pan.SetLinear(-std::numbers::pi / 2, 0, std::numbers::pi / 2, 65535);
        beam.Tilt.Mode = 2;
        beam.Tilt.FirstChannel = 30; // shares the dimmer's byte
        beam.Tilt.SecondChannel = -1;
        auto* first = static_cast<CScrollerDevice*>(spot->Colours[0].get());
        auto* second = static_cast<CScrollerDevice*>(spot->Colours[1].get());
        first->FirstChannel = 20;
        second->FirstChannel = 21;
        document.Spots.push_back(std::move(spot));
        Set(30, 255);
    }
    std::vector<std::string> Column(CSpotInputDialog& d, int column) const
    {
        std::vector<std::string> texts;
        QTreeWidget* list = d.List()->Control();
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            texts.push_back(list->topLevelItem(k)->text(column).toStdString());
        return texts;
    }
    // The first row with this description counts. A missing row gives "(none)", which shows up in
    // the failed comparison.
    std::string Meaning(CSpotInputDialog& d, const std::string& name) const
    {
        QTreeWidget* list = d.List()->Control();
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            if (list->topLevelItem(k)->text(0).toStdString() == name)
                return list->topLevelItem(k)->text(3).toStdString();
        return "(none)";
    }

    CfollowDoc document;
    CSpotDepthRef picked {0, 1.0};
};

TEST_F(SpotInputTest, RowsShowEveryParameterButTheShutterAndTheHighHalves)
{
    CSpotInputDialog dialog(nullptr, document, &picked);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Running, 1);
    EXPECT_EQ(dialog.findChild<QLabel*>("3028")->text(), "Front 1");
    // Rows start out sorted by description. The shutter has none, and pan's second channel, 12,
    // has no row of its own.
    EXPECT_EQ(Column(dialog, 0),
              (std::vector<std::string> {"ColorWheel 1", "ColorWheel 2", "Dimmer", "Pan (Low)", "Tilt (Low)"}));
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string> {"   20", "   21", "   30", "   11", "   30"}));
    EXPECT_EQ(Meaning(dialog, "Dimmer"), "100.0 %");
    EXPECT_EQ(Meaning(dialog, "Pan (Low)"), " -90.0 \u00B0");

    // Pan on both of its bytes: one row, the joined value.
    Set16(11, 12, 0x1234);
    dialog.OnTimer(1);
    // Channel 12 holds the high half: 0x12 * 256 + 0x34 = 4608 + 52 = 4660. Numbers are padded to
    // five places.
    EXPECT_EQ(Column(dialog, 2)[3], " 4660");
    dialog.OnClose();
    EXPECT_EQ(dialog.Running, 0);
}

TEST_F(SpotInputTest, OnlyChangedBytesRewriteTheirRows)
{
    CSpotInputDialog dialog(nullptr, document, &picked);
    dialog.OnInitDialog();
    const int rewrites = dialog.Rewrites, repaints = dialog.Repaints;
    EXPECT_EQ(rewrites, 5) << "the first refresh shows every row";
    dialog.OnTimer(1);
    EXPECT_EQ(dialog.Rewrites, rewrites);
    EXPECT_EQ(dialog.Repaints, repaints);

    Set(30, 51); // dimmer and tilt read this byte
    dialog.OnTimer(1);
    // Two rows read channel 30, so one changed byte costs two rewrites but a single repaint. The
    // other three rows are left alone.
    EXPECT_EQ(dialog.Rewrites, rewrites + 2);
    EXPECT_EQ(dialog.Repaints, repaints + 1);
    EXPECT_EQ(Meaning(dialog, "Dimmer"), " 20.0 %");
}

TEST_F(SpotInputTest, ReadingTheColourLeavesTheSpotsOwnChainAlone)
{
    CSpot& spot = *document.Spots[0];
    auto* second = static_cast<CScrollerDevice*>(spot.Colours[1].get());
    // A wheel notices a change by comparing the console's byte with its cached one. If the dialog
    // decoded through the spot's own wheel it would use up that change, and the spot would miss
    // it.
    second->ForceChange();
    const std::uint8_t cached = second->CachedFirst;
    CSpotInputDialog dialog(nullptr, document, &picked);
    dialog.OnInitDialog();
    Set(21, 200);
    dialog.OnTimer(1);
    EXPECT_EQ(second->CachedFirst, cached);
    std::int32_t changed = 0;
    second->DecodeDmxChannel(changed);
    EXPECT_EQ(changed, 1) << "the spot still sees the change";
}

TEST_F(SpotInputTest, AWheelOfAPatchedSpotShowsTheColourTheBeamIsDrawnWith)
{
    // A fixture type with a colour wheel on its channel 2 and a correction
    // wheel behind it on channel 3; the spot starts at channel 31.
    auto frame = [](const char* name, std::uint32_t colour) {
        CColourFrame f;
        Name(f.Name, name);
        // The low byte is red: 0xFFFF00 is red 0, green 255, blue 255, shown below as 0-255-255.
        f.Colour = colour;
        return f;
    };
    CSpotPatch patch;
    patch.Name = "Scan";
    patch.DeviceMask = kScrollerDevice | kScroller2Device;
    patch.MakeDefault(kScrollerDevice);
    patch.MakeDefault(kScroller2Device);
    auto* wheel = static_cast<CScrollerDevice*>(patch.Colours[0].get());
    auto* correction = static_cast<CScrollerDevice*>(patch.Colours[1].get());
    wheel->FirstChannel = 2;
    wheel->SetTable({10, 100}, {frame("Open", 0xFFFFFF), frame("Cyan", 0xFFFF00)});
    correction->FirstChannel = 3;
    correction->SetTable({10, 100}, {frame("Open", 0xFFFFFF), frame("CTO", 0xA5D2FF)});
    patch.Relink();
    auto spot = std::make_unique<CSpot>();
    spot->DeviceMask = 0;
    // The patch counts channels from the fixture's start, so an address of 30 puts its channel 2
    // on console channel 32 and its channel 3 on 33.
    spot->DmxAddress = 30;
    spot->Patch = &patch;
    patch.ApplyToSpot(*spot, 30);
    // The reference stays good after the move below, which hands over the pointer and leaves the
    // spot where it is.
    const CSpot& scan = *spot;
    document.Spots.push_back(std::move(spot));

    Set(32, 100); // the wheel on cyan
    Set(33, 10);  // the correction wheel open
    // A dialog that read the patch's unshifted channels would find 100 here and put the correction
    // wheel on CTO in place of Open.
    Set(3, 100);  // another fixture's byte: channel 3 of the console
    // Index 1, because the spot from SetUp is still the document's first.
    CSpotDepthRef second {1, 1.0};
    CSpotInputDialog dialog(nullptr, document, &second);
    dialog.OnInitDialog();
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string> {"   32", "   33"}));
    EXPECT_EQ(Meaning(dialog, "ColorWheel 1"), "  0-255-255");
    std::int32_t changed = 1;
    EXPECT_EQ(scan.ColourChain()->GetColour(changed), 0xFFFF00u) << "the beam is drawn cyan";
}

TEST_F(SpotInputTest, SortingByChannelTwiceKeepsChannelOrderWithTiesByName)
{
    CSpotInputDialog dialog(nullptr, document, &picked);
    dialog.OnInitDialog();
    dialog.OnColumnClick(1);
    // The second click must not reverse the order: channels run 11, 20, 21, 30, 30, and the two
    // rows on 30 fall back to their names, Dimmer before Tilt.
    dialog.OnColumnClick(1);
    EXPECT_EQ(Column(dialog, 0),
              (std::vector<std::string> {"Pan (Low)", "ColorWheel 1", "ColorWheel 2", "Dimmer", "Tilt (Low)"}));
    dialog.OnColumnClick(2); // "Value": nothing
    EXPECT_EQ(Column(dialog, 0)[0], "Pan (Low)");
}

} // namespace
} // namespace stagora::vis::test
