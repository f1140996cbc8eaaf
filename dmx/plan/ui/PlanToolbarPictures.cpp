/*
 * Draws the toolbar's icons in code, on a transparent pixmap. PlanButtonPicture checks the index
 * against the button table, prepares a painter with a thin black pen and no brush, and lets Draw
 * choose the shapes. The helpers paint with that same painter and leave their brush set, so within
 * a case the order of calls decides both colours and what covers what. A new painter for each
 * picture keeps one button's settings from reaching the next.
 */
#include "dmx/plan/ui/PlanToolbarPictures.h"

#include "dmx/plan/LightingPlan.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace stagora {

namespace {

const QColor kInk(Qt::black), kRed(200, 30, 30), kGreen(20, 140, 40), kPaper(Qt::white), kLamp(255, 215, 80);

// A lantern as the plan shows it: a round body with its lens.
void Spot(QPainter& g, QPointF centre, double r)
{
    // The brush stays on the lamp colour afterwards, so a later shape must set its own; the
    // outline uses the caller's pen.
    g.setBrush(kLamp);
    g.drawEllipse(centre, r, r);
    g.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
    g.drawLine(centre - QPointF(0, r), centre + QPointF(0, r));
}

void Cross(QPainter& g, const QRectF& r)
{
    g.setPen(QPen(kRed, 2));
    g.drawLine(r.topLeft(), r.bottomRight());
    g.drawLine(r.topRight(), r.bottomLeft());
    // The pen returns to thin black, not to what the caller had set. Callers strike out last, so
    // the red lies on top.
    g.setPen(QPen(kInk, 1));
}

// A framed picture: a hill and a sun.
void Picture(QPainter& g)
{
    g.setBrush(kPaper);
    // With antialiasing, a one-pixel line centred on a half coordinate fills exactly one row or
    // column: 2.5 covers 2 to 3. On whole numbers it would blur over two.
    g.drawRect(QRectF(2.5, 3.5, 15, 12));
    g.setBrush(QColor(60, 150, 60));
    QPainterPath hill;
    hill.moveTo(3, 15);
    hill.lineTo(8, 9);
    hill.lineTo(12, 13);
    hill.lineTo(14, 11);
    hill.lineTo(17, 15);
    hill.closeSubpath();
    g.drawPath(hill);
    g.setBrush(kLamp);
    g.drawEllipse(QPointF(13.5, 7), 1.8, 1.8);
}

void Arrow(QPainter& g, QPointF tip, QPointF from)
{
    const QLineF shaft(tip, from);
    g.drawLine(shaft);
    // Both lines start at the tip, so the head's strokes, 4 long, turn around it 35 degrees to
    // either side of the shaft. With the tip at (10, 3) and the tail at (5.5, 3.5), the shaft
    // points to about 186 degrees and the strokes to 221 and 151.
    QLineF head(tip, from);
    head.setLength(4);
    head.setAngle(shaft.angle() + 35);
    g.drawLine(head);
    head.setAngle(shaft.angle() - 35);
    g.drawLine(head);
}

void Draw(QPainter& g, int index)
{
    switch (index) {
    case kPointerButton: g.drawLine(5, 3, 5, 16), g.drawLine(5, 3, 15, 12); break;
    case kLineButton: g.drawLine(3, 16, 16, 3); break;
    case kBoxButton: g.drawRect(3, 5, 13, 10); break;
    case kShowGridButton:
        for (int x = 3; x < 18; x += 4)
            for (int y = 3; y < 18; y += 4)
                g.drawPoint(x, y);
        break;
    case kDrawStyleButton: { // solid, dashed and dotted strokes
        const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
        for (int i = 0; i < 3; ++i) {
            g.setPen(QPen(kInk, 1.5, styles[i]));
            g.drawLine(QPointF(2, 5 + 5 * i), QPointF(18, 5 + 5 * i));
        }
        break;
    }
    case kColorButton: { // a palette of four colours
        const QColor colours[] = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220), kLamp};
        for (int i = 0; i < 4; ++i) {
            g.setBrush(colours[i]);
            // The remainder picks the column, the quotient the row: colour 3 starts at (10.5,
            // 10.5).
            g.drawRect(QRectF(2.5 + (i % 2) * 8, 2.5 + (i / 2) * 8, 7, 7));
        }
        break;
    }
    case kFillStyleButton: // a box filled with hatching
        g.setBrush(QBrush(kInk, Qt::BDiagPattern));
        g.drawRect(QRectF(2.5, 4.5, 15, 11));
        break;
    case kLineWidthButton: // strokes from thin to thick
        for (int i = 0; i < 3; ++i) {
            // The widths are 1, 2.5 and 4. Flat caps end the three strokes at the same x; the
            // default square caps would lengthen the thick ones.
            g.setPen(QPen(kInk, 1 + 1.5 * i, Qt::SolidLine, Qt::FlatCap));
            g.drawLine(QPointF(2, 4 + 5.5 * i), QPointF(18, 4 + 5.5 * i));
        }
        break;
    case kShowIconsButton: // lanterns shown
        Spot(g, QPointF(6, 6), 3.5);
        Spot(g, QPointF(14, 14), 3.5);
        break;
    case kHideIconsButton: // lanterns struck out
        Spot(g, QPointF(6, 6), 3.5);
        Spot(g, QPointF(14, 14), 3.5);
        Cross(g, QRectF(3, 3, 14, 14));
        break;
    case kShowLevelButton: // a lantern beside its level bar
        Spot(g, QPointF(6, 10), 3.5);
        g.setBrush(kPaper);
        g.drawRect(QRectF(12.5, 2.5, 5, 15));
        g.setBrush(kInk);
        // The dark part shares the bar's bottom edge, 9.5 + 8 = 2.5 + 15 = 17.5, and so reads as a
        // level of about half.
        g.drawRect(QRectF(12.5, 9.5, 5, 8));
        break;
    case kFixtureNumbersButton: // the number sign of the fixture labels
        g.setPen(QPen(kInk, 1.5));
        g.drawLine(QPointF(8, 3), QPointF(6, 17));
        g.drawLine(QPointF(14, 3), QPointF(12, 17));
        g.drawLine(QPointF(3, 7.5), QPointF(17, 7.5));
        g.drawLine(QPointF(3, 12.5), QPointF(17, 12.5));
        break;
    case kUndoButton: { // a line and the arrow turning back
        g.drawLine(3, 17, 17, 17);
        QPainterPath back;
        back.moveTo(15, 13);
        back.cubicTo(15, 3, 6, 3, 5, 9);
        g.setBrush(Qt::NoBrush);
        g.drawPath(back);
        Arrow(g, QPointF(4.5, 11), QPointF(5, 7));
        break;
    }
    case kDeleteLinesButton: // lines struck out
        g.drawLine(2, 5, 17, 5);
        g.drawLine(3, 16, 17, 9);
        g.drawRect(5, 9, 6, 5);
        Cross(g, QRectF(3, 3, 14, 14));
        break;
    case kClearAllButton: // the whole sheet struck out
        g.setBrush(kPaper);
        g.drawRect(QRectF(3.5, 1.5, 13, 17));
        Spot(g, QPointF(10, 10), 3);
        Cross(g, QRectF(4, 2, 12, 16));
        break;
    case kAutoLoadButton: // lanterns set out in rows
        // Three columns and two rows: the centres are at x = 4.5, 10 and 15.5, y = 6 and 14.
        for (int i = 0; i < 6; ++i)
            Spot(g, QPointF(4.5 + (i % 3) * 5.5, 6 + (i / 3) * 8), 2.2);
        break;
    case kRedrawButton: { // a round arrow
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(kInk, 1.5));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. This one
        // starts at the top and runs over the left and the bottom to the right, leaving the upper
        // right quarter open; the arrow's tip sits on its start at (10, 3).
        g.drawArc(QRectF(3, 3, 14, 14), 90 * 16, 270 * 16);
        Arrow(g, QPointF(10, 3), QPointF(5.5, 3.5));
        break;
    }
    case kInsertPictureButton:
        Picture(g);
        g.setPen(QPen(kGreen, 2.5));
        g.drawLine(QPointF(15, 12), QPointF(15, 19));
        g.drawLine(QPointF(11.5, 15.5), QPointF(18.5, 15.5));
        break;
    case kRemovePictureButton:
        Picture(g);
        Cross(g, QRectF(3, 4, 14, 11));
        break;
    case kPrintButton: // a printer with its sheet
        // Painted from back to front: the filled body hides the sheet's lower edge, and the second
        // sheet covers the body's.
        g.setBrush(kPaper);
        g.drawRect(QRectF(5.5, 1.5, 9, 7));
        g.setBrush(QColor(150, 150, 160));
        g.drawRect(QRectF(1.5, 7.5, 17, 7));
        g.setBrush(kPaper);
        g.drawRect(QRectF(5.5, 12.5, 9, 6));
        break;
    case kOnTopButton: // a window in front of another
        g.setBrush(QColor(180, 180, 190));
        g.drawRect(QRectF(1.5, 1.5, 11, 9));
        g.setBrush(kPaper);
        g.drawRect(QRectF(6.5, 7.5, 12, 10));
        g.setBrush(QColor(40, 80, 220));
        g.drawRect(QRectF(6.5, 7.5, 12, 2.5));
        break;
    default: break;
    }
}

} // namespace

QIcon PlanButtonPicture(int index)
{
    const auto& buttons = PlanToolbarButtons();
    // Indices start at 1, the table at 0. The range is tested first, so the table is not read
    // outside its bounds.
    if (index < 1 || index > int(buttons.size()) || !buttons[std::size_t(index - 1)].shown)
        return {};
    QPixmap p(20, 20);
    // A new pixmap's content is undefined until it is filled.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kInk, 1));
    Draw(g, index);
    return QIcon(p);
}

} // namespace stagora
