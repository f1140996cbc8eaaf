// Channels dragged with the mouse from the fader screen's Preset A numbers,
// the output monitor's channel cells and the plan's labels and spot icons:
// the sweep selects the channels passed over, and the drop on Preset B's cue
// list or the trash acts on them. The toolbar's fixture "+" drops the same way.

#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/engine/ui/MonitorWindow.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/engine/CueStore.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanCanvas.h"
#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "WindowRig.h"
#include "plan/PlanSpots.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace stagora::test {
namespace {

using Stop = std::pair<QWidget*, QPoint>;

QPoint Middle(QWidget* w) { return w->rect().center(); }

// Presses the left or right button at the first stop, moves the pointer
// through the others and lets go at the last, as a hand on the mouse would.
void DragWithMouse(std::vector<Stop> stops, Qt::MouseButton button = Qt::LeftButton)
{
    // The drag runs its own loop from the press on: the rest of the hand's
    // way comes from inside it. A window gone by then is skipped.
    std::vector<std::pair<QPointer<QWidget>, QPoint>> way(stops.begin(), stops.end());
    QTimer::singleShot(0, [way, button] {
        for (std::size_t i = 1; i < way.size(); ++i)
            if (way[i].first)
                QTest::mouseMove(way[i].first, way[i].second);
        if (way.back().first)
            QTest::mouseRelease(way.back().first, button, Qt::NoModifier, way.back().second);
    });
    QTest::mousePress(stops.front().first, button, Qt::NoModifier, stops.front().second);
    QApplication::processEvents();
}

std::vector<long> Selected(const ShowMemory& m)
{
    std::vector<long> channels;
    for (int k = 1; k <= m.SelectedChannels[0]; ++k)
        channels.push_back(m.SelectedChannels[k]);
    return channels;
}

struct DragRig : WindowRig {
    DragRig()
    {
        showDemo();
        window.move(0, 0);
        screen = window.faderScreen();
    }
    ShowMemory& mem() { return rig.console.mem(); }
    std::string lastQuestion() const { return rig.prompts.log.empty() ? "" : rig.prompts.log.back().text; }
    // The cues from index 2 to index 4 are the range a channel drop writes.
    void targetCuesTwoToFour()
    {
        mem().CurrentCue = 2;
        rig.console.cues().SelectNextCueEntry(3);
    }
    FaderScreen* screen = nullptr;
};

TEST(ChannelDrags, PresetANumbersSweepAndDropOnPresetBAndTheTrash)
{
    DragRig w;
    ShowMemory& m = w.mem();
    w.targetCuesTwoToFour();
    m.PresetA[3] = 200;
    m.PresetA[4] = 150;
    m.PresetA[5] = 100;
    const Integer before = m.CueLevels(3, 1);
    const Integer after = m.CueLevels(3, 5);
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    DragWithMouse({{w.screen->numberLabel(3), Middle(w.screen->numberLabel(3))},
                   {w.screen->numberLabel(4), Middle(w.screen->numberLabel(4))},
                   {w.screen->numberLabel(5), Middle(w.screen->numberLabel(5))},
                   {w.screen->presetBCueList(), Middle(w.screen->presetBCueList())}});
    EXPECT_EQ(Selected(m), (std::vector<long>{3, 4, 5}));
    EXPECT_EQ(ShownDragPicture(), 8) << "the list taking the drop shows it";
    ASSERT_GE(w.rig.prompts.log.size(), 2u);
    EXPECT_EQ(w.rig.prompts.log[w.rig.prompts.log.size() - 2].text,
              "Do you want to put all the parameters of channel No.  3,  4,  5, \r on all Cues from No.  2  Until "
              "cue No.  4 ");
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(m.CueLevels(3, k), 200) << "cue index " << k;
        EXPECT_EQ(m.CueLevels(4, k), 150) << "cue index " << k;
        EXPECT_EQ(m.CueLevels(5, k), 100) << "cue index " << k;
    }
    EXPECT_EQ(m.CueLevels(3, 1), before) << "cue 1 lies outside the range";
    EXPECT_EQ(m.CueLevels(3, 5), after) << "cue 5 lies outside the range";

    // Onto the trash: the channel pressed loses its description, alone.
    ASSERT_EQ(m.ChannelTexts[11], "BACK 3");
    w.rig.prompts.answers = {MsgResult::Yes};
    DragWithMouse({{w.screen->numberLabel(11), Middle(w.screen->numberLabel(11))},
                   {w.screen->numberLabel(12), Middle(w.screen->numberLabel(12))},
                   {w.screen->trash(), Middle(w.screen->trash())}});
    EXPECT_EQ(ShownDragPicture(), 9);
    EXPECT_EQ(w.lastQuestion(), "Do you want to delete all the parameters of channel No.  11 BACK 3");
    EXPECT_EQ(m.ChannelTexts[11], "");
    EXPECT_EQ(m.ChannelTexts[12], "BACK 4");
}

