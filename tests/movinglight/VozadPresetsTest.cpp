// Presets by family: the tabs' lists of preset cues, the keys that name a
// preset, and the recall into the fixture shown or all selected fixtures.

#include "VozadFixture.h"

#include "dmx/movinglight/PresetFamilies.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Recalls presets and compares the levels they leave in show memory. Each test defines a fixture,
// rebuilds the fixture list, shows the fixture and writes cues whose text starts with a family
// code and a number. A recall then comes either from picking a combo entry or from a direct
// PresetActivation call, and levels() prints label and level together so that a wrong channel
// stands out. Cues must be in place before the tab is clicked, because the click fills the list.
class VozadPresetsTest : public VozadTest {
protected:
    void SetUp() override
    {
        // The base version goes first because it fills the level labels and connects the model to
        // the fader desk; without it a recall would have no path to the frames.
        VozadTest::SetUp();
        ml.onPadRedraw = [this] { ++padRedraws; };
    }
    // Cue k with this text, every channel of from..to at level.
    void cue(long k, const std::string& text, long from = 0, long to = -1, int level = 0)
    {
        // The count only grows, so cues can be written in any order without cutting off a higher
        // one.
        m.CueCount = std::max<int>(m.CueCount, int(k));
        m.CueTexts[k] = text;
        // With the default range 0 to -1 this loop does not run, and the cue has a text but no
        // levels written.
        for (long c = from; c <= to; ++c)
            m.CueLevels(c, k) = Integer(level);
    }
    void choose(int tab, int entry)
    {
        ml.PresetTabClick(tab);
        // Dropping the selection first makes the next line a change of index even if the same
        // entry was already picked.
        ml.Combo1.setListIndex(-1);
        ml.Combo1.setListIndex(entry);
    }
    Strings levels(long from, long to)
    {
        Strings s;
        for (long c = from; c <= to; ++c)
            s.push_back(m.ChannelTexts[c] + "=" + std::to_string(m.PresetA[c]));
        return s;
    }
    int padRedraws = 0;
};

// Keys are four characters long: a one-digit number is padded with a blank, and that blank is what
// separates PP1 from PP10.
TEST(PresetKeys, AKeyIsTheCodeAndTwoCharactersOfTheNumber)
{
    EXPECT_EQ(PresetKey("PP", 1), "PP1 ");
    EXPECT_EQ(PresetKey("PP", 12), "PP12");
    EXPECT_EQ(PresetKey("AP", 0), "AP0 ");
    EXPECT_EQ(PresetKey("AP", -1), "AP-1");
    struct Case {
        const char* text;
        const char* key;
        bool named;
    };
    // The comparison ignores case and looks at four characters, so "PP123" answers to "PP12" while
    // "PP10" fails against "PP1 " on its last character. A text that ends early counts as padded,
    // and a leading blank is not skipped.
    for (const Case& c : {Case{"PP1", "PP1 ", true}, Case{"pp1", "PP1 ", true}, Case{"PP1 Center Stage", "PP1 ", true},
                          Case{"PP10", "PP1 ", false}, Case{"PP123", "PP12", true}, Case{"PP1x", "PP1 ", false},
                          Case{" PP1", "PP1 ", false}})
        EXPECT_EQ(NamesPreset(c.text, c.key), c.named) << c.text;
}

TEST_F(VozadPresetsTest, PastTheFamilysPresetsTheListGoesOnWithAllParameters)
{
    define(10, {"PAN", "TILT", "DIMMER"});
    rebuild();
    show(1);
    cue(1, "PP1 Stage", 10, 12, 11);
    cue(2, "PP2 Drums", 10, 12, 22);
    cue(3, "AP1 Blue", 10, 12, 33);
    ml.PresetTabClick(1);
    EXPECT_EQ(ml.Combo1.items(), (Strings{"PP1 Stage", "PP2 Drums", "AP1 Blue"}));
    EXPECT_EQ(ml.comboText, "Position Presets");
    // Entry 2 is the AP cue at level 33. The position tab still limits it to pan and tilt, so the
    // dimmer stays at 0 although the cue holds 33 for it too.
    ml.Combo1.setListIndex(2);
    EXPECT_EQ(levels(10, 12), (Strings{"PAN=33", "TILT=33", "DIMMER=0"}));
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 33) << "the sliders were reloaded";

    // A command without a family code goes by the tab and the position.
    m.PresetA[10] = m.PresetA[11] = 0;
    // Positions count from 0 over the combined list: 1 is PP2 with level 22, and 2 runs past the
    // PP presets to AP1 with 33.
    ml.PresetActivation("", 1);
    EXPECT_EQ(levels(10, 11), (Strings{"PAN=22", "TILT=22"}));
    ml.PresetActivation("", 2);
    EXPECT_EQ(levels(10, 11), (Strings{"PAN=33", "TILT=33"}));

    // The other tabs' headings; every tab but "All" lists the AP presets after its own.
    for (const auto& [tab, heading] : std::vector<std::pair<int, std::string>>{
             {2, "Color Presets"}, {3, "Gobo and Focus Presets"}, {4, "Gobo and Focus Presets"},
             {5, "All Parameters Presets"}}) {
        ml.PresetTabClick(tab);
        EXPECT_EQ(ml.comboText, heading);
        EXPECT_EQ(ml.Combo1.items(), (Strings{"AP1 Blue"})) << tab;
    }
}

