// The Moving Light Window's colour tools (the pad's colour from the colour
// channels, a picked colour into them) and copy tools (the tick boxes for the
// copy wizard, a drop of the shown fixture's values on a fixture button).

#include "VozadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora {
namespace {

class VozadColourTest : public VozadTest {
protected:
    void SetUp() override
    {
        VozadTest::SetUp();
        ml.onPadRedraw = [this] { ++padRedraws; };
    }
    // DoColor on one channel with this label and level.
    void doColor(const std::string& label, int level, long ch = 500)
    {
        m.ChannelTexts[ch] = label;
        m.PresetA[ch] = level;
        m.EditChannel[0] = Integer(ch);
        ml.DoColor();
    }
    int padRedraws = 0;
};

TEST_F(VozadColourTest, ColourWordsAreWholeTrimmedWordsInAnyCase)
{
    struct Case {
        const char* label;
        bool colour;
    };
    int level = 100, red = 0;
    for (const Case& c : {Case{" red ", true}, Case{"RED 2", false}, Case{"Red", true}, Case{"MAGE", false},
                          Case{"RED", true}, Case{"R", false}, Case{"REDS", false}}) {
        doColor(c.label, ++level);
        if (c.colour)
            red = level;
        EXPECT_EQ(ml.hsbRed.value(), red) << c.label;
    }
    // The subtractive words give 255 minus the level; the pad shows the mix.
    doColor("CYAN", 255);
    doColor("green", 40);
    doColor(" Magenta", 55, 501); // green 200 now
    doColor("YELLOW", 5, 502);
    EXPECT_EQ(ml.hsbGreen.value(), 200);
    EXPECT_EQ(ml.hsbBlue.value(), 250);
    EXPECT_EQ(ml.padColor, (Rgb{0, 200, 250}));
    // A level the bars cannot hold changes nothing.
    doColor("BLUE", 300, 503);
    EXPECT_EQ(ml.hsbBlue.value(), 250);
}

TEST_F(VozadColourTest, TheLaterColourChannelDecidesThePadWhileAFixtureLoads)
{
    define(10, {"DIMMER", "RED", "CYAN"});
    rebuild();
    m.PresetA[11] = 100;
    m.PresetA[12] = 100;
    show(1);
    EXPECT_EQ(ml.hsbRed.value(), 155);
    EXPECT_EQ(ml.padColor, (Rgb{155, 0, 0}));

    // A fixture without colour channels keeps the mix, on a white pad.
    define(20, {"DIMMER", "PAN", "TILT"});
    rebuild();
    show(2);
    EXPECT_EQ(ml.hsbRed.value(), 155);
    EXPECT_EQ(ml.padColor, kWhite);
}

TEST_F(VozadColourTest, PanAndTiltRedrawThePadOnlyOnceAnArrowWasReleased)
{
    define(10, {"PAN", "TILT"});
    rebuild();
    show(1);
    for (const char* label : {"TILT", " pan+ ", "Tilt-", "PAN-"}) {
        padRedraws = 0;
        doColor(label, 10, 11);
        EXPECT_EQ(padRedraws, 0) << label;
    }
    ml.ArrowImageMouseDown(2, 1);
    doColor("TILT", 10, 11);
    EXPECT_EQ(padRedraws, 0) << "an arrow held down redraws nothing";
    ml.ArrowImageMouseUp();
    for (const char* label : {"TILT", " pan+ ", "Tilt-", "PAN-"}) {
        padRedraws = 0;
        doColor(label, 10, 11);
        EXPECT_EQ(padRedraws, 1) << label;
    }
    padRedraws = 0;
    doColor("PAN FINE", 10, 11);
    EXPECT_EQ(padRedraws, 0);
}

TEST_F(VozadColourTest, APickedColourSetsTheShownSlidersSubtractively)
{
    define(10, {"CYAN", "MAGENTA", "YELLOW", "DIMMER"});
    rebuild();
    m.PresetA[10] = 9;
    m.PresetA[13] = 77;
    show(1);
    ml.color2(255, 0, 0);
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 0);
    EXPECT_EQ(ml.row(2)->HScroll1.value(), 255);
    EXPECT_EQ(ml.row(3)->HScroll1.value(), 255);
    EXPECT_EQ(ml.row(4)->HScroll1.value(), 77);
    EXPECT_EQ(m.PresetA[10], 0);
    EXPECT_EQ(m.PresetA[11], 255);
    EXPECT_EQ(m.PresetA[12], 255);
    EXPECT_EQ(output.last({10, 11, 12}), (std::vector<int>{0, 255, 255})) << "the sliders send";
    EXPECT_EQ(ml.padColor, (Rgb{255, 0, 0}));
}

