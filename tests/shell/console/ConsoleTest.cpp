// The console as a whole: start-up with a show on the command line, the
// fader desk reaching the simulated interface, the exit road and its files.

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/shell/Console.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/ui/ConsoleKeys.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "driver/stagora_driver.h"
#include "WindowRig.h"
#include "platform/ioport/SimBus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <random>

using namespace stagora;

namespace {

using test::WindowRig;

// The simulated parallel adapter the console sends through, if any.
ioport::SimParallelAdapter* Adapter()
{
    auto* bus = dynamic_cast<ioport::SimBus*>(&ioport::processIoPort());
    return bus ? bus->adapterAt(0x378) : nullptr;
}

// Frames the simulated parallel adapter has strobed out so far.
std::size_t StrobedBytes()
{
    auto* adapter = Adapter();
    return adapter ? adapter->strobed().size() : 0;
}

bool AdapterSentLevel(std::uint8_t level, std::size_t from)
{
    auto* adapter = Adapter();
    if (!adapter)
        return false;
    const auto& bytes = adapter->strobed();
    return std::find(bytes.begin() + long(std::min(from, bytes.size())), bytes.end(), level) != bytes.end();
}

class ConsoleTest : public ::testing::Test {
protected:
    std::string writeShow() { return test::ConsoleRig::CopyDemoShow(dir, "demo show.asc"); }

    test::TempFolder dir;
    test::ConsoleRig rig{dir.path()};
    Console& console = rig.console;
    test::FakeClock& clock = rig.clock;
    test::FakePrompts& prompts = rig.prompts;
    test::RecordingMedia& media = rig.media;
    const int& ended = rig.ended;
};

} // namespace

TEST_F(ConsoleTest, StartsWithTheShowOnItsCommandLineAndNamesIt)
{
    const std::string show = writeShow();
    console.MainWindowLoad();
    EXPECT_EQ(console.MainCaption(), "Halden Orvalume Ver. 9.79     File: Untitled");
    console.FaderScreenLoad(show);
    console.FaderScreenActivate();

    EXPECT_EQ(console.FaderScreenCaption(), "Halden OrvalumeDMX Fader screen");
    EXPECT_EQ(console.SplashCaption(), "Loading Orvalume");
    EXPECT_EQ(console.mem().CueCount, 5);
    EXPECT_EQ(console.MainCaption(), "Halden Orvalume Ver. 9.79     File: " + show) << "a path with a blank is one path";
    EXPECT_EQ(console.cues().Combo2().lines.size(), 5u);
    // The start-up steps ran in their order.
    const auto& log = console.stepLog;
    auto at = [&](const char* name) { return std::find(log.begin(), log.end(), name) - log.begin(); };
    EXPECT_LT(at("CreateSharedMemory"), at("LoadMessages"));
    EXPECT_LT(at("ReadConfig"), at("InitInterface"));
    EXPECT_LT(at("InitInterface"), at("RestoreSession"));
    EXPECT_LT(at("RestoreSession"), at("WriteHandOffIni"));
    EXPECT_LT(at("WriteHandOffIni"), at("LoadShowFile"));
    EXPECT_LT(at("LoadShowFile"), at("LoadCurveProfiles"));
    EXPECT_LT(at("ReadTouchPanelCommands"), at("LoadMpegCardDriver")) << "the MPEG board comes last";
    EXPECT_LT(at("LoadMpegCardDriver"), std::ptrdiff_t(log.size()));
    EXPECT_EQ(console.mem().MapExternalMemory, 0);
    EXPECT_TRUE(FileExists(dir.path() + "/win/stagora.ini"));
}

TEST_F(ConsoleTest, APresetFaderReachesTheSimulatedInterfaceWithOneSend)
{
    console.FaderScreenLoad("");
    console.FaderScreenActivate();
    // The adapter is the process's and keeps only its latest bytes: what the
    // tests before sent would be dropped from under the count.
    if (auto* adapter = Adapter())
        adapter->clearStrobed();
    const std::size_t before = StrobedBytes();
    console.desk().VScroll1[10].setValue(255 - 200);
    EXPECT_EQ(console.mem().PresetA[10], 200);
    EXPECT_EQ(console.mem().OutputLayer[10], 200);
    const std::size_t after = StrobedBytes();
    EXPECT_GT(after, before);
    EXPECT_TRUE(AdapterSentLevel(200, before));
    // One send: one universe frame of 512 slots at most went out.
    EXPECT_LE(after - before, 600u);
}

