// The keyboard after a box, under a window manager with keys typed on the X
// server: the console's main window and cue editor on the real boxes; a value
// box opened from the cue editor and answered with Enter gives the keyboard
// back to the cue editor, so the next key (Space, GO on the main window)
// reaches the editor and the stage stays as it was. A message box typed into
// as a tool types into a window keeps it open until the key's release, so the
// X server is left holding no key for the next box, here or in the next start.

#include "ConsoleRig.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/WheelGuard.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/ui/CueEditWindow.h"
#include "dmx/engine/SystemClock.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "platform/x11/X11Keyboard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace stagora {
namespace {

constexpr int kBoundMs = 60000;

bool UnderWindowManager()
{
    const char* v = std::getenv("STAGORA_TEST_WINDOW_MANAGER");
    return v != nullptr && std::string(v) == "1";
}

// Lets events run until done() holds; false when the bound passed first.
bool WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer bound(kBoundMs);
    while (!done()) {
        if (bound.hasExpired())
            return false;
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

// On a thread of its own: waits until flag holds; false when the bound passed first.
bool WaitOffTheWindowThread(const std::atomic<bool>& flag)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!flag && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

bool Holds(QWidget* w) { return w != nullptr && QGuiApplication::focusWindow() == w->windowHandle(); }

// The window that has the keyboard on the X server.
WId XFocus()
{
    static xcb_connection_t* const conn = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
    const WId focus = reply != nullptr ? reply->focus : 0;
    std::free(reply);
    return focus;
}

// The window each key press of one key reached first (its focus widget's window).
class KeyWatch final : public QObject {
public:
    explicit KeyWatch(int key) : key_(key) { qApp->installEventFilter(this); }
    std::vector<QPointer<QWidget>> reached;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_ &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            if (auto* w = qobject_cast<QWidget*>(watched); w && seen_.insert(event).second)
                reached.emplace_back(w->window());
        return false;
    }

private:
    int key_;
    std::set<QEvent*> seen_;
};

void Type(x11::Keyboard& keys, std::uint8_t code)
{
    keys.press(code, true);
    keys.press(code, false);
    keys.sync();
}

struct Stage {
    std::vector<long> levels;
    int cue = 0;
    int crossfade = 0;
};

Stage StageOf(ShowMemory& mem)
{
    Stage s;
    for (long ch = 1; ch <= 12; ++ch)
        s.levels.push_back(long(mem.OutputLayer[ch]));
    s.cue = mem.CurrentCue;
    s.crossfade = mem.CrossfadeState.load();
    return s;
}

// The demo show's console with cue 2 on stage, channel 1 trimmed to 40 %, and
// the cue editor holding the keyboard, on the X server of the window manager.
struct EditorOnStage {
    int argc = 1;
    char name[18] = "box_keyboard_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    x11::Keyboard keys;
    test::TempFolder dir;
    SystemClock clock;
    QtPrompts prompts;
    test::FakeLauncher launcher;
    test::FakeRng rng;
    QtEventPump pump;
    test::RecordingMedia media;
    winmsg::Hub hub;
    std::unique_ptr<Console> console;
    std::unique_ptr<MainWindow> main;
    CueEditWindow* editor = nullptr;

    // False, with the reason in failure, when the set-up did not hold.
    bool open(std::string& failure)
    {
        InstallWheelGuard();
        if (!keys.ready()) {
            failure = keys.error();
            return false;
        }
        EnsureFolder(dir.path() + "/app", 0700);
        EnsureFolder(dir.path() + "/win", 0700);
        console = std::make_unique<Console>(ConsolePorts{clock, prompts, launcher, rng, pump, media, hub},
                                            dir.path() + "/app", dir.path() + "/win");
        main = std::make_unique<MainWindow>(*console);
        prompts.setParent(main.get());
        main->resize(1000, 700);
        main->openFaderScreen(test::ConsoleRig::CopyDemoShow(dir, "demo.asc"));
        main->show();
        if (!WaitUntil([&] { return Holds(main.get()); })) {
            failure = "the main window never got the keyboard";
            return false;
        }
        ShowMemory& mem = console->mem();
        console->interpreter().RunCommand("CUE 2", CommandOrigin::LocalUi);
        console->interpreter().RunCommand("CNL 1 40", CommandOrigin::LocalUi);
        if (!WaitUntil([&] { return mem.CrossfadeState < 0; }) || mem.CurrentCue != 2) {
            failure = "cue 2 never came on stage";
            return false;
        }
        editor = main->tools()->showCueEditor();
        if (editor == nullptr) {
            failure = "no cue editor";
            return false;
        }
        editor->activateWindow();
        if (!WaitUntil([&] { return Holds(editor); })) {
            failure = "the cue editor never got the keyboard";
            return false;
        }
        return true;
    }

