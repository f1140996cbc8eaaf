#include "dmx/shell/ui/MainWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/cues/ui/DeletePanelWindow.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/desk/DeskDrops.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/movinglight/MovingLightViews.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/mltools/ui/SelectionWindow.h"
#include "dmx/mltools/ui/MovementMacroWindow.h"
#include "dmx/mltools/ui/FramesWindow.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/common/Brand.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/shell/ConsoleAdapters.h"
#include "dmx/shell/MainMenus.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/showfile/Session.h"
#include "dmx/shell/ui/DisplayLoss.h"
#include "dmx/shell/ui/KeyboardFilter.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/showfile/DayFiles.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/plan/ui/PlanWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace stagora {

namespace {

// What the main window serves of the moving-light windows: the focus goes
// back to the fader screen, and the Moving Light Window is shown and hidden.
// The selection window, the Frames window, the List View window and the
// other tools answer once they are built.
class MainWindowLightViews final : public MovingLightViews {
public:
    MainWindowLightViews(std::function<void()> focusFader, std::function<MovingLightWindow*()> lightWindow,
                         std::function<MovingLightWindow*()> shownLightWindow,
                         std::function<SelectionWindow*(bool make)> selectionWindow)
        : focusFader_(std::move(focusFader)), lightWindow_(std::move(lightWindow)),
          shownLightWindow_(std::move(shownLightWindow)), selectionWindow_(std::move(selectionWindow))
    {
    }
    void ShowSelectionWindowOnTop() override
    {
        SelectionWindow* w = selectionWindow_(true);
        w->showNormal();
        SetFormTopmost(w);
    }
    void HideSelectionWindow() override
    {
        if (SelectionWindow* w = selectionWindow_(false))
            w->hide();
    }
    void UnloadSelectionWindow() override
    {
        if (SelectionWindow* w = selectionWindow_(false))
            w->hide();
    }
    void FocusFaderScreen() override { focusFader_(); }
    void ShowMacroWindow() override
    {
        if (showMacroWindow)
            showMacroWindow();
    }
    void UnloadFramesWindow() override
    {
        if (unloadFramesWindow)
            unloadFramesWindow();
    }
    void ShowFramesWindow() override
    {
        if (showFramesWindow)
            showFramesWindow();
    }
    std::function<void()> showMacroWindow, unloadFramesWindow, showFramesWindow;
    void ShowMovingLightWindow(long, long, long, long) override
    {
        MovingLightWindow* w = lightWindow_();
        w->showNormal();
        w->raise();
    }
    void HideMovingLightWindow() override
    {
        if (MovingLightWindow* w = shownLightWindow_())
            w->hide();
    }
    void ShowColourPicker() override
    {
        if (tools)
            tools->showColourPicker();
    }
    void HideColourPicker() override
    {
        if (tools)
            tools->hideColourPicker();
    }
    void ShowCopyWizard() override
    {
        if (tools)
            tools->showCopyWizard();
    }
    ToolWindows* tools = nullptr;

private:
    std::function<void()> focusFader_;
    std::function<MovingLightWindow*()> lightWindow_, shownLightWindow_;
    std::function<SelectionWindow*(bool make)> selectionWindow_;
};

} // namespace

MainWindow::MainWindow(Console& console) : console_(console)
{
    setObjectName("DMXMAIN");
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);
    buildMenus();
    buildCuesMenu();
    tools_ = new ToolWindows(console_, this);
    buildToolbar();
    wireMenuHooks();
    // Every console window passes its keys to the shared shortcuts and the keypad.
    keys_ = new KeyboardFilter(console_, this);
    qApp->installEventFilter(keys_);
    // Day files count weeks from the locale's first day (Qt: Monday 1 .. Sunday 7).
    console_.dayFiles().FirstDayOfWeek = int(QLocale::system().firstDayOfWeek()) % 7 + 1;
    console_.MainWindowLoad();
    // Out of the line's call: the exit road runs from the event loop.
    console_.inbox().onLineEnded = [this] {
        if (exitAfterLine_)
            QTimer::singleShot(0, this, [this] { leaveAfterLine(false); });
    };
    refreshCaption();
}

