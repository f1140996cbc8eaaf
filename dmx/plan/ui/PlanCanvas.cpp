/*
 * Shows the lighting plan and turns mouse and drag events on it into calls on LightingPlan, with
 * positions converted from widget pixels to scrolled plan twips. A press is hit-tested first: on a
 * label or icon it may start a drag and drop, elsewhere it is a press on the picture, followed by
 * moves and a release. drag_ carries that choice from the press to the later handlers.
 */
#include "dmx/plan/ui/PlanCanvas.h"

#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/plan/LightingPlan.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace stagora {

namespace {

PlanMouse PlanButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return PlanMouse::Left;
    case Qt::RightButton: return PlanMouse::Right;
    case Qt::MiddleButton: return PlanMouse::Middle;
    default: return PlanMouse::None;
    }
}

// A bit mask: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3.
int ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

PlanCanvas::PlanCanvas(LightingPlan& plan, const SpotIconList& icons, QWidget* parent)
    : QWidget(parent), plan_(plan), icons_(icons)
{
    setObjectName("pic");
    setAcceptDrops(true);
    // Qt no longer clears the background, so PaintPlan() has to cover the whole area it is asked
    // to repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlanCanvas::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PlanCanvas::setScroll(QPoint twips)
{
    scroll_ = twips;
    update();
}

int PlanCanvas::twipsPerPixel() const { return TwipsPerPixelX(this); }

// At 15 twips per pixel and a scroll of 300 across, pixel x = 10 gives 10 * 15 + 300 = 450. The
// horizontal factor serves both axes.
QPointF PlanCanvas::toTwips(QPointF pixels) const
{
    const int tpp = twipsPerPixel();
    return {pixels.x() * tpp + scroll_.x(), pixels.y() * tpp + scroll_.y()};
}

void PlanCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PlanView view{&picture_, &icons_, twipsPerPixel(), scroll_, &labels_};
    PaintPlan(painter, plan_, view, event->rect());
}

void PlanCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = toTwips(event->position());
    const PlanMouse button = PlanButtonOf(event->button());
    const PlanHit hit = plan_.HitTest(at.x(), at.y());
    drag_ = Drag::None;
    // A label drags its channel, a spot icon its plan positions, to the
    // console's drop targets: this plan (a move of the icon), the trash, Preset B.
    if (hit.part == PlanHit::Label) {
        if (plan_.PlanLabelMouseDown(hit.k, button, ShiftOf(event->modifiers()))) {
            // Set before StartDrag() because dragMoveEvent() reads it when the drag passes over
            // this canvas; cleared afterwards so that later moves reach the plan again.
            drag_ = Drag::LabelRange;
            StartDrag(this, DragCode::Channels, DragPicture(36), Qt::CopyAction | Qt::MoveAction);
            drag_ = Drag::None;
        }
        return;
    }
    if (hit.part == PlanHit::Icon) {
        const PlanElement* e = plan_.Element(hit.k);
        // The plan gets the grip point relative to the icon's corner: a press at x = 450 on an
        // icon at 300 passes 150.
        if (e && plan_.IconMouseDown(hit.k, button, at.x() - e->iconX, at.y() - e->iconY)) {
            drag_ = Drag::IconMove;
            StartDrag(this, DragCode::PlanPositions, QPixmap(), Qt::CopyAction | Qt::MoveAction);
            drag_ = Drag::None;
        }
        return;
    }
    drag_ = Drag::Picture;
    plan_.PictureMouseDown(button, at.x(), at.y());
}

void PlanCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = toTwips(event->position());
    if (drag_ != Drag::LabelRange && drag_ != Drag::IconMove)
        plan_.PlanMouseMove(MouseButtonMask(event->buttons()), at.x(), at.y());
}

void PlanCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = toTwips(event->position());
    // The release that ends a label or icon drag belongs to the drag's drop.
    const Drag drag = drag_;
    if (drag == Drag::LabelRange || drag == Drag::IconMove)
        return;
    drag_ = Drag::None;
    // A release is reported only when its press landed on the picture.
    if (drag == Drag::Picture)
        plan_.PlanMouseUp(PlanButtonOf(event->button()), at.x(), at.y());
}

// Qt sends a double-click in place of the second press, so all but a left one on an icon are
// handled as a press; otherwise the second of two quick clicks would be lost.
void PlanCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPointF at = toTwips(event->position());
    const PlanHit hit = plan_.HitTest(at.x(), at.y());
    if (hit.part == PlanHit::Icon && event->button() == Qt::LeftButton)
        plan_.IconDblClick(hit.k);
    else
        mousePressEvent(event);
}

void PlanCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Unless the entry is accepted, Qt delivers neither the moves nor the drop.
    if (event->mimeData()->hasFormat(kDragSourceMime))
        event->acceptProposedAction();
}

void PlanCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragSourceMime))
        return;
    event->acceptProposedAction();
    // A channel dragged across the labels takes in each one it passes.
    const QPointF at = toTwips(event->position());
    const PlanHit hit = plan_.HitTest(at.x(), at.y());
    if (hit.part == PlanHit::Label) {
        // Only a drag begun on a label of this canvas extends the range; LabelDragOver() is told
        // of other accepted drags too.
        if (drag_ == Drag::LabelRange)
            plan_.LabelMouseMove(hit.k);
        plan_.LabelDragOver(hit.k);
    }
}

void PlanCanvas::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragSourceMime))
        return;
    // What is dropped is what the console's drag state says: the code and
    // the channel the source window set when the drag began.
    const QPointF at = toTwips(event->position());
    event->acceptProposedAction();
    plan_.DragOnGrid(at.x(), at.y());
}

} // namespace stagora
