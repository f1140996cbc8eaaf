// The commands that reach other programs, on a fake desktop: windows found
// by a title word (our own programs' first), typed into, moved, made
// translucent and closed; files copied between allowed folders; programs
// started with argument lists; the lighting program's messages.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/WindowFinding.h"
#include "platform/mci/Mci.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"
#include "support/FuzzText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <random>

using namespace stagora;

namespace {

// Stands in for the windows on the display. A test fills list with the windows it wants, runs a
// command line and compares log with the calls that reached the desktop, in their order, so a
// missing entry proves as much as a present one.
class FakeDesktop : public DesktopWindows {
public:
    // A test that fills why finds its text again between the brackets of the status message, see
    // WithoutADisplayTheCommandsSaySo.
    std::string unavailable() const override { return why; }
    std::vector<Window> windows() override { return list; }
    bool activate(std::uint32_t id) override { return did("activate " + std::to_string(id)); }
    // Left comes before top here, while an MGW line gives the top first: "MGW notepad 100 200 640
    // 480" is logged as "move 3 200,100 640x480".
    bool move(std::uint32_t id, int left, int top, int width, int height) override
    {
        return did("move " + std::to_string(id) + " " + std::to_string(left) + "," + std::to_string(top) + " " +
                   std::to_string(width) + "x" + std::to_string(height));
    }
    // 255 is opaque and 0 invisible, the reverse of the percentage in a TRA line.
    bool setAlpha(std::uint32_t id, int alpha) override
    {
        return did("alpha " + std::to_string(id) + " " + std::to_string(alpha));
    }
    bool canSetAlpha() const override { return alphaAllowed; }
    // Six hex digits with red in the highest byte, so a CRO value of 255 is logged as "FF0000".
    // The buffer has room for the eight digits a 32-bit value can need.
    bool setColourKey(std::uint32_t id, std::uint32_t rgb) override
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06X", rgb);
        return did("key " + std::to_string(id) + " " + buf);
    }
    bool canKeyColour() const override { return keyAllowed; }
    bool close(std::uint32_t id) override { return did("close " + std::to_string(id)); }

    // Logs the call and reports success, so the commands go on as if the window had obeyed.
    bool did(const std::string& what)
    {
        log.push_back(what);
        return true;
    }
    std::vector<Window> list; // front to back
    std::vector<std::string> log;
    std::string why;
    // Cleared by a test to play a display without the ability; the commands ask before they touch
    // a window.
    bool alphaAllowed = true, keyAllowed = true;
};

// Typed characters and named keys as text: "ab{9}{13}".
class TypedKeys : public KeySink {
public:
    // Each byte is its own key, so the characters sent come back as the same characters in typed.
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override { return CharacterKey{c, 0}; }
    // Only the press is recorded; with the release as well, each character would show twice and
    // the counts given to waitFor would be wrong.
    void characterKey(std::uint32_t key, bool down) override
    {
        if (down)
            add(std::string(1, char(key)));
    }
    // Shift, Ctrl and Alt leave no trace, so typed holds just the keys they would modify. A named
    // key adds its code in braces but counts as one key, however many characters that takes.
    void virtualKey(int code, bool down) override
    {
        if (down && code != keys::Shift && code != keys::Ctrl && code != keys::Alt)
            add("{" + std::to_string(code) + "}");
    }
    // The delayed keys arrive while the test thread is blocked in waitFor, so they come from
    // another thread. Text and count change together under the lock before the waiter is woken.
    void add(const std::string& s)
    {
        std::lock_guard lock(mutex);
        typed += s;
        ++count;
        cv.notify_all();
    }
    // Waits for n more keys; the text typed so far.
    std::string waitFor(int n, int ms = 2000)
    {
        std::unique_lock lock(mutex);
        // Counted from the moment of the call, not from the start of the test. Keys that came
        // earlier do not count towards n; the call then waits its full time and still returns
        // them.
        const int want = count + n;
        // Running out of time is no failure here: the text so far is returned and the caller's
        // comparison decides. That lets a test show that nothing was typed.
        cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return count >= want; });
        return typed;
    }
    std::string now()
    {
        std::lock_guard lock(mutex);
        return typed;
    }
    // Guards typed and count, which the sending thread writes while the test thread reads.
    std::mutex mutex;
    std::condition_variable cv;
    std::string typed;
    int count = 0;
};

// The interpreter needs a media player to be built; this one accepts every command and has no
// error to tell.
class SilentMedia : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view, std::string*) override { return 0; }
    std::string errorText(std::uint32_t) const override { return {}; }
};

