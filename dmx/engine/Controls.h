#pragma once
// Models of the window controls whose behaviour the console relies on:
// setting a new value from code runs the control's change handler inside
// the setter (as a user's move does), setting the same value runs nothing,
// and a value outside the range is refused. Windows mirror these models and
// forward the user's moves to them; tests drive them directly.

#include <cstdint>
#include <functional>
#include <string>

namespace stagora {

class SliderControl {
public:
    SliderControl(int min = 0, int max = 100, int value = 0) : min_(min), max_(max), value_(value) {}

    int value() const { return value_; }
    int min() const { return min_; }
    int max() const { return max_; }

    // False when the value is outside the range (nothing changes).
    bool setValue(int v)
    {
        if (v < min_ || v > max_)
            return false;
        if (v == value_)
            return true;
        value_ = v;
        if (onView)
            onView();
        if (onChange)
            onChange(v);
        return true;
    }

    std::function<void(int)> onChange; // the control's own change handler
    std::function<void()> onView;      // the window mirrors the new value

private:
    int min_, max_, value_;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kYellow{255, 255, 0}, kMagenta{255, 0, 255};
inline constexpr Rgb kRed{255, 0, 0}, kCyan{0, 255, 255}, kLightGreen{128, 255, 128}, kLightGrey{192, 192, 192};
// The system's colour of frames and buttons.
inline constexpr Rgb kButtonFace{212, 208, 200};

// A label: caption, colour and visibility; each written only when it differs.
class LabelControl {
public:
    const std::string& caption() const { return caption_; }
    Rgb color() const { return color_; }
    bool visible() const { return visible_; }

    void setCaption(const std::string& c) { set(caption_, c); }
    void setColor(Rgb c) { set(color_, c); }
    void setVisible(bool v) { set(visible_, v); }

    int writes() const { return writes_; }
    std::function<void()> onView;

private:
    template <typename T>
    void set(T& field, const T& v)
    {
        if (field == v)
            return;
        field = v;
        ++writes_;
        if (onView)
            onView();
    }
    std::string caption_;
    Rgb color_{};
    bool visible_ = true;
    int writes_ = 0;
};

// A window timer: the console's pulse runs its handler every Interval ms
// while it is enabled.
struct TimerControl {
    bool Enabled = false;
    int Interval = 0; // ms
    std::function<void()> onTimer;
};

} // namespace stagora
