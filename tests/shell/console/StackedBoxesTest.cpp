// Lines a program sends while the console shows boxes: each line the inbox
// took runs, in order, however many boxes one sender stacks; lines that must
// wait for an open box are said in the status bar.
#include "StartedConsole.h"

#include "dmx/engine/CueStore.h"
#include "dmx/shell/CommandInbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

namespace stagora::test {
namespace {

// A preset line that names no preset: the console asks about it in a box.
constexpr const char* kBoxLine = "PREPP1";

// One sender's script, as it comes in while the boxes are open: each open
// box lets the next line in, and runs the console's timers for a moment.
struct StackingSender {
    StartedConsole& c;
    std::deque<std::string> script;
    std::vector<std::string> saidWhileOpen; // status panel 1 inside each box
    int open = 0, mostOpen = 0;             // boxes open now, and at most

    void deliverOne()
    {
        if (script.empty())
            return;
        const std::string line = script.front();
        script.pop_front();
        c.console().inbox().SetText(line, CommandOrigin::LocalProcess);
    }
    void arm()
    {
        c.rig->prompts.whileOpen = [this] {
            mostOpen = std::max(mostOpen, ++open);
            deliverOne();
            saidWhileOpen.push_back(c.console().status().text(1));
            c.runFor(0.02);
            --open;
        };
    }
};

TEST(StackedBoxes, NoLineIsLostAndOneBoxIsOpenAtATime)
{
    StartedConsole c;
    StackingSender sender{c, {}, {}};
    for (int i = 0; i < 34; ++i)
        sender.script.push_back(kBoxLine);
    sender.script.push_back("CNL 74 100");
    sender.script.push_back("CUE 3");
    sender.arm();

    sender.deliverOne();
    // Each box lets the next line in; it runs once the box is answered.
    c.runFor(1);
    EXPECT_EQ(c.rig->prompts.log.size(), 34u) << "every box line asked its box";
    EXPECT_EQ(sender.mostOpen, 1) << "a line sent while a box was open opened its box inside it";
    EXPECT_EQ(c.mem().PresetA[74], 255) << "the channel line after the boxes ran";
    ASSERT_EQ(sender.script.size(), 1u);
    sender.deliverOne();
    c.runFor(6);
    EXPECT_EQ(c.mem().CurrentCue, 3) << "the cue line after the boxes ran";
    EXPECT_EQ(c.console().inbox().PendingCount(), 0u);
    EXPECT_EQ(c.console().status().text(1).find("nested too deeply"), std::string::npos)
        << c.console().status().text(1);
    bool told = false;
    for (const std::string& said : sender.saidWhileOpen)
        told = told || said.find("behind an open box") != std::string::npos;
    EXPECT_TRUE(told) << "the lines held back were never named in the status bar";
}

// REC with commas asks about the decimal separator in a box: the lines sent
// while it is open wait for its answer and then run in order, one box at a
// time.
TEST(StackedBoxes, LinesSentBehindRecsBoxWaitForItsAnswer)
{
    StartedConsole c;
    CommandInbox& inbox = c.console().inbox();
    int open = 0, mostOpen = 0, boxes = 0;
    bool sent = false, storedInFirstBox = false, storedBeforeSecondBox = false;
    c.rig->prompts.whileOpen = [&] {
        mostOpen = std::max(mostOpen, ++open);
        ++boxes;
        if (!sent) {
            sent = true;
            inbox.SetText("REC 15", CommandOrigin::LocalProcess);
            for (int i = 0; i < 6; ++i)
                inbox.SetText("REC 8,2,3", CommandOrigin::LocalProcess);
            c.runFor(0.1);
            storedInFirstBox = CueIndexOfNumber(c.mem(), 15) > 0;
        } else if (boxes == 2) {
            storedBeforeSecondBox = CueIndexOfNumber(c.mem(), 15) > 0;
        }
        --open;
    };
    inbox.SetText("REC 8,2,3", CommandOrigin::LocalProcess);
    ASSERT_TRUE(sent) << "REC 8,2,3 opened no box";
    EXPECT_FALSE(storedInFirstBox) << "REC 15 ran while the box was open";
    c.runFor(1);
    EXPECT_EQ(mostOpen, 1) << "boxes stacked";
    EXPECT_TRUE(storedBeforeSecondBox) << "REC 15 did not run in its turn, once the box was answered";
    EXPECT_GT(CueIndexOfNumber(c.mem(), 15), 0);
    EXPECT_EQ(boxes, 7);
    EXPECT_EQ(inbox.PendingCount(), 0u);
    for (const auto& p : c.rig->prompts.log)
        EXPECT_EQ(p.text, "Only period [.] is as a valid decimal separator");
}

// A queued line opens a box: the lines queued behind it wait for the box,
// the status bar says how many, and they run once it is answered.
TEST(StackedBoxes, LinesQueuedBehindABoxAreNamedAndRunOnceItIsAnswered)
{
    StartedConsole c;
    CommandInbox& inbox = c.console().inbox();
    std::string saidInBox;
    int levelInBox = -1;
    bool tickedInBox = true;
    c.rig->prompts.whileOpen = [&] {
        inbox.SetText("CNL 6 100", CommandOrigin::LocalProcess);
        saidInBox = c.console().status().text(1);
        levelInBox = c.mem().PresetA[5];
        tickedInBox = inbox.TimerEnabled();
    };
    // The cue line waits for the timer, so the box line and the channel
    // lines queue behind it.
    inbox.SetText("CUE 2", CommandOrigin::LocalProcess);
    inbox.SetText(kBoxLine, CommandOrigin::LocalProcess);
    inbox.SetText("CNL 5 100", CommandOrigin::LocalProcess);
    c.runFor(0.1);

    ASSERT_EQ(c.rig->prompts.log.size(), 1u);
    EXPECT_EQ(levelInBox, 0) << "a queued line ran past the open box";
    EXPECT_EQ(saidInBox, "2 lines wait behind an open box");
    EXPECT_FALSE(tickedInBox) << "the inbox's timer polled while the box held its lines";
    EXPECT_EQ(c.mem().PresetA[5], 255);
    EXPECT_EQ(c.mem().PresetA[6], 255);
    EXPECT_EQ(c.console().status().text(1).find("behind an open box"), std::string::npos)
        << "the notice outlived the box";
}

// Lines sent one by one while a macro's box holds the inbox's timer pass
// open have each waited past their tick: none takes another's place. All
// of them are named in the status bar and run in order once the box is
// answered.
TEST(StackedBoxes, NoLineSentBehindAMacrosBoxIsReplaced)
{
    struct Case {
        std::vector<std::string> sent; // while the box is open
        std::string said;
    };
    StartedConsole c;
    const std::string box = c.macro("box.ovl", std::string(kBoxLine) + "\r\n");
    const std::string m1 = c.macro("m1.ovl", "CNL 40 100\r\n");
    const std::string m2 = c.macro("m2.ovl", "CNL 41 100\r\n");
    const std::string m3 = c.macro("m3.ovl", "CNL 42 100\r\n");
    const Case cases[] = {
        {{"MACRO " + m1, "CNL 211 50", "MACRO " + m2}, "3 lines wait behind an open box"},
        {{"MACRO " + m2, "MACRO " + m3, "CUE 3", "CUE 4", "CNL 401 50"}, "5 lines wait behind an open box"},
    };
    for (const Case& k : cases) {
        CommandInbox& inbox = c.console().inbox();
        std::string saidInBox;
        c.rig->prompts.whileOpen = [&] {
            for (const std::string& line : k.sent) {
                inbox.SetText(line, CommandOrigin::LocalProcess);
                c.runFor(0.02);
            }
            saidInBox = c.console().status().text(1);
        };
        for (int ch : {40, 41, 42, 211, 401})
            c.mem().PresetA[ch] = 0;
        // A cue line loads its cue over what a macro line set before it:
        // what lit is seen as the lines run.
        std::vector<double> cuesSeen;
        std::set<int> lit;
        inbox.SetText("MACRO " + box, CommandOrigin::LocalProcess);
        c.runFor(15, [&] {
            if (cuesSeen.empty() || cuesSeen.back() != c.mem().CurrentCue)
                cuesSeen.push_back(c.mem().CurrentCue);
            for (int ch : {40, 41, 42, 211, 401})
                if (c.mem().PresetA[ch] > 0)
                    lit.insert(ch);
        });
        EXPECT_EQ(saidInBox, k.said);
        EXPECT_EQ(inbox.PendingCount(), 0u);
        if (k.sent.size() == 3) {
            EXPECT_EQ(lit, (std::set<int>{40, 41, 211})) << "channel 40 is the first macro's, behind the box";
        } else {
            EXPECT_EQ(lit, (std::set<int>{41, 42, 401})) << "channel 41 is the first macro's, behind the box";
            EXPECT_NE(std::find(cuesSeen.begin(), cuesSeen.end(), 3.0), cuesSeen.end()) << "cue 3 never played";
            EXPECT_EQ(c.mem().CurrentCue, 4);
        }
    }
}

// A box opened by a line the console's timer runs stops none of its other
// timers: the fade under way goes on to its end while the box waits.
TEST(StackedBoxes, ABoxOpenedFromTheTimersStopsNoFade)
{
    StartedConsole c;
    CommandInbox& inbox = c.console().inbox();
    int stateInBox = 0;
    double currentInBox = 0;
    c.rig->prompts.whileOpen = [&] {
        // Cue 2 fades in over 5 s; the box stays open for 6.
        c.runFor(6);
        stateInBox = c.mem().CrossfadeState;
        currentInBox = c.mem().CurrentCue;
    };
    // The cue line waits for the timer, the box line behind it: the box
    // opens inside the timer's own pass, with the fade just started.
    inbox.SetText("CUE 2", CommandOrigin::LocalProcess);
    inbox.SetText(kBoxLine, CommandOrigin::LocalProcess);
    c.runFor(0.1);

    ASSERT_EQ(c.rig->prompts.log.size(), 1u);
    EXPECT_LT(stateInBox, 0) << "the fade stood still while the box was open";
    EXPECT_EQ(currentInBox, 2);
}

} // namespace
} // namespace stagora::test
