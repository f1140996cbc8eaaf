/*
 * Covers the panel window with a dialog of the same outer frame, lets the operator drag and size
 * it, and on OK hands the resulting frame to ApplyPlacement in twips. The panel window itself does
 * not move until then. Closing the dialog any other way changes nothing.
 */
#include "dmx/touch/ui/PlacementDialog.h"

#include "dmx/touch/TouchPanel.h"
#include "platform/windowplace/ScreenPlacement.h"

#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace stagora {

PlacementDialog::PlacementDialog(TouchPanel& panel, QWidget& panelWindow, float twipsPerPixel)
    : panel_(panel), twipsPerPixel_(twipsPerPixel), check_(new QCheckBox("Hide Title Bar", this)),
      ok_(new QPushButton("OK", this))
{
    // Closing also deletes the dialog, so accept reads the frame and the check box before it calls
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("move in the right position, then click OK");
    setAutoFillBackground(true);
    setStyleSheet("PlacementDialog, QLabel, QCheckBox { background-color: #80ffff; }");
    auto px = [twipsPerPixel](float twips) { return int(std::lround(twips / twipsPerPixel)); };
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    check_->setGeometry(px(1800), px(240), px(3240), px(345));
    check_->setFont(bold);
    check_->setStyleSheet("QCheckBox { color: #0000ff; background-color: #80ffff; }");
    ok_->setGeometry(0, 0, px(1575), px(900));
    ok_->setFont(bold);
    ok_->setStyleSheet("QPushButton { background-color: #ff0000; }");
    auto* help = new QLabel(this);
    help->setGeometry(px(90), px(945), px(6255), px(1440));
    help->setWordWrap(true);
    help->setText("Resize this window using the borders and the title bar,For fixed installations,  to avoid user "
                  "changes, chek the No Title Barcheck box, so your touch screen panel shuld not be moved any more "
                  "at runtime. Doing this action the Title bar Text will be erased ");
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    // Cover the panel window exactly: its outer frame.
    PlaceFrame(this, panelWindow.frameGeometry());
}

void PlacementDialog::mousePressEvent(QMouseEvent* event)
{
    old_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void PlacementDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The event's position is relative to the dialog, so its distance from the grabbed point is
    // the shift that puts that point back under the pointer. Grabbed at (10, 10) and now seen at
    // (14, 9), the dialog moves by (4, -1); old_ stays as it is because the dialog follows the
    // pointer.
    if (event->buttons() & Qt::LeftButton)
        move(pos() + event->position().toPoint() - old_);
    QWidget::mouseMoveEvent(event);
}

void PlacementDialog::accept()
{
    // The outer frame is taken, matching what the constructor covered; at 15 twips per pixel an x
    // of 100 becomes 1500.
    const QRect f = frameGeometry();
    const float t = twipsPerPixel_;
    panel_.ApplyPlacement({float(f.x()) * t, float(f.y()) * t, float(f.width()) * t, float(f.height()) * t},
                          check_->isChecked());
    close();
}

} // namespace stagora
