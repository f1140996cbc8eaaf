#pragma once
// A popup menu from the application's menu catalogue (by name or number),
// brought up to date by its owner and shown at a screen point.

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace stagora::vis {

// The window that a popup menu works for: it sets the state of the items of
// every menu and submenu before they show, and receives the chosen command.
class MenuOwner {
public:
    virtual ~MenuOwner() = default;
    virtual void UpdateMenuItems(QMenu& menu) = 0;
    virtual void OnMenuCommand(int command) = 0;
};

// A menu item's command number travels in its action's data.
void SetMenuCommand(QAction& action, int command);
int MenuCommand(const QAction& action);

// The menus the application can build, filled at start-up, and the window
// that owns popups when a caller names none (the main frame).
class MenuCatalogue {
public:
    using Factory = std::function<std::unique_ptr<QMenu>()>;
    static MenuCatalogue& Instance();

    void Register(const std::string& name, Factory factory);
    void Register(int number, Factory factory);
    void Clear();
    std::unique_ptr<QMenu> Make(const std::string& name) const;
    std::unique_ptr<QMenu> Make(int number) const;

    void SetApplicationOwner(MenuOwner* owner) { applicationOwner_ = owner; }
    MenuOwner* ApplicationOwner() const { return applicationOwner_; }

private:
    std::map<std::string, Factory> byName_;
    std::map<int, Factory> byNumber_;
    MenuOwner* applicationOwner_ = nullptr;
};

class CPopupMenu {
public:
    // With this flag Show gives the chosen command instead of sending it.
    static constexpr unsigned kReturnCommand = 0x0100;

    // From the catalogue: the holder owns the menu; none when it is unknown.
    CPopupMenu(const std::string& name, int subIndex);
    CPopupMenu(int number, int subIndex);
    // A menu of somebody else's, left to its owner.
    CPopupMenu(QMenu* menu, int subIndex);
    ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    QMenu* Menu() const { return menu_; }
    bool Owned() const { return owned_; }

    // Has the owner (the application's when none) update the menu and, depth
    // first, every submenu of it.
    static void UpdateItems(QMenu* menu, MenuOwner* owner);
    // Shows the menu, or its submenu at subIndex when that is not negative,
    // at a screen point. 0 when there is nothing to show; with
    // kReturnCommand the chosen command (0 for none); otherwise the choice
    // goes to the owner and the result is 1.
    int Show(MenuOwner* owner, int x, int y, bool update, unsigned flags = 0);

private:
    void Adopt(std::unique_ptr<QMenu> menu);

    QMenu* menu_ = nullptr;
    bool owned_ = false;
    int subIndex_ = -1;
};

} // namespace stagora::vis
