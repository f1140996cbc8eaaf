// Two consoles on one program folder: the first holds it; a second, started
// while the first runs (as a launcher started twice does), says so and keeps
// its settings, autosave and level backup in a folder of its own, so that
// none of its writes (journal, Save and Exit, a show opened, the exit) puts
// its work over the first console's.

#include "ConsoleRig.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/ProgramFolderHold.h"
#include "dmx/showfile/ShowExchange.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/showfile/TextEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace stagora;

namespace {

// Another process holding the program folder, as a console that runs on it
// does. The child makes no call but plain system calls: the test process
// has threads.
class FolderHeldElsewhere {
public:
    explicit FolderHeldElsewhere(const std::string& folder)
    {
        const std::string lock = JoinPath(folder, kFolderLockFileName);
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(stop_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            char c = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(stop_[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop_[0]);
        char c = 0;
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~FolderHeldElsewhere() { release(); }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }
    void release()
    {
        if (pid_ <= 0)
            return;
        const char c = 'x';
        (void)!::write(stop_[1], &c, 1);
        ::close(stop_[1]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool held_ = false;
};

// Every file under the folder, by its path below it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes;
        ReadWholeFile(entry.path().string(), bytes);
        files[std::filesystem::relative(entry.path(), folder).string()] = bytes;
    }
    return files;
}

// A console started on dir's program folder "app", naming show (or none),
// its boxes answered in turn.
std::unique_ptr<test::ConsoleRig> Start(const test::TempFolder& dir, const std::string& show = "",
                                        std::initializer_list<MsgResult> answers = {})
{
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->prompts.answers = answers;
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad(show);
    rig->console.FaderScreenActivate();
    return rig;
}

// The console's exit road, as File > Exit or a signal takes it.
void Exit(test::ConsoleRig& rig)
{
    rig.console.FaderQueryUnload();
    rig.console.FaderUnload();
    rig.console.MainUnload();
    EXPECT_EQ(rig.ended, 1);
}

struct Seen {
    ProgramFolderHold::Result result = ProgramFolderHold::Result::NotLockable;
    long holder = -1;
};

// How a console that starts now, in a process of its own, finds the folder.
Seen SeenFromAnotherProcess(const std::string& folder)
{
    Seen seen;
    int answer[2];
    if (::pipe(answer) != 0)
        return seen;
    const pid_t child = ::fork();
    if (child == 0) {
        ProgramFolderHold hold;
        Seen found;
        found.result = hold.Hold(folder, &found.holder);
        (void)!::write(answer[1], &found, sizeof found);
        ::_exit(0);
    }
    ::close(answer[1]);
    if (child > 0 && ::read(answer[0], &seen, sizeof seen) != sizeof seen)
        seen = Seen();
    ::close(answer[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return seen;
}

bool HasCue(const ShowMemory& m, double number)
{
    for (int k = 1; k <= m.CueCount; ++k)
        if (m.CueNumbers[k] == number)
            return true;
    return false;
}

TEST(SharedProgramFolder, ASecondConsoleNeverWritesOverTheFirstOnesFiles)
{
    test::TempFolder dir;
    EnsureFolder(dir.file("app"), 0700);
    test::ConsoleRig::CopyDemoShow(dir, "app/demo.asc");
    const std::string other = test::ConsoleRig::CopyDemoShow(dir, "other.asc");
    const std::string app = dir.file("app");
    {
        // Console A: cue 77 recorded, its settings saved with Pause on double Go.
        auto a = Start(dir);
        a->console.inbox().SetText("REC 77 2 2");
        a->run(0.1);
        ASSERT_TRUE(HasCue(a->console.mem(), 77));
        a->console.mem().PauseOnDoubleGo = 1;
        a->console.configPanel().Load();
        a->console.configPanel().SaveAndExit();
        EXPECT_TRUE(a->prompts.log.empty()) << "the first console holds the folder without a word";
        EXPECT_EQ(a->console.MainCaption(), "Halden Orvalume Ver. 9.79     File: " + app + "/demo.asc");
    }
    std::map<std::string, std::string> filesOfA = FilesUnder(app);
    ASSERT_TRUE(filesOfA.count("STAGORA.CFG") && filesOfA.count("stagora.asc"));

    // A runs on (its process holds the folder) while B starts on the same folder.
    FolderHeldElsewhere consoleA(app);
    ASSERT_TRUE(consoleA.held());
    const std::string own = app + "/console-2/";
    {
        auto b = Start(dir);
        ShowMemory& m = b->console.mem();
        ASSERT_EQ(b->prompts.log.size(), 1u);
        EXPECT_EQ(b->prompts.log[0].text, "The program folder " + app + "/ is in use by another console (process " +
                                              std::to_string(consoleA.pid()) +
                                              "). This console keeps its settings, autosave and level backup in " +
                                              own +
                                              " and leaves the other console's files as they are. Work it leaves "
                                              "unsaved stays there, and the next console on this folder brings it "
                                              "back.");
        // Its title says which console it is, whatever show it opens.
        const std::string head = "Halden Orvalume Ver. 9.79 (second console: console-2)     File: ";
        EXPECT_EQ(b->console.MainCaption(), head + m.ShowFileName);
        // B starts where A stands.
        EXPECT_TRUE(HasCue(m, 77));
        EXPECT_EQ(m.PauseOnDoubleGo, 1);
        // Every road that writes the settings, the autosave or the level backup.
        b->console.inbox().SetText("REC 88 3 3"); // the journal
        b->run(0.1);
        ASSERT_TRUE(HasCue(m, 88));
        m.PauseOnDoubleGo = 0;
        m.Language = 2;
        b->console.configPanel().Load();
        b->console.configPanel().SaveAndExit(); // settings and autosave
        b->console.inbox().SetText("FILEOPEN " + other); // a show opened
        b->run(0.1);
        ASSERT_EQ(m.ShowFileName, other);
        EXPECT_EQ(b->console.MainCaption(), head + other);
        b->console.inbox().SetText("REC 99 4 4");
        b->run(0.1);
        Exit(*b);
    }
    // A's files stand as A wrote them; B's are all in its own folder.
    std::map<std::string, std::string> now = FilesUnder(app);
    // The status report names the show a console last opened, whichever console.
    filesOfA.erase("OVLStatus.HTM");
    now.erase("OVLStatus.HTM");
    for (const auto& [name, bytes] : filesOfA)
        EXPECT_TRUE(now.count(name) && now[name] == bytes) << name << " was written over";
    for (const auto& [name, bytes] : now)
        EXPECT_TRUE(filesOfA.count(name) || name.rfind("console-2/", 0) == 0)
            << name << " is new in the program folder";
    const std::string autosaveOfB = now["console-2/stagora.asc"];
    EXPECT_NE(autosaveOfB.find("$$SHOWTEXT" + other), std::string::npos);
    EXPECT_NE(autosaveOfB.find("CUE 99"), std::string::npos);
    EXPECT_NE(now["console-2/STAGORA.CFG"].find("\"LANGUAGE(0=ENG, 1=FRA, 2=ITA)\",2\r\n"), std::string::npos);
    EXPECT_TRUE(now.count("console-2/mem0.bak"));

    // B started again while A still runs goes on with its own files.
    {
        auto b = Start(dir);
        EXPECT_EQ(b->console.mem().ShowFileName, other);
        EXPECT_TRUE(HasCue(b->console.mem(), 99));
        EXPECT_EQ(b->console.mem().Language, 2);
    }
    // A ends; the next console holds the folder and finds A's work. B's
    // work is offered too (No: kept in the program folder).
    consoleA.release();
    auto c = Start(dir, "", {MsgResult::No});
    ASSERT_EQ(c->prompts.log.size(), 1u);
    EXPECT_NE(c->prompts.log[0].text.find("left work on " + other), std::string::npos) << c->prompts.log[0].text;
    EXPECT_TRUE(HasCue(c->console.mem(), 77));
    EXPECT_FALSE(HasCue(c->console.mem(), 88));
    EXPECT_EQ(c->console.mem().PauseOnDoubleGo, 1);
    EXPECT_EQ(c->console.mem().Language, 0);
    EXPECT_NE(dir.read("app/stagora-kept.asc").find("CUE 99\r\n"), std::string::npos);
}

// The lock dies with its process, however the process ends.
TEST(SharedProgramFolder, TheFolderIsFreeOnceItsHolderIsGone)
{
    test::TempFolder dir;
    long holder = 0;
    {
        FolderHeldElsewhere other(dir.path());
        ASSERT_TRUE(other.held());
        ProgramFolderHold hold;
        EXPECT_EQ(hold.Hold(dir.path(), &holder), ProgramFolderHold::Result::HeldByAnother);
        EXPECT_EQ(holder, other.pid());
        EXPECT_FALSE(hold.held());
    }
    ProgramFolderHold hold;
    EXPECT_EQ(hold.Hold(dir.path(), &holder), ProgramFolderHold::Result::Held);
    // A folder no lock file can be made in holds nothing and stands in no one's way.
    EXPECT_EQ(hold.Hold(dir.file("no such folder"), &holder), ProgramFolderHold::Result::NotLockable);
}

// The hold outlasts every road on which the console itself opens, reads,
// copies or writes over the lock file: a console started in another process
// after each finds the folder held, and by whom.
TEST(SharedProgramFolder, TheHoldOutlastsEveryRoadThatOpensItsFile)
{
    test::TempFolder dir;
    EnsureFolder(dir.file("app"), 0700);
    const std::string app = dir.file("app"), lock = JoinPath(app, kFolderLockFileName);
    auto a = Start(dir);
    ASSERT_TRUE(a->prompts.log.empty());
    const auto command = [&](const std::string& line) {
        a->console.inbox().SetText(line);
        a->run(0.1);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"a file dialog lists the folder",
         [&] {
             // As the dialog reads each file's head.
             const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
             char head[16];
             (void)!::read(fd, head, sizeof head);
             ::close(fd);
         }},
        {"FCP copies the file", [&] { command("FCP|stagora.lock|lock-copy.txt"); }},
        {"Files > Import reads it",
         [&] {
             a->prompts.files.push_back(lock);
             a->console.exchange().ImportStrand();
         }},
        {"the Text Editor opens it", [&] { a->console.textEditor().OpenEditorFile(lock); }},
        {"the Text Editor saves over it", [&] { a->console.textEditor().SaveEditorFile(lock); }},
        {"FCP copies over it", [&] { command("FCP|lock-copy.txt|stagora.lock"); }},
    };
    for (const auto& [road, take] : roads) {
        SCOPED_TRACE(road);
        take();
        const Seen seen = SeenFromAnotherProcess(app);
        EXPECT_EQ(seen.result, ProgramFolderHold::Result::HeldByAnother);
        EXPECT_EQ(seen.holder, long(::getpid()));
        // As a second console that runs looks, taking nothing (whether it
        // may take over a companion nobody has).
        EXPECT_TRUE(ProgramFolderHold::HeldNow(app));
    }
    ASSERT_TRUE(FileExists(dir.file("app/lock-copy.txt"))) << "the copy was made";
    // The console ends: the folder is free.
    Exit(*a);
    a.reset();
    EXPECT_FALSE(ProgramFolderHold::HeldNow(app));
    EXPECT_EQ(SeenFromAnotherProcess(app).result, ProgramFolderHold::Result::Held);
}

// A console killed outright frees the folder, even where a child it forked
// (without a new program) or a program it started lives on.
TEST(SharedProgramFolder, AHolderKilledFreesTheFolderWhateverItStarted)
{
    for (const bool exec : {false, true}) {
        SCOPED_TRACE(exec ? "a program started" : "a child forked");
        test::TempFolder dir;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        // However the test ends, the holder does not outlive it.
        const std::unique_ptr<void, std::function<void(void*)>> reap(reinterpret_cast<void*>(1), [holder](void*) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        });
        if (holder == 0) {
            ProgramFolderHold hold;
            pid_t started = 0;
            if (hold.Hold(dir.path()) == ProgramFolderHold::Result::Held) {
                char sleepPath[] = "/bin/sleep", seconds[] = "60";
                char* argv[] = {sleepPath, seconds, nullptr};
                if (exec)
                    ::posix_spawn(&started, sleepPath, nullptr, nullptr, argv, environ);
                else if ((started = ::fork()) == 0) {
                    ::sleep(60);
                    ::_exit(0);
                }
            }
            (void)!::write(ready[1], &started, sizeof started);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        pid_t started = 0;
        ASSERT_EQ(::read(ready[0], &started, sizeof started), ssize_t(sizeof started));
        ::close(ready[0]);
        ASSERT_GT(started, 0);
        const Seen running = SeenFromAnotherProcess(dir.path());
        EXPECT_EQ(running.result, ProgramFolderHold::Result::HeldByAnother);
        EXPECT_EQ(running.holder, long(holder));
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        EXPECT_EQ(SeenFromAnotherProcess(dir.path()).result, ProgramFolderHold::Result::Held);
        EXPECT_EQ(::kill(started, 0), 0) << "what it started lives on";
        ::kill(started, SIGKILL);
    }
}

// A and B on one folder, cue 78 recorded in B, B ended, A ended: the next
// console started (with no name, or naming the show) offers B's work back.
// Yes brings it back as the show it was made on; No, Escape or a box the
// exit closed keep it in a copy in the program folder, said there. Either
// way B's folder is emptied, and the start after says nothing more.
TEST(SharedProgramFolder, WorkASecondConsoleLeftIsTakenUpByTheNextConsoleOnTheFolder)
{
    struct Case {
        const char* name;
        bool namesShow;
        std::optional<MsgResult> answer; // none: a signal closes the box
        bool back;
    };
    const Case cases[] = {
        {"Yes, no name", false, MsgResult::Yes, true},
        {"Yes, naming the show", true, MsgResult::Yes, true},
        {"No", false, MsgResult::No, false},
        {"Escape, naming the show", true, MsgResult::Cancel, false},
        {"closed by a signal", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        EnsureFolder(dir.file("app"), 0700);
        const std::string app = dir.file("app"), show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        Start(dir, show); // A's files
        FolderHeldElsewhere consoleA(app);
        ASSERT_TRUE(consoleA.held());
        {
            auto b = Start(dir);
            ASSERT_EQ(b->prompts.log.size(), 1u);
            b->console.inbox().SetText("REC 78 1 1");
            b->run(0.1);
            ASSERT_TRUE(HasCue(b->console.mem(), 78));
            // Its quit question says where the work stays and that it comes back.
            b->prompts.answers = {MsgResult::Yes};
            ASSERT_TRUE(b->console.MainQueryUnload(0, 20000));
            EXPECT_NE(b->prompts.log.back().text.find(
                          "This console's data stays in " + app +
                          "/console-2, and the next console that holds the program folder offers to bring it back."),
                      std::string::npos)
                << b->prompts.log.back().text;
            b->prompts.log.pop_back();
            Exit(*b);
        }
        consoleA.release();

        auto owner = std::make_unique<test::ConsoleRig>(dir.path());
        test::ConsoleRig& next = *owner;
        if (c.answer)
            next.prompts.answers = {*c.answer};
        else
            next.prompts.whileOpen = [&next] { next.console.ExitAsked(); };
        next.console.MainWindowLoad();
        next.console.FaderScreenLoad(c.namesShow ? show : "");
        next.console.FaderScreenActivate();
        const ShowMemory& m = next.console.mem();
        const std::string kept = app + "/stagora-kept.asc";
        ASSERT_EQ(next.prompts.log.size(), 1u);
        EXPECT_EQ(next.prompts.log[0].text,
                  "A second console on this folder left work on " + show + " that no show file has: " + app +
                      "/console-2/stagora.asc.\r\rYes: bring it back now, in place of " + show + ".\rNo: go on with " +
                      show + "; the work is kept as " + kept + ".");
        EXPECT_EQ(HasCue(m, 78), c.back);
        EXPECT_EQ(m.ShowFileName, show);
        EXPECT_EQ(dir.read("show.asc").find("CUE 78\r\n"), std::string::npos) << "no show file is written";
        if (c.back) {
            EXPECT_FALSE(FileExists(kept));
            EXPECT_NE(dir.read("app/stagora.asc").find("CUE 78\r\n"), std::string::npos);
            EXPECT_EQ(next.console.status().text(1), "The work a second console left on " + show + " is back");
        } else {
            EXPECT_NE(dir.read("app/stagora-kept.asc").find("CUE 78\r\n"), std::string::npos);
            if (c.answer) {
                EXPECT_EQ(next.console.status().text(1), "The work a second console left on " + show +
                                                             " that no show file held is kept as " + kept);
            }
        }
        for (const char* name : {"stagora.asc", "STAGORA.CFG", "mem0.bak", "stagora-seed.asc"})
            EXPECT_FALSE(FileExists(dir.file("app/console-2/") + name)) << name << " left in console-2/";
        if (!c.answer)
            continue; // that console is on its way out
        Exit(next);
        owner.reset();
        auto after = Start(dir);
        EXPECT_TRUE(after->prompts.log.empty()) << after->prompts.log[0].text;
        EXPECT_EQ(HasCue(after->console.mem(), 78), c.back);
    }
}

// B's work on other.asc offered back to C, which holds unsaved work of its
// own (cue 77 on show.asc): Yes asks what becomes of C's work, and that
// question names the show B's work is on, not the file that carries it,
// also where its path is longer than a show line may be.
TEST(SharedProgramFolder, TheQuestionBeforeTakingUpLeftWorkNamesItsShow)
{
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "a path of more than 400 characters" : "a short path");
        test::TempFolder dir;
        EnsureFolder(dir.file("app"), 0700);
        const std::string app = dir.file("app"), show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        std::string folder = "shows";
        while (deep && dir.file(folder).size() < 420)
            folder += "/" + std::string(40, 'd');
        std::filesystem::create_directories(dir.file(folder));
        const std::string other = test::ConsoleRig::CopyDemoShow(dir, folder + "/other.asc");
        {
            auto a = Start(dir, show);
            a->console.inbox().SetText("REC 77 1 1");
            a->run(0.1);
            Exit(*a);
        }
        {
            FolderHeldElsewhere consoleA(app);
            auto b = Start(dir);
            b->console.inbox().SetText("FILEOPEN " + other);
            b->run(0.1);
            ASSERT_EQ(b->console.mem().ShowFileName, other);
            b->console.inbox().SetText("REC 99 4 4");
            b->run(0.1);
            Exit(*b);
        }
        auto c = Start(dir, "", {MsgResult::Yes, MsgResult::Cancel});
        ASSERT_EQ(c->prompts.log.size(), 2u);
        EXPECT_NE(c->prompts.log[0].text.find("left work on " + other + " that no show file has"), std::string::npos)
            << c->prompts.log[0].text;
        const std::string& asked = c->prompts.log[1].text;
        EXPECT_NE(asked.find("No: drop it and open the work a second console left on " + other + "; "),
                  std::string::npos)
            << asked;
        EXPECT_EQ(asked.find("console-2"), std::string::npos) << asked;
        EXPECT_EQ(c->console.mem().ShowFileName, show);
        EXPECT_TRUE(HasCue(c->console.mem(), 77));
    }
}

// Nothing is offered where a second console did no work of its own: its
// autosave holds what it started from (A's unsaved cue 77 with it), while A
// went on to record cue 80. Nor while that console still runs.
TEST(SharedProgramFolder, ASecondConsoleThatDidNoWorkOfItsOwnLeavesNothingToTakeUp)
{
    test::TempFolder dir;
    EnsureFolder(dir.file("app"), 0700);
    const std::string app = dir.file("app"), show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
    {
        auto a = Start(dir, show);
        a->console.inbox().SetText("REC 77 1 1");
        a->run(0.1);
    }
    {
        FolderHeldElsewhere consoleA(app);
        auto b = Start(dir);
        ASSERT_EQ(b->prompts.log.size(), 1u);
        EXPECT_TRUE(HasCue(b->console.mem(), 77)) << "B starts where A stands";
        // Its quit question offers nothing back.
        b->prompts.answers = {MsgResult::Yes};
        ASSERT_TRUE(b->console.MainQueryUnload(0, 20000));
        const std::string& asked = b->prompts.log.back().text;
        EXPECT_EQ(asked.substr(asked.rfind("\r\r") + 2), "This console's data stays in " + app + "/console-2.");
        Exit(*b);
    }
    {
        auto a = Start(dir);
        EXPECT_TRUE(a->prompts.log.empty()) << a->prompts.log[0].text;
        a->console.inbox().SetText("REC 80 1 1");
        a->run(0.1);
        Exit(*a);
    }
    EXPECT_FALSE(FileExists(dir.file("app/console-2/stagora.asc")));
    auto c = Start(dir);
    EXPECT_TRUE(c->prompts.log.empty());
    EXPECT_TRUE(HasCue(c->console.mem(), 77) && HasCue(c->console.mem(), 80));
}

struct TwoShows {
    std::string app, one, two;
};

// Console A on one.asc left with cue 77 unsaved (two.asc beside it).
TwoShows FirstConsolesUnsavedCue77(const test::TempFolder& dir)
{
    EnsureFolder(dir.file("app"), 0700);
    TwoShows shows{dir.file("app"), test::ConsoleRig::CopyDemoShow(dir, "one.asc"),
                   test::ConsoleRig::CopyDemoShow(dir, "two.asc")};
    auto a = Start(dir, shows.one);
    a->console.inbox().SetText("REC 77 1 1");
    a->run(0.1);
    return shows;
}

// A's unsaved cue 77 on one.asc, then a second console started naming
// two.asc: it says the folder is in use, then opens two.asc without a word
// about A's work, and writes none of A's files.
TEST(SharedProgramFolder, ASecondConsoleStartedWithAShowOpensItAndLeavesTheFirstOnesWorkAlone)
{
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::Cancel}) {
        test::TempFolder dir;
        const auto [app, one, two] = FirstConsolesUnsavedCue77(dir);
        const std::vector<std::string> filesOfA = {"one.asc", "two.asc", "app/stagora.asc", "app/STAGORA.CFG",
                                                   "app/mem0.bak"};
        std::map<std::string, std::string> before;
        for (const std::string& name : filesOfA)
            before[name] = dir.read(name);
        FolderHeldElsewhere consoleA(app);
        auto b = Start(dir, two, {MsgResult::Ok, answer});
        ASSERT_EQ(b->prompts.log.size(), 1u) << b->prompts.log.back().text;
        EXPECT_EQ(b->console.mem().ShowFileName, two);
        EXPECT_FALSE(HasCue(b->console.mem(), 77));
        for (const std::string& name : filesOfA)
            EXPECT_EQ(dir.read(name), before[name]) << name << " was written";
    }
}

// A second console started on A's unsaved cue 77 (no show named) that then
// opens two.asc, from the menu or by FILEOPEN: what it started from is A's,
// so nothing is asked or kept and none of A's files is written. Work of its
// own (cue 88) still is.
TEST(SharedProgramFolder, ASecondConsolesOpenLeavesTheFirstOnesWorkAlone)
{
    for (const bool atWindow : {true, false}) {
        for (const bool ownWork : {false, true}) {
            SCOPED_TRACE(std::string(atWindow ? "Files > Open" : "FILEOPEN") + (ownWork ? ", cue 88" : ""));
            test::TempFolder dir;
            const auto [app, one, two] = FirstConsolesUnsavedCue77(dir);
            const std::vector<std::string> filesOfA = {"one.asc", "two.asc", "app/stagora.asc", "app/STAGORA.CFG"};
            std::map<std::string, std::string> before;
            for (const std::string& name : filesOfA)
                before[name] = dir.read(name);
            FolderHeldElsewhere consoleA(app);
            auto b = Start(dir);
            ASSERT_EQ(b->prompts.log.size(), 1u);
            ASSERT_TRUE(HasCue(b->console.mem(), 77));
            if (ownWork) {
                b->console.inbox().SetText("REC 88 1 1");
                b->run(0.1);
            }
            b->prompts.log.clear();
            b->prompts.answers = {MsgResult::No};
            if (atWindow) {
                b->prompts.files = {two};
                b->console.fileMenu().OpenShowDialog();
            } else {
                b->console.inbox().SetText("FILEOPEN " + two);
                b->run(0.1);
            }
            EXPECT_EQ(b->console.mem().ShowFileName, two);
            int asked = 0;
            for (const auto& box : b->prompts.log)
                asked += box.text.find("holds work") != std::string::npos;
            EXPECT_EQ(asked, ownWork && atWindow ? 1 : 0);
            bool kept = false;
            for (const auto& [name, bytes] : FilesUnder(app))
                kept = kept || name.find("stagora-kept") != std::string::npos;
            EXPECT_EQ(kept, ownWork) << "a copy is kept of B's own work only";
            for (const std::string& name : filesOfA)
                EXPECT_EQ(dir.read(name), before[name]) << name << " was written";
        }
    }
}

// The settings a second console cannot save are said in its own folder,
// where they go.
TEST(SharedProgramFolder, SettingsASecondConsoleCannotSaveAreSaidInItsOwnFolder)
{
    test::TempFolder dir;
    EnsureFolder(dir.file("app/console-2/STAGORA.CFG"), 0700); // a folder: no file can replace it
    FolderHeldElsewhere consoleA(dir.file("app"));
    auto b = Start(dir);
    b->prompts.log.clear();
    b->console.configPanel().Load();
    b->console.configPanel().SaveAndExit();
    ASSERT_EQ(b->prompts.log.size(), 1u);
    EXPECT_NE(b->prompts.log[0].text.find("could not be saved in " + dir.file("app/console-2") + " (STAGORA.CFG"),
              std::string::npos)
        << b->prompts.log[0].text;
}

} // namespace

