// The command executor: the server's own words, forwarding, macros,
// program starts and media strings, and what peers may ask.

#include "ServerFakes.h"

#include "dmx/touch/OVLClient6/OpSysInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stagora {
namespace {

using test::FakeServerTransport;
using test::ServerRig;

// Feeds single command lines to a DirectAccessServer standing on fake ports, then reads from those
// fakes what each line caused: texts sent to the console, media strings, program starts, log
// lines. The fixture gives the server a live console before each test, so forwarded lines are
// posted at once. Operator lines go in through typed() and surface in rig.local; peer lines come
// through RunReceived or a client connection and surface in rig.remote once the access rules let
// them pass. The word list, the access file and the About box texts are tested on plain values,
// without the rig.
class ExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The inbox must be live and the hand-off file written before ReadConsoleHandle runs: a
        // handle that names no live inbox is not taken, and forwarded lines would then wait
        // instead of arriving.
        rig.local.inboxes = {40};
        rig.remote.inboxes = {40};
        rig.writeHandOff(40);
        server.ReadConsoleHandle();
    }
    // Takes the operator's path: the line is put in the window's text box and the button is
    // pressed. Such a line is not held against the access lists, unlike one given to RunReceived
    // as Remote.
    void typed(const std::string& text)
    {
        server.txtOutput = text;
        server.Command1Click();
    }
    // Declaration order matters: the rig is built on a reference to the transport, and server is a
    // reference into the rig, so the transport has to be constructed first and destroyed last.
    FakeServerTransport transport;
    ServerRig rig{transport};
    DirectAccessServer& server = rig.server();
};

struct MediaCase {
    std::string command;
    // Matched against the whole string, and it fails each time that string is sent, not just the
    // first time.
    std::set<std::string> failing;
    std::vector<std::string> sent;
};

// The device is the second word of the line, and its kind decides which strings go ahead of the
// command itself. The table pins the exact strings and their order, including what is tried after
// an error.
TEST_F(ExecutorTest, MediaStringsByDeviceKind)
{
    // A failed play is closed with wait and sent once more, while a failed close is not repeated.
    // A .mov is first opened as mpegvideo and, if that fails, opened plainly; a .MID whose open
    // fails is opened a second time, and the command is sent even so. In "stop  x.avi" the two
    // blanks leave an empty second word, hence "Open " with nothing after it, just as for the lone
    // "PAUSE".
    const MediaCase cases[] = {
        {"play a.wav", {}, {"Open a.wav", "play a.wav"}},
        {"play a.wav", {"play a.wav"}, {"Open a.wav", "play a.wav", "close a.wav wait ", "play a.wav"}},
        {"close x", {"close x"}, {"Open x", "close x"}},
        {"play cdaudio from 1",
         {},
         {"Close CDAudio", "Open CDAudio Shareable", "set CDAudio time format tmsf", "play cdaudio from 1"}},
        {"play clip.mov",
         {"Open clip.mov type mpegvideo"},
         {"close clip.mov wait", "Open clip.mov type mpegvideo", "Open clip.mov", "play clip.mov"}},
        {"play clip.mov", {}, {"close clip.mov wait", "Open clip.mov type mpegvideo", "play clip.mov"}},
        {"Seek song.MID to 1", {"Open song.MID"}, {"close song.MID", "Open song.MID", "Open song.MID", "Seek song.MID to 1"}},
        {"stop  x.avi", {}, {"Open ", "stop  x.avi"}},
        {"PAUSE", {}, {"Open ", "PAUSE"}},
        {"Clear", {}, {"stop cdaudio ", "close all "}},
    };
    for (const auto& c : cases) {
        // One rig serves all rows, so the strings of the row before must go, or they would count
        // towards this one.
        rig.mci.sent.clear();
        rig.mci.failing = c.failing;
        typed(c.command);
        EXPECT_EQ(rig.mci.sent, c.sent) << c.command;
    }
    // Media words and Clear are the server's own: none of the rows may reach the console.
    EXPECT_TRUE(rig.local.sent.empty());
}