// One console's worth of desktop commands, with fakes where they would touch the machine. The
// order of the members matters: finder, interp and cmds are built from members declared above
// them, so moving one of them up would hand it parts that do not exist yet.
struct Rig {
    Rig()
    {
        // The temporary folder plays the program folder, so a bare name such as "a.txt" in an FCP
        // line is looked up there.
        mem.AppFolder = dir.folder();
        // Two separate sinks, so a test can tell keys meant for another program's window from keys
        // meant for the console itself.
        cmds.displayKeys = &windowKeys;
        cmds.consoleKeys = &consoleKeys;
        // Notes what both sinks held when the focus moved, as "window keys|console keys". A plain
        // "|" therefore proves that the focus came before the first key.
        cmds.FocusFaderScreen = [this] { focusLog.push_back(windowKeys.now() + "|" + consoleKeys.now()); };
        cmds.OpenDocument = [this](const std::string& d) {
            documents.push_back(d);
            return true;
        };
        // Reads the member at each call rather than a copy, so a test can clear programs halfway
        // and the next command sees it.
        cmds.ProgramsFolder = [this] { return programs; };
        // The heads run what the console's command table gives them.
        using Line = const std::string&;
        // Only the heads that copy files or start something hand the origin on, since those are
        // the ones that refuse a remote line. The words in the tests are often longer, such as
        // KILL, SHELL or SENDKEYS, but begin with these letters.
        const std::pair<const char*, CommandHandler> heads[] = {
            {"PPT", [this](Line l, CommandOrigin) { cmds.SendKeysToPresentation(l); }},
            {"PGW", [this](Line l, CommandOrigin) { cmds.SendKeysToWindow(l, false); }},
            {"PGP", [this](Line l, CommandOrigin) { cmds.SendKeysToWindow(l, true); }},
            {"MGW", [this](Line l, CommandOrigin) { cmds.MoveWindowFromCommand(l); }},
            {"TRA", [this](Line l, CommandOrigin) { cmds.SetWindowTransparency(l); }},
            {"CRO", [this](Line l, CommandOrigin) { cmds.SetWindowKeyColour(l); }},
            {"FCP", [this](Line l, CommandOrigin from) { cmds.CopyFileFromCommand(l, from); }},
            {"KIL", [this](Line l, CommandOrigin) { finder.CloseWindowByTitle(l); }},
            {"SEN", [this](Line l, CommandOrigin) { cmds.SendKeysToConsole(l); }},
            {"SHE", [this](Line l, CommandOrigin from) { cmds.RunShellCommand(l, 6, from); }},
            {"FSH", [this](Line l, CommandOrigin from) { cmds.RunShellCommand(l, 7, from); }},
            {"EXE", [this](Line l, CommandOrigin from) { cmds.OpenDocumentFromCommand(l, from); }},
            {"SCS", [this](Line l, CommandOrigin) { cmds.StartRelayWithCommand(l); }},
            {"BHN", [this](Line l, CommandOrigin) { cmds.SendBeamhostCommand(l, 0); }},
            {"BHR", [this](Line l, CommandOrigin) { cmds.SendBeamhostCommand(l, 1); }},
        };
        for (const auto& [head, handler] : heads)
            interp.registerHead(head, handler);
    }
    // Lines count as coming from a cue unless the test says otherwise; the refusals of remote
    // lines need the origin given.
    void run(const std::string& line, CommandOrigin origin = CommandOrigin::Cue) { interp.RunCommand(line, origin); }

    test::TempFolder dir;
    ShowMemory mem;
    StatusTexts status;
    test::FakePrompts prompts;
    // The wait before PGW and PGP type is measured on this clock, the later delays of the keys on
    // the real one, which is why some tests read both.
    test::FakeClock clock;
    test::FakeLauncher launcher;
    SilentMedia media;
    winmsg::Hub hub;
    FakeDesktop desktop;
    WindowFinder finder{mem, status, hub, desktop};
    // Runs on the real timers, so keys with a delay arrive some milliseconds after run has
    // returned and must be waited for.
    KeySender sender{mmTimers()};
    TypedKeys windowKeys, consoleKeys;
    CommandInterpreter interp{mem, status, media};
    DesktopCommands cmds{{mem, status, prompts, clock, launcher, hub, finder, sender}};
    std::vector<std::string> focusLog, documents;
    std::string programs = "/opt/stagora/bin/";
};

// EnumerateWindowsByTitle only looks, while FindWindowByTitle also brings the window forward; the
// empty log between the two calls keeps them apart.
TEST(WindowFinding, ModesAndCaseFlagAsTheSearchAsks)
{
    Rig r;
    // Chosen so that each mode picks another window. For "notepad" contained in any case the first
    // match is 2; with exact case the capital N rules out 2 and 4 and leaves 3; as the whole title
    // in any case only 4 fits. The untitled window is in front, so it would win the empty search
    // if it were not passed over.
    r.desktop.list = {{1, ""}, {2, "Untitled - Notepad"}, {3, "notepad help"}, {4, "Notepad"}};
    struct Case {
        const char* text;
        TitleMatch mode;
        int caseFlag;
        std::uint32_t found;
    } cases[] = {
        {"notepad", TitleMatch::Contains, 0, 2},   // in any case, the front-most
        {"notepad", TitleMatch::Contains, 1, 3},   // exactly
        {"NOTEPAD", TitleMatch::StartsWith, 0, 3},
        {"notepad", TitleMatch::Equals, 0, 4},     // differs only in case
        {"notepad", TitleMatch::Equals, 1, 0},
        {"", TitleMatch::Contains, 0, 2},          // untitled windows are passed over
        {"wordpad", TitleMatch::Contains, 0, 0},
    };
    for (const Case& k : cases) {
        // No window found is written as 0 in the table, an id that none of the listed windows has.
        const FoundWindow w = r.finder.EnumerateWindowsByTitle(k.text, k.mode, k.caseFlag);
        EXPECT_EQ(w ? w.id : 0u, k.found) << k.text << " " << int(k.mode) << " " << k.caseFlag;
    }
    EXPECT_TRUE(r.desktop.log.empty()) << "enumerating moves no window";
    r.finder.FindWindowByTitle("help", TitleMatch::Contains, 0);
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{"activate 3"});
}