namespace {

void RecordCue(test::ConsoleRig& rig, int cue)
{
    rig.console.inbox().SetText("REC " + std::to_string(cue) + " 1 1");
    rig.run(0.1);
    ASSERT_TRUE(HasCue(rig.console.mem(), cue));
}

bool FileHasCue(const test::TempFolder& dir, const std::string& name, int cue)
{
    return dir.read(name).find("\r\nCUE " + std::to_string(cue) + "\r\n") != std::string::npos;
}

// A console's end: its exit road, or a kill -9 (files as its journal left them).
void End(std::unique_ptr<test::ConsoleRig>& rig, bool killed)
{
    if (!killed)
        Exit(*rig);
    rig.reset();
}

// The next console on the folder, naming show (or none), its one box answered
// with answer (none: a signal closes it).
std::unique_ptr<test::ConsoleRig> StartAnswering(const test::TempFolder& dir, const std::string& show,
                                                 std::optional<MsgResult> answer)
{
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    test::ConsoleRig& r = *rig;
    if (answer)
        r.prompts.answers = {*answer};
    else
        r.prompts.whileOpen = [&r] { r.console.ExitAsked(); };
    r.console.MainWindowLoad();
    r.console.FaderScreenLoad(show);
    r.console.FaderScreenActivate();
    return rig;
}

} // namespace