// The word is the first three characters as they stand, in either case. " MACRO a.txt" therefore
// begins with " MA", is no macro here, and goes to the console with its blank; "AB" and the empty
// line are forwarded too.
TEST_F(ExecutorTest, WordsAreTakenFromTheUntrimmedText)
{
    typed("shell x");
    typed(" MACRO a.txt");
    typed("AB");
    typed("Cue 1");
    typed("");
    ASSERT_EQ(rig.launcher.started.size(), 1u);
    EXPECT_EQ(rig.launcher.started[0].program, "x");
    EXPECT_EQ(rig.local.texts(), (std::vector<std::string>{" MACRO a.txt", "AB", "Cue 1", ""}));
    EXPECT_TRUE(rig.remote.sent.empty());
}

// The launcher receives a program and a list of arguments. An ordinary program has its line split
// at the blanks, so "--a b" becomes two arguments.
TEST_F(ExecutorTest, ShellStartsProgramsWithoutAShell)
{
    typed("SHELL   Relaydeck.exe NET 10.0.0.5 Cue 3  ");
    typed("Shell tool --a b");
    ASSERT_EQ(rig.launcher.started.size(), 2u);
    // The suite's program lies beside the server and takes its whole line.
    EXPECT_EQ(rig.launcher.started[0].program, rig.bin + "Relaydeck");
    // One argument, not four: the blanks around the command line are dropped and those inside it
    // stay. The .exe ending is gone from the program's name as well.
    EXPECT_EQ(rig.launcher.started[0].args, std::vector<std::string>{"NET 10.0.0.5 Cue 3"});
    EXPECT_EQ(rig.launcher.started[1].program, "tool");
    EXPECT_EQ(rig.launcher.started[1].args, (std::vector<std::string>{"--a", "b"}));
}

TEST_F(ExecutorTest, MacrosRunLineByLineAndGoOnAfterAnInnerOne)
{
    // The two files mix CRLF, lone CR and lone LF, and each ends a line. An empty line inside a
    // macro is skipped, though an empty line typed by itself is forwarded; a line of three blanks
    // is not empty and goes to the console.
    rig.writeApp("a.txt", "Cue 1\r\nMACRO b.TXT\r\nCue 3\r\n\r\n   \r\nplay x.wav\n");
    rig.writeApp("b.TXT", "Cue 2\rshell prog\r");
    typed("MACRO a.txt");
    EXPECT_EQ(rig.local.texts(), (std::vector<std::string>{"Cue 1", "Cue 2", "Cue 3", "   "}));
    ASSERT_EQ(rig.launcher.started.size(), 1u);
    EXPECT_EQ(rig.launcher.started[0].program, "prog");
    EXPECT_EQ(rig.mci.sent, (std::vector<std::string>{"Open x.wav", "play x.wav"}));

    rig.local.sent.clear();
    // This file exists, so only its ending can keep it from running; the other two lines give no
    // name and a name without a file.
    rig.writeApp("a.doc", "Cue 9\r\n");
    for (const char* nothing : {"MACRO a.doc", "MACRO ", "MACRO missing.txt"})
        typed(nothing);
    EXPECT_TRUE(rig.local.sent.empty());
}

// Each level sends one "Cue" and then calls the file again. Ten texts mean that ten levels ran and
// the eleventh call was turned down, which is what ends the recursion.
TEST_F(ExecutorTest, AMacroThatRunsItselfStopsTenDeep)
{
    rig.writeApp("loop.OVL", "Cue\r\nMACRO loop.OVL\r\n");
    typed("MACRO loop.OVL");
    EXPECT_EQ(rig.local.texts(), std::vector<std::string>(10, "Cue"));
}

