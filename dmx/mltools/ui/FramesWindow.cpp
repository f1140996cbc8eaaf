#include "dmx/mltools/ui/FramesWindow.h"

#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/Frames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace stagora {

namespace {

const QColor kGuideBlue(0, 0, 255);
// The beam preview's background: the system's window-frame colour.
const QColor kWindowFrame(0, 0, 0);
constexpr const char* kRowCaptions[5] = {"", "T O P", "R I G H T", "B O T T O M", "L E F T"};
// Left edges of the lock options, each as wide as its caption needs.
constexpr long kLockLefts[8] = {0, 120, 1050, 2340, 3630, 4740, 5400, 5940};

// A pointer position in twips, as the mouse events of the previews give it.
QPointF Twips(const QWidget* w, const QPointF& at)
{
    const auto twips = [](double px, int perPixel) { return std::round(px * perPixel * 1000) / 1000; };
    return {twips(at.x(), TwipsPerPixelX(w)), twips(at.y(), TwipsPerPixelY(w))};
}

// A painter whose units are twips.
void ScaleToTwips(QPainter& p, const QWidget* w, double width, double height)
{
    p.scale(w->width() / width, w->height() / height);
}

} // namespace

// ---- Blade previews ----

BladePreviewWidget::BladePreviewWidget(Frames& model, int blade, QWidget* parent)
    : QWidget(parent), model_(model), blade_(blade)
{
    setObjectName(QString("Picture1_%1").arg(blade));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BladePreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = Frames::kBladeSize, h = Frames::kBladeSize;
    ScaleToTwips(p, this, w, h);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    const BladePreview& b = model_.bladePreview(blade_);
    if (b.draws > 0) {
        // The wide pen: a band o either side of the edge's middle line.
        p.setPen(QPen(Qt::black, 2.0 * Frames::kBandOffset, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2));
        p.setPen(QPen(kGuideBlue, 0));
        for (double third : {w / 3, 2 * w / 3}) {
            if (b.guidesVertical)
                p.drawLine(QPointF(third, 0), QPointF(third, h));
            else
                p.drawLine(QPointF(0, third), QPointF(w, third));
        }
    }
}

void BladePreviewWidget::mouse(int button, const QPointF& at)
{
    const QPointF t = Twips(this, at);
    model_.BladePictureMouseMove(blade_, button, t.x(), t.y());
}

void BladePreviewWidget::mousePressEvent(QMouseEvent* e) { mouse(MouseButtonBit(e->button()), e->position()); }
void BladePreviewWidget::mouseMoveEvent(QMouseEvent* e) { mouse(MouseButtonMask(e->buttons()), e->position()); }
void BladePreviewWidget::mouseReleaseEvent(QMouseEvent* e) { mouse(MouseButtonBit(e->button()), e->position()); }

// ---- Beam preview ----

BeamPreviewWidget::BeamPreviewWidget(Frames& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName("Picture2_0");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void BeamPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = Frames::kBeamSize, c = w / 2 - 50;
    ScaleToTwips(p, this, w, w);
    p.fillRect(QRectF(0, 0, w, w), kWindowFrame);
    const BeamPreview& b = model_.beamPreview();
    const double pen = b.penWidth * double(TwipsPerPixelX(this));
    if (b.box)
        p.fillRect(QRectF(QPointF(b.boxX1, b.boxY1), QPointF(b.boxX2, b.boxY2)).normalized(), Qt::white);
    p.setPen(QPen(kGuideBlue, pen));
    if (b.cross) {
        p.drawLine(QPointF(0, c), QPointF(2 * c, c));
        p.drawLine(QPointF(c, 0), QPointF(c, 2 * c));
    }
    if (b.circle)
        p.drawEllipse(QPointF(c, c), c, c);
}

void BeamPreviewWidget::mousePressEvent(QMouseEvent* e)
{
    const QPointF t = Twips(this, e->position());
    model_.BeamPictureMouseDown(MouseButtonBit(e->button()), t.x(), t.y());
}

void BeamPreviewWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF t = Twips(this, e->position());
    model_.BeamPictureMouseMove(MouseButtonMask(e->buttons()), t.x(), t.y());
}

// ---- The window ----

FramesWindow::FramesWindow(Frames& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Frame");
    setWindowTitle(Frames::kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Too large for an 800 x 600 screen: there it shrinks and scrolls.
    QWidget* page = FixedContentsThatScroll(this, QSize(px(12240), px(8160)));

    auto* lock = new QGroupBox("Lock", page);
    lock->setObjectName("FrameLock");
    place(lock, 120, 60, 6000, 700);
    auto* display = new QGroupBox("Rotate Display", page);
    display->setObjectName("FrameDisplay");
    place(display, 6240, 60, 5880, 700);
    // The option captions in a smaller type, so that six fit across each group.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lock->setFont(small);
    display->setFont(small);
    for (int i = 1; i <= 6; ++i) {
        auto* m = new QRadioButton(Frames::kLockCaptions[i], lock);
        m->setObjectName(QString("Option1_%1").arg(i));
        m->setAutoExclusive(false);
        place(m, kLockLefts[i], 300, kLockLefts[i + 1] - kLockLefts[i], 300);
        ShrinkCaptionToFit(m);
        connect(m, &QRadioButton::clicked, this, [this, i] { model_.FrameLockOptionClick(i); });
        lock_[std::size_t(i)] = m;
        auto* d = new QRadioButton(QString::fromUtf8(Frames::kDisplayCaptions[i]), display);
        d->setObjectName(QString("Option2_%1").arg(i));
        d->setAutoExclusive(false);
        place(d, 120 + (i - 1) * 960, 300, 945, 300);
        connect(d, &QRadioButton::clicked, this, [this, i] { model_.FrameDisplayOptionClick(i); });
        display_[std::size_t(i)] = d;
    }

    for (int k = 1; k <= 4; ++k) {
        auto* g = new QGroupBox(QString("Frame %1").arg(k), page);
        g->setObjectName(QString("Frame1_%1").arg(k));
        g->installEventFilter(this);
        groups_[std::size_t(k)] = g;
        auto* open = stepButton(g, QString("Command1_%1").arg(k), "O P  E N");
        place(open, 120, 540, 900, 420);
        auto* close = stepButton(g, QString("Command2_%1").arg(k), "C  L  O  S  E");
        place(close, 4740, 540, 1200, 420);
        ShrinkCaptionToFit(open);
        ShrinkCaptionToFit(close);
        for (bool b : {false, true}) {
            const long top = b ? 980 : 460;
            auto* caption = new QLabel(QString("Frame %1%2").arg(k).arg(b ? "b" : "a"), g);
            place(caption, 1140, top - 220, 1200, 220);
            QScrollBar* s = slider(g, QString("HScroll%1_%2").arg(b ? 2 : 1).arg(k), b && k == 4 ? 1 : 12);
            place(s, 1140, top, 2700, 240);
            connect(s, &QScrollBar::valueChanged, this, [this, k, b](int v) {
                if (!showing_)
                    (b ? model_.HScroll2 : model_.HScroll1)[std::size_t(k)].setValue(v);
            });
            auto* box = new QCheckBox(g);
            box->setObjectName(QString("Check%1_%2").arg(b ? 2 : 1).arg(k));
            box->setToolTip("Lock");
            place(box, 3900, top, 300, 240);
            connect(box, &QCheckBox::clicked, this,
                    [this, k, b](bool on) { (b ? model_.Check2 : model_.Check1)[std::size_t(k)].setValue(on); });
            QLabel* value = valueBox(g, QString("Label%1_%2").arg(b ? 5 : 4).arg(k));
            place(value, 4170, top, 510, 240);
            (b ? b_ : a_)[std::size_t(k)] = s;
            (b ? check2_ : check1_)[std::size_t(k)] = box;
            if (b)
                label5_[std::size_t(k)] = value;
            else
                label4_[std::size_t(k)] = value;
        }
        previews_[std::size_t(k)] = new BladePreviewWidget(model_, k, page);
    }
    for (int r = 1; r <= 4; ++r) {
        auto* row = new QLabel(kRowCaptions[r], page);
        row->setObjectName(QString("Label3_%1").arg(r));
        QFont bold = row->font();
        bold.setBold(true);
        row->setFont(bold);
        place(row, 7800, Frames::kRowTops[r] + 600, 1170, 300);
        GrowToCaption(row);
    }

    zoomGroup_ = new QGroupBox("Zoom", page);
    zoomGroup_->setObjectName("FrameZoom");
    place(zoomGroup_, 9000, 825, 3120, 1200);
    zoom_ = slider(zoomGroup_, "HScroll7", 12);
    place(zoom_, 120, 300, 2880, 240);
    connect(zoom_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.HScroll7.setValue(v);
    });
    place(stepButton(zoomGroup_, "Command7", "IN"), 120, 660, 720, 375);
    place(stepButton(zoomGroup_, "Command6", "OUT"), 2280, 660, 720, 375);
    label7_ = valueBox(zoomGroup_, "Label7");
    place(label7_, 1200, 700, 720, 300);

    beam_ = new BeamPreviewWidget(model_, page);
    place(beam_, 9060, 2160, Frames::kBeamSize, Frames::kBeamSize);

    focusGroup_ = new QGroupBox("Focus", page);
    focusGroup_->setObjectName("FrameFocus");
    place(focusGroup_, 9000, 5280, 3120, 1200);
    focus_ = slider(focusGroup_, "HScroll9", 12);
    place(focus_, 120, 300, 2880, 240);
    connect(focus_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.HScroll9.setValue(v);
    });
    place(stepButton(focusGroup_, "Command9", "IN"), 120, 660, 720, 375);
    place(stepButton(focusGroup_, "Command8", "OUT"), 2280, 660, 720, 375);
    label9_ = valueBox(focusGroup_, "Label9");
    place(label9_, 1200, 700, 720, 300);

    auto* rotation = new QGroupBox("Framing Rotation", page);
    rotation->setObjectName("FrameRotation");
    place(rotation, 120, 7080, 6000, 900);
    rotation_ = slider(rotation, "HScroll3_0", 12);
    place(rotation_, 120, 360, 4500, 240);
    connect(rotation_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.HScroll3.setValue(v);
    });
    label5_[5] = valueBox(rotation, "Label5_5");
    place(label5_[5], 4800, 360, 720, 240);

    check3_ = new QCheckBox("Claypacky and similar spots (T, B, L, R)", page);
    check3_->setObjectName("Check3");
    place(check3_, 6240, 7320, 5880, 300);
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) {
        model_.Check3.setValue(on);
        model_.Check3Click();
    });

    model_.onView = [this] { showModel(); };
    model_.onBlade = [this](int k) {
        if (BladePreviewWidget* p = bladePreview(k))
            p->update();
    };
    model_.onBeam = [this] { beam_->update(); };
    showModel();
}