// The launcher pressed twice: A on s.asc with cue 77 unsaved, B started on
// s.asc too (the folder in use) and closed having done nothing. A saves,
// records cue 74, saves, ends. B left no work: the next start asks nothing,
// whatever it would answer, and a Save keeps both cues in s.asc.
TEST(SharedProgramFolder, ASecondConsoleThatDidNothingOffersNoOlderShowOverTheFirstOnesSaves)
{
    const struct {
        const char* name;
        bool namesShow;
        std::optional<MsgResult> answer;
    } cases[] = {
        {"Yes, naming the show", true, MsgResult::Yes},    {"No, naming the show", true, MsgResult::No},
        {"Escape, naming the show", true, MsgResult::Cancel}, {"a signal, naming the show", true, std::nullopt},
        {"Yes, no name", false, MsgResult::Yes},           {"No, no name", false, MsgResult::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        EnsureFolder(dir.file("app"), 0700);
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "s.asc");
        {
            auto a = Start(dir, show);
            RecordCue(*a, 77);
            auto b = Start(dir, show);
            ASSERT_FALSE(b->console.mem().SessionFolder.empty());
            ASSERT_EQ(b->prompts.log.size(), 1u) << b->prompts.log.back().text;
            Exit(*b);
            b.reset();
            ASSERT_TRUE(a->console.fileMenu().SaveShow());
            RecordCue(*a, 74);
            ASSERT_TRUE(a->console.fileMenu().SaveShow());
            EXPECT_TRUE(a->prompts.log.empty()) << a->prompts.log[0].text;
            Exit(*a);
        }
        ASSERT_TRUE(FileHasCue(dir, "s.asc", 74) && FileHasCue(dir, "s.asc", 77));
        auto next = StartAnswering(dir, c.namesShow ? show : "", c.answer);
        EXPECT_TRUE(next->prompts.log.empty()) << next->prompts.log[0].text;
        EXPECT_TRUE(HasCue(next->console.mem(), 74) && HasCue(next->console.mem(), 77));
        EXPECT_FALSE(FileExists(dir.file("app/console-2/stagora.asc")));
        EXPECT_FALSE(FileExists(dir.file("app/stagora-kept.asc")));
        ASSERT_TRUE(next->console.fileMenu().SaveShow());
        EXPECT_TRUE(FileHasCue(dir, "s.asc", 74) && FileHasCue(dir, "s.asc", 77));
    }
}

