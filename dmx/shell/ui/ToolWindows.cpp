/*
 * Opens the console's tool windows on request and connects several of the console's models to
 * them. Each show method makes its window if its pointer is null, then restores and raises it, so
 * a repeated request reaches the same window. The pointers are QPointers that turn null when a
 * window is destroyed, which is how the next request knows to build another. Models that open or
 * refresh windows themselves do so through hooks set in the constructor and in wireListView; the
 * hooks that update a window do nothing while it does not exist.
 */
#include "dmx/shell/ui/ToolWindows.h"

#include "dmx/cues/ui/CueEditWindow.h"
#include "dmx/desk/ui/ChaserPanelWindow.h"
#include "dmx/desk/ui/GroupPanelWindow.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ui/MonitorWindow.h"
#include "dmx/media/SunClock.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/mltools/ui/WheelWindow.h"
#include "dmx/mltools/ui/ColourPickerWindow.h"
#include "dmx/mltools/ui/CopyWizardWindow.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/ui/MediaPlayerWindow.h"
#include "dmx/media/ui/SunWindow.h"
#include "dmx/media/ui/VolumeWindow.h"
#include "dmx/media/VolumePanel.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/fixtures/ui/PatchGridWindow.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/fixtures/ui/ListViewWindow.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ui/ChannelOptionsWindow.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanCanvas.h"
#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/plan/ui/FillerWindow.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/shell/ConsoleAdapters.h"
#include "dmx/shell/Console.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/TextEditor.h"
#include "dmx/showfile/ui/ConfigPanelWindow.h"
#include "dmx/showfile/ui/TextEditorWindow.h"

#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