FramesWindow::~FramesWindow()
{
    model_.onView = nullptr;
    model_.onBlade = nullptr;
    model_.onBeam = nullptr;
}

int FramesWindow::px(long twips) const { return int(std::lround(double(twips) / TwipsPerPixelX(this))); }

void FramesWindow::place(QWidget* w, long left, long top, long width, long height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QScrollBar* FramesWindow::slider(QWidget* parent, const QString& name, int pageStep)
{
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 255);
    s->setSingleStep(1);
    s->setPageStep(pageStep);
    return s;
}

QLabel* FramesWindow::valueBox(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->installEventFilter(this);
    return l;
}

QPushButton* FramesWindow::stepButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->installEventFilter(this);
    return b;
}

QScrollBar* FramesWindow::bladeSlider(int k, bool b) const
{
    return k >= 1 && k <= 4 ? (b ? b_ : a_)[std::size_t(k)] : nullptr;
}

QLabel* FramesWindow::valueLabel(int k, bool b) const
{
    if (k == 5 && b)
        return label5_[5];
    if (k < 1 || k > 4)
        return nullptr;
    return b ? label5_[std::size_t(k)] : label4_[std::size_t(k)];
}

void FramesWindow::open()
{
    if (!model_.Loaded())
        model_.Load();
    ShowAndActivate(this, [this] { model_.Activate(); });
}

