// The message, input and file boxes on Qt (offscreen): a box waiting for an
// answer shows the normal pointer, also while a show load shows the wait
// cursor; on an X server, the names its window bears.

#include "dmx/common/ui/QtPorts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace stagora {
namespace {

int Argc = 1;
char Name[] = "qt_prompts_test";
char* Argv[] = {Name, nullptr};

// The pointer shape the application shows over its windows.
std::optional<Qt::CursorShape> Pointer()
{
    if (const QCursor* c = QGuiApplication::overrideCursor())
        return c->shape();
    return std::nullopt;
}

// Opens a box and answers it as soon as it shows: the pointer it showed.
std::optional<Qt::CursorShape> PointerOverBox(const std::function<void()>& open)
{
    std::optional<Qt::CursorShape> whileOpen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            whileOpen = Pointer();
            box->done(QDialog::Rejected);
        }
    });
    answer.start(10);
    open();
    return whileOpen;
}

// The box has the keyboard: it is the active window and its focus is on one
// of its widgets (a message box's: a button). A person's key comes only then.
bool HoldsTheKeyboard(const QWidget& box)
{
    const QWidget* focus = QApplication::focusWidget();
    return QApplication::activeWindow() == &box && focus != nullptr && box.isAncestorOf(focus);
}

// Answers the first box of its kind that opens, once it has the keyboard, as
// a person would. A box that never gets it is turned down at the bound and
// counts as not answered.
template <typename Box>
class FirstBoxAnswer {
public:
    explicit FirstBoxAnswer(std::function<void(Box&)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
            if (box == nullptr || given_ || turnedDown_)
                return;
            if (HoldsTheKeyboard(*box)) {
                given_ = true;
                answer_(*box);
            } else if (bound_.hasExpired()) {
                turnedDown_ = true;
                box->reject();
            }
        });
        timer_.start(10);
    }
    bool given() const { return given_; }

private:
    std::function<void(Box&)> answer_;
    QTimer timer_;
    const QDeadlineTimer bound_{60000};
    bool given_ = false;
    bool turnedDown_ = false;
};

// Key events as a keyboard gives them: to the focus widget, from where they
// go up. Once the box has answered, the rest reach no window of it.
void Keystroke(QDialog& box, int key, std::initializer_list<QEvent::Type> events, bool repeated = false)
{
    for (const QEvent::Type type : events) {
        if (box.isHidden())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !box.isAncestorOf(focus)) {
            ADD_FAILURE() << "typed into a box that has not the keyboard";
            box.reject();
            return;
        }
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeated);
        QApplication::sendEvent(focus, &event);
    }
}

// The input box answers nothing when turned down by its Cancel button, by
// Escape or by its close button, and the text (empty too) on OK.
TEST(QtPrompts, AnInputBoxTurnedDownAnswersNothing)
{
    QApplication app(Argc, Argv);
    QtPrompts prompts;
    struct Case {
        const char* how;
        std::function<void(QDialog&)> answer;
        std::optional<std::string> expected;
    } cases[] = {
        {"Cancel", [](QDialog& box) { box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); },
         std::nullopt},
        {"Escape", [](QDialog& box) { Keystroke(box, Qt::Key_Escape, {QEvent::KeyPress, QEvent::KeyRelease}); },
         std::nullopt},
        {"close button", [](QDialog& box) { box.close(); }, std::nullopt},
        {"OK on an empty text",
         [](QDialog& box) {
             box.findChild<QLineEdit*>()->clear();
             box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
         },
         std::string()},
        {"OK", [](QDialog& box) { box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); },
         std::string("1")},
    };
    for (const Case& k : cases) {
        const FirstBoxAnswer<QDialog> answer(k.answer);
        EXPECT_EQ(prompts.inputBox("Cue number", "Load", "1"), k.expected) << k.how;
        EXPECT_TRUE(answer.given()) << k.how;
    }
}

