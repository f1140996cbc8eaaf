// Every road that replaces the show in memory, in each state the show may be
// in: nothing unsaved, unsaved work of the show in memory, a crash's work of
// another show, a kept copy already there. After each road every file of the
// folder is read for the operator's cue, and for copies claimed kept.

#include "dmx/engine/FileUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/showfile/DayFiles.h"
#include "dmx/showfile/ShowExchange.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/ShowWriter.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/media/ShowClock.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/OpenShow.h"
#include "ConsoleRig.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace stagora;

namespace {

const std::string kCue77 = "\r\nCUE 77\r\n";
const std::string kCue66 = "\r\nCUE 66\r\n";

std::unique_ptr<test::ConsoleRig> Start(const test::TempFolder& dir, const std::string& show,
                                        std::deque<MsgResult> answers = {})
{
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->prompts.answers = std::move(answers);
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad(show);
    rig->console.FaderScreenActivate();
    return rig;
}

void RecordCue(test::ConsoleRig& rig, int cue)
{
    rig.console.inbox().SetText("REC " + std::to_string(cue) + " 2 2");
    rig.run(0.1);
}

// Every file under the folder (program folder included) holding text, by name from the folder.
std::vector<std::string> FilesHolding(const test::TempFolder& dir, const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        std::string bytes;
        if (entry.is_regular_file() && ReadWholeFile(entry.path().string(), bytes) &&
            bytes.find(text) != std::string::npos)
            found.push_back(entry.path().string().substr(dir.path().size() + 1));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> KeptCopies(const test::TempFolder& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("app")))
        if (entry.path().filename().string().rfind("stagora-kept", 0) == 0)
            found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

bool Asked(const test::ConsoleRig& rig, const std::string& words)
{
    return std::any_of(rig.prompts.log.begin(), rig.prompts.log.end(),
                       [&](const auto& r) { return r.text.find(words) != std::string::npos; });
}

enum class Road { Open, Recent, Import, New, FileOpen, Cal, DayFile };
enum class State { Clean, Unsaved, UnsavedKeptThere };

// Takes the road to other (CAL and the day file: to today's day file); New
// gets newAnswers, its own questions' and the gate's.
void TakeRoad(test::ConsoleRig& rig, Road road, const std::string& other, std::deque<MsgResult> newAnswers = {})
{
    Console& c = rig.console;
    switch (road) {
    case Road::Open:
        rig.prompts.files = {other};
        c.fileMenu().OpenShowDialog();
        break;
    case Road::Recent:
        c.mem().RecentFiles[1] = other;
        c.fileMenu().ShowRecentFiles();
        c.FilesMenuClick(kFirstRecentEntry);
        break;
    case Road::Import:
        rig.prompts.files = {other};
        c.exchange().ImportStrand();
        break;
    case Road::New:
        rig.prompts.answers = std::move(newAnswers);
        c.FilesMenuClick(0);
        break;
    case Road::FileOpen:
        c.inbox().SetText("FILEOPEN " + other);
        rig.run(0.1);
        break;
    case Road::Cal:
        c.inbox().SetText("CAL");
        rig.run(0.1);
        break;
    case Road::DayFile: c.showClock().OpenTodaysDayFile(); break;
    }
}

} // namespace

