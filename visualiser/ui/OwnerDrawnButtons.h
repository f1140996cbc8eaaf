#pragma once
// Push buttons that draw themselves: a three-dimensional frame by their
// state and following the pointer in and out (CFlatButton), a colour swatch,
// and two link-style text buttons whose text changes colour when pressed,
// hovered or marked. Colours are 0x00BBGGRR (red in the low byte).

#include <QAbstractButton>

#include <cstdint>

class QPainter;

namespace stagora::vis {

QColor ColourOf(std::uint32_t colour);

enum class EdgeKind { Raised, Sunken, Etched, Bump };

struct ItemState {
    bool selected = false; // pressed
    bool focus = false;
};

class CFlatButton : public QAbstractButton {
public:
    explicit CFlatButton(QWidget* parent = nullptr);
    ~CFlatButton() override;

    // 0 unchecked, 1 checked, anything else indeterminate; redraws at once.
    void SetCheck(int state);
    int CheckState() const { return checkState_; }
    // Bit 0: the pointer is over the button; 2: following switched off for good.
    std::uint8_t HoverState() const { return hoverState_; }
    // The frame the last paint drew (none for the text buttons).
    EdgeKind LastEdge() const { return lastEdge_; }
    int PaintCount() const { return paintCount_; }

    // Following the pointer; the program gets these from Qt's enter and leave events.
    void PointerEntered();
    void PointerLeft();

protected:
    virtual int OnMouseEnter() { return 0; }
    virtual void OnMouseLeave() {}
    virtual void DrawItem(QPainter& dc, const QRect& rect, const ItemState& state);
    virtual void DrawContent(QPainter& dc, const QRect& rect, const ItemState& state);
    void RedrawNow();

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int checkState_ = 0;
    std::uint8_t hoverState_ = 0;
    EdgeKind lastEdge_ = EdgeKind::Raised;
    int paintCount_ = 0;
};

class CColourButton : public CFlatButton {
public:
    using CFlatButton::CFlatButton;
    void SetColour(std::uint32_t colour);
    std::uint32_t Colour() const { return colour_; }

protected:
    void DrawContent(QPainter& dc, const QRect& rect, const ItemState& state) override;

private:
    std::uint32_t colour_ = 0;
};

// Colours and mark shared by the two text buttons.
class CTextButtonBase : public CFlatButton {
public:
    using CFlatButton::CFlatButton;
    void SetColours(std::uint32_t normal, std::uint32_t marked, std::uint32_t active);
    void SetMark(std::int32_t value);
    // Several buttons can share one mark; null goes back to the button's own.
    void SetMarkSource(std::int32_t* source);
    std::int32_t Mark() const { return *markSource_; }
    std::uint32_t NormalColour() const { return normalColour_; }
    std::uint32_t ActiveColour() const { return activeColour_; }
    std::uint32_t MarkedColour() const { return markedColour_; }
    // The colour the text is drawn in for a state.
    virtual std::uint32_t TextColour(const ItemState& state) const = 0;

protected:
    void DrawItem(QPainter& dc, const QRect& rect, const ItemState& state) override;
    void FillBackground(QPainter& dc, const QRect& rect);
    std::uint32_t RestingColour() const { return *markSource_ ? markedColour_ : normalColour_; }

private:
    std::uint32_t normalColour_ = 0x00FF0000;
    std::uint32_t activeColour_ = 0x00C04040;
    std::uint32_t markedColour_ = 0x00800000;
    std::int32_t ownMark_ = 0;
    std::int32_t* markSource_ = &ownMark_;
};

class CTextButton : public CTextButtonBase {
public:
    using CTextButtonBase::CTextButtonBase;
    std::uint32_t TextColour(const ItemState& state) const override;

protected:
    void DrawContent(QPainter& dc, const QRect& rect, const ItemState& state) override;
};

class CHoverTextButton : public CTextButtonBase {
public:
    static constexpr int kFocusRect = 1;
    static constexpr int kEllipseNormal = 2;
    static constexpr int kEllipseFocused = 4;
    static constexpr int kFollowPointer = 8;

    explicit CHoverTextButton(int options, QWidget* parent = nullptr);
    std::uint32_t TextColour(const ItemState& state) const override;

protected:
    int OnMouseEnter() override;
    void OnMouseLeave() override;
    void DrawContent(QPainter& dc, const QRect& rect, const ItemState& state) override;

private:
    int options_ = 0;
};

} // namespace stagora::vis