namespace stagora {

// Installs the hooks once, for the life of this object. They look up the window pointer at each
// call rather than capturing a window, so they stay valid while windows come and go.
ToolWindows::ToolWindows(Console& console, QMainWindow* main) : QObject(main), console_(console), main_(main)
{
    console_.selection().onMonitorCells = [this] {
        if (monitor_)
            monitor_->selectionChanged();
    };
    infor10& grid = console_.patchGrid();
    grid.onShow = [this] { showPatchGrid(); };
    grid.onChanged = [this] {
        if (grid_)
            grid_->mirror();
    };
    grid.onClose = [this] {
        if (grid_)
            grid_->close();
    };
    // The start-up's spot icon list.
    spotIcons_.load(console_.mem().AppFolder);
    console_.views().onClearPlanPicture = [this] {
        if (plan_)
            plan_->showOpened();
    };
    wireListView();
    ruota& wheel = console_.levelWheel();
    wheel.ShowWindow = [this](bool onTop) { showWheel(onTop); };
    wheel.HideWindow = [this] {
        if (wheel_)
            wheel_->hide();
    };
    // The model reckons in twips, so the pixel width is multiplied by the twips per pixel. The
    // fallback without a main window, 19200, equals 1280 pixels at 15 twips each.
    wheel.MainWindowWidth = [this] { return main_ ? long(main_->width()) * TwipsPerPixelX(main_) : 19200L; };
    wheel.ClearTopmost = [this] {
        if (wheel_)
            ClearFormTopmost(wheel_);
    };
}

// Passing onTop as false does not take away a topmost state set earlier; that is done by the
// model's ClearTopmost hook.
WheelWindow* ToolWindows::showWheel(bool onTop)
{
    ruota& model = console_.levelWheel();
    if (!wheel_)
        wheel_ = new WheelWindow(model, main_);
    // A load (first showing, or after a close) opens at the model's place;
    // a hidden window comes back where it was.
    if (model.loads() != wheelLoadsPlaced_) {
        wheelLoadsPlaced_ = model.loads();
        wheel_->placeAtModel();
    }
    wheel_->showNormal();
    wheel_->raise();
    if (onTop)
        SetFormTopmost(wheel_);
    return wheel_;
}

WheelWindow* ToolWindows::wheelWindow() const { return wheel_; }

ColourPickerWindow* ToolWindows::showColourPicker()
{
    if (!picker_)
        picker_ = new ColourPickerWindow(console_.colourPicker(), main_);
    picker_->showNormal();
    picker_->raise();
    picker_->activateWindow();
    return picker_;
}

// Hiding keeps the window object, so showColourPicker brings the same one back.
void ToolWindows::hideColourPicker()
{
    if (picker_)
        picker_->hide();
}

ColourPickerWindow* ToolWindows::colourPicker() const { return picker_; }

CopyWizardWindow* ToolWindows::copyWizard() const { return wizard_; }

CopyWizardWindow* ToolWindows::showCopyWizard()
{
    // An open wizard keeps its step and texts.
    if (!wizard_)
        wizard_ = new CopyWizardWindow(console_.copyWizard(), main_);
    wizard_->showNormal();
    wizard_->raise();
    SetFormTopmost(wizard_);
    return wizard_;
}

// Lets the list view and channel options models drive their windows. The references captured here
// are to the console's own models, not to locals, so they still hold when the hooks run later.
void ToolWindows::wireListView()
{
    listv& l = console_.listView();
    // The window is made by the first view that shows it and goes at its close.
    l.onShow = [this, &l] {
        if (!list_) {
            list_ = new ListViewWindow(l, [this](int n) { return spotIcons_.picture(n); }, main_);
            // Closing destroys the window and empties list_, so the next onShow builds a new one;
            // onHide only hides it and keeps the object.
            list_->setAttribute(Qt::WA_DeleteOnClose);
        }
        list_->showNormal();
        list_->raise();
    };
    l.onView = [this] {
        if (list_)
            list_->mirror();
    };
    l.onHide = [this] {
        if (list_)
            list_->hide();
    };
    l.ClearTopmost = [this] {
        if (list_)
            ClearFormTopmost(list_);
    };
    l.BeginLabelEdit = [this](int index) {
        if (list_)
            list_->editEntry(index);
    };
    // Only tests whether the file can be read as a picture; the loaded pixmap is thrown away.
    l.LoadPicture = [](const std::string& path) { return !QPixmap(QString::fromStdString(path)).isNull(); };
    l.SpotIconCount = [this] { return spotIcons_.count(); };
    chan& o = console_.channelOptions();
    o.onShow = [this, &o] {
        if (!chan_) {
            chan_ = new ChannelOptionsWindow(o, [this](int n) { return spotIcons_.picture(n); }, main_);
            chan_->setAttribute(Qt::WA_DeleteOnClose);
        }
        chan_->showNormal();
        chan_->raise();
    };
    o.onView = [this] {
        if (chan_)
            chan_->mirror();
    };
    // The model closed itself: the window goes without asking it again.
    o.onClose = [this] {
        // deleteLater puts off the destruction until control is back in the event loop, so a call
        // that came from the window itself can still return through it.
        if (chan_)
            chan_->deleteLater();
        // Cleared by hand because the QPointer would empty only at the actual destruction. An
        // onShow arriving before that would otherwise bring back a window about to vanish.
        chan_ = nullptr;
    };
    // Taken once, at wiring: a 1920 pixel wide screen at 15 twips per pixel gives 28800. Without a
    // main window or screen the model keeps the values it has.
    if (const QScreen* screen = main_ ? main_->screen() : nullptr) {
        l.ScreenWidth = long(screen->geometry().width()) * TwipsPerPixelX(main_);
        l.ScreenHeight = long(screen->geometry().height()) * TwipsPerPixelY(main_);
    }
}

ListViewWindow* ToolWindows::listView() const { return list_; }
ChannelOptionsWindow* ToolWindows::channelOptions() const { return chan_; }

// Either argument may be null, and its part is then skipped. Passing this as the context object
// ends the connections with this object.
void ToolWindows::addTo(QMenu* windowMenu, QToolBar* toolBar)
{
    if (windowMenu) {
        windowMenu->addAction("C&onfiguration Panel", this, [this] { showConfigPanel(); });
        windowMenu->addAction("Dmx Ou&tput Monitor", this, [this] { showMonitor(); });
    }
    if (toolBar) {
        toolBar->addAction("Configuration", this, [this] { showConfigPanel(); });
        toolBar->addAction("Text editor", this, [this] { showTextEditor(); });
        toolBar->addAction("DMX Output", this, [this] { showMonitor(); });
    }
}

MonitorWindow* ToolWindows::showMonitor()
{
    if (!monitor_) {
        // The monitor gets a function that reads a cell's selection from the live array at the
        // time of asking, so it needs no copy kept in step. The index is not checked here and must
        // lie within MonitorCells.
        ChannelSelection& selection = console_.selection();
        monitor_ = new MonitorWindow(
            console_.monitor(), [&selection](int i) { return selection.MonitorCells[std::size_t(i)]; }, main_);
    }
    monitor_->showNormal();
    monitor_->raise();
    // The selected channels show red from the start.
    console_.selection().ShowSelection();
    return monitor_;
}

ConfigPanelWindow* ToolWindows::showConfigPanel()
{
    if (!config_)
        config_ = new ConfigPanelWindow(console_.configPanel(), main_);
    config_->showNormal();
    config_->raise();
    return config_;
}

TextEditorWindow* ToolWindows::showTextEditor()
{
    // Runs at every request, also when the editor is already open, and before a new editor window
    // is made on the model.
    console_.WriteEditorBackup();
    if (!editor_)
        editor_ = new TextEditorWindow(console_.textEditor(), main_);
    editor_->showNormal();
    editor_->raise();
    editor_->activateWindow();
    return editor_;
}

CueEditWindow* ToolWindows::showCueEditor()
{
    if (!cueEdit_)
        cueEdit_ = new CueEditWindow(console_.cueEdit(), console_.cueOperations(), main_);
    cueEdit_->showNormal();
    cueEdit_->raise();
    cueEdit_->activateWindow();
    return cueEdit_;
}

GroupPanelWindow* ToolWindows::showGroupPanel()
{
    // The main window's height, in pixels, is handed over only when the panel is made; later
    // resizing does not reach it from here. It is 0 without a main window.
    if (!groups_)
        groups_ = new GroupPanelWindow(console_.groupStore(), console_.groupPanel(), main_ ? main_->height() : 0,
                                       main_);
    groups_->showNormal();
    groups_->raise();
    return groups_;
}

ChaserPanelWindow* ToolWindows::showChaserPanel()
{
    if (!chasers_)
        chasers_ = new ChaserPanelWindow(console_.chaserPanel(), main_);
    chasers_->showNormal();
    chasers_->raise();
    return chasers_;
}

void ToolWindows::closeChaserPanel()
{
    if (chasers_)
        chasers_->close();
}

ChaserPanelWindow* ToolWindows::chaserPanel() const { return chasers_; }

VolumeWindow* ToolWindows::showVolumePanel()
{
    if (!volume_) {
        // Load comes before the window is built on the model, and only when there is no window. As
        // closing destroys the window, each reopening loads again, while a request for an open
        // panel does not.
        console_.volumePanel().Load();
        volume_ = new VolumeWindow(console_.volumePanel(), main_);
        volume_->setAttribute(Qt::WA_DeleteOnClose);
    }
    volume_->showNormal();
    volume_->raise();
    volume_->activate();
    return volume_;
}

SunWindow* ToolWindows::showSun()
{
    // Unlike the volume panel's, this Load is called at every request, even with the window
    // already there.
    console_.sunClock().Load();
    if (!sun_)
        sun_ = new SunWindow(console_.sunClock(), main_);
    sun_->showNormal();
    sun_->raise();
    return sun_;
}

MediaPlayerWindow* ToolWindows::showMediaPlayer()
{
    if (!mediaPlayer_)
        mediaPlayer_ = new MediaPlayerWindow(console_.mediaPlayerWindow(), main_);
    mediaPlayer_->showNormal();
    mediaPlayer_->raise();
    mediaPlayer_->activateWindow();
    return mediaPlayer_;
}

} // namespace stagora