// The server's own words run at once; the lines for the console wait for
// the next one that starts, and go to it once each, in order.
TEST_F(ExecutorTest, WithoutAConsoleForwardedLinesWaitForTheNextOne)
{
    // The hand-off file still names 40, but with no live inbox the new reading drops the handle
    // taken in SetUp.
    rig.local.inboxes.clear();
    rig.remote.inboxes.clear();
    server.ReadConsoleHandle();
    ASSERT_EQ(server.ConsoleInboxHandle, 0);
    rig.writeApp("m.txt", "Cue 2\r\nplay y.wav\r\n");
    // Three lines are for the console: "Cue 1", the macro's "Cue 2" and "CFD". The rest is the
    // server's own work and must not wait, hence the count of 3 below.
    for (const char* c : {"Cue 1", "MACRO m.txt", "Shell prog", "CLEAR", "play z.wav", "CFD"})
        typed(c);
    EXPECT_TRUE(rig.local.sent.empty());
    EXPECT_EQ(rig.launcher.started.size(), 1u);
    EXPECT_EQ(rig.mci.sent, (std::vector<std::string>{"Open y.wav", "play y.wav", "stop cdaudio ", "close all ",
                                                      "Open z.wav", "play z.wav"}));
    // Repeated rounds without a console must neither lose a waiting line nor queue it twice.
    for (int tick = 0; tick < 20; ++tick)
        server.ServiceTimers();
    EXPECT_EQ(server.unpostedLines(), 3u);
    // A console of another program folder that shares the hand-off folder
    // is another server's: the lines wait on.
    const std::string otherFolder = rig.dir.folder() + "other/";
    EnsureFolder(otherFolder, 0700);
    // Inbox 39 is live, so the folder named in the file is the only thing that can rule it out.
    rig.local.inboxes = {39};
    rig.writeHandOff(39, otherFolder);
    for (int tick = 0; tick < 20; ++tick)
        server.ServiceTimers();
    server.Timer1();
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
    EXPECT_EQ(server.unpostedLines(), 3u);

    // Its own console starts: its hand-off file is found within a few ticks.
    rig.local.inboxes = {39, 41};
    rig.writeHandOff(41);
    for (int tick = 0; tick < 5; ++tick)
        server.ServiceTimers();
    // Inbox 39 is still live, yet all three lines go to 41, the one named for this server's
    // folder.
    EXPECT_EQ(rig.local.sent, (std::vector<std::pair<long, std::string>>{{41, "Cue 1"}, {41, "Cue 2"}, {41, "CFD"}}));
    EXPECT_EQ(server.unpostedLines(), 0u);
}

// A peer's line end (TCP modes 2 and 9 take each arrival whole: a Touch
// panel's tap ends with the suite's byte 26) is no part of the words the
// server runs itself: the macro, the program's command line and the media
// string are read without it, and a peer's macro outside the program folder
// is refused with it as without it. A line for the console goes as it came.
TEST_F(ExecutorTest, APeersLineEndIsTakenOffTheServersOwnWords)
{
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    // Without these words the list would refuse the lines before their ends were ever looked at.
    for (const char* word : {"MAC", "SHE", "PLA"})
        server.access.Commands.allow(word);
    server.access.Programs.push_back("prog");
    rig.writeApp("in.txt", "Cue 7\r\n");
    const std::string outside = rig.dir.folder() + "outside.txt";
    WriteFileAtomically(outside, "Cue 6\r\n");
    // Covers each line ending by itself, a doubled one, and byte 26 both alone and behind a CRLF.
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\n\r\n", "\x1a", "\r\n\x1a"};
    std::vector<std::string> forwarded;
    int id = 0;
    for (const int mode : {9, 2}) {
        server.settings.ServerMode = std::int16_t(mode);
        for (const std::string& end : ends) {
            for (const std::string& line : {std::string("MACRO in.txt"), std::string("SHELL prog a b"),
                                            std::string("play a.wav"), std::string("Cue 1"), "MACRO " + outside}) {
                // Each line gets a connection and an id of its own, and the queue is run until it
                // answers false before the client is closed, so that no case leaves work for the
                // next.
                server.AcceptClient(++id);
                server.ReceiveClientData(id, line + end);
                while (server.RunQueuedCommands()) {
                }
                server.ClientClosed(id);
            }
            forwarded.push_back("Cue 1" + end);
        }
    }
    // Two modes times six endings make 12 runs of each of the five lines.
    const std::size_t runs = 2 * ends.size();
    // The macro was asked for by a peer, but its lines run as the operator's and so turn up in the
    // local link; the peer's own "Cue 1" goes through the remote one.
    EXPECT_EQ(rig.local.texts(), std::vector<std::string>(runs, "Cue 7"));
    EXPECT_EQ(rig.remote.texts(), forwarded);
    ASSERT_EQ(rig.launcher.started.size(), runs);
    // "prog" is on the Programs list here and gets its command line as one argument, where the
    // unlisted "tool" typed by the operator got two.
    for (const auto& started : rig.launcher.started)
        EXPECT_EQ(started.args, std::vector<std::string>{"a b"});
    std::vector<std::string> media;
    for (std::size_t k = 0; k < runs; ++k)
        media.insert(media.end(), {"Open a.wav", "play a.wav"});
    EXPECT_EQ(rig.mci.sent, media);
    // Said once, quoting the first as it came.
    EXPECT_EQ(log, std::vector<std::string>{"OVLClient: a remote line was not run: \"MACRO " + outside +
                                            "\\x0D\\x0A\": the macro file is not in the program folder"});
}