TEST(ShowGate, EveryRoadAtRunTimeAsksOrKeepsAndNothingElse)
{
    const struct {
        Road road;
        const char* what;
        bool atWindow;
    } roads[] = {
        {Road::Open, "Files > Open", true},     {Road::Recent, "a recent entry", true},
        {Road::Import, "Files > Import", true}, {Road::New, "Files > New", true},
        {Road::FileOpen, "FILEOPEN", false},    {Road::Cal, "CAL", false},
    };
    const struct {
        State state;
        MsgResult answer; // at the window
    } states[] = {
        {State::Clean, MsgResult::Yes},   {State::Unsaved, MsgResult::Cancel},
        {State::Unsaved, MsgResult::Yes}, {State::Unsaved, MsgResult::No},
        {State::UnsavedKeptThere, MsgResult::No},
    };
    for (const auto& r : roads)
        for (const auto& s : states) {
            if (!r.atWindow && s.answer != MsgResult::Yes && s.answer != MsgResult::No)
                continue; // nobody answers there: one row per state is enough
            SCOPED_TRACE(std::string(r.what) + ", state " + std::to_string(int(s.state)) + ", answer " +
                         std::to_string(int(s.answer)));
            test::TempFolder dir;
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
            const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
            const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir, true);
            // A copy kept before, of work no show file holds (a show that names no file).
            if (s.state == State::UnsavedKeptThere)
                test::ConsoleRig::CopyDemoShow(dir, "app/stagora-kept.asc");
            const std::string keptBeforeText = dir.read("app/stagora-kept.asc");

            auto rig = Start(dir, show);
            Console& c = rig->console;
            ShowMemory& m = c.mem();
            if (r.road == Road::Cal)
                m.SyncType = 11;
            if (s.state != State::Clean) {
                RecordCue(*rig, 77);
                ASSERT_EQ(m.CueCount, 6);
            }
            const bool atStake = s.state != State::Clean;
            const std::vector<std::string> keptAtStart = KeptCopies(dir);
            long presetB[13], presetA[13];
            for (int ch = 1; ch <= 12; ++ch) {
                presetA[ch] = m.PresetA[ch];
                presetB[ch] = m.PresetB[ch];
            }
            rig->prompts.log.clear();
            rig->prompts.answers = {s.answer};
            testing::internal::CaptureStderr();
            // New: then No to the groups and Yes to erase the cues.
            std::deque<MsgResult> newAnswers = {MsgResult::Yes, MsgResult::Yes};
            if (atStake)
                newAnswers.push_back(s.answer);
            newAnswers.insert(newAnswers.end(), {MsgResult::No, MsgResult::Yes});
            const std::string target = r.road == Road::New ? "Untitled" : r.road == Road::Cal ? day : other;
            TakeRoad(*rig, r.road, other, newAnswers);
            const std::string said = testing::internal::GetCapturedStderr();
            const bool asked = r.atWindow && atStake;
            EXPECT_EQ(Asked(*rig, "holds work that no show file has"), asked);
            const bool stays = asked && s.answer == MsgResult::Cancel;
            EXPECT_EQ(m.ShowFileName, stays ? show : target);
            if (stays) {
                EXPECT_EQ(m.CueCount, 6) << "the show as it was";
                for (int ch = 1; ch <= 12; ++ch) {
                    EXPECT_EQ(m.PresetA[ch], presetA[ch]) << ch;
                    EXPECT_EQ(m.PresetB[ch], presetB[ch]) << ch;
                }
            }
            // The operator's cue is in some file, even when the operator dropped it.
            const std::vector<std::string> holding = FilesHolding(dir, kCue77);
            EXPECT_EQ(!holding.empty(), atStake);
            if (asked && s.answer == MsgResult::Yes) {
                EXPECT_NE(dir.read("show.asc").find(kCue77), std::string::npos) << "saved in its file";
            }
            // A copy is kept where nobody answers and on every Drop, where work
            // was at stake, never over the copy kept before.
            const bool keptNow = atStake && (!r.atWindow || s.answer == MsgResult::No);
            const std::string keptName = keptAtStart.empty() ? "stagora-kept.asc" : "stagora-kept-2.asc";
            std::vector<std::string> expected = keptAtStart;
            if (keptNow)
                expected.push_back(keptName);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(KeptCopies(dir), expected);
            EXPECT_EQ(dir.read("app/stagora-kept.asc").find(kCue77) != std::string::npos,
                      keptNow && keptAtStart.empty());
            if (!keptAtStart.empty()) {
                EXPECT_EQ(dir.read("app/stagora-kept.asc"), keptBeforeText) << "the earlier copy stays";
            }
            // Said where it is kept, and nothing claimed kept otherwise (the clock
            // of the day-file mode takes the status bar's first panel at once).
            EXPECT_EQ(said.find("is kept as " + dir.file("app/" + keptName)) != std::string::npos, keptNow)
                << said;
            if (asked) {
                EXPECT_TRUE(Asked(*rig, "a copy of it is kept as " + dir.file("app/" + keptName)))
                    << "the box says where a Drop keeps the work";
            }
            EXPECT_EQ(said.find("kept") != std::string::npos, keptNow) << said;
            if (keptNow) {
                EXPECT_NE(said.find("The work on the show in memory (" + show + ") that no show file held is kept as"),
                          std::string::npos)
                    << said;
            }
            if (asked) {
                EXPECT_TRUE(Asked(*rig, "The show in memory (" + show + ") holds work that no show file has."));
            }
            // In the status bar, where the clock of the day-file mode leaves it.
            rig->run(2.0);
            const std::string& panel = c.status().text(NotePanel(m.SyncType));
            EXPECT_EQ(panel.find("is kept as") != std::string::npos, keptNow) << panel;
        }
}

// What the console's views fill in by themselves is no work: the channel
// list gives every listed channel without a plan icon its icon, the plan's
// redraw a placed spot's channel without one 10. Those icons stay in the
// show, and after only looking, every road that replaces the show asks
// nothing and keeps nothing.
TEST(ShowGate, LookingIsNoWorkOnAnyRoad)
{
    enum class Look { ChannelList, Plan };
    const struct {
        std::optional<Road> road; // none: a start naming the show after a kill
        const char* what;
    } ways[] = {
        {Road::Open, "Files > Open"},    {Road::Recent, "a recent entry"}, {Road::Import, "Files > Import"},
        {Road::New, "Files > New"},      {Road::FileOpen, "FILEOPEN"},     {Road::Cal, "CAL"},
        {Road::DayFile, "the day file"}, {std::nullopt, "a start naming the show after a kill"},
    };
    for (const Look look : {Look::ChannelList, Look::Plan})
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(look == Look::Plan ? "the plan, " : "the channel list, ") + w.what);
            test::TempFolder dir;
            // The demo has no $ICON lines; a spot of channel 1 placed on the plan.
            std::string demo;
            ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", demo));
            if (look == Look::Plan) {
                const std::size_t spots = demo.find("$NSPOTS", demo.find("$$NCHANNEL  1 "));
                ASSERT_NE(spots, std::string::npos);
                demo.insert(demo.find("\r\n", spots) + 2, "$CHANX1 1500\r\n$CHANY1 1000\r\n");
            }
            dir.write("show.asc", demo);
            const std::string show = dir.file("show.asc");
            const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
            const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir, true);
            // The spot library gives channel 1's PAR64 icon 1: the list and the plan fill in different icons.
            std::string library;
            ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/spotlist.dbt", library));
            dir.write("app/spotlist.dbt", library);
            auto rig = Start(dir, show);
            Console& c = rig->console;
            ShowMemory& m = c.mem();
            if (w.road == Road::Cal || w.road == Road::DayFile)
                m.SyncType = 11;
            const long looked = 1; // a front light, no fixture's
            ASSERT_EQ(m.ChannelIcons[looked], 0);
            if (look == Look::ChannelList) {
                c.menus().ShowChannelList();
                c.listView().QueryUnload();
                c.listView().Unload();
            } else {
                c.plan().Load(28800, 16200);
                c.plan().Activate();
                c.plan().QueryUnload();
                c.plan().Unload({});
            }
            ASSERT_EQ(m.ChannelIcons[looked], look == Look::Plan ? 10 : 1) << "the view filled its icon in";
            rig->run(1.5); // the pulse takes the icons into the autosave
            ASSERT_NE(dir.read("app/stagora.asc").find(look == Look::Plan ? "$ICON  10 \r\n" : "$ICON  1 \r\n"),
                      std::string::npos);
            rig->prompts.log.clear();
            rig->prompts.answers = {};
            testing::internal::CaptureStderr();
            if (w.road) {
                // New: Yes to start, Yes to go on, No to the groups, Yes to erase the cues.
                TakeRoad(*rig, *w.road, other, {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes});
            } else {
                rig.reset(); // killed: no exit
                rig = Start(dir, show);
            }
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(Asked(*rig, "work")) << rig->prompts.log.back().text;
            EXPECT_FALSE(Asked(*rig, "never saved")) << rig->prompts.log.back().text;
            EXPECT_EQ(said.find("kept"), std::string::npos) << said;
            EXPECT_TRUE(KeptCopies(dir).empty());
            const std::string opened = !w.road                   ? show
                                       : w.road == Road::New ? "Untitled"
                                       : w.road == Road::Cal || w.road == Road::DayFile ? day
                                                                                        : other;
            EXPECT_EQ(rig->console.mem().ShowFileName, opened);
        }
}

