// The visualiser program as a user meets it (offscreen, the DMX map in
// memory, settings in the test's folder): start-up on the built-in scene,
// the window's place kept between runs, "Always on top", GO and HOLD with the
// lamp, frames from the timer only when something changed, picking and
// selecting, the context menu and the menu items' states.
#include "../QtApp.h"

#include "support/Fakes.h"
#include "visualiser/DmxInput.h"
#include "visualiser/LampRow.h"
#include "visualiser/RegistrySettings.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/ui/FollowApp.h"
#include "visualiser/ui/LampBar.h"
#include "visualiser/ui/MainFrame.h"
#include "visualiser/ui/CameraDialogs.h"
#include "visualiser/ui/SceneView.h"
#include "visualiser/ui/UserSettingsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace stagora::vis::test {
namespace {

// Drives the whole program in one process: a test starts it, sends mouse, key or menu input, and
// reads the result from the view, the document, the lamp or the window. Start builds the
// application and keeps plain pointers to its frame, view and document, which are valid until
// Stop. Many tests stop the frame timer and call IdlePass themselves, so that the number of
// pictures presented depends on the test alone. Dialogs run their own event loop, so OnNextWindow
// has to be queued before the command that opens one.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { stagora::test::VisualiserApp(); }
    void TearDown() override { Stop(); }

    void Start()
    {
        // The statics are created before the application and released after it; Stop keeps the
        // reverse order.
        statics = std::make_unique<CVisualiserStatics>(prompts);
        app = std::make_unique<CfollowApp>(prompts, clock);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        view = app->View();
        document = app->Document();
        ASSERT_TRUE(frame && view && document);
    }
    void Stop()
    {
        // A test may already have stopped the program when TearDown calls this again. The null
        // check makes the second call do nothing, and the pointers are cleared because their
        // objects belong to the application.
        if (app)
            app->ExitInstance();
        app.reset();
        statics.reset();
        frame = nullptr;
        view = nullptr;
        document = nullptr;
    }
    // Closed as the user closes it, then the program ends.
    void CloseAndStop()
    {
        frame->close();
        Stop();
    }
    void ForgetPlacement()
    {
        // No application exists yet when this runs, so the registry is first given the names under
        // which the entry is looked up. If the key cannot be opened, nothing is deleted.
        RegistrySettings().SetNames(CfollowApp::kTitle, 0x2400, "VKT", "Halden");
        CRegistrySettings& registry = RegistrySettings();
        if (registry.OpenUserKey("")) {
            registry.DeleteValue("Position");
            registry.CloseKey();
        }
    }
    // The menu bar's item as its menu shows it when opened.
    QAction* Item(int command)
    {
        // Items are brought up to date when their menu is about to show. The signal is sent by
        // hand for the menu holding the item, so a test must call Item again after a change to see
        // the new text, check or enabled state.
        QAction* item = frame->MenuItem(command);
        for (QAction* popup : frame->menuBar()->actions())
            if (popup->menu() && popup->menu()->actions().contains(item))
                emit popup->menu()->aboutToShow();
        return item;
    }
    const CStatusLamp& Lamp() const { return *LampRow().Lamp(0); }
    // A point no spot's screen rectangle holds, searching from start.
    std::optional<QPoint> EmptyPoint(QPoint start) const
    {
        // The search goes in steps of 3 pixels, and x starts again at start.x() on each row, so
        // points left of or above the start are not tried. The result is empty when every tried
        // point lies in some spot's rectangle.
        for (int y = start.y(); y < view->height(); y += 3)
            for (int x = start.x(); x < view->width(); x += 3) {
                bool hit = false;
                for (const auto& spot : document->Spots)
                    hit = hit || RectContains(spot->ScreenRect, x, y);
                if (!hit)
                    return QPoint(x, y);
            }
        return std::nullopt;
    }
    // The spots shown on the screen, by index.
    std::vector<int> ShownSpots() const
    {
        std::vector<int> shown;
        // A spot counts only with a rectangle that is not empty and a distance above zero; clicks
        // are aimed at these spots.
        for (int k = 0; k < document->GetSpotCount(); ++k)
            if (!RectEmpty(document->Spots[std::size_t(k)]->ScreenRect) &&
                document->Spots[std::size_t(k)]->CameraDistance > 0)
                shown.push_back(k);
        return shown;
    }
    QPoint Centre(int spot) const
    {
        // Whole-number division rounds the middle down: left 10 and right 15 give 12.
        const SpotRect& r = document->Spots[std::size_t(spot)]->ScreenRect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(QPoint p, Qt::KeyboardModifiers keys = {}) { QTest::mouseClick(view, Qt::LeftButton, keys, p); }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        // Keys are passed with the press and the release only; the move between them carries none.
        QTest::mousePress(view, Qt::LeftButton, keys, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, keys, to);
    }
    std::vector<int> Selection() const
    {
        std::vector<int> indices;
        // The cast relies on the selection list holding nothing but CSpotOutlineRef elements.
        // Sorting makes the result independent of the order in which spots were selected.
        for (CListElement* e = document->SelectionSet.Head(); e; e = e->Next())
            indices.push_back(static_cast<CSpotOutlineRef*>(e)->Index);
        std::sort(indices.begin(), indices.end());
        return indices;
    }
    void SetAllChannels(std::uint8_t level)
    {
        ASSERT_TRUE(DmxInputMap().IsOpen());
        // The levels start one byte after the output offset, so the byte at the offset itself is
        // left alone. The map must be open, since its view is written directly.
        std::memset(DmxInputMap().View() + kDmxOutputOffset + 1, level, kDmxChannelCount);
    }
    // Runs check on the first modal dialog or popup that opens, then closes it.
    // Looks again on later turns of the event loop until one is there.
    static void OnNextWindow(std::function<void(QWidget&)> check, bool popup, int tries = 100)
    {
        // The first look comes after 0 ms and later ones 10 ms apart. Counting tries from 100 down
        // to 0 gives 101 looks, about a second in all, and then the assertion fails instead of
        // waiting forever.
        QTimer::singleShot(tries == 100 ? 0 : 10, [check, popup, tries] {
            QWidget* w = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
            if (!w && tries > 0)
                return OnNextWindow(check, popup, tries - 1);
            ASSERT_NE(w, nullptr);
            check(*w);
            // Closing the window ends its event loop, which lets the blocked call that opened it
            // return to the test.
            w->close();
        });
    }