namespace stagora {

PatchGridWindow* ToolWindows::patchGrid() const { return grid_; }

// Reached both by direct calls and through the grid model's onShow hook. Closing destroys the
// window, whether the operator or the model's onClose asks for it.
PatchGridWindow* ToolWindows::showPatchGrid()
{
    if (!grid_) {
        grid_ = new PatchGridWindow(console_.patchGrid(), main_);
        grid_->setAttribute(Qt::WA_DeleteOnClose);
    }
    grid_->showNormal();
    grid_->raise();
    return grid_;
}

RecordWindow* ToolWindows::showRecordPanel()
{
    if (!record_)
        record_ = new RecordWindow(console_.recordPanel(), main_);
    record_->showNormal();
    record_->raise();
    record_->activateWindow();
    // The OK button takes the focus at each request, so an already open panel also loses whatever
    // focus it had elsewhere.
    record_->okButton()->setFocus();
    return record_;
}

PlanWindow* ToolWindows::planWindow() const { return plan_; }

FillerWindow* ToolWindows::showPresentationEditor()
{
    // The brand name is passed only when the window is made.
    if (!filler_)
        filler_ = new FillerWindow(console_.presentationEditor(), console_.brand.BrandFullName, main_);
    filler_->showNormal();
    filler_->raise();
    filler_->activateWindow();
    return filler_;
}

PlanWindow* ToolWindows::showPlan()
{
    if (!plan_) {
        LightingPlan& plan = console_.plan();
        // Until the plan is first closed it takes the main window's size.
        if (plan.PlanWindowWidth <= 0 || plan.PlanWindowHeight <= 0) {
            const int tpp = TwipsPerPixelX(main_);
            plan.PlanWindowWidth = double(main_->width()) * tpp;
            plan.PlanWindowHeight = double(main_->height()) * tpp;
        }
        plan_ = new PlanWindow(plan, spotIcons_, main_);
    }
    plan_->showNormal();
    plan_->raise();
    plan_->activateWindow();
    return plan_;
}

} // namespace stagora