// The work of a show just read, measured on the console's own memory, is the
// work its text holds read aside: the base an open records is the one every
// later judgement measures against.
TEST(ShowGate, TheWorkOfAShowJustReadIsTheWorkOfItsTextReadAside)
{
    const std::string data = STAGORA_DATA, shows = std::string(STAGORA_FIXTURES) + "/showfile/";
    for (const std::string& file :
         {data + "/demo.asc", data + "/../bench/console-load/four-universes.asc", shows + "sample.asc",
          shows + "round-trip.asc", shows + "corpus-edited.asc", shows + "foreign-console.asc", shows + "export.asc"}) {
        SCOPED_TRACE(file);
        test::TempFolder dir;
        std::string text;
        ASSERT_TRUE(ReadWholeFile(file, text));
        dir.write("show.asc", text);
        dir.write("again.asc", text);
        auto rig = Start(dir, dir.file("show.asc"));
        Console& c = rig->console;
        for (const bool again : {false, true}) {
            if (again) {
                // The other road: an open at run time, over a show not its own.
                c.inbox().SetText("FILEOPEN " + dir.file("again.asc"));
                rig->run(0.1);
                ASSERT_EQ(c.mem().ShowFileName, dir.file("again.asc"));
            }
            ShowFileServices plain;
            plain.edition = {c.brand.BrandType, c.brand.BrandTitle, c.brand.BrandProductName, c.brand.BrandFullName};
            const std::uint64_t aside = c.opener().gate().WorkHashOfText(ShowWriter(c.mem(), plain).ShowFileText());
            EXPECT_EQ(c.opener().gate().WorkHashOfShowInMemory(), aside);
            EXPECT_EQ(AutosaveBaseOfFile(dir.file("app/stagora.asc")).work, std::optional<std::uint64_t>(aside));
        }
    }
}

// The road: the copy a start kept is never replaced by a later start
// that has nothing at stake, nor by one that has other work to keep.
TEST(ShowGate, AKeptCopyOutlivesLaterStartsAndEachKeepsItsOwn)
{
    test::TempFolder dir;
    const std::string one = test::ConsoleRig::CopyDemoShow(dir, "one.asc");
    const std::string two = test::ConsoleRig::CopyDemoShow(dir, "two.asc");
    const std::string three = test::ConsoleRig::CopyDemoShow(dir, "three.asc");
    RecordCue(*Start(dir, one), 66); // then killed
    {
        auto rig = Start(dir, two, {MsgResult::No});
        EXPECT_TRUE(Asked(*rig, "The autosave holds work on " + one));
        EXPECT_EQ(rig->console.mem().ShowFileName, two);
        EXPECT_EQ(rig->console.mem().CueCount, 5);
    }
    EXPECT_EQ(FilesHolding(dir, kCue66), std::vector<std::string>{"app/stagora-kept.asc"});
    {
        // two.asc as saved in the autosave: nothing at stake, nothing said or kept.
        auto rig = Start(dir, three);
        EXPECT_TRUE(rig->prompts.log.empty());
        RecordCue(*rig, 77); // then killed
    }
    EXPECT_EQ(FilesHolding(dir, kCue66), std::vector<std::string>{"app/stagora-kept.asc"});
    auto rig = Start(dir, one, {MsgResult::No});
    EXPECT_EQ(rig->console.mem().ShowFileName, one);
    EXPECT_EQ(FilesHolding(dir, kCue66), std::vector<std::string>{"app/stagora-kept.asc"});
    EXPECT_EQ(FilesHolding(dir, kCue77), std::vector<std::string>{"app/stagora-kept-2.asc"});
}

TEST(ShowGate, AStartNamingAnotherShowOverACrashsWorkSavesOrStays)
{
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        test::TempFolder dir;
        const std::string one = test::ConsoleRig::CopyDemoShow(dir, "one.asc");
        const std::string two = test::ConsoleRig::CopyDemoShow(dir, "two.asc");
        RecordCue(*Start(dir, one), 77);
        const std::string autosave = dir.read("app/stagora.asc");
        auto rig = Start(dir, two, {answer});
        ASSERT_EQ(rig->prompts.log.size(), 1u);
        EXPECT_TRUE(KeptCopies(dir).empty()) << "nothing dropped";
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(FilesHolding(dir, kCue77), std::vector<std::string>{"one.asc"});
            EXPECT_EQ(rig->console.mem().ShowFileName, two);
        } else {
            EXPECT_EQ(rig->console.mem().ShowFileName, one);
            EXPECT_EQ(rig->console.mem().CueCount, 6);
            EXPECT_EQ(dir.read("app/stagora.asc"), autosave);
        }
    }
}