// The same title exists twice, as a window of the message layer and as window 7 on the display.
// The close must arrive as WM_CLOSE on the layer, and a "close 7" in the desktop's log would mean
// it took the wrong way.
TEST(WindowFinding, OurOwnProgramsComeFirstAndCloseThroughTheMessageLayer)
{
    Rig r;
    int closes = 0;
    const winmsg::Handle touch = r.hub.createWindow("Touch", "Touch Screen", [&](const winmsg::Message& m) {
        closes += m.msg == winmsg::WM_CLOSE;
        return 0;
    });
    ASSERT_NE(touch, 0);
    r.desktop.list = {{7, "Touch Screen"}, {8, "touch notes"}};
    r.run("Kill Touch");
    // Gives the hub a turn to deliver the close to the window's handler before it is counted.
    r.hub.pump(50);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(r.status.text(1), "Found: Touch Screen");
    // Brought forward through its window on the display; closed on the layer.
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{"activate 7"});
}

// Two windows share a title and only the front one may close. The console's own window is known by
// its id, not by its title, and may be found and brought forward but not closed.
TEST(WindowFinding, KillClosesTheWindowFoundAndNeverTheConsole)
{
    Rig r;
    r.desktop.list = {{5, "Notes - notepad"}, {6, "Notes - notepad"}, {9, "Stagora - show.asc"}};
    r.finder.consoleMainWindow = 9;
    r.run("KILL notepad");
    EXPECT_EQ(r.status.text(1), "Found: Notes - notepad");
    EXPECT_EQ(r.desktop.log, (std::vector<std::string>{"activate 5", "close 5"}));

    r.desktop.log.clear();
    r.run("KILL STAGORA");
    EXPECT_EQ(r.status.text(1), "Found: Stagora - show.asc");
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{"activate 9"}) << "the console never closes itself";

    r.desktop.log.clear();
    // An empty word is contained in every title, so without a check of its own a bare KIL would
    // close the front-most titled window, here "Notes - notepad".
    r.run("KIL");
    r.run("KILL   ");
    EXPECT_TRUE(r.desktop.log.empty()) << "without a word nothing is closed";
}

TEST(WindowFinding, WithoutADisplayTheCommandsSaySo)
{
    Rig r;
    r.desktop.why = "no X11 display";
    for (const char* line : {"KILL notepad", "PGW notepad abc", "MGW notepad 1 2 3 4", "TRA notepad 50",
                             "CRO notepad 3", "PPT abc"}) {
        // Cleared for each line, so the message of the line before cannot pass for this one's.
        r.status.setText(1, "");
        r.run(line);
        EXPECT_NE(r.status.text(1).find("cannot be reached here (no X11 display)"), std::string::npos) << line;
    }
    // A plain message box would be acceptable, but the first box may not be one that asks for keys
    // no window could receive.
    EXPECT_TRUE(r.prompts.log.empty() || r.prompts.log[0].kind == "message");
}

// Two delays follow each other: 0.19 s on the rig's clock before run returns, then a short one on
// the real timers before the first key. That is why typed is still empty right after the run.
TEST(WindowCommands, PgwWaitsThenTypesIntoTheWindowFound)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}};
    const double t0 = r.clock.monotonicSeconds();
    r.run("PGW notepad hello~");
    EXPECT_NEAR(r.clock.monotonicSeconds() - t0, 0.19, 0.005);
    EXPECT_EQ(r.status.text(1), "Found: Untitled - Notepad");
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{"activate 3"});
    EXPECT_EQ(r.windowKeys.now(), "") << "typed 45 ms later";
    // Six keys for "hello~": five letters, and the tilde that is sent as Enter, code 13.
    EXPECT_EQ(r.windowKeys.waitFor(6), "hello{13}");
    EXPECT_TRUE(r.prompts.log.empty());
    EXPECT_TRUE(r.focusLog.empty());
}

// The sink keeps its text through the whole test, so the final "xz" covers all the lines: anything
// typed by the line without keys, the broken brace or the missing window would stand before or
// between the two letters.
TEST(WindowCommands, PgwWithoutKeysAsksAndPgwfGivesTheFaderScreenTheFocus)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}};
    r.run("PGW notepad");
    ASSERT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].text, "Application Found: Untitled - Notepad");
    EXPECT_EQ(r.prompts.log[0].title, "Please insert a command to send to Untitled - Notepad");

    r.run("PGWF notepad x");
    ASSERT_EQ(r.focusLog.size(), 1u);
    EXPECT_EQ(r.focusLog[0], "|") << "the focus moves before the keys are typed";
    EXPECT_EQ(r.windowKeys.waitFor(1), "x");

    // The keys are a single word, so the blank cuts them off at "{TAB" and the brace is never
    // closed.
    r.run("PGW notepad {TAB 3}");
    r.run("PGW nothing abc");
    r.run("PGW notepad z");
    EXPECT_EQ(r.windowKeys.waitFor(1), "xz") << "an unclosed brace and a window not found type nothing";
}

