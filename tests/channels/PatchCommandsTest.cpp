// The Channels menu's patch and curve commands.

#include "PatchRig.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::PatchRig;

// After the question, two input boxes ask for the first and last dimmer. Each dimmer in that range
// gets its own number as channel, level 100 and type 0. The rebuild and the send then follow once
// each, even when the range turns out to be empty.
TEST(PatchDefault, SetsTheRangeOneToOneThenRebuildsAndSends)
{
    // Answers are read by their leading number and rounded half to even: "2.5" starts at 2, "3.5"
    // at 4, "1x" counts as 1 and " 512" as 512. A first number above the last, such as 10 to 5, is
    // accepted and sets no dimmer.
    struct Case {
        std::optional<std::string> first, last;
        long from, to; // the dimmers set; from > to: none
    } cases[] = {
        {"10", "5", 1, 0}, {"2.5", "3", 2, 3}, {"3.5", "5", 4, 5}, {"510", " 512", 510, 512}, {"1x", "2abc", 1, 2},
    };
    for (const Case& k : cases) {
        PatchRig r;
        // The odd values run eight dimmers past 512, so a write outside the range shows up as a
        // lost 7, 50 or 33.
        for (long d = 1; d <= 520; ++d) {
            r.mem.PatchChannel[d] = 7;
            r.mem.PatchLevel[d] = 50;
            r.mem.DimmerType[d] = 33;
        }
        // The question and the input boxes draw on separate answer lists, so both must be filled
        // before the click.
        r.prompts.answers = {MsgResult::Yes};
        r.answers({k.first, k.last});
        r.patch.PatchMenuClick(5);
        for (long d = 1; d <= 520; ++d) {
            const bool set = d >= k.from && d <= k.to;
            EXPECT_EQ(r.mem.PatchChannel[d], set ? d : 7) << *k.first << " " << d;
            EXPECT_EQ(r.mem.PatchLevel[d], set ? 100 : 50) << *k.first << " " << d;
            EXPECT_EQ(r.mem.DimmerType[d], set ? 0 : 33) << *k.first << " " << d;
        }
        EXPECT_EQ(r.rebuilds, 1);
        EXPECT_EQ(r.sends, 1);
        // Entry 0 of the log is the question, so entry 1 is the first input box.
        EXPECT_EQ(r.prompts.log[1].title, "Set Patch default");
    }
}

TEST(PatchDefault, AnInvalidRangeSaysSoAndChangesNothing)
{
    // The check works on the rounded number, so "0.4" fails as 0. "abc" and "" hold no number and
    // are refused too, and 513 is one past the last channel in use.
    const std::optional<std::string> firsts[] = {"0", "-3", "abc", "", "0.4", "513"};
    for (const auto& first : firsts) {
        PatchRig r;
        r.mem.PatchChannel[1] = 9;
        r.prompts.answers = {MsgResult::Yes};
        r.answers({first, "512"});
        r.patch.PatchMenuClick(5);
        EXPECT_EQ(r.lastMessage(), "Invalid input") << first.value_or("(cancel)");
        EXPECT_EQ(r.mem.PatchChannel[1], 9);
        // An invalid range ends the command before the rebuild and the send, unlike a range that
        // is valid but empty.
        EXPECT_EQ(r.rebuilds + r.sends, 0);
    }
    // The last channel rounded past the channels in use.
    PatchRig r;
    r.prompts.answers = {MsgResult::Yes};
    r.answers({"1", "512.6"});
    r.patch.PatchMenuClick(5);
    EXPECT_EQ(r.lastMessage(), "Invalid input");
    // No to the question rebuilds and sends without asking more.
    PatchRig no;
    // No is not a cancel here, whereas the fixture mode commands neither rebuild nor send after a
    // No.
    no.prompts.answers = {MsgResult::No};
    no.patch.PatchMenuClick(5);
    EXPECT_EQ(no.prompts.log.size(), 1u);
    EXPECT_EQ(no.prompts.log[0].text, "Message 88");
    EXPECT_EQ(no.rebuilds + no.sends, 2);
}

// Two empty answers stand for the whole range, 1 to 512, whereas the default command refuses an
// empty first number. Unpatching sets channel and type to 0 but the level to 100.
TEST(PatchZero, EmptyRangesUnpatchEveryChannelInUse)
{
    PatchRig r;
    r.mem.DimmerType[4] = 12;
    r.mem.PatchLevel[4] = 60;
    r.prompts.answers = {MsgResult::Yes};
    r.answers({"", ""});
    r.patch.PatchMenuClick(6);
    for (long d = 1; d <= 512; ++d) {
        ASSERT_EQ(r.mem.PatchChannel[d], 0) << d;
        ASSERT_EQ(r.mem.PatchLevel[d], 100) << d;
        ASSERT_EQ(r.mem.DimmerType[d], 0) << d;
    }
    // Dimmer 513 lies past the channels in use and still has the one-to-one patch the rig starts
    // with, so the command stopped at 512.
    EXPECT_EQ(r.mem.PatchChannel[513], 513);
    EXPECT_EQ(r.prompts.log[0].text, "Set all to zero?");
    EXPECT_EQ(r.prompts.log[2].title, "Set Patch to zero");
    EXPECT_EQ(r.sends, 1);
}