// The toolbar's "+" carries its fixture onto Preset B's list with either
// button held, as the hand does on a real display: the left onto the cue the
// list shows, the right onto every cue from the one on stage to it. The drag
// starts once the pointer leaves the button, so the rest of the way is queued
// before that move.
TEST(ChannelDrags, ToolbarPlusDropsItsFixtureWithEitherButton)
{
    DragRig w;
    w.targetCuesTwoToFour();
    ToolbarFixtureControls* controls = w.window.fixtureControls();
    emit controls->list()->activated(1);
    QPushButton* plus = controls->plusButton();
    QWidget* list = w.screen->presetBCueList();
    const struct {
        Qt::MouseButton button;
        const char* onto;
    } cases[] = {
        {Qt::LeftButton, " On Cue No.  4 Text: "},
        {Qt::RightButton, " On all Cues from No.  2  Until cue No.  4 "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.onto);
        w.rig.prompts.log.clear();
        w.rig.prompts.answers = {MsgResult::No};
        // A menu opened by the press (the main window's toolbar menu) would
        // take the pointer on a real display: none may open.
        bool menuOpened = false;
        QTimer::singleShot(0, [&menuOpened] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                menuOpened = true;
                menu->close();
            }
        });
        QTest::mousePress(plus, k.button, Qt::NoModifier, Middle(plus));
        if (k.button == Qt::RightButton) {
            // What a real display sends after a right press.
            QContextMenuEvent ask(QContextMenuEvent::Mouse, Middle(plus), plus->mapToGlobal(Middle(plus)));
            QApplication::sendEvent(plus, &ask);
        }
        QTimer::singleShot(0, [&] {
            QTest::mouseMove(list, Middle(list));
            QTest::mouseRelease(list, k.button, Qt::NoModifier, Middle(list));
        });
        QTest::mouseMove(plus, Middle(plus) + QPoint(QApplication::startDragDistance() + 4, 0));
        QApplication::processEvents();
        EXPECT_FALSE(menuOpened);
        const std::string asked = w.lastQuestion();
        EXPECT_NE(asked.find("Do you want to put all the parameters of scanner No.  33"), std::string::npos) << asked;
        EXPECT_NE(asked.find(k.onto), std::string::npos) << asked;
    }
}

TEST(ChannelDrags, MonitorCellsSweepAndDropOnTheTrash)
{
    DragRig w;
    ShowMemory& m = w.mem();
    MonitorWindow* monitor = w.window.tools()->showMonitor();
    ASSERT_NE(monitor, nullptr);
    // Beside the main window, so that the pointer finds each window where it is.
    monitor->move(w.window.frameGeometry().right() + 40, 0);
    QApplication::processEvents();
    QWidget* cells = monitor->cells();
    w.rig.prompts.answers = {MsgResult::Yes};
    DragWithMouse({{cells, monitor->numberRect(2).center()},
                   {cells, monitor->numberRect(3).center()},
                   {cells, monitor->numberRect(4).center()},
                   {w.screen->trash(), Middle(w.screen->trash())}});
    EXPECT_EQ(Selected(m), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(w.lastQuestion(), "Do you want to delete all the parameters of channel No.  2 FOH R");
    EXPECT_EQ(m.ChannelTexts[2], "");
    EXPECT_EQ(m.ChannelTexts[3], "SIDE L");
    monitor->close();
}

TEST(ChannelDrags, PlanLabelsAndSpotIconsDropOnPresetBAndTheTrash)
{
    DragRig w;
    ShowMemory& m = w.mem();
    PlanWindow* plan = ShowPlanOfSpots(w, {3, 4});
    ASSERT_NE(plan, nullptr);
    plan->move(w.window.frameGeometry().right() + 40, 0);
    w.rig.console.plan().Activate();
    QApplication::processEvents();
    PlanCanvas* canvas = plan->canvas();
    const int tpp = canvas->twipsPerPixel();
    const auto elementOf = [&](long c) {
        for (const PlanElement& e : w.rig.console.plan().Elements())
            if (e.channel == c)
                return e;
        ADD_FAILURE() << "no spot of channel " << c;
        return PlanElement{};
    };
    const auto labelAt = [&](long c) {
        const PlanElement e = elementOf(c);
        return QPoint(int((e.labelX + 60) / tpp), int((e.labelY + 60) / tpp));
    };

    // A label swept to the next label and dropped on Preset B's cue list.
    w.targetCuesTwoToFour();
    m.PresetA[3] = 90;
    m.PresetA[4] = 80;
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    DragWithMouse({{canvas, labelAt(3)},
                   {canvas, labelAt(4)},
                   {w.screen->presetBCueList(), Middle(w.screen->presetBCueList())}});
    EXPECT_EQ(Selected(m), (std::vector<long>{3, 4}));
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(m.CueLevels(3, k), 90) << "cue index " << k;
        EXPECT_EQ(m.CueLevels(4, k), 80) << "cue index " << k;
    }

    // A spot icon dragged with the right button onto the trash loses its
    // place on the plan; the plan comes back drawn without it.
    const PlanElement icon = elementOf(4);
    const QPoint iconAt(int((icon.iconX + 60) / tpp), int((icon.iconY + 60) / tpp));
    w.rig.prompts.answers = {MsgResult::Yes};
    DragWithMouse({{canvas, iconAt}, {w.screen->trash(), Middle(w.screen->trash())}}, Qt::RightButton);
    EXPECT_EQ(w.lastQuestion(), "Do you want to delete the 2D parameters of channel No.  4 SIDE R");
    EXPECT_EQ(m.PlanX(4, 1), 0);
    EXPECT_EQ(m.PlanY(4, 1), 0);
    EXPECT_EQ(m.ChannelSpotCounts[4], 1);
    EXPECT_EQ(m.ChannelTexts[4], "SIDE R");
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PlanWindow* reopened = w.window.tools()->planWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    for (const PlanElement& e : w.rig.console.plan().Elements())
        EXPECT_NE(e.channel, 4) << "channel 4 has no place on the plan any more";
}

} // namespace
} // namespace stagora::test
