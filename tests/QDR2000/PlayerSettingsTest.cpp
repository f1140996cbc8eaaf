// The settings file QDR2000.CFG: its exact lines, the defaults without it,
// and values that do not read.

#include "PlayerRig.h"

#include "dmx/engine/SettingsFields.h"

#include <gtest/gtest.h>

using namespace stagora;
using namespace stagora::qdr;
using namespace stagora::qdr::test;

namespace {

// Writes up to eight values under labels that differ from those `SaveConfig()` writes, which shows
// that the labels are not compared. Values go in as raw text, so a case can hold a word or leave
// the last lines out.
std::string Settings(const std::vector<std::string>& values, const char* lineEnd = "\r\n")
{
    const char* labels[] = {"HW 1 Choice  (x) ", "HW 2", "HW 3", "HW 4", "Start", "Loop", "High", "Number"};
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k)
        text += std::string("\"") + labels[k] + "\"," + values[k] + lineEnd;
    return text;
}

} // namespace

TEST(PlayerSettings, WritesEightLabelledLines)
{
    PlayerRig rig;
    Player& p = rig.start();
    // The fields are set after `start()`, so the search for interfaces cannot overwrite them
    // before the save. Choices 3 and 4 and the loop switch are left alone and must come out as 0.
    p.HardwareChoice[1] = 1;
    p.HardwareChoice[2] = 3360;
    p.StartPlaying = 1;
    p.HighResolution = 1;
    p.FrameChannels = 1024;
    p.SaveConfig();
    // The comparison is byte for byte, down to the two spaces after "HW 1 Choice" and the CR LF
    // after the last line. A card address is written in decimal, 3360 here.
    EXPECT_EQ(rig.dir.read("qdr2000.cfg"),
              "\"HW 1 Choice  (0=378, 1=278, 2=3BC , Other Halden Address) \",1\r\n"
              "\"HW 2 Choice (0=378, 1=278, 2=3BC , Other Halden Address) \",3360\r\n"
              "\"HW 3 Choice (0=378, 1=278, 2=3BC , Other Halden Address) \",0\r\n"
              "\"HW 4 Choice (0=378, 1=278, 2=3BC , Other Halden Address) \",0\r\n"
              "\"Start Playing Opening program (0=NO, 1=Yes) \",1\r\n"
              "\"Loop at the end (0=NO, 1=Yes) \",0\r\n"
              "\"High Resolution (0=25 Hz, 1=44 Hz) \",1\r\n"
              "\"Number of DMX channels (512 / 1024 channels) \",1024\r\n");
}

// The bus is empty too, so these values can come neither from a file nor from hardware. A speed
// factor of 1.0 plays a clip in its own time.
TEST(PlayerSettings, NoFileKeepsTheDefaults)
{
    PlayerRig rig;
    Player& p = rig.start();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(p.HardwareChoice[i], 0) << i;
    EXPECT_EQ(p.StartPlaying, 0);
    EXPECT_EQ(p.LoopAtEnd, 0);
    EXPECT_EQ(p.HighResolution, 0);
    EXPECT_EQ(p.FrameChannels, 512);
    EXPECT_EQ(p.PlaySpeedFactor, 1.0);
}

TEST(PlayerSettings, ValuesReadByPositionWithinTheirBounds)
{
    struct Case {
        std::vector<std::string> values;
        Integer startPlaying, loop;
        Long highResolution, channels;
    };
    // A channel count of 300 ends as 512 and 5000 as 2048, while 1536 lies between these bounds
    // and is kept. A loop value of 2 is not taken as yes and ends as 0.
    const Case cases[] = {
        {{"0", "0", "0", "0", "1", "1", "1", "1024"}, 1, 1, 1, 1024},
        {{"0", "0", "0", "0", "0", "0", "0", "300"}, 0, 0, 0, 512},
        {{"0", "0", "0", "0", "0", "0", "0", "5000"}, 0, 0, 0, 2048},
        // A value that does not read keeps the default, and the lines after it still read.
        {{"0", "0", "0", "0", "yes", "2", "1", "1536"}, 0, 0, 1, 1536},
        // A file cut short: what is missing keeps the default.
        {{"0", "0", "0", "0", "1"}, 1, 0, 0, 512},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.dir.write("QDR2000.CFG", Settings(c.values));
        Player& p = rig.start();
        // The case number is the distance from the start of the array. This works because `c` is a
        // reference into `cases`; with a copy the subtraction would mean nothing.
        const auto k = &c - cases;
        EXPECT_EQ(p.StartPlaying, c.startPlaying) << "case " << k;
        EXPECT_EQ(p.LoopAtEnd, c.loop) << "case " << k;
        EXPECT_EQ(p.HighResolution, c.highResolution) << "case " << k;
        EXPECT_EQ(p.FrameChannels, c.channels) << "case " << k;
    }
    // A file whose lines end in a lone CR, as older systems save them.
    PlayerRig rig;
    // The values are those of the first case, so the results must match it. If a lone CR did not
    // end a line, the eighth value would not be found and the count would stay 512.
    rig.dir.write("QDR2000.CFG", Settings(cases[0].values, "\r"));
    Player& p = rig.start();
    EXPECT_EQ(p.StartPlaying, 1);
    EXPECT_EQ(p.FrameChannels, 1024);
}

TEST(PlayerSettings, WhatIsSavedReadsBack)
{
    PlayerRig rig;
    // The adapter makes the first start find choice 1, so there is a hardware choice other than
    // the default to save.
    rig.adapter();
    Player& p = rig.start();
    p.LoopAtEnd = 1;
    p.SaveConfig();
    PlayerRig again;
    again.dir.write("qdr2000.cfg", rig.dir.read("qdr2000.cfg"));
    // An adapter is needed here as well: the file brings back the choice, but port 888 is taken
    // when an adapter answers there.
    again.adapter();
    Player& q = again.start();
    EXPECT_EQ(q.LoopAtEnd, 1);
    EXPECT_EQ(q.HardwareChoice[1], 1);
    EXPECT_EQ(q.Port[1], 888);
}
