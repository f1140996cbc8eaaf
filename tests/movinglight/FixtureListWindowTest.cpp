// The fixture list on the console: the demo show's moving lights at start-up,
// reopening a show, and the real main window (offscreen) whose resize
// rebuilds the list and whose "+" button takes the mouse.

#include "RecordingLightViews.h"

#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "shell/console/StartedConsole.h"
#include "shell/console/WindowRig.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace stagora {
namespace {

using Strings = std::vector<std::string>;

// Tells the two layouts apart by the gap between the addresses: tilt directly after pan means one
// channel per axis, while tilt two after pan leaves a channel between them. PanMode must agree,
// above 10 for the first and below 10 for the second.
TEST(FixtureListConsole, TheDemoShowListsAnEightAndASixteenBitMovingLight)
{
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    ASSERT_EQ(m.FixtureCount, 2);
    // The list holds one entry more than there are fixtures, because entry 0 stands for all
    // scanners. An entry's index is therefore the fixture number.
    EXPECT_EQ(c.console().fixtureList().Entries().size(), 3u);
    const scanner& eight = m.Fixtures[1];
    const scanner& sixteen = m.Fixtures[2];
    EXPECT_GT(eight.PanMode, 10) << "8-bit layout";
    EXPECT_EQ(eight.TiltAdr, eight.PanAdr + 1);
    EXPECT_GT(eight.DimAdr, 0);
    EXPECT_LT(sixteen.PanMode, 10) << "16-bit layout";
    EXPECT_EQ(sixteen.TiltAdr, sixteen.PanAdr + 2);
    EXPECT_GT(sixteen.DimAdr, 0);
    // ChannelFixture leads back from a channel to its fixture number. Checking the first channel
    // of one fixture and the last of the other covers both ends of a range.
    EXPECT_EQ(m.ChannelFixture[eight.FirstChan], 1);
    EXPECT_EQ(m.ChannelFixture[sixteen.LastChan], 2);

    // A selection lasts until the show is opened again.
    m.Fixtures[1].Selected = -1;
    // This call works the fixtures out again from the channel tables, so the flag has to survive a
    // rebuild and not merely stay untouched.
    c.console().fixtureList().aggiornacomboscanners();
    EXPECT_EQ(m.Fixtures[1].Selected, -1);
    c.console().OpenShowFile(c.dir.file("demo.asc"));
    EXPECT_EQ(m.FixtureCount, 2);
    EXPECT_EQ(m.Fixtures[1].Selected, 0);
}

class FixtureListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.window.openFaderScreen("");
        ShowMemory& m = w.rig.console.mem();
        // The beam text reads as first channel, slash, number of channels: "SCAN17/16" covers 17
        // to 17 + 16 - 1 = 32.
        for (long c = 1; c <= 32; ++c)
            m.ChannelBeams[c] = c <= 16 ? "SCAN1/16" : "SCAN17/16";
        // The recorder goes in before the window is shown, so that calls caused by the first
        // resize already land in it.
        list().setViews(&views);
        w.window.show();
    }
    ToolbarFixtureSelector& list() { return w.rig.console.fixtureList(); }
    QComboBox* combo() { return w.window.fixtureControls()->list(); }
    Strings comboTexts()
    {
        Strings texts;
        for (int i = 0; i < combo()->count(); ++i)
            texts.push_back(combo()->itemText(i).toStdString());
        return texts;
    }
    // Handling the resize can post further events, so a second round delivers those before a test
    // looks at the list.
    void resize(int width)
    {
        w.window.resize(width, 600);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Outlives the window, which may still call it while it closes.
    test::RecordingLightViews views;
    // Members are destroyed in reverse order of declaration, so this one must stay below the
    // recorder.
    test::WindowRig w;
};