// A and B both on s.asc; B records cue 73 and saves it; both end, in either
// order, by the exit or a kill -9. A did nothing since it opened s.asc: the
// next start, naming s.asc or not, opens it with cue 73 and asks nothing; one
// with no name says that the file was saved since.
TEST(SharedProgramFolder, AShowSavedByAnotherConsoleIsNoUnsavedWorkOfTheOneThatOpenedItBefore)
{
    for (const bool aFirst : {false, true})
        for (const bool killed : {false, true})
            for (const bool namesShow : {false, true}) {
                SCOPED_TRACE(std::string(aFirst ? "A ends first" : "B ends first") + (killed ? ", killed" : "") +
                             (namesShow ? ", naming the show" : ", no name"));
                test::TempFolder dir;
                EnsureFolder(dir.file("app"), 0700);
                const std::string show = test::ConsoleRig::CopyDemoShow(dir, "s.asc");
                auto a = Start(dir, show);
                auto b = Start(dir, show);
                ASSERT_FALSE(b->console.mem().SessionFolder.empty());
                RecordCue(*b, 73);
                ASSERT_TRUE(b->console.fileMenu().SaveShow());
                End(aFirst ? a : b, killed);
                End(aFirst ? b : a, killed);
                ASSERT_TRUE(FileHasCue(dir, "s.asc", 73));

                auto next = StartAnswering(dir, namesShow ? show : "", MsgResult::Yes);
                EXPECT_TRUE(next->prompts.log.empty()) << next->prompts.log[0].text;
                EXPECT_TRUE(HasCue(next->console.mem(), 73));
                EXPECT_EQ(next->console.mem().ShowFileName, show);
                if (!namesShow) {
                    EXPECT_EQ(next->console.status().text(1),
                              show + " was saved by another console or program since this console last had it: it "
                                     "is opened as it is now");
                }
                ASSERT_TRUE(next->console.fileMenu().SaveShow());
                EXPECT_TRUE(FileHasCue(dir, "s.asc", 73));
                EXPECT_TRUE(next->prompts.log.empty()) << next->prompts.log[0].text;
            }
}