// The last two words are milliseconds: 1000 is the wait before typing, on the rig's clock, and 60
// the delay of the keys, on the real one. The real time has only a lower bound, since a busy
// machine may take longer.
TEST(WindowCommands, PgpWaitsAndDelaysAsItsWordsSay)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}};
    const double t0 = r.clock.monotonicSeconds();
    const auto start = std::chrono::steady_clock::now();
    r.run("PGP notepad abc 1000 60");
    EXPECT_NEAR(r.clock.monotonicSeconds() - t0, 1.0, 0.005);
    EXPECT_EQ(r.windowKeys.waitFor(3), "abc");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

// A wait too long for the console to stand still, or one that cannot be
// read, is refused in the status bar; no window is brought forward.
TEST(WindowCommands, PgpRefusesAWaitTooLongOrUnreadable)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}};
    // 5000 ms is the longest wait allowed and 5001 the first refused. The others are far too
    // large, no number at all, "nan", which compares false with any bound, and 1e400, which is
    // beyond the range of a double. The field waited is in seconds.
    struct Case {
        const char* line;
        double waited;
        bool refused;
    } cases[] = {
        {"PGP notepad a 5000 0", 5.0, false},
        {"PGP notepad b 5001 0", 0, true},
        {"PGP notepad c 1e12 0", 0, true},
        {"PGP notepad d 3e9 0", 0, true},
        {"PGP notepad e abc 0", 0, true},
        {"PGP notepad f nan 0", 0, true},
        {"PGP notepad g 1e400 0", 0, true},
    };
    for (const Case& k : cases) {
        r.status.setText(1, "");
        r.desktop.log.clear();
        const double t0 = r.clock.monotonicSeconds();
        r.run(k.line);
        EXPECT_NEAR(r.clock.monotonicSeconds() - t0, k.waited, 0.06) << k.line;
        if (k.refused) {
            EXPECT_NE(r.status.text(1).find("PGP refused"), std::string::npos) << k.line;
            EXPECT_TRUE(r.desktop.log.empty()) << k.line << ": no window is brought forward";
        }
    }
    // Each line types a letter of its own, so the text also tells which line got through. The "a"
    // may have arrived during the loop; waitFor then runs out its time and returns it all the
    // same.
    EXPECT_EQ(r.windowKeys.waitFor(1), "a") << "only the wait within the bound types";
}

TEST(WindowCommands, PgpWaitGivesWayToTheRequestToEnd)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}};
    // The request arrives 1.2 s into a 4 s wait, checked at every slice of it.
    const double t0 = r.clock.monotonicSeconds();
    // Becomes true 1.2 s into the wait and stays true, so the second PGP line below starts with
    // the request already made.
    r.cmds.ExitRequested = [&] { return r.clock.monotonicSeconds() - t0 >= 1.2; };
    r.run("PGP notepad abc 4000 0");
    // The wait may overrun the request by one slice at most, so the tolerance also bounds how long
    // a slice may be.
    EXPECT_NEAR(r.clock.monotonicSeconds() - t0, 1.2, 0.06);
    // Without keys this line would normally bring up the box that asks for them.
    r.run("PGP notepad");
    EXPECT_TRUE(r.prompts.log.empty()) << "no box waits for an answer once the console is to end";
    // Nothing is expected, so this waits its full time on each run; 200 ms keeps the test short.
    EXPECT_EQ(r.windowKeys.waitFor(1, 200), "") << "nothing typed";
}

// The numbers are top, left, width and height, and fractions are rounded: 100.6 becomes a top of
// 101. A word that is no number, or a missing one, leaves the window where it is although it has
// been brought forward. The console's own window is not moved either.
TEST(WindowCommands, MgwMovesTheWindowFoundOnlyWithFourNumbers)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}, {9, "Stagora main"}};
    r.finder.consoleMainWindow = 9;
    struct Case {
        const char* line;
        std::vector<std::string> log;
    } cases[] = {
        {"MGW notepad 100 200 640 480", {"activate 3", "move 3 200,100 640x480"}},
        {"MGW notepad 100.6 200 640 480", {"activate 3", "move 3 200,101 640x480"}},
        {"MGW notepad 100 x 640 480", {"activate 3"}},
        {"MGW notepad 100 200 640", {"activate 3"}},
        {"MGW stagora 0 0 10 10", {"activate 9"}},
        {"MGW nowhere 0 0 10 10", {}},
    };
    for (const Case& k : cases) {
        r.desktop.log.clear();
        r.run(k.line);
        EXPECT_EQ(r.desktop.log, k.log) << k.line;
    }
    EXPECT_TRUE(r.prompts.log.empty());
    // With no numbers at all the command asks for them, even when no window was found; the name in
    // the box is then blank.
    r.run("MGW nowhere");
    ASSERT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].text, "Application Found: ");
    EXPECT_EQ(r.prompts.log[0].title, "Please insert a command to send to ");
}