    // Presses cue 3's T.in cell, whose value box opens inside the press; once
    // the box holds the keyboard over the editor, `answer` types into it from
    // another thread. False when the box never held the keyboard.
    bool answerValueBox(const std::function<void()>& answer)
    {
        std::atomic<bool> boxHolds{false}, typed{false};
        QTimer watchBox;
        QObject::connect(&watchBox, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            boxHolds = box != nullptr && Holds(box) && box->parentWidget() == editor;
        });
        watchBox.start(10);
        std::thread typist([&] {
            if (!WaitOffTheWindowThread(boxHolds))
                return;
            answer();
            typed = true;
        });
        // An answer that never comes ends the box at the bound instead of hanging the test.
        QTimer::singleShot(kBoundMs + 5000, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->reject();
        });
        QTableView* grid = editor->grid();
        // A click gives the grid the focus too.
        grid->setFocus(Qt::MouseFocusReason);
        const QRect cell = grid->visualRect(grid->model()->index(2, CueEdit::TimeIn));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell.center()),
                          grid->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        typist.join();
        watchBox.stop();
        return typed;
    }

    // The keyboard is back with the cue editor, for the program and for the X
    // server alike; a Space then reaches the editor and the stage stays.
    void expectSpaceStaysWithTheEditor(const Stage& before)
    {
        const bool back = WaitUntil([&] { return Holds(editor) && XFocus() == editor->winId(); });
        const QWindow* holder = QGuiApplication::focusWindow();
        ASSERT_TRUE(back) << "the keyboard stays with " << (holder ? holder->title().toStdString() : "no window");
        const auto space = keys.keyForKeysym(0x20);
        ASSERT_TRUE(space);
        KeyWatch spaces(Qt::Key_Space);
        Type(keys, *space);
        ASSERT_TRUE(WaitUntil([&] { return !spaces.reached.empty(); })) << "the Space never arrived";
        EXPECT_EQ(spaces.reached.front(), editor);
        const Stage after = StageOf(console->mem());
        EXPECT_EQ(after.levels, before.levels) << "the stage changed";
        EXPECT_EQ(after.cue, before.cue);
        EXPECT_EQ(after.crossfade, before.crossfade);
    }
};

// Each case on its own console, the cue editor holding the keyboard.
class BoxKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UnderWindowManager()) << "runs under a window manager (ctest -R _wm)";
        rig_ = std::make_unique<EditorOnStage>();
        std::string failure;
        ASSERT_TRUE(rig_->open(failure)) << failure;
    }
    std::unique_ptr<EditorOnStage> rig_;
};

TEST_F(BoxKeyboard, AfterAValueBoxOfTheCueEditorSpaceStaysWithTheEditor)
{
    EditorOnStage& rig = *rig_;
    x11::Keyboard& keys = rig.keys;
    const auto enter = keys.keyForKeysym(0xff0d);
    ASSERT_TRUE(enter);
    const Stage before = StageOf(rig.console->mem());

    ASSERT_TRUE(rig.answerValueBox([&] { Type(keys, *enter); }))
        << "the value box never held the keyboard over the cue editor";

    rig.expectSpaceStaysWithTheEditor(before);
}

// Typed fast, the key after the Enter that answers a box comes while the
// box closes, before the window manager has handed the keyboard to any
// window: it reaches the window that asked, never the main window (a Space
// there is GO).
TEST_F(BoxKeyboard, AKeyTypedAsTheBoxClosesReachesTheWindowThatAsked)
{
    EditorOnStage& rig = *rig_;
    x11::Keyboard& keys = rig.keys;
    CueEditWindow* const editor = rig.editor;
    const auto enter = keys.keyForKeysym(0xff0d);
    const auto space = keys.keyForKeysym(0x20);
    ASSERT_TRUE(enter && space);
    const Stage before = StageOf(rig.console->mem());

    KeyWatch spaces(Qt::Key_Space);
    // Enter and Space in one go, as fast fingers type them.
    ASSERT_TRUE(rig.answerValueBox([&] {
        keys.press(*enter, true);
        keys.press(*enter, false);
        keys.press(*space, true);
        keys.press(*space, false);
        keys.sync();
    })) << "the value box never held the keyboard over the cue editor";

    ASSERT_TRUE(WaitUntil([&] { return !spaces.reached.empty(); })) << "the Space never arrived";
    EXPECT_EQ(spaces.reached.front(), editor)
        << "the Space reached " << (spaces.reached.front() ? spaces.reached.front()->windowTitle().toStdString() : "no window");
    const Stage after = StageOf(rig.console->mem());
    EXPECT_EQ(after.levels, before.levels) << "the stage changed";
    EXPECT_EQ(after.cue, before.cue);
    EXPECT_EQ(after.crossfade, before.crossfade);
}

