// The console's ends and what survives them: a macro running when the exit
// is asked, a macro calling itself, cues and shows reaching the autosave by
// every road (so a crash keeps them), a journal section the disk could not
// take, the caption of a restored show, and the demo opened at a first start
// only.

#include "dmx/cues/CueEdit.h"
#include "dmx/cues/CuesFromCommands.h"
#include "dmx/cues/DeletePanel.h"
#include "dmx/cues/PresetRecalibration.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/desk/DeskDrops.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/MacroFiles.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/shell/ConsoleAdapters.h"
#include "dmx/mltools/CopyWizard.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/shell/ui/DisplayLoss.h"
#include "dmx/showfile/DayFiles.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/HandOffIni.h"
#include "ConsoleRig.h"
#include "StartedConsole.h"
#include "support/FixtureDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <sys/resource.h>

#include <QtGlobal>

using namespace stagora;

namespace {

// The next start after the process ended without its exit road (kill -9, a crash).
std::unique_ptr<test::ConsoleRig> StartAfterCrash(const test::TempFolder& dir)
{
    return test::ConsoleRig::StartedNaming(dir, "");
}

// A start as a launcher or a desktop icon makes it, naming a show.
std::unique_ptr<test::ConsoleRig> StartNaming(const test::TempFolder& dir, const std::string& show)
{
    return test::ConsoleRig::StartedNaming(dir, show);
}

std::vector<double> CueNumbers(const ShowMemory& m)
{
    std::vector<double> numbers;
    for (int k = 1; k <= m.CueCount; ++k)
        numbers.push_back(m.CueNumbers[k]);
    return numbers;
}

long Sent(const test::ConsoleRig& rig, const std::string& prefix)
{
    return long(std::count_if(rig.media.sent.begin(), rig.media.sent.end(),
                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

void RunExitRoad(Console& c)
{
    c.FaderQueryUnload();
    c.FaderUnload();
    c.MainUnload();
}

} // namespace

TEST(ExitRoad, StopsARunningMacroAndWaitsOnlyForTheExitMacro)
{
    test::StartedConsole c;
    // Twenty lines that each leave a mark, half a second apart.
    std::string lines;
    for (int i = 1; i <= 20; ++i)
        lines += "mark " + std::to_string(i) + "\r\nDELAY 0.5\r\n";
    const std::string show = c.macro("show.ovl", lines);
    c.macro("app/OVLClose.ovl", "closing 1\r\nDELAY 0.3\r\nclosing 2\r\n");
    c.run("MACRO " + show);
    c.runFor(1.2);
    const long marksBefore = Sent(*c.rig, "mark ");
    ASSERT_GE(marksBefore, 2);
    ASSERT_TRUE(c.console().macros().Running());

    const double asked = c.rig->clock.monotonicSeconds();
    RunExitRoad(c.console());
    EXPECT_EQ(Sent(*c.rig, "mark "), marksBefore) << "no line of the running macro after the exit was asked";
    EXPECT_EQ(Sent(*c.rig, "closing "), 2) << "the exit macro runs to its end";
    EXPECT_LT(c.rig->clock.monotonicSeconds() - asked, 1.0) << "the exit waits for the exit macro alone";
    EXPECT_FALSE(c.console().macros().Running());
    EXPECT_EQ(c.rig->ended, 1);
}

// The exit macro's bound counts from its start: a box its first line opens
// (answered after 8 s here, as the menu's Exit lets the operator do) is
// within it, and a 5 s wait after the box is cut at 10 s.
TEST(ExitRoad, TheExitMacrosBoundCountsFromItsFirstLine)
{
    test::StartedConsole c;
    c.macro("app/OVLClose.ovl", "PREPP1\r\nclosing 1\r\nDELAY 5\r\nclosing 2\r\n");
    c.rig->prompts.whileOpen = [&] { c.rig->clock.advance(8); };
    const double asked = c.rig->clock.monotonicSeconds();
    RunExitRoad(c.console());
    ASSERT_EQ(c.rig->prompts.log.size(), 1u) << "the box of the first line";
    EXPECT_EQ(Sent(*c.rig, "closing "), 1);
    EXPECT_LT(c.rig->clock.monotonicSeconds() - asked, 10.5);
    EXPECT_EQ(c.rig->ended, 1);
}

// Lines the inbox took and had not run yet when the exit came run before the
// saves, in order; lines held behind a box of a line still under way cannot
// run in their turn and are named on stderr instead.
TEST(ExitRoad, LinesTheInboxStillHoldsRunOrAreNamed)
{
    {
        test::StartedConsole c;
        CommandInbox& inbox = c.console().inbox();
        // A cue line waits for its tick; the channel line waits behind it.
        inbox.SetText("CUE 2", CommandOrigin::LocalProcess);
        inbox.SetText("CNL 5 100", CommandOrigin::LocalProcess);
        ASSERT_EQ(inbox.PendingCount(), 2u);
        RunExitRoad(c.console());
        EXPECT_EQ(c.mem().CurrentCue, 2);
        EXPECT_EQ(c.mem().PresetA[5], 255);
        EXPECT_EQ(inbox.PendingCount(), 0u);
    }
    {
        test::StartedConsole c;
        CommandInbox& inbox = c.console().inbox();
        std::string said;
        bool exited = false;
        c.rig->prompts.whileOpen = [&] {
            if (std::exchange(exited, true))
                return;
            inbox.SetText("CNL 6 100", CommandOrigin::LocalProcess);
            testing::internal::CaptureStderr();
            RunExitRoad(c.console());
            said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(c.mem().PresetA[6], 0) << "a line ran while the line before it stood in its box";
        };
        inbox.SetText("PREPP1", CommandOrigin::LocalProcess);
        EXPECT_NE(said.find("\"CNL 6 100\""), std::string::npos) << said;
        EXPECT_EQ(inbox.PendingCount(), 0u);
    }
}

// Consoles B, A2 and C of one user, started in that order; A2 and C end
// together while B runs on. Their processes still live while they write
// the hand-off file, in either order: it must name B.
TEST(ExitRoad, TwoConsolesEndingTogetherLeaveTheHandOffNamingTheOneThatRunsOn)
{
    for (const bool a2First : {true, false}) {
        test::TempFolder dir;
        const std::string windir = dir.path() + "/win";
        const auto b = StartAfterCrash(dir);
        const auto a2 = StartAfterCrash(dir);
        const auto c = StartAfterCrash(dir);
        ASSERT_EQ(ReadHandOffInbox(windir), c->console.inboxHandle());
        (a2First ? a2 : c)->console.FaderQueryUnload();
        (a2First ? c : a2)->console.FaderQueryUnload();
        EXPECT_EQ(ReadHandOffInbox(windir), b->console.inboxHandle()) << (a2First ? "A2 first" : "C first");
    }
}

TEST(Macros, ACallOfItselfStopsAtTheNestingLimitAndSaysSo)
{
    test::StartedConsole c;
    const std::string self = c.dir.file("self.ovl");
    c.macro("self.ovl", "pass\r\nMACRO " + self + "\r\n");
    c.run("MACRO " + self);
    c.runFor(0.5);
    EXPECT_EQ(Sent(*c.rig, "pass"), MacroFiles::kMaxDepth);
    EXPECT_FALSE(c.console().macros().Running());
    const std::string said = c.console().status().text(1);
    EXPECT_NE(said.find("nest at most 10 deep"), std::string::npos) << said;
    EXPECT_NE(said.find(self), std::string::npos) << said;
}

TEST(Autosave, CuesStoredAndDeletedByCommandsAndShowsOpenedOutliveACrash)
{
    test::TempFolder dir;
    const std::string first = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
    {
        auto rig = std::make_unique<test::ConsoleRig>(dir.path());
        Console& c = rig->console;
        c.MainWindowLoad();
        c.FaderScreenLoad(first);
        c.FaderScreenActivate();
        // A show opened by FILEOPEN from the inbox, then a cue stored by REC the same way.
        c.inbox().SetText("FILEOPEN " + other);
        rig->run(0.1);
        ASSERT_EQ(c.mem().ShowFileName, other);
        c.mem().PresetA[30] = 99;
        c.inbox().SetText("REC 7 1 1");
        rig->run(0.1);
        ASSERT_EQ(c.mem().CueCount, 6);
    }
    {
        auto rig = StartAfterCrash(dir);
        Console& c = rig->console;
        EXPECT_EQ(c.mem().ShowFileName, other);
        EXPECT_EQ(CueNumbers(c.mem()), (std::vector<double>{1, 2, 3, 4, 5, 7}));
        EXPECT_EQ(c.mem().CueLevels(30, 6), 99);
        EXPECT_EQ(c.MainCaption(), "Halden Orvalume Ver. 9.79     File: " + other)
            << "the caption names the file Save writes";

        // Cue 2 deleted on the delete panel, the panel left without OK.
        rig->prompts.answers = {MsgResult::Yes};
        c.deletePanel().Load();
        c.deletePanel().DeleteClickedCue(1);
        c.deletePanel().Exit();
        ASSERT_EQ(c.mem().CueCount, 5);
        // Channels To Cues: channels 40 and 41 as cues 10 and 11.
        rig->prompts.answers = {MsgResult::Yes};
        rig->prompts.inputs = {"40", "41", "100", "10", "0"};
        c.cueRecorder().AssignChannelsToCues();
        ASSERT_EQ(c.mem().CueCount, 7);
        // Cue 3 renumbered to 8: it leaves its old number.
        ASSERT_TRUE(c.cues().RenumberCue("8", 2, 0));
    }
    auto rig = StartAfterCrash(dir);
    EXPECT_EQ(CueNumbers(rig->console.mem()), (std::vector<double>{1, 4, 5, 7, 8, 10, 11}));
    EXPECT_EQ(rig->console.mem().CueLevels(9, 5), 255) << "cue 8 holds what cue 3 held";
    EXPECT_EQ(rig->console.mem().CueLevels(41, 7), 255);
}

TEST(Autosave, WithNoShowNamedOnlyAFirstStartOpensTheDemo)
{
    // Program folders seeded with the demo, as the program seeds its own.
    test::TempFolder dir, named;
    for (const test::TempFolder* f : {&dir, &named}) {
        EnsureFolder(f->file("app"), 0700);
        test::ConsoleRig::CopyDemoShow(*f, "app/demo.asc");
    }
    const std::string demo = dir.file("app/demo.asc");
    {
        auto rig = StartAfterCrash(dir);
        Console& c = rig->console;
        ASSERT_EQ(c.mem().ShowFileName, demo) << "the first start opens the demo";
        ASSERT_EQ(c.mem().CueCount, 5);
        c.inbox().SetText("REC 77 2 2");
        rig->run(0.1);
        ASSERT_EQ(c.mem().CueCount, 6);
    }
    // Every later start brings the last show back, never the demo over it.
    for (int start = 2; start <= 3; ++start) {
        auto rig = StartAfterCrash(dir);
        EXPECT_EQ(CueNumbers(rig->console.mem()), (std::vector<double>{1, 2, 3, 4, 5, 77})) << start;
        EXPECT_EQ(rig->console.mem().ShowFileName, demo) << start;
    }
    // A show named at a first start opens instead of the demo.
    const std::string other = test::ConsoleRig::CopyDemoShow(named, "other.asc");
    test::ConsoleRig rig(named.path());
    rig.console.MainWindowLoad();
    rig.console.FaderScreenLoad(other);
    EXPECT_EQ(rig.console.mem().ShowFileName, other);
}

// Cue 77 recorded through the inbox of a console started on show, then the
// process killed: the journal alone holds the cue.
std::string RecordThenKill(const test::TempFolder& dir, const std::string& show)
{
    {
        auto rig = StartNaming(dir, show);
        rig->console.inbox().SetText("REC 77 2 2");
        rig->run(0.1);
        EXPECT_EQ(rig->console.mem().CueCount, 6);
    }
    std::string journal;
    EXPECT_TRUE(ReadWholeFile(dir.file("app/stagora.asc"), journal));
    EXPECT_NE(journal.find("\r\nCUE 77\r\n"), std::string::npos);
    return journal;
}

const std::vector<double> kDemoCues{1, 2, 3, 4, 5};
const std::vector<double> kDemoCuesAnd77{1, 2, 3, 4, 5, 77};

TEST(Autosave, AStartNamingItsShowAsksBeforeTheJournalsChangesAreDropped)
{
    const struct {
        const char* what;
        MsgResult answer;
        bool exitWhileAsked; // a signal closes the box
        bool broughtBack;
    } cases[] = {
        {"Yes", MsgResult::Yes, false, true},
        {"No", MsgResult::No, false, false},
        {"Escape", MsgResult::Cancel, false, true},
        {"a signal while the box stands", MsgResult::No, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        const std::string saved = dir.read("show.asc");
        const std::string journal = RecordThenKill(dir, show);

        // The same start again.
        test::ConsoleRig rig(dir.path());
        Console& c = rig.console;
        rig.prompts.answers = {k.answer};
        if (k.exitWhileAsked)
            rig.prompts.whileOpen = [&] {
                rig.prompts.whileOpen = nullptr;
                c.ExitAsked();
            };
        c.MainWindowLoad();
        c.FaderScreenLoad(show);
        const std::string kept = dir.file("app/stagora-kept.asc");
        ASSERT_EQ(rig.prompts.log.size(), 1u);
        EXPECT_EQ(rig.prompts.log[0].text, "The autosave holds changes to " + show +
                                               " that were never saved in that file.\r\r"
                                               "Yes: bring these changes back.\r"
                                               "No: open " + show + " as it was last saved.\r\r"
                                               "Either way the autosave as it was is kept as " + kept + ".");
        EXPECT_EQ(CueNumbers(c.mem()), k.broughtBack ? kDemoCuesAnd77 : kDemoCues);
        EXPECT_EQ(c.mem().ShowFileName, show);
        EXPECT_EQ(c.MainCaption(), "Halden Orvalume Ver. 9.79     File: " + show);
        EXPECT_EQ(dir.read("app/stagora-kept.asc"), journal) << "kept whatever the answer";
        EXPECT_EQ(dir.read("show.asc"), saved) << "the show file is only written by Save";
        // What the start chose is what the next crash brings back.
        const auto after = StartAfterCrash(dir);
        EXPECT_EQ(CueNumbers(after->console.mem()), k.broughtBack ? kDemoCuesAnd77 : kDemoCues);
        EXPECT_EQ(after->console.mem().ShowFileName, show);
    }
}

TEST(Autosave, AStartNamingAShowAsksOnlyAboutUnsavedChangesOfThatShow)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
    const std::string kept = dir.file("app/stagora-kept.asc");
    auto noBox = [](const test::ConsoleRig& rig) { return rig.prompts.log.empty(); };
    // A first start, then a start over an autosave that holds the show as saved.
    for (int start = 1; start <= 2; ++start) {
        const auto rig = StartNaming(dir, show);
        EXPECT_TRUE(noBox(*rig)) << start;
        EXPECT_EQ(CueNumbers(rig->console.mem()), kDemoCues) << start;
        EXPECT_EQ(rig->console.mem().ShowFileName, show) << start;
    }
    // Another show, saved as the autosave holds it: nothing to keep.
    {
        const auto rig = StartNaming(dir, other);
        EXPECT_TRUE(noBox(*rig));
        EXPECT_EQ(rig->console.mem().ShowFileName, other);
    }
    EXPECT_FALSE(FileExists(kept));

    // A show named that is not there: said, and the last show comes back, changes and all.
    const std::string journal = RecordThenKill(dir, show);
    {
        const auto rig = StartNaming(dir, dir.file("gone.asc"));
        EXPECT_EQ(rig->prompts.log.size(), 1u);
        EXPECT_EQ(CueNumbers(rig->console.mem()), kDemoCuesAnd77);
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
    }
    EXPECT_FALSE(FileExists(kept));
    // Another show over changes never saved: dropped on the operator's word,
    // and kept all the same.
    {
        test::ConsoleRig rig(dir.path());
        rig.prompts.answers = {MsgResult::No};
        rig.console.MainWindowLoad();
        rig.console.FaderScreenLoad(other);
        EXPECT_EQ(rig.prompts.log.size(), 1u);
        EXPECT_EQ(CueNumbers(rig.console.mem()), kDemoCues);
        EXPECT_EQ(rig.console.mem().ShowFileName, other);
    }
    EXPECT_EQ(dir.read("app/stagora-kept.asc"), journal);
}

// A start that opens today's calendar day file keeps the autosave's work as
// a start naming that file does: asked about changes of the same show, kept
// beside it either way, and kept without a word when the work is another show's.
TEST(Autosave, TodaysDayFileAtStartKeepsTheAutosavesWork)
{
    const struct {
        const char* what;
        bool sameShow;      // the run before worked on the day file itself
        bool recorded;      // and left work no file holds
        MsgResult answer;
        std::vector<double> cues;
    } cases[] = {
        {"its own changes, Yes", true, true, MsgResult::Yes, kDemoCuesAnd77},
        {"its own changes, No", true, true, MsgResult::No, kDemoCues},
        {"another show's work", false, true, MsgResult::Yes, kDemoCues},
        {"the day file as saved", true, false, MsgResult::Yes, kDemoCues},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempFolder dir;
        const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir);
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        std::string journal;
        {
            auto rig = StartNaming(dir, k.sameShow ? day : other);
            rig->console.mem().SyncType = 11;
            rig->console.session().WriteConfig();
            if (k.recorded) {
                rig->console.inbox().SetText("REC 77 2 2");
                rig->run(0.1);
                ASSERT_EQ(rig->console.mem().CueCount, 6);
            }
            ASSERT_TRUE(ReadWholeFile(dir.file("app/stagora.asc"), journal));
        }
        // The next start after a crash, no show named.
        test::ConsoleRig rig(dir.path());
        rig.prompts.answers = {k.answer};
        rig.console.MainWindowLoad();
        rig.console.FaderScreenLoad("");
        ASSERT_EQ(rig.console.mem().SyncType, 11);
        const bool asked = k.sameShow && k.recorded;
        ASSERT_EQ(rig.prompts.log.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(rig.prompts.log[0].text.rfind("The autosave holds changes to " + day, 0), 0u);
        }
        EXPECT_EQ(CueNumbers(rig.console.mem()), k.cues);
        EXPECT_EQ(rig.console.mem().ShowFileName, day);
        const std::string kept = dir.file("app/stagora-kept.asc");
        if (k.recorded) {
            EXPECT_EQ(dir.read("app/stagora-kept.asc"), journal) << "the autosave as it was";
        } else {
            EXPECT_FALSE(FileExists(kept)) << "nothing to keep";
        }
    }
}

TEST(Autosave, AJournalSectionTheDiskCannotTakeIsCutBackAndSaidOnce)
{
    test::StartedConsole c;
    const std::string autosave = c.dir.path() + "/app/stagora.asc";
    std::string before;
    ASSERT_TRUE(ReadWholeFile(autosave, before));
    // The file may grow by a few bytes only: the next section is cut short.
    for (long ch = 1; ch <= 512; ++ch)
        c.mem().PresetA[ch] = 200;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = rlim_t(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::size_t boxes = c.rig->prompts.log.size();
    c.run("REC 8 1 1");
    c.run("REC 9 1 1");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    std::string after;
    ASSERT_TRUE(ReadWholeFile(autosave, after));
    EXPECT_EQ(after, before) << "no half section stays in the autosave";
    ASSERT_EQ(c.rig->prompts.log.size(), boxes + 1) << "told once for both stores";
    EXPECT_NE(c.rig->prompts.log.back().text.find("could not be written"), std::string::npos);

    // Room again: the next store reaches the autosave.
    c.run("REC 10 1 1");
    ASSERT_TRUE(ReadWholeFile(autosave, after));
    EXPECT_NE(after.find("CUE 10"), std::string::npos);
}

// A crash in the middle of a REC's append: the next start brings the show
// back as it was before that store and says so where the operator looks.
TEST(Autosave, AStoreCutShortByACrashIsLeftOutAndSaidAtTheNextStart)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    const std::string autosave = dir.path() + "/app/stagora.asc";
    {
        auto rig = StartNaming(dir, show);
        rig->run(1.5); // the start's changes reach the autosave: REC appends
        rig->console.mem().PresetA[30] = 99;
        rig->console.inbox().SetText("REC 7 1 1");
        rig->run(0.1);
        ASSERT_EQ(rig->console.mem().CueCount, 6);
    }
    std::string journal;
    ASSERT_TRUE(ReadWholeFile(autosave, journal));
    ASSERT_NE(journal.find("\r\n! SECTION "), std::string::npos);
    ASSERT_TRUE(WriteFileAtomically(autosave, journal.substr(0, journal.size() - 40)));
    ::testing::internal::CaptureStderr();
    auto rig = StartAfterCrash(dir);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CueNumbers(rig->console.mem()), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_NE(said.find("ends in a store cut short when the console stopped (cue 7)"), std::string::npos) << said;
    EXPECT_NE(rig->console.status().text(1).find("(cue 7)"), std::string::npos) << rig->console.status().text(1);
}

// A copy kept of an autosave that ends in a store cut short holds only its
// whole part: the copy is no autosave, and opened it is read whole, so the
// half store must not be in it.
TEST(Autosave, ACopyKeptOfAnAutosaveCutShortHoldsOnlyItsWholePart)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
    {
        auto rig = StartNaming(dir, show);
        rig->run(1.5);
        for (const char* rec : {"REC 6 1 1", "REC 7 1 1"}) {
            rig->console.mem().PresetA[30] = 99;
            rig->console.inbox().SetText(rec);
            rig->run(0.1);
        }
    }
    std::string journal;
    ASSERT_TRUE(ReadWholeFile(dir.file("app/stagora.asc"), journal));
    ASSERT_TRUE(WriteFileAtomically(dir.file("app/stagora.asc"), journal.substr(0, journal.size() - 40)));
    // A start naming another show, before any pulse: No drops the work on
    // demo.asc (cue 6), with a copy kept.
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->prompts.answers = {MsgResult::No};
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad(other);
    rig->console.FaderScreenActivate();
    ASSERT_EQ(rig->console.mem().ShowFileName, other);
    const std::string kept = dir.read("app/stagora-kept.asc");
    ASSERT_NE(kept.find("\r\nCUE 6\r\n"), std::string::npos);
    EXPECT_EQ(kept.find("\r\nCUE 7\r\n"), std::string::npos) << "the cut store stays out";
    rig->prompts.log.clear();
    rig->console.inbox().SetText("FILEOPEN " + dir.file("app/stagora-kept.asc"));
    rig->run(0.1);
    EXPECT_EQ(CueNumbers(rig->console.mem()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    for (const auto& box : rig->prompts.log)
        ADD_FAILURE() << box.text;
}

// A show deep in a tree of folders: the autosave's first line, the
// console's own comment naming the show's file, is longer than a show line
// may be. It is no line of the operator's: no start calls it too long, and
// the show comes back under its name with what was stored, also where the
// path is too long for the autosave's "$$SHOWTEXT" line itself.
TEST(Autosave, ALongShowPathTripsNoLineTooLongAtTheNextStart)
{
    for (const std::size_t length : {350u, 420u, 1200u}) {
        SCOPED_TRACE(length);
        test::TempFolder dir;
        std::string folder = "shows";
        while (dir.file(folder).size() + 12 < length)
            folder += "/" + std::string(std::min<std::size_t>(40, length - dir.file(folder).size() - 12), 'd');
        std::filesystem::create_directories(dir.file(folder));
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, folder + "/my show.asc");
        ASSERT_GE(show.size(), length);
        {
            auto rig = StartNaming(dir, show);
            rig->run(1.5);
            rig->console.inbox().SetText("REC 7 1 1");
            rig->run(0.1);
        }
        std::string autosave;
        ASSERT_TRUE(ReadWholeFile(dir.file("app/stagora.asc"), autosave));
        ASSERT_GT(autosave.find("\r\n"), 400u) << "the base line is longer than a show line";
        auto rig = StartAfterCrash(dir);
        for (const auto& box : rig->prompts.log)
            ADD_FAILURE() << box.text;
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
        EXPECT_EQ(CueNumbers(rig->console.mem()), (std::vector<double>{1, 2, 3, 4, 5, 7}));
    }
}

// Every writer of a cue's levels journals what it changed at once: a crash
// right after it (no pulse in between) keeps the change. Fixture 1 is DIM,
// PAN, TILT at channels 20-22, Preset A holding 100, 110, 120; the demo
// show's cues 1-5 hold none of it.
TEST(Autosave, EveryWriterOfACuesLevelsOutlivesACrashAtOnce)
{
    const auto pan = [](const ShowMemory& m, int k) { return int(m.CueLevels(21, k)); };
    struct Case {
        const char* writer;
        std::function<void(test::ConsoleRig&)> write;
        std::function<bool(const ShowMemory&)> kept;
    } cases[] = {
        {"copy wizard into the fixture",
         [](test::ConsoleRig& r) {
             Console& c = r.console;
             c.lightWindow().CopyParametersButtonClick(); // the tick boxes
             c.mem().CopyWizardActive = 1;
             c.copyWizard().Load(15360);
             c.copyWizard().CopyWizardAnswer(3); // select all
             c.copyWizard().CopyWizardNext();
             c.cues().SelectNextCueEntry(1);
             r.prompts.answers = {MsgResult::Yes};
             c.copyWizard().CopyWizardAnswer(2);
         },
         [&](const ShowMemory& m) { return pan(m, 2) == 110 && m.CueLevels(22, 2) == 120; }},
        {"<Cue", [](test::ConsoleRig& r) { r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
                                           r.console.lightWindow().MovingLightToolbarClick(31); },
         [&](const ShowMemory& m) { return pan(m, 2) == 110 && pan(m, 4) == 0; }},
        {"<Cue>", [](test::ConsoleRig& r) { r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
                                            r.console.lightWindow().MovingLightToolbarClick(32); },
         [&](const ShowMemory& m) { return pan(m, 2) == 110 && pan(m, 4) == 110; }},
        {"Cue>", [](test::ConsoleRig& r) { r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
                                           r.console.lightWindow().MovingLightToolbarClick(33); },
         [&](const ShowMemory& m) { return pan(m, 2) == 0 && pan(m, 4) == 110; }},
        {"position preset recalibration",
         [](test::ConsoleRig& r) {
             ShowMemory& m = r.console.mem();
             // Cues 1 and 4 stand at the old position 90/95, cue 5 elsewhere.
             m.PresetABackup[21] = 90;
             m.PresetABackup[22] = 95;
             for (int k : {1, 4}) {
                 m.CueLevels(21, k) = 90;
                 m.CueLevels(22, k) = 95;
             }
             m.CueLevels(21, 5) = 91;
             m.CueLevels(22, 5) = 95;
             m.Fixtures[1].Selected = -1;
             r.console.session().WriteConfig();
             RecalibratePresets(m, r.prompts, r.console.views());
         },
         [&](const ShowMemory& m) {
             return pan(m, 1) == 110 && m.CueLevels(22, 1) == 120 && pan(m, 4) == 110 && pan(m, 5) == 91;
         }},
        {"channels dropped onto Preset B",
         [](test::ConsoleRig& r) {
             ShowMemory& m = r.console.mem();
             m.SelectedChannels[0] = 1;
             m.SelectedChannels[1] = 21;
             m.DragSource = DragCode::Channels;
             r.console.cues().SelectNextCueEntry(3); // from the cue on stage (3) to cue 4
             r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
             r.console.drops().DragOnPresetB();
         },
         [&](const ShowMemory& m) { return pan(m, 3) == 110 && pan(m, 4) == 110 && pan(m, 5) == 0; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.writer);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        {
            auto rig = StartNaming(dir, show);
            Console& c = rig->console;
            ShowMemory& m = c.mem();
            test::DefineFixture(m, 20, 3);
            m.ChannelTexts[20] = "DIM";
            m.ChannelTexts[21] = "PAN";
            m.ChannelTexts[22] = "TILT";
            c.fixtureList().aggiornacomboscanners();
            m.CurrentFixture = 1;
            c.lightWindow().Attivazione();
            // The cue on stage (and Preset A's list) is cue 3.
            c.cues().SelectPresetAEntry(2);
            m.PresetA[20] = 100;
            m.PresetA[21] = 110;
            m.PresetA[22] = 120;
            ASSERT_TRUE(c.session().WriteConfig());
            k.write(*rig);
            EXPECT_TRUE(k.kept(m)) << "written in memory";
        }
        auto next = StartAfterCrash(dir);
        EXPECT_TRUE(k.kept(next->console.mem()));
    }
}

// Every edit of a cue's own values reaches the autosave with the edit
// itself: a crash right after it (no pulse in between) keeps the edit. The
// cue editor's cells (of one cue, and the row for all cues), and the chaser
// panel's link drop and fade interval. The demo show's cues are 1-5, their
// in times 3, 5, 2, 8, 0; cue 3 is "Scene two: back light", in 2 s, out 4 s.
TEST(Autosave, EveryCueEditOutlivesACrashAtOnce)
{
    using C = CueEdit::Column;
    using Edit = std::function<void(test::ConsoleRig&)>;
    // cue 0: the row for all cues.
    const auto cell = [](int cue, C column, const char* typed) -> Edit {
        return [=](test::ConsoleRig& r) {
            CueEdit& edit = r.console.cueEdit();
            ASSERT_EQ(edit.RowCount(), 7) << "every cue listed";
            edit.SetCurrentCell(cue == 0 ? 0 : cue + 1, column);
            r.prompts.inputs = {std::string(typed)};
            edit.EditCueCell(MouseButton::Left);
        };
    };
    const auto all = [](const ShowMemory& m, const std::function<bool(int)>& holds) {
        for (int k = 1; k <= 5; ++k)
            if (!holds(k))
                return false;
        return m.CueCount == 5;
    };
    struct Case {
        const char* road;
        Edit edit;
        std::function<bool(const ShowMemory&)> kept;
    } cases[] = {
        {"number, in place", cell(4, C::Number, "4.5"),
         [](const ShowMemory& m) { return CueNumbers(m) == std::vector<double>{1, 2, 3, 4.5, 5}; }},
        {"number, beyond its neighbours", cell(2, C::Number, "7"),
         [](const ShowMemory& m) {
             return CueNumbers(m) == std::vector<double>{1, 3, 4, 5, 7} && m.CueTexts[5] == "Scene one: warm front";
         }},
        {"description", cell(3, C::Description, "Scene two, late"),
         [](const ShowMemory& m) { return m.CueTexts[3] == "Scene two; late"; }},
        {"in time", cell(3, C::TimeIn, "8"),
         [](const ShowMemory& m) { return m.CueTimes(1, 3) == 8 && m.CueTimes(2, 3) == 8; }},
        {"out time", cell(3, C::TimeOut, "6"),
         [](const ShowMemory& m) { return m.CueTimes(1, 3) == 2 && m.CueTimes(2, 3) == 6; }},
        {"follow-on", cell(3, C::Follow, "1.5"), [](const ShowMemory& m) { return m.CueFollowOn[3] == 1.5; }},
        {"link", cell(3, C::Link, "5"), [](const ShowMemory& m) { return m.CueStrings(2, 3) == "5"; }},
        {"media command", cell(3, C::Command, "PLAY clip"),
         [](const ShowMemory& m) { return m.CueStrings(1, 3) == "PLAY clip"; }},
        {"description of all cues", cell(0, C::Description, "Rehearsal"),
         [&](const ShowMemory& m) { return all(m, [&](int k) { return m.CueTexts[k] == "Rehearsal"; }); }},
        {"in time of all cues", cell(0, C::TimeIn, "3"),
         [&](const ShowMemory& m) {
             return all(m, [&](int k) { return m.CueTimes(1, k) == 3 && m.CueTimes(2, k) == 3; });
         }},
        {"out time of all cues", cell(0, C::TimeOut, "7"),
         [&](const ShowMemory& m) { return all(m, [&](int k) { return m.CueTimes(2, k) == 7; }); }},
        {"follow-on of all cues", cell(0, C::Follow, "2"),
         [&](const ShowMemory& m) { return all(m, [&](int k) { return m.CueFollowOn[k] == 2; }); }},
        {"media command of all cues", cell(0, C::Command, "STOP"),
         [&](const ShowMemory& m) { return all(m, [&](int k) { return m.CueStrings(1, k) == "STOP"; }); }},
        // Chaser 1 runs from cue 2 to the end.
        {"chaser panel: cue 4 dropped on Until Cue",
         [](test::ConsoleRig& r) {
             r.console.mem().ChaserFromCue[1] = " 2";
             r.console.chaserPanel().Load();
             r.console.chaserPanel().Combo10.setListIndex(3);
             r.prompts.answers = {MsgResult::Yes};
             r.console.chaserPanel().DropOnUntilCue(1);
         },
         [](const ShowMemory& m) { return LeadingNumber(m.CueStrings(2, 4)) == 2; }},
        {"chaser panel: a fade interval times its cues",
         [](test::ConsoleRig& r) {
             r.console.mem().ChaserFromCue[1] = " 2";
             r.prompts.inputs = {std::string("6")};
             r.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
             r.console.chaserPanel().IntervalClick(1);
         },
         [&](const ShowMemory& m) {
             return all(m, [&](int k) { return m.CueTimes(1, k) == (k == 1 ? 3 : 6); });
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.road);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        {
            auto rig = StartNaming(dir, show);
            rig->run(1.5); // the start's own writes are done: the edit alone is left
            k.edit(*rig);
            ASSERT_TRUE(k.kept(rig->console.mem())) << "edited in memory";
        }
        auto next = StartAfterCrash(dir);
        EXPECT_TRUE(k.kept(next->console.mem()));
    }
}

// The platform's last words on a lost display run the exit road once, before
// it ends the process; nothing is shown or waited for on the display after.
TEST(DisplayLossDeathTest, SavesAndReleasesAsTheSignalDoesWithNothingShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::StartedConsole c;
            c.console().desk().VScroll1[20].setValue(255 - 77);
            test::FakePrompts shown;
            test::CountingPump events;
            DisplayBoundPrompts prompts(shown);
            DisplayBoundPump pump(events);
            int roads = 0;
            OnDisplayLost([&] {
                ++roads;
                RunExitRoad(c.console());
            });
            qWarning("QXcbConnection: XCB error: %d", 3);
            bool ok = roads == 0 && !DisplayLost();
            qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
            qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
            ok = ok && roads == 1 && c.rig->ended == 1 && DisplayLost();
            ok = ok && prompts.messageBox("Quit?", "t", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::No &&
                 shown.log.empty();
            pump.processEvents();
            ok = ok && events.calls == 0;
            // What the signal's road writes: the level backup with the last level set.
            auto next = StartAfterCrash(c.dir);
            ok = ok && next->console.mem().PresetA[20] == 77;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A box that no one is left to answer goes to stderr with its lines apart, as
// the box showed them, not run together ("...has.Yes: save...").
TEST(DisplayLossDeathTest, ABoxUnshownKeepsItsLinesApartOnStderr)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::FakePrompts shown;
            DisplayBoundPrompts prompts(shown);
            StopShowingBoxes();
            const MsgResult answer = prompts.messageBox("show.asc holds work.\r\rYes: save it.\r\nNo: drop it.", "T",
                                                        MsgButtons::YesNoCancel, MsgIcon::Warning);
            std::_Exit(answer == MsgResult::Cancel && shown.log.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "stagora: T: show\\.asc holds work\\.\n\nYes: save it\\.\nNo: drop it\\.\n");
}