// A start naming two.asc over work on one.asc, which another program saved
// since: Yes (save it first), then No at that Save's question. Nothing is
// saved or opened, and once the start is through the status bar says that
// two.asc was not opened, and why.
TEST(ShowGate, AStartWhoseSaveFirstIsDeclinedSaysTheShowIsNotOpened)
{
    test::TempFolder dir;
    const std::string one = test::ConsoleRig::CopyDemoShow(dir, "one.asc");
    const std::string two = test::ConsoleRig::CopyDemoShow(dir, "two.asc");
    RecordCue(*Start(dir, one), 77);
    std::string elsewhere = dir.read("one.asc");
    elsewhere.replace(elsewhere.find("Scene three"), 11, "Scene 3 anew");
    dir.write("one.asc", elsewhere);
    auto rig = Start(dir, two, {MsgResult::Yes, MsgResult::No});
    ASSERT_EQ(rig->prompts.log.size(), 2u);
    EXPECT_NE(rig->prompts.log[1].text.find(" was saved by another console or program since"), std::string::npos);
    EXPECT_EQ(rig->console.mem().ShowFileName, one);
    EXPECT_EQ(rig->console.mem().CueCount, 6);
    EXPECT_EQ(dir.read("one.asc"), elsewhere);
    EXPECT_EQ(rig->console.status().text(1), two + " is not opened: the work on " + one + " is not saved (" + one +
                                                 " was saved by another console or program since, and is left as it is).");
}

// The kept copy named at start is the show to open: its box stands while the
// copy stays as it was, and the work at stake goes beside it.
TEST(ShowGate, AStartNamingTheKeptCopyNeverWritesOverIt)
{
    test::TempFolder dir;
    const std::string one = test::ConsoleRig::CopyDemoShow(dir, "one.asc");
    const std::string two = test::ConsoleRig::CopyDemoShow(dir, "two.asc");
    RecordCue(*Start(dir, one), 66);
    Start(dir, two, {MsgResult::No}); // keeps cue 66
    const std::string kept = dir.file("app/stagora-kept.asc");
    const std::string keptText = dir.read("app/stagora-kept.asc");
    {
        auto rig = Start(dir, two);
        RecordCue(*rig, 77);
    }
    test::ConsoleRig rig(dir.path());
    rig.prompts.answers = {MsgResult::No};
    bool unchangedWhileAsked = false;
    rig.prompts.whileOpen = [&] { unchangedWhileAsked = dir.read("app/stagora-kept.asc") == keptText; };
    rig.console.MainWindowLoad();
    rig.console.FaderScreenLoad(kept);
    EXPECT_TRUE(unchangedWhileAsked);
    EXPECT_EQ(dir.read("app/stagora-kept.asc"), keptText);
    EXPECT_EQ(FilesHolding(dir, kCue77), std::vector<std::string>{"app/stagora-kept-2.asc"});
    EXPECT_EQ(rig.console.mem().ShowFileName, kept);
}

TEST(ShowGate, AShowNamedByARelativePathIsKnownByItsWholePath)
{
    test::TempFolder dir;
    std::filesystem::create_directory(dir.file("shows"));
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "shows/show.asc");
    const std::string elsewhere = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.file("shows").c_str()), 0);
    {
        auto rig = Start(dir, "show.asc");
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
        EXPECT_NE(rig->console.MainCaption().find(show), std::string::npos);
        RecordCue(*rig, 77);
    }
    EXPECT_NE(dir.read("app/stagora.asc").find("$$SHOWTEXT" + show), std::string::npos);
    // From another folder holding a show.asc of its own: the same show comes back,
    // and the same show named by its whole path is asked about as itself.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    {
        auto rig = Start(dir, "");
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
        rig->console.FilesMenuClick(2);
    }
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(FilesHolding(dir, kCue77), (std::vector<std::string>{"app/stagora.asc", "shows/show.asc"}));
    EXPECT_EQ(dir.read("show.asc").find(kCue77), std::string::npos);
    RecordCue(*Start(dir, show), 88);
    auto rig = Start(dir, show, {MsgResult::Yes});
    EXPECT_TRUE(Asked(*rig, "The autosave holds changes to " + show));
    EXPECT_NE(FilesHolding(dir, "\r\nCUE 88\r\n").size(), 0u);
    EXPECT_EQ(rig->console.mem().CueCount, 7);
}

TEST(ShowGate, AStartNamingAShowThatIsNotThereSaysSo)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    RecordCue(*Start(dir, show), 77);
    auto rig = Start(dir, dir.file("nosuch.asc"));
    ASSERT_EQ(rig->prompts.log.size(), 1u);
    EXPECT_EQ(rig->prompts.log[0].text,
              dir.file("nosuch.asc") + " does not exist: the console goes on with " + show + ".");
    EXPECT_EQ(rig->console.mem().CueCount, 6);
}

// Today's day file named at start asks once; the day file with another show
// named is not opened at all, so nothing is asked twice.
TEST(ShowGate, TheDayFileAndANamedShowAskOnce)
{
    for (const bool nameTheDayFile : {true, false}) {
        SCOPED_TRACE(nameTheDayFile);
        test::TempFolder dir;
        const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir);
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        {
            auto rig = Start(dir, day);
            rig->console.mem().SyncType = 11;
            rig->console.session().WriteConfig();
            RecordCue(*rig, 77);
        }
        auto rig = Start(dir, nameTheDayFile ? day : other, {MsgResult::Yes, MsgResult::No});
        EXPECT_EQ(rig->prompts.log.size(), 1u);
        EXPECT_EQ(rig->console.mem().ShowFileName, nameTheDayFile ? day : other);
        EXPECT_EQ(rig->console.mem().CueCount, nameTheDayFile ? 6 : 5) << "Yes brings the work back, or saves it";
        EXPECT_FALSE(FilesHolding(dir, kCue77).empty());
    }
}