// The same with autosaves written before they recorded the state they
// started from (that first line taken off): they open as ever, and A's older
// show counts as work, as it did then: it is asked about, and No keeps it in
// a copy. The open records the state it starts from.
TEST(SharedProgramFolder, AnAutosaveThatRecordsNoBaseIsJudgedAsBeforeAndNothingIsDropped)
{
    test::TempFolder dir;
    EnsureFolder(dir.file("app"), 0700);
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "s.asc");
    {
        auto a = Start(dir, show);
        auto b = Start(dir, show);
        RecordCue(*b, 73);
        ASSERT_TRUE(b->console.fileMenu().SaveShow());
        Exit(*b);
        Exit(*a);
    }
    const std::string head = "! autosave base ";
    for (const char* name : {"app/stagora.asc", "app/console-2/stagora.asc"}) {
        std::string bytes = dir.read(name);
        ASSERT_EQ(bytes.compare(0, head.size(), head), 0) << name;
        dir.write(name, bytes.substr(bytes.find('\n') + 1));
    }
    auto next = StartAnswering(dir, show, MsgResult::No);
    ASSERT_EQ(next->prompts.log.size(), 1u);
    EXPECT_EQ(next->prompts.log[0].text.rfind("The autosave holds changes to " + show + " that were never saved", 0), 0u)
        << next->prompts.log[0].text;
    EXPECT_TRUE(HasCue(next->console.mem(), 73));
    EXPECT_TRUE(FileExists(dir.file("app/stagora-kept.asc")));
    EXPECT_FALSE(FileHasCue(dir, "app/stagora-kept.asc", 73));
    EXPECT_EQ(dir.read("app/stagora.asc").compare(0, head.size(), head), 0);
}

