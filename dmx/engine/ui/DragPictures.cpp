#include "dmx/engine/ui/DragPictures.h"

#include "dmx/engine/DragCodes.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace stagora {

namespace {

QPointer<QDrag> activeDrag;
int shownPicture = 0;

QPixmap blank()
{
    QPixmap p(24, 24);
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
    auto* drop = static_cast<QDropEvent*>(event);
    return drop->mimeData()->hasFormat(kDragSourceMime) ? drop : nullptr;
}

void ShowDragPicture(int index)
{
    shownPicture = index;
    if (!activeDrag)
        return;
    const QPixmap picture = DragPicture(index);
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::IgnoreAction})
        activeDrag->setDragCursor(picture, a);
}

int ShownDragPicture() { return shownPicture; }

} // namespace stagora