// TRA takes a percentage of transparency, so 0 gives alpha 255 and 100 gives 0. Values outside the
// range are held at its ends: -20 counts as 0 and 150 as 100. CRO puts its value into the red
// byte, held between 0 and 255 and rounded, so 127.5 becomes 128, hex 80.
TEST(WindowCommands, TransparencyAndKeyColourAreHeldInRange)
{
    Rig r;
    r.desktop.list = {{3, "Player ovlplay"}};
    struct Case {
        const char* line;
        const char* last;
    } cases[] = {
        {"TRA ovlplay 50", "alpha 3 127"},  // 50 x 2.55 is just below 127.5
        {"TRA ovlplay 0", "alpha 3 255"},
        {"TRA ovlplay 100", "alpha 3 0"},
        {"TRA ovlplay -20", "alpha 3 255"}, // never invisible by a negative percent
        {"TRA ovlplay 150", "alpha 3 0"},
        {"CRO ovlplay 255", "key 3 FF0000"},
        {"CRO ovlplay 300", "key 3 FF0000"}, // never black by a value out of range
        {"CRO ovlplay -4", "key 3 000000"},
        {"CRO ovlplay 127.5", "key 3 800000"},
    };
    for (const Case& k : cases) {
        r.run(k.line);
        ASSERT_FALSE(r.desktop.log.empty());
        // Only the last entry is compared, because bringing the window forward is logged before
        // it.
        EXPECT_EQ(r.desktop.log.back(), k.last) << k.line;
        EXPECT_EQ(r.status.text(1), "Found: Player ovlplay") << k.line;
    }
    EXPECT_TRUE(r.prompts.log.empty());
}

// A display that cannot key a colour out (X11) says so once in the status
// bar, never in a box that every CRO line would bring up.
TEST(WindowCommands, WhatTheDisplayCannotDoIsSaidOnceInTheStatusBar)
{
    Rig r;
    r.desktop.list = {{3, "Player ovlplay"}};
    r.desktop.keyAllowed = false;
    r.run("CRO ovlplay 50");
    EXPECT_EQ(r.status.text(1), "Command CRO: transparent key colours are not supported on this display");
    // Counts the writes and not the text, since the same message written again would look no
    // different. The second line names a window that does not exist and must not write that
    // either.
    const int writes = r.status.writes(1);
    r.run("CRO ovlplay 50");
    r.run("cro other 9");
    EXPECT_EQ(r.status.writes(1), writes) << "once per run";
    EXPECT_TRUE(r.prompts.log.empty());
    r.run("TRA ovlplay 50");
    EXPECT_EQ(r.desktop.log.back(), "alpha 3 127") << "translucency still works";
    EXPECT_EQ(r.status.text(1), "Found: Player ovlplay");

    // The notice for CRO has been given by now, and TRA still gives its own: each command
    // remembers for itself. The empty log shows that the window is not even brought forward.
    r.desktop.alphaAllowed = false;
    r.desktop.log.clear();
    r.run("TRA ovlplay 50");
    r.run("TRA ovlplay 20");
    EXPECT_EQ(r.status.text(1), "Command TRA: window transparency is not supported on this display");
    EXPECT_TRUE(r.desktop.log.empty());
    EXPECT_TRUE(r.prompts.log.empty());
}

// Unlike PGW, the keys are there as soon as run returns, so now() is enough and nothing is waited
// for. Blanks round the line and lower case make no difference; 39 is the code of the right arrow.
TEST(WindowCommands, PptTypesAtOnceIntoThePresentation)
{
    Rig r;
    r.run("PPT {RIGHT}");
    EXPECT_EQ(r.windowKeys.now(), "") << "no presentation window";
    r.desktop.list = {{4, "PowerPoint Show"}};
    r.run("  ppt   {RIGHT}x  ");
    EXPECT_EQ(r.windowKeys.now(), "{39}x");
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{"activate 4"});
}