MainWindow::~MainWindow()
{
    console_.desktopCommands().FocusFaderScreen = nullptr;
    console_.inbox().onLineEnded = nullptr;
    KeyShortcuts& keys = console_.keys();
    keys.FocusFaderScreen = nullptr;
    keys.FocusFirstFader = nullptr;
    FixtureSelection& fixtures = console_.fixtureSelection();
    fixtures.onFixGrColour = nullptr;
    fixtures.FocusPlan = nullptr;
    console_.drops().MinimiseFixtureSelection = nullptr;
    ConsoleViewsBridge& views = console_.views();
    views.onWaitCursor = nullptr;
    views.onRepaintFaderScreen = nullptr;
    views.onUnloadChaserPanel = nullptr;
    console_.menus().onVisibility = nullptr;
    if (console_.lightWindowViews() == lightViews_.get())
        console_.setLightWindowViews(nullptr);
    delete lightWindow_;
    delete selectionWindow_;
    delete macroWindow_;
    delete framesWindow_;
}

void MainWindow::addFixtureList(QToolBar* bar)
{
    // The fixture list fills the toolbar after its buttons.
    fixtureControls_ = new ToolbarFixtureControls(console_.fixtureList(), bar);
    bar->addWidget(fixtureControls_);
    auto lightViews = std::make_unique<MainWindowLightViews>(
        [this] { focusFaderScreen(); },
        [this] {
            if (!lightWindow_)
                lightWindow_ = new MovingLightWindow(console_.lightWindow(), this);
            return lightWindow_;
        },
        [this] { return lightWindow_; },
        [this](bool make) {
            if (!selectionWindow_ && make)
                selectionWindow_ = new SelectionWindow(console_.fixtureSelection(), this);
            return selectionWindow_;
        });
    lightViews->showMacroWindow = [this] { showMovementMacroWindow(); };
    lightViews->showFramesWindow = [this] { showFramesWindow(); };
    lightViews->unloadFramesWindow = [this] {
        if (framesWindow_)
            framesWindow_->close();
    };
    lightViews->tools = tools_;
    lightViews_ = std::move(lightViews);
    console_.setLightWindowViews(lightViews_.get());
}

FramesWindow* MainWindow::showFramesWindow()
{
    if (!framesWindow_)
        framesWindow_ = new FramesWindow(console_.framesWindow(), this);
    framesWindow_->open();
    return framesWindow_;
}

MovementMacroWindow* MainWindow::showMovementMacroWindow()
{
    if (!macroWindow_)
        macroWindow_ = new MovementMacroWindow(console_.movementMacro(), this);
    macroWindow_->open();
    return macroWindow_;
}

MovingLightWindow* MainWindow::showMovingLightWindow()
{
    console_.lightWindow().WindowMenuOpen();
    return lightWindow_;
}

void MainWindow::buildCuesMenu()
{
    // The delete panel hangs from the Cues menu.
    for (QAction* a : menuBar()->actions())
        if (a->text() == "C&ues" && a->menu()) {
            a->menu()->addAction("&Delete Panel", this, &MainWindow::showDeletePanel);
            return;
        }
}

void MainWindow::showDeletePanel()
{
    if (!deletePanel_)
        deletePanel_ = new DeletePanelWindow(console_.deletePanel(), this);
    deletePanel_->open();
}

void MainWindow::showRecentFiles()
{
    for (QAction* a : recentActions_)
        fileMenu_->removeAction(a);
    qDeleteAll(recentActions_);
    recentActions_.clear();
    // "&1  path" .. "&9  path": the model keeps each caption with the
    // path's own bytes; the entry shows what the screen can.
    const ShowFileMenu& model = console_.fileMenu();
    recentSeparator_->setVisible(model.RecentSeparatorVisible());
    const auto& entries = model.RecentEntries();
    for (int i = 0; i < int(entries.size()); ++i) {
        auto* a = new QAction(PathOnScreen(entries[std::size_t(i)]), fileMenu_);
        connect(a, &QAction::triggered, this, [this, i] { console_.FilesMenuClick(kFirstRecentEntry + i); });
        fileMenu_->addAction(a);
        recentActions_.push_back(a);
    }
}