struct RemoteCase {
    std::string line;
    std::vector<std::string> listed; // words added to the default list
    bool runs;
};

// Asks the rule alone, with no server behind it. The first three characters must be on the list,
// so "FSHELL x" is judged as FSH, and allowing PLA does not let "open" through. An empty line
// passes, while the two letters "AB" do not, although the operator may send them.
TEST(ServerAccessRules, RemoteLinesPassTheWordList)
{
    const RemoteCase cases[] = {
        {"Cue 1", {}, true},
        {"Group1 103", {}, true},
        {"CFD", {}, true},
        {"", {}, true},
        {"CLEAR", {}, true},
        {"MACRO a.txt", {}, false},
        {"MACRO a.txt", {"MAC"}, true},
        {" MACRO a.txt", {}, false},   // the console would run it as a macro
        {"SHELL Relaydeck x", {}, false},
        {"SHELL Relaydeck x", {"SHE"}, true},
        {"play a.wav", {}, false},
        {"play a.wav", {"PLA"}, true},
        {"open a.wav", {"PLA"}, false},
        {"FSHELL x", {}, false},
        {"SCS SER 1", {}, false},
        {"AB", {}, false},
        {"BOUT", {}, true},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so that words allowed in one row do not carry over to the next.
        ServerAccess access;
        for (const std::string& w : c.listed)
            access.Commands.allow(w);
        EXPECT_EQ(AllowsRemoteLine(access, c.line), c.runs) << c.line;
    }
}

TEST(ServerAccessRules, AccessFileReadsBackAndKeepsWhatItLacks)
{
    ServerAccess a;
    a.ListenAddress = "0.0.0.0";
    a.AllowedPeers = {"10.0.0.5", "10.0.0.6"};
    a.Commands = CommandAllowList({"CUE", "MAC"});
    a.Programs = {"Relaydeck", "Other"};
    // Starts out with the default lists; equality afterwards shows that reading replaces a list
    // rather than adding to it.
    ServerAccess back;
    ReadServerAccessText(back, ServerAccessText(a));
    EXPECT_EQ(back.ListenAddress, "0.0.0.0");
    EXPECT_EQ(back.AllowedPeers, a.AllowedPeers);
    EXPECT_EQ(back.Commands.heads(), a.Commands.heads());
    EXPECT_EQ(back.Programs, a.Programs);

    // Only the peers are given, so the listen address and the word list must keep their defaults:
    // Cue and CLEAR pass, SHELL does not.
    ServerAccess partial;
    ReadServerAccessText(partial, "\"Allowed Peers\",\"127.0.0.2\"\r\n");
    EXPECT_EQ(partial.ListenAddress, "127.0.0.1");
    EXPECT_EQ(partial.AllowedPeers, std::vector<std::string>{"127.0.0.2"});
    EXPECT_TRUE(partial.Commands.allows("Cue 1"));
    EXPECT_TRUE(AllowsRemoteLine(partial, "CLEAR"));
    EXPECT_FALSE(AllowsRemoteLine(partial, "SHELL x"));
}

