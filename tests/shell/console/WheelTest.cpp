// A roll of the mouse wheel over the suite's lists and tab bars, on the
// demo show with every console window open: it changes nothing, neither
// the stage nor a choice; a pick in the opened list or a key still acts.

#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "shell/console/WindowRig.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTabBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace stagora::test {
namespace {

void Roll(QWidget* w, QPointF at, int delta)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As the pointer sends it (sendEvent would make it the program's own):
    // only then the application focuses by the wheel and hands an
    // unaccepted event on to the parent.
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// The controls whose choice acts, in every window shown.
std::vector<QWidget*> Choices()
{
    std::vector<QWidget*> all;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QWidget* c : top->findChildren<QWidget*>())
            if (c->isVisible() && (qobject_cast<QComboBox*>(c) || qobject_cast<QTabBar*>(c) ||
                                   qobject_cast<QAbstractSpinBox*>(c)))
                all.push_back(c);
    }
    return all;
}

std::string StateOf(QWidget* c)
{
    if (auto* combo = qobject_cast<QComboBox*>(c))
        return std::to_string(combo->currentIndex()) + " " + combo->currentText().toStdString();
    if (auto* bar = qobject_cast<QTabBar*>(c))
        return std::to_string(bar->currentIndex());
    return static_cast<QAbstractSpinBox*>(c)->text().toStdString();
}

// What a roll could change: the levels of both presets and the output, the
// fixture shown, the dialogs asked, the windows shown and every choice.
struct Snapshot {
    std::vector<long> levels;
    long fixture = 0;
    std::size_t prompts = 0;
    std::set<QWidget*> windows;
    std::vector<std::string> choices;

    explicit Snapshot(WindowRig& w)
    {
        ShowMemory& m = w.rig.console.mem();
        for (long ch = 1; ch <= 1024; ++ch)
            levels.insert(levels.end(), {long(m.PresetA[ch]), long(m.PresetB[ch]), long(m.OutputLayer[ch])});
        fixture = m.CurrentFixture;
        prompts = w.rig.prompts.log.size();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                windows.insert(top);
        for (QWidget* c : Choices())
            choices.push_back(StateOf(c));
    }
    bool operator==(const Snapshot&) const = default;
};

// The demo show with two position presets for its fixtures, and every
// window of the console that holds a list, a tab bar or a spin box open.
struct DemoDesk : WindowRig {
    long pan = 0;
    DemoDesk()
    {
        showDemo();
        ShowMemory& m = rig.console.mem();
        pan = m.Fixtures[1].PanAdr;
        for (const auto& [text, level] : {std::pair{"PP1 Centre", 120}, std::pair{"PP2 Drums", 200}}) {
            const long k = ++m.CueCount;
            m.CueNumbers[k] = k;
            m.CueTexts[k] = text;
            m.CueLevels(pan, k) = level;
        }
        rig.console.cues().RefreshCueLists();
        rig.console.cues().PutListedCuesOnStage();
        for (const char* name : {"Vozad", "Configurazione", "CueEdit", "Cdpl", "Dmxtester", "chas", "delet", "Sun",
                                 "Record", "Gener", "Frame", "gruppi"}) {
            EXPECT_TRUE(window.showWindowNamed(name)) << name;
            QApplication::processEvents();
        }
        window.tools()->showColourPicker();
        QApplication::processEvents();
        // The fixture's position presets listed, none chosen yet.
        rig.console.lightWindow().PresetTabClick(1);
        QApplication::processEvents();
    }
    ShowMemory& mem() { return rig.console.mem(); }
};

TEST(Wheel, ARollOverAnyListOrTabBarOfTheSuiteChangesNothing)
{
    DemoDesk w;
    FaderScreen* fader = w.window.faderScreen();
    MovingLightWindow* light = w.window.movingLightWindow();
    ASSERT_NE(light, nullptr);
    const std::vector<QWidget*> choices = Choices();
    std::set<std::string> names;
    for (QWidget* c : choices)
        names.insert(c->window()->objectName().toStdString() + "/" + c->objectName().toStdString());
    // The lists the operator rolls over most: present, and with entries to roll to.
    for (QComboBox* list : {fader->presetACueList(), fader->presetBCueList(), light->presetCombo(),
                            w.window.fixtureControls()->list()}) {
        EXPECT_NE(std::find(choices.begin(), choices.end(), list), choices.end()) << list->objectName().toStdString();
        EXPECT_GE(list->count(), 2) << list->objectName().toStdString();
    }
    EXPECT_NE(std::find(choices.begin(), choices.end(), light->presetTabs()), choices.end());
    EXPECT_GE(choices.size(), 12u) << "the windows opened";

    for (QWidget* c : choices) {
        SCOPED_TRACE(c->window()->objectName().toStdString() + " / " + c->metaObject()->className() + " " +
                     c->objectName().toStdString() + " (" + StateOf(c) + ")");
        // Over each tab of a tab bar; over the middle of any other control.
        std::vector<QPointF> places{QPointF(c->width() / 2.0, c->height() / 2.0)};
        if (auto* bar = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < bar->count(); ++i)
                places.push_back(bar->tabRect(i).center());
        for (const QPointF& at : places)
            for (int delta : {-120, -120, 120, 120, 120}) {
                const Snapshot before(w);
                Roll(c, at, delta);
                QApplication::processEvents();
                EXPECT_TRUE(Snapshot(w) == before) << delta << " at " << at.x() << "," << at.y();
            }
    }
    for (long ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(w.mem().PresetA[ch], 0) << "no cue loaded into Preset A";
}

// Picks the entry `row` in the opened list of `list`, as the pointer does.
void PickInOpenedList(QComboBox* list, int row)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    const QModelIndex entry = view->model()->index(row, list->modelColumn(), view->rootIndex());
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    QApplication::processEvents();
}

TEST(Wheel, APickInTheOpenedListOrAKeyStillActs)
{
    DemoDesk w;
    FaderScreen* fader = w.window.faderScreen();
    // The first entry of Preset A's list is cue 1: channels 1 to 8 at 128.
    PickInOpenedList(fader->presetACueList(), 0);
    for (long ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(w.mem().PresetA[ch], 128) << ch;
    // A key on Preset B's list loads the cue it moves to.
    QComboBox* b = fader->presetBCueList();
    b->setFocus();
    const int at = b->currentIndex();
    QTest::keyClick(b, Qt::Key_Down);
    EXPECT_EQ(b->currentIndex(), at + 1);
    // Channel 1 in the demo show's cues 1 to 5.
    const long channel1[] = {128, 255, 60, 255, 0};
    ASSERT_LT(at + 1, 5);
    EXPECT_EQ(w.mem().PresetB[1], channel1[at + 1]) << "entry " << at + 1;

    // The Moving Light Window's second position preset, picked in its list.
    MovingLightWindow* light = w.window.movingLightWindow();
    PickInOpenedList(light->presetCombo(), 1);
    EXPECT_EQ(w.mem().PresetA[w.pan], 200);
    // A family tab clicked shows its presets.
    QTabBar* tabs = light->presetTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    EXPECT_EQ(w.rig.console.lightWindow().presetTab, 5);
}

} // namespace
} // namespace stagora::test