// The bar after FCP is part of the command, so the third line, with a blank there, copies nothing.
// Each case writes to a target of its own; otherwise a file left by an earlier copy could hide a
// wrong result.
TEST(FileCopy, CopiesOnlyBetweenAllowedFoldersAndNeverForARemoteLine)
{
    Rig r;
    test::TempFolder elsewhere;
    r.dir.write("a.txt", "cue sheet");
    elsewhere.write("secret.txt", "keys");
    struct Case {
        std::string line;
        CommandOrigin origin;
        bool copied;
        std::string target;
    } cases[] = {
        {"FCP|" + r.dir.file("a.txt") + "|" + r.dir.file("b.txt"), CommandOrigin::Cue, true, "b.txt"},
        {"FCP|a.txt|c copy.txt", CommandOrigin::Macro, true, "c copy.txt"}, // the program folder's, blanks kept
        {"FCP " + r.dir.file("a.txt") + "|" + r.dir.file("d.txt"), CommandOrigin::Cue, false, "d.txt"},
        {"FCP|a.txt|e.txt", CommandOrigin::Remote, false, "e.txt"},
        {"FCP|" + elsewhere.file("secret.txt") + "|f.txt", CommandOrigin::Cue, false, "f.txt"},
        {"FCP|a.txt|../g.txt", CommandOrigin::Cue, false, "../g.txt"},
        {"FCP|missing.txt|h.txt", CommandOrigin::Cue, false, "h.txt"},
        {"FCP|a.txt|no/such/folder.txt", CommandOrigin::Cue, false, "no/such/folder.txt"},
    };
    for (const Case& k : cases) {
        r.run(k.line, k.origin);
        // A target that was not made reads as empty text, so one comparison serves both outcomes.
        EXPECT_EQ(r.dir.read(k.target), k.copied ? "cue sheet" : "") << k.line;
    }
    // A symbolic link is judged by the file it leads to, dangling or not.
    std::filesystem::create_symlink(elsewhere.file("made.txt"), r.dir.file("out.txt"));
    // "out.txt" leads to a file that does not exist yet, and writing through it would create one
    // outside the folder. "in.txt" is dangling too, but its target lies inside, so the copy goes
    // through and makes "real.txt".
    std::filesystem::create_symlink(elsewhere.file("secret.txt"), r.dir.file("to secret.txt"));
    std::filesystem::create_symlink("real.txt", r.dir.file("in.txt"));
    for (const char* target : {"out.txt", "to secret.txt", "in.txt"})
        r.run(std::string("FCP|a.txt|") + target);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("made.txt"))) << "nothing made outside";
    EXPECT_EQ(elsewhere.read("secret.txt"), "keys");
    EXPECT_EQ(r.dir.read("real.txt"), "cue sheet") << "a link within the folder is written through";
    // The copy must write to the link's target and leave the link, not put a plain file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(r.dir.file("in.txt")));
    // Another allowed folder.
    r.cmds.CopyFolders = {r.dir.path(), elsewhere.path()};
    // The same source that was refused above; only the list of folders has changed.
    r.run("FCP|" + elsewhere.file("secret.txt") + "|i.txt");
    EXPECT_EQ(r.dir.read("i.txt"), "keys");
}

// The files consoles write by themselves, in the program folder and in the
// folder of every console on it, are never copied over: the console would
// go on from what it holds in memory and append its next store to the copy.
// A second console (its own files in console-2) refuses the first one's too.
TEST(FileCopy, NeverLandsOnTheConsolesOwnFiles)
{
    // Runs twice, without and with a session folder of its own, because the refusal must hold for
    // the shared folder's files as well as for the console's own.
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "a second console" : "the console holding the program folder");
        Rig r;
        if (second)
            r.mem.SessionFolder = r.dir.file("console-2") + "/";
        r.dir.write("notes.txt", "cue sheet");
        // Covers names in other letter case, kept copies with and without a number, and anything
        // inside a console's folder, numbered or with a pid. The names tried further down differ
        // by little: "stagora-kept-x.asc" has no number, and "console-notes.txt" is a file and not
        // a folder.
        const std::string own[] = {"stagora.asc",           "STAGORA.CFG",           "Stagora.cfg",
                                   "mem0.bak",              "stagora-kept.asc",      "stagora-kept-7.asc",
                                   "stagora-seed.asc",      "console-2/stagora.asc", "console-2/STAGORA.CFG",
                                   "console-3/anything.txt", "console-pid77/stagora-kept.asc"};
        // The folders must exist, since a copy into a missing folder fails by itself and would
        // prove no refusal.
        for (const char* folder : {"console-2", "console-3", "console-pid77"})
            std::filesystem::create_directory(r.dir.file(folder));
        // Each file holds its own name, so a copy that landed on it shows at once, and on which
        // one.
        for (const std::string& name : own)
            r.dir.write(name, "live " + name);
        std::filesystem::create_symlink("stagora.asc", r.dir.file("looks like a show.asc"));
        for (const std::string& name : own) {
            r.status.setText(1, "");
            r.run("FCP|notes.txt|" + name, CommandOrigin::Macro);
            EXPECT_EQ(r.dir.read(name), "live " + name) << name;
            EXPECT_NE(r.status.text(1).find("is a file the console keeps by itself"), std::string::npos)
                << name << ": " << r.status.text(1);
        }
        r.run("FCP|notes.txt|looks like a show.asc");
        EXPECT_EQ(r.dir.read("stagora.asc"), "live stagora.asc") << "a link is judged by the file it leads to";
        // Other files beside them are copied as before, and from them too.
        for (const char* name : {"backup.asc", "console-notes.txt", "stagora-kept-x.asc"}) {
            r.run(std::string("FCP|notes.txt|") + name);
            EXPECT_EQ(r.dir.read(name), "cue sheet") << name;
        }
        // Only writing to such a file is refused; it can still be copied from.
        r.run("FCP|stagora.asc|aside.asc");
        EXPECT_EQ(r.dir.read("aside.asc"), "live stagora.asc");
    }
}

