/*
 * Changes the Preset A levels of the selected channels, by a difference or to one common level,
 * then calls manda and livellogr. A wheel delta goes from WheelMoved into slider1, whose onChange
 * runs WheelSliderMoved; there the slider's distance from WheelLastValue becomes the difference.
 * Buttons and pictures go through setSelected and leave the slider alone. SelectedChannels[0]
 * holds the number of channels, which stand from index 1 on.
 */
#include "dmx/mltools/LevelWheel.h"

#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

ruota::ruota(ShowMemory& mem) : mem_(mem)
{
    slider1.onChange = [this](int) { WheelSliderMoved(); };
    Command2.setVisible(false);
}

void ruota::Show(bool onTop, bool lightWindowButton)
{
    if (!loaded_)
        Load();
    if (lightWindowButton)
        Command2.setVisible(true);
    visible_ = true;
    if (ShowWindow)
        ShowWindow(onTop);
}

void ruota::Hide()
{
    visible_ = false;
    if (HideWindow)
        HideWindow();
}

void ruota::Load()
{
    // The default place is stored, so later loads reuse it even if the main window's width
    // changes, until QueryUnload replaces it. Without MainWindowWidth it is 19200 - 2500 = 16700.
    if (!WheelWindowLeft)
        WheelWindowLeft = (MainWindowWidth ? MainWindowWidth() : 19200) - 2500;
    Top = WheelWindowTop.value_or(0);
    Left = *WheelWindowLeft;
    WheelLastValue = 0;
    // A fresh window's slider stands at 0 without a change of levels.
    auto change = std::move(slider1.onChange);
    slider1.onChange = nullptr;
    slider1.setValue(0);
    slider1.onChange = std::move(change);
    Command2.setVisible(false);
    const int divisor = mem_.WheelDivisor;
    ticks_ = {false, divisor == 60, divisor == 20, divisor == 10};
    loaded_ = true;
    ++loads_;
    view();
}

void ruota::Activate() { WheelLastValue = 0; }

void ruota::QueryUnload(long top, long left)
{
    loaded_ = false;
    visible_ = false;
    // During a crossfade the window just goes: the Escape below would end the fade.
    if (mem_.CrossfadeState >= 0)
        return;
    mem_.RecordTarget = -1;
    if (ClearTopmost)
        ClearTopmost();
    WheelWindowTop = top;
    WheelWindowLeft = left;
    if (EscapeAll)
        EscapeAll();
    Command2.setVisible(false);
}

void ruota::mixAndRedraw()
{
    if (manda)
        manda();
    if (livellogr)
        livellogr();
}

void ruota::WheelSliderMoved()
{
    const int v = slider1.value();
    const long n = mem_.SelectedChannels[0];
    if (n > 0) {
        // Moving the slider down raises the levels: from 0 to -10, d is -10 and a level of 100
        // becomes 110. The clamp drops any excess, so 250 goes to 255 and, on the way back, to
        // 245.
        const Integer d = Integer(v - WheelLastValue);
        for (long i = 1; i <= n; ++i) {
            const long c = mem_.SelectedChannels[i];
            if (c >= 1 && c <= kMaxChannels)
                mem_.PresetA[c] = std::clamp<Long>(mem_.PresetA[c] - d, 0, 255);
        }
        WheelLastValue = Integer(v);
    }
    mixAndRedraw();
}

void ruota::setSelected(int level)
{
    const long n = mem_.SelectedChannels[0];
    for (long i = 1; i <= n; ++i) {
        const long c = mem_.SelectedChannels[i];
        if (c >= 1 && c <= kMaxChannels)
            mem_.PresetA[c] = std::clamp(level, 0, 255);
    }
    mixAndRedraw();
}

void ruota::Command1Click(int k)
{
    if (k < 0 || k > 10)
        return;
    // Products ending in .5 go to the even neighbour: k = 5 gives 127.5 and so 128, k = 3 gives
    // 76.5 and so 76.
    setSelected(int(RoundHalfEven(k * 25.5)));
    if (FocusSlider)
        FocusSlider();
}

void ruota::Image1Click(int n)
{
    if (n >= 1 && n <= 6)
        setSelected(kPictureLevels[std::size_t(n)]);
}

void ruota::Command2Click()
{
    if (ShowFirstSelectedFixture)
        ShowFirstSelectedFixture();
}

void ruota::WheelSpeedMenuClick(int index)
{
    static constexpr int kDivisors[] = {0, 60, 20, 10};
    if (index < 0 || index > 3)
        return;
    mem_.WheelDivisor = kDivisors[index];
    ticks_ = {false, index == 1, index == 2, index == 3};
    view();
}

void ruota::WheelMoved(long delta)
{
    // The wheel is off while its speed is "disabled".
    if (mem_.WheelDivisor == 0)
        return;
    // A smaller divisor is faster: a notch of 120 gives 2 at 60 and 12 at 10.
    const long long q = RoundHalfEven(double(delta) / mem_.WheelDivisor);
    slider1.setValue(int(std::clamp<long long>(slider1.value() - q, -255, 255)));
}

} // namespace stagora
