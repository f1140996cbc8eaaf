#pragma once
// The console's main window: an MDI frame whose only child is the fader
// screen, with the menu bar, the toolbar and the caption naming the show.

#include <QList>
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class QTimer;

namespace stagora {

class Console;
class FaderScreen;
class KeyboardFilter;
class ToolWindows;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Console& console);

    // Creates the fader screen and runs its load (the start-up sequence).
    void openFaderScreen(const std::string& commandLine);
    FaderScreen* faderScreen() const { return fader_; }
    ToolWindows* tools() const { return tools_; }
    void refreshCaption();
    // The exit road without the quit question (a signal from outside ends
    // the session): from the fader screen's closing steps to the end.
    void closeWithoutQuestion();
    // SIGTERM, SIGINT and SIGHUP close the console that way.
    void listenForExitSignals();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildModeMenu();
    void showRecentFiles();
    void relayout();
    void mirrorStatus();
    void runExitRoad();

    Console& console_;
    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* faderWindow_ = nullptr;
    FaderScreen* fader_ = nullptr;
    KeyboardFilter* keys_ = nullptr;
    ToolWindows* tools_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* pulse_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    bool exiting_ = false;
    int faderActivations_ = 0;
};

} // namespace stagora
