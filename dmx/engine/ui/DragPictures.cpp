/*
 * Runs the console's drags and draws their pictures. StartDrag packs a numeric code into mime data
 * and blocks until the drag ends, either in a QDrag or, on the offscreen and minimal platforms, in
 * an InProcessDrag that turns mouse events into enter, move, leave and drop events. Meanwhile a
 * target recognises the drag through ConsoleDragEvent and may call ShowDragPicture, which reaches
 * the running drag through activeDrag or overrideCursor. Both are reset when the drag ends;
 * shownPicture keeps its value.
 */
#include "dmx/engine/ui/DragPictures.h"

#include "dmx/engine/DragCodes.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace stagora {

namespace {

// Set only while StartDrag is inside QDrag::exec. It is a QPointer because Qt deletes the QDrag
// itself, and the pointer must then read as null.
QPointer<QDrag> activeDrag;
int shownPicture = 0;
// True only while StartDrag has its own override cursor in place. ShowDragPicture tests it,
// because changeOverrideCursor would otherwise replace a cursor set for another reason.
bool overrideCursor = false;

// Where the platform has no drag service of its own (offscreen, minimal),
// the console delivers the same drag events between its own windows itself:
// a drag means nothing outside the program anyway, targets read DragSource.
bool PlatformDrags()
{
    const QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

// One drag delivered by hand: a filter on the application feeds pointer events to the targets
// while a local event loop keeps exec from returning. over_ is the target now entered and
// accepted_ its latest answer; the release copies the target into dropOn_ for use after the loop.
// The mime data is borrowed and must outlive exec.
class InProcessDrag : public QObject {
public:
    InProcessDrag(QMimeData* data, Qt::DropActions actions) : data_(data), actions_(actions) {}

    Qt::DropAction exec()
    {
        // Only a held button can carry a drag on: a press that did not come
        // from the pointer ends it at once, as a platform drag would.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            return Qt::IgnoreAction;
        qApp->installEventFilter(this);
        loop_.exec();
        qApp->removeEventFilter(this);
        // dropOn_ is null after Escape, after a release over no target, and when the target was
        // deleted in the meantime.
        if (!dropOn_ || !accepted_)
            return Qt::IgnoreAction;
        // Sent only after the filter is gone and the pressed widget has had its release, so a
        // target that opens a dialog from its drop gets mouse and key events as usual.
        QDropEvent drop(dropOn_->mapFromGlobal(dropAt_), actions_, data_, Qt::NoButton, modifiers_);
        QCoreApplication::sendEvent(dropOn_, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Whoever sees the move first (a window, or a widget it was sent
            // to): what lies under the pointer is the target.
            moveTo(windowOf(watched), static_cast<QMouseEvent*>(event));
            // Swallowed, so that the pressed widget does not act on the movement as well.
            return true;
        case QEvent::MouseButtonRelease: {
            // The release is seen first for the window and again for the widget Qt passes it on
            // to; only the first one may set the drop.
            if (done_)
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            moveTo(windowOf(watched), mouse);
            done_ = true;
            dropOn_ = over_;
            dropAt_ = mouse->globalPosition().toPoint();
            modifiers_ = mouse->modifiers();
            loop_.quit();
            // The release still reaches the pressed widget, which ends its press.
            return false;
        }
        case QEvent::KeyPress:
            // Escape never sets dropOn_, so exec returns IgnoreAction. The target is told to drop
            // its drag feedback before the loop ends.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !done_) {
                leave();
                done_ = true;
                loop_.quit();
            }
            return true;
        // Swallowed, so that no second press, wheel turn or key release works a control while the
        // drag runs.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
        case QEvent::Wheel: return true;
        default: return false;
        }
    }

private:
    static QWindow* windowOf(QObject* receiver)
    {
        if (receiver->isWindowType())
            return static_cast<QWindow*>(receiver);
        if (receiver->isWidgetType())
            return static_cast<QWidget*>(receiver)->window()->windowHandle();
        // With no window to start from, widgetAt falls back to its search through the visible
        // windows.
        return nullptr;
    }
    // The widget under the pointer: in the window the event came to when it
    // lies there, else in the shown window whose frame holds the point.
    static QWidget* widgetAt(QWindow* window, const QPoint& global)
    {
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && w->isVisible() && w->rect().contains(w->mapFromGlobal(global)))
                top = w;
        if (!top) {
            const QWidgetList tops = QApplication::topLevelWidgets();
            // Walked from the end, so where windows overlap the one later in Qt's list is taken.
            for (auto it = tops.rbegin(); it != tops.rend() && !top; ++it)
                if ((*it)->isVisible() && (*it)->geometry().contains(global))
                    top = *it;
        }
        if (!top)
            return nullptr;
        QWidget* child = top->childAt(top->mapFromGlobal(global));
        return child ? child : top;
    }
    // Climbs from the widget under the pointer to the nearest enabled one that accepts drops, so a
    // label inside a drop area counts as that area. The window itself is the last one tried; null
    // when none qualifies.
    static QWidget* targetAt(QWindow* window, const QPoint& global)
    {
        QWidget* w = widgetAt(window, global);
        while (w && !(w->acceptDrops() && w->isEnabled()))
            w = w->isWindow() ? nullptr : w->parentWidget();
        return w;
    }
    // Clears accepted_ as well, so that a drop cannot rest on the answer of a target already left.
    void leave()
    {
        if (!over_)
            return;
        QDragLeaveEvent leaving;
        QCoreApplication::sendEvent(over_, &leaving);
        over_ = nullptr;
        accepted_ = false;
    }
    // Sends an enter when the target changes, then a move for each pointer event while the target
    // accepts. After a refusal it gets no more moves until the pointer has left it and come back.
    void moveTo(QWindow* window, QMouseEvent* mouse)
    {
        if (done_)
            return;
        const QPoint global = mouse->globalPosition().toPoint();
        QWidget* target = targetAt(window, global);
        if (target != over_) {
            leave();
            if (!target)
                return;
            over_ = target;
            QDragEnterEvent enter(target->mapFromGlobal(global), actions_, data_, mouse->buttons(),
                                  mouse->modifiers());
            QCoreApplication::sendEvent(target, &enter);
            accepted_ = enter.isAccepted();
            if (!accepted_)
                return;
        }
        if (!over_ || !accepted_)
            return;
        QDragMoveEvent move(over_->mapFromGlobal(global), actions_, data_, mouse->buttons(), mouse->modifiers());
        // The move starts with the target's last answer, so a target that does not touch the event
        // goes on accepting.
        move.setAccepted(accepted_);
        QCoreApplication::sendEvent(over_, &move);
        accepted_ = move.isAccepted();
    }

    QMimeData* data_;
    Qt::DropActions actions_;
    QEventLoop loop_;
    QPointer<QWidget> over_, dropOn_;
    QPoint dropAt_;
    Qt::KeyboardModifiers modifiers_;
    bool accepted_ = false, done_ = false;
};

QPixmap blank()
{
    QPixmap p(24, 24);
    // A new QPixmap has undefined contents, so it has to be filled before drawing on it.
    p.fill(Qt::transparent);
    return p;
}

} // namespace

