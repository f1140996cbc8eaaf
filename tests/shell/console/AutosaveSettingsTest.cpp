// Show settings (chaser values, patch, channel texts, header values) reach
// the autosave as a stored cue does, and Files > Save leaves the autosave
// holding what it saved: after a kill -9, a start with no show named and a
// start naming the show both bring back what the operator last had.

#include "dmx/desk/ChaserPanel.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "ConsoleRig.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

using namespace stagora;

namespace {

// A start after the process ended without its exit road (kill -9): with no
// show named, or naming one as a launcher does.
std::unique_ptr<test::ConsoleRig> StartAfterCrash(const test::TempFolder& dir, const std::string& named = "",
                                                  std::deque<MsgResult> answers = {})
{
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->prompts.answers = std::move(answers);
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad(named);
    rig->console.FaderScreenActivate();
    return rig;
}

bool Holds(const test::TempFolder& dir, const std::string& name, const std::string& line)
{
    std::string text;
    return ReadWholeFile(dir.file(name), text) && text.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The demo show, opened by a start naming it.
struct AutosaveSettings : ::testing::Test {
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
};

TEST_F(AutosaveSettings, SaveThenACrashBringsBackWhatWasSavedAtEveryStart)
{
    {
        auto rig = StartAfterCrash(dir, show);
        Console& c = rig->console;
        rig->run(0.1);
        ASSERT_EQ(c.mem().ChaserInterval[1], "1.5");
        // Set through the inbox, then at once Files > Save: no pulse between.
        c.inbox().SetText("CHASER1 INT 4");
        rig->run(0.1);
        ASSERT_EQ(c.mem().ChaserInterval[1], " 4"); // the panel's form, as typed there
        ASSERT_TRUE(c.fileMenu().SaveShow());
        ASSERT_TRUE(Holds(dir, "demo.asc", "$Chaser1Interval 4"));
        EXPECT_TRUE(Holds(dir, "app/stagora.asc", "$Chaser1Interval 4")) << "the autosave holds what was saved";
    } // kill -9
    for (const std::string& named : {std::string(), show}) {
        SCOPED_TRACE(named.empty() ? "no show named" : "naming the show");
        auto rig = StartAfterCrash(dir, named);
        EXPECT_TRUE(rig->prompts.log.empty()) << "nothing unsaved to ask about: " << rig->prompts.log[0].text;
        EXPECT_EQ(rig->console.mem().ChaserInterval[1], "4");
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
    }
}

TEST_F(AutosaveSettings, SettingsChangedAnywhereOutliveACrash)
{
    {
        auto rig = StartAfterCrash(dir, show);
        Console& c = rig->console;
        rig->run(1.5);
        // The Chaser Panel's interval slider of chaser 1, its start
        // cue through the inbox, a channel's text, a patch entry and the
        // MIDI channel of the show's header.
        c.chaserPanel().VScroll1[1].setValue(35);
        c.inbox().SetText("CHASER1 CUE 3");
        rig->run(0.1);
        c.mem().ChannelTexts[7] = "Cyc left";
        c.mem().PatchChannel[6] = 40;
        c.mem().MidiChannel = 9;
        ASSERT_EQ(c.mem().ChaserInterval[1], " 3.5"); // the slider's form; the file's has no blank
        ASSERT_EQ(c.mem().ChaserFromCue[1], "3");
        rig->run(1.5); // the console's timers run on for a moment
        EXPECT_TRUE(Holds(dir, "app/stagora.asc", "$Chaser1FromCue 3"));
    } // kill -9
    {
        auto rig = StartAfterCrash(dir);
        const ShowMemory& m = rig->console.mem();
        EXPECT_EQ(m.ChaserInterval[1], "3.5");
        EXPECT_EQ(m.ChaserFromCue[1], "3");
        EXPECT_EQ(m.ChannelTexts[7], "Cyc left");
        EXPECT_EQ(m.PatchChannel[6], 40);
        EXPECT_EQ(m.MidiChannel, 9);
    }
    // Named at start, the show's own changes are asked about and Yes brings them back.
    auto rig = StartAfterCrash(dir, show, {MsgResult::Yes});
    ASSERT_EQ(rig->prompts.log.size(), 1u);
    EXPECT_NE(rig->prompts.log[0].text.find("The autosave holds changes to " + show), std::string::npos);
    EXPECT_EQ(rig->console.mem().ChaserFromCue[1], "3");
    EXPECT_EQ(rig->console.mem().PatchChannel[6], 40);
}

} // namespace
