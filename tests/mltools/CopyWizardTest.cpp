// The fixture copy wizard: its steps and texts, the question, and the two
// copies of the ticked parameters into the cue selected in the Preset B list.

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/mltools/CopyWizard.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace stagora {
namespace {

struct WizardRig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    StatusTexts status;
    ConsoleViews views;
    CueStore cues{*mem, prompts, status, views};
    Howto wizard{*mem, prompts, cues, "Halden Orvalume"};
    std::map<int, ToggleControl> boxes; // the Moving Light Window's tick boxes
    int selectionWindowShows = 0, selectionWindowUnloads = 0, closes = 0;

    // Source fixture at channels 5..44 (PAN, TILT, DIM, then others; 40
    // channels, boxes for the first 35); a selected fixture at 101..104 with
    // PAN, Pan, TILT, GOBO; a selected channel 200 "PAN" that is no moving light.
    WizardRig()
    {
        mem->ChannelCount = 512;
        scanner& f = mem->Fixtures[1];
        f.FirstChan = 5;
        f.LastChan = 44;
        f.SpotType = "Wash 250";
        mem->CurrentFixture = 1;
        for (long c = 5; c <= 44; ++c) {
            mem->ChannelBeams[c] = "SCAN5/40";
            mem->ChannelTexts[c] = "P" + std::to_string(c);
            mem->PresetA[c] = Long(c);
        }
        mem->ChannelTexts[5] = "PAN";
        mem->ChannelTexts[6] = "TILT";
        mem->ChannelTexts[7] = "DIM";
        mem->ChannelTexts[44] = "GOBO"; // the 40th parameter: no box
        const char* labels[] = {"PAN", "Pan", "TILT", "GOBO"};
        for (long c = 101; c <= 104; ++c) {
            mem->ChannelBeams[c] = " scan101/4";
            mem->ChannelTexts[c] = labels[c - 101];
            mem->ChannelMarks[c] = 2;
        }
        mem->ChannelTexts[200] = "PAN";
        mem->ChannelMarks[200] = 2;
        mem->CueCount = 3;
        const double numbers[] = {0, 1, 12.5, 20};
        for (int k = 1; k <= 3; ++k) {
            mem->CueNumbers[k] = numbers[k];
            mem->CueTexts[k] = "Cue " + std::to_string(k);
        }
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        cues.SelectNextCueEntry(-1);
        for (int k = 1; k <= Howto::kTickBoxes; ++k)
            boxes[k];
        wizard.TickBox = [this](int k) {
            auto it = boxes.find(k);
            return it == boxes.end() ? nullptr : &it->second;
        };
        wizard.ShowSelectionWindow = [this] {
            ++selectionWindowShows;
            return 3000L;
        };
        wizard.UnloadSelectionWindow = [this] { ++selectionWindowUnloads; };
        wizard.CloseWindow = [this] { ++closes; };
        mem->CopyWizardActive = 1;
        wizard.Load(19200);
    }
    void tick(std::initializer_list<int> ks)
    {
        for (int k : ks)
            boxes[k].setValue(true);
    }
    Integer level(long ch, int cue) const { return mem->CueLevels(ch, cue); }
};

TEST(CopyWizard, StepsAndTexts)
{
    WizardRig r;
    EXPECT_EQ(r.wizard.Caption(), "Halden Orvalume How To window");
    EXPECT_EQ(r.wizard.Top, 10);
    EXPECT_EQ(r.wizard.Left, 19200 - 5415);
    EXPECT_EQ(r.wizard.Label1.caption(), "How to... Copy a fixture");
    EXPECT_EQ(r.wizard.Command1[3].caption(), "&Select all");
    EXPECT_TRUE(r.wizard.Command1[4].visible());
    EXPECT_FALSE(r.wizard.Command1[1].visible());
    EXPECT_EQ(r.wizard.lbl.substr(0, 3), "1) ");

    // Select all, then unselect all: every shown box's flag ends at 0.
    r.wizard.CopyWizardAnswer(3);
    EXPECT_TRUE(r.boxes[35].value());
    EXPECT_EQ(r.mem->CopyParameterFlags[35], 1);
    r.wizard.CopyWizardAnswer(4);
    EXPECT_FALSE(r.boxes[1].value());
    EXPECT_EQ(r.mem->CopyParameterFlags[1], 0);

    r.wizard.CopyWizardNext();
    EXPECT_EQ(r.wizard.CopyWizardStep, 1);
    EXPECT_FALSE(r.wizard.Command1[3].visible());
    EXPECT_TRUE(r.wizard.Command1[1].visible());
    EXPECT_EQ(r.wizard.Command1[2].caption(), "&No");
    EXPECT_NE(r.wizard.lbl.find("Wash 250"), std::string::npos);
    EXPECT_NE(r.wizard.lbl.find("\rpress YES, \rotherwhise press NO"), std::string::npos);

    r.wizard.CopyWizardAnswer(1);
    EXPECT_EQ(r.wizard.CopyWizardStep, 2);
    EXPECT_EQ(r.selectionWindowShows, 1);
    EXPECT_EQ(r.wizard.Top, 3000);
    EXPECT_FALSE(r.wizard.Command1[1].visible());

    // Inactive (closed), no handler does anything.
    r.wizard.Unload();
    EXPECT_EQ(r.mem->CopyWizardActive, 0);
    r.wizard.CopyWizardAnswer(3);
    EXPECT_FALSE(r.boxes[1].value());
}

TEST(CopyWizard, CopyIntoTheFixtureItself)
{
    WizardRig r;
    r.tick({1, 3});
    r.wizard.CopyWizardNext();
    // Nothing selected in the Preset B list: no question, nothing written.
    r.wizard.CopyWizardAnswer(2);
    EXPECT_TRUE(r.prompts.log.empty());
    EXPECT_EQ(r.level(5, 2), 0);
    EXPECT_TRUE(r.wizard.Command1[2].visible());
    // No to the question keeps the buttons; the cue is the one selected when asked.
    r.cues.SelectNextCueEntry(0);
    r.prompts.answers = {MsgResult::No};
    r.wizard.CopyWizardAnswer(2);
    EXPECT_EQ(r.level(5, 1), 0);
    EXPECT_TRUE(r.wizard.Command1[2].visible());
    EXPECT_EQ(r.closes, 0);
    r.cues.SelectNextCueEntry(1);
    r.prompts.answers = {MsgResult::Yes};
    r.wizard.CopyWizardAnswer(2);
    EXPECT_EQ(r.prompts.log.back().title, "WARNING");
    EXPECT_EQ(r.prompts.log.back().text,
              "Do you want to put all the parameters of scanner No.  5\r On Cue No.  12.5 Text: Cue 2 ");
    EXPECT_EQ(r.level(5, 2), 5);
    EXPECT_EQ(r.level(6, 2), 0); // unticked
    EXPECT_EQ(r.level(7, 2), 7);
    EXPECT_EQ(r.level(5, 1), 0);
    EXPECT_EQ(r.level(101, 2), 0); // only the fixture itself
    // Preset B holds the edited cue, and the wizard is gone.
    EXPECT_EQ(r.mem->PresetB[5], 5);
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.mem->CopyWizardActive, 0);
}

