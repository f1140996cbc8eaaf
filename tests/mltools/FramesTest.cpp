// The Frames window as a model over the Moving Light Window's model: the
// channels it finds, its sliders, step buttons and labels, the lock modes,
// the display arrangement and the preview dragging.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/mltools/Frames.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/Fakes.h"
#include "support/FixtureDefinitions.h"
#include "support/SentFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Slider j of the fixture is channel 100 + j, so expectations written as kFirst + 5 mean slider 6.
constexpr long kFirst = 101;
// With these labels blade k has its a end on slider 2k - 1 and its b end on slider 2k: blade 3's b
// is slider 6, channel 106. Rotation, zoom and focus follow on sliders 9, 10 and 11.
const std::vector<std::string> kFramed = {"FRAME 1", "FRAME 1", "FRAME 2", "FRAME 2", "FRAME 3", "FRAME 3",
                                          "FRAME 4", "FRAME 4", "FRAME ROT", "ZOOM", "FOCUS", "DIM"};

// One fixture from channel 101 with these labels, shown in the Moving Light
// Window, and the Frames window loaded and active on it.
struct FramesRig {
    // Members are built in the order they are declared, so the memory has to stay first: the
    // models below take references to it, and the Frames model also takes one to the light window.
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::FakePrompts prompts;
    Vozad ml{m, prompts};
    ToolbarFixtureSelector list{m, &ml};
    Frames fr{m, ml};
    // The fader screen's mix behind the light window, the frames it sends kept.
    test::SentFrames output{m};
    FaderDesk desk{m, output};
    // Counts the mixes the light window asks for, so a test can prove that an action sent nothing.
    int sends = 0;

    // Passing false for open leaves the Frames window unloaded, which lets a test put stored
    // settings into the memory before Load reads them.
    explicit FramesRig(const std::vector<std::string>& labels = kFramed, bool open = true)
    {
        BuildLevelLabels(m);
        test::DefineFixture(m, kFirst, long(labels.size()));
        for (std::size_t i = 0; i < labels.size(); ++i)
            m.ChannelTexts[kFirst + long(i)] = labels[i];
        // Joins the light window to the fader desk: a level change is counted first and then
        // mixed, which is how it reaches the frames kept in output.
        ml.manda = [this] {
            ++sends;
            desk.manda();
        };
        // The fixture has to be listed, made current and shown by the light window before Frames
        // loads, because Frames works on the fixture that window shows.
        list.aggiornacomboscanners();
        m.CurrentFixture = 1;
        ml.Attivazione();
        if (open) {
            fr.Load();
            fr.Activate();
        }
    }
    // Channel of the fixture's slider j.
    Long& level(int j) { return m.PresetA[kFirst + j - 1]; }
    // Lists the ends as a1, b1, a2, b2 and so on, so the a end of blade k is at position 2(k - 1).
    std::vector<int> blades()
    {
        std::vector<int> v;
        for (std::size_t k = 1; k <= 4; ++k) {
            v.push_back(fr.HScroll1[k].value());
            v.push_back(fr.HScroll2[k].value());
        }
        return v;
    }
    std::vector<int> rows() { return {fr.bladeInRow(1), fr.bladeInRow(2), fr.bladeInRow(3), fr.bladeInRow(4)}; }
};

