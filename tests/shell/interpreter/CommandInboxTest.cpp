#include "ShellFakes.h"

#include "dmx/shell/CommandInbox.h"

#include <gtest/gtest.h>

#include <random>

using namespace stagora;

namespace {

using Strings = std::vector<std::string>;

struct InboxFixture : stagora::test::ShellFixture {
    CommandInbox inbox{*mem, interpreter};
    std::vector<std::pair<std::int32_t, std::string>> replies;
    CommandInbox::StatusReply reply = [this](std::int32_t h, const std::string& s) { replies.emplace_back(h, s); };

    InboxFixture()
    {
        for (const char* head : {"CUE", "GRO", "MAC", "QDR", "QDZ", "ESC"})
            record(head);
    }
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(ConsoleStatus, Fields)
{
    InboxFixture f;
    ShowMemory& m = *f.mem;
    m.CueNumbers[3] = 3.5;
    m.CurrentCue = 3;
    m.ChaserRunning[2] = -1;
    m.ChaserRunning[8] = -1;
    m.GroupLevels(kGroupPercentColumn, -1) = 100;
    const std::string expected = "0000000000000000000003.5" + std::string("0001000000000001") + "FL" + Blanks(94);
    EXPECT_EQ(f.inbox.ConsoleStatus(), expected);
    EXPECT_EQ(expected.size(), kConsoleStatusLength);

    m.CurrentCue = 0;
    EXPECT_EQ(f.inbox.ConsoleStatus().substr(0, 24), std::string(24, '0'));

    // Captions come from the group panel when it is there; every field keeps its width.
    m.CueNumbers[0] = 1234567890123456.0;
    f.inbox.groupCaption = [](int g) { return g == 48 ? std::string("7") : g == 2 ? std::string("100") : ""; };
    const std::string status = f.inbox.ConsoleStatus();
    ASSERT_EQ(status.size(), kConsoleStatusLength);
    EXPECT_EQ(status.substr(40, 4), "  00");
    EXPECT_EQ(status.substr(134), " 7");
}

TEST(ConsoleStatus, GroupCaptionFromTheFaderPercent)
{
    InboxFixture f;
    const long col = kGroupPercentColumn;
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "1"}, {50, "50"}, {99, "99"}, {100, "FL"}};
    for (const auto& [percent, caption] : cases) {
        f.mem->GroupLevels(col, -5) = Integer(percent);
        EXPECT_EQ(GroupLevelCaption(*f.mem, 5), caption) << percent;
    }
}

TEST(CommandInbox, StatusQueries)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"ocx 1234", 1234},   {"OCX  4660", 4660}, {"OCX 12 34", 1234}, {"OCX:77", 77},
        {"OCX 2147483647", 2147483647},
        // No answer: no handle, nothing that fits a 32-bit handle.
        {"OCX", 0},           {"OCX ", 0},         {"OCX 0", 0},        {"OCX -5", 0},
        {"OCX 2147483648", 0}, {"OCX 1e99", 0},    {"OCX abc", 0},
    };
    for (const auto& [text, handle] : cases) {
        InboxFixture f;
        f.inbox.SetText(text, CommandOrigin::LocalProcess, f.reply);
        if (handle == 0) {
            EXPECT_TRUE(f.replies.empty()) << text;
        } else {
            ASSERT_EQ(f.replies.size(), 1u) << text;
            EXPECT_EQ(f.replies[0].first, handle) << text;
            EXPECT_EQ(f.replies[0].second.size(), kConsoleStatusLength);
        }
        EXPECT_EQ(f.inbox.Text(), "") << text;
        EXPECT_TRUE(f.handled.empty()) << text;
        EXPECT_TRUE(f.mci.sent.empty()) << text;
    }
}

TEST(CommandInbox, LongCommandsWaitForTheTimer)
{
    InboxFixture f;
    EXPECT_EQ(f.inbox.Text(), "OEM Message");
    f.inbox.SetText("GRO 1 50");
    EXPECT_EQ(f.lines(), Strings{"GRO 1 50"});
    EXPECT_EQ(f.inbox.Text(), "");

    f.inbox.SetText("CUE 5");
    EXPECT_EQ(f.lines().size(), 1u);
    EXPECT_TRUE(f.inbox.TimerEnabled());
    EXPECT_EQ(f.inbox.Text(), "CUE 5");
    f.inbox.TimerTick();
    EXPECT_EQ(f.lines(), (Strings{"GRO 1 50", "CUE 5"}));
    EXPECT_EQ(f.handled.back().origin, CommandOrigin::LocalProcess);
    EXPECT_FALSE(f.inbox.TimerEnabled());
    EXPECT_EQ(f.inbox.Text(), "");

    // A leading blank makes the head " CU": the line runs at once, as CUE.
    f.inbox.SetText(" CUE 6");
    EXPECT_EQ(f.lines().back(), " CUE 6");
    EXPECT_FALSE(f.inbox.TimerEnabled());
}

