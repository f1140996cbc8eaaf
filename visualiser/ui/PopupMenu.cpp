/*
 * Builds popup menus from registered factories, shows them and routes the chosen command. A
 * CPopupMenu owns the QMenu it gets from the catalogue or borrows one from the caller; Show picks
 * the menu or a submenu, has it refreshed if asked, runs it and passes on the result. Factories
 * must be registered before a holder is built by name or number, since the constructor does the
 * lookup.
 */
#include "visualiser/ui/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

namespace stagora::vis {

void SetMenuCommand(QAction& action, int command) { action.setData(command); }
// An action without data gives 0, the same as no choice in Show.
int MenuCommand(const QAction& action) { return action.data().toInt(); }

MenuCatalogue& MenuCatalogue::Instance()
{
    static MenuCatalogue catalogue;
    return catalogue;
}

void MenuCatalogue::Register(const std::string& name, Factory factory) { byName_[name] = std::move(factory); }
void MenuCatalogue::Register(int number, Factory factory) { byNumber_[number] = std::move(factory); }

void MenuCatalogue::Clear()
{
    byName_.clear();
    byNumber_.clear();
    applicationOwner_ = nullptr;
}

std::unique_ptr<QMenu> MenuCatalogue::Make(const std::string& name) const
{
    const auto it = byName_.find(name);
    // An unknown name and an empty factory both give null; calling an empty std::function would
    // throw.
    return it != byName_.end() && it->second ? it->second() : nullptr;
}

std::unique_ptr<QMenu> MenuCatalogue::Make(int number) const
{
    const auto it = byNumber_.find(number);
    return it != byNumber_.end() && it->second ? it->second() : nullptr;
}

CPopupMenu::CPopupMenu(const std::string& name, int subIndex) : subIndex_(subIndex)
{
    Adopt(MenuCatalogue::Instance().Make(name));
}

CPopupMenu::CPopupMenu(int number, int subIndex) : subIndex_(subIndex)
{
    Adopt(MenuCatalogue::Instance().Make(number));
}

CPopupMenu::CPopupMenu(QMenu* menu, int subIndex) : menu_(menu), subIndex_(subIndex) {}

CPopupMenu::~CPopupMenu()
{
    if (menu_ && owned_)
        delete menu_;
}

void CPopupMenu::Adopt(std::unique_ptr<QMenu> menu)
{
    menu_ = menu.release();
    owned_ = menu_ != nullptr;
}

void CPopupMenu::UpdateItems(QMenu* menu, MenuOwner* owner)
{
    if (!owner)
        owner = MenuCatalogue::Instance().ApplicationOwner();
    if (!menu || !owner)
        return;
    owner->UpdateMenuItems(*menu);
    // The list is read after the owner's update, so submenus it has just added are visited too.
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            UpdateItems(sub, owner);
}

int CPopupMenu::Show(MenuOwner* owner, int x, int y, bool update, unsigned flags)
{
    if (!menu_)
        return 0;
    QMenu* shown = menu_;
    if (subIndex_ >= 0) {
        // value() gives null for an index past the end, so a subIndex_ of 3 in a menu of three
        // items makes Show return 0.
        const QAction* item = menu_->actions().value(subIndex_);
        shown = item ? item->menu() : nullptr;
        if (!shown)
            return 0;
    }
    if (!owner)
        owner = MenuCatalogue::Instance().ApplicationOwner();
    if (update)
        UpdateItems(shown, owner);
    // Blocks until the menu closes; null means it was dismissed.
    const QAction* chosen = shown->exec(QPoint(x, y));
    const int command = chosen ? MenuCommand(*chosen) : 0;
    if (flags & kReturnCommand)
        return command;
    // A dismissed menu sends nothing, yet the result is still 1.
    if (chosen && owner)
        owner->OnMenuCommand(command);
    return 1;
}

} // namespace stagora::vis