void MainWindow::buildModeMenu()
{
    OutputModes& modes = console_.outputModes();
    QMenu* menu = menuBar()->addMenu(OutputModes::ItemCaption(0));
    std::vector<QAction*> items;
    for (int i = 1; i <= 8; ++i) {
        if (i == kModeSeparator) {
            items.push_back(menu->addSeparator());
            continue;
        }
        QAction* a = menu->addAction(OutputModes::ItemCaption(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [&modes, i] { modes.ApplyModeMenuItem(i); });
        items.push_back(a);
    }
    auto mirror = [&modes, items] {
        for (int i = 1; i <= 8; ++i) {
            if (i == kModeSeparator)
                continue;
            items[std::size_t(i - 1)]->setChecked(modes.ItemChecked(i));
            items[std::size_t(i - 1)]->setVisible(modes.ItemVisible(i));
        }
    };
    connect(menu, &QMenu::aboutToShow, this, [&modes, mirror] {
        modes.UpdateModeMenuChecks();
        mirror();
    });
    modes.onMenuView = mirror;
    mirror();
}

void MainWindow::focusFaderScreen()
{
    if (!fader_)
        return;
    activateWindow();
    mdi_->setActiveSubWindow(faderWindow_);
    fader_->setFocus();
}

void MainWindow::refreshCaption()
{
    // The caption ends with the show's path, which is no 8-bit text of the console.
    const ShowFileMenu& model = console_.fileMenu();
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(model.CaptionHead())) + PathOnScreen(model.CaptionFile()));
}