TEST_F(ConsoleTest, AnActivationNeverPressesGoTwice)
{
    const std::string show = writeShow();
    console.FaderScreenLoad(show);
    console.mem().AutoStartCrossfade = 1;
    console.FaderScreenActivate();
    EXPECT_GE(console.mem().CrossfadeState, 0) << "the first cue starts by itself";
    const int current = console.mem().CurrentCue;
    for (int i = 0; i < 400 && console.mem().CrossfadeState >= 0; ++i) {
        clock.advance(0.05);
        console.Pulse();
    }
    EXPECT_LT(console.mem().CrossfadeState, 0);
    console.FaderScreenActivate();
    EXPECT_LT(console.mem().CrossfadeState, 0) << "a second activation starts nothing";
    EXPECT_EQ(console.mem().CurrentCue, current);
}

TEST_F(ConsoleTest, ALaterActivationLeavesTheMasterAsTheOperatorSetIt)
{
    console.FaderScreenLoad(writeShow());
    console.FaderScreenActivate();
    console.desk().Slider1.setValue(100 - 50);
    ASSERT_EQ(console.mem().GrandMaster, 50);
    console.FaderScreenActivate();
    EXPECT_EQ(console.mem().GrandMaster, 50) << "no blackout on coming back to the fader screen";
    EXPECT_EQ(console.desk().Command1.caption(), "Black Out");
}

TEST_F(ConsoleTest, QuitQuestionNoKeepsRunningYesRunsTheExitInOrder)
{
    console.FaderScreenLoad(writeShow());
    console.FaderScreenActivate();

    prompts.answers = {MsgResult::No};
    EXPECT_FALSE(console.MainQueryUnload(0, 15000));
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_NE(prompts.log[0].text.find("Do you really want to quit Halden OrvalumeDMX ?\r\r"), std::string::npos);
    EXPECT_EQ(ended, 0);

    prompts.answers = {MsgResult::Yes};
    console.GoButtonPressed();
    EXPECT_TRUE(console.MainQueryUnload(14950, 15000));
    EXPECT_EQ(console.mem().StartOnSecondMonitor, 1);
    const long inbox = console.inboxHandle();
    console.stepLog.clear();
    console.FaderQueryUnload();
    console.FaderUnload();
    console.MainUnload();
    // The hand-off first: what is sent during the exit is for a console that runs on.
    // The lines the inbox still holds run next, before anything stops.
    const std::vector<std::string> expected = {"WriteHandOffIni",  "RunWaitingLines",     "StopMacros",
                                               "EndClips",         "EndCrossfade",        "CloseMedia",
                                               "StopMpegBoard",    "StopStepTimer",       "ClearExternalMap",
                                               "DestroySharedMemory", "RunClosingMacro",  "ClearFirstInstance",
                                               "CloseMidi",        "CloseCompanions",     "CloseUsbUnits",
                                               "EndClips",         "ShutDown"};
    EXPECT_EQ(console.stepLog, expected);
    EXPECT_LT(console.mem().CrossfadeState, 0) << "the running fade ended first";
    EXPECT_EQ(media.sent, (std::vector<std::string>{"stop cdaudio ", "close all "}));
    EXPECT_EQ(ended, 1);
    for (const char* f : {"STAGORA.CFG", "stagora.asc", "mem0.bak"})
        EXPECT_TRUE(FileExists(dir.path() + "/app/" + f)) << f;
    std::string ini;
    ReadWholeFile(dir.path() + "/win/stagora.ini", ini);
    // The handle's own lines, read whole: its digits may also stand in the folder's path.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < ini.size();) {
        const std::size_t end = ini.find("\r\n", at);
        lines.push_back(ini.substr(at, end - at));
        at = end == std::string::npos ? ini.size() : end + 2;
    }
    ASSERT_GE(lines.size(), 12u) << ini;
    for (const std::size_t line : {9u, 11u})
        EXPECT_NE(TrimBlanks(lines[line]), std::to_string(inbox)) << "no console named at exit: " << ini;
    EXPECT_EQ(console.inboxHandle(), 0) << "the inbox closed with it";
}

