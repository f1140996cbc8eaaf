#pragma once
// The console's main window: an MDI frame whose only child is the fader
// screen, with the menu bar, the toolbar and the caption naming the show.

#include <QList>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class QTimer;
class QToolBar;

namespace stagora {

class Console;
class DeletePanelWindow;
class FaderScreen;
class KeyboardFilter;
class MovingLightViews;
class MovingLightWindow;
class MovementMacroWindow;
class FramesWindow;
class SelectionWindow;
class ToolbarFixtureControls;
class ToolWindows;
class ExitSignals;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Console& console);
    ~MainWindow() override;

    // Creates the fader screen and runs its load (the start-up sequence).
    // A signal meanwhile ends the console right after it: see exitRoadTaken().
    void openFaderScreen(const std::string& commandLine);
    FaderScreen* faderScreen() const { return fader_; }
    // The toolbar's fixture list and "+" button.
    ToolbarFixtureControls* fixtureControls() const { return fixtureControls_; }
    ToolWindows* tools() const { return tools_; }
    void refreshCaption();
    // The exit road without the quit question (a signal from outside ends
    // the session): from the fader screen's closing steps to the end. No
    // one is left to answer a box: those open close, later ones are not
    // shown. During the start the road waits for the start to finish, which
    // its boxes no longer hold up.
    void closeWithoutQuestion();
    // SIGTERM, SIGINT and SIGHUP close the console that way.
    void listenForExitSignals(ExitSignals& listener);
    // The exit road has run (the process is to end).
    bool exitRoadTaken() const { return exitRoadDone_; }
    // The display is gone and the process ends as soon as this returns: the
    // exit road as above, or, when the road is already under way (waiting
    // on the display for its exit macro), its last steps at once.
    void leaveWithoutDisplay();
    QToolBar* toolbar() const { return toolbar_; }
    // The console's windows other than the main window and the fader
    // screen: "Close All Windows" closes them, "Show all hidden Windows"
    // brings them to the top-left corner.
    void closeAllWindows();
    void showAllHiddenWindows();
    // Shows a console window by its name; false when there is none.
    bool showWindowNamed(const std::string& name);
    // The delete panel, loaded afresh and shown in its normal state.
    void showDeletePanel();
    DeletePanelWindow* deletePanelWindow() const { return deletePanel_; }
    // The Moving Light Window, made on first use; null before.
    MovingLightWindow* movingLightWindow() const { return lightWindow_; }
    MovingLightWindow* showMovingLightWindow();
    SelectionWindow* selectionWindow() const { return selectionWindow_; }
    // The Movement Macro window, opened (and loaded when closed) as "Mac&ro" does.
    MovementMacroWindow* showMovementMacroWindow();
    MovementMacroWindow* movementMacroWindow() const { return macroWindow_; }
    // The Frames window on the fixture the Moving Light Window shows (its
    // toolbar's "Frames Window"); loaded when closed.
    FramesWindow* showFramesWindow();
    FramesWindow* framesWindow() const { return framesWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The exit a signal asked for while a line of the inbox stood in a box.
    void leaveAfterLine(bool waitedLongEnough);
    void buildMenus();
    void buildModeMenu();
    QMenu* buildMenu(const std::string& array, QMenu* menu);
    void buildToolbar();
    void addFixtureList(QToolBar* bar);
    void wireMenuHooks();
    QList<QWidget*> toolWindows() const;
    void buildCuesMenu();
    void showRecentFiles();
    void relayout();
    // The fader screen active, with the focus.
    void focusFaderScreen();
    void mirrorStatus();
    // Arms the engine pulse for the model's next due timer.
    void armPulse();
    // The status bar panel under x (1, 2, 5, or 6 for the edition's panel); 0 for none.
    int statusPanelAt(int x) const;
    void runExitRoad();
    // The exit's steps after the closing question and the closing macro.
    void finishExitRoad();

    Console& console_;
    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* faderWindow_ = nullptr;
    FaderScreen* fader_ = nullptr;
    DeletePanelWindow* deletePanel_ = nullptr;
    KeyboardFilter* keys_ = nullptr;
    ToolbarFixtureControls* fixtureControls_ = nullptr;
    // The windows the fixture list drives, as far as this window serves them.
    std::unique_ptr<MovingLightViews> lightViews_;
    ToolWindows* tools_ = nullptr;
    MovingLightWindow* lightWindow_ = nullptr;
    SelectionWindow* selectionWindow_ = nullptr;
    MovementMacroWindow* macroWindow_ = nullptr;
    FramesWindow* framesWindow_ = nullptr;
    // The model's writes of status panels 1, 2 and 5 the status bar shows, and its message.
    std::array<int, 3> mirroredWrites_{-1, -1, -1};
    QString mirroredText_;
    QWidget* aboutPanel_ = nullptr; // status panel 6
    QTimer* pulse_ = nullptr;
    bool pulseStopped_ = false;
    QToolBar* toolbar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    // Menu items the model shows and hides follow it through these.
    std::vector<std::function<void()>> visibilityMirrors_;
    bool exiting_ = false;
    bool exitRoadDone_ = false;
    bool starting_ = false;
    bool exitAfterStart_ = false;
    // A signal came while a line of the inbox stood in a box.
    bool exitAfterLine_ = false;
    static constexpr int kLineEndWaitMs = 2000;
    int faderActivations_ = 0;
};

} // namespace stagora
