/*
 * Shows the Gener model as a window of controls laid out in twips, with a preview painted at the
 * left. User actions go straight into the model, and the model's callbacks bring the result back:
 * onView runs showModel, which copies the controls' state afresh, and onPreview asks the preview
 * for a repaint. The preview adds only the trail points it has not painted yet to an image it
 * keeps between paints. The window holds a reference to the model and hangs callbacks on it, so
 * the model must outlive the window.
 */
#include "dmx/mltools/ui/MovementMacroWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/MovementMacro.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace stagora {

namespace {

constexpr double kScale = 255;
const QColor kPreviewBlue(0, 0, 255), kTrailCyan(0, 255, 255), kCrossRed(255, 0, 0);

QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

// The window's icon: a point on its elliptic path.
QIcon MovementIcon()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kTrailCyan.darker(150), 3));
    g.drawEllipse(QRectF(3, 8, 26, 16));
    // The ellipse spans x 3 to 29 and y 8 to 24, so the red point at (29, 16) sits exactly on its
    // right end.
    g.setBrush(Qt::red);
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(29, 16), 3.5, 3.5);
    return QIcon(p);
}

} // namespace

// ---- The preview ----

MovementPreviewWidget::MovementPreviewWidget(Gener& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName("Picture1");
    // Every paint covers the whole widget with the kept image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Scales each axis on its own, so the picture fills the widget whatever its proportions. In a
// preview 510 pixels wide, x = 127 lands on pixel 254.
QPointF MovementPreviewWidget::at(double x, double y) const
{
    return {x * width() / kScale, y * height() / kScale};
}

// Catches up first, so the result is current even if no paint has happened. The reference is to
// the live image, which later paints change.
const QImage& MovementPreviewWidget::keptImage()
{
    catchUp();
    return image_;
}

// Points are numbered from the first one ever made, while the trail may hold just the latest of
// them. With trailTotal 1000 and 300 points held, firstKept is 700; if painted_ is 950, the loop
// draws numbers 950 to 999, which are trail entries 250 to 299.
void MovementPreviewWidget::catchUp()
{
    const MovementPreview& p = model_.preview;
    const long long firstKept = p.trailTotal - (long long)p.trail.size();
    QPainter g;
    // A changed clear count or widget size starts the image again. The size is raised to at least
    // 1 by 1 because a painter cannot begin on an empty image.
    if (p.clears != clears_ || image_.size() != size()) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image_.fill(kPreviewBlue);
        clears_ = p.clears;
        // Points that have already left the trail cannot be drawn again, so a restarted image
        // begins with the oldest one still held.
        painted_ = firstKept;
        // The cross-hair is painted only into a fresh image, beneath the trail; a change of this
        // flag therefore shows at the next clear or resize.
        if (p.crossHair) {
            g.begin(&image_);
            g.setPen(kCrossRed);
            g.drawLine(at(0, 127), at(255, 127));
            g.drawLine(at(127, 0), at(127, 255));
            g.end();
        }
    }
    if (painted_ >= p.trailTotal)
        return;
    g.begin(&image_);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kTrailCyan);
    // One model unit wide, but never under a pixel: 510 pixels give a radius of 2, while 170 would
    // give 0.67 and is raised to 1.
    const double rx = std::max(1.0, width() / kScale), ry = std::max(1.0, height() / kScale);
    // If points dropped out of the trail since the last paint, painted_ lies below firstKept;
    // starting there would make the index negative.
    for (long long i = std::max(painted_, firstKept); i < p.trailTotal; ++i) {
        const PreviewPoint& q = p.trail[std::size_t(i - firstKept)];
        g.drawEllipse(at(q.x, q.y), rx, ry);
    }
    g.end();
    painted_ = p.trailTotal;
}

// The white shape is drawn on the widget, not into the kept image, so it can move without leaving
// a trace in the trail.
void MovementPreviewWidget::paintEvent(QPaintEvent*)
{
    catchUp();
    QPainter g(this);
    g.drawImage(0, 0, image_);
    const MovementPreview& p = model_.preview;
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(at(p.shapeLeft, p.shapeTop), at(p.shapeLeft + p.shapeWidth, p.shapeTop + p.shapeHeight)));
}