// A with cue 77 of its own on s.asc when B saved cue 73 there: A's work is
// its own still (kept at a start with no name, and said), but a Save asks
// before it writes over cue 73, at once and after a restart. No and Escape
// leave s.asc as B saved it; Yes writes A's show, which the next Save then
// writes without a question.
TEST(SharedProgramFolder, ASaveOverAShowSavedByAnotherConsoleSinceAsksFirst)
{
    for (const bool restarted : {false, true})
        for (const MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}) {
            SCOPED_TRACE(std::string(restarted ? "after a restart, " : "") + "answer " + std::to_string(int(answer)));
            test::TempFolder dir;
            EnsureFolder(dir.file("app"), 0700);
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "s.asc");
            auto a = Start(dir, show);
            RecordCue(*a, 77);
            {
                auto b = Start(dir, show);
                RecordCue(*b, 73);
                ASSERT_TRUE(b->console.fileMenu().SaveShow());
                Exit(*b);
            }
            const std::string savedByB = dir.read("s.asc");
            if (restarted) {
                End(a, true);
                a = StartAnswering(dir, "", MsgResult::Yes);
                EXPECT_TRUE(a->prompts.log.empty()) << a->prompts.log[0].text;
                EXPECT_TRUE(HasCue(a->console.mem(), 77));
                EXPECT_FALSE(HasCue(a->console.mem(), 73));
                EXPECT_EQ(a->console.status().text(1),
                          "The autosave holds changes to an older state of " + show +
                              ", which another console or program saved since: a Save asks before writing over it");
            }
            a->prompts.log.clear();
            a->prompts.answers = {answer};
            EXPECT_EQ(a->console.fileMenu().SaveShow(), answer == MsgResult::Yes);
            ASSERT_EQ(a->prompts.log.size(), 1u);
            EXPECT_EQ(a->prompts.log[0].text,
                      show + " was saved by another console or program since this console opened or saved it.\r\r"
                             "Yes: save this show over it.\rNo: leave " + show +
                          " as it is; nothing is saved (Save As saves this show under another name).");
            if (answer != MsgResult::Yes) {
                EXPECT_EQ(dir.read("s.asc"), savedByB);
                continue;
            }
            EXPECT_TRUE(FileHasCue(dir, "s.asc", 77));
            a->prompts.log.clear();
            RecordCue(*a, 78);
            EXPECT_TRUE(a->console.fileMenu().SaveShow());
            EXPECT_TRUE(a->prompts.log.empty()) << a->prompts.log[0].text;
        }
}

