#pragma once
// The Level wheel (ruota, caption "Wheel") as a model: a slider from -255 to
// 255 that moves every channel of SelectedChannels up or down by the same
// amount, eleven buttons for 0 % .. 100 % and six pictures for full .. 0,
// the mouse-wheel speed items, "M.L. Window" for a fixture picked on the
// plan, and the window's load, activation and close. The window mirrors it.

#include "dmx/engine/Controls.h"
#include "dmx/engine/ShowMemory.h"

#include <array>
#include <functional>
#include <optional>

namespace stagora {

class ruota {
public:
    static constexpr const char* kCaption = "Wheel";
    static constexpr long kWidth = 1395, kHeight = 2325;
    static constexpr const char* kSpeedItems[4] = {"&Disable wheel", "&Low Speed", "&Medium Speed", "&High Speed"};
    // The pictures' levels, top (1) to bottom (6).
    static constexpr std::array<int, 7> kPictureLevels{0, 255, 204, 153, 102, 51, 0};

    explicit ruota(ShowMemory& mem);
    ruota(const ruota&) = delete;
    ruota& operator=(const ruota&) = delete;

    // Shown in its normal state, loaded first when it is not; onTop keeps it
    // above all windows, lightWindowButton shows "M.L. Window".
    void Show(bool onTop, bool lightWindowButton = false);
    // Hidden, keeping its slider and button (Escape, the plan).
    void Hide();
    bool Loaded() const { return loaded_; }
    // How many times it has been loaded: a new load opens at Top, Left.
    int loads() const { return loads_; }
    bool Visible() const { return visible_; }

    // Loaded (a first showing, or a use of its slider) without being shown.
    void Load();
    void Activate();
    // The close box at the window's place.
    void QueryUnload(long top, long left);

    // The slider's Scroll and Change: the relative change.
    void WheelSliderMoved();
    // Button k (0..10): k x 10 %.
    void Command1Click(int k);
    // Picture n (1..6).
    void Image1Click(int n);
    // "M.L. Window".
    void Command2Click();
    void WheelSpeedMenuClick(int index);
    bool speedTicked(int item) const { return item >= 0 && item <= 3 && ticks_[std::size_t(item)]; }
    // A mouse-wheel delta (120 a notch): forward raises the levels.
    void WheelMoved(long delta);

    SliderControl slider1{-255, 255, 0};
    ControlLook Command2; // "M.L. Window", hidden until the plan picks a fixture
    Integer WheelLastValue = 0;
    // Where the window was last closed; empty until then.
    std::optional<long> WheelWindowTop, WheelWindowLeft;
    long Top = 0, Left = 0;
    // The main window's width (twips): a first load opens 2500 twips left of
    // it (19200 while unset).
    std::function<long()> MainWindowWidth;

    // The fader screen's mix and redraw, the shell's Escape, the first
    // selected fixture in the Moving Light Window.
    std::function<void()> manda, livellogr, EscapeAll, ShowFirstSelectedFixture;
    // The window: shown (onTop: above all windows), hidden, out of the
    // top-most order, the focus to the slider, any other change.
    std::function<void(bool onTop)> ShowWindow;
    std::function<void()> HideWindow, ClearTopmost, FocusSlider, onView;

private:
    void setSelected(int level);
    void mixAndRedraw();
    void view()
    {
        if (onView)
            onView();
    }

    ShowMemory& mem_;
    bool loaded_ = false, visible_ = false;
    int loads_ = 0;
    std::array<bool, 4> ticks_{};
};

} // namespace stagora
