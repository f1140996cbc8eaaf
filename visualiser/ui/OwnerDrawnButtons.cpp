/*
 * Paints push buttons entirely in code and repaints them when their state changes. paintEvent
 * turns Qt's pressed and focus state into an ItemState for the virtual DrawItem, which frames the
 * button and calls the virtual DrawContent; the text buttons override DrawItem to leave out the
 * frame. Enter and leave events pass through one hover byte that decides whether the virtual hooks
 * run. Setters store the new value before they repaint, so drawing reads current fields.
 */
#include "visualiser/ui/OwnerDrawnButtons.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyle>

namespace stagora::vis {

// The low byte is red, so 0x00C04040 gives red 64, green 64 and blue 192; the top byte is ignored.
QColor ColourOf(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {
// One ring of a frame: top and left in one colour, bottom and right in another.
void DrawRing(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    dc.setPen(topLeft);
    // Stops one pixel short, as does the left line, so the top right and bottom left corners
    // belong to the second colour.
    dc.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    dc.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    dc.setPen(bottomRight);
    dc.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    dc.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Two rings, outer then inner; the rectangle shrinks by both.
void DrawFrame(QPainter& dc, QRect& rect, EdgeKind kind, const QPalette& p)
{
    // Bump is raised outside and sunken inside, Etched the reverse; Raised and Sunken agree in
    // both rings.
    const bool outerRaised = kind == EdgeKind::Raised || kind == EdgeKind::Bump;
    const bool innerRaised = kind == EdgeKind::Raised || kind == EdgeKind::Etched;
    dc.save();
    if (outerRaised)
        DrawRing(dc, rect, p.color(QPalette::Midlight), p.color(QPalette::Shadow));
    else
        DrawRing(dc, rect, p.color(QPalette::Dark), p.color(QPalette::Light));
    rect.adjust(1, 1, -1, -1);
    if (innerRaised)
        DrawRing(dc, rect, p.color(QPalette::Light), p.color(QPalette::Dark));
    else
        DrawRing(dc, rect, p.color(QPalette::Shadow), p.color(QPalette::Midlight));
    rect.adjust(1, 1, -1, -1);
    dc.restore();
}

void DrawFocus(QPainter& dc, QWidget& widget, const QRect& rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = rect;
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &dc, &widget);
}
} // namespace

CFlatButton::CFlatButton(QWidget* parent) : QAbstractButton(parent) {}

CFlatButton::~CFlatButton() = default;

void CFlatButton::SetCheck(int state)
{
    checkState_ = state;
    RedrawNow();
}

// repaint() runs paintEvent before it returns if the button is visible, so calling this from
// drawing code would recurse.
void CFlatButton::RedrawNow() { repaint(); }

void CFlatButton::paintEvent(QPaintEvent*)
{
    ++paintCount_;
    QPainter dc(this);
    ItemState state;
    state.selected = isDown();
    state.focus = hasFocus();
    DrawItem(dc, rect(), state);
}

void CFlatButton::DrawItem(QPainter& dc, const QRect& rect, const ItemState& state)
{
    // A press outranks the check state: a checked button held down shows Etched, not Sunken. Bump
    // remains for values other than 0 and 1.
    EdgeKind kind = EdgeKind::Bump;
    if (state.selected)
        kind = EdgeKind::Etched;
    else if (checkState_ == 1)
        kind = EdgeKind::Sunken;
    else if (checkState_ == 0)
        kind = EdgeKind::Raised;
    lastEdge_ = kind;
    QRect inner = rect;
    DrawFrame(dc, inner, kind, palette());
    inner.adjust(1, 1, -1, -1);
    DrawContent(dc, inner, state);
}

void CFlatButton::DrawContent(QPainter& dc, const QRect& rect, const ItemState&)
{
    dc.fillRect(rect, Qt::red);
}

void CFlatButton::PointerEntered()
{
    if (hoverState_ == 2 || hoverState_ & 1)
        return;
    // The bit is set before the hook because the hook may repaint and TextColour may read it. A
    // hook that returns 0 turns the state to 2, after which neither hook is called again.
    hoverState_ |= 1;
    if (OnMouseEnter() == 0)
        hoverState_ = 2;
}

void CFlatButton::PointerLeft()
{
    if (hoverState_ == 2 || !(hoverState_ & 1))
        return;
    hoverState_ &= ~1;
    OnMouseLeave();
}

void CFlatButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    PointerEntered();
}

void CFlatButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    PointerLeft();
}

