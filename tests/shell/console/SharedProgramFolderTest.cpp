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

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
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

std::unique_ptr<test::ConsoleRig> Start(const test::TempFolder& dir)
{
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad("");
    rig->console.FaderScreenActivate();
    return rig;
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
                                              own + " and leaves the other console's files as they are.");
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
        b->console.inbox().SetText("REC 99 4 4");
        b->run(0.1);
        b->console.FaderQueryUnload(); // the exit road, as a signal takes it too
        b->console.FaderUnload();
        b->console.MainUnload();
        EXPECT_EQ(b->ended, 1);
    }
    // A's files stand as A wrote them; B's are all in its own folder.
    std::map<std::string, std::string> now = FilesUnder(app);
    // The status report names the show a console last opened, whichever console.
    filesOfA.erase("OVLStatus.HTM");
    now.erase("OVLStatus.HTM");
    for (const auto& [name, bytes] : filesOfA)
        EXPECT_TRUE(now.count(name) && now[name] == bytes) << name << " was written over";
    for (const auto& [name, bytes] : now)
        EXPECT_TRUE(filesOfA.count(name) || name.rfind("console-2/", 0) == 0 || name == kFolderLockFileName)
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
    // A ends; the next console holds the folder and finds A's work.
    consoleA.release();
    auto c = Start(dir);
    EXPECT_TRUE(c->prompts.log.empty());
    EXPECT_TRUE(HasCue(c->console.mem(), 77));
    EXPECT_FALSE(HasCue(c->console.mem(), 88));
    EXPECT_EQ(c->console.mem().PauseOnDoubleGo, 1);
    EXPECT_EQ(c->console.mem().Language, 0);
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

} // namespace