TEST(CopyWizard, CopyIntoTheSelectedFixtures)
{
    WizardRig r;
    r.tick({1, 2, 35});
    r.mem->ChannelTexts[39] = "GOBO"; // parameter 35, ticked
    r.wizard.CopyWizardNext();
    r.wizard.CopyWizardAnswer(1);
    r.cues.SelectNextCueEntry(2);
    r.prompts.answers = {MsgResult::Yes};
    r.wizard.CopyWizardNext();
    EXPECT_EQ(r.level(101, 3), 5);  // "PAN" receives
    EXPECT_EQ(r.level(102, 3), 0);  // "Pan" does not
    EXPECT_EQ(r.level(103, 3), 6);  // "TILT"
    EXPECT_EQ(r.level(104, 3), 39); // "GOBO" from parameter 35, not 44 past the boxes
    EXPECT_EQ(r.level(200, 3), 0);  // no moving light
    EXPECT_EQ(r.level(5, 3), 0);    // the source is not selected
    EXPECT_EQ(r.selectionWindowUnloads, 1);
    EXPECT_EQ(r.closes, 1);

    // With no fixture selected nothing is written, yet both windows close.
    WizardRig none;
    none.tick({1});
    for (long c = 101; c <= 200; ++c)
        none.mem->ChannelMarks[c] = 0;
    none.wizard.CopyWizardNext();
    none.wizard.CopyWizardAnswer(1);
    none.cues.SelectNextCueEntry(0);
    none.mem->PresetB[101] = 77;
    none.prompts.answers = {MsgResult::Yes};
    none.wizard.CopyWizardNext();
    EXPECT_EQ(none.level(101, 1), 0);
    EXPECT_EQ(none.mem->PresetB[101], 0); // reloaded from the cue
    EXPECT_EQ(none.closes, 1);
    EXPECT_EQ(none.selectionWindowUnloads, 1);
}

} // namespace
} // namespace stagora
