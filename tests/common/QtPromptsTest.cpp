// The message, input and file boxes on Qt (offscreen): a box waiting for an
// answer shows the normal pointer, also while a show load shows the wait cursor.

#include "dmx/common/ui/QtPorts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
        {"Escape",
         [](QDialog& box) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &press);
         },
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
        bool answered = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()); box && !answered) {
                answered = true;
                k.answer(*box);
            }
        });
        answer.start(10);
        EXPECT_EQ(prompts.inputBox("Cue number", "Load", "1"), k.expected) << k.how;
        EXPECT_TRUE(answered) << k.how;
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

} // namespace
} // namespace stagora