// A on show.asc, B started with no name and ended (by the exit or a kill -9)
// having done nothing; A: CUE 3, REC 71, Save. B started again starts where A
// stands, with cue 71, and its Save keeps it. Where B left work of its own
// (cue 88), it comes back with it, and its Save asks before writing over A's.
TEST(SharedProgramFolder, ASecondConsoleStartedAgainStartsWhereTheFirstOneStandsNow)
{
    for (const bool killed : {false, true})
        for (const bool ownWork : {false, true}) {
            SCOPED_TRACE(std::string(killed ? "killed" : "ended") + (ownWork ? ", cue 88 of its own" : ""));
            test::TempFolder dir;
            EnsureFolder(dir.file("app"), 0700);
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
            auto a = Start(dir, show);
            {
                auto b = Start(dir);
                ASSERT_FALSE(b->console.mem().SessionFolder.empty());
                if (ownWork)
                    RecordCue(*b, 88);
                End(b, killed);
            }
            a->console.inbox().SetText("CUE 3");
            a->run(0.1);
            RecordCue(*a, 71);
            ASSERT_TRUE(a->console.fileMenu().SaveShow());

            auto b = Start(dir);
            ASSERT_EQ(b->prompts.log.size(), 1u) << b->prompts.log.back().text; // the folder in use
            EXPECT_EQ(b->console.mem().ShowFileName, show);
            EXPECT_EQ(HasCue(b->console.mem(), 71), !ownWork);
            EXPECT_EQ(HasCue(b->console.mem(), 88), ownWork);
            // Its own work back, not where A stands: said.
            const std::string back = "The work a second console left in " + dir.file("app/console-2") + " on " + show +
                                     ", which no show file has, is back in this console";
            EXPECT_EQ(b->console.status().text(1).rfind(back, 0) == 0, ownWork) << b->console.status().text(1);
            b->prompts.log.clear();
            b->prompts.answers = {MsgResult::No};
            EXPECT_EQ(b->console.fileMenu().SaveShow(), !ownWork);
            EXPECT_EQ(b->prompts.log.size(), ownWork ? 1u : 0u);
            EXPECT_TRUE(FileHasCue(dir, "show.asc", 71));
        }
}

