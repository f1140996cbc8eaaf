#pragma once
// The DMX output monitor "DMX Output" as a model: 512 cells of the bank the
// fader screen shows, each with its channel number and the level of one of
// thirteen sources (patched output, mixed output, chasers 1-8, groups,
// Preset A, Preset B) in percent, hexadecimal or decimal. Its cells toggle,
// flash and select channels; "&Grab on B" copies the source into Preset B.
// The window paints Label4/Label5 and forwards presses and drags here.

#include "dmx/engine/MouseButton.h"
#include "dmx/engine/StatusPanels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;

enum class MonitorFormat { Decimal = 0, Hexadecimal = 1, Percentage = 2 }; // Option1(0), (1), (2)

// What the monitor asks of other windows; an unset hook is skipped.
struct MonitorHooks {
    std::function<void()> manda, livellogr, livellogrB, ShowCueStatus;
    // The fader screen's "/" (break the crossfade here): visible while a fade runs.
    std::function<bool()> BreakButtonVisible;
    std::function<void()> PressBreakButton;
    // The fader screen's bank button.
    std::function<void()> BankButtonClick;
    // The main window's Clear menu item (4 "Preset A", 8 intensity channels on Preset A).
    std::function<void(int item)> ClearMenuItem;
    // The shared selection.
    std::function<void()> AddRangeToSelection, RemoveFromSelection, SwapRangeEnds, ShowSelection;
    // The level wheel, shown on top; the Channel Options window for EditChannel(0).
    std::function<void()> ShowWheel, ShowChannelOptions;
    // The window: put on top of all windows or back into the normal order.
    std::function<void(bool)> SetTopmost;
};

class Dmxtester {
public:
    static constexpr int kCells = 512;
    static constexpr int kSources = 13;

    Dmxtester(ShowMemory& mem, StatusPanels& status);
    Dmxtester(const Dmxtester&) = delete;
    Dmxtester& operator=(const Dmxtester&) = delete;

    MonitorHooks hooks;
    // The cells changed (texts or numbers): the window repaints when it next may.
    std::function<void()> onCellsChanged;
    // Any other control changed (source list, options, bank button).
    std::function<void()> onView;

    // ---- Lifecycle ----
    // The window's load: at the last closed place, on top, entry 0, cells filled.
    void Load();
    // The window's unload: its place is kept for the next opening in this run.
    void Unload(double topTwips, double leftTwips);
    bool open() const;
    double MonitorTop = 0, MonitorLeft = 0; // twips; 0 before the first closing

    // ---- Cells ----
    void RefreshLabel();
    void Attivazione();
    const std::string& LevelCell(int i) const { return Label4_[std::size_t(cellIndex(i))]; }
    const std::string& NumberCell(int i) const { return Label5_[std::size_t(cellIndex(i))]; }
    long ChannelOfCell(int i) const;

    // ---- Controls ----
    static const char* SourceName(int index);
    int source() const { return source_; }
    void SelectSource(int index); // -1: none (every level cell empty)
    MonitorFormat format() const { return format_; }
    void SelectFormat(MonitorFormat f);
    bool AutoRefresh() const { return autoRefresh_; }
    void AutoRefreshClick(bool ticked);
    bool Timer1Enabled() const { return timer1_; }
    void Timer1Tick() { RefreshLabel(); }
    bool AlwaysOnTop() const { return onTop_; }
    void AlwaysOnTopClick(bool ticked);
    void Activate() { RefreshLabel(); }
    const std::string& BankCaption() const { return bankCaption_; }
    bool BankButtonVisible() const;
    void BankButtonClick();
    // The fader screen turned to another bank: caption and cell numbers follow.
    void BankChanged();

    // ---- Actions ----
    void GrabMonitorToPresetB();
    void MonitorCellPress(int i, MouseButton b);
    void MonitorCellRelease(int i, MouseButton b);
    // highlighted: the number cell is painted red (the channel is selected).
    void ChannelCellPress(int i, MouseButton b, bool highlighted);
    void ChannelCellDragOver(int i);
    void ClearPress(MouseButton b);

private:
    static int cellIndex(int i) { return i >= 1 && i <= kCells ? i : 0; }
    // The selected source's level of channel n; false with no source.
    bool sourceLevel(long n, long& v) const;
    // Level v in the chosen format.
    const std::string& text(long v);
    static void call(const std::function<void()>& f)
    {
        if (f)
            f();
    }
    void view() { call(onView); }

    ShowMemory& mem_;
    StatusPanels& status_;
    std::array<std::string, kCells + 1> Label4_{}, Label5_{};
    int source_ = -1;
    MonitorFormat format_ = MonitorFormat::Percentage;
    bool autoRefresh_ = false;
    bool timer1_ = true;
    bool onTop_ = true;
    std::string bankCaption_ = "513 -> 1024";
    std::string scratch_;
};

} // namespace stagora