bool FramesWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && model_.Loaded())
        model_.Activate();
    return QWidget::event(e);
}

bool FramesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const int button = MouseButtonBit(static_cast<QMouseEvent*>(event)->button());
    const QString name = watched->objectName();
    for (int k = 1; k <= 4; ++k) {
        if (watched == groups_[std::size_t(k)]) {
            model_.FrameGroupClick(k);
            return false;
        }
        if (watched == label4_[std::size_t(k)] || watched == label5_[std::size_t(k)]) {
            model_.BladeLabelClick(k, watched == label5_[std::size_t(k)]);
            return true;
        }
        if (name == QString("Command1_%1").arg(k) || name == QString("Command2_%1").arg(k)) {
            model_.BladeStepMouseDown(k, name.startsWith("Command2"), button);
            return false;
        }
    }
    if (watched == label5_[5])
        model_.RotationLabelClick();
    else if (watched == label7_)
        model_.ZoomLabelClick();
    else if (watched == label9_)
        model_.FocusLabelClick();
    else if (name == "Command7" || name == "Command6")
        model_.ZoomStepMouseDown(name == "Command7", button);
    else if (name == "Command9" || name == "Command8")
        model_.FocusStepMouseDown(name == "Command9", button);
    return false;
}

void FramesWindow::closeEvent(QCloseEvent* e)
{
    model_.Unload();
    e->accept();
}

void FramesWindow::showModel()
{
    showing_ = true;
    auto mirror = [](QScrollBar* s, const SliderControl& m, bool enabled) {
        const QSignalBlocker quiet(s);
        s->setValue(m.value());
        s->setEnabled(enabled);
    };
    auto text = [](QLabel* l, const LabelControl& m) { l->setText(QString::fromStdString(m.caption())); };
    for (std::size_t k = 1; k <= 4; ++k) {
        mirror(a_[k], model_.HScroll1[k], model_.HScroll1Look[k].enabled());
        mirror(b_[k], model_.HScroll2[k], model_.HScroll2Look[k].enabled());
        check1_[k]->setChecked(model_.Check1[k].value());
        check2_[k]->setChecked(model_.Check2[k].value());
        text(label4_[k], model_.Label4[k]);
        text(label5_[k], model_.Label5[k]);
        place(groups_[k], 120, model_.groupTop(int(k)), 6000, 1530);
        place(previews_[k], 6240, model_.previewTop(int(k)), Frames::kBladeSize, Frames::kBladeSize);
    }
    mirror(rotation_, model_.HScroll3, true);
    mirror(zoom_, model_.HScroll7, true);
    mirror(focus_, model_.HScroll9, true);
    text(label5_[5], model_.Label5[5]);
    text(label7_, model_.Label7);
    text(label9_, model_.Label9);
    // Without a zoom or focus channel its group changes nothing: shown disabled.
    zoomGroup_->setEnabled(model_.ZoomChannel > 0);
    focusGroup_->setEnabled(model_.FocusChannel > 0);
    for (std::size_t i = 1; i <= 6; ++i) {
        lock_[i]->setChecked(model_.Option1[i].value());
        display_[i]->setChecked(model_.Option2[i].value());
    }
    check3_->setChecked(model_.Check3.value());
    showing_ = false;
}

} // namespace stagora
