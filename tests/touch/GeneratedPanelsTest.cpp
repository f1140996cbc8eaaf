/*
 * Runs the panel generators on a panel whose records and settings already hold marker values, then
 * checks both what was written and what was left alone. The tables list chosen buttons, mainly the
 * first and last of each block, so an offset that is wrong by one shows at a block's edge. The IR
 * generator also takes its port from a scripted prompt, and is run with usable and unusable
 * answers.
 */
#include "dmx/showfile/GeneratedPanels.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

struct Expected {
    int button;
    const char* command;
    const char* text;
    std::int32_t color;
};

// The font size is one argument because a generated panel uses the same size throughout. The
// checks are non-fatal and name the button, so one run reports every wrong entry in the table.
void ExpectButtons(const Panel& p, const std::vector<Expected>& table, const char* font)
{
    for (const Expected& e : table) {
        const PanelButton b = p.button(e.button);
        EXPECT_EQ(b.ButtonCommand, e.command) << "button " << e.button;
        EXPECT_EQ(b.ButtonText, e.text) << "button " << e.button;
        EXPECT_EQ(b.ButtonColor, e.color) << "button " << e.button;
        EXPECT_EQ(b.ButtonFontSize, font) << "button " << e.button;
        EXPECT_TRUE(b.ButtonVisible) << "button " << e.button;
    }
}

// A panel whose records all carry something the generators must not touch.
Panel Marked()
{
    Panel p;
    // The loop takes in record 0 and the last record, which lie outside the smaller generated
    // grids and must come through unchanged.
    for (long n = 0; n <= kPanelLastButton; ++n) {
        PanelButton& b = p.button(n);
        b.ButtonText = "old " + std::to_string(n);
        b.ButtonCommand = "OLD " + std::to_string(n);
        b.ButtonPicture = "old.bmp";
        b.ButtonColor = 42;
        b.ToggleColor = 7;
        b.ToggleText = "t";
        b.AskConfirmation = 1;
    }
    // Button 5 is inside the grids, so its toggle fields show whether a generator overwrites more
    // of a record than it should.
    p.button(5).ToggleMode = 1;
    p.button(5).ToggleCommand = "Chaser1 ON";
    p.Settings.TransportMode = 2;
    p.Settings.ServerAddress = "host";
    p.Settings.NoRedMarking = 1;
    return p;
}

TEST(GeneratedPanels, DefaultPanel)
{
    Panel p = Marked();
    // The generator works in place, so the comparison of untouched records needs a copy taken
    // first.
    const Panel before = p;
    DefaultPanel(p, "Halden Orvalume");
    EXPECT_EQ(p.Settings.Rows, 10);
    EXPECT_EQ(p.Settings.Columns, 8);
    EXPECT_EQ(p.Settings.MainWindowText, "Halden Orvalume  Touch Screen Panel");
    // The 10 x 8 grid splits into 56 cues, 8 chasers, 8 group-up and 8 group-down buttons.
    // Numbering restarts in each block: button 65 is 64 + 1, hence Group1, and button 80 is 72 +
    // 8, hence Group8.
    ExpectButtons(p,
                  {{1, "Cue 1", "Cue  1", 65535},
                   {5, "Cue 5", "Cue  5", 65535},
                   {56, "Cue 56", "Cue  56", 65535},
                   {57, "Chaser1 TOG", "Chaser  1  TOG ", 16711680},
                   {64, "Chaser8 TOG", "Chaser  8  TOG ", 16711680},
                   {65, "Group1 101", "Group  1    UP   ", 16711935},
                   {72, "Group8 101", "Group  8    UP   ", 16711935},
                   {73, "Group1 102", "Group  1  DOWN ", 16711935},
                   {80, "Group8 102", "Group  8  DOWN ", 16711935}},
                  "10");
    EXPECT_EQ(p.button(1).ButtonPicture, "");
    // A toggle button stays one; only the six grid fields changed.
    EXPECT_EQ(p.button(5).ToggleMode, 1);
    EXPECT_EQ(p.button(5).ToggleCommand, "Chaser1 ON");
    EXPECT_EQ(p.button(5).AskConfirmation, 1);
    // Record 0 precedes the grid, 81 is the first one after it and 100 is the last there is.
    for (long n : {0L, 81L, 90L, 100L})
        EXPECT_EQ(p.button(n), before.button(n)) << n;
    EXPECT_EQ(p.Settings.TransportMode, 2);
    EXPECT_EQ(p.Settings.ServerAddress, "host");
    EXPECT_EQ(p.ButtonCount(), 80);
}

