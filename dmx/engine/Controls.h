#pragma once
// Models of the window controls whose behaviour the console relies on:
// setting a new value from code runs the control's change handler inside
// the setter (as a user's move does), setting the same value runs nothing,
// and a value outside the range is refused. Windows mirror these models and
// forward the user's moves to them; tests drive them directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// What every control of a form shows besides its value: caption, visibility,
// enabled state and place (twips). Each setter tells the window (onView) only
// when something changed; none runs a handler.
class ControlLook {
public:
    const std::string& caption() const { return caption_; }
    bool visible() const { return visible_; }
    bool enabled() const { return enabled_; }
    long top() const { return top_; }
    long width() const { return width_; }
    long height() const { return height_; }

    void setCaption(const std::string& c) { set(caption_, c); }
    void setVisible(bool v) { set(visible_, v); }
    void setEnabled(bool e) { set(enabled_, e); }
    void setTop(long t) { set(top_, t); }
    void setWidth(long w) { set(width_, w); }
    void setHeight(long h) { set(height_, h); }

    std::function<void()> onView;

protected:
    template <typename T>
    void set(T& field, const T& v)
    {
        if (field == v)
            return;
        field = v;
        if (onView)
            onView();
    }

private:
    std::string caption_;
    bool visible_ = true, enabled_ = true;
    long top_ = 0, width_ = 0, height_ = 0;
};

// A check box, or an option button (optionButton): ticking or clearing it
// from code runs its Click as a user's click does when the value changes; an
// option button runs it only when it becomes ticked. Option buttons of one
// frame are ticked with TickOption, which clears the others first.
class ToggleControl : public ControlLook {
public:
    explicit ToggleControl(bool optionButton = false) : option_(optionButton) {}
    bool value() const { return value_; }
    void setValue(bool v)
    {
        if (v == value_)
            return;
        value_ = v;
        if (onView)
            onView();
        if (onClick && (v || !option_))
            onClick();
    }
    std::function<void()> onClick;

private:
    bool option_;
    bool value_ = false;
};

template <typename Options>
void TickOption(Options& group, std::size_t index)
{
    for (std::size_t k = 0; k < group.size(); ++k)
        if (k != index)
            group[k].setValue(false);
    if (index < group.size())
        group[index].setValue(true);
}

// A text box: a new text from code runs its Change handler.
class TextControl : public ControlLook {
public:
    const std::string& text() const { return text_; }
    void setText(const std::string& t)
    {
        if (t == text_)
            return;
        text_ = t;
        if (onView)
            onView();
        if (onChange)
            onChange();
    }
    std::function<void()> onChange;

private:
    std::string text_;
};

// A list box or combo box: choosing another entry from code runs its Click.
class ListControl : public ControlLook {
public:
    const std::vector<std::string>& items() const { return items_; }
    int listIndex() const { return index_; }
    void clear()
    {
        items_.clear();
        index_ = -1;
        if (onView)
            onView();
    }
    void addItem(const std::string& item)
    {
        items_.push_back(item);
        if (onView)
            onView();
    }
    // False for an index outside -1..count-1 (nothing changes).
    bool setListIndex(int i)
    {
        if (i < -1 || i >= int(items_.size()))
            return false;
        if (i == index_)
            return true;
        index_ = i;
        if (onView)
            onView();
        if (onClick && i >= 0)
            onClick();
        return true;
    }
    std::function<void()> onClick;

private:
    std::vector<std::string> items_;
    int index_ = -1;
};

} // namespace stagora