// A hand-off file that cannot be written (here a folder stands in its way)
// leaves the companion programs without the console: said once a run, in
// the status bar and on stderr, though the exit fails to write it again.
TEST_F(ConsoleTest, AHandOffFileThatCannotBeWrittenIsSaidOnce)
{
    std::filesystem::create_directories(dir.path() + "/win/stagora.ini");
    dir.write("win/stagora.ini/kept", "x");
    testing::internal::CaptureStderr();
    console.MainWindowLoad();
    console.FaderScreenLoad(writeShow());
    console.FaderScreenActivate();
    const std::string said = "The hand-off file " + dir.path() + "/win/stagora.ini could not be written";
    EXPECT_EQ(console.status().text(1).rfind(said, 0), 0u) << console.status().text(1);
    console.FaderQueryUnload();
    console.FaderUnload();
    console.MainUnload();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::size_t first = err.find(said);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(said, first + 1), std::string::npos) << "said once: " << err;
    EXPECT_EQ(dir.read("win/stagora.ini/kept"), "x");
}

TEST_F(ConsoleTest, NoConfirmationSettingExitsWithoutAsking)
{
    console.mem().NoQuitConfirmation = 1;
    EXPECT_TRUE(console.MainQueryUnload(0, 15000));
    EXPECT_TRUE(prompts.log.empty());
}

TEST(ConsoleWindow, FaderScreenWindowDrivesThePresets)
{
    WindowRig w;
    QApplication& app = w.app;
    test::TempFolder& dir = w.dir;
    Console& console = w.rig.console;
    MainWindow& window = w.window;
    window.resize(1280, 800);
    console.mem().RecentFiles[1] = "/shows/a.asc";
    console.mem().RecentFiles[2] = "/shows/b c.asc";
    console.mem().RecentFiles[4] = "/shows/hidden.asc"; // after an empty third entry
    window.openFaderScreen("");
    window.show();
    app.processEvents();
    EXPECT_EQ(window.windowTitle().toStdString(), "Halden Orvalume Ver. 9.79     File: Untitled");

    auto bars = window.faderScreen()->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 65) << "64 faders, then the manual crossfader";
    const std::size_t before = StrobedBytes();
    bars[0]->setValue(255 - 200);
    EXPECT_EQ(console.mem().PresetA[1], 200);
    EXPECT_TRUE(AdapterSentLevel(200, before));

    // The model moves the window's fader too.
    console.mem().PresetA[2] = 100;
    console.desk().livellogr();
    EXPECT_EQ(bars[1]->value(), 155);
    // Opening a show renames the window.
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    console.OpenShowFile(show);
    EXPECT_EQ(window.windowTitle().toStdString(), "Halden Orvalume Ver. 9.79     File: " + show);

    QStringList recent;
    for (QAction* a : window.menuBar()->actions().first()->menu()->actions())
        if (a->text().startsWith('&') && a->text().size() > 1 && a->text()[1].isDigit())
            recent << a->text();
    EXPECT_EQ(recent, (QStringList{"&1  /shows/a.asc", "&2  /shows/b c.asc"}));

    const auto& layout = window.faderScreen()->lastLayout();
    EXPECT_GT(layout.Frame4.width, 0);
}

