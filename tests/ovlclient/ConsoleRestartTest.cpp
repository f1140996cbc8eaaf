// The console, the direct access server and a panel as a user runs them:
// the console is killed (kill -9) and started again while the panel's taps
// go through the server, over TCP and over a serial cable. Every tap made
// meanwhile reaches the new console once, in order; the stage shows it.

#include "Durareza/ChildProcess.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/touch/MessageLayerLink.h"
#include "dmx/touch/QtPanelTransport.h"
#include "net/FreePort.h"
#include "serial/PtyPair.h"
#include "support/TempFolder.h"
#include "touch/TouchFakes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

// Cues 30 to 35, each a cut (no fade time), each lighting channel 1 its own way.
std::string CutsShow()
{
    std::string show = "IDENT 3:0\r\nCLEAR ALL\r\nSET CHANNELS 512\r\nSET PATCH DEFAULT\r\n";
    for (int k = 30; k <= 35; ++k)
        show += "CUE " + std::to_string(k) + "\r\nUP 0\r\nDOWN 0\r\nCHAN 1@H" + std::to_string(k - 20) + "\r\n\r\n";
    return show;
}

enum class Road { Tcp, Serial };

// Whether process pid has the device open.
bool Opened(pid_t pid, const std::string& device)
{
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (std::filesystem::read_symlink(fd.path(), ec) == device)
            return true;
    return false;
}

struct Stage {
    test::TempFolder t;
    const int port = test::FreePort();
    const std::string space = "ovlclient-restart-" + std::to_string(::getpid());
    test::PtyPair panelCable;  // the panel's end of the cable
    test::PtyPair serverCable; // the server's end
    int consoles = 0;

    Stage()
    {
        for (const char* folder : {"app", "appC", "win", "run"}) {
            std::filesystem::create_directories(t.file(folder));
            std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
        }
        t.write("show.asc", CutsShow());
        // This process reaches the consoles' inboxes on the same layer.
        ::setenv("XDG_RUNTIME_DIR", t.file("run").c_str(), 1);
        ::setenv("STAGORA_SHM_NAMESPACE", space.c_str(), 1);
        ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(port).c_str(), 1);
    }
    ~Stage() { ::unsetenv("STAGORA_DIRECT_ACCESS_PORT"); }

    // The programs of the program folder `app` ("app", or "appC" for another console's).
    std::vector<std::string> env(const std::string& app = "app") const
    {
        return {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file(app), "STAGORA_WINDIR=" + t.file("win"),
                "XDG_RUNTIME_DIR=" + t.file("run"), "STAGORA_SHM_NAMESPACE=" + space,
                "STAGORA_DIRECT_ACCESS_PORT=" + std::to_string(port), "STAGORA_COM3=" + serverCable.device()};
    }
    std::string consoleLog() const { return t.read("console-" + std::to_string(consoles) + ".log"); }
    std::string serverLog() const { return t.read("server.log"); }
    // The inbox the hand-off file names (0: none).
    long namedInbox() const
    {
        const std::string file = t.read("win/stagora.ini");
        const std::size_t label = file.find("[OEM Message Handle]\r\n");
        if (label == std::string::npos)
            return 0;
        return std::atol(file.c_str() + label + 22);
    }
    // A console on the show, once it runs and names its inbox (not `before`'s).
    std::unique_ptr<ChildProcess> startConsole(long before = 0, const std::string& app = "app")
    {
        ++consoles;
        auto console = std::make_unique<ChildProcess>(std::vector<std::string>{STAGORA_PATH, t.file("show.asc")},
                                                      env(app), t.file("console-" + std::to_string(consoles) + ".log"));
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] {
                return consoleLog().find("running on the offscreen platform") != std::string::npos &&
                       namedInbox() > 0 && namedInbox() != before;
            },
            90))
            << consoleLog();
        return console;
    }
    // tcpMode: 7 (commands end at byte 26 or CR) or 2 (each arrival whole).
    std::unique_ptr<ChildProcess> startServer(Road road, int tcpMode = 7)
    {
        t.write("app/OVLTCP.ini", road == Road::Tcp ? "\"Mode\"," + std::to_string(tcpMode) + "\r\n"
                                                    : "\"Mode\",1\r\n\"TCP-IP Address\",\"\"\r\n\"Serial Port\",\"3\"\r\n");
        auto server = std::make_unique<ChildProcess>(std::vector<std::string>{OVLCLIENT_PATH}, env(), t.file("server.log"));
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] { return serverLog().find("running on the offscreen platform") != std::string::npos; }, 60))
            << serverLog();
        // It says it runs before it opens its line: bytes sent down the
        // cable before the line is open are lost on the way, as on a real
        // cable, so the panel's first tap waits for it.
        if (road == Road::Serial) {
            EXPECT_TRUE(ChildProcess::WaitUntil([&] { return Opened(server->pid(), serverCable.device()); }, 60))
                << serverLog();
        }
        return server;
    }
};

