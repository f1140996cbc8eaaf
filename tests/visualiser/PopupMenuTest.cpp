// Popup menus from the catalogue, updated by their owner and shown offscreen.

#include "visualiser/ui/PopupMenu.h"
#include "QtApp.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagora::vis;

namespace {
class RecordingOwner : public MenuOwner {
public:
    void UpdateMenuItems(QMenu& menu) override
    {
        updated.push_back(menu.title().toStdString());
        // The owner disables the first command of the view menu.
        for (QAction* a : menu.actions())
            if (MenuCommand(*a) == 201)
                a->setEnabled(false);
    }
    void OnMenuCommand(int command) override { commands.push_back(command); }
    std::vector<std::string> updated;
    std::vector<int> commands;
};

// "Scene": "View" (201, 202, "Camera" (301)), 101, separator.
std::unique_ptr<QMenu> SceneMenu()
{
    auto menu = std::make_unique<QMenu>("Scene");
    QMenu* view = menu->addMenu("View");
    SetMenuCommand(*view->addAction("Lamps"), 201);
    SetMenuCommand(*view->addAction("Beams"), 202);
    QMenu* camera = view->addMenu("Camera");
    SetMenuCommand(*camera->addAction("Front"), 301);
    SetMenuCommand(*menu->addAction("Select all"), 101);
    menu->addSeparator();
    return menu;
}

// Once the popup is up, presses the keys on it.
void PressOnPopup(std::vector<int> keys)
{
    QTimer::singleShot(0, [keys] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        for (int key : keys)
            QTest::keyClick(popup, Qt::Key(key));
    });
}

class PopupMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        MenuCatalogue::Instance().Clear();
        MenuCatalogue::Instance().Register("SCENE", SceneMenu);
        MenuCatalogue::Instance().Register(130, SceneMenu);
    }
    void TearDown() override { MenuCatalogue::Instance().Clear(); }
    RecordingOwner owner;
};
} // namespace

TEST_F(PopupMenus, AMenuThatFailedToLoadShowsNothing)
{
    CPopupMenu byName("NO SUCH MENU", -1);
    CPopupMenu byNumber(999, -1);
    EXPECT_EQ(byName.Menu(), nullptr);
    EXPECT_EQ(byNumber.Menu(), nullptr);
    EXPECT_EQ(byName.Show(&owner, 10, 10, true), 0);
    EXPECT_EQ(byNumber.Show(&owner, 10, 10, true), 0);
    // An item without a submenu at subIndex shows nothing either.
    CPopupMenu noSub("SCENE", 1);
    EXPECT_EQ(noSub.Show(&owner, 10, 10, true), 0);
    EXPECT_TRUE(owner.updated.empty());
}

TEST_F(PopupMenus, OwnerUpdatesEveryMenuThenTheChoiceComesBack)
{
    CPopupMenu popup(130, 0); // the "View" submenu
    ASSERT_NE(popup.Menu(), nullptr);
    // Down to the first enabled item (Beams, as the owner disabled Lamps).
    PressOnPopup({Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(popup.Show(&owner, 40, 50, true, CPopupMenu::kReturnCommand), 202);
    EXPECT_EQ(owner.updated, (std::vector<std::string>{"View", "Camera"}));
    EXPECT_TRUE(owner.commands.empty());

    // Without the flag the command goes to the owner; the application's
    // owner stands in when the caller names none.
    MenuCatalogue::Instance().SetApplicationOwner(&owner);
    CPopupMenu whole("SCENE", -1);
    PressOnPopup({Qt::Key_Up, Qt::Key_Return}); // the last item, "Select all"
    EXPECT_EQ(whole.Show(nullptr, 40, 50, false), 1);
    EXPECT_EQ(owner.commands, std::vector<int>{101});
    EXPECT_EQ(owner.updated.size(), 2u) << "no update was asked for";

    PressOnPopup({Qt::Key_Escape});
    EXPECT_EQ(whole.Show(nullptr, 40, 50, true, CPopupMenu::kReturnCommand), 0);
    EXPECT_EQ(owner.updated,
              (std::vector<std::string>{"View", "Camera", "Scene", "View", "Camera"}));
}

TEST_F(PopupMenus, LoadedMenusAreTheHoldersOnly)
{
    QPointer<QMenu> loaded;
    auto borrowed = SceneMenu();
    {
        CPopupMenu fromCatalogue("SCENE", -1);
        loaded = fromCatalogue.Menu();
        EXPECT_TRUE(fromCatalogue.Owned());
        CPopupMenu around(borrowed.get(), 0);
        EXPECT_FALSE(around.Owned());
    }
    EXPECT_TRUE(loaded.isNull());
    EXPECT_EQ(borrowed->actions().size(), 3);
}