TEST(Frames, ChannelsAreFoundByTheirLabels)
{
    struct Case {
        const char* what;
        std::vector<std::string> labels;
        int frame, zoom, focus;
    };
    // The expected frame is the last matching slider minus 2, which puts blade 1's a on slider
    // frame + 1: a last match on slider 4 gives 2, and " frame 10 " on slider 3 gives 1. Zoom and
    // focus are plain slider numbers, with 0 when no label matches; "ZOOMER" and "FOCUSED" match
    // too.
    const Case cases[] = {
        {"FRAME 1 on sliders 3 and 4", {"PAN", "TILT", "FRAME 1", "FRAME 1", "X", "X", "X", "X", "X", "X", "ROT"}, 2, 0, 0},
        {"one FRAME 1 at slider 4", {"A", "B", "C", "FRAME 1", "X"}, 2, 0, 0},
        {"lower case, blanks and FRAME 10; the last wins", {" frame 1 ", "X", " frame 10 ", "X"}, 1, 0, 0},
        {"EDGE after FOCUS", {"FOCUS", "zoom", "EDGE", "X"}, 0, 2, 3},
        {"no FRAME 1: blades on sliders 1 to 8", {"FRAME 2", "ZOOMER", "FOCUSED"}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        FramesRig r(c.labels);
        EXPECT_EQ(r.fr.StartingFrameChannel, c.frame) << c.what;
        EXPECT_EQ(r.fr.ZoomChannel, c.zoom) << c.what;
        EXPECT_EQ(r.fr.FocusChannel, c.focus) << c.what;
    }
    // Labels at c = slider 3: blade 2's a slider writes c + 2, the rotation c + 8.
    FramesRig r(cases[0].labels);
    r.fr.HScroll1[2].setValue(77);
    EXPECT_EQ(r.level(5), 77);
    r.fr.HScroll3.setValue(66);
    EXPECT_EQ(r.level(11), 66);
    // A single FRAME 1 at slider L: blade 1 is L - 1 and L.
    FramesRig single(cases[1].labels);
    single.fr.HScroll1[1].setValue(11);
    single.fr.HScroll2[1].setValue(12);
    EXPECT_EQ(single.level(3), 11);
    EXPECT_EQ(single.level(4), 12);
    // An index past the fixture's channels names nothing: the window's own slider moves alone.
    single.fr.HScroll2[4].setValue(99);
    EXPECT_EQ(single.fr.HScroll2[4].value(), 99);
    // Blade 4's b would be slider 2 + 8 = 10, channel 110, but this fixture ends at channel 105. A
    // write there would change a channel outside the fixture.
    EXPECT_EQ(single.m.PresetA[kFirst + 9], 0);
}

TEST(Frames, SlidersWriteTheLightWindowAndShowTheirLevels)
{
    FramesRig r;
    // One move has to arrive in Preset A, in the light window's own row and in the caption, and
    // the mix then carries it to the output.
    r.fr.HScroll2[3].setValue(128);
    EXPECT_EQ(r.level(6), 128);
    EXPECT_EQ(r.ml.row(6)->HScroll1.value(), 128);
    EXPECT_EQ(r.fr.Label5[3].caption(), "50");
    r.fr.HScroll7.setValue(255);
    EXPECT_EQ(r.level(10), 255);
    EXPECT_EQ(r.fr.Label7.caption(), "FL");
    r.fr.HScroll9.setValue(3);
    EXPECT_EQ(r.level(11), 3);
    EXPECT_EQ(r.output.last({kFirst + 5, kFirst + 9, kFirst + 10}), (std::vector<int>{128, 255, 3})) << "on stage";
    // A slider moved to its own value sends nothing.
    const int sends = r.sends;
    r.fr.HScroll2[3].setValue(128);
    EXPECT_EQ(r.sends, sends);
}

TEST(Frames, StepButtonsAndValueLabels)
{
    FramesRig r;
    // Sets both ends of a blade through its sliders. No lock mode is chosen in this test, so the
    // other blades stay where they are.
    auto blade = [&r](int k, int a, int b) {
        r.fr.HScroll1[std::size_t(k)].setValue(a);
        r.fr.HScroll2[std::size_t(k)].setValue(b);
    };
    blade(1, 3, 10);
    // The left button steps by 1 and the right by 5, and each end is judged by itself: 10 - 5
    // gives 5, while 3 - 5 would fall below 0 and is dropped, not cut to 0.
    r.fr.BladeStepMouseDown(1, false, Frames::Right);
    EXPECT_EQ(r.fr.HScroll1[1].value(), 3) << "3 - 5 stays";
    EXPECT_EQ(r.fr.HScroll2[1].value(), 5);
    blade(2, 255, 100);
    r.fr.BladeStepMouseDown(2, true, Frames::Left);
    EXPECT_EQ(r.fr.HScroll1[2].value(), 255);
    EXPECT_EQ(r.fr.HScroll2[2].value(), 101);
    EXPECT_EQ(r.level(4), 101);
    r.fr.BladeStepMouseDown(2, true, 4);
    EXPECT_EQ(r.fr.HScroll2[2].value(), 101) << "the middle button steps nothing";

    // A click on a value label switches between the two extremes, so full goes to 0 and the next
    // click brings back 255.
    blade(3, 255, 0);
    ASSERT_EQ(r.fr.Label4[3].caption(), "FL");
    r.fr.BladeLabelClick(3, false);
    EXPECT_EQ(r.fr.HScroll1[3].value(), 0);
    r.fr.BladeLabelClick(3, false);
    EXPECT_EQ(r.fr.HScroll1[3].value(), 255);

    // Starting from 0, the rotation label runs through four stops and the fourth click closes the
    // circle.
    std::vector<int> rotation;
    for (int click = 0; click < 4; ++click) {
        r.fr.RotationLabelClick();
        rotation.push_back(r.fr.HScroll3.value());
    }
    EXPECT_EQ(rotation, (std::vector<int>{128, 255, 129, 0}));

    r.fr.HScroll7.setValue(253);
    // The flag works the other way round from the blades: false raises zoom here, while false
    // lowered blade 1 above. 253 + 5 = 258 passes 255 and is refused, but 253 + 1 is taken.
    r.fr.ZoomStepMouseDown(false, Frames::Right);
    EXPECT_EQ(r.fr.HScroll7.value(), 253);
    r.fr.ZoomStepMouseDown(false, Frames::Left);
    EXPECT_EQ(r.fr.HScroll7.value(), 254);
    r.fr.FocusStepMouseDown(true, Frames::Right);
    EXPECT_EQ(r.fr.HScroll9.value(), 0) << "0 - 5 stays";
}

TEST(FramesLocks, ModesTickTheBoxesAndFollowersMove)
{
    FramesRig r;
    r.fr.FrameLockOptionClick(2); // "All Frames"
    r.fr.HScroll2[3].setValue(200);
    EXPECT_EQ(r.blades(), std::vector<int>(8, 200));
    // Followers have to write their channels too; moving only their sliders would leave the stage
    // behind.
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(r.level(j), 200) << j;

    FramesRig h;
    h.fr.FrameLockOptionClick(3); // "Horizontal"
    EXPECT_TRUE(h.fr.Option1[3].value());
    h.fr.HScroll1[1].setValue(90);
    // This mode ties both ends of blades 1 and 3 together and leaves 2 and 4 alone, whose sliders
    // are disabled.
    EXPECT_EQ(h.blades(), (std::vector<int>{90, 90, 0, 0, 90, 90, 0, 0}));
    EXPECT_FALSE(h.fr.HScroll1Look[2].enabled());
    EXPECT_FALSE(h.fr.HScroll2Look[4].enabled());
    EXPECT_TRUE(h.fr.HScroll2Look[3].enabled());
    // Blade 2's preview still sets it.
    h.fr.BladePictureMouseMove(2, Frames::Left, 1400, 200);
    EXPECT_EQ(h.fr.HScroll1[2].value(), 17);

    FramesRig one;
    // A single ticked box is enough: the slider being moved was not ticked by the test, yet the
    // ticked b end of blade 4 follows it.
    one.fr.Check2[4].setValue(true);
    one.fr.HScroll1[1].setValue(40);
    EXPECT_EQ(one.blades(), (std::vector<int>{40, 0, 0, 0, 0, 0, 0, 40}));

    FramesRig g;
    g.fr.Check1[2].setValue(true);
    // With one of the two boxes ticked, a group click clears both. Only from the cleared state
    // does the next click tick both.
    g.fr.FrameGroupClick(2);
    EXPECT_FALSE(g.fr.Check1[2].value());
    EXPECT_FALSE(g.fr.Check2[2].value());
    g.fr.FrameGroupClick(2);
    EXPECT_TRUE(g.fr.Check1[2].value());
    EXPECT_TRUE(g.fr.Check2[2].value());

    // A step button first unlocks, then steps only its blade.
    FramesRig s;
    s.fr.FrameLockOptionClick(2);
    s.fr.BladeStepMouseDown(1, true, Frames::Left);
    EXPECT_TRUE(s.fr.Option1[1].value());
    EXPECT_FALSE(s.fr.Option1[2].value());
    // If the step came before the unlocking, "All Frames" would carry the 1 to the other three
    // blades as well.
    EXPECT_EQ(s.blades(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(FramesLocks, ActivationLoadsTheSlidersWithoutMovingFollowers)
{
    FramesRig r;
    r.fr.FrameLockOptionClick(2);
    r.ml.row(1)->HScroll1.setValue(60); // blade 1 a moved in the Moving Light Window
    // Taken after the move in the light window, so the comparison below covers the activation
    // alone.
    const int sends = r.sends;
    r.fr.Activate();
    EXPECT_EQ(r.fr.HScroll1[1].value(), 60);
    // "All Frames" is still on, so loading 60 as if the operator had moved the slider would push
    // it to the seven other ends and overwrite their channels.
    EXPECT_EQ(r.blades(), (std::vector<int>{60, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.level(3), 0) << "no follower reached Preset A";
    EXPECT_EQ(r.sends, sends);
    EXPECT_EQ(r.fr.Label4[1].caption(), r.m.LevelLabels[60]);
}

TEST(FramesDisplay, OptionsArrangeTheRowsAndAreStoredPerFixture)
{
    FramesRig r;
    EXPECT_TRUE(r.fr.Option2[1].value()) << "no stored option: \"0 °\"";
    EXPECT_EQ(r.rows(), (std::vector<int>{1, 2, 3, 4}));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.fr.groupTop(k), r.fr.previewTop(k) - 15) << "each preview beside its group";
    // 0 means that nothing was stored. It shows as the first option, but loading must not turn it
    // into a 1.
    EXPECT_EQ(r.m.ChannelRotateIndex[1], 0) << "stored back unchanged";

    r.fr.FrameDisplayOptionClick(2);
    EXPECT_EQ(r.m.ChannelRotateIndex[1], 2);
    EXPECT_EQ(r.rows(), (std::vector<int>{4, 1, 2, 3}));
    r.fr.Check3.setValue(true);
    r.fr.Check3Click();
    // The stored number is the option plus 10 when the check box is ticked: 10 + 2 = 12 here, and
    // 14 below is read back as the box with option 4. In this arrangement the box exchanges blades
    // 2 and 3.
    EXPECT_EQ(r.m.ChannelRotateIndex[1], 12);
    EXPECT_EQ(r.rows(), (std::vector<int>{4, 1, 3, 2}));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.fr.groupTop(k), r.fr.previewTop(k) - 15) << k;

    FramesRig stored({"FRAME 1", "FRAME 1"}, false);
    stored.m.ChannelRotateIndex[1] = 14;
    stored.fr.Load();
    EXPECT_TRUE(stored.fr.Check3.value());
    EXPECT_TRUE(stored.fr.Option2[4].value());
    EXPECT_EQ(stored.rows(), (std::vector<int>{3, 2, 4, 1}));

    // Fixture 5's option leaves fixture 6's alone.
    stored.m.CurrentFixture = 5;
    // The box is still ticked from the stored 14, so option 5 is stored as 15, under the fixture
    // that is current at the click.
    stored.fr.FrameDisplayOptionClick(5);
    EXPECT_EQ(stored.m.ChannelRotateIndex[5], 15);
    EXPECT_EQ(stored.m.ChannelRotateIndex[6], 0);
}

TEST(FramesDisplay, ABladeMoveRedrawsOnlyItsPreview)
{
    FramesRig r;
    std::vector<int> drawn;
    r.fr.onBlade = [&drawn](int k) { drawn.push_back(k); };
    r.fr.HScroll2[2].setValue(30);
    EXPECT_EQ(drawn, std::vector<int>{2});
    // Blade 1 at a = 0, b = 255: the edge from near the top on the left deep in on the right.
    r.fr.HScroll2[1].setValue(255);
    // Each end of the edge is drawn at 5 times its level minus 550, a on the left and b on the
    // right: 0 gives -550 and 255 gives 725.
    const BladePreview& p = r.fr.bladePreview(1);
    EXPECT_EQ(p.x1, 0);
    EXPECT_EQ(p.y1, -550);
    EXPECT_EQ(p.x2, 1500);
    EXPECT_EQ(p.y2, 5 * 255 - 550);
    EXPECT_TRUE(p.guidesVertical);
    EXPECT_FALSE(r.fr.bladePreview(2).guidesVertical);
}

TEST(FramesDragging, BladePreviewsSetTheEndsOrTheMiddle)
{
    struct Case {
        const char* what;
        int blade, button;
        double x, y;
        int a0, b0, a, b;
    };
    // A level is the depth from the blade's own edge times 256 / 1500, fraction dropped: 750 gives
    // 128, 300 gives 51, 100 gives 17. The position along the edge picks a, the middle or b. The
    // middle shifts both ends alike: 600 deep is 102, the mean of 100 and 200 is 150, so both drop
    // by 48. Full depth gives 256, past the slider's range, so the old 9 stays.
    const Case cases[] = {
        {"top preview, first third: a", 1, 1, 100, 750, 0, 0, 128, 0},
        {"top preview, last third: b", 1, 1, 1200, 300, 0, 0, 0, 51},
        {"before the first twip: nothing", 1, 1, 0.5, 750, 0, 0, 0, 0},
        {"the middle comes to d = 102", 1, 1, 750, 600, 100, 200, 52, 152},
        {"right preview, 100 twips deep", 2, 1, 1400, 200, 0, 0, 17, 0},
        {"bottom preview from its bottom edge", 3, 1, 100, 1200, 0, 0, 51, 0},
        {"left preview", 4, 1, 300, 1300, 0, 0, 0, 51},
        {"a right click changes nothing", 1, 2, 100, 750, 0, 0, 0, 0},
        {"left with right held changes nothing", 1, 3, 100, 750, 0, 0, 0, 0},
        {"the full depth (256) is not written", 1, 1, 100, 1500, 9, 0, 9, 0},
    };
    for (const Case& c : cases) {
        FramesRig r;
        r.fr.HScroll1[std::size_t(c.blade)].setValue(c.a0);
        r.fr.HScroll2[std::size_t(c.blade)].setValue(c.b0);
        r.fr.BladePictureMouseMove(c.blade, c.button, c.x, c.y);
        EXPECT_EQ(r.fr.HScroll1[std::size_t(c.blade)].value(), c.a) << c.what;
        EXPECT_EQ(r.fr.HScroll2[std::size_t(c.blade)].value(), c.b) << c.what;
    }
}

TEST(FramesDragging, TheBeamPreviewSetsEveryBlade)
{
    FramesRig r;
    r.fr.FrameLockOptionClick(2);
    // The press only records the starting corner and releases the locks; the levels come with the
    // move. A lock left on would make the blades overwrite each other during the drag.
    r.fr.BeamPictureMouseDown(Frames::Left, 610, 310);
    EXPECT_TRUE(r.fr.Option1[1].value()) << "a press unlocks";
    for (std::size_t k = 1; k <= 4; ++k)
        EXPECT_FALSE(r.fr.Check1[k].value() || r.fr.Check2[k].value()) << k;
    EXPECT_EQ(r.fr.StartMovX, 610);
    EXPECT_EQ(r.fr.StartMovY, 310);
    r.fr.BeamPictureMouseMove(Frames::Left, 2390, 2690);
    // Both ends of a blade get the same level, so a box dragged here gives straight edges.
    EXPECT_EQ(r.blades(), (std::vector<int>{26, 26, 51, 51, 26, 26, 52, 52}));
    EXPECT_EQ(r.level(5), 26);
    const BeamPreview& beam = r.fr.beamPreview();
    EXPECT_TRUE(beam.box && beam.cross && beam.circle);
    EXPECT_EQ(beam.boxX2, 2390);
    EXPECT_EQ(beam.penWidth, 3);

    // Blade 1 follows the moving corner's height: 2690 gave 26, while 3000 gives -1, which is out
    // of range and leaves the earlier level standing.
    r.fr.BeamPictureMouseMove(Frames::Left, 2390, 3000);
    EXPECT_EQ(r.fr.HScroll1[1].value(), 26) << "-1 is not written";
    r.fr.BeamPictureMouseMove(0, 100, 100);
    EXPECT_EQ(r.fr.HScroll1[4].value(), 52) << "a move without the button sets nothing";

    const std::vector<int> before = r.blades();
    const long clears = beam.clears;
    // A right press wipes the drawing down to the circle and records a new start, but the blades
    // keep their levels.
    r.fr.BeamPictureMouseDown(Frames::Right, 10.5, 20.5);
    EXPECT_EQ(r.blades(), before);
    EXPECT_EQ(beam.clears, clears + 1);
    EXPECT_TRUE(beam.circle);
    EXPECT_FALSE(beam.box || beam.cross);
    EXPECT_EQ(r.fr.StartMovX, 10) << "halves to even";
    EXPECT_EQ(r.fr.StartMovY, 20);
}

} // namespace
} // namespace stagora