// Lines run in the order they came; within one tick a cue line takes the
// place of a waiting cue line, and a macro or player line that of the same
// line sent again; lines for other files and of other kinds keep their
// turn. A status query answers at once and leaves the waiting lines alone.
TEST(CommandInbox, LinesKeepTheirOrderAndALaterCueStands)
{
    struct Case {
        Strings sent;
        Strings atOnce; // run before the first tick
        Strings all;    // run once the timer has stopped
    } cases[] = {
        {{"CUE 2", "CUE 5"}, {}, {"CUE 5"}},
        {{"CUE 5", "GRO 13 40"}, {}, {"CUE 5", "GRO 13 40"}},
        {{"GRO 1 50", "CUE 5", "GRO 2 50"}, {"GRO 1 50"}, {"GRO 1 50", "CUE 5", "GRO 2 50"}},
        {{"CUE 2", "GRO 1 50", "cue 5", "ESC"}, {}, {"GRO 1 50", "cue 5", "ESC"}},
        {{"cue 5", "QDR  a.qdr", "OCX 99", "MACRO x.ovl"}, {}, {"cue 5", "QDR  a.qdr", "MACRO x.ovl"}},
        {{"CUE 2", "MACRO x.ovl"}, {}, {"CUE 2", "MACRO x.ovl"}},
        {{"MACRO x.ovl", "CUE 2", "MACRO y.ovl", "QDZ b.qdz", "CUE 3"},
         {},
         {"MACRO x.ovl", "MACRO y.ovl", "QDZ b.qdz", "CUE 3"}},
        {{"QDR a.qdr", "QDZ b.qdz", "qdr c.qdr"}, {}, {"QDR a.qdr", "QDZ b.qdz", "qdr c.qdr"}},
        {{"MACRO x.ovl", "GRO 1 50", "MACRO x.ovl"}, {}, {"GRO 1 50", "MACRO x.ovl"}},
        {{"CUE 5", "OCX 99"}, {}, {"CUE 5"}},
    };
    for (const Case& k : cases) {
        InboxFixture f;
        for (const std::string& line : k.sent)
            f.inbox.SetText(line, CommandOrigin::LocalProcess, f.reply);
        EXPECT_EQ(f.lines(), k.atOnce) << k.sent[1];
        for (int ticks = 0; f.inbox.TimerEnabled() && ticks < 10; ++ticks)
            f.inbox.TimerTick();
        EXPECT_FALSE(f.inbox.TimerEnabled()) << k.sent[1];
        EXPECT_EQ(f.lines(), k.all) << k.sent[1];
        EXPECT_EQ(f.inbox.Text(), "") << k.sent[1];
        EXPECT_EQ(f.status.writes(1), 0) << k.sent[1];
    }
    InboxFixture f;
    f.inbox.SetText("CUE 5", CommandOrigin::LocalProcess);
    f.inbox.SetText("OCX 99", CommandOrigin::LocalProcess, f.reply);
    EXPECT_EQ(f.replies.size(), 1u) << "the query is answered while the cue waits";
}

// A line that has waited past its tick is never replaced: neither one left
// behind a long-running line nor one that came while the timer's own pass
// was under way (a box it opened stays open for minutes).
TEST(CommandInbox, ALineThatWaitedPastItsTickIsNeverReplaced)
{
    InboxFixture f;
    f.inbox.SetText("MACRO a.ovl");
    f.inbox.SetText("CUE 2");
    f.inbox.TimerTick(); // the macro; the cue waits on
    f.inbox.SetText("CUE 5");
    f.inbox.SetText("CUE 6"); // in the same tick as cue 5: stands for it
    while (f.inbox.TimerEnabled())
        f.inbox.TimerTick();
    EXPECT_EQ(f.lines(), (Strings{"MACRO a.ovl", "CUE 2", "CUE 6"}));

    InboxFixture g;
    g.record("CNL");
    const Strings inPass = {"MACRO m1.ovl", "CNL 211 50", "MACRO m2.ovl", "CUE 3", "CUE 4"};
    g.interpreter.registerHead("MAC", [&](const std::string& line, CommandOrigin) {
        g.handled.push_back({"MAC", line, CommandOrigin::LocalProcess, 0});
        if (line == "MACRO box.ovl")
            for (const std::string& l : inPass)
                g.inbox.SetText(l);
    });
    g.inbox.SetText("MACRO box.ovl");
    g.inbox.TimerTick();
    EXPECT_EQ(g.inbox.PendingCount(), inPass.size());
    while (g.inbox.TimerEnabled())
        g.inbox.TimerTick();
    Strings all = {"MACRO box.ovl"};
    all.insert(all.end(), inPass.begin(), inPass.end());
    EXPECT_EQ(g.lines(), all);
}