void MainWindow::openFaderScreen(const std::string& commandLine)
{
    starting_ = true;
    fader_ = new FaderScreen(console_.desk());
    fader_->dragSource = [this] { return int(console_.mem().DragSource); };
    keys_->setFaderScreen(fader_);
    faderWindow_ = mdi_->addSubWindow(fader_, Qt::FramelessWindowHint);
    faderWindow_->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(console_.FaderScreenCaption())));
    console_.FaderScreenLoad(commandLine);
    connect(fader_, &FaderScreen::goPressed, this, [this] { console_.GoButtonPressed(); });
    ConsoleViewsBridge& views = console_.views();
    auto cueLists = [this] {
        const CueStore& cues = console_.cues();
        fader_->showCueLists(cues.Combo1().lines, cues.Combo1().selected, cues.Combo2().lines, cues.Combo2().selected);
    };
    views.onCueLists = cueLists;
    views.onChaserRunning = [this](int n, bool running) { fader_->showChaserRunning(n, running); };
    connect(fader_, &FaderScreen::presetACueChosen, this, [this](int e) { console_.cues().SelectPresetAEntry(e); });
    connect(fader_, &FaderScreen::nextCueChosen, this, [this](int e) { console_.cues().SelectNextCueEntry(e); });
    connect(fader_, &FaderScreen::chaserClicked, this, [this](int n) { console_.chaserPanel().ToggleChaser(n); });
    connect(fader_, &FaderScreen::chaserDoubleClicked, this,
            [this](int n) { console_.chaserPanel().StatusLineClick(n); });
    // The group buttons press the group panel's level buttons.
    connect(fader_, &FaderScreen::groupButtonPressed, this, [this](int g, int button, bool shift) {
        console_.groupPanel().GroupButtonPress(g, gruppi::Button(button), shift);
    });
    connect(fader_, &FaderScreen::groupButtonReleased, this,
            [this](int g, int button) { console_.groupPanel().GroupButtonRelease(g, gruppi::Button(button)); });
    DeskDrops& drops = console_.drops();
    connect(fader_, &FaderScreen::dropped, this, [&drops](FaderScreen::DropTarget t) {
        switch (t) {
        case FaderScreen::DropTarget::PresetA: drops.DragOnPresetA(); break;
        case FaderScreen::DropTarget::PresetAFrame: drops.DropOnPresetAFrame(); break;
        case FaderScreen::DropTarget::PresetB: drops.DragOnPresetB(); break;
        case FaderScreen::DropTarget::Trash: drops.DropOnTrash(); break;
        }
    });
    // Plan positions deleted on the trash: the plan is closed and shown again,
    // redrawn from the changed data. The drag began on the plan, so its window
    // goes only once the drag is over, and comes back once it is gone.
    drops.ReopenPlan = [this] {
        QTimer::singleShot(0, this, [this] {
            PlanWindow* plan = tools_->planWindow();
            if (!plan) {
                tools_->showPlan();
                return;
            }
            // Queued: while the window is being destroyed its pointer still names it.
            connect(plan, &QObject::destroyed, this, [this] { tools_->showPlan(); }, Qt::QueuedConnection);
            plan->close();
        });
    };
    connect(fader_, &FaderScreen::trashClicked, this, [&drops] { drops.TrashClick(); });
    connect(fader_, &FaderScreen::presetBFramePressed, this, [&drops] { drops.PresetBFrameMouseDown(); });
    connect(fader_, &FaderScreen::chasersFrameClicked, this, [this] { console_.menus().Click("menuchaseritem", 0); });
    connect(fader_, &FaderScreen::fixtureFramePressed, this,
            [&drops](int b) { drops.FixtureFrameMouseDown(b == 0, b == 1); });
    connect(fader_, &FaderScreen::fixtureGroupClicked, this, [&drops](int n) { drops.FixtureGroupClick(n); });
    connect(fader_, &FaderScreen::fixtureGroupDoubleClicked, this,
            [&drops](int n) { drops.FixtureGroupDoubleClick(n); });
    fader_->groupButtonTooltip = [&drops](int i) { return drops.GroupButtonTooltip(i); };
    fader_->fixtureGroupTooltip = [&drops](int n) { return drops.FixtureGroupTooltip(n); };
    connect(fader_, &FaderScreen::crossfadeControlClicked, this,
            [this](int b) { console_.crossfade().ControlCrossfade(b); });
    connect(fader_, &FaderScreen::blackoutClicked, this, [this] { console_.ToggleBlackout(); });
    connect(fader_, &FaderScreen::syncClicked, this, [this] { console_.SyncButtonClick(); });
    fader_->statusBar()->installEventFilter(this);
    // SEN and PGWF: the keys that follow go to the fader screen; so does
    // every key of joystick mode 21, whose Up also puts the focus on the first fader.
    console_.desktopCommands().FocusFaderScreen = [this] { focusFaderScreen(); };
    KeyShortcuts& keys = console_.keys();
    keys.FocusFaderScreen = [this] { focusFaderScreen(); };
    keys.FocusFirstFader = [this] { fader_->focusFirstFader(); };
    // A fixture group recalled from the selection window or the fader screen
    // shows on its fader-screen button; the plan, when shown, keeps the focus.
    FixtureSelection& fixtures = console_.fixtureSelection();
    fixtures.onFixGrColour = [this](int g, Rgb colour) { fader_->showFixtureGroupColour(g, colour); };
    fixtures.FocusPlan = [this] {
        if (PlanWindow* plan = tools_->planWindow()) {
            plan->activateWindow();
            plan->setFocus();
        }
    };
    drops.MinimiseFixtureSelection = [this] {
        if (selectionWindow_)
            selectionWindow_->showMinimized();
    };
    // Reading a show: the hourglass, the fader screen painted first.
    views.onWaitCursor = [](bool busy) { SetWaitCursor(busy); };
    views.onRepaintFaderScreen = [this] { fader_->repaint(); };
    views.onUnloadChaserPanel = [this] { tools_->closeChaserPanel(); };
    // Panel 6 names the edition; a click on it shows the about box.
    auto* edition = new QLabel(QString::fromStdString(Cp1252ToUtf8(console_.brand.BrandShortName)), fader_->statusBar());
    edition->setObjectName("StatusPanel6");
    edition->setToolTip("About");
    edition->installEventFilter(this);
    fader_->statusBar()->addPermanentWidget(edition);
    aboutPanel_ = edition;
    cueLists();
    // The fader screen's activation runs on every activation, once the
    // window listens to the model.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w == nullptr || w != faderWindow_)
            return;
        ++faderActivations_;
        console_.FaderScreenActivate();
    });
    faderWindow_->showMaximized();
    mdi_->setActiveSubWindow(faderWindow_);
    // A hidden main window activates nothing yet: the first activation runs now.
    if (faderActivations_ == 0)
        console_.FaderScreenActivate();
    // One single-shot timer carries every engine timer of the model, armed
    // to the earliest due duty: the window thread sleeps between them. Work
    // that events start (commands, clicks, messages) is seen before the
    // thread next sleeps.
    pulse_ = new QTimer(this);
    pulse_->setTimerType(Qt::PreciseTimer);
    pulse_->setSingleShot(true);
    connect(pulse_, &QTimer::timeout, this, [this] {
        console_.Pulse();
        armPulse();
    });
    // Before the thread sleeps, the status bar mirrors the model's panels:
    // every change is shown, and the mirror wakes the thread for nothing.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        mirrorStatus();
        armPulse();
    });
    armPulse();
    refreshCaption();
    relayout();
    starting_ = false;
    // What the start made (the map, the hand-off file) goes by the exit road.
    if (exitAfterStart_)
        closeWithoutQuestion();
}