void CColourButton::SetColour(std::uint32_t colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    RedrawNow();
}

void CColourButton::DrawContent(QPainter& dc, const QRect& rect, const ItemState& state)
{
    dc.save();
    dc.setBrush(ColourOf(colour_));
    dc.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so 14 by 14 is drawn as
    // 13 by 13 to stay inside.
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
    dc.restore();
    if (state.focus)
        DrawFocus(dc, *this, rect.adjusted(2, 2, -2, -2));
}

void CTextButtonBase::SetColours(std::uint32_t normal, std::uint32_t marked, std::uint32_t active)
{
    if (normal == normalColour_ && marked == markedColour_ && active == activeColour_)
        return;
    normalColour_ = normal;
    markedColour_ = marked;
    activeColour_ = active;
    RedrawNow();
}

void CTextButtonBase::SetMark(std::int32_t value)
{
    // Compares and writes through the source, so a shared mark changes for every button on it, but
    // only this one repaints here.
    if (value == *markSource_)
        return;
    *markSource_ = value;
    RedrawNow();
}

// The pointer is kept, not the value: the source must outlive its use by the button. Nothing is
// repainted.
void CTextButtonBase::SetMarkSource(std::int32_t* source) { markSource_ = source ? source : &ownMark_; }

void CTextButtonBase::DrawItem(QPainter& dc, const QRect& rect, const ItemState& state)
{
    DrawContent(dc, rect, state);
}

void CTextButtonBase::FillBackground(QPainter& dc, const QRect& rect)
{
    // The parent's background, as a static text on it would have; the brush is the parent's.
    const QWidget* parent = parentWidget();
    dc.fillRect(rect, parent ? parent->palette().brush(parent->backgroundRole()) : palette().brush(QPalette::Base));
}

std::uint32_t CTextButton::TextColour(const ItemState& state) const
{
    return state.selected ? ActiveColour() : RestingColour();
}

void CTextButton::DrawContent(QPainter& dc, const QRect& rect, const ItemState& state)
{
    FillBackground(dc, rect);
    dc.save();
    dc.setPen(ColourOf(TextColour(state)));
    dc.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    dc.restore();
    if (state.focus)
        DrawFocus(dc, *this, rect);
}

CHoverTextButton::CHoverTextButton(int options, QWidget* parent) : CTextButtonBase(parent), options_(options) {}

int CHoverTextButton::OnMouseEnter()
{
    // Returning 0 makes PointerEntered stop following for good, so without kFollowPointer the
    // leave hook is not reached.
    if (!(options_ & kFollowPointer))
        return 0;
    RedrawNow();
    return 1;
}

void CHoverTextButton::OnMouseLeave() { RedrawNow(); }

std::uint32_t CHoverTextButton::TextColour(const ItemState& state) const
{
    // With kFollowPointer focus has no say in the colour; without it the hover state has none.
    // Inactive text still takes the marked colour when the mark is not 0.
    const bool active = (options_ & kFollowPointer) ? (HoverState() & 1) != 0 : state.focus;
    return active ? ActiveColour() : RestingColour();
}

void CHoverTextButton::DrawContent(QPainter& dc, const QRect& rect, const ItemState& state)
{
    FillBackground(dc, rect);
    dc.save();
    dc.setBrush(Qt::NoBrush);
    // This test and the next exclude each other by focus, so options 6 draw exactly one ellipse:
    // normal colour without focus, active colour with it.
    if ((options_ & kEllipseNormal) && !state.focus) {
        dc.setPen(ColourOf(NormalColour()));
        dc.drawEllipse(rect.adjusted(0, 0, -1, -1));
    }
    if ((options_ & kEllipseFocused) && state.focus) {
        dc.setPen(ColourOf(ActiveColour()));
        dc.drawEllipse(rect.adjusted(0, 0, -1, -1));
    }
    dc.setPen(ColourOf(TextColour(state)));
    dc.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text());
    dc.restore();
    if (state.focus && (options_ & kFocusRect))
        DrawFocus(dc, *this, rect);
}

} // namespace stagora::vis