// The panel on its real transport, its own folders beside the stage's.
struct Panel {
    test::TempFolder dir;
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeWindow window;
    test::FakeLink noConsole; // taps go to the server, never to a console here
    QtPanelTransport transport;
    TouchPanel touch{{clock, prompts, window, noConsole, transport}, dir.folder() + "app/", dir.folder() + "win/"};

    Panel(Road road, const test::PtyPair& cable)
    {
        EnsureFolder(dir.folder() + "app/", 0700);
        EnsureFolder(dir.folder() + "win/", 0700);
        stagora::Panel p = test::GridPanel(2, 3, "Remote");
        p.Settings.TransportMode = road == Road::Tcp ? 2 : 1;
        p.Settings.SerialPort = "7";
        p.Settings.ServerAddress = "127.0.0.1";
        const char* commands[] = {"CUE 31", "CUE 30", "CFD", "Group1 50"};
        for (int n = 1; n <= 4; ++n)
            p.button(n).ButtonCommand = commands[n - 1];
        SaveTouchIni(p, dir.folder() + "app/");
        cable.nameAsPort(7);
    }
    void tap(int n)
    {
        touch.PressButton(n, 1);
        touch.ButtonReleased();
        while (touch.Pressing())
            touch.RepeatTurn();
    }
};

// The cue on stage and group 1's caption, as the console answers a status request.
struct Status {
    winmsg::Hub hub;
    MessageLayerLink link{hub};
    std::string text;
    Status()
    {
        link.onCallbackText = [this](const std::string& t) { text = t; };
    }
    bool ask(long inbox)
    {
        text.clear();
        return link.putText(inbox, "OCX " + std::to_string(link.callbackHandle()), 5000) == LinkResult::Ok &&
               text.size() == 136;
    }
    int cue() const { return std::atoi(text.substr(0, 24).c_str()); }
    std::string group1() const { return text.substr(24 + 2 * kMaxChasers, 2); }
};

class ConsoleRestart : public ::testing::TestWithParam<Road> {};

TEST_P(ConsoleRestart, TapsMadeWhileTheConsoleRestartsReachTheNextOneOnceInOrder)
{
    const Road road = GetParam();
    Stage s;
    ASSERT_TRUE(s.panelCable.ok() && s.serverCable.ok());
    auto console = s.startConsole();
    const long firstInbox = s.namedInbox();
    auto server = s.startServer(road);
    Panel panel(road, s.panelCable);
    ASSERT_TRUE(panel.touch.TouchPanelStartUp(""));
    Status status;
    // The panel's turns, and the cable between the two ends: true when
    // bytes went along it.
    const auto work = [&] {
        QCoreApplication::processEvents();
        panel.clock.advance(0.1);
        panel.touch.Timer2();
        if (road == Road::Tcp)
            return false;
        const std::string bytes = s.panelCable.read(10);
        return !bytes.empty() && s.serverCable.write(bytes);
    };
    const auto onStage = [&](long inbox, int cue, const std::string& group1) {
        return ChildProcess::WaitUntil(
            [&] {
                work();
                return status.ask(inbox) && status.cue() == cue && status.group1() == group1;
            },
            60);
    };

    // The road works: a tap reaches the console.
    panel.tap(1);
    ASSERT_TRUE(onStage(firstInbox, 31, "  ")) << status.text << "\n" << s.serverLog() << s.consoleLog();

    ::kill(console->pid(), SIGKILL);
    ASSERT_EQ(console->waitExit(30), 128 + SIGKILL);
    // Cue 30, GO three times, and group 1 at half as the last tap, all
    // while no console runs; each leaves the panel for the server.
    for (const int n : {2, 3, 3, 3, 4})
        panel.tap(n);
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] {
            const bool moved = work();
            return !moved && panel.touch.UnpostedCommands() == 0 && !panel.transport.outputPending();
        },
        30));

    console = s.startConsole(firstInbox);
    // The last tap has run once group 1 stands at half: by then each tap
    // before it has run, and run once, or the cue would not be 33.
    EXPECT_TRUE(onStage(s.namedInbox(), 33, "50")) << "cue " << status.cue() << ", group 1 \"" << status.group1()
                                                   << "\"\n" << s.serverLog();
    EXPECT_EQ(s.serverLog().find("not delivered"), std::string::npos) << s.serverLog();

    console->terminate();
    EXPECT_EQ(console->waitExit(60), 0) << s.consoleLog();
    // The console closes the server it took over.
    EXPECT_EQ(server->waitExit(30), 0) << s.serverLog();
}

