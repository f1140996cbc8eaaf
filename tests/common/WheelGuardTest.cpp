// The wheel over choices: a roll over a drop-down list, a tab bar or an
// unfocused spin box changes nothing and scrolls what lies beneath; the
// opened list, keys, a focused spin box and the faders still take it.

#include "dmx/common/ui/WheelGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace stagora {
namespace {

// A combo box made before the guard: its wheel focus is taken off too.
QComboBox* EarlyCombo = nullptr;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "common_wheel_guard_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone when statics end.
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        EarlyCombo = new QComboBox;
        EarlyCombo->ensurePolished();
        InstallWheelGuard();
        InstallWheelGuard(); // a second call adds no second filter
        return a;
    }();
    return *app;
}

// One notch at the middle of w (or at `at`), sent as the pointer sends it.
void Roll(QWidget* w, int delta, QPointF at = {-1, -1})
{
    if (at.x() < 0)
        at = QPointF(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As the pointer sends it (sendEvent would make it the program's own):
    // only then the application focuses by the wheel and hands an
    // unaccepted event on to the parent.
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// A tall page in a scroll area, scrolled half-way, the focus in a text
// field at its top.
struct Page {
    QApplication& app = App();
    QScrollArea area;
    QWidget* page = new QWidget;
    QLineEdit* elsewhere = new QLineEdit(page);
    Page()
    {
        page->resize(300, 2000);
        area.setWidget(page);
        area.resize(320, 300);
        area.show();
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
        elsewhere->setFocus();
        area.verticalScrollBar()->setValue(600);
    }
    void place(QWidget* w)
    {
        w->setParent(page);
        w->setGeometry(10, 750, 200, 30);
        w->show();
        area.ensureWidgetVisible(w);
        QApplication::processEvents();
    }
};

struct Choice {
    std::string kind;
    // Makes the control on the page; gives its state as text, where the
    // wheel is rolled, and counts the choices it reports.
    std::function<QWidget*(QWidget* page, int& reported)> make;
    std::function<std::string(QWidget*)> state;
    std::function<QWidget*(QWidget*)> under = [](QWidget* w) { return w; };
};

QComboBox* List(QWidget* page, int& reported, bool editable)
{
    auto* c = new QComboBox(page);
    c->setEditable(editable);
    for (int i = 0; i < 5; ++i)
        c->addItem(QString("Cue %1").arg(i + 1));
    c->setCurrentIndex(2);
    QObject::connect(c, qOverload<int>(&QComboBox::activated), [&reported] { ++reported; });
    QObject::connect(c, &QComboBox::currentIndexChanged, [&reported] { ++reported; });
    return c;
}

template <class Box>
QWidget* Spin(QWidget* page, int& reported)
{
    auto* s = new Box(page);
    s->setRange(0, 10);
    s->setValue(5);
    QObject::connect(s, &Box::valueChanged, [&reported] { ++reported; });
    return s;
}

TEST(WheelGuard, ARollOverAChoiceChangesNothingAndScrollsThePage)
{
    const auto comboState = [](QWidget* w) { return std::to_string(static_cast<QComboBox*>(w)->currentIndex()); };
    const auto spinText = [](QWidget* w) { return static_cast<QAbstractSpinBox*>(w)->text().toStdString(); };
    const Choice table[] = {
        {"drop-down list", [](QWidget* p, int& n) { return List(p, n, false); }, comboState},
        {"editable list, over its text", [](QWidget* p, int& n) { return List(p, n, true); }, comboState,
         [](QWidget* w) -> QWidget* { return static_cast<QComboBox*>(w)->lineEdit(); }},
        {"tab bar",
         [](QWidget* p, int& n) -> QWidget* {
             auto* t = new QTabBar(p);
             for (const char* c : {"Posi", "Color", "Gobo", "Frame", "All"})
                 t->addTab(c);
             t->setCurrentIndex(2);
             QObject::connect(t, &QTabBar::currentChanged, [&n] { ++n; });
             return t;
         },
         [](QWidget* w) { return std::to_string(static_cast<QTabBar*>(w)->currentIndex()); }},
        {"spin box", [](QWidget* p, int& n) { return Spin<QSpinBox>(p, n); }, spinText},
        {"double spin box, over its text", [](QWidget* p, int& n) { return Spin<QDoubleSpinBox>(p, n); }, spinText,
         [](QWidget* w) -> QWidget* { return w->findChild<QLineEdit*>(); }},
    };
    for (const Choice& c : table) {
        SCOPED_TRACE(c.kind);
        Page p;
        int reported = 0;
        QWidget* control = c.make(p.page, reported);
        p.place(control);
        QWidget* under = c.under(control);
        ASSERT_NE(under, nullptr);
        const std::string before = c.state(control);
        const int scrolled = p.area.verticalScrollBar()->value();
        for (int delta : {-120, -120, 120, 120, 120}) {
            Roll(under, delta);
            EXPECT_EQ(c.state(control), before) << delta;
        }
        EXPECT_EQ(reported, 0);
        EXPECT_NE(p.area.verticalScrollBar()->value(), scrolled) << "the page beneath scrolls";
        EXPECT_FALSE(control->hasFocus());
    }
}

TEST(WheelGuard, FocusedSpinBoxesFadersAndTheOpenedListKeepTheWheel)
{
    Page p;
    auto* spin = new QSpinBox;
    spin->setRange(0, 10);
    spin->setValue(5);
    p.place(spin);
    spin->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    Roll(spin, 120);
    EXPECT_EQ(spin->value(), 6) << "tabbed into, it takes the wheel";
    Roll(spin->findChild<QLineEdit*>(), -120);
    EXPECT_EQ(spin->value(), 5);

    // Faders keep the wheel, focused or not.
    auto* slider = new QSlider(Qt::Vertical);
    auto* bar = new QScrollBar(Qt::Vertical);
    auto* dial = new QDial;
    for (QAbstractSlider* fader : {static_cast<QAbstractSlider*>(slider), static_cast<QAbstractSlider*>(bar),
                                   static_cast<QAbstractSlider*>(dial)}) {
        fader->setRange(0, 100);
        fader->setValue(50);
        p.place(fader);
        Roll(fader, -120);
        EXPECT_NE(fader->value(), 50) << fader->metaObject()->className();
    }
}

TEST(WheelGuard, TheOpenedListScrollsAndChoosesAndKeysChoose)
{
    Page p;
    int reported = 0;
    QComboBox* combo = List(p.page, reported, false);
    for (int i = 5; i < 40; ++i)
        combo->addItem(QString("Cue %1").arg(i + 1));
    combo->setMaxVisibleItems(8);
    p.place(combo);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    QScrollBar* listBar = view->verticalScrollBar();
    const int top = listBar->value();
    Roll(view->viewport(), -120);
    EXPECT_GT(listBar->value(), top) << "the opened list scrolls";
    const QModelIndex pick = view->indexAt(view->viewport()->rect().center());
    ASSERT_TRUE(pick.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pick).center());
    EXPECT_EQ(combo->currentIndex(), pick.row());
    EXPECT_GE(reported, 1) << "the pick is reported";

    // Keys on the list choose.
    reported = 0;
    const int picked = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), picked + 1);
    EXPECT_GE(reported, 1);
}

TEST(WheelGuard, TheWheelFocusesNoChoice)
{
    Page p;
    int reported = 0;
    QComboBox* combo = List(p.page, reported, true);
    auto* spin = new QSpinBox;
    auto* other = new QLineEdit;
    other->setFocusPolicy(Qt::WheelFocus);
    p.place(combo);
    p.place(spin);
    p.place(other);
    const auto wheelFocus = [](QWidget* w) { return w->focusPolicy() == Qt::WheelFocus; };
    EXPECT_FALSE(wheelFocus(EarlyCombo)) << "made before the guard";
    EXPECT_FALSE(wheelFocus(combo));
    EXPECT_FALSE(wheelFocus(combo->lineEdit()));
    EXPECT_FALSE(wheelFocus(spin));
    EXPECT_FALSE(wheelFocus(spin->findChild<QLineEdit*>()));
    EXPECT_TRUE(combo->focusPolicy() & Qt::ClickFocus) << "a click still focuses it";
    EXPECT_TRUE(wheelFocus(other)) << "no choice: left as it was";
}

} // namespace
} // namespace stagora
