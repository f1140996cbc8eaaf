// A key held down on an X server under a window manager, repeated by the
// server as a keyboard's key is, answers only a box that saw it pressed. A
// box that opens during the hold, or shows while a key is held since before
// any window of the program could see it, stays open through the repeats
// and the release; a short keystroke then answers it. The same where the
// server repeats a held key as presses alone (detectable auto-repeat). A key
// pressed and held in a box's own field goes on repeating there: a held
// Backspace erases as in any desktop program.

#include "dmx/common/ui/QtPorts.h"
#include "platform/x11/X11Keyboard.h"
#include "support/TempFolder.h"
#include "support/WindowFrames.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
// The XKB header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace stagora {
namespace {

constexpr int kBoundSeconds = 60;
constexpr std::uint32_t kReturn = 0xff0d, kEscape = 0xff1b, kSpace = 0x20, kShift = 0xffe1, kBackSpace = 0xff08,
                        kEnd = 0xff57;

// The field's text: longer than the presses a hold makes before it is let go.
const std::string kFieldText = "Scene one: warm front, back light, house half";

int Argc = 1;
char Name[] = "held_key_box_test";
char* Argv[] = {Name, nullptr};

// On a thread of its own: waits until flag holds; false when the bound passed first.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(kBoundSeconds);
    while (!flag && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

bool Holds(const QWidget* w) { return w != nullptr && QGuiApplication::focusWindow() == w->windowHandle(); }

// Whether the server sends this program a release before each repeated press
// of a held key (off: the repeats come as presses alone).
void ReleasesBetweenRepeats(bool on)
{
    xcb_connection_t* const c = test::XConnection();
    const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, on ? 0 : detectable, 0, 0, 0), nullptr));
}

// A window of another program on the same server: a key pressed there
// reaches no window of this one.
class ForeignWindow {
public:
    ForeignWindow() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        w_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, screen->root, 0, 0, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c_, w_);
        xcb_flush(c_);
    }
    ~ForeignWindow()
    {
        if (w_ != XCB_NONE)
            xcb_destroy_window(c_, w_);
        xcb_disconnect(c_);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    bool shown()
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w_), nullptr);
        const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return viewable;
    }
    // As the operator clicking into it.
    void takeKeyboard()
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w_, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    xcb_connection_t* const c_;
    xcb_window_t w_ = XCB_NONE;
};

// What reaches the program's windows from the keyboard while a box is open:
// the held key's presses at the box, and the marker key that tells that
// everything typed before it has been handled.
class KeysAtTheBox final : public QObject {
public:
    KeysAtTheBox(int key, std::function<void()> marked) : key_(key), marked_(std::move(marked))
    {
        qApp->installEventFilter(this);
    }
    std::atomic<int> presses{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QWidget* box = QApplication::activeModalWidget();
        if (key == key_ && box != nullptr && watched == box->windowHandle())
            ++presses;
        if (key == Qt::Key_Shift)
            marked_();
        return false;
    }

private:
    const int key_;
    const std::function<void()> marked_;
};

