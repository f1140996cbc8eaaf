/*
 * Builds the main window around its menu, status bar and view, and routes menu commands. Each item
 * carries a command number; the frame handles its own few commands and passes the rest to the
 * view. Check marks are read from the real state when a popup opens, while the status panes wait
 * for UpdateStatusPanes to be called. The constructor makes the menu, OnCreate the status bar, and
 * SetView brings in the view; calls that arrive before the later steps find null pointers and skip
 * those parts.
 */
#include "visualiser/ui/MainFrame.h"

#include "visualiser/DrawReports.h"
#include "visualiser/RegistrySettings.h"
#include "visualiser/ui/AboutBox.h"
#include "visualiser/ui/SceneView.h"
#include "visualiser/ui/WindowPlacement.h"
#include "visualiser/ui/X11Topmost.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace stagora::vis {

namespace {

struct MenuItemText {
    int command;
    const char* text;
    const char* prompt; // the status line's, or none
};

// This must stay an aggregate: the arrays behind the item lists then live as long as the table. A
// constructor taking the list would leave it pointing at an array that is gone.
struct PopupText {
    const char* title;
    std::initializer_list<MenuItemText> items;
};

const PopupText kMenu100[] = {
    {"&File",
     {{kCmdAbout, "A&bout VKT RurAruv...", nullptr},
      {kCmdExit, "E&xit", "Quit the application; prompts to save the scene"}}},
    {"&View",
     {{kCmdStatusBar, "Status &Bar", "Show or hide the status bar"},
      {kCmdSelectCamera, "&Select Camera...", "Select a predefined camera"},
      {kCmdEditCamera, "Edit &Camera...", "Edit camera parameters"}}},
    {"S&pots",
     {{kCmdCheckDmxValues, "&Check DMX-Values...", "Check DMX values of picked spot"},
      {kCmdModelInfo, "&Model Info...", "Get model information on picked spot"}}},
    {"&Settings",
     {{kCmdUserPreferences, "&User Preferences...", "Edit user preferences"},
      {kCmdAlwaysOnTop, "&Always on top", nullptr}}},
    {"C&ontrol", {{kCmdFollowDmx, "&GO", "Follow incoming DMX"}}},
};

// Visits the items that carry commands, going down into submenus; the popup titles themselves are
// not visited.
template <typename Visit>
void ForEachItem(const QMenu& menu, const Visit& visit)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu())
            ForEachItem(*sub, visit);
        else
            visit(*action);
    }
}

} // namespace

std::unique_ptr<QMenu> BuildMainMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (const PopupText& popup : kMenu100) {
        QMenu* sub = menu->addMenu(popup.title);
        for (const MenuItemText& item : popup.items) {
            QAction* action = sub->addAction(item.text);
            SetMenuCommand(*action, item.command);
            if (item.prompt)
                action->setStatusTip(item.prompt);
            // These two show a state of the frame, which UpdateMenuItems sets each time their
            // popup opens.
            if (item.command == kCmdStatusBar || item.command == kCmdAlwaysOnTop)
                action->setCheckable(true);
        }
    }
    return menu;
}

// The menu bar borrows the popups, and menu_ keeps owning them. The same builder is also
// registered in the catalogue under the menu's number, so that a further menu can be made apart
// from the one shown here.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), menu_(BuildMainMenu())
{
    setWindowTitle("Scene - RurAruv");
    for (QAction* popup : menu_->actions()) {
        menuBar()->addAction(popup);
        QMenu* sub = popup->menu();
        // Items are brought up to date when their menu opens.
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenuItems(*sub); });
    }
    ForEachItem(*menu_, [this](QAction& action) {
        connect(&action, &QAction::triggered, this, [this, &action] { OnMenuCommand(MenuCommand(action)); });
    });
    // F6 and Shift+F6 move between panes of a split frame; this frame has
    // none, so they are taken and do nothing.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* pane = new QAction(this);
        pane->setShortcut(keys);
        SetMenuCommand(*pane, keys == QKeySequence(Qt::Key_F6) ? kCmdNextPane : kCmdPreviousPane);
        addAction(pane);
    }
    MenuCatalogue::Instance().Register(kMainMenuId, BuildMainMenu);
    MenuCatalogue::Instance().SetApplicationOwner(this);
}