TEST(ConsoleWindow, ARecentShowWhosePathIsNoWindows1252TextOpensAgain)
{
    WindowRig w;
    Console& console = w.rig.console;
    MainWindow& window = w.window;
    // The file system's bytes (UTF-8): "Ł" has no Windows-1252 form.
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD.asc");
    console.mem().RecentFiles[1] = show;
    window.openFaderScreen("");
    console.mem().RecentFiles[1] = show; // kept over whatever the start-up read
    console.onRecentFilesChanged();

    QAction* entry = nullptr;
    for (QAction* a : window.menuBar()->actions().first()->menu()->actions())
        if (a->text().startsWith("&1"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "&1  " + QString::fromUtf8(show.c_str()));
    entry->trigger();
    EXPECT_EQ(console.mem().ShowFileName, show);
    EXPECT_EQ(console.mem().CueCount, 5);
    EXPECT_TRUE(window.windowTitle().endsWith("File: " + QString::fromUtf8(show.c_str())));
}

// The fader screen's activation runs once the window listens to the model
// (the GO that "Auto start in crossfade" presses shows on the button), and
// again on every activation.
TEST(ConsoleWindow, ActivationRunsAfterTheConnectionsAndEachTime)
{
    WindowRig w;
    QApplication& app = w.app;
    test::ConsoleRig& rig = w.rig;
    MainWindow& window = w.window;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    window.resize(1280, 800);
    rig.console.mem().AutoStartCrossfade = 1;
    window.openFaderScreen(show);
    window.show();
    app.processEvents();
    ASSERT_EQ(rig.console.mem().AutoStartCrossfade, 1);
    EXPECT_GE(rig.console.mem().CrossfadeState, 0);
    EXPECT_EQ(window.faderScreen()->goButton()->text().toStdString(), "&Fading");

    // Every activation shows the grand master again.
    auto* sub = qobject_cast<QMdiSubWindow*>(window.faderScreen()->parentWidget());
    ASSERT_NE(sub, nullptr);
    rig.console.mem().GrandMaster = 40;
    sub->mdiArea()->setActiveSubWindow(nullptr);
    sub->mdiArea()->setActiveSubWindow(sub);
    app.processEvents();
    EXPECT_EQ(rig.console.desk().Slider1.value(), 60);
}

TEST(BrandFile, EditionsAndOddFiles)
{
    test::TempFolder dir;
    EXPECT_EQ(ReadBrandFile(dir.folder()).BrandTitle, "Halden OrvalumeDMX");
    dir.write("TESSALINE.INI", "Brand=3\r\n\"Stage, Co\"\r\n");
    BrandNames b = ReadBrandFile(dir.folder());
    EXPECT_EQ(b.BrandType, 3);
    EXPECT_EQ(b.BrandTitle, "Stage, Co");
    dir.write("TESSALINE.INI", "3\r\n");
    b = ReadBrandFile(dir.folder());
    EXPECT_EQ(b.BrandTitle, "") << "digit 3 without a name gives empty names";
    dir.write("TESSALINE.INI", "1");
    EXPECT_EQ(ReadBrandFile(dir.folder()).BrandProductName, "Lumacast");
    dir.write("TESSALINE.INI", "7");
    EXPECT_EQ(ReadBrandFile(dir.folder()).BrandTitle, "");
    EXPECT_FALSE(ReadBrandFile(dir.folder()).setsMainWindowIcon);
    EXPECT_EQ(MainCaption("X", 1050, "a.asc"), "X Ver. 1.50     File: a.asc");
    // Whatever the file holds, reading it never fails.
    std::mt19937 rng(5);
    for (int i = 0; i < 500; ++i) {
        std::string junk(rng() % 200, ' ');
        for (char& ch : junk)
            ch = char(rng() % 256);
        dir.write("TESSALINE.INI", junk);
        const BrandNames any = ReadBrandFile(dir.folder());
        EXPECT_TRUE(any.BrandType >= 0 && any.BrandType <= 9);
    }
}

// SEN: the fader screen takes the focus and, 200 ms later, the console's
// own key handling gets the keys as if they were pressed (F5: group 5).
TEST(ConsoleWindow, SendKeysReachTheConsolesOwnKeyHandling)
{
    WindowRig w;
    Console& console = w.rig.console;
    MainWindow& window = w.window;
    window.openFaderScreen(test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc"));
    window.show();
    w.app.processEvents();
    ConsoleKeys keys(&window);
    console.desktopCommands().consoleKeys = &keys;
    const auto start = std::chrono::steady_clock::now();
    console.interpreter().RunCommand("SENDKEYS {F5}", CommandOrigin::Cue);
    EXPECT_EQ(console.mem().CurrentGroup, 0);
    // However late a loaded machine runs the timer, never before 200 ms.
    while (console.mem().CurrentGroup == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        w.app.processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(console.mem().CurrentGroup, 5);
    EXPECT_EQ(console.inputDesk().GroupFader(5)->value(), 0) << "group 5 at full";
    console.desktopCommands().consoleKeys = nullptr;
}