TEST(HeldKey, AnswersOnlyTheBoxThatSawItPressed)
{
    const char* wm = std::getenv("STAGORA_TEST_WINDOW_MANAGER");
    ASSERT_TRUE(wm != nullptr && std::string(wm) == "1") << "runs under a window manager (ctest -R _wm)";
    QApplication app(Argc, Argv);
    x11::Keyboard keys;
    ASSERT_TRUE(keys.ready()) << keys.error();
    xcb_connection_t* const conn = test::XConnection();
    ASSERT_NE(conn, nullptr);
    // Repeats as a keyboard makes them, whatever the server was started with.
    const std::uint32_t repeatOn = XCB_AUTO_REPEAT_MODE_ON;
    xcb_change_keyboard_control(conn, XCB_KB_AUTO_REPEAT_MODE, &repeatOn);
    test::SyncWithServer();
    test::TempFolder dir;
    QWidget pad;
    pad.setWindowTitle("pad");
    pad.resize(400, 300);
    QtPrompts prompts(&pad);

    const auto message = [&](MsgButtons buttons) {
        return [&prompts, buttons] {
            switch (prompts.messageBox("you are going to delete an existing Cue", "", buttons, MsgIcon::Question)) {
            case MsgResult::Yes: return std::string("Yes");
            case MsgResult::No: return std::string("No");
            case MsgResult::Ok: return std::string("Ok");
            case MsgResult::Cancel: return std::string("Cancel");
            case MsgResult::Retry: return std::string("Retry");
            }
            return std::string();
        };
    };
    const auto saveAs = [&] {
        FileDialogRequest request;
        request.save = true;
        request.folder = dir.path() + "/";
        request.fileName = "show.asc";
        return prompts.fileDialog(request).value_or("none");
    };
    struct Case {
        const char* how;
        std::uint32_t keysym;
        bool fromBefore;   // pressed while no window of the program had the keyboard
        bool pairs;        // a release before each repeated press
        std::function<std::string()> ask;
        std::string answer; // given by the short keystroke after the hold
        bool inField = false; // pressed in the open box's field; Return answers after it
    } cases[] = {
        {"Return held across a Yes/No question", kReturn, false, true, message(MsgButtons::YesNo), "Yes"},
        {"Escape held across a Yes/No/Cancel question", kEscape, false, true, message(MsgButtons::YesNoCancel),
         "Cancel"},
        {"Space held across a Yes/No question", kSpace, false, true, message(MsgButtons::YesNo), "Yes"},
        {"Return held across an input box", kReturn, false, true,
         [&] { return prompts.inputBox("Input the offset", "", "1").value_or("none"); }, "1"},
        {"Return held across a save box", kReturn, false, true, saveAs, dir.path() + "/show.asc"},
        {"Return held since before a start-up box", kReturn, true, true, message(MsgButtons::Ok), "Ok"},
        {"Escape held since before a start-up box", kEscape, true, true, message(MsgButtons::Ok), "Ok"},
        {"Return held, repeating as presses alone", kReturn, false, false, message(MsgButtons::YesNo), "Yes"},
        {"Escape held since before, repeating as presses alone", kEscape, true, false, message(MsgButtons::OkCancel),
         "Cancel"},
        // The text with one character fewer for each press of the key the box saw.
        {"Backspace held in an input box's field", kBackSpace, false, true,
         [&] { return prompts.inputBox("Cue text", "", kFieldText).value_or("none"); }, kFieldText, true},
    };
    const auto shift = keys.keyForKeysym(kShift);
    const auto returnKey = keys.keyForKeysym(kReturn);
    const auto end = keys.keyForKeysym(kEnd);
    ASSERT_TRUE(shift && returnKey && end);
    for (const Case& k : cases) {
        const auto code = keys.keyForKeysym(k.keysym);
        ASSERT_TRUE(code) << k.how;
        ReleasesBetweenRepeats(k.pairs);
        pad.show();
        pad.activateWindow();
        ASSERT_TRUE(test::WaitSettled([&] { return Holds(&pad); })) << k.how << ": the pad never had the keyboard";
        std::unique_ptr<ForeignWindow> elsewhere;
        if (k.fromBefore) {
            // As before the program started: the press reaches none of its windows.
            elsewhere = std::make_unique<ForeignWindow>();
            ASSERT_TRUE(test::WaitSettled([&] { return elsewhere->shown(); })) << k.how;
            elsewhere->takeKeyboard();
            ASSERT_TRUE(test::WaitSettled([] { return QGuiApplication::focusWindow() == nullptr; })) << k.how;
        }

        std::atomic<bool> pressed{false}, boxHolds{false}, judged{false}, openAfterHold{false}, typed{false};
        QPointer<QWidget> box;
        const int held = k.keysym == kReturn      ? Qt::Key_Return
                         : k.keysym == kEscape    ? Qt::Key_Escape
                         : k.keysym == kBackSpace ? Qt::Key_Backspace
                                                  : Qt::Key_Space;
        KeysAtTheBox seen(held, [&] {
            if (judged)
                return;
            openAfterHold = box && box->isVisible();
            judged = true;
        });
        QTimer watchBox;
        QObject::connect(&watchBox, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (shown != nullptr && !box)
                box = shown;
            // A box shown with no window of the program holding the keyboard
            // is where the operator finds it: he clicks into it.
            if (shown != nullptr && QGuiApplication::focusWindow() == nullptr)
                shown->activateWindow();
            boxHolds = shown != nullptr && Holds(shown);
        });
        watchBox.start(10);
        std::thread typist([&] {
            if (k.inField) {
                // Into the open box's field, the cursor at the end of its text.
                if (!WaitFor(boxHolds)) {
                    typed = true;
                    return;
                }
                keys.press(*end, true);
                keys.press(*end, false);
                keys.sync();
            }
            keys.press(*code, true);
            keys.sync();
            pressed = true;
            // Held until the server's own repeats have reached the box.
            const bool repeated = WaitFor(boxHolds) && [&] {
                const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(kBoundSeconds);
                while (seen.presses < 3 && std::chrono::steady_clock::now() < bound)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return seen.presses >= 3;
            }();
            keys.press(*code, false);
            keys.press(*shift, true);
            keys.press(*shift, false);
            keys.sync();
            if (repeated && WaitFor(judged) && openAfterHold) {
                // A hand presses again a moment after it let go; in the same
                // instant only the server's repeat does.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const auto answering = k.inField ? *returnKey : *code;
                keys.press(answering, true);
                keys.sync();
                keys.press(answering, false);
                keys.sync();
            }
            typed = true;
        });
        // An answer that never comes ends the box at the bound instead of hanging the test.
        QTimer::singleShot((kBoundSeconds + 5) * 1000, [] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                open->reject();
        });
        // The box opens while the key is down: once the pad has the press, or
        // once the server has it where no window saw it.
        const bool down = k.inField || test::WaitSettled([&] { return pressed.load(); });
        const std::string answer = down ? k.ask() : "";
        test::WaitSettled([&] { return typed.load(); });
        typist.join();
        watchBox.stop();
        ASSERT_TRUE(down) << k.how;
        ASSERT_GE(seen.presses, 3) << k.how << ": the server's repeats never reached the box";
        ASSERT_TRUE(judged) << k.how;
        EXPECT_TRUE(openAfterHold) << k.how << ": answered by the held key";
        if (k.inField) {
            const std::size_t erased = std::min<std::size_t>(std::size_t(seen.presses.load()), k.answer.size());
            EXPECT_EQ(answer, k.answer.substr(0, k.answer.size() - erased))
                << k.how << ": " << seen.presses << " presses";
        } else {
            EXPECT_EQ(answer, k.answer) << k.how;
        }
    }
    ReleasesBetweenRepeats(true);
}

} // namespace
} // namespace stagora
