/*
 * Offers several ways to set one level: a slider, percentage buttons, lamp pictures and the mouse
 * wheel, all passed on to the ruota model. The model's callbacks run mirror, which brings the
 * slider, the large button's visibility and the speed ticks back in line. An event filter on the
 * child widgets sends wheel turns over them to the model too. The callbacks are emptied in the
 * destructor, so the model must outlive the window.
 */
#include "dmx/mltools/ui/WheelWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/LevelWheel.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

namespace stagora {

namespace {

// A level picture: a lamp whose light is the level.
QIcon LevelPicture(int level)
{
    QPixmap pix(20, 20);
    pix.fill(QColor(192, 192, 192));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    // The level serves as both red and green, so 0 gives a black lamp and 255 a full yellow one;
    // it must stay within 0 to 255.
    p.setBrush(QColor(level, level, 0));
    p.drawEllipse(2, 2, 16, 16);
    return QIcon(pix);
}

} // namespace

WheelWindow::WheelWindow(ruota& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model)
{
    setObjectName("ruota");
    setWindowTitle(ruota::kCaption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    setFixedSize(int(ruota::kWidth / tx), int(ruota::kHeight / ty));

    // -255 at the top end, 255 at the bottom.
    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName("slider1");
    slider_->setRange(-255, 255);
    // A vertical QSlider normally has its minimum at the bottom; this puts -255 at the top.
    slider_->setInvertedAppearance(true);
    // Keys are turned round as well, so the up arrow still moves the handle up, now towards lower
    // values.
    slider_->setInvertedControls(true);
    slider_->setPageStep(12);
    slider_->setSingleStep(1);
    PlaceTwips(slider_, 75, 105, 495, 2055);
    // mirror sets the slider without blocking its signals, so this flag alone stops the value from
    // going back to the model.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!mirroring_)
            model_.slider1.setValue(v);
    });

    QFont small("Small Fonts");
    small.setPointSizeF(6.75);
    small.setBold(true);
    // Button k stands for 10 * k percent and the column is built upwards: 0 has its top at 1980
    // twips and 100 at 1980 - 1800 = 180.
    for (int k = 0; k <= 10; ++k) {
        auto* b = new QPushButton(QString::number(10 * k), this);
        b->setObjectName(QString("Command1_%1").arg(k));
        b->setFont(small);
        b->setStyleSheet("background-color: rgb(255,255,0); padding: 0px;");
        PlaceTwips(b, 630, 1980 - 180 * k, 405, 195);
        connect(b, &QPushButton::clicked, this, [this, k] { model_.Command1Click(k); });
        buttons_[std::size_t(k)] = b;
    }
    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("Image1_%1").arg(n));
        b->setFlat(true);
        b->setIcon(LevelPicture(ruota::kPictureLevels[std::size_t(n)]));
        // Whole-number division drops the fraction: a level of 128 would read 12800 / 255 = 50 %.
        b->setToolTip(QString::number(ruota::kPictureLevels[std::size_t(n)] * 100 / 255) + " %");
        // Designed a little past the window's right edge: kept inside it.
        PlaceTwips(b, std::min(1140L, ruota::kWidth - 300 - tx), 30 + 375 * (n - 1), 300, 300);
        // Taken from the button's size, so it has to come after the button is placed.
        b->setIconSize(b->size());
        connect(b, &QPushButton::clicked, this, [this, n] { model_.Image1Click(n); });
        pictures_[std::size_t(n)] = b;
    }
    command2_ = new QPushButton("M.L. Window", this);
    command2_->setObjectName("Command2");
    QFont big("MS Sans Serif");
    big.setPointSizeF(13.5);
    big.setBold(true);
    command2_->setFont(big);
    command2_->setStyleSheet("background-color: rgb(255,0,0);");
    // Covers the entire window, hiding the other controls for as long as the model keeps it
    // visible.
    PlaceTwips(command2_, 0, 0, ruota::kWidth, ruota::kHeight);
    connect(command2_, &QPushButton::clicked, this, [this] { model_.Command2Click(); });

    // The speed items, as the window's context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (int i = 0; i <= 3; ++i) {
        QString caption = QString::fromLatin1(ruota::kSpeedItems[i]);
        auto* a = new QAction(caption.replace("&", ""), this);
        // Item 0 is a plain command; items 1 to 3 carry a tick, which mirror sets from the model.
        a->setCheckable(i > 0);
        connect(a, &QAction::triggered, this, [this, i] { model_.WheelSpeedMenuClick(i); });
        addAction(a);
        speeds_[std::size_t(i)] = a;
    }
    // Wheel turns over any part of the window are the model's.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    model_.onView = [this] { mirror(); };
    model_.slider1.onView = [this] { mirror(); };
    model_.Command2.onView = [this] { mirror(); };
    model_.FocusSlider = [this] { slider_->setFocus(); };
    mirror();
}

// These callbacks capture this window and would otherwise be called after it is gone.
WheelWindow::~WheelWindow()
{
    model_.onView = nullptr;
    model_.slider1.onView = nullptr;
    model_.Command2.onView = nullptr;
    model_.FocusSlider = nullptr;
}

// Converts the model's twips to whole pixels, dropping any fraction. The constructor does not do
// this, so the caller has to.
void WheelWindow::placeAtModel()
{
    move(int(model_.Left / TwipsPerPixelX(this)), int(model_.Top / TwipsPerPixelY(this)));
}

void WheelWindow::mirror()
{
    mirroring_ = true;
    slider_->setValue(model_.slider1.value());
    mirroring_ = false;
    // While the window itself is hidden, isVisible is false and the raise is skipped; the button
    // then already lies on top, being the last widget created.
    command2_->setVisible(model_.Command2.visible());
    if (command2_->isVisible())
        command2_->raise();
    for (int i = 1; i <= 3; ++i)
        speeds_[std::size_t(i)]->setChecked(model_.speedTicked(i));
}

// Handles turns over the window's bare area. The vertical delta is passed on raw, 120 for a usual
// notch, and its sign gives the direction.
bool WheelWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        model_.Activate();
    if (e->type() == QEvent::Wheel) {
        model_.WheelMoved(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
    }
    return QWidget::event(e);
}

// A child gets the wheel event before the window does, and the slider would step by itself.
// Consuming it here means the model counts each turn once.
bool WheelWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel) {
        model_.WheelMoved(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// QueryUnload takes the vertical position first, then the horizontal, both in twips: at 15 twips
// per pixel, y = 100 is passed as 1500.
void WheelWindow::closeEvent(QCloseEvent* e)
{
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    const QPoint at = FramePlace(this);
    model_.QueryUnload(long(at.y()) * ty, long(at.x()) * tx);
    e->accept();
}

} // namespace stagora