namespace {
// The panels the status bar's message joins, in order.
constexpr int kMessagePanels[] = {1, 2, 5};
const QString kPanelSeparator = "   |   ";
} // namespace

void MainWindow::mirrorStatus()
{
    if (!fader_)
        return;
    // Only panels written since the last mirror change the message, unless
    // something else (a status tip) took the bar meanwhile.
    std::array<int, std::size(kMessagePanels)> writes;
    for (std::size_t i = 0; i < writes.size(); ++i)
        writes[i] = console_.status().writes(kMessagePanels[i]);
    if (writes == mirroredWrites_ && fader_->statusBar()->currentMessage() == mirroredText_)
        return;
    mirroredWrites_ = writes;
    QString text;
    for (int p : kMessagePanels) {
        const std::string& t = console_.status().text(p);
        if (!t.empty())
            text += (text.isEmpty() ? "" : kPanelSeparator) + QString::fromStdString(Cp1252ToUtf8(t));
    }
    mirroredText_ = text;
    fader_->statusBar()->showMessage(text);
}

int MainWindow::statusPanelAt(int x) const
{
    const QFontMetrics metrics = fader_->statusBar()->fontMetrics();
    int left = 0;
    for (int p : kMessagePanels) {
        const QString t = QString::fromStdString(Cp1252ToUtf8(console_.status().text(p)));
        if (t.isEmpty())
            continue;
        const int width = metrics.horizontalAdvance(t);
        if (x <= left + width + 8)
            return p;
        left += width + metrics.horizontalAdvance(kPanelSeparator);
    }
    return 0;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The status bar shows its panels' texts one after the other: a click
    // on a text is a click on that panel.
    if (fader_ && event->type() == QEvent::MouseButtonPress) {
        if (watched == fader_->statusBar()) {
            const int panel = statusPanelAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            if (panel != 0)
                console_.StatusPanelClick(panel);
        } else if (watched == aboutPanel_) {
            console_.StatusPanelClick(6);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// The screen width of the layout and the exit is the first monitor's, where
// the second monitor begins, whichever monitor the window is on now.
int FirstMonitorRightEdge(int fallback)
{
    const QScreen* first = QGuiApplication::primaryScreen();
    return first ? first->geometry().x() + first->geometry().width() : fallback;
}

} // namespace

void MainWindow::relayout()
{
    if (!fader_)
        return;
    const int screenWidth = FirstMonitorRightEdge(width());
    fader_->layoutPanel(width(), screenWidth, console_.mem().StartOnSecondMonitor);
    const FaderPanelLayout& layout = fader_->lastLayout();
    console_.mem().StartMaximized = layout.StartMaximized;
    // The fixture list fills the toolbar to the right of "+", and every
    // resize rebuilds it: names when the window is full width.
    fixtureControls_->setListWidthTwips(layout.toolbarComboWidth);
    console_.fixtureList().SetFullWidth(layout.fullWidth);
    console_.fixtureList().aggiornacomboscanners();
    // The second monitor lies to the right of the first; with no screen
    // there the window stays where it is rather than vanish off the desktop.
    if (layout.moveMainWindowToScreenWidth && x() != screenWidth &&
        QGuiApplication::screenAt(QPoint(screenWidth, y() + 1)) != nullptr)
        move(screenWidth, y());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The MDI child follows after the layout pass; lay out once it has its size.
    QTimer::singleShot(0, this, &MainWindow::relayout);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refreshCaption();
        // Back from a tool window or another program: the MDI area keeps its
        // child active, so the fader screen hears nothing of it by itself.
        if (faderWindow_ != nullptr && mdi_->currentSubWindow() == faderWindow_)
            console_.MainWindowActivate();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (exiting_) {
        event->ignore();
        return;
    }
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    const long left = long(FramePlace(this).x() * toTwips);
    const long screenWidth = long(FirstMonitorRightEdge(0) * toTwips);
    if (!console_.MainQueryUnload(left, screenWidth)) {
        event->ignore();
        return;
    }
    runExitRoad();
    event->accept();
}

void MainWindow::armPulse()
{
    if (pulse_ == nullptr || pulseStopped_)
        return;
    const double seconds = console_.SecondsToNextPulse();
    if (!std::isfinite(seconds)) {
        pulse_->stop();
        return;
    }
    const int ms = int(std::clamp(std::ceil(seconds * 1000), 1.0, double(std::numeric_limits<int>::max())));
    // An armed timer due no later stays: a pulse that comes early finds
    // nothing due and arms again.
    if (pulse_->isActive() && pulse_->remainingTime() <= ms)
        return;
    pulse_->start(ms);
}

void MainWindow::closeWithoutQuestion()
{
    // The start may still run on to its end: it starts no companion now.
    console_.ExitAsked();
    StopShowingBoxes();
    ExitSignals::CloseOpenBoxes();
    if (starting_) {
        exitAfterStart_ = true;
        return;
    }
    // A road under way (the menu's Exit waiting on a box of its exit
    // macro) goes on now that the box is closed.
    if (exiting_)
        return;
    // A line of the inbox stood in the box just closed: it ends first, so
    // that the lines held behind it run in their turn before the exit
    // saves. A line that goes on waiting with events is not waited for long.
    if (console_.inbox().Running()) {
        if (!exitAfterLine_) {
            exitAfterLine_ = true;
            QTimer::singleShot(kLineEndWaitMs, this, [this] { leaveAfterLine(true); });
        }
        return;
    }
    exitAfterLine_ = false;
    runExitRoad();
    hide();
}

void MainWindow::leaveAfterLine(bool waitedLongEnough)
{
    if (!exitAfterLine_ || exiting_ || (console_.inbox().Running() && !waitedLongEnough))
        return;
    exitAfterLine_ = false;
    runExitRoad();
    hide();
}

void MainWindow::runExitRoad()
{
    // The exit macro lets window events through: a second close waits.
    exiting_ = true;
    console_.FaderQueryUnload();
    finishExitRoad();
}

void MainWindow::finishExitRoad()
{
    console_.FaderUnload();
    pulseStopped_ = true;
    if (pulse_)
        pulse_->stop();
    console_.MainUnload();
    exitRoadDone_ = true;
}

void MainWindow::leaveWithoutDisplay()
{
    // The process ends once this returns: even a start still under way
    // takes the exit road now. Boxes are neither shown nor closed on a
    // display that is gone.
    if (!exiting_) {
        runExitRoad();
        return;
    }
    if (exitRoadDone_)
        return;
    // The road stands in a wait that lets events through; it never comes
    // back. It left the hand-off at its first step.
    finishExitRoad();
}

void MainWindow::listenForExitSignals(ExitSignals& listener)
{
    connect(&listener, &ExitSignals::received, this, [this](int) { closeWithoutQuestion(); });
}

} // namespace stagora