    // The application gets references to these two fakes. They are declared before the pointers
    // below and so outlive what those own.
    stagora::test::FakePrompts prompts;
    stagora::test::FakeClock clock;
    std::unique_ptr<CVisualiserStatics> statics;
    std::unique_ptr<CfollowApp> app;
    CMainFrame* frame = nullptr;
    CfollowView* view = nullptr;
    CfollowDoc* document = nullptr;
};

TEST_F(AppTest, StartsOnTheBuiltInSceneFollowingTheConsole)
{
    // A place stored by an earlier test would otherwise be used at this start.
    ForgetPlacement();
    Start();
    EXPECT_TRUE(statics->MapOpen);
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_EQ(view->Renderer.GetName(), "Front perspective");
    EXPECT_GT(document->GetSpotCount(), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(app->Splash(), nullptr);
    EXPECT_EQ(view->SurfacesReady, 1);
    EXPECT_EQ(view->Context.Width, view->width());
    EXPECT_EQ(view->Context.Height, view->height());
    // The first picture is on the screen before any frame pass.
    EXPECT_GT(view->Presents, 0);
    EXPECT_EQ(view->PrimarySurface2->Picture().size(), view->size());
    // Status bar: message, lamp, "PICK"; nothing picked yet.
    ASSERT_NE(frame->StatusBar()->LampPaneWidget(), nullptr);
    EXPECT_EQ(LampRow().LampCount, 1);
    EXPECT_TRUE(frame->PickPane()->text().isEmpty());
    EXPECT_EQ(frame->windowTitle(), "Scene - RurAruv");
}

TEST_F(AppTest, HoldAndGoAgreeWithTheLampAfterTheNextPass)
{
    Start();
    // With the timer stopped, the lamp can change only through the passes called here.
    app->FrameTimer().stop();
    EXPECT_EQ(ViewFlags() & kFollowDmx, kFollowDmx);
    // The text names what choosing the item will do, so it reads HOLD while the DMX input is being
    // followed.
    EXPECT_EQ(Item(kCmdFollowDmx)->text(), "&HOLD");
    app->IdlePass();
    EXPECT_TRUE(Lamp().State & kLampOn);

    // The command is called directly the first time and through the menu item the second, so both
    // ways are covered.
    frame->OnMenuCommand(kCmdFollowDmx);
    EXPECT_EQ(ViewFlags() & kFollowDmx, 0);
    EXPECT_EQ(Item(kCmdFollowDmx)->text(), "&GO");
    EXPECT_TRUE(Lamp().State & kLampOn); // until the next pass
    app->IdlePass();
    EXPECT_FALSE(Lamp().State & kLampOn);

    Item(kCmdFollowDmx)->trigger();
    EXPECT_EQ(Item(kCmdFollowDmx)->text(), "&HOLD");
    app->IdlePass();
    EXPECT_TRUE(Lamp().State & kLampOn);
}

TEST_F(AppTest, FramesAtMostSixtyASecond)
{
    struct Case {
        // The expected interval is 1000 / refresh rounded up, but at least 17 ms: 50 Hz gives 20,
        // 30 Hz gives 33.3 and so 34, and 240 Hz gives 4.2, which is raised to 17. Rates of zero,
        // below zero or not a number also give 17.
        double refresh;
        int interval;
    } cases[] = {{240.0, 17}, {144.0, 17}, {60.0, 17}, {50.0, 20}, {30.0, 34}, {0.0, 17}, {-1.0, 17}, {NAN, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(CfollowApp::FrameIntervalFor(c.refresh), c.interval) << c.refresh;
}

TEST_F(AppTest, AFrameIsDrawnOnlyFromTheThirdPassAndOnlyWhenSomethingChanged)
{
    Start();
    app->FrameTimer().stop();
    // Known levels and three passes let the start-up changes be drawn first, so that the counts
    // below begin from a settled picture.
    SetAllChannels(0);
    app->IdlePass();
    app->IdlePass();
    app->IdlePass();
    view->Renderer.Dirty = 1; // a change of view
    const int before = view->Presents;
    // Setting the count back to zero makes the next two passes the first two again. The change of
    // view has to wait through them and is drawn by the third.
    app->IdleCount = 0;
    app->IdlePass();
    app->IdlePass();
    EXPECT_EQ(view->Presents, before); // the first two passes draw nothing
    app->IdlePass();
    EXPECT_EQ(view->Presents, before + 1);
    app->IdlePass();
    app->IdlePass();
    EXPECT_EQ(view->Presents, before + 1); // nothing changed

    SetAllChannels(255); // the console's output moves
    // The count is already past the first passes, so one pass is enough to draw the new levels.
    // The pass after it finds them unchanged and draws nothing.
    app->IdlePass();
    EXPECT_EQ(view->Presents, before + 2);
    app->IdlePass();
    EXPECT_EQ(view->Presents, before + 2);

    frame->OnMenuCommand(kCmdFollowDmx); // HOLD
    // While held, changed levels in the map must not cause a picture.
    SetAllChannels(0);
    app->IdlePass();
    app->IdlePass();
    EXPECT_EQ(view->Presents, before + 2);
}

TEST_F(AppTest, NoPassRunsWhileAModalDialogRuns)
{
    Start();
    app->FrameTimer().stop();
    // The dialog has the frame as parent but lives on the stack. It is destroyed at the end of the
    // test body, before TearDown deletes the frame, so it is not deleted twice.
    QDialog dialog(frame);
    dialog.setModal(true);
    // It is shown with show(), which returns at once; exec() would block and leave no way to call
    // IdlePass from here.
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    const int count = app->IdleCount;
    app->IdlePass();
    // The pass has to return before it counts, so an unchanged count shows that it was skipped.
    EXPECT_EQ(app->IdleCount, count);
    dialog.close();
    app->IdlePass();
    EXPECT_EQ(app->IdleCount, count + 1);
}

TEST_F(AppTest, FramesKeepComingFromTheTimerWhileTheMouseMoves)
{
    Start();
    EXPECT_TRUE(app->FrameTimer().isActive());
    EXPECT_GE(app->FrameTimer().interval(), 17);
    const int count = app->IdleCount;
    // A loaded machine only makes the frames come later.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The pointer runs over 10 to 209 in both directions, giving a steady stream of input that
    // must not starve the timer. The loop stops as soon as five passes have come, and the minute
    // is only an upper limit.
    for (int k = 0; app->IdleCount < count + 5 && std::chrono::steady_clock::now() < until; ++k) {
        QTest::mouseMove(view, QPoint(10 + k % 200, 10 + k % 200));
        QTest::qWait(20);
    }
    EXPECT_GE(app->IdleCount, count + 5);
}

TEST_F(AppTest, TheWindowsPlaceSizeAndShowStateReturnAtTheNextStart)
{
    ForgetPlacement();
    Start();
    EXPECT_FALSE(app->PlacementLoaded);
    frame->setGeometry(40, 50, 640, 400);
    // The geometry is read back because the window system may have adjusted the one asked for.
    const QRect placed = frame->geometry();
    CloseAndStop();

    Start();
    EXPECT_TRUE(app->PlacementLoaded);
    EXPECT_EQ(frame->geometry(), placed);
    EXPECT_FALSE(frame->isMaximized());
    // Maximised, the window covers another area than the one placed. The last start must bring
    // back both the maximised state and the smaller rectangle to restore to.
    frame->showMaximized();
    CloseAndStop();

    Start();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->normalGeometry(), placed);
}

TEST_F(AppTest, AlwaysOnTopTogglesAndItsCheckFollowsTheWindow)
{
    Start();
    frame->setGeometry(30, 40, 500, 380);
    const QRect place = frame->geometry();
    QAction* item = Item(kCmdAlwaysOnTop);
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    // Qt hides a visible window when this flag changes, so the command has to show it again and
    // keep its place; the visibility and geometry checks cover that.
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), place);
    EXPECT_TRUE(Item(kCmdAlwaysOnTop)->isChecked());

    item->trigger();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), place);
    EXPECT_FALSE(Item(kCmdAlwaysOnTop)->isChecked());

    // Changed behind the menu's back: the check shows the window's state.
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    EXPECT_TRUE(Item(kCmdAlwaysOnTop)->isChecked());
}