TEST_F(VozadPresetsTest, EachEntryRecallsItsOwnCueWhateverTheNumbering)
{
    define(10, {"PAN", "TILT", "RED"});
    rebuild();
    show(1);
    cue(1, "PP1", 10, 12, 11);
    // The gap after PP1 makes position and number disagree: PP3 is the second entry, so a recall
    // that built the key from the position would look for PP2.
    cue(2, "PP3", 10, 12, 33);
    cue(3, "AP1", 10, 12, 44);
    cue(4, "CP1 warm", 10, 12, 55);
    cue(5, "CP1 cold", 10, 12, 66);
    ml.PresetTabClick(1);
    EXPECT_EQ(ml.Combo1.items(), (Strings{"PP1", "PP3", "AP1"}));
    choose(1, 1);
    EXPECT_EQ(levels(10, 12), (Strings{"PAN=33", "TILT=33", "RED=0"}));
    choose(1, 2);
    EXPECT_EQ(levels(10, 12), (Strings{"PAN=44", "TILT=44", "RED=0"}));
    EXPECT_TRUE(prompts.log.empty());

    ml.PresetTabClick(2);
    EXPECT_EQ(ml.Combo1.items(), (Strings{"CP1 warm", "CP1 cold", "AP1"}));
    // Both colour cues share the key "CP1 ", so only the full text can tell 55 from 66.
    choose(2, 0);
    EXPECT_EQ(m.PresetA[12], 55);
    choose(2, 1);
    EXPECT_EQ(m.PresetA[12], 66);
    EXPECT_EQ(levels(10, 11), (Strings{"PAN=44", "TILT=44"})) << "the colour family leaves pan and tilt";

    // Cues that moved since the list was filled: the entry's text decides.
    ml.PresetTabClick(2);
    // After the swap cue 4 holds "CP1 cold" with level 55. Entry 1 still reads "CP1 cold", so 55
    // is right; a remembered cue number 5 would give 66.
    std::swap(m.CueTexts[4], m.CueTexts[5]);
    ml.Combo1.setListIndex(1);
    EXPECT_EQ(m.PresetA[12], 55);
}

TEST_F(VozadPresetsTest, ACommandWithAFamilyCodeNamesItsPresetWhateverTheTab)
{
    define(10, {"PAN", "TILT", "GOBO", "RED"});
    rebuild();
    show(1);
    cue(1, "PP123", 10, 13, 12);
    cue(2, "PP10", 10, 13, 10);
    cue(3, "GP2", 10, 13, 2);
    cue(4, "AP1", 10, 13, 99);
    ml.PresetTabClick(1);
    // PP123 is cue 1 yet stands second: the list runs by the two-character number, 10 before 12,
    // and not by cue order.
    EXPECT_EQ(ml.Combo1.items(), (Strings{"PP10", "PP123", "AP1"}));

    // Tab 5 would let every parameter through, so GOBO and RED staying at 0 shows that the code in
    // the command picks the family.
    ml.PresetTabClick(5);
    ml.PresetActivation("PP12", 0);
    EXPECT_EQ(levels(10, 13), (Strings{"PAN=12", "TILT=12", "GOBO=0", "RED=0"}));
    ml.PresetActivation("gp2", 0);
    EXPECT_EQ(levels(10, 13), (Strings{"PAN=12", "TILT=12", "GOBO=2", "RED=0"}));

    // PP1 is not PP10, and no AP preset stands in for a named one.
    ml.PresetActivation("PP1", 0);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "Home Position Cue not defined");
    const std::string& text = prompts.log[0].text;
    // The expected ending is 17 characters long. A shorter message would make the subtraction wrap
    // and substr throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - 17), " PP1 Center Stage");
    ml.PresetActivation("CP9", 0);
    EXPECT_EQ(prompts.log.size(), 1u) << "only a position preset is reported";
    EXPECT_EQ(levels(10, 13), (Strings{"PAN=12", "TILT=12", "GOBO=2", "RED=0"}));
}