TEST(GeneratedPanels, PresetPanel)
{
    Panel p = Marked();
    const Panel before = p;
    PresetPanel(p, "Lumacast");
    EXPECT_EQ(p.Settings.Rows, 12);
    EXPECT_EQ(p.Settings.Columns, 8);
    EXPECT_EQ(p.Settings.MainWindowText, "Lumacast Touch Screen Panel For Presets");
    // The blocks hold 16, 40, 16, 16 and 8 buttons, together the 96 of a 12 x 8 grid, so 97 is the
    // first record that must keep its markers.
    ExpectButtons(p,
                  {{1, "FGR1", "Fixture Group  1", 16776960},
                   {16, "FGR16", "Fixture Group  16", 16776960},
                   {17, "PREPP1", "Position  1", 65280},
                   {56, "PREPP40", "Position  40", 65280},
                   {57, "PRECP1", "Color  1", 65535},
                   {72, "PRECP16", "Color  16", 65535},
                   {73, "PREGP1", "Gobo  1", 16777215},
                   {88, "PREGP16", "Gobo  16", 16777215},
                   {89, "PREAP1", "All Par.  1", 16711935},
                   {96, "PREAP8", "All Par.  8", 16711935}},
                  "8");
    for (long n : {0L, 97L, 100L})
        EXPECT_EQ(p.button(n), before.button(n)) << n;
}

TEST(GeneratedPanels, LearnIRAnsweredWithAPort)
{
    test::FakePrompts prompts;
    prompts.inputs = {std::string("1")};
    Panel p = Marked();
    ASSERT_TRUE(LearnIR(p, "Tidewell", prompts));
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "Select the right Com Port (1 to 4) where the InfraRed Xpander is connected");
    EXPECT_EQ(prompts.log[0].title, "Select Serial Port");
    EXPECT_EQ(p.Settings.Rows, 10);
    EXPECT_EQ(p.Settings.Columns, 10);
    EXPECT_EQ(p.Settings.MainWindowText, "Tidewell Touch Screen Panel For IR learning With IR-XP2");
    // The port answered stands right after SER. In the code that follows, two hex digits carry the
    // memory number less one: memory 17 gives 10, memory 50 gives 31. Learn buttons count from 1
    // again at button 51, so button 100 also carries 31.
    ExpectButtons(p,
                  {{1, "Shell Relaydeck.exe SER 1,2400,n,8,1 6C85F500010FCC", "Play IR Memory  1", 16776960},
                   {17, "Shell Relaydeck.exe SER 1,2400,n,8,1 6C85F510010FCC", "Play IR Memory  17", 16776960},
                   {50, "Shell Relaydeck.exe SER 1,2400,n,8,1 6C85F531010FCC", "Play IR Memory  50", 16776960},
                   {51, "Shell Relaydeck.exe SER 1,2400,n,8,1 6C86F400100000CC", "Learn IR Memory  1", 16711680},
                   {100, "Shell Relaydeck.exe SER 1,2400,n,8,1 6C86F431100000CC", "Learn IR Memory  50", 16711680}},
                  "8");

    // The second run starts from the panel the first one made, so a command still naming port 1
    // would show that old text was kept.
    prompts.inputs = {std::string("3")};
    ASSERT_TRUE(LearnIR(p, "Tidewell", prompts));
    for (long n = 1; n <= 100; ++n)
        EXPECT_NE(p.button(n).ButtonCommand.find("SER 3,2400,n,8,1"), std::string::npos) << n;
    EXPECT_EQ(p.button(51).ButtonText, "Learn IR Memory  1");
    EXPECT_EQ(p.button(51).ButtonCommand, "Shell Relaydeck.exe SER 3,2400,n,8,1 6C86F400100000CC");
    EXPECT_EQ(p.Settings.TransportMode, 2);
    EXPECT_EQ(p.Settings.ServerAddress, "host");
    EXPECT_EQ(p.Settings.NoRedMarking, 1);
}

TEST(GeneratedPanels, LearnIRWithoutANumberLeavesThePanel)
{
    // No answer, an empty answer and text that merely contains a digit are all refused. A refusal
    // must come before the first write, since records and settings are both compared with a fresh
    // marked panel.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("COM2")}) {
        test::FakePrompts prompts;
        prompts.inputs = {answer};
        Panel p = Marked();
        EXPECT_FALSE(LearnIR(p, "Tidewell", prompts));
        for (long n = 0; n <= kPanelLastButton; ++n)
            ASSERT_EQ(p.button(n), Marked().button(n)) << n;
        EXPECT_EQ(p.Settings, Marked().Settings);
    }
}

} // namespace
} // namespace stagora