TEST_F(VozadColourTest, OnePickPutsTheColourOnStageForTheShownAndEverySelectedFixture)
{
    define(10, {"RED", "GREEN", "BLUE"});
    define(20, {"CYAN", "Magenta", " yellow "});
    define(30, {"Red", "green", "PAN", "blue"});
    define(40, {"RED"});
    rebuild();
    show(1);
    for (long c : {20, 21, 22, 30, 31, 32, 33})
        m.ChannelMarks[c] = 2; // the fixture shown is not itself selected
    m.ChannelMarks[40] = 1;    // a fixture found unselected
    m.PresetA[32] = 44;
    ml.Check1.setValue(true);
    // What went out last, channel by channel, after each pick.
    const auto stage = [this](const std::vector<long>& channels) { return output.last(channels); };
    const std::vector<long> lit = {10, 11, 12, 20, 21, 22, 30, 31, 33, 32, 40};
    ml.color2(200, 100, 50);
    EXPECT_EQ(stage(lit), (std::vector<int>{200, 100, 50, 55, 155, 205, 200, 100, 50, 44, 0}))
        << "the first pick reaches every fixture at once";
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 200);

    // The same pick after the stage moved elsewhere: the sliders stay, the
    // colour goes out all the same.
    m.PresetA[21] = 0;
    m.PresetA[30] = 0;
    desk.manda();
    ASSERT_EQ(stage({21, 30}), (std::vector<int>{0, 0}));
    ml.color2(200, 100, 50);
    EXPECT_EQ(stage(lit), (std::vector<int>{200, 100, 50, 55, 155, 205, 200, 100, 50, 44, 0}));

    // Black: the subtractive channels open fully, the others go to 0.
    ml.color2(0, 0, 0);
    EXPECT_EQ(stage(lit), (std::vector<int>{0, 0, 0, 255, 255, 255, 0, 0, 0, 44, 0}));

    ml.Check1.setValue(false);
    ml.color2(10, 20, 30);
    EXPECT_EQ(stage(lit), (std::vector<int>{10, 20, 30, 255, 255, 255, 0, 0, 0, 44, 0}))
        << "unticked: the fixture shown only";
}

TEST_F(VozadColourTest, CopyShowsThirtyFiveBoxesInTwoColumnsAndOpensTheWizard)
{
    define(100, 40);
    rebuild();
    show(1);
    m.CopyParameterFlags[3] = 1;
    m.CopyParameterFlags[20] = 1;
    ml.MovingLightToolbarClick(15);
    struct Case {
        int box;
        long left, top;
    };
    for (const Case& c : {Case{1, 1620, 200}, Case{2, 1620, 550}, Case{16, 1620, 5450}, Case{17, 3080, 200},
                          Case{18, 3080, 550}, Case{35, 3080, 6500}}) {
        const ParameterRow* r = ml.row(c.box);
        ASSERT_TRUE(r && r->copyBoxLoaded) << c.box;
        EXPECT_EQ(r->copyLeft, c.left) << c.box;
        EXPECT_EQ(r->copyTop, c.top) << c.box;
    }
    EXPECT_FALSE(ml.row(36)->copyBoxLoaded);
    EXPECT_TRUE(ml.row(3)->Check4.value());
    EXPECT_TRUE(ml.row(20)->Check4.value());
    EXPECT_FALSE(ml.row(4)->Check4.value());
    EXPECT_EQ(m.CopyWizardActive, 1);
    EXPECT_EQ(views.count("ShowCopyWizard"), 1);

    // A tick persists for the next Copy, of any fixture; loading a fixture
    // removes the boxes.
    ml.row(4)->Check4.setValue(true);
    EXPECT_EQ(m.CopyParameterFlags[4], 1);
    ml.attiva2();
    EXPECT_FALSE(ml.row(4)->copyBoxLoaded);
    ml.CopyParametersButtonClick();
    EXPECT_TRUE(ml.row(4)->Check4.value());
}