TEST_F(ExecutorTest, RemoteLinesRunOnlyWhatIsListed)
{
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    // With MAC and SHE allowed, the lines get past the word list and meet the checks behind it:
    // the macro's folder, the program's name, and the Relaydeck words kept for the operator.
    server.access.Commands.allow("MAC");
    server.access.Commands.allow("SHE");
    rig.writeApp("ok.txt", "Cue 5\r\nShell other\r\n");
    // The link's name lies in the program folder but its target does not, so a check of the name
    // alone would let it pass.
    std::filesystem::create_symlink("/etc/hostname", rig.app + "out.txt");
    const std::string outside = rig.dir.folder() + "outside.txt";
    WriteFileAtomically(outside, "Cue 6\r\n");
    for (const std::string& line :
         {std::string("MACRO ok.txt"), "MACRO " + outside, std::string("MACRO ../outside.txt"),
          std::string("MACRO out.txt"), std::string("Shell Relaydeck.EXE SER 1,9600,n,8,1 AB"),
          std::string("Shell relaydeck IRL 1"), std::string("Shell Relaydeck  vis 1"),
          std::string("Shell /bin/sh -c x"), std::string("Shell other"), std::string("play a.wav")})
        server.RunReceived(line, CommandOrigin::Remote);
    // The macro of the program folder is the operator's: its lines run as local.
    EXPECT_EQ(rig.local.texts(), std::vector<std::string>{"Cue 5"});
    EXPECT_TRUE(rig.remote.sent.empty());
    // "other" was started by the macro's line; the peer's direct "Shell other" is refused. Only
    // the Relaydeck start came straight from a peer.
    ASSERT_EQ(rig.launcher.started.size(), 2u);
    EXPECT_EQ(rig.launcher.started[0].program, "other");
    EXPECT_EQ(rig.launcher.started[1].program, rig.bin + "Relaydeck");
    EXPECT_EQ(rig.launcher.started[1].args, std::vector<std::string>{"SER 1,9600,n,8,1 AB"});
    EXPECT_TRUE(rig.mci.sent.empty());
    // Each refusal is said once for its kind, and the window shows only
    // the lines that ran.
    const std::string was = "OVLClient: a remote line was not run: ";
    // Ten lines came, two ran and eight were refused, yet six are said: the three macros outside
    // the folder are one kind, and the first of them is quoted.
    EXPECT_EQ(log, (std::vector<std::string>{
                       was + "\"MACRO " + outside + "\": the macro file is not in the program folder",
                       was + "\"Shell relaydeck IRL 1\": IRL of Relaydeck writes files: only the operator may run it",
                       was + "\"Shell Relaydeck  vis 1\": VIS of Relaydeck writes files: only the operator may run it",
                       was + "\"Shell /bin/sh -c x\": the program \"/bin/sh\" is not among the Allowed Programs of "
                             "OVLAccess.ini",
                       was + "\"Shell other\": the program \"other\" is not among the Allowed Programs of OVLAccess.ini",
                       was + "\"play a.wav\": PLA is not among the Allowed Commands of OVLAccess.ini",
                   }));
    EXPECT_EQ(rig.window.shown, (std::vector<std::string>{"MACRO ok.txt", "Shell Relaydeck.EXE SER 1,9600,n,8,1 AB"}));
    // The text box keeps the last line that ran; the refused ones after it leave it alone.
    EXPECT_EQ(server.txtOutput, "Shell Relaydeck.EXE SER 1,9600,n,8,1 AB");

    // The operator may type what a peer may not, unsaid.
    log.clear();
    // The same macro path and the same IRL word were refused above, so it is the origin of a line
    // that decides, not its text.
    typed("MACRO " + outside);
    typed("Shell Relaydeck IRL 1");
    EXPECT_EQ(rig.local.texts(), (std::vector<std::string>{"Cue 5", "Cue 6"}));
    EXPECT_EQ(rig.launcher.started.size(), 3u);
    EXPECT_TRUE(log.empty());
}

