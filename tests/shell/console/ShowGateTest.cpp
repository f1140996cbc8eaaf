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
#include "ConsoleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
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

enum class Road { Open, Recent, Import, New, FileOpen, Cal };
enum class State { Clean, Unsaved, UnsavedKeptThere };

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
            std::string target = other;
            switch (r.road) {
            case Road::Open:
                rig->prompts.files = {other};
                c.fileMenu().OpenShowDialog();
                break;
            case Road::Recent:
                m.RecentFiles[1] = other;
                c.fileMenu().ShowRecentFiles();
                c.FilesMenuClick(kFirstRecentEntry);
                break;
            case Road::Import:
                rig->prompts.files = {other};
                c.exchange().ImportStrand();
                break;
            case Road::New:
                // Then No to the groups and Yes to erase the cues.
                rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
                if (atStake)
                    rig->prompts.answers.push_back(s.answer);
                rig->prompts.answers.insert(rig->prompts.answers.end(), {MsgResult::No, MsgResult::Yes});
                target = "Untitled";
                c.FilesMenuClick(0);
                break;
            case Road::FileOpen:
                c.inbox().SetText("FILEOPEN " + other);
                rig->run(0.1);
                break;
            case Road::Cal:
                target = day;
                c.inbox().SetText("CAL");
                rig->run(0.1);
                break;
            }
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
            // The operator's cue is in some file, unless the operator dropped it.
            const bool dropped = asked && s.answer == MsgResult::No;
            const std::vector<std::string> holding = FilesHolding(dir, kCue77);
            EXPECT_EQ(!holding.empty(), atStake && !dropped);
            if (asked && s.answer == MsgResult::Yes) {
                EXPECT_NE(dir.read("show.asc").find(kCue77), std::string::npos) << "saved in its file";
            }
            // A copy is kept only where nobody answers and work was at stake,
            // never over the copy kept before.
            const bool keptNow = !r.atWindow && atStake;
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
            EXPECT_EQ(said.find("kept") != std::string::npos, keptNow) << said;
            if (r.road != Road::Cal) {
                EXPECT_EQ(c.status().text(1).find("is kept as") != std::string::npos, keptNow) << c.status().text(1);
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
    for (const std::string name : {"app/stagora.asc", "app/stagora-kept.asc", "app/STAGORA-KEPT-3.asc", "app/stagora-kept"}) {
        SCOPED_TRACE(name);
        rig->prompts.log.clear();
        EXPECT_FALSE(rig->console.fileMenu().SaveAsChosenFile(dir.file(name)));
        ASSERT_EQ(rig->prompts.log.size(), 1u);
        EXPECT_NE(rig->prompts.log[0].text.find("choose another name"), std::string::npos);
        EXPECT_EQ(rig->console.mem().ShowFileName, show);
    }
    EXPECT_EQ(dir.read("app/stagora.asc"), autosave);
    EXPECT_TRUE(KeptCopies(dir).empty());
    // Elsewhere the same names are ordinary shows.
    EXPECT_TRUE(rig->console.fileMenu().SaveAsChosenFile(dir.file("stagora-kept.asc")));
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