TEST(ShowGate, SaveAsRefusesTheConsolesOwnFiles)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    auto rig = Start(dir, show);
    RecordCue(*rig, 77);
    const std::string autosave = dir.read("app/stagora.asc");
    // Files > Save As: refused at once, with no question whether to replace the file first.
    for (const std::string name : {"app/stagora.asc", "app/stagora-kept.asc", "app/STAGORA-KEPT-3.asc", "app/stagora-kept"}) {
        SCOPED_TRACE(name);
        rig->prompts.log.clear();
        rig->prompts.files = {dir.file(name)};
        rig->console.FilesMenuClick(3);
        ASSERT_EQ(rig->prompts.log.size(), 2u);
        EXPECT_FALSE(rig->prompts.requests.back().confirmOverwrite) << "the dialog asks nothing";
        EXPECT_NE(rig->prompts.log[1].text.find("choose another name"), std::string::npos);
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
    }
    EXPECT_EQ(dir.read("app/stagora.asc"), autosave);
    EXPECT_TRUE(KeptCopies(dir).empty());
    // Elsewhere the same names are ordinary shows.
    EXPECT_TRUE(rig->console.fileMenu().SaveAsChosenFile(dir.file("stagora-kept.asc")));
    // A show file there is asked about before it is replaced.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        rig->prompts.log.clear();
        rig->prompts.files = {show};
        rig->prompts.answers = {answer};
        rig->console.FilesMenuClick(3);
        ASSERT_EQ(rig->prompts.log.size(), 2u);
        EXPECT_EQ(rig->prompts.log[1].text, "Overwrite existing file?");
        EXPECT_EQ(dir.read("show.asc").find(kCue77) != std::string::npos, answer == MsgResult::Yes);
    }
}

TEST(ShowGate, ARecentEntryWhoseFileIsGoneSaysSo)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    auto rig = Start(dir, show);
    rig->console.mem().RecentFiles[1] = dir.file("gone.asc");
    rig->console.fileMenu().ShowRecentFiles();
    rig->prompts.log.clear();
    rig->console.FilesMenuClick(kFirstRecentEntry);
    ASSERT_EQ(rig->prompts.log.size(), 1u);
    // Message 4 of the language's file ("File not found:"), then the path.
    EXPECT_EQ(rig->prompts.log[0].text, rig->console.mem().Messages[4] + " " + dir.file("gone.asc"));
    EXPECT_EQ(rig->console.mem().ShowFileName, show);
}

namespace {

void RunExitRoad(Console& c)
{
    c.FaderQueryUnload();
    c.FaderUnload();
    c.MainUnload();
}

} // namespace

// The same work is kept once, however often and whenever it is kept: over
// ten starts asked about the show's own changes (each autosave written anew
// at a later time by the exit) and ten unattended opens. Other work gets a
// copy of its own.
TEST(ShowGate, TheSameWorkKeepsOneCopyOverStartsAndOpens)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
    {
        auto rig = Start(dir, show);
        RecordCue(*rig, 77);
        RunExitRoad(rig->console);
    }
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE(start);
        auto rig = Start(dir, show, {MsgResult::Yes});
        EXPECT_TRUE(Asked(*rig, "The autosave holds changes to " + show));
        EXPECT_EQ(rig->console.mem().CueCount, 6);
        rig->clock.advance(3600.0 * start);
        RunExitRoad(rig->console);
        EXPECT_EQ(KeptCopies(dir), std::vector<std::string>{"stagora-kept.asc"});
    }
    auto rig = Start(dir, show, {MsgResult::Yes});
    for (int open = 1; open <= 10; ++open) {
        SCOPED_TRACE(open);
        rig->clock.advance(600);
        rig->console.inbox().SetText("FILEOPEN " + other);
        rig->run(0.1);
        ASSERT_EQ(rig->console.mem().ShowFileName, other);
        EXPECT_EQ(KeptCopies(dir), std::vector<std::string>{"stagora-kept.asc"});
        // The same work again on show.asc, recorded anew.
        rig->console.inbox().SetText("FILEOPEN " + show);
        rig->run(0.1);
        ASSERT_EQ(rig->console.mem().ShowFileName, show);
        RecordCue(*rig, 77);
    }
    RecordCue(*rig, 78);
    rig->console.inbox().SetText("FILEOPEN " + other);
    rig->run(0.1);
    EXPECT_EQ(KeptCopies(dir), (std::vector<std::string>{"stagora-kept-2.asc", "stagora-kept.asc"}));
    EXPECT_EQ(FilesHolding(dir, "\r\nCUE 78\r\n"), std::vector<std::string>{"app/stagora-kept-2.asc"});
}

// What the writer stamps by itself (the countdown date a Save writes) and the
// console's own settings (the MIDI channel, which the show's header carries)
// are no work: a start after a Save and a crash asks nothing and keeps nothing.
TEST(ShowGate, StampsAndConsoleSettingsAreNoWork)
{
    for (const bool midiChannel : {false, true}) {
        SCOPED_TRACE(midiChannel);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        if (midiChannel) {
            // As a show this console saved: its header carries the MIDI channel.
            std::string text = dir.read("show.asc");
            const std::size_t clear = text.find("CLEAR ALL");
            ASSERT_NE(clear, std::string::npos);
            text.insert(text.find("\r\n", clear) + 2, "$$MIDICHANNEL 0 ! Midi Active Channel\r\n");
            dir.write("show.asc", text);
        }
        {
            auto rig = Start(dir, show);
            rig->clock.advance(86400 * 3);
            if (midiChannel) {
                rig->console.mem().MidiChannel = 5;
                rig->console.session().WriteConfig();
                rig->console.session().journal().WriteAutosave();
            } else {
                rig->console.FilesMenuClick(2); // Files > Save, then killed
            }
        }
        for (const std::string& named : {show, other}) {
            auto rig = Start(dir, named);
            EXPECT_TRUE(rig->prompts.log.empty()) << rig->prompts.log.front().text;
            EXPECT_EQ(rig->console.mem().ShowFileName, named);
        }
        EXPECT_TRUE(KeptCopies(dir).empty());
    }
}