// ---- The window ----

MovementMacroWindow::MovementMacroWindow(Gener& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Gener");
    setWindowTitle(Gener::kCaption);
    setWindowIcon(MovementIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(px(Gener::kWidth - 120), px(Gener::kHeight - 405));

    preview_ = new MovementPreviewWidget(model_, this);
    place(preview_, 120, 120, 2550, 2565);

    auto* display = new QGroupBox("Display Option", this);
    display->setObjectName("Frame2");
    place(display, 120, 2760, 1380, 780);
    FitTitleToFrame(display);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? "Fixture" : "Macro", display);
        option->setObjectName(QString("Option2_%1").arg(i));
        place(option, 120, 240 + i * 255, 1215, 255);
        // clicked comes from the user's action and not from setChecked, so showModel can set these
        // buttons without calling the model back. The same holds for the other click handlers
        // here.
        connect(option, &QRadioButton::clicked, this, [this, i] { model_.DisplayOptionClick(i); });
        display_[std::size_t(i)] = option;
    }
    clear_ = new QPushButton("Clear image", this);
    clear_->setObjectName("Command1");
    place(clear_, 1560, 2880, 1110, 375);
    GrowToCaption(clear_);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.ClearImageClick(); });

    auto* typeCaption = new QLabel("Macro Type", this);
    typeCaption->setObjectName("Spee_2");
    place(typeCaption, 2880, 120, 1335, 225);
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    place(combo_, 2880, 360, 1575, 315);
    connect(combo_, &QComboBox::activated, this, [this](int i) { model_.Combo1.setListIndex(i); });
    onTop_ = new QCheckBox(" &On Top", this);
    onTop_->setObjectName("Check3");
    onTop_->setFont(Bold(onTop_->font()));
    place(onTop_, 4560, 360, 1035, 315);
    GrowToCaption(onTop_);
    connect(onTop_, &QCheckBox::clicked, this, [this](bool on) {
        model_.Check3.setValue(on);
        model_.OnTopClick();
    });

    for (int n = 1; n <= Gener::kSliders; ++n) {
        // Each slider takes 450 twips together with its label. The fifth starts at 2580 and its
        // label ends at 3015, just above the Direction frame at 3030.
        const long top = 780 + (n - 1) * 450;
        auto* s = new QScrollBar(Qt::Horizontal, this);
        s->setObjectName(QString("HScroll1_%1").arg(n));
        s->setRange(0, Gener::kSliderMax);
        s->setPageStep(8);
        place(s, 2880, top, 2715, 225);
        // valueChanged also fires when code moves the slider, so showing_ keeps a refresh from
        // being written back as if the user had dragged it.
        connect(s, &QScrollBar::valueChanged, this, [this, n](int v) {
            if (!showing_)
                model_.HScroll1[std::size_t(n)].setValue(v);
        });
        sliders_[std::size_t(n)] = s;
        auto* label = new QLabel(this);
        label->setObjectName(QString("Label1_%1").arg(n));
        label->setFont(Bold(label->font()));
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
        place(label, 2880, top + 225, 2715, 210);
        labels_[std::size_t(n)] = label;
    }

    auto* direction = new QGroupBox("Direction", this);
    direction->setObjectName("Frame1");
    place(direction, 2880, 3030, 1620, 510);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? "CW" : "CCW", direction);
        option->setObjectName(QString("Option1_%1").arg(i));
        place(option, 90 + i * 720, 240, 750, 225);
        connect(option, &QRadioButton::clicked, this, [this, i] { model_.DirectionClick(i); });
        direction_[std::size_t(i)] = option;
    }
    select_ = new QPushButton("ML Select", this);
    select_->setObjectName("Command3_6");
    place(select_, 4560, 3120, 1035, 375);
    connect(select_, &QPushButton::clicked, this, [this] { model_.MlSelectClick(); });

    // The callbacks are set once all the widgets exist, because showModel uses them without null
    // checks.
    model_.onView = [this] { showModel(); };
    // update only schedules a paint, so several calls may merge into one; catchUp then draws all
    // the points that are still waiting.
    model_.onPreview = [this] { preview_->update(); };
    for (int n = 1; n <= Gener::kSliders; ++n) {
        model_.HScroll1[std::size_t(n)].onView = [this] { showModel(); };
        model_.Label1[std::size_t(n)].onView = [this] { showModel(); };
    }
    model_.SetTopmost = [this](bool on) {
        if (on)
            SetFormTopmost(this);
        else
            ClearFormTopmost(this);
    };
    showModel();
}