TEST_F(AppTest, WithoutSpotsNothingIsPickedAndTheKeysDoNothing)
{
    Start();
    // The two lists refer to spots by index, so they are emptied together with the document.
    document->Clear();
    document->SelectionSet.RemoveAll();
    document->PickList.RemoveAll();
    view->OnUpdate();
    EXPECT_FALSE(Item(kCmdModelInfo)->isEnabled());
    EXPECT_FALSE(Item(kCmdCheckDmxValues)->isEnabled());
    Click(QPoint(view->width() / 2, view->height() / 2));
    EXPECT_EQ(document->PickList.Picked, nullptr);
    QTest::keyClick(view, '+');
    QTest::keyClick(view, '-');
    EXPECT_TRUE(Selection().empty());
    // The return value is false because the key was not used, so the caller can tell it from one
    // that was.
    EXPECT_FALSE(view->OnChar('+'));
    app->IdlePass();
    EXPECT_TRUE(frame->PickPane()->text().isEmpty());
}

TEST_F(AppTest, PlusAndMinusKeepTheSelectionAsThePickAsks)
{
    Start();
    app->FrameTimer().stop();
    // Two visible spots are needed: one to select and another to pick while it is not selected.
    const std::vector<int> shown = ShownSpots();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(Item(kCmdModelInfo)->isEnabled());

    Click(Centre(shown[0]));
    ASSERT_NE(document->PickList.Picked, nullptr);
    // Rectangles can overlap, so a click on the centre of one spot may pick another. The index is
    // taken from the pick itself, not from shown[0].
    const int a = document->PickList.Picked->Index;
    EXPECT_TRUE(Item(kCmdCheckDmxValues)->isEnabled());
    // The pane takes its text during a pass, not at the click.
    app->IdlePass();
    EXPECT_EQ(frame->PickPane()->text(), "PICK");

    QTest::keyClick(view, '+');
    EXPECT_EQ(Selection(), std::vector<int>{a});
    EXPECT_EQ(document->PickList.Picked, nullptr);
    EXPECT_EQ(document->PickList.Count(), 0);

    // '+' on a spot already selected: the same set, the pick list reset.
    Click(Centre(a));
    ASSERT_NE(document->PickList.Picked, nullptr);
    ASSERT_EQ(document->PickList.Picked->Index, a);
    QTest::keyClick(view, '+');
    EXPECT_EQ(Selection(), std::vector<int>{a});
    EXPECT_EQ(document->PickList.Picked, nullptr);

    // '-' on a pick that is not selected changes nothing.
    int b = -1;
    // For the same reason the spots are tried in turn until a pick gives one other than a.
    for (int k : shown) {
        Click(Centre(k));
        if (document->PickList.Picked && document->PickList.Picked->Index != a) {
            b = document->PickList.Picked->Index;
            break;
        }
    }
    ASSERT_GE(b, 0);
    // The picked spot b is not in the selection, so taking it out must leave a selected.
    QTest::keyClick(view, '-');
    EXPECT_EQ(Selection(), std::vector<int>{a});

    Click(Centre(a));
    QTest::keyClick(view, '-');
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(document->PickList.Picked, nullptr);
}