// The autosave cannot be written: the work at stake is the show in memory,
// kept from memory where nobody answers and asked about at the window.
TEST(ShowGate, WorkTheAutosaveCouldNotHoldIsStillAtStake)
{
    for (const bool atWindow : {false, true}) {
        SCOPED_TRACE(atWindow);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        auto rig = Start(dir, show);
        // Nothing can be renamed over the autosave any more.
        std::filesystem::remove(dir.file("app/stagora.asc"));
        std::filesystem::create_directory(dir.file("app/stagora.asc"));
        std::filesystem::create_directory(dir.file("app/stagora.asc/keep"));
        RecordCue(*rig, 77);
        ASSERT_TRUE(Asked(*rig, "could not be written"));
        rig->prompts.log.clear();
        if (atWindow) {
            rig->prompts.answers = {MsgResult::No};
            rig->prompts.files = {other};
            rig->console.fileMenu().OpenShowDialog();
            EXPECT_TRUE(Asked(*rig, "holds work that no show file has"));
        } else {
            rig->console.inbox().SetText("FILEOPEN " + other);
            rig->run(0.1);
        }
        EXPECT_EQ(rig->console.mem().ShowFileName, other);
        EXPECT_EQ(FilesHolding(dir, kCue77), std::vector<std::string>{"app/stagora-kept.asc"});
        EXPECT_NE(dir.read("app/stagora-kept.asc").find("$$SHOWTEXT" + show), std::string::npos);
    }
}

// Work that can be neither saved nor kept (every name in use, or no room
// for the copy) is never replaced, on any road, and a box says why.
TEST(ShowGate, WorkThatCanBeNeitherSavedNorKeptStays)
{
    enum class Full { NamesUsedUp, CopyUnwritable, DiskFull };
    enum class Way { Start, DayFileAtStart, FilesOpenDrop, FileOpen, NewDrop };
    for (const Full full : {Full::NamesUsedUp, Full::CopyUnwritable, Full::DiskFull})
        for (const Way way : {Way::Start, Way::DayFileAtStart, Way::FilesOpenDrop, Way::FileOpen, Way::NewDrop}) {
            const bool atStart = way == Way::Start || way == Way::DayFileAtStart;
            if (full == Full::DiskFull && atStart)
                continue; // a start writes its settings: the disk fills once it runs
            SCOPED_TRACE(std::to_string(int(full)) + " " + std::to_string(int(way)));
            test::TempFolder dir;
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
            const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
            const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir);
            if (full == Full::NamesUsedUp) {
                // Each copy holds work of a show without a file (the demo show's own name is no file here).
                for (int n = 1; n <= 99; ++n)
                    test::ConsoleRig::CopyDemoShow(
                        dir, n == 1 ? "app/stagora-kept.asc" : "app/stagora-kept-" + std::to_string(n) + ".asc");
            } else if (full == Full::CopyUnwritable) {
                std::filesystem::create_directories(dir.file("app/stagora-kept.asc/keep"));
            }
            std::unique_ptr<test::ConsoleRig> rig;
            {
                auto first = Start(dir, show);
                if (way == Way::DayFileAtStart) {
                    first->console.mem().SyncType = 11;
                    first->console.session().WriteConfig();
                }
                RecordCue(*first, 77);
                if (!atStart)
                    rig = std::move(first);
            }
            testing::internal::CaptureStderr();
            // Room for what is said, none for a copy of the show.
            std::optional<test::FullDisk> disk;
            if (full == Full::DiskFull) {
                ASSERT_TRUE(disk.emplace(4096).active());
            }
            if (way == Way::Start)
                rig = Start(dir, other, {MsgResult::No});
            else if (way == Way::DayFileAtStart)
                rig = Start(dir, "");
            else
                rig->prompts.log.clear();
            // On a full disk the autosave's own box comes first.
            const std::deque<MsgResult> drop =
                full == Full::DiskFull ? std::deque<MsgResult>{MsgResult::Ok, MsgResult::No}
                                       : std::deque<MsgResult>{MsgResult::No};
            rig->prompts.answers = drop;
            switch (way) {
            case Way::FilesOpenDrop:
                rig->prompts.files = {other};
                rig->console.fileMenu().OpenShowDialog();
                break;
            case Way::FileOpen:
                rig->console.inbox().SetText("FILEOPEN " + other);
                rig->run(0.1);
                break;
            case Way::NewDrop:
                rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
                rig->prompts.answers.insert(rig->prompts.answers.end(), drop.begin(), drop.end());
                rig->console.FilesMenuClick(0);
                break;
            default: break;
            }
            disk.reset();
            const std::string said = testing::internal::GetCapturedStderr();
            Console& c = rig->console;
            EXPECT_EQ(c.mem().ShowFileName, show);
            EXPECT_EQ(c.mem().CueCount, 6) << "the work stays in memory";
            const std::string why = full == Full::NamesUsedUp
                                        ? "the 99 names for kept copies, stagora-kept.asc to stagora-kept-99.asc in " +
                                              dir.file("app") + ", all hold other work"
                                        : dir.file("app/stagora-kept.asc") + " could not be written";
            EXPECT_TRUE(Asked(*rig, "is not opened") || Asked(*rig, "no new show is started"));
            EXPECT_TRUE(Asked(*rig, why)) << (rig->prompts.log.empty() ? "" : rig->prompts.log.back().text);
            EXPECT_NE(said.find(why), std::string::npos) << said;
            if (way == Way::Start || way == Way::FilesOpenDrop || way == Way::NewDrop) {
                // Said in the box that asks, and in no second box.
                const auto asking = std::find_if(rig->prompts.log.begin(), rig->prompts.log.end(),
                                                 [](const auto& r) { return r.text.find("Cancel:") != std::string::npos; });
                ASSERT_NE(asking, rig->prompts.log.end());
                EXPECT_NE(asking->text.find(why), std::string::npos) << asking->text;
                EXPECT_EQ(asking->text.find("kept as"), std::string::npos) << asking->text;
                EXPECT_EQ(std::count_if(rig->prompts.log.begin(), rig->prompts.log.end(),
                                        [&](const auto& r) { return r.text.find(why) != std::string::npos; }),
                          1);
            }
            EXPECT_EQ(FilesHolding(dir, kCue77), std::vector<std::string>{"app/stagora.asc"});
            (void)day;
        }
}