// A program line is split at blanks, with quotes holding a word together, and characters a shell
// would act on, as in "a;b" and "$(x)", stay plain text. Relaydeck is taken from the programs
// folder without its ".exe" and gets the rest of the line as a single argument, double blank
// included.
TEST(ProgramStarts, ProgramLinesBecomeArgumentLists)
{
    Rig r;
    struct Case {
        std::string line;
        std::string program;
        std::vector<std::string> args;
    } cases[] = {
        {"SHELL notepad.exe c:\\show\\notes.txt", "notepad.exe", {"c:\\show\\notes.txt"}},
        {"FSHELL vlc \"My Show/intro clip.mp4\"  --fullscreen", "vlc", {"My Show/intro clip.mp4", "--fullscreen"}},
        {"SHELL \"/opt/my player/run\" a;b $(x)", "/opt/my player/run", {"a;b", "$(x)"}},
        {"Shell Relaydeck.exe SER 2,2400,n,8,1  cfd", "/opt/stagora/bin/Relaydeck", {"SER 2,2400,n,8,1  cfd"}},
        {"SCS 1 3 5 0", "/opt/stagora/bin/Relaydeck", {"SCS 1 3 5 0"}},
        // A shut-down cue names the helper beside the console, whatever folder the line gives.
        {"SHELL /home/op/.local/share/stagora/shutdown.exe 25", "/opt/stagora/bin/stagora-poweroff", {"25"}},
        {"SHELL C:\\evil\\SHUTDOWN.EXE 5", "/opt/stagora/bin/stagora-poweroff", {"5"}},
    };
    for (const Case& k : cases) {
        r.launcher.started.clear();
        r.run(k.line);
        ASSERT_EQ(r.launcher.started.size(), 1u) << k.line;
        EXPECT_EQ(r.launcher.started[0].program, k.program) << k.line;
        EXPECT_EQ(r.launcher.started[0].args, k.args) << k.line;
    }
    // None of these may start anything: the first two come from a remote line, the third names no
    // program.
    r.launcher.started.clear();
    r.run("SHELL notepad.exe", CommandOrigin::Remote);
    r.run("EXECUTE /etc/passwd", CommandOrigin::Remote);
    r.run("SHELL");
    EXPECT_TRUE(r.launcher.started.empty());
    EXPECT_TRUE(r.documents.empty());
    // The helpers are started only from the programs folder. Without one, the two lines must not
    // fall back on a bare name looked up elsewhere.
    r.programs.clear();
    r.run("SCS 1 3 5 0");
    r.run("SHELL shutdown.exe 25");
    EXPECT_TRUE(r.launcher.started.empty()) << "no installation to start it from";

    r.run("EXECUTE /home/op/show/page.html");
    EXPECT_EQ(r.documents, std::vector<std::string>{"/home/op/show/page.html"});
}

// The seventh word after the program's name decides: with 1 the earlier player window, known by
// "ovlplay" in its title, is closed. In the last line that word is the 1 after 30, and the 0
// behind it changes nothing.
TEST(ProgramStarts, ThePresentationPlayerClosesItsEarlierWindowWhenAsked)
{
    Rig r;
    r.desktop.list = {{5, "ovlplay - picture"}};
    r.run("SHELL SCREENOLA a b c d e f 0");
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{});
    r.run("SHELL SCREENOLA a b c d e f 1");
    EXPECT_EQ(r.desktop.log, (std::vector<std::string>{"activate 5", "close 5"}));
    ASSERT_EQ(r.launcher.started.size(), 2u);
    EXPECT_EQ(r.launcher.started[1].program, "SCREENOLA");
    r.desktop.log.clear();
    r.run("SHELL Screenola /home/intro.avi  0  0  1024  768  30  0  0  0  0  0 0 0 ");
    EXPECT_EQ(r.desktop.log, std::vector<std::string>{}) << "a path's \"/\" moves no word";
    r.run("Shell Screenola /home/op/a.avi 0 0 1024 768 30 1 0");
    EXPECT_EQ(r.desktop.log, (std::vector<std::string>{"activate 5", "close 5"}));
}

// The focus moves at once, while both sinks are still empty, and the key follows at least 200 ms
// later in real time. F5 has the code 116.
TEST(ProgramStarts, SendKeysFocusesTheFaderScreenAndTypesLater)
{
    Rig r;
    const auto start = std::chrono::steady_clock::now();
    r.run("SENDKEYS {F5}");
    EXPECT_EQ(r.focusLog, std::vector<std::string>{"|"});
    EXPECT_EQ(r.consoleKeys.now(), "");
    EXPECT_EQ(r.consoleKeys.waitFor(1), "{116}");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(r.windowKeys.now(), "") << "the console's own keys, not the display's";
}

// What the receiver was sent, copied out of the message so that it can be checked after the call.
struct BeamhostCall {
    std::uint32_t msg;
    std::int32_t wParam, lParam;
};