QPixmap DragPicture(int index)
{
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (index) {
    case 8: // a list taking the drop: lines and an arrow into them
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 16, 18));
        for (int y = 7; y <= 17; y += 5)
            p.drawLine(QPointF(9, y), QPointF(19, y));
        p.setBrush(QColor(0, 150, 0));
        p.drawPolygon(QPolygonF({QPointF(1, 9), QPointF(7, 12), QPointF(1, 15)}));
        break;
    case 9: // the trash
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(6, 7, 12, 15));
        p.drawLine(QPointF(4, 5), QPointF(20, 5));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        for (int x = 9; x <= 15; x += 3)
            p.drawLine(QPointF(x, 10), QPointF(x, 19));
        break;
    case 13: // a group: three faders
        p.setBrush(QColor(255, 0, 255));
        // For i = 0, 1, 2 the tracks stand at x = 6, 13, 20 and the knobs start at y = 6, 11, 16.
        for (int i = 0; i < 3; ++i) {
            const double x = 4 + i * 7;
            p.drawLine(QPointF(x + 2, 3), QPointF(x + 2, 21));
            p.drawRect(QRectF(x, 6 + i * 5, 4, 4));
        }
        break;
    case 36: // a channel number
        p.setBrush(QColor(255, 255, 160));
        p.drawRect(QRectF(2, 5, 20, 14));
        p.setFont(QFont("Sans", 7, QFont::Bold));
        p.drawText(QRectF(2, 5, 20, 14), Qt::AlignCenter, "CH");
        break;
    default:
        break;
    }
    return picture;
}

Qt::DropAction StartDrag(QWidget* source, int code, const QPixmap& picture, Qt::DropActions actions)
{
    auto* data = new QMimeData;
    data->setData(kDragSourceMime, QByteArray::number(code));
    if (!PlatformDrags()) {
        // InProcessDrag only borrows the data, so it is freed here on return. In the branch below
        // the QDrag takes ownership through setMimeData.
        const std::unique_ptr<QMimeData> owned(data);
        QGuiApplication::setOverrideCursor(picture.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(picture));
        overrideCursor = true;
        const Qt::DropAction taken = InProcessDrag(data, actions).exec();
        overrideCursor = false;
        QGuiApplication::restoreOverrideCursor();
        return taken;
    }
    // Not deleted here: Qt disposes of a QDrag itself once its drag is over.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (!picture.isNull())
        drag->setPixmap(picture);
    activeDrag = drag;
    const Qt::DropAction taken = drag->exec(actions);
    activeDrag = nullptr;
    return taken;
}

QDropEvent* ConsoleDragEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return nullptr;
    // Enter and move events derive from QDropEvent, which makes the cast valid for all three
    // types. A leave event carries no mime data and gives null above.
    auto* drop = static_cast<QDropEvent*>(event);
    return drop->mimeData()->hasFormat(kDragSourceMime) ? drop : nullptr;
}

void ShowDragPicture(int index)
{
    shownPicture = index;
    if (overrideCursor)
        QGuiApplication::changeOverrideCursor(QCursor(DragPicture(index)));
    if (!activeDrag)
        return;
    const QPixmap picture = DragPicture(index);
    // Qt keeps one cursor per drop action and shows the one for the current action, so the picture
    // is set for each of them.
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::IgnoreAction})
        activeDrag->setDragCursor(picture, a);
}

int ShownDragPicture() { return shownPicture; }

} // namespace stagora
