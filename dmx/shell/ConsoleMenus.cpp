// The main window's menus and its Files menu wired to the console.

#include "dmx/shell/ConsoleParts.h"

#include "dmx/showfile/ShowListings.h"
#include "dmx/showfile/ShowWriter.h"

namespace stagora {

// The handlers are only stored here; they run when a menu calls them. They capture the parts by
// reference, so they may run only while the parts exist.
void Console::wireMenus()
{
    Parts& p = *parts_;
    MainMenus& m = p.menus;
    m.ProductName = brand.BrandProductName;
    m.FilesMenuClick = [this](int i) { FilesMenuClick(i); };
    m.ClearAllLayers = [&p] { p.engine.ClearAllLayers(); };
    m.SendOutput = [&p] { p.send.SendOutput(); };
    m.manda = [&p] { p.desk.manda(); };
    m.livellogr = [&p] { p.desk.livellogr(); };
    m.livellogrB = [&p] { p.desk.livellogrB(); };
    m.BlackoutGroups = [&p] { p.groupStore.BlackoutGroups(); };
    // Command 2 of the chaser panel does the work, so a stop from the menu takes the panel's path
    // instead of going straight to the chaser engine.
    m.StopAndClearAllChasers = [&p] { p.chaserPanel.ChaserPanelCommand(2); };
    m.RenumberCues = [&p] { p.cues.RenumberCues(); };
    m.OffsetCueNumbers = [&p] { p.cues.OffsetCueNumbers(); };
    m.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };
    m.NextCue = [&p] { p.keys.nextCue(true); };
    m.PreviousCue = [&p] { p.keys.previousCue(); };
    m.WriteShowFile = [&p](const std::string& path) { return stagora::WriteShowFile(p.mem, p.services, path); };
    m.PrintShowListing = [&p](const std::string& path) { return stagora::PrintShowListing(p.mem, p.services, path); };
    m.PrintCueList = [&p](const std::string& path) { return stagora::PrintCueList(p.mem, p.services, path); };
    m.ShowChannelUsageReport = [&p] { p.reports.OpenUsageReport(); };
    m.AssignChannelsToCues = [&p] { p.recorder.AssignChannelsToCues(); };
    m.PatchMenuClick = [&p](int index) { p.patch.PatchMenuClick(index); };
    m.Patch1MenuClick = [&p](int index) { p.patch.Patch1MenuClick(index); };
    m.Patch2MenuClick = [&p](int index) { p.patch.Patch2MenuClick(index); };
    m.CurveMenuClick = [&p](int index) { p.patch.CurveMenuClick(index); };
    // Two steps on one grid window: it is shown first and then told to show the dimmer patch.
    m.ShowDimmerPatchWindow = [&p] {
        p.grid.show();
        p.grid.ShowDimmerPatch();
    };
    m.ExportAdb = [&p] { p.exchange.ExportAdbDialog(); };
    m.ExportStrand = [&p] { p.exchange.ExportStrandDialog(); };
    m.ImportAdb = [&p] { p.exchange.ImportAdb(); };
    m.ImportStrand = [&p] { p.exchange.ImportStrand(); };
    m.ControllerExportClick = [&p](int index) { p.exchange.ControllerMenuClick(index); };
    // The stop reaches the same player object that the outside player commands, the media sync and
    // the media player window are given, so it acts on whatever they started there.
    m.StopMediaPlayer = [&p] { p.mediaPlayer.MP1().Invoke(mp1::Stop); };
    // The keyboard's clear of the intensity channels is the Clear menu's.
    p.keys.ClearIntensityLevels = [&m] { m.ClearLevels(8); };
}

// Indexes 0 to 4 are fixed commands, and those from kFirstRecentEntry on are recent files. An
// index that is neither, such as a negative one, does nothing.
void Console::FilesMenuClick(int index)
{
    ShowFileMenu& menu = parts_->fileMenu;
    switch (index) {
    case 0: menu.NewShow(); break;
    case 1: menu.OpenShowDialog(); break;
    case 2:
        // A new show has no file to save to yet.
        if (mem_->ShowFileName.empty() || mem_->ShowFileName == "Untitled")
            menu.SaveShowAs();
        else
            menu.SaveShow();
        break;
    case 3: menu.SaveShowAs(); break;
    case 4: parts_->dayFiles.SaveAsDayFile(); break;
    default:
        // The menu index is passed on unchanged: it is not a place counted from the first recent
        // file.
        if (index >= kFirstRecentEntry)
            menu.OpenRecentEntry(index);
        break;
    }
}

} // namespace stagora