TEST_F(AppTest, ARubberBandSelectsAndControlAdds)
{
    Start();
    app->FrameTimer().stop();
    // Not (0, 0): QTest reads a null point as the widget's centre.
    const std::optional<QPoint> corner = EmptyPoint({1, 1});
    ASSERT_TRUE(corner);
    // A band from an empty point over the whole view selects every spot
    // wholly in view.
    const QPoint far(view->width() - 1, view->height() - 1);
    // The band runs from the empty corner to the last pixel of the view. The set it selects is
    // kept as the reference for the steps below.
    Drag(*corner, far);
    const std::vector<int> all = Selection();
    ASSERT_FALSE(all.empty());

    // A click without a drag changes nothing.
    Click(*corner);
    EXPECT_EQ(Selection(), all);

    // A band around nothing replaces the selection by nothing ...
    Drag(*corner, *corner + QPoint(1, 1));
    EXPECT_TRUE(Selection().empty());
    // ... and with Control the earlier selection stays.
    Drag(*corner, far);
    // The band is one pixel wide and high and encloses no spot, so with Control it adds nothing to
    // the selection.
    Drag(*corner, *corner + QPoint(1, 1), Qt::ControlModifier);
    EXPECT_EQ(Selection(), all);
}

TEST_F(AppTest, TheSpotsContextMenuShowsItsItemsBroughtUpToDate)
{
    Start();
    app->FrameTimer().stop();
    QStringList texts;
    std::vector<bool> enabled;
    // This string is shared because the inner callback runs later, from the dialog's event loop,
    // and keeps its own copy of the pointer. The outer one can use plain references, since it runs
    // while the click below is still being handled.
    auto opened = std::make_shared<QString>();
    OnNextWindow(
        [&](QWidget& w) {
            auto& menu = static_cast<QMenu&>(w);
            for (QAction* a : menu.actions()) {
                texts << a->text();
                enabled.push_back(a->isEnabled());
            }
            // The choice reaches the view as the menu bar's does.
            OnNextWindow([opened](QWidget& dialog) { *opened = dialog.windowTitle(); }, false);
            // Entry 1 is "&Model Info...", the one that is enabled here. The look for its dialog
            // is queued first, because Return starts the command.
            menu.setActiveAction(menu.actions().value(1));
            QTest::keyClick(&menu, Qt::Key_Return);
        },
        true);
    // The menu runs inside this click, so both lists are filled by the time it returns.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(texts, QStringList({"&Check DMX-Values...", "&Model Info..."}));
    // Nothing has been picked, so the DMX item is disabled, while the model item needs only a
    // document with spots.
    EXPECT_EQ(enabled, (std::vector<bool> {false, true}));
    EXPECT_EQ(*opened, "Dialog Box");
}

