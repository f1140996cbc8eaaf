/*
 * Shows the shared lamp row in one pane of the status bar and turns mouse clicks on it into
 * changes of lamp state. The row reached through LampRow() holds the data; the pane lays it out
 * when resized, paints from it and passes it the left button's events. Painting is not done at
 * once: a changed lamp only has its square marked for update, and the pane's paint event draws the
 * row. Create must come first, as without a pane the draw calls do nothing.
 */
#include "visualiser/ui/LampBar.h"

#include "visualiser/ui/OwnerDrawnButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace stagora::vis {

namespace {

void PaintLamp(QPainter& dc, const CStatusLamp& lamp, const QPalette& palette)
{
    const LampRect& r = lamp.Rect;
    if (r.IsEmpty())
        return;
    const QPen highlight(palette.color(QPalette::Light), 0);
    const QPen shadow(palette.color(QPalette::Dark), 0);
    // An outline one pixel wide reaches one pixel past the size given, so a lamp from 2 to 12 gets
    // a box 9 wide and covers pixels 2 to 11.
    const QRect box(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    // The mask keeps the index within the four colours, whatever other bits State carries.
    dc.setBrush(ColourOf(lamp.Colours[lamp.State & 3]));
    dc.setPen(highlight);
    if (lamp.Shape == kLampSquare) {
        dc.drawRect(box);
        dc.setPen(shadow);
        // Drawn after the box, so the shadow replaces the light rim along the left and top edges.
        dc.drawLine(r.left, r.bottom - 1, r.left, r.top);
        dc.drawLine(r.left, r.top, r.right - 1, r.top);
    } else {
        dc.drawEllipse(box);
        dc.setPen(shadow);
        dc.setBrush(Qt::NoBrush);
        dc.drawArc(box, 45 * 16, 180 * 16); // from the upper right to the lower left
    }
}

// The pane the lamps live in; the lamp squares are in its coordinates.
class LampPane : public QWidget {
public:
    explicit LampPane(CLampBar& bar) : QWidget(&bar), bar_(bar) {}

    QSize sizeHint() const override
    {
        const int h = fontMetrics().height() + 2;
        return {bar_.CalcLampPaneWidth(h), h};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const int height = event->size().height();
        const int width = bar_.CalcLampPaneWidth(height);
        // Fixing the width can cause another resize, but the height stays the same and gives the
        // same width again, so this settles.
        setFixedWidth(width);
        bar_.LayoutLampRow({0, 0, width, height});
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter dc(this);
        dc.setRenderHint(QPainter::Antialiasing, false);
        const CLampRow& row = LampRow();
        for (std::int32_t i = 0; i < row.LampCount; ++i)
            PaintLamp(dc, row.LampArray[i], palette());
    }

    // Qt grabs the mouse by itself while a button is held; the pressed lamp
    // and its square decide what a move and the release do.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint p = event->position().toPoint();
        const bool other = event->buttons() & (Qt::RightButton | Qt::MiddleButton);
        bar_.DrawLamp(LampRow().Press(p.x(), p.y(), other));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (LampRow().Move(p.x(), p.y()))
            bar_.DrawLamp(LampRow().PressedLamp);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint p = event->position().toPoint();
        bar_.DrawLamp(LampRow().Release(p.x(), p.y()));
    }

private:
    CLampBar& bar_;
};

} // namespace

CLampBar::CLampBar(QWidget* parent) : QStatusBar(parent) { ++LampRow().InstanceCount; }

CLampBar::~CLampBar()
{
    // The row outlives a single bar and is reset only when the last one goes.
    if (--LampRow().InstanceCount <= 0)
        LampRow().Reset();
}

std::int32_t CLampBar::Create(std::int32_t lampPane)
{
    if (!pane_) {
        pane_ = new LampPane(*this);
        pane_->setObjectName(QString::number(lampPane));
        addPermanentWidget(pane_);
    }
    // A virtual call, so a derived bar sets up its own lamps here. A second Create keeps the pane
    // and only repeats this step.
    SetPane(lampPane);
    return 1;
}

void CLampBar::SetPane(std::int32_t pane)
{
    LampRow().LampPane = pane;
    LampRow().SetLampCount(0);
}

std::int32_t CLampBar::CalcLampPaneWidth(std::int32_t height) const { return LampRow().CalcLampPaneWidth(height); }

void CLampBar::LayoutLampRow(LampRect pane) { LampRow().LayoutLampRow(pane); }

void CLampBar::SyncLampRow()
{
    // Bit i stands for lamp i: 0x0005 redraws lamps 0 and 2.
    const std::uint16_t changed = LampRow().SyncLampRow();
    for (std::int32_t i = 0; i < CLampRow::kMaxLamps; ++i)
        if (changed & (1u << i))
            DrawLamp(i);
}

void CLampBar::DrawLamp(std::int32_t lamp)
{
    const LampRect r = LampRow().GetLampRect(lamp);
    if (pane_ && !r.IsEmpty())
        pane_->update(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CLampBar::DrawLampRow()
{
    if (pane_)
        pane_->update();
}

void CfollowStatusBar::SetPane(std::int32_t pane)
{
    CLampRow& row = LampRow();
    row.LampPane = pane;
    row.SetLampCount(0);
    row.SetLampCount(1);
    // Red sits in the lowest byte, so 0x0000DF is red and 0x00DF00 green; the last two are their
    // paler forms.
    const std::uint32_t colours[4] = {0x0000DF, 0x00DF00, 0x5F5FFF, 0x5FFF5F};
    for (std::int32_t i = 0; i < 4; ++i)
        row.SetLampColour(0, i, colours[i]);
    row.ViewFlags |= kFollowDmx;
}

} // namespace stagora::vis
