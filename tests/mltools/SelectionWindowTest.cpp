// The fixture selection window and the lamp and group commands on the
// console: FGR through the interpreter, lamp on from the Special Functions
// menu while the engine's timers keep running, and the window offscreen.

#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/mltools/ui/SelectionWindow.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/shell/MainMenus.h"
#include "shell/console/StartedConsole.h"
#include "shell/console/WindowRig.h"
#include "support/FixtureDefinitions.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace stagora {
namespace {

void twoLampFixtures(ShowMemory& m)
{
    for (long first : {100L, 103L}) {
        test::DefineFixture(m, first, 3);
        for (long c = first; c < first + 3; ++c)
            m.ChannelManufacturers[c] = "Halden";
        m.ChannelTexts[first + 2] = "LAMP";
    }
}

TEST(SelectionConsole, FgrAndLampOnRunOnTheConsole)
{
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    twoLampFixtures(m);
    c.console().fixtureList().aggiornacomboscanners();
    const long before = m.FixtureCount;
    const long first = before - 1; // the two just defined, after the demo show's
    m.FixtureGroupMembers(first - 1, 3) = 1;
    m.FixtureGroupMembers(before - 1, 3) = 1;
    c.run("FGR3");
    EXPECT_NE(m.Fixtures[first].Selected, 0);
    EXPECT_NE(m.Fixtures[before].Selected, 0);
    EXPECT_EQ(m.Fixtures[1].Selected, 0);
    EXPECT_EQ(m.CurrentFixture, first);
    EXPECT_EQ(m.ChannelMarks[102], 2);

    // Lamp on after the menu's Yes: the engine's pulse carries it on.
    m.OutputLayer[102] = 0;
    c.rig->prompts.answers = {MsgResult::Yes};
    c.console().menus().Click("menuspecialit", 12);
    EXPECT_EQ(c.console().status().text(1), "Giving the Delayed Lamp-On Command to all compatible Fixtures");
    c.runFor(1.0);
    EXPECT_EQ(c.console().status().text(1), std::string(37, ' '));
    EXPECT_EQ(m.PresetA[102], 0);
    EXPECT_EQ(m.PresetA[105], 0);
}

TEST(SelectionWindowTest, ClicksOnTheWindowSelectAndStore)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ShowMemory& m = w.rig.console.mem();
    test::DefineFixture(m, 200, 4);
    test::DefineFixture(m, 204, 4);
    w.rig.console.fixtureList().aggiornacomboscanners();
    // "All Selected Scanners" brings the window up.
    w.rig.console.lightWindow().Check1.setValue(true);
    SelectionWindow* sw = w.window.selectionWindow();
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->isVisible());
    const int n = sw->list()->count();
    ASSERT_GE(n, 2);

    sw->list()->item(n - 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(m.ChannelMarks[204], 2);
    EXPECT_EQ(m.ChannelMarks[207], 2);
    EXPECT_NE(m.Fixtures[n].Selected, 0);

    w.rig.prompts.answers = {MsgResult::Yes};
    w.rig.prompts.inputs = {"Stage left"};
    QLabel* label = sw->groupLabel(7);
    const QPointF at(2, 2);
    QMouseEvent right(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(label, &right);
    EXPECT_EQ(m.FixtureGroupMembers(n - 1, 7), 1);
    EXPECT_EQ(m.FixtureGroupMembers(n - 2, 7), 0);
    EXPECT_EQ(label->text(), "Stage left");

    // Unticking the box hides it again.
    w.rig.console.lightWindow().Check1.setValue(false);
    EXPECT_FALSE(sw->isVisible());
}

} // namespace
} // namespace stagora