// The callbacks capture this window, so they are emptied before it goes; a later model change
// would otherwise call into a destroyed object.
MovementMacroWindow::~MovementMacroWindow()
{
    model_.onView = nullptr;
    model_.onPreview = nullptr;
    model_.SetTopmost = nullptr;
    for (int n = 1; n <= Gener::kSliders; ++n) {
        model_.HScroll1[std::size_t(n)].onView = nullptr;
        model_.Label1[std::size_t(n)].onView = nullptr;
    }
}

// Rounds to the nearest pixel: at 15 twips per pixel, 2550 becomes 170.
int MovementMacroWindow::px(long twips) const { return int(std::lround(double(twips) / TwipsPerPixelX(this))); }

void MovementMacroWindow::place(QWidget* w, long left, long top, long width, long height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QScrollBar* MovementMacroWindow::slider(int n) const
{
    return n >= 1 && n <= Gener::kSliders ? sliders_[std::size_t(n)] : nullptr;
}

QLabel* MovementMacroWindow::sliderLabel(int n) const
{
    return n >= 1 && n <= Gener::kSliders ? labels_[std::size_t(n)] : nullptr;
}

// The stored position is applied only when the model is not loaded, so a window that is already
// open stays where the user put it.
void MovementMacroWindow::open()
{
    if (!model_.Loaded()) {
        move(px(model_.Left()), px(model_.Top()));
        model_.Load();
    }
    ShowAndActivate(this, [this] { model_.Activate(); });
}

bool MovementMacroWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        model_.Activate();
    return QWidget::event(e);
}

// The position is given to the model in twips, the unit open reads it back in, and before Unload
// is called.
void MovementMacroWindow::closeEvent(QCloseEvent* e)
{
    const QPoint at = FramePlace(this);
    model_.Moved(long(at.x()) * TwipsPerPixelX(this), long(at.y()) * TwipsPerPixelY(this));
    model_.Unload();
    e->accept();
}

void MovementMacroWindow::showModel()
{
    showing_ = true;
    const QSignalBlocker quietCombo(combo_);
    const auto& items = model_.Combo1.items();
    // The list is refilled only when the number of entries differs; otherwise just the current
    // index is set.
    if (combo_->count() != int(items.size())) {
        combo_->clear();
        for (const std::string& item : items)
            combo_->addItem(QString::fromStdString(item));
    }
    combo_->setCurrentIndex(model_.Combo1.listIndex());
    for (int n = 1; n <= Gener::kSliders; ++n) {
        const QSignalBlocker quiet(sliders_[std::size_t(n)]);
        sliders_[std::size_t(n)]->setValue(model_.HScroll1[std::size_t(n)].value());
        sliders_[std::size_t(n)]->setVisible(model_.HScroll1Look[std::size_t(n)].visible());
        const LabelControl& l = model_.Label1[std::size_t(n)];
        labels_[std::size_t(n)]->setText(QString::fromStdString(l.caption()));
        labels_[std::size_t(n)]->setVisible(l.visible());
    }
    // Qt does not let the checked button of an exclusive pair be unchecked directly. Going from
    // option 0 to 1, the first call is ignored and checking option 1 then clears option 0.
    for (int i = 0; i < 2; ++i) {
        direction_[std::size_t(i)]->setChecked(model_.Option1[std::size_t(i)].value());
        display_[std::size_t(i)]->setChecked(model_.Option2[std::size_t(i)].value());
    }
    onTop_->setChecked(model_.Check3.value());
    showing_ = false;
}

} // namespace stagora
