// The console's window as an operator and another program use it: "Map
// External Memory" ticked, cues started through the inbox from another
// process, the fades seen in the shared map, and a SIGTERM that leaves the
// session's files written. Also the exit-signal listener on its own.

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/shell/Console.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/shell/ui/MainWindow.h"
#include "WindowRig.h"
#include "support/SenderTool.h"
#include "platform/sharedmem/SharedMemory.h"
#include "platform/winmsg/QtPump.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace stagora;

namespace {

// Processes window events until done() or a few seconds of real time.
bool ProcessUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The command-line sender of the test tools puts text into a window, as a
// companion program does; the console answers while the sender waits.
int SendFromAnotherProgram(long handle, const std::string& text)
{
    const pid_t pid = test::StartSender(WINMSG_SEND_PATH, handle, text);
    if (pid < 0)
        return -1;
    int status = -1;
    ProcessUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExitSignals, EachSignalArrivesOnTheWindowThread)
{
    test::QtApp qt;
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        ExitSignals listener;
        ASSERT_TRUE(listener.listening());
        EXPECT_FALSE(ExitSignals().listening()) << "one listener at a time";
        std::vector<int> got;
        QObject::connect(&listener, &ExitSignals::received, [&](int n) { got.push_back(n); });
        ::raise(number);
        EXPECT_TRUE(ProcessUntil([&] { return !got.empty(); })) << number;
        EXPECT_EQ(got, std::vector<int>{number});
    }
    // With no listener the action from before is back (the default, or the
    // message layer's removal of this process's windows).
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

TEST(EndToEnd, InboxCuesReachTheSharedMapAndSigtermTakesTheExitRoad)
{
    test::WindowRig w;
    test::ConsoleRig& rig = w.rig;
    Console& console = w.rig.console;
    MainWindow& window = w.window;
    window.resize(1280, 800);
    winmsg::QtPump hubPump(rig.hub);
    window.openFaderScreen(test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc"));
    ExitSignals listener;
    window.listenForExitSignals(listener);
    window.show();
    QCoreApplication::processEvents();

    QAction* mapItem = nullptr;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == OutputModes::ItemCaption(kModeMapExternal))
                    mapItem = item;
    ASSERT_NE(mapItem, nullptr);
    mapItem->trigger();
    ASSERT_GT(console.mem().MapExternalMemory, 0);
    SharedMemory map = SharedMemory::openExisting(kExternalMapName, kExternalMapSize);
    ASSERT_TRUE(map.isOpen());
    auto level = [&](int channel) { return int(map.data()[2 * kExternalBlockSize + std::size_t(channel) - 1]); };
    // Seconds of the console's clock, its timers running.
    auto play = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.005) {
            rig.clock.advance(0.005);
            console.Pulse();
            QCoreApplication::processEvents();
        }
    };

    // Cue 2 (5 s in): channels 1 and 3 at FF and DC, 13 at 64.
    ASSERT_EQ(SendFromAnotherProgram(console.inboxHandle(), "CUE 2"), 0);
    play(2.5);
    EXPECT_GT(level(1), 60);
    EXPECT_LT(level(1), 200) << "half way through the fade";
    play(3);
    EXPECT_EQ(level(1), 255);
    EXPECT_EQ(level(3), 220);
    EXPECT_EQ(level(13), 100);
    // GO: cue 3 (4 s out): channels 9-12 full, 1 at 3C, 3 out.
    ASSERT_EQ(SendFromAnotherProgram(console.inboxHandle(), "CFD"), 0);
    play(4.5);
    EXPECT_EQ(console.mem().CurrentCue, 3);
    EXPECT_EQ(level(9), 255);
    EXPECT_EQ(level(1), 60);
    EXPECT_EQ(level(3), 0);

    ::raise(SIGTERM);
    EXPECT_TRUE(ProcessUntil([&] { return rig.ended == 1; }));
    EXPECT_TRUE(rig.prompts.log.empty()) << "no quit question";
    for (const char* f : {"STAGORA.CFG", "mem0.bak", "stagora.asc"})
        EXPECT_TRUE(FileExists(w.dir.path() + "/app/" + f)) << f;
}

} // namespace