TEST_F(AppTest, TheMenusCarryTheirItemsAndPrompts)
{
    Start();
    struct Case {
        int command;
        const char* text;
        const char* prompt;
    } cases[] = {
        {kCmdAbout, "A&bout VKT RurAruv...", ""},
        {kCmdExit, "E&xit", "Quit the application; prompts to save the scene"},
        {kCmdStatusBar, "Status &Bar", "Show or hide the status bar"},
        {kCmdSelectCamera, "&Select Camera...", "Select a predefined camera"},
        {kCmdEditCamera, "Edit &Camera...", "Edit camera parameters"},
        {kCmdCheckDmxValues, "&Check DMX-Values...", "Check DMX values of picked spot"},
        {kCmdModelInfo, "&Model Info...", "Get model information on picked spot"},
        {kCmdUserPreferences, "&User Preferences...", "Edit user preferences"},
        {kCmdAlwaysOnTop, "&Always on top", ""},
        {kCmdFollowDmx, "&HOLD", "Follow incoming DMX"},
    };
    // The follow item is expected as HOLD, because the program starts out following.
    for (const Case& c : cases) {
        QAction* item = Item(c.command);
        ASSERT_NE(item, nullptr) << c.command;
        EXPECT_EQ(item->text(), c.text);
        EXPECT_EQ(item->statusTip(), c.prompt);
    }
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions())
        titles << popup->text();
    EXPECT_EQ(titles, QStringList({"&File", "&View", "S&pots", "&Settings", "C&ontrol"}));
}

