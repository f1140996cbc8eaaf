/*
 * Shows the FrmMxr model as a row of mixer strips, each with balance, volume, mute and a LED
 * meter. Slider moves and mute clicks go to the model under the strip's number, and its onView
 * brings refresh(), which copies every strip back with refreshing_ set. The constructor only
 * builds hidden strips; activate() lets the model lay itself out for the screen, then sizes and
 * places the window and starts the meter timer if the model wants it. Closing stops the timer
 * before the model is closed.
 */
#include "dmx/media/ui/VolumeWindow.h"

#include "dmx/media/VolumePanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTimer>

namespace stagora {

namespace {

// A fixed scale of 96 dots per inch, used for drawing and also handed to the model in activate(),
// so both must agree. Px(1395) is 93; fractions are cut off.
constexpr int kTwipsPerPixel = 15;
int Px(int twips) { return twips / kTwipsPerPixel; }

} // namespace

// The height holds ten segments 7 pixels apart: the last starts at 3 + 63 = 66 and is 6 high,
// inside 76.
LedBar::LedBar(QWidget* parent) : QWidget(parent) { setFixedSize(15, 76); }

// Called for every strip at each refresh, so it repaints only on a real change.
void LedBar::setLit(int segments)
{
    if (segments == lit_)
        return;
    lit_ = segments;
    update();
}

// Ten segments from the top: two red, two yellow, two green, four dark
// green; the lit ones are the lowest, the rest show the button face.
void LedBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().dark().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (lit_ == 0)
        return;
    static const QColor kColours[10] = {QColor(255, 0, 0),   QColor(255, 0, 0),   QColor(255, 255, 0), QColor(255, 255, 0),
                                        QColor(0, 255, 0),   QColor(0, 255, 0),   QColor(0, 128, 0),   QColor(0, 128, 0),
                                        QColor(0, 128, 0),   QColor(0, 128, 0)};
    // With 3 lit, segments 7, 8 and 9 are filled, all dark green. lit_ must lie between 0 and 10,
    // as it decides the first index into kColours.
    for (int segment = 10 - lit_; segment < 10; ++segment)
        p.fillRect(2, 3 + 7 * segment, 11, 6, kColours[segment]);
}

VolumeWindow::VolumeWindow(FrmMxr& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    for (int e = 0; e < int(strips_.size()); ++e) {
        StripWidgets& s = strips_[std::size_t(e)];
        s.frame = new QGroupBox(this);
        const auto [left, top] = FrmMxr::StripPlace(e);
        s.frame->setGeometry(Px(left), Px(top), Px(1395), Px(3645));
        s.name = new QLabel(QStringLiteral("Name"), s.frame);
        s.name->move(Px(150), Px(225));
        (new QLabel(QStringLiteral("Balance:"), s.frame))->move(Px(150), Px(495));
        s.pan = new QSlider(Qt::Horizontal, s.frame);
        s.pan->setRange(-100, 100);
        s.pan->setGeometry(Px(375), Px(810), Px(675), Px(420));
        (new QLabel(QStringLiteral("Volume:"), s.frame))->move(Px(165), Px(1485));
        s.volume = new QSlider(Qt::Vertical, s.frame);
        s.volume->setRange(0, 65535);
        s.volume->setPageStep(1024);
        s.volume->setInvertedAppearance(true); // position 0 at the top
        s.volume->setGeometry(Px(165), Px(1785), Px(615), Px(1365));
        s.meter = new LedBar(s.frame);
        s.meter->move(Px(975), Px(1905));
        s.meter->hide();
        // Strips 0 and 21 carry the "Mute All" caption; the click handler is the same for all.
        s.mute = new QCheckBox(e == 0 || e == 21 ? QStringLiteral("Mute All") : QStringLiteral("Mute"), s.frame);
        s.mute->move(Px(165), Px(3285));
        s.frame->hide();
        // The strip number is copied into each handler. The guard is needed because setValue in
        // refresh() emits valueChanged as well.
        connect(s.volume, &QSlider::valueChanged, this, [this, e](int v) {
            if (!refreshing_)
                model_.strips[std::size_t(e)].SldrVol.setValue(v);
        });
        connect(s.pan, &QSlider::valueChanged, this, [this, e](int v) {
            if (!refreshing_)
                model_.strips[std::size_t(e)].SldrPan.setValue(v);
        });
        connect(s.mute, &QCheckBox::clicked, this, [this, e](bool on) { model_.MuteClick(e, on ? 1 : 0); });
    }
    // Created idle; activate() starts it and closeEvent() stops it.
    meterTimer_ = new QTimer(this);
    meterTimer_->setInterval(FrmMxr::kMeterIntervalMs);
    connect(meterTimer_, &QTimer::timeout, this, [this] { model_.MeterTick(); });
    model_.onView = [this] { refresh(); };
}

// Closes the model here too, for a window deleted without being closed. The callback is removed
// afterwards, while the widgets still exist.
VolumeWindow::~VolumeWindow()
{
    model_.Close();
    model_.onView = nullptr;
}

// The model works in twips: a screen 1280 pixels wide is passed as 19200. Its size and place are
// read only after Activate; WidthPixels is already in pixels, while the other three need Px.
void VolumeWindow::activate()
{
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    model_.Activate(screen.width() * kTwipsPerPixel, screen.height() * kTwipsPerPixel, kTwipsPerPixel);
    setFixedSize(model_.WidthPixels, Px(model_.HeightTwips));
    move(Px(model_.LeftTwips), Px(model_.TopTwips));
    if (model_.MeterTimerEnabled())
        meterTimer_->start();
}

void VolumeWindow::closeEvent(QCloseEvent* event)
{
    // The meters stop before the panel's controls go.
    meterTimer_->stop();
    model_.Close();
    QWidget::closeEvent(event);
}

// Signals of the sliders arrive during setValue, so refreshing_ has to cover the whole loop.
void VolumeWindow::refresh()
{
    refreshing_ = true;
    setWindowTitle(QString::fromStdString(model_.Caption));
    for (int e = 0; e < int(strips_.size()); ++e) {
        const VolumeStrip& m = model_.strips[std::size_t(e)];
        StripWidgets& s = strips_[std::size_t(e)];
        s.frame->setVisible(m.visible);
        s.name->setText(QString::fromStdString(model_.Name(e)));
        // No layout manages the strip, so the label must be resized to its new text or a longer
        // name would be cut off.
        s.name->adjustSize();
        s.pan->setEnabled(m.panEnabled);
        s.pan->setValue(m.SldrPan.value());
        s.volume->setEnabled(m.volEnabled);
        s.volume->setValue(m.SldrVol.value());
        // Only the horizontal place comes from the model; the top stays as built.
        s.volume->move(Px(m.volLeftTwips), Px(1785));
        s.mute->setEnabled(m.muteEnabled);
        s.mute->setChecked(m.ChkMute != 0);
        s.meter->setVisible(m.meterShown);
        s.meter->setLit(m.litSegments);
    }
    refreshing_ = false;
}

} // namespace stagora