TEST_F(VozadPresetsTest, GoboAndFrameTabsTakeTheirOwnChannelsOfTheGoboPresets)
{
    // The labels mix case and one starts with a blank, and they still match. Focus and iris belong
    // to both tabs, dimmer and colour to neither.
    define(10, {"GOBO", " focus", "FRAME 1", "Shutter", "IRIS", "ROT. X", "ROTATE", "FIXED", "DIMMER", "COLOR"});
    rebuild();
    show(1);
    cue(1, "GP1 Frames", 10, 19, 90);
    ml.PresetTabClick(4);
    EXPECT_EQ(ml.Combo1.items(), (Strings{"GP1 Frames"}));
    choose(4, 0);
    EXPECT_EQ(levels(10, 19), (Strings{"GOBO=0", " focus=90", "FRAME 1=90", "Shutter=90", "IRIS=90", "ROT. X=0",
                                       "ROTATE=0", "FIXED=0", "DIMMER=0", "COLOR=0"}));
    // Clearing the levels keeps the 90s written through the frame tab from passing for results of
    // the gobo tab.
    for (long c = 10; c <= 19; ++c)
        m.PresetA[c] = 0;
    show(1);
    choose(3, 0);
    EXPECT_EQ(levels(10, 19), (Strings{"GOBO=90", " focus=90", "FRAME 1=0", "Shutter=0", "IRIS=90", "ROT. X=90",
                                       "ROTATE=90", "FIXED=90", "DIMMER=0", "COLOR=0"}));
    EXPECT_EQ(output.last({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
              (std::vector<int>{90, 90, 0, 0, 90, 90, 90, 90, 0, 0}))
        << "on stage at once";
}

TEST_F(VozadPresetsTest, ASixteenBitFixtureTakesFourChannelsFromPanWhateverTheirLabels)
{
    define(10, {"DIMMER", "PAN+", "fine", "TILT+", "fine", "SPEED"});
    rebuild();
    // This level is loaded into the slider by show(), so the slider stands at 1 when the cue
    // brings 1 again.
    m.PresetA[11] = 1;
    show(1);
    // The slider already holds the preset's level; the channel is written all the same.
    m.PresetA[11] = 50;
    cue(1, "PP1", 10, 15, 0);
    // Each channel gets its own number as level, so a block shifted by one would show. Channel 15
    // holds 15 in the cue but lies past the four taken from 11 to 14, hence SPEED=0.
    for (long c = 12; c <= 15; ++c)
        m.CueLevels(c, 1) = Integer(c);
    m.CueLevels(11, 1) = 1;
    choose(1, 0);
    EXPECT_EQ(levels(10, 15), (Strings{"DIMMER=0", "PAN+=1", "fine=12", "TILT+=13", "fine=14", "SPEED=0"}));
    EXPECT_EQ(output.last({10, 11, 12, 13, 14, 15}), (std::vector<int>{0, 1, 12, 13, 14, 0})) << "on stage at once";
}

TEST_F(VozadPresetsTest, WithAllSelectedTheSelectedChannelsTakeTheFamilysLabelsByLength)
{
    define(10, {"GOBO", "PAN"});
    // The two long labels differ in length: the one of 16 characters is taken, the one of 19 is
    // not. "PAN FINE" is left out as well, while " Tilt" passes despite its blank.
    define(20, {"IRIS", "GOBO", "GOBO ROTATION SPEED", "GOBO ROTATION SP", "PAN FINE", "PAN", " Tilt", "FOCUS"});
    rebuild();
    for (long c = 10; c <= 27; ++c)
        m.PresetA[c] = 5;
    show(1);
    for (long c = 20; c <= 27; ++c)
        m.ChannelMarks[c] = 2;
    // A mark of 1 does not count as selected; 2 does.
    m.ChannelMarks[10] = m.ChannelMarks[11] = 1;
    // A marked channel outside any fixture stays out.
    m.ChannelTexts[40] = "GOBO";
    m.ChannelMarks[40] = 2;
    m.PresetA[40] = 5;
    cue(1, "GP1", 10, 40, 77);
    cue(2, "PP1", 10, 40, 88);
    ml.Check1.setValue(true);
    output.sends = 0;
    choose(3, 0);
    // IRIS keeps 5 here, although the same tab writes it when a single fixture is recalled.
    EXPECT_EQ(levels(20, 27), (Strings{"IRIS=5", "GOBO=77", "GOBO ROTATION SPEED=5", "GOBO ROTATION SP=77",
                                       "PAN FINE=5", "PAN=5", " Tilt=5", "FOCUS=77"}));
    EXPECT_EQ(levels(10, 11), (Strings{"GOBO=5", "PAN=5"})) << "the fixture shown is not selected";
    EXPECT_EQ(m.PresetA[40], 5);
    EXPECT_EQ(m.PresetABackup[21], 5);
    EXPECT_EQ(output.sends, 1) << "one send for all";
    EXPECT_EQ(output.last({20, 21, 22, 23, 24, 25, 26, 27}), (std::vector<int>{5, 77, 5, 77, 5, 5, 5, 77}));

    choose(1, 0);
    EXPECT_EQ(levels(24, 27), (Strings{"PAN FINE=5", "PAN=88", " Tilt=88", "FOCUS=77"}));
    // The pan recall does not touch channel 21, yet its backup goes from 5 to 77: the backup holds
    // the levels as they stood before the recall.
    EXPECT_EQ(m.PresetABackup[21], 77);
}

TEST_F(VozadPresetsTest, AMissingPresetWarnsForPositionsOnlyAndChangesNothing)
{
    define(10, {"PAN", "TILT", "RED"});
    rebuild();
    ml.Load();
    show(1);
    ml.PresetTabClick(1);
    EXPECT_TRUE(ml.Combo1.items().empty());
    padRedraws = 0;
    ml.PresetActivation("", 0);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "Home Position Cue not defined");
    EXPECT_EQ(padRedraws, 0) << "no redraw after the message";

    cue(1, "PP1", 10, 12, 40);
    // The colour tab has nothing to list now, since PP1 belongs to another family. The recall
    // stays silent, redraws the pad and does not borrow the level 40.
    ml.PresetTabClick(2);
    padRedraws = 0;
    ml.PresetActivation("", 0);
    EXPECT_EQ(prompts.log.size(), 1u);
    EXPECT_GE(padRedraws, 1);
    EXPECT_EQ(levels(10, 12), (Strings{"PAN=0", "TILT=0", "RED=0"}));
}

TEST_F(VozadPresetsTest, MangledCommandTextsRecallAtMostAPresetsLevels)
{
    // PRE lines come from cues, macro files and remote panels.
    define(10, {"PAN", "TILT", "RED", "GOBO"});
    rebuild();
    ml.Load();
    show(1);
    cue(1, "PP1", 10, 13, 11);
    cue(2, "CP12 x", 10, 13, 22);
    cue(3, "GP99", 10, 13, 33);
    cue(4, "AP1", 10, 13, 44);
    const std::vector<std::string> seeds = {"PP1", "CP12", "gp99", "AP1 x", " PP 1", "PP-5", "PP1e999", "PP.5", ""};
    const std::string alphabet = "PCGAp0129 -+.eE\t\xff";
    // A fixed seed repeats the same 3000 texts on each run, so a failure can be reproduced.
    std::mt19937 rng(35);
    for (int i = 0; i < 3000; ++i) {
        std::string text = seeds[rng() % seeds.size()];
        for (int k = int(rng() % 4); k > 0; --k) {
            // The position may equal the length, which is valid for an insert but not for erasing
            // or replacing; the two guards below skip that case.
            const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
            switch (rng() % 3) {
            case 0: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = alphabet[rng() % alphabet.size()];
            }
        }
        // Tabs 0 and 6 lie outside the 1 to 5 used elsewhere, and positions run from -100 to 99.
        ml.PresetTabClick(int(rng() % 7));
        ml.PresetActivation(text, int(rng() % 200) - 100);
        for (long c = 10; c <= 13; ++c) {
            const long v = m.PresetA[c];
            // Levels carry over from round to round, so each cue's level is allowed at any time,
            // plus the starting 0.
            ASSERT_TRUE(v == 0 || v == 11 || v == 22 || v == 33 || v == 44) << text << " -> " << v;
        }
    }
}

} // namespace
} // namespace stagora