// The Save As a Yes brings up never offers nor takes the show about to open,
// on the Open and the New road, from an Untitled show and from a kept copy.
TEST(ShowGate, SaveItFirstNeverSavesOverTheShowAboutToOpen)
{
    enum class From { Untitled, KeptCopy };
    for (const From from : {From::Untitled, From::KeptCopy})
        for (const bool newRoad : {false, true}) {
            SCOPED_TRACE(std::to_string(int(from)) + (newRoad ? " New" : " Open"));
            test::TempFolder dir;
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
            const std::string target = test::ConsoleRig::CopyDemoShow(dir, "target.asc");
            std::filesystem::create_directory(dir.file("app"));
            const std::string kept = test::ConsoleRig::CopyDemoShow(dir, "app/stagora-kept-4.asc");
            const std::string targetText = dir.read("target.asc");
            auto rig = Start(dir, show);
            Console& c = rig->console;
            if (from == From::Untitled) {
                rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No};
                c.FilesMenuClick(0);
                ASSERT_EQ(c.mem().ShowFileName, "Untitled");
            } else {
                rig->prompts.files = {kept};
                c.fileMenu().OpenShowDialog();
                ASSERT_EQ(c.mem().ShowFileName, kept);
            }
            RecordCue(*rig, 77);
            if (newRoad) {
                // The file picked last: an open of the target, left at the gate's Cancel.
                rig->prompts.files = {target};
                rig->prompts.answers = {MsgResult::Cancel};
                c.fileMenu().OpenShowDialog();
                ASSERT_NE(c.mem().ShowFileName, target);
            }
            rig->prompts.log.clear();
            rig->prompts.requests.clear();
            // The operator types the target's name into the Save As.
            rig->prompts.files = {target};
            if (newRoad) {
                rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
                c.FilesMenuClick(0);
            } else {
                // The file picked last is the show about to open.
                rig->prompts.files.push_front(target);
                rig->prompts.answers = {MsgResult::Yes};
                c.fileMenu().OpenShowDialog();
            }
            EXPECT_TRUE(Asked(*rig, "Yes: save it in a file first.")) << "no file the save does not go to";
            ASSERT_FALSE(rig->prompts.requests.empty());
            const FileDialogRequest& saveAs = rig->prompts.requests.back();
            EXPECT_TRUE(saveAs.save);
            EXPECT_EQ(saveAs.fileName.find("target"), std::string::npos) << saveAs.fileName;
            EXPECT_EQ(saveAs.fileName.find("stagora-kept"), std::string::npos) << saveAs.fileName;
            if (!newRoad) {
                EXPECT_TRUE(Asked(*rig, target + "\nis the show about to be opened"));
                EXPECT_EQ(c.mem().ShowFileName, from == From::Untitled ? "Untitled" : kept);
                EXPECT_EQ(c.mem().CueCount, 6);
            }
            if (!newRoad) {
                EXPECT_EQ(dir.read("target.asc"), targetText) << "the show to open is in its file";
            }
        }
}

// A kept copy open: Save offers no kept name, and Save As onto a kept copy
// says what a kept copy is.
TEST(ShowGate, AKeptCopyOpenIsSavedUnderANameOfItsOwn)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    std::filesystem::create_directory(dir.file("app"));
    const std::string kept = test::ConsoleRig::CopyDemoShow(dir, "app/stagora-kept-4.asc");
    auto rig = Start(dir, show);
    Console& c = rig->console;
    rig->prompts.files = {kept};
    c.fileMenu().OpenShowDialog();
    ASSERT_EQ(c.mem().ShowFileName, kept);
    rig->prompts.requests.clear();
    rig->prompts.log.clear();
    c.FilesMenuClick(2);
    ASSERT_EQ(rig->prompts.requests.size(), 1u);
    EXPECT_TRUE(rig->prompts.requests[0].fileName.empty()) << rig->prompts.requests[0].fileName;
    rig->prompts.log.clear();
    EXPECT_FALSE(c.fileMenu().SaveAsChosenFile(kept));
    ASSERT_EQ(rig->prompts.log.size(), 1u);
    EXPECT_EQ(rig->prompts.log[0].text.find("written over without a question"), std::string::npos);
    EXPECT_NE(rig->prompts.log[0].text.find("is a copy the console keeps"), std::string::npos);
}

// One road replaces the show at a time: a show-replacing line that comes
// while another road's question stands opens nothing and says so, and the
// answer acts on the show it asked about.
TEST(ShowGate, OneRoadReplacesTheShowAtATime)
{
    for (const bool newRoad : {false, true}) {
        SCOPED_TRACE(newRoad ? "Files > New" : "Files > Open");
        test::TempFolder dir;
        const std::string demo = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        const std::string b = test::ConsoleRig::CopyDemoShow(dir, "b.asc");
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        const std::string otherText = dir.read("other.asc");
        auto rig = Start(dir, demo);
        Console& c = rig->console;
        RecordCue(*rig, 94);
        std::string underTheBox;
        rig->prompts.whileOpen = [&] {
            if (!underTheBox.empty() || rig->prompts.log.back().text.find("holds work that no show file has") ==
                                            std::string::npos)
                return;
            c.inbox().SetText("FILEOPEN " + other);
            rig->run(0.1);
            underTheBox = c.mem().ShowFileName;
        };
        testing::internal::CaptureStderr();
        if (newRoad) {
            rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes};
            c.FilesMenuClick(0);
        } else {
            rig->prompts.answers = {MsgResult::Yes};
            rig->prompts.files = {b};
            c.fileMenu().OpenShowDialog();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(underTheBox, demo) << "the show stays under the box";
        EXPECT_NE(said.find(other + " is not opened: another road is replacing the show"), std::string::npos) << said;
        EXPECT_NE(dir.read("demo.asc").find("\r\nCUE 94\r\n"), std::string::npos) << "Yes saved the show asked about";
        EXPECT_EQ(dir.read("other.asc"), otherText);
        EXPECT_EQ(c.mem().ShowFileName, newRoad ? "Untitled" : b);
        EXPECT_TRUE(KeptCopies(dir).empty());
    }
}

