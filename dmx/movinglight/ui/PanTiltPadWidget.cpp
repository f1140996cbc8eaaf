/*
 * Draws the pan/tilt pad from the model's shape list and turns mouse input on it into model calls.
 * The model keeps the pad's state; the widget holds the arrow labels and the repeat timer, and
 * converts between pad units and pixels. Control also runs the other way: through hooks set in the
 * constructor, the model asks for a repaint, moves the mouse pointer, and starts or stops the
 * timer whose ticks go back to it.
 */
#include "dmx/movinglight/ui/PanTiltPadWidget.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/Vozad.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace stagora {

namespace {

// The arrow images' glyphs, row by row; the centre one has no picture.
constexpr const char* kArrowGlyphs[] = {"", "\u2196", "\u2191", "\u2197", "\u2190", "", "\u2192", "\u2199", "\u2193", "\u2198"};

} // namespace

// The hooks set here capture this widget, and each model has one slot per hook, so a second pad on
// the same model would take them over from the first.
PanTiltPadWidget::PanTiltPadWidget(Vozad& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName("label1");
    setCursor(Qt::CrossCursor);
    // paintEvent fills the whole rectangle first, so Qt need not erase the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 1; i <= 9; ++i) {
        auto* image = new QLabel(QString::fromUtf8(kArrowGlyphs[i]), this);
        image->setObjectName(QString("Image1_%1").arg(i));
        image->setAlignment(Qt::AlignCenter);
        QFont f = image->font();
        f.setPointSize(20);
        f.setBold(true);
        image->setFont(f);
        // eventFilter recognises an arrow by this property and passes its number to the model.
        image->setProperty("arrow", i);
        image->setCursor(Qt::ArrowCursor);
        image->installEventFilter(this);
        // Arrows stay hidden until refresh() applies the model's arrowsShown.
        image->hide();
        arrows_[std::size_t(i)] = image;
    }
    connect(&repeat_, &QTimer::timeout, this, [this] { model_.ArrowRepeatTick(); });
    model_.onPadRedraw = [this] { update(); };
    model_.MovePointer = [this](long x, long y) { movePointer(x, y); };
    model_.StartArrowRepeat = [this](int ms) { repeat_.start(ms); };
    model_.StopArrowRepeat = [this] { repeat_.stop(); };
}

PanTiltPadWidget::~PanTiltPadWidget()
{
    // The hooks hold a pointer to this widget, so they are emptied before it goes. The model must
    // therefore still exist at this point.
    model_.onPadRedraw = nullptr;
    model_.MovePointer = nullptr;
    model_.StartArrowRepeat = nullptr;
    model_.StopArrowRepeat = nullptr;
}

QLabel* PanTiltPadWidget::arrowImage(int index) const { return index >= 1 && index <= 9 ? arrows_[std::size_t(index)] : nullptr; }

QPointF PanTiltPadWidget::toPixels(double x, double y) const
{
    return {x / TwipsPerPixelX(this), y * kPadTwipsPerUnitY / TwipsPerPixelY(this)};
}

// Exact inverse of toPixels: x is in twips, while y is also scaled by kPadTwipsPerUnitY.
QPointF PanTiltPadWidget::toPadUnits(QPointF pixels) const
{
    return {pixels.x() * TwipsPerPixelX(this), pixels.y() * TwipsPerPixelY(this) / kPadTwipsPerUnitY};
}

void PanTiltPadWidget::refresh()
{
    for (int i = 1; i <= 9; ++i)
        arrows_[std::size_t(i)]->setVisible(model_.arrowsShown);
    update();
}

void PanTiltPadWidget::placeArrows()
{
    const int w = width() / 3, h = height() / 3;
    // Numbers run row by row through a 3 by 3 grid, each arrow filling the middle third of its
    // cell. On a pad 300 pixels wide, arrow 6 is in column 2, row 1: its left edge is 2 * 100 + 33
    // = 233 and its width 33.
    for (int i = 1; i <= 9; ++i)
        arrows_[std::size_t(i)]->setGeometry(((i - 1) % 3) * w + w / 3, ((i - 1) / 3) * h + h / 3, w / 3, h / 3);
}

void PanTiltPadWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeArrows();
}

void PanTiltPadWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(model_.padColor.r, model_.padColor.g, model_.padColor.b));
    QFont font("Sans Serif");
    font.setPointSizeF(8.25);
    font.setBold(true);
    p.setFont(font);
    const QColor text = palette().color(QPalette::WindowText);
    // Shapes are painted in list order, so later ones cover earlier ones.
    for (const PadShape& s : model_.padDrawing.shapes) {
        QPen pen(s.foreground ? text : QColor(s.colour.r, s.colour.g, s.colour.b));
        pen.setWidth(s.penWidth);
        p.setPen(pen);
        const QPointF a = toPixels(double(s.x1), double(s.y1));
        switch (s.kind) {
        case PadShape::Line: p.drawLine(a, toPixels(double(s.x2), double(s.y2))); break;
        case PadShape::Box: {
            const QPointF b = toPixels(double(s.x2), double(s.y2));
            p.drawPolyline(QPolygonF({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y()), a}));
            // A box whose corners coincide has no sides to draw, so it is marked as a point.
            if (a == b)
                p.drawPoint(a);
            break;
        }
        case PadShape::Circle: {
            // For a circle x2 is the radius, not a second corner. Using the horizontal scale for
            // both radii keeps it round.
            const double r = double(s.x2) / TwipsPerPixelX(this);
            p.drawEllipse(a, r, r);
            break;
        }
        case PadShape::Text:
            // The text starts at the shape's point; with clipping off, the rectangle's size does
            // not cut it.
            p.drawText(QRectF(a, QSizeF(2000, 200)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                       QString::fromStdString(Cp1252ToUtf8(s.text)));
            break;
        }
    }
    p.setPen(text);
    // One pixel less each way keeps the right and bottom border lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanTiltPadWidget::mousePressEvent(QMouseEvent* e)
{
    const QPointF at = toPadUnits(e->position());
    model_.PadMouseDown(MouseButtonBit(e->button()), at.x(), at.y());
}

void PanTiltPadWidget::mouseMoveEvent(QMouseEvent* e)
{
    // The pad keeps the pointer while a button is held, also outside it.
    const QPointF at = toPadUnits(e->position());
    // A move passes the mask of all held buttons, whereas a press passes only the button that went
    // down.
    model_.PadMouseMove(MouseButtonMask(e->buttons()), at.x(), at.y());
    update();
}

void PanTiltPadWidget::mouseReleaseEvent(QMouseEvent*) { model_.PadMouseUp(); }

bool PanTiltPadWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* image = qobject_cast<QLabel*>(watched);
    if (!image || !image->property("arrow").isValid())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        model_.ArrowImageMouseDown(image->property("arrow").toInt(),
                                   MouseButtonBit(static_cast<QMouseEvent*>(event)->button()));
        // Returning true ends the event here, so the label does not handle the press itself.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        model_.ArrowImageMouseUp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PanTiltPadWidget::movePointer(long x, long y)
{
    // The same scale both ways, so the first move maps back to the light's point.
    const QPoint at(int(RoundHalfEven(double(x) / TwipsPerPixelX(this))),
                    int(RoundHalfEven(double(y) * kPadTwipsPerUnitY / TwipsPerPixelY(this))));
    const QWidget* top = window();
    QScreen* screen = top->screen();
    // The pointer stays put when the window's left edge is at a negative x or beyond the screen's
    // width.
    if (!screen || top->x() < 0 || top->x() > screen->geometry().width())
        return;
    // Neither the offscreen platform nor Wayland lets a program place the pointer.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform.startsWith("wayland"))
        return;
    QCursor::setPos(screen, mapToGlobal(at));
}

} // namespace stagora