// Escape and the close button answer no question: Cancel, on a Yes/No
// question too (the toolkit's own answer there would be No); an OK box
// answers Ok. A button pressed is its answer.
TEST(QtPrompts, AMessageBoxDismissedAnswersCancel)
{
    QApplication app(Argc, Argv);
    QtPrompts prompts;
    const auto press = [](QMessageBox::StandardButton b) {
        return [b](QMessageBox& box) { box.button(b)->click(); };
    };
    const auto escape = [](QMessageBox& box) { Keystroke(box, Qt::Key_Escape, {QEvent::KeyPress, QEvent::KeyRelease}); };
    const auto close = [](QMessageBox& box) { box.close(); };
    struct Case {
        const char* how;
        MsgButtons buttons;
        std::function<void(QMessageBox&)> answer;
        MsgResult expected;
    } cases[] = {
        {"Yes", MsgButtons::YesNo, press(QMessageBox::Yes), MsgResult::Yes},
        {"No", MsgButtons::YesNo, press(QMessageBox::No), MsgResult::No},
        {"Escape on Yes/No", MsgButtons::YesNo, escape, MsgResult::Cancel},
        {"close on Yes/No", MsgButtons::YesNo, close, MsgResult::Cancel},
        {"Escape on Yes/No/Cancel", MsgButtons::YesNoCancel, escape, MsgResult::Cancel},
        {"close on OK/Cancel", MsgButtons::OkCancel, close, MsgResult::Cancel},
        {"Escape on OK", MsgButtons::Ok, escape, MsgResult::Ok},
    };
    for (const Case& k : cases) {
        const FirstBoxAnswer<QMessageBox> answer(k.answer);
        EXPECT_EQ(prompts.messageBox("Mark it?", "Mark", k.buttons, MsgIcon::Question), k.expected) << k.how;
        EXPECT_TRUE(answer.given()) << k.how;
    }
}

// A box is answered by a whole keystroke, at its release: answered at the
// press it would be gone before the release, which then reaches no window and
// leaves the key held on the window system for the next box to meet. A
// release whose press the box never saw, or a repeat's, answers nothing.
TEST(QtPrompts, AMessageBoxIsAnsweredByTheWholeKeystroke)
{
    QApplication app(Argc, Argv);
    QtPrompts prompts;
    struct Case {
        const char* how;
        int key;
        std::initializer_list<QEvent::Type> events;
        bool repeated;
        bool answers;
    } cases[] = {
        {"Return pressed", Qt::Key_Return, {QEvent::KeyPress}, false, false},
        {"Enter pressed", Qt::Key_Enter, {QEvent::KeyPress}, false, false},
        {"Escape pressed", Qt::Key_Escape, {QEvent::KeyPress}, false, false},
        {"Return pressed and released", Qt::Key_Return, {QEvent::KeyPress, QEvent::KeyRelease}, false, true},
        {"a release alone", Qt::Key_Return, {QEvent::KeyRelease}, false, false},
        {"Return held, repeating", Qt::Key_Return, {QEvent::KeyPress, QEvent::KeyRelease, QEvent::KeyPress}, true,
         false},
        {"Space pressed", Qt::Key_Space, {QEvent::KeyPress}, false, false},
        {"Space pressed and released", Qt::Key_Space, {QEvent::KeyPress, QEvent::KeyRelease}, false, true},
    };
    for (const Case& k : cases) {
        bool openAfter = false;
        const FirstBoxAnswer<QMessageBox> answer([&](QMessageBox& box) {
            Keystroke(box, k.key, k.events, k.repeated);
            openAfter = !box.isHidden();
            if (openAfter)
                box.button(QMessageBox::Cancel)->click();
        });
        const MsgResult result = prompts.messageBox("Mark it?", "Mark", MsgButtons::OkCancel, MsgIcon::Question);
        ASSERT_TRUE(answer.given()) << k.how;
        EXPECT_EQ(!openAfter, k.answers) << k.how;
        EXPECT_EQ(result, k.answers ? (k.key == Qt::Key_Escape ? MsgResult::Cancel : MsgResult::Ok) : MsgResult::Cancel)
            << k.how;
    }
}

