#pragma once
// The console's tool windows that the main window's Window menu and toolbar
// open: the DMX output monitor, the configuration panel, the show text
// editor, the cue editor, the group and chaser panels, the sun clock and the
// grid window. One window of each at a time; a second request brings it forward.

#include "dmx/plan/ui/PlanPainter.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
class QMenu;
class QToolBar;

namespace stagora {

class Console;
class CueEditWindow;
class RecordWindow;
class FillerWindow;
class MonitorWindow;
class PlanWindow;
class ConfigPanelWindow;
class TextEditorWindow;
class GroupPanelWindow;
class ChaserPanelWindow;
class SunWindow;
class VolumeWindow;
class MediaPlayerWindow;
class PatchGridWindow;
class ListViewWindow;
class ChannelOptionsWindow;
class WheelWindow;
class ColourPickerWindow;
class CopyWizardWindow;

class ToolWindows : public QObject {
    Q_OBJECT
public:
    ToolWindows(Console& console, QMainWindow* main);

    // The Window menu's items and the toolbar's buttons for these windows.
    void addTo(QMenu* windowMenu, QToolBar* toolBar);

    MonitorWindow* showMonitor();
    ConfigPanelWindow* showConfigPanel();
    // Writes the whole show to backup.asc, then shows the editor on it.
    TextEditorWindow* showTextEditor();
    // The cue editor, created and loaded when it is not open.
    CueEditWindow* showCueEditor();
    // The group panel, loaded at its first showing after a close.
    GroupPanelWindow* showGroupPanel();
    ChaserPanelWindow* showChaserPanel();
    // The chaser panel unloaded: its next showing loads it afresh.
    void closeChaserPanel();
    ChaserPanelWindow* chaserPanel() const;
    // The sun clock's window, loaded at its first use.
    SunWindow* showSun();
    // The Volume Control panel, loaded (its mixer discovery) at its first showing.
    VolumeWindow* showVolumePanel();
    // The Media Player window, shown and activated.
    MediaPlayerWindow* showMediaPlayer();
    // The grid window of the patch views and the channel use reports.
    PatchGridWindow* showPatchGrid();
    PatchGridWindow* patchGrid() const;
    // The recording panel, loaded when it is not open.
    RecordWindow* showRecordPanel();
    // The 2D plan, loaded when it is not open, in its normal state.
    PlanWindow* showPlan();
    PlanWindow* planWindow() const;
    // The List View window, as its model last showed it (null: not open).
    ListViewWindow* listView() const;
    // The Channel Options window (null: not open).
    ChannelOptionsWindow* channelOptions() const;
    // The level wheel in its normal state, above all windows when onTop.
    WheelWindow* showWheel(bool onTop);
    WheelWindow* wheelWindow() const;
    // The colour picker, created at its first showing after a close.
    ColourPickerWindow* showColourPicker();
    void hideColourPicker();
    ColourPickerWindow* colourPicker() const;
    // The fixture copy wizard above all windows, loaded when it is not open.
    CopyWizardWindow* showCopyWizard();
    CopyWizardWindow* copyWizard() const;
    // The presentation editor, loaded when it is not open, in its normal state.
    FillerWindow* showPresentationEditor();

private:
    void wireListView();

    Console& console_;
    QMainWindow* main_;
    QPointer<MonitorWindow> monitor_;
    QPointer<ConfigPanelWindow> config_;
    QPointer<TextEditorWindow> editor_;
    QPointer<CueEditWindow> cueEdit_;
    QPointer<GroupPanelWindow> groups_;
    QPointer<ChaserPanelWindow> chasers_;
    QPointer<SunWindow> sun_;
    QPointer<VolumeWindow> volume_;
    QPointer<MediaPlayerWindow> mediaPlayer_;
    QPointer<PatchGridWindow> grid_;
    QPointer<RecordWindow> record_;
    QPointer<PlanWindow> plan_;
    QPointer<ListViewWindow> list_;
    QPointer<ChannelOptionsWindow> chan_;
    QPointer<WheelWindow> wheel_;
    int wheelLoadsPlaced_ = 0;
    QPointer<ColourPickerWindow> picker_;
    QPointer<CopyWizardWindow> wizard_;
    QPointer<FillerWindow> filler_;
    SpotIconList spotIcons_;
};

} // namespace stagora
