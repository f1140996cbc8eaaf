// The keyboard after a box, under a window manager with keys typed on the X
// server: the console's main window and cue editor on the real boxes; a value
// box opened from the cue editor and answered with Enter gives the keyboard
// back to the cue editor, so the next key (Space, GO on the main window)
// reaches the editor and the stage stays as it was.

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
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <functional>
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

TEST(BoxKeyboard, AfterAValueBoxOfTheCueEditorSpaceStaysWithTheEditor)
{
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs a window manager (the _wm run)";
    int argc = 1;
    char name[] = "box_keyboard_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InstallWheelGuard();
    x11::Keyboard keys;
    ASSERT_TRUE(keys.ready()) << keys.error();
    const auto enter = keys.keyForKeysym(0xff0d);
    const auto space = keys.keyForKeysym(0x20);
    ASSERT_TRUE(enter && space);

    test::TempFolder dir;
    EnsureFolder(dir.path() + "/app", 0700);
    EnsureFolder(dir.path() + "/win", 0700);
    SystemClock clock;
    QtPrompts prompts;
    test::FakeLauncher launcher;
    test::FakeRng rng;
    QtEventPump pump;
    test::RecordingMedia media;
    winmsg::Hub hub;
    Console console({clock, prompts, launcher, rng, pump, media, hub}, dir.path() + "/app", dir.path() + "/win");
    MainWindow main(console);
    prompts.setParent(&main);
    main.resize(1000, 700);
    main.openFaderScreen(test::ConsoleRig::CopyDemoShow(dir, "demo.asc"));
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return Holds(&main); }));

    ShowMemory& mem = console.mem();
    console.interpreter().RunCommand("CUE 2", CommandOrigin::LocalUi);
    console.interpreter().RunCommand("CNL 1 40", CommandOrigin::LocalUi);
    ASSERT_TRUE(WaitUntil([&] { return mem.CrossfadeState < 0; }));
    ASSERT_EQ(mem.CurrentCue, 2);

    CueEditWindow* editor = main.tools()->showCueEditor();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Holds(editor); })) << "the cue editor never got the keyboard";
    const Stage before = StageOf(mem);

    // Cue 3's T.in cell pressed: its value box opens inside the press. The
    // keys come from another thread once the box holds the keyboard.
    std::atomic<bool> boxHolds{false}, typed{false};
    QTimer watchBox;
    QObject::connect(&watchBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        boxHolds = box != nullptr && Holds(box) && box->parentWidget() == editor;
    });
    watchBox.start(10);
    std::thread typist([&] {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (!boxHolds && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!boxHolds)
            return;
        Type(keys, *enter);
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
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell.center()), grid->viewport()->mapToGlobal(QPointF(cell.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    typist.join();
    watchBox.stop();
    ASSERT_TRUE(typed) << "the value box never held the keyboard over the cue editor";

    // The keyboard goes back to the cue editor, for the program and for the X server alike.
    const bool back = WaitUntil([&] { return Holds(editor) && XFocus() == editor->winId(); });
    const QWindow* holder = QGuiApplication::focusWindow();
    ASSERT_TRUE(back) << "the keyboard stays with " << (holder ? holder->title().toStdString() : "no window");
    KeyWatch spaces(Qt::Key_Space);
    Type(keys, *space);
    ASSERT_TRUE(WaitUntil([&] { return !spaces.reached.empty(); })) << "the Space never arrived";
    EXPECT_EQ(spaces.reached.front(), editor);
    const Stage after = StageOf(mem);
    EXPECT_EQ(after.levels, before.levels) << "the stage changed";
    EXPECT_EQ(after.cue, before.cue);
    EXPECT_EQ(after.crossfade, before.crossfade);
}

} // namespace
} // namespace stagora