// Keys as the X server sends them to a box's window: a held key repeats as a
// release and a press in one instant, which the toolkit marks as a repeat
// only now and then (here: never). Such a press, its release before it
// already gone from the server's keys, is no press the box saw first; a
// press of its own after a release, then its release, answers every box.
TEST(QtPrompts, AKeyRepeatedByTheServerAnswersNoBox)
{
    QApplication app(Argc, Argv);
    QtPrompts prompts;
    constexpr quint32 kReturnCode = 36;
    struct Key {
        QEvent::Type type;
        quint64 at; // ms, the server's clock
    };
    const auto type = [](QDialog& box, std::initializer_list<Key> keys) {
        for (const Key& k : keys) {
            QKeyEvent event(k.type, Qt::Key_Return, Qt::NoModifier, kReturnCode, 0, 0, "\r");
            event.setTimestamp(k.at);
            QApplication::sendEvent(box.windowHandle(), &event);
        }
    };
    struct Box {
        const char* name;
        std::function<bool()> askedAndAnswered;
    } boxes[] = {
        {"message box",
         [&] { return prompts.messageBox("Sum Cues in random mode?", "", MsgButtons::YesNo, MsgIcon::Question) ==
                      MsgResult::Yes; }},
        {"input box", [&] { return prompts.inputBox("Input the offset", "", "1") == std::optional<std::string>("1"); }},
        {"colour box", [&] { return prompts.colorDialog(0x0000FF) == std::optional<std::int32_t>(0x0000FF); }},
    };
    struct Case {
        const char* how;
        std::initializer_list<Key> keys;
        bool answers;
    } cases[] = {
        {"Return held: repeats, then let go",
         {{QEvent::KeyRelease, 1000}, {QEvent::KeyPress, 1000}, {QEvent::KeyRelease, 1040}, {QEvent::KeyPress, 1040},
          {QEvent::KeyRelease, 1061}},
         false},
        {"a repeat's press a clock tick after its release",
         {{QEvent::KeyRelease, 1000}, {QEvent::KeyPress, 1001}, {QEvent::KeyRelease, 1020}},
         false},
        {"Return held, then a keystroke of its own",
         {{QEvent::KeyRelease, 1000}, {QEvent::KeyPress, 1000}, {QEvent::KeyRelease, 1030}, {QEvent::KeyPress, 1150},
          {QEvent::KeyRelease, 1230}},
         true},
        {"a keystroke", {{QEvent::KeyPress, 1000}, {QEvent::KeyRelease, 1080}}, true},
    };
    for (const Box& b : boxes)
        for (const Case& k : cases) {
            bool openAfter = false;
            const FirstBoxAnswer<QDialog> answer([&](QDialog& box) {
                type(box, k.keys);
                openAfter = box.isVisible();
                if (openAfter)
                    box.reject();
            });
            const bool answered = b.askedAndAnswered();
            ASSERT_TRUE(answer.given()) << b.name << ", " << k.how;
            EXPECT_EQ(!openAfter, k.answers) << b.name << ", " << k.how;
            EXPECT_EQ(answered, k.answers) << b.name << ", " << k.how;
        }
}

