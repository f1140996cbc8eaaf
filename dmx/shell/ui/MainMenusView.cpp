// The main window's menu bar, toolbar and the window hooks of its items.

#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/AboutWindow.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/showfile/ShowFileMenu.h"

#include <QScreen>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include "dmx/shell/ui/ToolWindows.h"

namespace stagora {

namespace {
// Reads the bytes as UTF-8. Text the console keeps in Cp1252 has to pass through Cp1252ToUtf8
// first, as the window titles do.
QString Caption(const std::string& c) { return QString::fromStdString(c); }
} // namespace

// Adds the menus in the order of MenuBarTitles. The mode menu is built in its turn from
// OutputModes, not from a menu array, so it keeps its place in the bar. The constructor calls
// buildCuesMenu next, which finds its menu by the exact text "C&ues"; a changed title there would
// lose the Delete Panel entry.
void MainWindow::buildMenus()
{
    for (const auto& [array, title] : MenuBarTitles()) {
        if (array == "menumodeitem") {
            buildModeMenu();
            continue;
        }
        QMenu* menu = buildMenu(array, menuBar()->addMenu(Caption(title)));
        if (array == "menufileitem") {
            // showRecentFiles appends its entries at the end of this menu, below the separator,
            // and decides whether the separator shows. Both pointers must be set before the recent
            // files callback can run.
            recentSeparator_ = menu->addSeparator();
            recentSeparator_->setVisible(false);
            fileMenu_ = menu;
        }
    }
    console_.onRecentFilesChanged = [this] { showRecentFiles(); };
    console_.onCaptionChanged = [this] { refreshCaption(); };
}

// Fills the given menu from the named array and returns that same menu; an unknown array leaves it
// empty. Submenus are filled by recursion, each under its own array name.
QMenu* MainWindow::buildMenu(const std::string& array, QMenu* menu)
{
    const MenuArray* items = FindMenuArray(array);
    if (!items)
        return menu;
    MainMenus& model = console_.menus();
    // Each action is paired with the index its entry carries in the model, not its position in the
    // menu. Separators are in neither list.
    std::vector<std::pair<int, QAction*>> checkable, entries;
    for (const MenuEntry& e : items->items) {
        if (e.caption == "-") {
            menu->addSeparator();
            continue;
        }
        // The entry that opens a submenu sends no Click to the model. Its menu action still joins
        // the entries, so the model can hide the whole submenu.
        if (!e.submenu.empty()) {
            QMenu* sub = buildMenu(e.submenu, menu->addMenu(Caption(e.caption)));
            sub->setEnabled(e.enabled);
            entries.emplace_back(e.index, sub->menuAction());
            continue;
        }
        QAction* a = menu->addAction(Caption(e.caption));
        entries.emplace_back(e.index, a);
        a->setEnabled(e.enabled);
        a->setCheckable(e.checkable);
        const int index = e.index;
        connect(a, &QAction::triggered, this, [&model, array, index] { model.Click(array, index); });
        if (e.checkable)
            checkable.emplace_back(index, a);
    }
    // The check marks follow the model whenever the menu opens.
    auto mirror = [&model, array, checkable] {
        // Qt flips a checkable action's mark by itself on a click. Reading the model again
        // corrects any mark the model did not take over.
        for (const auto& [index, action] : checkable)
            action->setChecked(model.Checked(array, index));
    };
    connect(menu, &QMenu::aboutToShow, this, mirror);
    mirror();
    // Items the model hides (the count-down menu) follow it at once.
    auto shown = [&model, array, entries] {
        for (const auto& [index, action] : entries)
            action->setVisible(model.Visible(array, index));
    };
    // The copy kept here outlives this call, and onVisibility runs every stored one. A submenu's
    // mirror is stored before its parent's, because the recursion finishes first.
    visibilityMirrors_.push_back(shown);
    shown();
    return menu;
}

// Needs tools_ to exist already: addFixtureList, called at the end, hands that pointer to the
// moving-light views.
void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar("Toolbar1");
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setMovable(false);
    static const std::map<int, QStyle::StandardPixmap> icons = {
        {1, QStyle::SP_DialogOpenButton},   {2, QStyle::SP_DialogSaveButton},  {3, QStyle::SP_FileDialogDetailedView},
        {5, QStyle::SP_MediaSeekBackward},  {6, QStyle::SP_MediaSeekForward},  {8, QStyle::SP_MediaPlay},
        {9, QStyle::SP_FileDialogListView}, {10, QStyle::SP_FileDialogContentsView}, {11, QStyle::SP_ComputerIcon},
        {12, QStyle::SP_DirIcon},           {13, QStyle::SP_BrowserReload},    {14, QStyle::SP_FileIcon},
        {15, QStyle::SP_DesktopIcon},       {16, QStyle::SP_DriveNetIcon},     {18, QStyle::SP_DialogResetButton},
        {19, QStyle::SP_MediaStop},         {20, QStyle::SP_TitleBarCloseButton}, {22, QStyle::SP_FileDialogInfoView},
        {23, QStyle::SP_DriveHDIcon},       {25, QStyle::SP_DialogHelpButton}, {26, QStyle::SP_MessageBoxInformation},
    };
    MainMenus& model = console_.menus();
    for (const ToolbarButton& b : ToolbarButtons()) {
        // An empty tooltip marks a gap between buttons, so such an entry gets no action and its
        // index is never clicked.
        if (b.tooltip.empty()) {
            toolbar_->addSeparator();
            continue;
        }
        // An index without an icon in the table, such as 4, gets the plain file icon.
        const auto icon = icons.find(b.index);
        QAction* a = toolbar_->addAction(style()->standardIcon(icon != icons.end() ? icon->second : QStyle::SP_FileIcon),
                                         QString());
        a->setToolTip(Caption(b.tooltip));
        a->setObjectName(QString("Toolbar1_%1").arg(b.index));
        const int index = b.index;
        connect(a, &QAction::triggered, this, [&model, index] {
            // Qt stacks override cursors, so each set needs its restore; the pair brings back the
            // cursor that was in force before the click.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            model.ToolbarClick(index);
            QApplication::restoreOverrideCursor();
        });
    }
    addFixtureList(toolbar_);
}