TEST_F(FixtureListWindowTest, AResizeRebuildsTheListAndEmptiesTheMovingLightWindow)
{
    const int screenWidth = w.window.screen()->geometry().width();
    resize(screenWidth / 2);
    EXPECT_EQ(comboTexts(), (Strings{"All Scanners", "SCAN1/16", "SCAN17/16"})) << "a narrow window lists beam texts";

    // Setting the index from code would not emit activated, which stands for a choice by the user,
    // so the signal is emitted directly.
    emit combo()->activated(2);
    EXPECT_EQ(w.rig.console.mem().CurrentFixture, 2);
    views.calls.clear();

    // The 40 extra pixels make it a real change of width, so a resize event arrives, while the
    // window stays in the narrow layout.
    resize(screenWidth / 2 + 40);
    EXPECT_EQ(w.rig.console.mem().CurrentFixture, 0);
    // The order counts: the selection window is unloaded before the deactivation.
    EXPECT_EQ(views.calls, (Strings{"UnloadSelectionWindow", "Deattivazione"}));
    EXPECT_EQ(combo()->currentIndex(), 0);

    resize(screenWidth);
    // The prefix of 13 characters plus the 8 of "SCAN1/16" makes 21; what follows in the entry is
    // left open.
    EXPECT_EQ(comboTexts()[1].substr(0, 21), "Fix. #001 -> SCAN1/16") << "a full-width window lists names";
}

TEST_F(FixtureListWindowTest, TheListAndPlusStandOnTheToolbarAtTheUsualWidths)
{
    QToolBar* bar = w.window.toolbar();
    ToolbarFixtureControls* controls = w.window.fixtureControls();
    for (int width : {1280, 1600, 1920}) {
        resize(width);
        EXPECT_TRUE(controls->isVisible()) << width << ": not behind the toolbar's overflow";
        // Qt gives its overflow button this object name. Having no such button and having a hidden
        // one both mean that everything fits.
        auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_TRUE(more == nullptr || !more->isVisible()) << width;
        const QRect place = controls->geometry();
        EXPECT_TRUE(bar->rect().contains(place)) << width;
        for (QWidget* part : {static_cast<QWidget*>(combo()), static_cast<QWidget*>(controls->plusButton())})
            EXPECT_TRUE(controls->rect().contains(part->geometry())) << width << ": cut at the toolbar's end";
        // The designed width is 1710 twips at 1440 to the inch, so at 96 DPI the box needs 1710 *
        // 96 / 1440 = 114 pixels.
        EXPECT_GE(combo()->width(), w.window.logicalDpiX() * 1710 / 1440) << width << ": at least the designed width";
        for (QAction* a : bar->actions()) {
            QWidget* button = bar->widgetForAction(a);
            // The cast leaves out separators and embedded widgets, including the controls
            // themselves, which would otherwise intersect their own place.
            if (qobject_cast<QToolButton*>(button) && a->isVisible()) {
                EXPECT_FALSE(button->geometry().intersects(place)) << width << " " << a->toolTip().toStdString();
            }
        }
    }
}

TEST_F(FixtureListWindowTest, PlusTakesTheMouse)
{
    resize(700);
    emit combo()->activated(2);
    QPushButton* plus = w.window.fixtureControls()->plusButton();
    EXPECT_EQ(plus->text(), "+");
    EXPECT_EQ(plus->toolTip(), "Drag Scanners on Preset B");

    const QPointF at(plus->width() / 2.0, plus->height() / 2.0);
    QMouseEvent right(QEvent::MouseButtonPress, at, plus->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &right);
    // The drag code tells the mouse buttons apart: 11 after a right press, 1 after a left press.
    EXPECT_EQ(w.rig.console.mem().DragSource, 11);
    QMouseEvent rightUp(QEvent::MouseButtonRelease, at, plus->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &rightUp);

    // A left click with fixture 2 marks its channels only.
    ShowMemory& m = w.rig.console.mem();
    // With all marks at 1 beforehand, a 2 can come from nothing but the click. Channels 16 and 33
    // lie just outside fixture 2 and must keep their 1.
    m.ChannelMarks.fill(1);
    QMouseEvent left(QEvent::MouseButtonPress, at, plus->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &left);
    EXPECT_EQ(m.DragSource, 1);
    QMouseEvent leftUp(QEvent::MouseButtonRelease, at, plus->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &leftUp);
    EXPECT_EQ(m.ChannelMarks[16], 1);
    EXPECT_EQ(m.ChannelMarks[17], 2);
    EXPECT_EQ(m.ChannelMarks[32], 2);
    EXPECT_EQ(m.ChannelMarks[33], 1);
}

} // namespace
} // namespace stagora