TEST_F(AppTest, FSixAndShiftFSixDoNothing)
{
    Start();
    app->FrameTimer().stop();
    const std::uint16_t flags = ViewFlags();
    // The timer is stopped, so a changed count could come only from the keys. They are sent to the
    // frame and to the view, because either may have the focus.
    const int presents = view->Presents;
    QTest::keyClick(frame, Qt::Key_F6);
    QTest::keyClick(frame, Qt::Key_F6, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_F6);
    EXPECT_EQ(ViewFlags(), flags);
    EXPECT_EQ(view->Presents, presents);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppTest, TheAboutBoxRunsFromTheFileMenu)
{
    Start();
    QString title;
    // The title is copied inside the callback, since the dialog may no longer exist once trigger()
    // returns.
    OnNextWindow([&](QWidget& w) { title = w.windowTitle(); }, false);
    Item(kCmdAbout)->trigger();
    EXPECT_EQ(title, "About VKT RurAruv");
}

TEST_F(AppTest, AResizedViewIsDrawnAgainAtItsNewSize)
{
    Start();
    app->FrameTimer().stop();
    const int presents = view->Presents;
    frame->resize(frame->width() + 40, frame->height() + 30);
    // The resize and the repaint it causes are delivered here; no pass runs, so the new picture
    // must come from the resize itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->Context.Width, view->width());
    EXPECT_EQ(view->Context.Height, view->height());
    EXPECT_EQ(view->PrimarySurface2->Picture().size(), view->size());
    EXPECT_GT(view->Presents, presents);
}