// However often a refused line comes, it is said once; a flood of new kinds
// of refused lines, or of peers turned away, says a bounded number of lines
// and one line more, and remembers no more than that.
TEST_F(ExecutorTest, RefusalsAreSaidOncePerKindAndBounded)
{
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    // The kind here is the command word, not the whole line: a thousand different file names after
    // FIL give one message.
    for (int i = 0; i < 1000; ++i)
        server.RunReceived("FIL show" + std::to_string(i) + ".asc", CommandOrigin::Remote);
    ASSERT_EQ(log, std::vector<std::string>{"OVLClient: a remote line was not run: \"FIL show0.asc\": FIL is not among "
                                            "the Allowed Commands of OVLAccess.ini"});
    // 26 times 26 gives 676 new kinds, each sent three times, well beyond the limit of 256. The
    // leading control byte makes each of them something that is no command word.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            for (int again = 0; again < 3; ++again)
                server.RunReceived(std::string("\x01") + a + b + " x", CommandOrigin::Remote);
    // FIL took the first place, so 255 of the new kinds are said, and the closing line makes 257.
    ASSERT_EQ(log.size(), DirectAccessServer::kRefusalsSaid + 1);
    EXPECT_EQ(log[1], "OVLClient: a remote line was not run: \"\\x01AA x\": \"\\x01AA\" is no command word");
    EXPECT_EQ(log.back(), "OVLClient: remote lines of more than 256 kinds were not run; the ones after them are not said");
    server.RunReceived("SHELL nothing", CommandOrigin::Remote);
    EXPECT_EQ(log.size(), DirectAccessServer::kRefusalsSaid + 1);
    EXPECT_TRUE(rig.remote.sent.empty());
    EXPECT_TRUE(rig.window.shown.empty());
    // Still the text the box started with, since no refused line is ever shown.
    EXPECT_EQ(server.txtOutput, "Command to Execute");

    log.clear();
    for (int i = 0; i < 1000; ++i)
        for (int again = 0; again < 2; ++again)
            transport.onPeerRefused("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250));
    ASSERT_EQ(log.size(), DirectAccessServer::kRefusalsSaid + 1);
    EXPECT_EQ(log[0], "OVLClient: a connection from 10.0.0.0 was refused: Allowed Peers of OVLAccess.ini is empty, so "
                      "only this machine may connect");
    EXPECT_EQ(log.back(), "OVLClient: connections from more than 256 addresses were refused; the ones after them are not said");
}

OsVersionRecord Record(std::uint32_t id, std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                       const std::string& csd, const std::string& system = {})
{
    OsVersionRecord r;
    r.PlatformId = id;
    r.MajorVersion = major;
    r.MinorVersion = minor;
    r.BuildNumber = build;
    // CSDVersion has a fixed size, so longer text is cut to fit. The string is copied by its
    // length, which lets a NUL inside it reach the record.
    std::copy(csd.begin(), csd.begin() + std::ptrdiff_t(std::min(csd.size(), r.CSDVersion.size())), r.CSDVersion.begin());
    r.SystemName = system;
    return r;
}

TEST(AboutBox, VersionRecordReadOut)
{
    struct Case {
        OsVersionRecord record;
        std::string platform, version, csd;
        std::int16_t build;
    };
    // The build is read as a signed 16-bit number: 66000 - 65536 = 464, and 40000 - 65536 =
    // -25536. The CSD text stops at the first NUL and loses its outer blanks. Platform 1 is told
    // apart by the minor version, 10 for Windows 98 and 0 for Windows 95; platform 0 answers with
    // the record's system name.
    const Case cases[] = {
        {Record(1, 4, 10, 222, "A"), "Windows 98", "Windows 98 v4.10, Build 222", "A", 222},
        {Record(1, 4, 0, 950, " B "), "Windows 95", "Windows 95 v4.0, Build 950", "B", 950},
        {Record(2, 5, 1, 2600, "Service Pack 3"), "Windows NT", "Windows NT v5.1, Build 2600", "Service Pack 3", 2600},
        {Record(2, 5, 0, 66000, std::string("\0SP", 3)), "Windows NT", "Windows NT v5.0, Build 464", "", 464},
        {Record(0, 6, 1, 40000, "#1 SMP", "Linux"), "Linux", "Linux v6.1, Build -25536", "#1 SMP", -25536},
        {Record(3, 1, 2, 3, "", ""), "Windows NT", "Windows NT v1.2, Build 3", "", 3},
    };
    for (const auto& c : cases) {
        const COpSysInfo info(c.record);
        EXPECT_EQ(info.Platform(), c.platform);
        EXPECT_EQ(info.Version(), c.version);
        EXPECT_EQ(info.CSDVersion(), c.csd);
        EXPECT_EQ(info.BuildNumber(), c.build);
    }
    const COpSysInfo w98(Record(1, 4, 10, 222, "A"));
    EXPECT_TRUE(w98.IsWin98());
    EXPECT_FALSE(w98.IsWin95());
    EXPECT_FALSE(w98.IsWinNT());
    const AboutTexts t = AboutBoxTexts(w98, "OVLClient");
    EXPECT_EQ(t.Label1, "Major Version:\r\nMinor Version:\r\nBuild Number:\r\nPlatform ID:\r\nCSDVersion:\r\n\r\n"
                        "Platform:\r\nVersion:\r\n\r\n");
    // Must keep the same rows as Label1, blank ones included, because each value belongs to the
    // label on the same row.
    EXPECT_EQ(t.Text1, "4\r\n10\r\n222\r\n1\r\nA\r\n\r\nWindows 98\r\nWindows 98 v4.10, Build 222\r\n\r\n");
    EXPECT_EQ(t.Label2, "OVLClient\rSoftware Version:  913");

    // This machine: the kernel's own name, not a Windows family.
    const COpSysInfo here{SystemVersionSource()};
    EXPECT_EQ(here.Platform(), "Linux");
    EXPECT_EQ(here.PlatformID(), 0u);
}

} // namespace
} // namespace stagora