// Each road that replaces the show holds the one road from its first
// question or dialog: a FILEOPEN or CAL sent while it stands opens nothing
// and says so, the answers act on the show they asked about, and a Cancel at
// the first questions leaves all as it was and frees the road.
TEST(ShowGate, EachRoadIsHeldFromItsFirstQuestion)
{
    enum class At { NewFirst, NewSecond, OpenDialog, ImportDialog };
    const struct {
        At at;
        const char* what;
        bool cancel;
    } cases[] = {
        {At::NewFirst, "Files > New, its first question", false},
        {At::NewFirst, "Files > New, No to its first question", true},
        {At::NewSecond, "Files > New, its second question", false},
        {At::NewSecond, "Files > New, No to its second question", true},
        {At::OpenDialog, "Files > Open's dialog", false},
        {At::OpenDialog, "Files > Open's dialog, cancelled", true},
        {At::ImportDialog, "Files > Import's dialog", false},
        {At::ImportDialog, "Files > Import's dialog, cancelled", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempFolder dir;
        const std::string demo = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        const std::string b = test::ConsoleRig::CopyDemoShow(dir, "b.asc");
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
        const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir, true);
        auto rig = Start(dir, demo);
        Console& c = rig->console;
        c.mem().SyncType = 11; // CAL opens the day's file
        RecordCue(*rig, 94);
        int questions = 0;
        std::string underTheQuestion;
        int cuesUnderTheQuestion = 0;
        const auto sendLines = [&] {
            ++questions;
            const bool standing = (k.at == At::NewSecond && questions == 2) ||
                                  (k.at != At::NewSecond && questions == 1);
            if (!standing)
                return;
            c.inbox().SetText("FILEOPEN " + other);
            rig->run(0.1);
            c.inbox().SetText("CAL");
            rig->run(0.1);
            underTheQuestion = c.mem().ShowFileName;
            cuesUnderTheQuestion = c.mem().CueCount;
        };
        rig->prompts.whileOpen = sendLines;
        rig->prompts.whileDialogOpen = sendLines;
        rig->prompts.log.clear();
        testing::internal::CaptureStderr();
        switch (k.at) {
        case At::NewFirst:
        case At::NewSecond:
            // Yes to start, Yes to go on, Yes to save the work first, No to the
            // groups, Yes to erase the cues.
            rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes};
            if (k.cancel)
                rig->prompts.answers = k.at == At::NewFirst ? std::deque<MsgResult>{MsgResult::No}
                                                            : std::deque<MsgResult>{MsgResult::Yes, MsgResult::No};
            c.FilesMenuClick(0);
            break;
        case At::OpenDialog:
        case At::ImportDialog:
            rig->prompts.answers = {MsgResult::Yes};
            if (!k.cancel)
                rig->prompts.files = {b};
            if (k.at == At::OpenDialog)
                c.fileMenu().OpenShowDialog();
            else
                c.exchange().ImportStrand();
            break;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(underTheQuestion, demo) << "the show stays under the question";
        EXPECT_EQ(cuesUnderTheQuestion, 6);
        EXPECT_NE(said.find(other + " is not opened: another road is replacing the show"), std::string::npos) << said;
        EXPECT_NE(said.find(day + " is not opened: another road is replacing the show"), std::string::npos) << said;
        EXPECT_TRUE(KeptCopies(dir).empty()) << "nothing kept under the question";
        if (k.cancel) {
            EXPECT_EQ(c.mem().ShowFileName, demo);
            EXPECT_EQ(c.mem().CueCount, 6) << "all as it was";
            EXPECT_EQ(dir.read("demo.asc").find("\r\nCUE 94\r\n"), std::string::npos);
            // The road is free again.
            c.inbox().SetText("FILEOPEN " + other);
            rig->run(0.1);
            EXPECT_EQ(c.mem().ShowFileName, other);
        } else {
            EXPECT_NE(dir.read("demo.asc").find("\r\nCUE 94\r\n"), std::string::npos)
                << "Yes saved the show asked about";
            const bool newRoad = k.at == At::NewFirst || k.at == At::NewSecond;
            EXPECT_EQ(c.mem().ShowFileName, newRoad ? "Untitled" : b);
            if (newRoad) {
                EXPECT_EQ(c.mem().CueCount, 0) << "the cues erased are the asked show's";
            }
        }
    }
}

// A start that opens the calendar's day file over unsaved work keeps it and
// says so where the operator sees it, beside the running show clock.
TEST(ShowGate, ADayFilesStartSaysWhereItKeptTheWorkBesideTheClock)
{
    for (const int type : {11, 111}) {
        SCOPED_TRACE(type);
        test::TempFolder dir;
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        const std::string day = test::ConsoleRig::CopyDemoAsDayFile(dir);
        {
            auto first = Start(dir, show);
            first->console.mem().SyncType = type;
            first->console.session().WriteConfig();
            RecordCue(*first, 77); // then killed
        }
        auto rig = Start(dir, "");
        ASSERT_EQ(rig->console.mem().ShowFileName, day);
        rig->run(3.0);
        const StatusPanels& status = rig->console.status();
        EXPECT_NE(status.text(ClockPanel(type)).find("Sync. with Internal Clock"), std::string::npos)
            << "the clock runs";
        const std::string note = "The work on " + show + " that no show file held is kept as " +
                                 dir.file("app/stagora-kept.asc");
        EXPECT_EQ(status.text(NotePanel(type)), note);
    }
}