// Each waiting line keeps its own origin: a remote line that waits behind
// a local cue is still refused by the interpreter's allow-list.
TEST(CommandInbox, WaitingLinesKeepTheirOrigin)
{
    InboxFixture f;
    f.inbox.SetText("CUE 5", CommandOrigin::LocalProcess);
    f.inbox.SetText("MACRO x.ovl", CommandOrigin::Remote);
    f.inbox.SetText("GRO 1 50", CommandOrigin::Remote);
    while (f.inbox.TimerEnabled())
        f.inbox.TimerTick();
    EXPECT_EQ(f.lines(), (Strings{"CUE 5", "GRO 1 50"}));
    EXPECT_EQ(f.handled[0].origin, CommandOrigin::LocalProcess);
    EXPECT_EQ(f.handled[1].origin, CommandOrigin::Remote);
    EXPECT_NE(f.status.text(1).find("not allowed"), std::string::npos);
}

// Lines that pile up behind a waiting cue reach the bound: the inbox says
// it is full (its owner then stops taking lines) and drops nothing; it says
// it has room again as the queue drains.
TEST(CommandInbox, AFullQueueSaysSoAndKeepsEveryLine)
{
    InboxFixture f;
    std::vector<bool> said;
    f.inbox.onFull = [&](bool full) { said.push_back(full); };
    for (int round = 1; round <= 2; ++round) {
        f.handled.clear();
        said.clear();
        f.inbox.SetText("CUE 1");
        for (std::size_t i = 0; i + 1 < CommandInbox::kMaxPending; ++i)
            f.inbox.SetText("GRO 1 " + std::to_string(i));
        EXPECT_EQ(said, std::vector<bool>{true});
        EXPECT_TRUE(f.inbox.Full());
        // A line its owner still hands over is kept too.
        f.inbox.SetText("GRO 1 last");
        EXPECT_EQ(f.inbox.PendingCount(), CommandInbox::kMaxPending + 1);
        f.inbox.TimerTick(); // the cue
        EXPECT_EQ(said, std::vector<bool>{true});
        f.inbox.TimerTick(); // the rest
        EXPECT_EQ(said, (std::vector<bool>{true, false}));
        EXPECT_FALSE(f.inbox.TimerEnabled());
        ASSERT_EQ(f.lines().size(), CommandInbox::kMaxPending + 1);
        EXPECT_EQ(f.lines().front(), "CUE 1");
        EXPECT_EQ(f.lines().back(), "GRO 1 last");
        EXPECT_EQ(f.status.writes(1), 0);
    }
}

// A waiting line that lets events through sees the timer fire inside it:
// the next line still waits for its own tick.
TEST(CommandInbox, TimerDoesNotNest)
{
    InboxFixture f;
    f.interpreter.registerHead("CUE", [&](const std::string& line, CommandOrigin) {
        f.handled.push_back({"CUE", line, CommandOrigin::LocalProcess, 0});
        f.inbox.SetText("CUE 9");
        f.inbox.TimerTick();
    });
    f.inbox.SetText("CUE 1");
    f.inbox.TimerTick();
    EXPECT_EQ(f.lines(), Strings{"CUE 1"});
    EXPECT_TRUE(f.inbox.TimerEnabled());
}

TEST(CommandInbox, RandomTextsNeverFail)
{
    InboxFixture f;
    std::mt19937 rng(4102);
    const std::string seeds[] = {"OCX 12", "CUE 5", "GRO 1 50", "MACRO a.ovl", "ocx", "play x"};
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[rng() % std::size(seeds)];
        for (int e = int(rng() % 8); e > 0; --e)
            text.insert(text.begin() + long(rng() % (text.size() + 1)), char(rng() % 256));
        f.inbox.SetText(text, CommandOrigin(rng() % 5), f.reply);
        if (rng() % 3 == 0)
            f.inbox.TimerTick();
    }
    for (const auto& r : f.replies) {
        EXPECT_GT(r.first, 0);
        EXPECT_EQ(r.second.size(), kConsoleStatusLength);
    }
}

} // namespace