// A remote panel in TCP mode 2, where the server takes each arrival whole
// with the panel's end byte 26 in it: the server's own words run, a macro
// of the program folder and a program beside the server (the show player
// server sending a GO back through it).
TEST(RemotePanelWords, MacroAndShellButtonsRunThroughTheServerInMode2)
{
    Stage s;
    s.t.write("app/in.txt", "CUE 33\r\n");
    s.t.write("app/OVLAccess.ini", "\"Allowed Commands\",\"CUE CFD MAC SHE\"\r\n");
    auto console = s.startConsole();
    const long inbox = s.namedInbox();
    auto server = s.startServer(Road::Tcp, 2);
    Panel panel(Road::Tcp, s.panelCable);
    ASSERT_TRUE(panel.touch.TouchPanelStartUp(""));
    panel.touch.panel.button(5).ButtonCommand = "MACRO in.txt";
    panel.touch.panel.button(6).ButtonCommand = "SHELL Relaydeck NET 127.0.0.1 CFD";
    Status status;
    const auto onStage = [&](int cue) {
        return ChildProcess::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                panel.clock.advance(0.1);
                panel.touch.Timer2();
                return status.ask(inbox) && status.cue() == cue;
            },
            60);
    };
    panel.tap(5);
    EXPECT_TRUE(onStage(33)) << "cue " << status.cue() << "\n" << s.serverLog();
    panel.tap(6);
    EXPECT_TRUE(onStage(34)) << "cue " << status.cue() << "\n" << s.serverLog();
    EXPECT_EQ(s.serverLog().find("was not run"), std::string::npos) << s.serverLog();

    console->terminate();
    EXPECT_EQ(console->waitExit(60), 0) << s.consoleLog();
    server->terminate();
    EXPECT_EQ(server->waitExit(30), 0) << s.serverLog();
}

// One line to the server over a plain connection, ended by byte 26.
void SendLine(int port, const std::string& line)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string bytes = line + "\x1a";
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

// Consoles A and C on two program folders share one hand-off folder; A has
// its server and a panel on this PC. A is killed: a remote line to A's
// server and a tap on A's panel wait for A, although the file now names C,
// which runs. A starts again and gets both, in order; C gets neither.
TEST(CompanionFolders, AKilledConsolesLinesWaitForItAndNeverReachAnotherFoldersConsole)
{
    Stage s;
    auto a = s.startConsole();
    const long firstA = s.namedInbox();
    auto server = s.startServer(Road::Tcp);
    // A's panel on this PC, sending into the console's inbox.
    winmsg::Hub hub;
    MessageLayerLink link(hub);
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeWindow window;
    QtPanelTransport transport;
    stagora::Panel p = test::GridPanel(2, 3, "Local");
    p.button(1).ButtonCommand = "Group1 50";
    SaveTouchIni(p, s.t.file("app") + "/");
    TouchPanel touch({clock, prompts, window, link, transport}, s.t.file("app") + "/", s.t.file("win") + "/");
    ASSERT_TRUE(touch.TouchPanelStartUp(""));
    ASSERT_EQ(touch.ConsoleInboxHandle, firstA);

    auto c = s.startConsole(firstA, "appC");
    const long inboxC = s.namedInbox();
    Status status;
    ASSERT_TRUE(status.ask(inboxC));
    const int cueC = status.cue();
    const std::string group1C = status.group1();

    ::kill(a->pid(), SIGKILL);
    ASSERT_EQ(a->waitExit(30), 128 + SIGKILL);
    SendLine(s.port, "CUE 32");
    touch.PressButton(1, 1);
    touch.ButtonReleased();
    while (touch.Pressing())
        touch.RepeatTurn();

    a = s.startConsole(inboxC);
    const long restartedA = s.namedInbox();
    EXPECT_TRUE(ChildProcess::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            clock.advance(0.1);
            touch.Timer1();
            touch.Timer2();
            return status.ask(restartedA) && status.cue() == 32 && status.group1() == "50";
        },
        60))
        << "cue " << status.cue() << ", group 1 \"" << status.group1() << "\"\n" << s.serverLog();
    EXPECT_EQ(touch.UnpostedCommands(), 0u);
    ASSERT_TRUE(status.ask(inboxC));
    EXPECT_EQ(status.cue(), cueC);
    EXPECT_EQ(status.group1(), group1C);

    for (auto* console : {&a, &c}) {
        (*console)->terminate();
        EXPECT_EQ((*console)->waitExit(60), 0);
    }
    // A took over the server when it started again, and closes it.
    EXPECT_EQ(server->waitExit(30), 0) << s.serverLog();
}

INSTANTIATE_TEST_SUITE_P(Roads, ConsoleRestart, ::testing::Values(Road::Tcp, Road::Serial),
                         [](const auto& info) { return info.param == Road::Tcp ? "Tcp" : "Serial"; });

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
