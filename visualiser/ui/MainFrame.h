#pragma once
// The visualiser's main frame: menu 100 with its status-line prompts, the
// view in the middle and the status bar with the message pane, the follow
// lamp (pane 2009) and "PICK" (pane 2008); "Always on top"; its place on
// the screen is stored when it closes.

#include "visualiser/ui/LampBar.h"
#include "visualiser/ui/PopupMenu.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QMenu;

namespace stagora::vis {

class CfollowView;

inline constexpr int kMainMenuId = 100;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdStatusBar = 59393;
inline constexpr int kCmdAlwaysOnTop = 32063;
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPreviousPane = 57681;
inline constexpr int kLampPaneId = 2009;
inline constexpr int kPickPaneId = 2008;

// Menu 100: the menu bar's popups in order, their items carrying their
// command numbers and prompts.
std::unique_ptr<QMenu> BuildMainMenu();

class CMainFrame : public QMainWindow, public MenuOwner {
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The status bar with its panes (following switched on); -1 on failure.
    int OnCreate();
    void SetView(CfollowView* view);
    CfollowView* GetActiveView() const { return view_; }
    CfollowStatusBar* StatusBar() const { return statusBar_; }
    QLabel* PickPane() const { return pickPane_; }
    // The item of the menu bar with that command, or none.
    QAction* MenuItem(int command) const;

    // The idle update of the status panes: "PICK" and the lamps.
    void UpdateStatusPanes();
    void ToggleAlwaysOnTop();
    bool IsTopmost() const;

    void UpdateMenuItems(QMenu& menu) override;
    void OnMenuCommand(int command) override;

    // Run once the frame has closed (the program ends).
    std::function<void()> Closed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<QMenu> menu_;
    CfollowView* view_ = nullptr;
    CfollowStatusBar* statusBar_ = nullptr;
    QLabel* pickPane_ = nullptr;
};

} // namespace stagora::vis