TEST_F(VozadColourTest, ADropCopiesLikeNamedChannelsAndShowsTheTarget)
{
    define(10, {"DIMMER", "PAN", "Pan Fine", "TILT+", "Panorama", "Gobo", "ZOOM"});
    define(20, {"PAN", "Pan Fine", "TILT+", "Panorama", "GOBO", "DIMMER", "DIMMER", "Zoom"});
    rebuild();
    for (long c = 10; c <= 16; ++c)
        m.PresetA[c] = 100 + c;
    show(1);

    const std::vector<long> target = {20, 21, 22, 23, 24, 25, 26, 27};
    // No to the first question changes nothing and sends nothing.
    const std::size_t sent = output.frames.size();
    prompts.answers = {MsgResult::No};
    ml.CopyValuesToFixtureDrop(3);
    EXPECT_EQ(m.CurrentFixture, 1);
    EXPECT_EQ(output.frames.size(), sent);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "WARNING");
    EXPECT_EQ(prompts.log[0].text, "Do you want to copy all compatible values for fixture " + m.Fixtures[1].Name +
                                       "\rOn Fixture n.  2 " + m.Fixtures[2].Name + " ? ");

    // Yes, then No to pan/tilt: only DIMMER of the like-named labels.
    prompts.answers = {MsgResult::Yes, MsgResult::No};
    ml.CopyValuesToFixtureDrop(3);
    EXPECT_EQ(prompts.log.back().text, "Do you want to copy also Pan/Tilt values ? ");
    for (long c = 20; c <= 24; ++c)
        EXPECT_EQ(m.PresetA[c], 0) << m.ChannelTexts[c];
    EXPECT_EQ(m.PresetA[25], 110);
    EXPECT_EQ(m.PresetA[26], 110) << "every like-named channel takes the level";
    EXPECT_EQ(m.PresetA[27], 0) << "Zoom is not ZOOM";
    EXPECT_EQ(m.CurrentFixture, 2);
    EXPECT_EQ(ml.row(6)->HScroll1.value(), 110);
    EXPECT_EQ(output.last(target), (std::vector<int>{0, 0, 0, 0, 0, 110, 110, 0})) << "the copy goes out at once";

    // Yes to pan/tilt as well.
    m.CurrentFixture = 0;
    show(1);
    prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    ml.CopyValuesToFixtureDrop(3);
    EXPECT_EQ(m.PresetA[20], 111);
    EXPECT_EQ(m.PresetA[21], 112);
    EXPECT_EQ(m.PresetA[22], 113);
    EXPECT_EQ(m.PresetA[23], 114);
    EXPECT_EQ(m.PresetA[24], 0) << "Gobo is not GOBO";
    EXPECT_EQ(output.last(target), (std::vector<int>{111, 112, 113, 114, 0, 110, 110, 0}));
}

// Two Spot 575s and a Wash 250 with their library labels, past the fader
// page shown (whose refresh would send on its own); the second spot shown at
// 255 110 255 232 255 255, its shutter and dimmer at 200 and 180.
class VozadDropStageTest : public VozadColourTest {
protected:
    void SetUp() override
    {
        VozadColourTest::SetUp();
        const Strings spot = {"PAN+", "PAN-", "TILT+", "TILT-", "COLOR", "GOBO", "GOBO ROT", "PRISM", "FOCUS",
                              "ZOOM", "SHUTTER", "DIMMER"};
        define(kSpot, spot);
        define(kSecondSpot, spot);
        define(kWash, {"PAN", "TILT", "COLOR", "GOBO", "SHUTTER", "DIMMER"});
        rebuild();
        const int shown[] = {255, 110, 255, 232, 255, 255, 0, 0, 0, 0, 200, 180};
        for (long c = kSecondSpot; c < kSecondSpot + 12; ++c)
            m.PresetA[c] = shown[c - kSecondSpot];
    }
    // Shows the second spot and drops its "Copy" on fixture button index.
    void drop(int index, MsgResult panTilt)
    {
        m.CurrentFixture = 0;
        show(2);
        prompts.answers = {MsgResult::Yes, panTilt};
        ml.CopyValuesToFixtureDrop(index);
    }
    static constexpr long kSpot = 101, kSecondSpot = 113, kWash = 125;
    static std::vector<long> channels(long first, long last)
    {
        std::vector<long> v;
        for (long c = first; c <= last; ++c)
            v.push_back(c);
        return v;
    }
};

