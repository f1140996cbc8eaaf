#include "dmx/touch/ui/GridButton.h"

#include "dmx/engine/FileUtil.h"

#include <QBitmap>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>

namespace stagora {

namespace {

QPixmap MaskedPicture(const std::string& path)
{
    // Only a regular file: reading a FIFO or a device would never end.
    if (!FileExists(path))
        return {};
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(QColor(224, 224, 224), Qt::MaskInColor));
    return pixmap;
}

} // namespace

GridButton::GridButton(int index, QWidget* parent) : QPushButton(parent), index_(index)
{
    // Keys go to the window; only the Tab key moves the focus onto a button.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
}

void GridButton::loadPictures(const std::string& normal, const std::string& toggle)
{
    normal_ = MaskedPicture(normal);
    toggle_ = MaskedPicture(toggle);
}

void GridButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    if (onPress)
        onPress(index_, button);
    // The press is the button's: a right press must not reach the window,
    // which would make the template the edited button.
    event->accept();
}

void GridButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (onRelease)
        onRelease(index_);
}

void GridButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && onTabFocus)
        onTabFocus(index_);
}

} // namespace stagora