// The launcher pressed twice at once: B takes its first copy of A's autosave
// while A is still starting (here A records cue 71 while B's "in use" box
// stands, as A's start or its operator moves on meanwhile). B starts where A
// stands once its box is answered, not where A stood when B first looked;
// B's own first copy is no work of its own to keep.
TEST(SharedProgramFolder, ASecondConsoleStartedTheFirstTimeStartsWhereTheFirstOneStandsAfterItsBox)
{
    for (const bool namesShow : {false, true}) {
        SCOPED_TRACE(namesShow ? "B names the show" : "B names none");
        test::TempFolder dir;
        EnsureFolder(dir.file("app"), 0700);
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "show.asc");
        auto a = Start(dir, show);
        auto b = std::make_unique<test::ConsoleRig>(dir.path());
        bool moved = false;
        b->prompts.whileOpen = [&] {
            if (!std::exchange(moved, true))
                RecordCue(*a, 71);
        };
        b->console.MainWindowLoad();
        b->console.FaderScreenLoad(namesShow ? show : "");
        b->console.FaderScreenActivate();
        ASSERT_TRUE(moved);
        ASSERT_FALSE(b->console.mem().SessionFolder.empty());
        ASSERT_EQ(b->prompts.log.size(), 1u) << b->prompts.log.back().text; // the folder in use
        EXPECT_EQ(b->console.mem().ShowFileName, show);
        // Named, B opens the show file, which A has not saved cue 71 into.
        EXPECT_EQ(HasCue(b->console.mem(), 71), !namesShow);
        EXPECT_TRUE(HasCue(b->console.mem(), 3));
    }
}

// Console A opens the live autosave of console B (console-2/stagora.asc, as
// B's box names it), records cue 81 and saves. B's autosave is B's to write
// over from its memory, as A's own is A's: A never writes into it. Save asks
// for a name of the show's own, and one of B's files is refused with a box;
// with none, cue 81 stays in A's autosave. Whichever console ends last, cue
// 81 is in a file, and the next console on the folder has it.
TEST(SharedProgramFolder, AnotherConsolesAutosaveOpenedAndSavedLosesNoCue)
{
    for (const bool aFirst : {false, true}) {
        for (const char* const answer : {"saved.asc", "", "app/console-2/stagora.asc"}) {
            SCOPED_TRACE(std::string(aFirst ? "A ends first" : "B ends first") + ", Save As answered \"" + answer +
                         "\"");
            test::TempFolder dir;
            EnsureFolder(dir.file("app"), 0700);
            const std::string show = test::ConsoleRig::CopyDemoShow(dir, "s.asc");
            const std::string ofB = dir.file("app/console-2/stagora.asc");
            auto a = Start(dir, show);
            auto b = Start(dir, show);
            ASSERT_FALSE(b->console.mem().SessionFolder.empty());
            b->run(1.5);
            RecordCue(*b, 50);
            a->prompts.log.clear();
            a->prompts.files = {ofB};
            a->console.fileMenu().OpenShowDialog();
            ASSERT_TRUE(HasCue(a->console.mem(), 50));
            RecordCue(*a, 81);
            a->prompts.files = {*answer ? dir.file(answer) : std::string()};
            EXPECT_EQ(a->console.fileMenu().SaveShow(), std::string(answer) == "saved.asc");
            EXPECT_FALSE(FileHasCue(dir, "app/console-2/stagora.asc", 81)) << "A wrote into B's autosave";
            std::vector<std::string> boxes;
            for (const auto& box : a->prompts.log)
                if (box.kind == "message")
                    boxes.push_back(box.text);
            if (std::string(answer) == "app/console-2/stagora.asc")
                EXPECT_EQ(boxes, std::vector<std::string>{ofB + "\nis the autosave of another console on this program "
                                                                "folder, written over without a question: choose "
                                                                "another name."});
            else
                EXPECT_TRUE(boxes.empty()) << boxes[0];
            End(aFirst ? a : b, false);
            End(aFirst ? b : a, false);
            const bool saved = std::string(answer) == "saved.asc";
            EXPECT_EQ(FileHasCue(dir, "saved.asc", 81), saved);
            EXPECT_EQ(FileHasCue(dir, "app/stagora.asc", 81), true) << "A's autosave holds the show A left";
            EXPECT_FALSE(FileHasCue(dir, "app/console-2/stagora.asc", 81));
            // The next console: B's own work (cue 50) is offered, and kept with No.
            auto next = StartAnswering(dir, "", MsgResult::No);
            EXPECT_TRUE(HasCue(next->console.mem(), 81));
            EXPECT_EQ(next->console.mem().ShowFileName, saved ? dir.file("saved.asc") : ofB);
        }
    }
}