CMainFrame::~CMainFrame()
{
    // Another owner may have registered since; only this frame's own entry is cleared.
    if (MenuCatalogue::Instance().ApplicationOwner() == this)
        MenuCatalogue::Instance().SetApplicationOwner(nullptr);
}

int CMainFrame::OnCreate()
{
    // Asking for winId makes Qt create the native window if it does not exist yet, so there is a
    // handle to pass on.
    SetCooperativeLevel(reinterpret_cast<void*>(winId()), 8);
    statusBar_ = new CfollowStatusBar(this);
    statusBar_->setObjectName(QString::number(kCmdStatusBar));
    setStatusBar(statusBar_);
    // Create reaches the follow bar's SetPane, which adds its lamp and switches following on.
    if (!statusBar_->Create(kLampPaneId))
        return -1;
    pickPane_ = new QLabel("PICK", statusBar_);
    pickPane_->setObjectName(QString::number(kPickPaneId));
    // Room for its text, shown only while a spot is picked.
    pickPane_->setMinimumWidth(pickPane_->sizeHint().width());
    pickPane_->setText("");
    pickPane_->setEnabled(false);
    statusBar_->addPermanentWidget(pickPane_);
    return 0;
}

// The view must not be null, as it gets the focus here. The frame takes ownership of it as its
// central widget.
void CMainFrame::SetView(CfollowView* view)
{
    view_ = view;
    setCentralWidget(view);
    view->setFocus();
}

QAction* CMainFrame::MenuItem(int command) const
{
    QAction* found = nullptr;
    ForEachItem(*menu_, [&](QAction& action) {
        // The walk cannot stop early, so the test on found keeps the first match.
        if (!found && MenuCommand(action) == command)
            found = &action;
    });
    return found;
}

void CMainFrame::UpdateStatusPanes()
{
    if (pickPane_) {
        // Without a view nothing counts as picked, and the pane is cleared.
        const bool picked = view_ && view_->PickPaneEnabled();
        pickPane_->setEnabled(picked);
        pickPane_->setText(picked ? "PICK" : "");
    }
    if (statusBar_)
        statusBar_->SyncLampRow();
}

// The window system's answer comes first, because a window manager can change the state without
// Qt's flag following. Qt's flag serves only when there is no such answer.
bool CMainFrame::IsTopmost() const
{
    if (const std::optional<bool> above = X11WindowAbove(*this))
        return *above;
    return windowFlags() & Qt::WindowStaysOnTopHint;
}

void CMainFrame::ToggleAlwaysOnTop()
{
    // The state, place and window state are read before the first flag change, since that change
    // hides the window.
    const bool topmost = !IsTopmost();
    const QRect place = geometry();
    const Qt::WindowStates state = windowState();
    // Qt hides a window whose stays-on-top flag changes: show it again where
    // it was, as it was. Where another program changed the window's state,
    // Qt's flag already reads the wanted value and is set afresh.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, !topmost);
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setGeometry(place);
    setWindowState(state);
    show();
}

void CMainFrame::UpdateMenuItems(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        switch (MenuCommand(*action)) {
        case kCmdAlwaysOnTop: action->setChecked(IsTopmost()); break;
        case kCmdStatusBar: action->setChecked(statusBar_ && statusBar_->isVisible()); break;
        default: break;
        }
    }
    // The view gets every popup as well, to bring its own items up to date.
    if (view_)
        view_->UpdateMenuItems(menu);
}

void CMainFrame::OnMenuCommand(int command)
{
    switch (command) {
    case kCmdAbout: {
        CfollowAboutBox box(this);
        box.DoModal();
        break;
    }
    case kCmdExit: close(); break;
    case kCmdStatusBar:
        // Qt flips the check mark itself on a click; what counts is the bar's visibility, from
        // which the mark is set at the next opening.
        if (statusBar_)
            statusBar_->setVisible(!statusBar_->isVisible());
        break;
    case kCmdAlwaysOnTop: ToggleAlwaysOnTop(); break;
    default:
        if (view_)
            view_->OnCommand(command);
        break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    CWindowPlacement placement;
    // Stored before the base class handles the event, while the window still has its place on the
    // screen.
    placement.Save(*this, "Position", "", RegistrySettings());
    QMainWindow::closeEvent(event);
    // Runs only for a close that was accepted, and only if a callback was set.
    if (event->isAccepted() && Closed)
        Closed();
}

} // namespace stagora::vis
