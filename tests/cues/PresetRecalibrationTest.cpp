// Preset recalibration: selected fixtures standing exactly at the old preset
// position in a cue move to the new one; the AP form carries the fixture's
// other non-intensity channels; the autosaved show is copied first.

#include "CueFixture.h"
#include "dmx/cues/PresetRecalibration.h"
#include "support/TempFolder.h"

#include <filesystem>

using namespace stagora;
using namespace stagora::test;

namespace {

// Exercises RecalibratePresets and RecalibrateAPPresets on one selected fixture and three cues.
// PresetABackup holds the old preset and PresetA the new one; a cue follows only where its pan and
// tilt equal the old values. setCue writes levels from channel 10 upwards and cue reads channels
// 10 to 16 back, one more than the fixture owns, so a write past its end shows. The application
// folder is a temporary one, where the copy of the autosaved show is made before any cue changes.
struct RecalibrationFixture : CueFixture {
    RecalibrationFixture()
    {
        mem.AppFolder = dir.folder();
        // Fixture 1: channels 10..15, 8-bit pan 10 and tilt 11, colour 12,
        // dimmer 13, intensity 14, gobo 15.
        scanner& f = mem.Fixtures[1];
        // Selected is -1 for a selected fixture; the test for unselected ones sets 0.
        f.FirstChan = 10, f.LastChan = 15, f.PanAdr = 10, f.TiltAdr = 11, f.PanMode = 11, f.Selected = -1;
        mem.FixtureCount = 1;
        mem.ChannelTexts[12] = "RED";
        // Lower case with leading blanks on purpose: the channel must still be recognised as an
        // intensity and keep its level.
        mem.ChannelTexts[13] = "  dimmer";
        mem.ChannelTexts[14] = "INTENSITY";
        mem.ChannelTexts[15] = "GOBO";
        // Old preset: pan 100, tilt 50, colour 30, dimmer 200, intensity 200, gobo 7.
        // New preset: pan 120, tilt 60, colour 40, dimmer 90, intensity 90, gobo 8.
        const int oldLevels[] = {100, 50, 30, 200, 200, 7}, newLevels[] = {120, 60, 40, 90, 90, 8};
        for (int i = 0; i < 6; ++i) {
            mem.PresetABackup[10 + i] = oldLevels[i];
            mem.PresetA[10 + i] = newLevels[i];
        }
        // Channel 16 lies just behind LastChan. Old and new differ, so a wrong write would turn
        // its 5 into 6.
        mem.PresetABackup[16] = 5;
        mem.PresetA[16] = 6;
        mem.CueCount = 3;
    }
    // Channels beyond the given levels keep what they had, so a short list sets only the first
    // ones.
    void setCue(int k, std::initializer_list<int> levels)
    {
        long c = 10;
        for (int v : levels)
            mem.CueLevels(c++, k) = Integer(v);
    }
    std::vector<int> cue(int k) const
    {
        std::vector<int> v;
        for (long c = 10; c <= 16; ++c)
            v.push_back(mem.CueLevels(c, k));
        return v;
    }
    // Valid only once a prompt has been logged, as it takes the last entry.
    const PromptRecord& box() const { return prompts.log.back(); }
    TempFolder dir;
};

TEST(PresetRecalibration, MovesSelectedFixturesThatStandAtTheOldPosition)
{
    RecalibrationFixture f;
    f.setCue(1, {100, 50, 30, 200, 200, 7, 5});
    f.setCue(2, {100, 51, 30, 200, 200, 7, 5});
    // Only pan and tilt decide: colour, intensity and gobo differ from the old preset here, and
    // the cue still moves.
    f.setCue(3, {100, 50, 31, 200, 0, 9, 5});
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1), (std::vector<int>{120, 60, 30, 200, 200, 7, 5})) << "pan and tilt only; channel 16 untouched";
    EXPECT_EQ(f.cue(2), (std::vector<int>{100, 51, 30, 200, 200, 7, 5})) << "tilt differs: not built on the preset";
    EXPECT_EQ(f.cue(3), (std::vector<int>{120, 60, 31, 200, 0, 9, 5}));
    EXPECT_EQ(f.views.configWrites, 1);
    EXPECT_EQ(f.box().title, "Position Preset Recalibration");
    // Compared up to the line break only, because the sentence about the show's copy follows it.
    EXPECT_EQ(f.box().text.substr(0, 35), "Fixtures successfully recalibrated\r");

    // Run again: nothing stands at the old position any more.
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1), (std::vector<int>{120, 60, 30, 200, 200, 7, 5}));
    EXPECT_EQ(f.box().text.substr(0, 45), "I have not found any position to recalibrate\r");
}