// Selecting cues by number asks two questions in a row (first and last cue).
// As the first box closes the window manager may hand the keyboard to the main
// window for a moment; the second box still belongs to the cue editor, and the
// keyboard ends with the editor.
TEST_F(BoxKeyboard, ARowOfBoxesFromTheCueEditorAllBelongToTheEditor)
{
    EditorOnStage& rig = *rig_;
    x11::Keyboard& keys = rig.keys;
    CueEditWindow* const editor = rig.editor;
    const auto enter = keys.keyForKeysym(0xff0d);
    const auto three = keys.keyForCharacter(U'3');
    ASSERT_TRUE(enter && three && !three->shift && !three->levelThree);
    const Stage before = StageOf(rig.console->mem());

    // Each new box that holds the keyboard is answered "3" and Enter from
    // another thread; the window each box belonged to is kept.
    std::atomic<int> seen{0};
    std::vector<QPointer<QWidget>> owners;
    QPointer<QInputDialog> last;
    QTimer watchBox;
    QObject::connect(&watchBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !Holds(box) || (last && last == box))
            return;
        last = box;
        owners.emplace_back(box->parentWidget());
        ++seen;
    });
    watchBox.start(10);
    std::atomic<int> answered{0};
    std::thread typist([&] {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        for (int n = 1; n <= 2; ++n) {
            while (seen < n && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (seen < n)
                return;
            Type(keys, three->keycode);
            Type(keys, *enter);
            answered = n;
        }
    });
    QTimer::singleShot(kBoundMs + 5000, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
    editor->rangeButton()->click();
    typist.join();
    watchBox.stop();
    ASSERT_EQ(answered, 2) << "the boxes never held the keyboard in turn";
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners[0], editor);
    EXPECT_EQ(owners[1], editor) << "the second question went to "
                                 << (owners[1] ? owners[1]->windowTitle().toStdString() : "no window");
    rig.expectSpaceStaysWithTheEditor(before);
}

} // namespace
} // namespace stagora

namespace stagora {
namespace {

// A tool typing into a box sends the press, and the release only while the
// box still holds the keyboard (else to its window, which is gone). A box
// answered at the press would lose the release, and the server would keep
// Return held: the next box, in any program on the server, answered unseen.
TEST_F(BoxKeyboard, AMessageBoxTypedIntoStaysOpenUntilTheKeysRelease)
{
    EditorOnStage& rig = *rig_;
    x11::Keyboard& keys = rig.keys;
    const auto enter = keys.keyForKeysym(0xff0d);
    ASSERT_TRUE(enter);
    for (int box = 1; box <= 2; ++box) {
        std::atomic<bool> boxHolds{false}, pressJudged{false}, openAfterPress{false}, typed{false};
        std::unique_ptr<KeyWatch> presses;
        QTimer watchBox;
        QObject::connect(&watchBox, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Watching from the box's opening on, ahead of its own handling of keys.
            if (shown != nullptr && !presses)
                presses = std::make_unique<KeyWatch>(Qt::Key_Return);
            boxHolds = shown != nullptr && Holds(shown);
            // Judged on the tick after the press was handled.
            if (presses && !presses->reached.empty() && !pressJudged) {
                openAfterPress = shown != nullptr;
                pressJudged = true;
            }
        });
        watchBox.start(10);
        std::thread typist([&] {
            if (!WaitOffTheWindowThread(boxHolds))
                return;
            keys.press(*enter, true);
            keys.sync();
            if (WaitOffTheWindowThread(pressJudged) && openAfterPress) {
                keys.press(*enter, false);
                keys.sync();
            }
            typed = true;
        });
        QTimer::singleShot(kBoundMs + 5000, [] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                open->reject();
        });
        const MsgResult answer = rig.prompts.messageBox("16 Cues of the file left out", "Cue memory full",
                                                        MsgButtons::OkCancel, MsgIcon::Information);
        // A box gone at the press is judged on a tick still to come.
        WaitUntil([&] { return typed.load(); });
        typist.join();
        watchBox.stop();
        const bool open = openAfterPress;
        // The server is left as it was, whatever the box did.
        keys.press(*enter, false);
        keys.sync();
        ASSERT_TRUE(pressJudged) << "box " << box << ": the Return never reached it";
        EXPECT_TRUE(open) << "box " << box << ": answered at the press, before its release";
        EXPECT_EQ(answer, MsgResult::Ok) << "box " << box;
    }
}

} // namespace
} // namespace stagora