// "Cue" is sent as message 2026 and "LST" as 2025, with the number in wParam and the variant, 1
// for BHR, in lParam. 7.5 is rounded to 8, a missing number is sent as 0, and an unknown word such
// as XYZ sends nothing. After a bare BH it takes two blanks for the line to count.
TEST(Beamhost, MessagesCarryTheNumberAndTheVariant)
{
    Rig r;
    std::vector<BeamhostCall> calls;
    std::int32_t answer = 0;
    ASSERT_NE(r.hub.createWindow(kBeamhostClass, "Beamhost", [&](const winmsg::Message& m) {
        calls.push_back({m.msg, m.wParam, m.lParam});
        return answer;
    }), 0);
    struct Case {
        const char* line;
        std::vector<std::int32_t> call; // msg, wParam, lParam; empty: none
    } cases[] = {
        {"BHN Cue 12", {2026, 12, 0}}, {"BHR Cue 12", {2026, 12, 1}}, {"bh1 lst 3", {2025, 3, 0}},
        {"BHR LST 7.5", {2025, 8, 1}}, {"BHN XYZ 3", {}},             {"BHN Cue", {2026, 0, 0}},
        {"BH Cue 12", {}},             {"BH  Cue 12", {2026, 12, 0}},
    };
    for (const Case& k : cases) {
        calls.clear();
        r.run(k.line);
        if (k.call.empty()) {
            EXPECT_TRUE(calls.empty()) << k.line;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << k.line;
        EXPECT_EQ(calls[0].msg, std::uint32_t(k.call[0])) << k.line;
        EXPECT_EQ(calls[0].wParam, k.call[1]) << k.line;
        EXPECT_EQ(calls[0].lParam, k.call[2]) << k.line;
    }
    EXPECT_TRUE(r.prompts.log.empty());

    // The handler reads answer at each message, so from here on the same window replies with a
    // failure; the zero so far meant success and brought up no box. A failed Cue shows two boxes,
    // a failed LST one.
    answer = 1;
    r.run("BHN Cue 12");
    ASSERT_EQ(r.prompts.log.size(), 2u);
    EXPECT_EQ(r.prompts.log[0].text, "Cue  12 doesn't exist");
    EXPECT_EQ(r.prompts.log[0].title, "Beamhost Cue Error");
    EXPECT_EQ(r.prompts.log[1].text,
              "Cue  12 doesn't respond... Verify that:\r\r1) Beamhost it is running\r2) The Beamhost Main menu item: "
              "Setup/Preferences/System/System Settings/Map External Memory check-box is enabled\r3) That the Cue "
              "Number really exists");
    EXPECT_EQ(r.prompts.log[1].title, "Beamhost CueList Error");
    r.prompts.log.clear();
    r.run("BHR LST -3");
    ASSERT_EQ(r.prompts.log.size(), 1u);
    // The first 42 characters are the sentence up to its colon; the list of things to verify
    // follows. The negative number appears as it was given.
    EXPECT_EQ(r.prompts.log[0].text.substr(0, 42), "CueList -3 doesn't respond... Verify that:");
    EXPECT_NE(r.prompts.log[0].text.find("3) That the CueList Number really exists"), std::string::npos);
}

// The receiver exists but cannot answer, because its hub is not pumped. The two boxes also prove
// that it was found: with no receiver the command says nothing, as the next test shows. The limit
// of 1500 ms leaves a slow machine ten times the time-out.
TEST(Beamhost, AHangingReceiverHoldsTheConsoleOnlyUntilTheTimeOut)
{
    Rig r;
    r.cmds.BeamhostTimeoutMs = 150;
    winmsg::Hub other; // never pumped: its window never answers
    ASSERT_NE(other.createWindow(kBeamhostClass, "Beamhost", [](const winmsg::Message&) { return 0; }), 0);
    const auto start = std::chrono::steady_clock::now();
    r.run("BHN Cue 4");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    ASSERT_EQ(r.prompts.log.size(), 2u) << "no answer in time is no cue started";
    EXPECT_EQ(r.prompts.log[0].text, "Cue  4 doesn't exist");
}

// No window of the receiver's class means no message and no complaint, unlike a receiver that is
// there and fails to answer.
TEST(Beamhost, NothingHappensWhenTheProgramDoesNotRun)
{
    Rig r;
    r.run("BHN Cue 12");
    EXPECT_TRUE(r.prompts.log.empty());
}

} // namespace

namespace {

// Command lines come from show files, macro files and other programs:
// whatever they hold, the commands end without harm and start nothing
// through a shell.
TEST(DesktopCommandsFuzz, AnyLineEndsWithoutHarm)
{
    Rig r;
    r.desktop.list = {{3, "Untitled - Notepad"}, {4, "ovlplay"}};
    // Without sinks the typing commands must cope with having nowhere to send their keys.
    r.cmds.displayKeys = nullptr;
    r.cmds.consoleKeys = nullptr;
    r.cmds.BeamhostTimeoutMs = 50;
    // A fixed seed gives the same lines on each run, so a line that fails can be found again.
    std::mt19937 rng(2029);
    const std::string seeds[] = {"PGW notepad hello~", "PGP notepad abc 1000 500", "MGW notepad 100 200 640 480",
                                 "TRA notepad 50", "CRO notepad 255", "KILL notepad", "SHELL \"a b\" c \"d",
                                 "FCP|a.txt|b.txt", "BHN Cue 12", "BH  LST 3", "SENDKEYS {F5}",
                                 "EXECUTE x.html", "SCS 1 3 5 0", "SHELL SCREENOLA a b c d e f 1"};
    // Goes round the 14 seeds in turn and makes each third line a remote one. 3 and 14 share no
    // factor, so each seed is tried with both origins.
    for (int i = 0; i < 2000; ++i) {
        const std::string line = test::Mutate(rng, seeds[std::size_t(i) % std::size(seeds)], 4);
        r.run(line, i % 3 == 0 ? CommandOrigin::Remote : CommandOrigin::Cue);
    }
    for (const auto& s : r.launcher.started)
        EXPECT_NE(s.program, "/bin/sh");
    // The loop coming to its end without a crash or a hang is the main result; the check above
    // only looks at the names of the programs started.
    SUCCEED();
}

} // namespace