// A box sits over the program's active window, else over the main window,
// and the window that asked has the keyboard again once it has closed.
TEST(QtPrompts, ABoxBelongsToTheWindowThatAsked)
{
    QApplication app(Argc, Argv);
    QWidget main, tool;
    main.setWindowTitle("main");
    tool.setWindowTitle("tool");
    QtPrompts prompts(&main);
    const auto wait = [](const std::function<bool()>& done) {
        for (QDeadlineTimer bound(30000); !done() && !bound.hasExpired();)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    struct Case {
        const char* active;
        QWidget* activate;
        QWidget* owner;
    } cases[] = {{"tool", &tool, &tool}, {"main", &main, &main}, {"none", nullptr, &main}};
    for (const Case& k : cases) {
        main.show();
        tool.show();
        if (k.activate != nullptr) {
            k.activate->activateWindow();
            ASSERT_TRUE(wait([&] { return QApplication::activeWindow() == k.activate; })) << k.active;
        } else {
            // No window of the program active (here: none shown).
            main.hide();
            tool.hide();
            ASSERT_TRUE(wait([] { return QApplication::activeWindow() == nullptr; })) << k.active;
        }
        QWidget* parent = nullptr;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && !parent) {
                parent = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(10);
        prompts.messageBox("Done", "Box", MsgButtons::Ok, MsgIcon::None);
        EXPECT_EQ(parent, k.owner) << k.active;
        if (k.activate != nullptr) {
            EXPECT_TRUE(wait([&] { return QApplication::activeWindow() == k.owner; })) << k.active;
        }
    }
}

TEST(QtPrompts, ABoxShowsTheNormalPointerOverTheWaitCursor)
{
    QApplication app(Argc, Argv);
    QtPrompts prompts;
    struct Case {
        const char* box;
        std::function<void()> open;
    } cases[] = {
        {"message box", [&] { prompts.messageBox("Replace it?", "Load", MsgButtons::YesNo, MsgIcon::Question); }},
        {"input box", [&] { prompts.inputBox("Cue number", "Load", "1"); }},
        {"file dialog", [&] { prompts.fileDialog(FileDialogRequest{}); }},
        {"colour dialog", [&] { prompts.colorDialog(0x0000FF); }},
        {"font dialog", [&] { prompts.fontDialog(FontChoice{}); }},
    };
    for (const Case& k : cases) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        EXPECT_EQ(PointerOverBox(k.open), Qt::ArrowCursor) << k.box;
        EXPECT_EQ(Pointer(), Qt::WaitCursor) << k.box << ": the load's cursor is back";
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(Pointer(), std::nullopt) << k.box;
    }
    // Without a wait cursor a box leaves the pointer alone.
    EXPECT_EQ(PointerOverBox(cases[0].open), std::nullopt);
    EXPECT_EQ(Pointer(), std::nullopt);
}

// On an X server a box is named in WM_NAME as in its UTF-8 name (which
// window lists and managers read), also one asked for without a title: it
// bears the program's name in both.
TEST(QtPromptsOnX11, ABoxIsNamedInBothTitlesOfItsWindow)
{
    QApplication app(Argc, Argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != "xcb" || x11 == nullptr || x11->connection() == nullptr)
        GTEST_SKIP() << "needs an X server";
    QApplication::setApplicationName("Halden OrvalumeDMX");
    xcb_connection_t* const conn = x11->connection();
    const auto atom = [conn](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r != nullptr ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    // Read on the toolkit's own connection: after everything it has set.
    const auto property = [conn](QWidget& box, xcb_atom_t name) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, xcb_window_t(box.winId()), name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::string value;
        if (r != nullptr)
            value.assign(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(xcb_get_property_value_length(r)));
        std::free(r);
        return value;
    };
    QtPrompts prompts;
    struct Case {
        const char* box;
        std::function<void()> open;
        const char* title;
    } cases[] = {
        {"titled message box", [&] { prompts.messageBox("Done", "Global modifications", MsgButtons::Ok, MsgIcon::None); },
         "Global modifications"},
        {"untitled message box", [&] { prompts.messageBox("Link selected Cues?", "", MsgButtons::YesNoCancel, MsgIcon::Question); },
         "Halden OrvalumeDMX"},
        {"untitled input box", [&] { prompts.inputBox("Input the offset", "", ""); }, "Halden OrvalumeDMX"},
    };
    for (const Case& k : cases) {
        std::string wmName, netWmName;
        const FirstBoxAnswer<QDialog> answer([&](QDialog& box) {
            wmName = property(box, XCB_ATOM_WM_NAME);
            netWmName = property(box, netName);
            box.done(QDialog::Rejected);
        });
        k.open();
        ASSERT_TRUE(answer.given()) << k.box;
        EXPECT_EQ(netWmName, k.title) << k.box;
        EXPECT_EQ(wmName, k.title) << k.box;
    }
}

} // namespace
} // namespace stagora