TEST_F(AppTest, ExitEndsTheRunningProgram)
{
    Start();
    // The command is queued so that it runs inside exec(), because leaving an event loop has no
    // effect before one has started.
    QTimer::singleShot(0, [this] { Item(kCmdExit)->trigger(); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the command fails to end the loop, the guard does so after five seconds with code 7, and
    // the test fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(AppTest, ExitStoresTheWindowsPlace)
{
    ForgetPlacement();
    Start();
    frame->setGeometry(60, 70, 520, 360);
    // The exit command must close the window and store its place by itself; the test does not call
    // close().
    Item(kCmdExit)->trigger();
    EXPECT_FALSE(frame->isVisible());
    Stop();
    Start();
    EXPECT_TRUE(app->PlacementLoaded);
    EXPECT_EQ(frame->geometry(), QRect(60, 70, 520, 360));
}

TEST_F(AppTest, TheViewsMenuItemsOpenTheirDialogs)
{
    Start();
    app->FrameTimer().stop();
    // A pick comes first because the DMX item is disabled without one, and triggering a disabled
    // item does nothing.
    Click(Centre(ShownSpots().front()));
    ASSERT_NE(document->PickList.Picked, nullptr);
    struct Case {
        int command;
        const char* title;
    } cases[] = {
        {kCmdCheckDmxValues, "Spot input information"},
        {kCmdModelInfo, "Dialog Box"},
        {kCmdUserPreferences, "User Settings"},
        {kCmdEditCamera, "Edit camera"},
        {kCmdSelectCamera, "Select Camera"},
    };
    for (const Case& c : cases) {
        QString title;
        OnNextWindow([&](QWidget& w) { title = w.windowTitle(); }, false);
        Item(c.command)->trigger();
        EXPECT_EQ(title, c.title) << c.command;
    }
    // Without a pick "&Check DMX-Values..." opens nothing even when called.
    document->PickList.RemoveAll();
    // The direct call goes round the disabled menu item, so the command's own check for a pick is
    // what keeps the dialog away.
    frame->OnMenuCommand(kCmdCheckDmxValues);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppTest, AChosenCameraRedrawsTheView)
{
    Start();
    app->FrameTimer().stop();
    const int presents = view->Presents;
    OnNextWindow(
        [](QWidget& w) {
            auto& dialog = static_cast<CSelectCameraDialog&>(w);
            auto* list = qobject_cast<QListWidget*>(dialog.Item(CSelectCameraDialog::kCameraList));
            ASSERT_NE(list, nullptr);
            // The match is exact, so a camera whose name merely contains "Top" is not taken.
            const QList<QListWidgetItem*> top = list->findItems("Top", Qt::MatchExactly);
            ASSERT_EQ(top.size(), 1);
            list->setCurrentItem(top.front());
            dialog.OnOK();
        },
        false);
    // trigger() returns after the dialog has closed. The timer is stopped, so the new picture has
    // to come from the command itself.
    Item(kCmdSelectCamera)->trigger();
    EXPECT_EQ(view->Renderer.GetName(), "Top");
    EXPECT_GT(view->Presents, presents);
}

TEST_F(AppTest, UserPreferencesReachTheDepthShading)
{
    Start();
    app->FrameTimer().stop();
    // The back intensity is kept to show later that changing the front one leaves it alone.
    const double back = view->Context.ZBuffer.BackIntensity;
    // OK with nothing changed: the spots' lines are built again in one frame.
    int presents = view->Presents;
    OnNextWindow([](QWidget& w) { static_cast<CUserSettingsDialog&>(w).OnOK(); }, false);
    Item(kCmdUserPreferences)->trigger();
    // The count is exact: accepting unchanged values costs one picture, neither none nor two.
    EXPECT_EQ(view->Presents, presents + 1);

    // A new front shading (the back one stays below it): the picture is built again from its static layer.
    presents = view->Presents;
    OnNextWindow(
        [](QWidget& w) {
            auto& dialog = static_cast<CUserSettingsDialog&>(w);
            auto* front = qobject_cast<QLineEdit*>(dialog.Item(CUserSettingsDialog::kFrontEdit));
            ASSERT_NE(front, nullptr);
            front->setText("0.7");
            dialog.OnOK();
        },
        false);
    Item(kCmdUserPreferences)->trigger();
    EXPECT_DOUBLE_EQ(view->Context.ZBuffer.FrontIntensity, 0.7);
    EXPECT_DOUBLE_EQ(view->Context.ZBuffer.BackIntensity, back);
    // Changed shading takes more than one picture, unlike the single one above.
    EXPECT_GT(view->Presents, presents + 1);
}

} // namespace
} // namespace stagora::vis::test
