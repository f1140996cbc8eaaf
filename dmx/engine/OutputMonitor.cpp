/*
 * Shows one source's levels for a bank of 512 channels as cell texts, and turns presses on the
 * cells into Preset A levels and channel selections. A change of source or format, or of bank
 * while the monitor is open, ends in RefreshLabel, which reads through sourceLevel, formats
 * through text and reports when a cell's text differs. The levels are shared with the step thread,
 * so the loops that read many channels hold OutputLock.
 */
#include "dmx/engine/OutputMonitor.h"

#include "dmx/engine/ShowMemory.h"

#include <cstdio>
#include <mutex>

namespace stagora {

namespace {

// The position here is the source index that sourceLevel switches on, so the two orders must
// change together.
constexpr const char* kSourceNames[Dmxtester::kSources] = {
    "Show All Patched DMX Output Level",
    "Show All DMX Channels Level",
    "Show Chaser1 Level",
    "Show Chaser2 Level",
    "Show Chaser3 Level",
    "Show Chaser4 Level",
    "Show Chaser5 Level",
    "Show Chaser6 Level",
    "Show Chaser7 Level",
    "Show Chaser8 Level",
    "Show Group Level",
    "Show DMX Channels Level on Preset A",
    "Show DMX Channels Level on Preset B",
};

// Texts of the levels 0..255, built once: a refresh after every send must
// not format 512 numbers.
struct LevelTexts {
    std::array<std::string, 256> hex, dec;
    LevelTexts()
    {
        // Hexadecimal is padded with a zero and decimal with blanks: level 7 gives "07" and "  7".
        char buf[8];
        for (int v = 0; v < 256; ++v) {
            std::snprintf(buf, sizeof buf, "%02X", v);
            hex[std::size_t(v)] = buf;
            std::snprintf(buf, sizeof buf, "%3d", v);
            dec[std::size_t(v)] = buf;
        }
    }
};
const LevelTexts& Texts()
{
    // Built on the first call; the language makes that initialisation run once even if two threads
    // arrive together.
    static const LevelTexts t;
    return t;
}

// Slot d of the patched output is byte d - 1 of the map's third block.
constexpr long kOutputBlock = 2 * kExternalBlockSize;

} // namespace

Dmxtester::Dmxtester(ShowMemory& mem, StatusPanels& status) : mem_(mem), status_(status) {}

bool Dmxtester::open() const { return mem_.MonitorOpen == -1; }

const char* Dmxtester::SourceName(int index)
{
    return index >= 0 && index < kSources ? kSourceNames[index] : "";
}

// PageBank counts from 0 and cells from 1: cell 1 of bank 1 is channel 513, cell 512 is channel
// 1024.
long Dmxtester::ChannelOfCell(int i) const { return long(mem_.PageBank) * kCells + i; }

void Dmxtester::Load()
{
    // Must come before BankChanged below, which fills the cells only while open() holds.
    mem_.MonitorOpen = -1;
    // A new window: its controls as designed.
    autoRefresh_ = false;
    timer1_ = true;
    onTop_ = true;
    format_ = MonitorFormat::Percentage;
    // Forgets the source of an earlier opening; otherwise SelectSource(0) would return early when
    // entry 0 was still chosen.
    source_ = -1;
    Attivazione();
    if (hooks.SetTopmost)
        hooks.SetTopmost(true);
    SelectSource(0);
    BankChanged();
}

void Dmxtester::Unload(double topTwips, double leftTwips)
{
    MonitorTop = topTwips;
    MonitorLeft = leftTwips;
    mem_.MonitorOpen = 0;
}

bool Dmxtester::sourceLevel(long n, long& v) const
{
    switch (source_) {
    case 0: v = mem_.ExternalMap[kOutputBlock + n - 1]; return true;
    case 1: v = mem_.OutputLayer[n]; return true;
    case 10: v = mem_.GroupLayer[n]; return true;
    case 11: v = mem_.PresetA[n]; return true;
    case 12: v = mem_.PresetB[n]; return true;
    default:
        // Entries 2 to 9 use chaser layers 1 to 8, so "Show Chaser1 Level" at index 2 reads layer
        // 1.
        if (source_ >= 2 && source_ <= 9) {
            v = mem_.ChaserLayers[std::size_t(source_ - 1)][n];
            return true;
        }
        return false;
    }
}

const std::string& Dmxtester::text(long v)
{
    // A level beyond the table shows as its end, never as another cell's text.
    if (format_ == MonitorFormat::Percentage)
        return mem_.LevelLabels[v < 0 ? 0 : v > 255 ? 255 : v];
    const bool hex = format_ == MonitorFormat::Hexadecimal;
    if (v >= 0 && v <= 255)
        return (hex ? Texts().hex : Texts().dec)[std::size_t(v)];
    // Levels outside the table are formatted here. The returned reference points to scratch_,
    // which the next such call overwrites, so the caller must copy the text before asking again.
    char buf[24];
    if (hex)
        std::snprintf(buf, sizeof buf, "%02lX", static_cast<unsigned long>(static_cast<std::uint32_t>(v)));
    else
        std::snprintf(buf, sizeof buf, "%3ld", v);
    scratch_ = buf;
    return scratch_;
}

void Dmxtester::RefreshLabel()
{
    const long base = long(mem_.PageBank) * kCells;
    // Index 0 stays unused, so array positions match cell numbers.
    std::array<long, kCells + 1> levels{};
    std::array<bool, kCells + 1> shown{};
    {
        // The step thread writes the map and the layers: copy the bank's
        // slots under its lock.
        std::lock_guard<std::mutex> lock(mem_.OutputLock);
        for (int i = 1; i <= kCells; ++i)
            shown[std::size_t(i)] = sourceLevel(base + i, levels[std::size_t(i)]);
    }
    // Formatting and comparing work on the copies after the lock is released, so the step thread
    // is not held up by string work.
    bool changed = false;
    for (int i = 1; i <= kCells; ++i) {
        std::string& cell = Label4_[std::size_t(i)];
        const long v = levels[std::size_t(i)];
        if (!shown[std::size_t(i)]) {
            if (!cell.empty()) {
                cell.clear();
                changed = true;
            }
            continue;
        }
        if (const std::string& t = text(v); cell != t) {
            cell = t;
            changed = true;
        }
    }
    if (changed)
        call(onCellsChanged);
}

void Dmxtester::Attivazione()
{
    const long base = long(mem_.PageBank) * kCells;
    for (int i = 1; i <= kCells; ++i)
        Label5_[std::size_t(i)] = std::to_string(base + i);
    // Reported without a comparison because the channel numbers were rewritten; RefreshLabel
    // reports only changed level texts.
    call(onCellsChanged);
    RefreshLabel();
}

void Dmxtester::SelectSource(int index)
{
    // Index -1 is accepted and empties the level cells. Choosing the current source again does
    // nothing, not even a refresh.
    if (index < -1 || index >= kSources || index == source_)
        return;
    source_ = index;
    view();
    RefreshLabel();
}

void Dmxtester::SelectFormat(MonitorFormat f)
{
    format_ = f;
    view();
    RefreshLabel();
}

void Dmxtester::AutoRefreshClick(bool ticked)
{
    autoRefresh_ = ticked;
    timer1_ = ticked;
    view();
}

void Dmxtester::AlwaysOnTopClick(bool ticked)
{
    onTop_ = ticked;
    if (hooks.SetTopmost)
        hooks.SetTopmost(ticked);
    view();
}

bool Dmxtester::BankButtonVisible() const { return mem_.ChannelCount > 512; }

void Dmxtester::BankButtonClick() { call(hooks.BankButtonClick); }

void Dmxtester::BankChanged()
{
    // The caption names the bank the button leads to, not the one shown. With 1024 channels, bank
    // 1 offers "1 -> 512", since no third bank exists.
    switch (mem_.PageBank) {
    case 0: bankCaption_ = "513 -> 1024"; break;
    case 1: bankCaption_ = mem_.ChannelCount < 1025 ? "1 -> 512" : "1025 -> 1536"; break;
    case 2: bankCaption_ = "1536 -> 2048"; break;
    default: bankCaption_ = "0 -> 512"; break;
    }
    view();
    if (open())
        Attivazione();
}

void Dmxtester::GrabMonitorToPresetB()
{
    // A running crossfade stops where it is first.
    if (hooks.BreakButtonVisible && hooks.BreakButtonVisible())
        call(hooks.PressBreakButton);
    // Source 12 is Preset B itself, so there is nothing to copy. The copy covers channels up to
    // ChannelCount, not just the bank shown.
    if (source_ >= 0 && source_ != 12) {
        // The step thread writes the map and the layers, and Preset B in merge mode.
        std::lock_guard<std::mutex> lock(mem_.OutputLock);
        for (long x = 1; x <= mem_.ChannelCount; ++x) {
            long v = 0;
            if (sourceLevel(x, v))
                mem_.PresetB[x] = Long(v);
        }
    }
    // Nothing is sent: the output changes at the next mix.
    call(hooks.livellogrB);
}

void Dmxtester::MonitorCellPress(int i, MouseButton b)
{
    if (i < 1 || i > kCells)
        return;
    const long n = ChannelOfCell(i);
    if (b == MouseButton::Left) {
        // A left press toggles: level 100 goes to 255, and the next press takes 255 to 0, or to
        // 254 where DimmerType is above 59.
        if (mem_.PresetA[n] == 255)
            mem_.PresetA[n] = mem_.DimmerType[n] > 59 ? 254 : 0;
        else
            mem_.PresetA[n] = 255;
    } else if (b == MouseButton::Right) {
        mem_.PresetA[n] = 255;
        status_.setText(1, "Flash for channel " + std::to_string(n));
    } else {
        return;
    }
    call(hooks.manda);
    call(hooks.livellogr);
}

void Dmxtester::MonitorCellRelease(int i, MouseButton b)
{
    if (i < 1 || i > kCells || b != MouseButton::Right)
        return;
    call(hooks.ShowCueStatus);
    // The flash ends at 0 whatever level the channel had before the press.
    mem_.PresetA[ChannelOfCell(i)] = 0;
    call(hooks.manda);
    call(hooks.livellogr);
}

void Dmxtester::ChannelCellPress(int i, MouseButton b, bool highlighted)
{
    if (i < 1 || i > kCells)
        return;
    const Integer n = Integer(ChannelOfCell(i));
    if (b == MouseButton::Left) {
        mem_.DragSource = 0;
        mem_.RecordTarget = -1;
        // Remembers the pressed channel as the fixed end of a range; ChannelCellDragOver sets the
        // other end and goes on only while DragSource is 0.
        mem_.EditChannel[0] = n;
        if (highlighted)
            call(hooks.RemoveFromSelection);
        else
            call(hooks.ShowWheel);
    } else if (b == MouseButton::Right) {
        mem_.EditChannel[0] = n;
        call(hooks.ShowChannelOptions);
    }
}

void Dmxtester::ChannelCellDragOver(int i)
{
    if (i < 1 || i > kCells || mem_.DragSource != 0)
        return;
    mem_.RecordTarget = -1;
    mem_.EditChannel[1] = Integer(ChannelOfCell(i));
    // Dragging backwards from channel 20 to 5 leaves the second end below the first, so the ends
    // are swapped before the range is added.
    if (mem_.EditChannel[1] < mem_.EditChannel[0])
        call(hooks.SwapRangeEnds);
    call(hooks.AddRangeToSelection);
    call(hooks.ShowSelection);
}

void Dmxtester::ClearPress(MouseButton b)
{
    if (!hooks.ClearMenuItem)
        return;
    if (b == MouseButton::Left)
        hooks.ClearMenuItem(8);
    else if (b == MouseButton::Right)
        hooks.ClearMenuItem(4);
}

} // namespace stagora