// Runs before the constructor calls MainWindowLoad, so the hooks are in place when the console
// loads. They read the window's members at call time, which lets them reach the fader window
// although it is made later.
void MainWindow::wireMenuHooks()
{
    MainMenus& m = console_.menus();
    m.ShowWindow = [this](const std::string& name) { return showWindowNamed(name); };
    m.CloseAllWindows = [this] { closeAllWindows(); };
    m.ShowAllHiddenWindows = [this] { showAllHiddenWindows(); };
    m.SetToolbarVisible = [this](bool visible) { toolbar_->setVisible(visible); };
    // Takes the same way as closing the window: closeEvent asks MainQueryUnload first, and ignores
    // a second close while the exit is running.
    m.ExitConsole = [this] { close(); };
    m.onVisibility = [this] {
        for (const auto& mirror : visibilityMirrors_)
            mirror();
    };
    m.PrinterSetup = [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle("Printer Setup");
        dialog.exec();
    };
}

// Names are matched exactly, including case. False means an unknown name, a null window from the
// tools, or "fad" before openFaderScreen has made the fader window.
bool MainWindow::showWindowNamed(const std::string& name)
{
    if (name == "fad") {
        if (!faderWindow_)
            return false;
        // The fader screen fills the main window: maximised, it takes the
        // whole screen, and the resize lays it out to that size.
        // Where no window manager maximises it, it takes the screen itself:
        // there the maximised flag may stand (start-up sets it) while the
        // window keeps its old size, so the size is what is looked at.
        if (const QScreen* s = screen(); s && !frameGeometry().contains(s->availableGeometry()))
            setGeometry(s->availableGeometry());
        // A maximised window that is then minimised still reports itself maximised, so the
        // minimised state is tested as well.
        if (!isMaximized() || isMinimized())
            showMaximized();
        faderWindow_->showMaximized();
        mdi_->setActiveSubWindow(faderWindow_);
        return true;
    }
    // The light window's model is asked to open it, and the returned pointer is not looked at: it
    // stays null until the views have made the window.
    if (name == "Vozad") {
        showMovingLightWindow();
        return true;
    }
    if (name == "Frame") {
        showFramesWindow();
        return true;
    }
    if (name == "Gener") {
        showMovementMacroWindow();
        return true;
    }
    if (name == "Dmxtester")
        return tools_->showMonitor() != nullptr;
    if (name == "Configurazione")
        return tools_->showConfigPanel() != nullptr;
    if (name == "frmEditor")
        return tools_->showTextEditor() != nullptr;
    if (name == "CueEdit")
        return tools_->showCueEditor() != nullptr;
    if (name == "gruppi")
        return tools_->showGroupPanel() != nullptr;
    if (name == "chas")
        return tools_->showChaserPanel() != nullptr;
    if (name == "delet") {
        showDeletePanel();
        return true;
    }
    if (name == "Sun")
        return tools_->showSun() != nullptr;
    if (name == "FrmMxr")
        return tools_->showVolumePanel() != nullptr;
    if (name == "Cdpl")
        return tools_->showMediaPlayer() != nullptr;
    if (name == "infor10")
        return tools_->showPatchGrid() != nullptr;
    if (name == "Record")
        return tools_->showRecordPanel() != nullptr;
    if (name == "Filler")
        return tools_->showPresentationEditor() != nullptr;
    if (name == "graf")
        return tools_->showPlan() != nullptr;
    if (name == "SpotLibrary" || name == "FilterLibrary") {
        if (name == "SpotLibrary")
            console_.listView().ShowSpotLibrary();
        else
            console_.listView().ShowFilterLibrary();
        return true;
    }
    if (name == "frmAbout") {
        auto* about = new AboutWindow(console_, this);
        // The mode menu reads item visibility each time it opens, so both entries appear there at
        // the next opening at the latest.
        about->onMakerLogo = [this] {
            console_.outputModes().SetItemVisible(kModeMapExternal, true);
            console_.outputModes().SetItemVisible(kModeNoPatchExternal, true);
        };
        about->show();
        return true;
    }
    return false;
}

QList<QWidget*> MainWindow::toolWindows() const
{
    QList<QWidget*> windows;
    // Loaded windows from the last to the first.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        QWidget* w = *it;
        if (w == this || w == fader_ || w->isHidden() || w->windowType() == Qt::Popup ||
            qobject_cast<QMenu*>(w) != nullptr)
            continue;
        windows << w;
    }
    // MDI children are not top-level widgets, so they are gathered separately. Hidden ones are
    // included here, unlike the hidden top-level windows above.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub != faderWindow_)
            windows << sub;
    return windows;
}

// The loop runs over a list taken beforehand, so windows that go away do not disturb it. The main
// window and the fader screen are not in it.
void MainWindow::closeAllWindows()
{
    for (QWidget* w : toolWindows())
        w->close();
}

void MainWindow::showAllHiddenWindows()
{
    for (QWidget* w : toolWindows())
        if (w->isVisible()) {
            // Only windows already visible are moved, all to the same place and size, which brings
            // back one that had strayed out of reach. Top-level windows count from the desktop's
            // origin, MDI children from that of their area.
            w->setGeometry(0, 0, 600, 400);
            w->update();
        }
}

} // namespace stagora