// A type code holds a class in its tens and a curve in its units. Each command replaces the tens
// and keeps the units: item 11 writes class 1 (24 becomes 14, 75 becomes 15, 3 becomes 13), item
// 15 class 3 and item 20 class 7. Codes of 0 and below stay as they are.
TEST(FixtureModes, ChangeTheClassOfCodedFixtureChannels)
{
    struct Case {
        int index;
        std::vector<long> before, after;
    } cases[] = {
        {11, {0, 24, 75, 3}, {0, 14, 15, 13}},
        {15, {14, 0, 5, -2}, {34, 0, 35, -2}},
        {20, {12, 1, 70, 36}, {72, 71, 70, 76}},
    };
    for (const Case& k : cases) {
        PatchRig r;
        r.fixture(1, 10, 11);
        // A second fixture makes the test fail if the command stops after the first one, and
        // checking both ends of each catches a range cut one channel short.
        r.fixture(2, 20, 21);
        const long channels[] = {10, 11, 20, 21};
        for (int i = 0; i < 4; ++i)
            r.mem.DimmerType[channels[i]] = k.before[std::size_t(i)];
        r.mem.DimmerType[12] = 24; // no fixture's channel
        r.prompts.answers = {MsgResult::Yes};
        r.patch.PatchMenuClick(k.index);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.mem.DimmerType[channels[i]], k.after[std::size_t(i)]) << k.index << " " << channels[i];
        EXPECT_EQ(r.mem.DimmerType[12], 24);
        EXPECT_EQ(r.rebuilds + r.sends, 2);
    }
    // Without fixtures there is no code to change, yet a Yes still rebuilds and sends.
    PatchRig none;
    none.prompts.answers = {MsgResult::Yes};
    none.patch.PatchMenuClick(11);
    EXPECT_EQ(none.rebuilds + none.sends, 2);
    EXPECT_NE(none.prompts.log[0].text.find("HTP mode?\r\rHTP Mode (High Take Precedence)"), std::string::npos);
}

TEST(FixtureModes, NoChangesAndSendsNothing)
{
    // With a Yes each item would change something: 24 on channel 10 would become 14, 34 or 74
    // under items 11, 15 and 20, and 71 on the lamp channel 11 would become 74 or 70 under items
    // 24 and 26. Unchanged codes therefore show that the No was obeyed.
    for (int index : {11, 15, 20, 24, 26}) {
        PatchRig r;
        r.fixture(1, 10, 11);
        r.mem.DimmerType[10] = 24;
        r.mem.ChannelTexts[11] = "LAMP";
        r.mem.DimmerType[11] = 71;
        r.prompts.answers = {MsgResult::No};
        r.patch.PatchMenuClick(index);
        EXPECT_EQ(r.mem.DimmerType[10], 24) << index;
        EXPECT_EQ(r.mem.DimmerType[11], 71) << index;
        EXPECT_EQ(r.rebuilds + r.sends, 0) << index;
    }
}

// These commands keep the class in the tens and replace the units, with 4 for item 24 and 0 for
// item 26, so 71 becomes 74 and then 70. A channel must belong to a fixture and also have a
// matching text.
TEST(LampModes, SnapAndFadeChangeTheCurveDigitOfLampChannels)
{
    PatchRig r;
    r.fixture(1, 10, 12);
    // Leading spaces, lower case and further words do not prevent a match, but "Lam" is too short,
    // so channel 11 keeps 71.
    r.mem.ChannelTexts[10] = "  lamp on";
    r.mem.DimmerType[10] = 71;
    r.mem.ChannelTexts[11] = "Lam";
    r.mem.DimmerType[11] = 71;
    r.mem.ChannelTexts[30] = "LAMP"; // no fixture's channel
    r.mem.DimmerType[30] = 71;
    r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    r.patch.PatchMenuClick(24);
    EXPECT_EQ(r.mem.DimmerType[10], 74);
    r.patch.PatchMenuClick(26);
    EXPECT_EQ(r.mem.DimmerType[10], 70);
    EXPECT_EQ(r.mem.DimmerType[11], 71);
    EXPECT_EQ(r.mem.DimmerType[30], 71);
    EXPECT_EQ(r.rebuilds + r.sends, 0); // the snap digit counts from the next crossfade
}

