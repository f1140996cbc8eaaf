#include "dmx/QDR2000/ui/InterfacePictures.h"

#include "dmx/QDR2000/PlayerView.h"

#include <QPainter>

namespace stagora::qdr {

namespace {

constexpr int kSize = 32;

// A box with a connector of pins at its left: the adapters that plug into
// the printer port.
QPixmap Adapter(const QColor& body)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(9.5, 6.5, 20, 19), 2, 2);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(3.5, 9.5, 6, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int k = 0; k < 5; ++k)
        p.drawRect(QRectF(5, 11 + 2.2 * k, 2, 1));
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(24, 20, 3, 3)); // the DMX lamp
    return pixmap;
}

// A circuit board with gold fingers at its bottom edge.
QPixmap Card(const QColor& board, int width)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const int left = (kSize - width) / 2;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(board);
    p.drawRect(QRectF(left + 0.5, 6.5, width - 1, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 170, 40));
    for (int x = left + 3; x < left + width - 3; x += 3)
        p.drawRect(QRectF(x, 23, 2, 4));
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(left + 5, 10, 8, 7)); // the controller
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(left + width - 7, 8, 4, 12)); // the DMX socket
    return pixmap;
}

} // namespace

QPixmap InterfacePicture(int picture)
{
    switch (picture) {
    case kPictureAdapter: return Adapter(QColor(60, 90, 170));
    case kPictureOtherAdapter: return Adapter(QColor(140, 140, 150));
    case kPictureCard: return Card(QColor(30, 120, 60), 24);
    case kPictureIsaCard: return Card(QColor(30, 80, 140), 30);
    default: return QPixmap();
    }
}

} // namespace stagora::qdr