// Once the position matches, each other channel is judged by itself: colour 30 equals the old 30
// and becomes 40, gobo 9 is not the old 7 and stays. Channels whose text names an intensity are
// left out even when they match.
TEST(PresetRecalibration, AllParametersFollowExceptIntensityAndChangedChannels)
{
    RecalibrationFixture f;
    f.setCue(1, {100, 50, 30, 200, 200, 9, 5});
    // Pan is 101 and not 100, so colour and gobo stay too, although both equal the old preset.
    f.setCue(2, {101, 50, 30, 200, 200, 7, 5});
    RecalibrateAPPresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1), (std::vector<int>{120, 60, 40, 200, 200, 9, 5}))
        << "colour follows, dimmer and intensity keep theirs, the gobo held another value, 16 is no channel of it";
    EXPECT_EQ(f.cue(2), (std::vector<int>{101, 50, 30, 200, 200, 7, 5})) << "position differs: the whole fixture stays";
    EXPECT_EQ(f.box().title, "Gobo Preset Recalibration");
}

TEST(PresetRecalibration, SixteenBitFixturesCompareTheFineChannelsToo)
{
    RecalibrationFixture f;
    scanner& s = f.mem.Fixtures[1];
    // Each axis now takes two channels, pan 10 and 11, tilt 12 and 13.
    s.PanMode = 2, s.PanAdr = 10, s.TiltAdr = 12;
    f.setCue(1, {100, 50, 30, 200});
    f.setCue(2, {100, 49, 30, 200});
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1).at(0), 120);
    // Channel 13 is the fine tilt here, so it moves from 200 to 90 as part of the position,
    // although its text still says dimmer.
    EXPECT_EQ(f.cue(1).at(3), 90);
    EXPECT_EQ(f.cue(2).at(0), 100) << "fine pan differs from the old preset";
}

TEST(PresetRecalibration, UnselectedFixturesAndNoMatchSayNothingFound)
{
    RecalibrationFixture f;
    f.mem.Fixtures[1].Selected = 0;
    // Stands exactly at the old position, so only the missing selection keeps it in place.
    f.setCue(1, {100, 50});
    RecalibrateAPPresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1).at(0), 100);
    EXPECT_EQ(f.box().text.substr(0, 50), "I have not found any Gobo position to recalibrate\r");
}

TEST(PresetRecalibration, CopiesTheAutosavedShowAndSaysWhetherACopyExists)
{
    RecalibrationFixture f;
    // No autosave exists yet. That does not stop the recalibration; the box only says that there
    // is no copy.
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("OVLBackup.asc")));
    EXPECT_NE(f.box().text.find("No copy of your show has been made"), std::string::npos) << f.box().text;

    f.dir.write("stagora.asc", "IDENT 3:0\r\n");
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.dir.read("OVLBackup.asc"), "IDENT 3:0\r\n");
    EXPECT_NE(f.box().text.find("\rA copy of your show before the modification has been made in " + f.dir.folder() +
                                "OVLBackup.asc"),
              std::string::npos);

    // A second console on the folder copies its own autosave into its own folder.
    std::filesystem::create_directory(f.dir.file("console-2"));
    f.dir.write("console-2/stagora.asc", "CUE 2\r\n");
    // Once set, this folder replaces the application folder both for the autosave read and for the
    // copy. It ends in a slash, as the file name is joined directly to it.
    f.mem.SessionFolder = f.dir.file("console-2/");
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.dir.read("console-2/OVLBackup.asc"), "CUE 2\r\n");
    EXPECT_EQ(f.dir.read("OVLBackup.asc"), "IDENT 3:0\r\n") << "the first console's copy stands";
    EXPECT_NE(f.box().text.find("made in " + f.dir.file("console-2/OVLBackup.asc")), std::string::npos);
}

// Unlike a missing autosave, an autosave that cannot be copied ends the work before the first cue
// is touched.
TEST(PresetRecalibration, AFailedCopyChangesNoCueAndSaysSo)
{
    RecalibrationFixture f;
    f.dir.write("stagora.asc", "IDENT 3:0\r\n");
    // A folder bearing the copy's name makes the copying fail.
    std::filesystem::create_directory(f.dir.file("OVLBackup.asc"));
    // The cue matches the old position, so it would move to 120 if the work went on.
    f.setCue(1, {100, 50});
    RecalibratePresets(f.mem, f.prompts, f.views);
    EXPECT_EQ(f.cue(1).at(0), 100);
    ASSERT_EQ(f.prompts.log.size(), 1u);
    EXPECT_NE(f.box().text.find("could not be made"), std::string::npos);
}

} // namespace