// Item 2 stores and item 4 recalls, on both pages. Each click uses up one answer, so the list
// reads: store, refuse the recall, recall.
TEST(StoredPatches, StoreChangeRecallBringsPatchAndLevelsBack)
{
    for (int page : {1, 2}) {
        PatchRig r;
        r.mem.PatchChannel[3] = 9;
        r.mem.PatchLevel[3] = 40;
        r.prompts.answers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
        const auto click = [&](int index) {
            page == 1 ? r.patch.Patch1MenuClick(index) : r.patch.Patch2MenuClick(index);
        };
        click(2);
        r.mem.PatchChannel[3] = 4;
        r.mem.PatchLevel[3] = 100;
        r.mem.DimmerType[3] = 12;
        click(4); // No: nothing
        EXPECT_EQ(r.mem.PatchChannel[3], 4);
        click(4);
        EXPECT_EQ(r.mem.PatchChannel[3], 9);
        EXPECT_EQ(r.mem.PatchLevel[3], 40);
        // Recall brings back channel and level only, so the type set after the store survives it.
        EXPECT_EQ(r.mem.DimmerType[3], 12);
        EXPECT_EQ(r.prompts.log[0].text, "Do you want to store actual patch in Patch " + std::to_string(page));
        EXPECT_EQ(r.prompts.log[1].text, "Do you want to replace actual patch with Patch " + std::to_string(page));
        EXPECT_EQ(r.rebuilds + r.sends, 0);
    }
}

// Each click ends in either a recorded start or one more message, so the message count goes 1, 2,
// 2, 3.
TEST(Curves, TheEditorStartsWhenInstalledAndItsAbsenceOrAFailedStartIsSaid)
{
    test::TempFolder programs;
    PatchRig r;
    // Not installed, with or without a programs folder: a box says so.
    r.patch.CurveMenuClick(1);
    ASSERT_EQ(r.messages(), 1);
    EXPECT_NE(r.lastMessage().find("No profile editor is installed"), std::string::npos) << r.lastMessage();
    r.patch.ProgramsFolder = programs.folder();
    r.patch.CurveMenuClick(1);
    ASSERT_EQ(r.messages(), 2);
    EXPECT_NE(r.lastMessage().find("No profile editor is installed"), std::string::npos) << r.lastMessage();
    EXPECT_NE(r.lastMessage().find(programs.file(PatchCommands::kCurveEditor)), std::string::npos) << r.lastMessage();
    EXPECT_EQ(r.prompts.log.back().title, "Warning");
    EXPECT_TRUE(r.launcher.started.empty());

    // The file is looked for at each click, so an editor that appears while the program runs is
    // found the next time.
    programs.write(PatchCommands::kCurveEditor, "#!/bin/sh\n");
    r.patch.CurveMenuClick(1);
    ASSERT_EQ(r.launcher.started.size(), 1u);
    EXPECT_EQ(r.launcher.started[0].program, programs.file(PatchCommands::kCurveEditor));
    EXPECT_EQ(r.messages(), 2);
    r.launcher.succeed = false;
    r.patch.CurveMenuClick(1);
    EXPECT_EQ(r.messages(), 3);
}

TEST(Curves, AProfileLoadsIntoItsCurve)
{
    test::TempFolder dir;
    PatchRig r;
    r.mem.AppFolder = dir.folder();
    std::string profile;
    for (int i = 0; i <= 255; ++i)
        profile += std::to_string(i) + "," + std::to_string(255 - i) + ",0\r\n"; // input, output, spare
    dir.write("dark.prf", profile);
    // One entry serves each click in turn: a good file, a path with no file behind it, then
    // Cancel.
    r.prompts.files = {dir.file("dark.prf"), dir.file("missing.prf"), std::nullopt};
    r.patch.CurveMenuClick(3);
    // Curve 6 fills elements 256 to 511, one for each input. The profile inverts, so input 0 puts
    // 255 at 256 + 0 and input 255 puts 0 at 256 + 255.
    EXPECT_EQ(r.mem.CurveTable[256], 255);
    EXPECT_EQ(r.mem.CurveTable[511], 0);
    // Nothing keeps the choice past the console's end: the operator is told
    // how the next start finds its curve.
    ASSERT_EQ(r.messages(), 1);
    const std::string& said = r.prompts.log.back().text;
    EXPECT_NE(said.find("Curve 6 now follows " + dir.file("dark.prf") + " until the console ends"), std::string::npos)
        << said;
    // The folder named as a folder, without the "/" the program keeps on it.
    EXPECT_NE(said.find("profile6.prf in the program folder " + dir.path() + ": to keep this curve"), std::string::npos)
        << said;
    EXPECT_EQ(r.prompts.requests[0].title, "Load a Profile File");
    EXPECT_EQ(r.prompts.requests[0].filter, "Profile  Files(*.prf)|*.prf");
    EXPECT_EQ(r.prompts.requests[0].folder, dir.folder());
    r.patch.CurveMenuClick(2);
    r.patch.CurveMenuClick(2);
    EXPECT_EQ(r.messages(), 1) << "a missing file and Cancel load nothing and say nothing";
    EXPECT_EQ(r.sends, 0);
}

} // namespace
} // namespace stagora