TEST_F(VozadDropStageTest, TheCopiedLevelsGoOutThroughTheCrossfadersMix)
{
    // Preset B holds 60 on the first spot. At A the copy is the stage; part
    // way each channel is mixed as the crossfader mixes (half way from the
    // copy to 60); at B Preset A is off stage, as for every other Preset A level.
    struct Case {
        int crossfader;
        MsgResult panTilt;
        std::vector<int> stage;
    };
    const Case cases[] = {
        {0, MsgResult::Yes, {255, 110, 255, 232, 255, 255, 0, 0, 0, 0, 200, 180}},
        {0, MsgResult::No, {0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 200, 180}},
        {50, MsgResult::Yes, {158, 85, 158, 146, 158, 158, 30, 30, 30, 30, 130, 120}},
        {100, MsgResult::Yes, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60}},
    };
    for (const Case& c : cases) {
        for (long ch = kSpot; ch < kSpot + 12; ++ch) {
            m.PresetA[ch] = 0;
            m.PresetB[ch] = 60;
        }
        desk.Slider4.setValue(c.crossfader);
        const std::size_t sent = output.frames.size();
        drop(2, c.panTilt);
        EXPECT_EQ(m.CurrentFixture, 1);
        EXPECT_GT(output.frames.size(), sent) << c.crossfader;
        EXPECT_EQ(output.last(channels(kSpot, kSpot + 11)), c.stage) << "crossfader at " << c.crossfader;
    }
}

TEST_F(VozadDropStageTest, AWashTargetTakesTheLabelsItShares)
{
    drop(4, MsgResult::Yes);
    EXPECT_EQ(m.CurrentFixture, 3);
    // PAN and TILT are not PAN+ and TILT+: the wash keeps its position.
    EXPECT_EQ(output.last(channels(kWash, kWash + 5)), (std::vector<int>{0, 0, 255, 255, 200, 180}));
    EXPECT_EQ(ml.row(6)->HScroll1.value(), 180);
}

TEST_F(VozadColourTest, TheFaderScreenShowsTheCopiedLevelsDarkOnesToo)
{
    // Both fixtures on the fader page shown; the source is dark.
    define(1, {"GOBO", "DIMMER"});
    define(3, {"GOBO", "DIMMER"});
    rebuild();
    m.PresetA[1] = 90;
    m.PresetA[2] = 80;
    desk.livellogr();
    ASSERT_EQ(desk.VScroll1[1].value(), 255 - 90);
    show(2);
    prompts.answers = {MsgResult::Yes, MsgResult::No};
    ml.CopyValuesToFixtureDrop(2);
    EXPECT_EQ(output.last({1, 2}), (std::vector<int>{0, 0}));
    EXPECT_EQ(desk.VScroll1[1].value(), 255) << "fader 1 at 0";
    EXPECT_EQ(desk.VScroll1[2].value(), 255) << "fader 2 at 0";
}

TEST_F(VozadDropStageTest, DuringAnAutomaticCrossfadeTheFadeKeepsTheStage)
{
    // The fade sends its own frames; the copy waits in Preset A, as a slider
    // move would.
    m.CrossfadeState = 0;
    const std::size_t sent = output.frames.size();
    drop(2, MsgResult::Yes);
    EXPECT_EQ(output.frames.size(), sent);
    EXPECT_EQ(m.PresetA[kSpot + 3], 232);
    m.CrossfadeState = -1;
}

TEST_F(VozadColourTest, ADropOnTheShownFixtureGivesLikeNamedChannelsTheLastLevel)
{
    define(10, {"GOBO", "DIMMER", "GOBO", "GOBO"});
    rebuild();
    m.PresetA[10] = 10;
    m.PresetA[12] = 20;
    m.PresetA[13] = 30;
    m.PresetA[11] = 50;
    show(1);
    prompts.answers = {MsgResult::Yes, MsgResult::No};
    ml.CopyValuesToFixtureDrop(2);
    EXPECT_EQ(m.PresetA[10], 30);
    EXPECT_EQ(m.PresetA[12], 30);
    EXPECT_EQ(m.PresetA[13], 30);
    EXPECT_EQ(m.PresetA[11], 50);
}

TEST_F(VozadColourTest, ADropWithNoFixtureShownTouchesNoUnlabelledChannel)
{
    define(20, {"", "DIMMER"});
    rebuild();
    m.PresetA[0] = 9;
    m.PresetA[20] = 40;
    prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    ml.CopyValuesToFixtureDrop(2);
    EXPECT_EQ(m.PresetA[20], 40);
    EXPECT_EQ(m.CurrentFixture, 1);
}

} // namespace
} // namespace stagora
