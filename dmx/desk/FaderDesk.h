#pragma once
// The fader screen's two preset banks as a model: the 64 faders, their level
// and channel-number labels, the page tabs and the bank button, the manual
// crossfader and the grand master fader, with the idle mix `manda`.
// The window mirrors these controls and forwards the user's moves to them.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;
class StatusPanels;

class FaderDesk {
public:
    FaderDesk(ShowMemory& mem, Output& output, StatusPanels* status = nullptr);
    FaderDesk(const FaderDesk&) = delete;
    FaderDesk& operator=(const FaderDesk&) = delete;

    // The idle mix: Preset A and B by the manual crossfader into the output
    // layer (highest wins), then one send. Nothing while a crossfade runs.
    void manda();
    // Change handler of fader i (1..32 Preset A, 33..64 Preset B).
    void PresetFaderMoved(int i);
    // Bring the faders and labels of the shown page in line with the layers.
    void livellogr();
    void livellogrB();

    // Level button above fader i: left press toggles full/zero, right press flashes.
    void LevelButtonDown(int i, bool rightButton);
    void LevelButtonUp(int i, bool rightButton);

    // The channel-number labels of the shown page.
    void NumberFaders();
    // Page tab t (1..16) chosen: the page change.
    void SelectPageTab(int t);
    int selectedTab() const { return selectedTab_; }
    const std::string& tabCaption(int t) const { return tabCaptions_[std::size_t(t >= 1 && t <= 16 ? t : 0)]; }
    // Bank button: next bank of 512 channels, then the first tab of it.
    void BankButtonClick();
    void CycleUniversePage();
    void UpdatePageButton();
    const std::string& bankButtonCaption() const { return bankCaption_; }
    bool bankButtonVisible() const { return bankVisible_; }

    // Grand master fader shows 100 - grand master; the manual crossfader 0..100.
    void mastervalue();

    // Text of a level on the labels (hexadecimal or the level label table).
    std::string LevelText(long level) const;

    std::array<SliderControl, 65> VScroll1;      // 1..64, value = 255 - level
    std::array<LabelControl, 65> level1;         // level labels
    std::array<LabelControl, 65> Numerofader1;   // channel numbers
    SliderControl Slider4{0, 100, 0};            // manual crossfader
    SliderControl Slider1{0, 100, 0};            // grand master fader
    // The window is told when tabs or the bank button change.
    std::function<void()> onPagingView;
    // A new page is shown (the selection highlight follows it).
    std::function<void()> onPageChanged;
    // Another bank of 512 channels is shown (the output monitor follows it).
    std::function<void()> onBankChanged;

private:
    long channelOf(int i) const;
    // The text of a channel's level label: the group layer's level when it
    // is above the preset, else the preset's level.
    std::string shownText(long preset, long group) const;
    void captionTabs();

    ShowMemory& mem_;
    Output& output_;
    StatusPanels* status_;
    std::array<std::string, 17> tabCaptions_;
    int selectedTab_ = 1;
    std::string bankCaption_ = "513 -> 1024";
    bool bankVisible_ = false;
};

} // namespace stagora
