/*
 * Turns the plan model into pixels. PaintPlan takes positions in picture twips, shifts them by the
 * view's scroll and divides them by the twips per pixel, skipping elements outside the area. Icons
 * come from a list that load fills beforehand, laid-out label texts from a cache that lasts as
 * long as its owner. The style tables and the label font are also open to callers, so that samples
 * and measured label widths agree with what is painted.
 */
#include "dmx/plan/ui/PlanPainter.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/plan/LightingPlan.h"

#include <QFontMetrics>
#include <QPainter>

namespace stagora {

namespace {

// The lowest byte is red, then green, then blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ColorOf(PlanColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

} // namespace

Qt::PenStyle PlanPenStyle(int drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle PlanBrushStyle(int fillStyle)
{
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

namespace {

// Boxes are filled with the picture's fill colour, black, in the fill style.
QBrush BrushOf(int fillStyle) { return QBrush(Qt::black, PlanBrushStyle(fillStyle)); }

// The side of a spot icon, 20 pixels at 15 twips per pixel; PaintPlan also builds its margins
// around the visible part from it.
constexpr long kIconTwips = 300;

} // namespace

void SpotIconList::load(const std::string& appFolder)
{
    icons_.clear();
    const std::string folder = FindInFolder(appFolder, "Spots");
    // A gap ends the list, as does a file that fails to load, because icon n must sit at index n -
    // 1: with 1, 2 and 4 present, two icons are kept.
    for (int n = 1; n < 10000; ++n) {
        const std::string file = FindInFolder(folder, std::to_string(n) + ".ico");
        QPixmap p;
        if (!FileExists(file) || !p.load(QString::fromStdString(file)))
            break;
        icons_.push_back(p);
    }
}

const QPixmap& SpotIconList::picture(int n) const
{
    return n >= 1 && n <= int(icons_.size()) ? icons_[std::size_t(n - 1)] : none_;
}

QFont PlanLabelFont()
{
    QFont f("Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

long PlanLabelWidthTwips(const std::string& text, int twipsPerPixel)
{
    static const QFontMetrics metrics(PlanLabelFont());
    // The 2 pixels are the margin PaintPlan leaves around the text: 40 pixels of text at 15 twips
    // per pixel make 42 * 15 = 630 twips.
    return long(metrics.horizontalAdvance(QString::fromStdString(text)) + 2) * twipsPerPixel;
}

const QStaticText& PlanLabelTexts::text(const std::string& label, const QFont& font)
{
    // Emptying comes before the lookup, since it ends the iterators and references handed out
    // earlier; a caller must be done with one text before asking for the next. The font is not
    // part of the key, so one cache serves one font.
    if (texts_.size() > 20000)
        texts_.clear();
    auto found = texts_.find(label);
    if (found == texts_.end()) {
        QStaticText laidOut(QString::fromStdString(label));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        found = texts_.emplace(label, laidOut).first;
    }
    return found->second;
}

void PaintPlan(QPainter& painter, const LightingPlan& plan, const PlanView& view, const QRect& area)
{
    const int tpp = std::max(1, view.twipsPerPixel);
    const auto px = [&](long twipsX) { return int((twipsX - view.scroll.x()) / tpp); };
    const auto py = [&](long twipsY) { return int((twipsY - view.scroll.y()) / tpp); };
    // The visible part in picture twips, one icon wider so that items half in view are drawn.
    const long left = view.scroll.x() + long(area.left()) * tpp - kIconTwips * 2;
    const long top = view.scroll.y() + long(area.top()) * tpp - kIconTwips * 2;
    // QRect's right and bottom are the last pixels inside, hence the + 1. An unscrolled area 800
    // pixels wide at 15 twips reaches from -600 to 12300; the left margin is wider because items
    // are tested by their top-left corner.
    const long right = view.scroll.x() + long(area.right() + 1) * tpp + kIconTwips;
    const long bottom = view.scroll.y() + long(area.bottom() + 1) * tpp + kIconTwips;

    painter.fillRect(area, QColor(Qt::white));
    if (view.picture && !view.picture->isNull())
        painter.drawPixmap(px(0), py(0), *view.picture);

    if (plan.GridShown() && plan.GridSize > 0) {
        painter.setPen(ColorOf(kPlanGridDot));
        const long g = plan.GridSize;
        // Dots lie at 1, 1 + g, 1 + 2g and so on, so the start is rounded down to one of them:
        // left = 1000 and g = 300 give 999 / 300 = 3, hence 901.
        const long firstX = std::max(1L, 1 + ((std::max(left, 1L) - 1) / g) * g);
        const long firstY = std::max(1L, 1 + ((std::max(top, 1L) - 1) / g) * g);
        const long lastX = std::min(right, plan.PictureWidth), lastY = std::min(bottom, plan.PictureHeight);
        // Dots closer than a pixel would merge: then every n-th dot, n grid steps a pixel.
        const long step = g * std::max(1L, (tpp + g - 1) / g);
        QPolygon dots;
        for (long y = firstY; y <= lastY; y += step) {
            dots.clear();
            for (long x = firstX; x <= lastX; x += step)
                dots << QPoint(px(x), py(y));
            painter.drawPoints(dots);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto drawStroke = [&](const PlanStroke& s) {
        QPen pen(ColorOf(s.color), std::max(1, s.width), PlanPenStyle(s.drawStyle));
        painter.setPen(pen);
        if (s.kind == 1) {
            painter.setBrush(BrushOf(s.fillStyle));
            // The second corner may lie left of or above the first; normalized() swaps them to a
            // positive size.
            painter.drawRect(QRect(QPoint(px(s.x1), py(s.y1)), QPoint(px(s.x2), py(s.y2))).normalized());
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(px(s.x1), py(s.y1), px(s.x2), py(s.y2));
        }
    };
    for (const PlanStroke& s : plan.KeptDrawing())
        drawStroke(s);

    const int iconPx = int(kIconTwips / tpp);
    painter.setFont(PlanLabelFont());
    const QFontMetrics metrics(painter.font());
    const int labelHeight = metrics.height();
    PlanLabelTexts paintOnly;
    PlanLabelTexts& texts = view.labels ? *view.labels : paintOnly;
    for (const PlanElement& e : plan.Elements()) {
        // The icon's corner decides for the label and the level too. The upper limit moves up by
        // LabelOffset, so that a label is still painted when its icon has left the view above it.
        if (e.iconX > right || e.iconY > bottom || e.iconX < left || e.iconY < top - plan.LabelOffset)
            continue;
        if (view.icons && e.picture >= 1) {
            const QPixmap& icon = view.icons->picture(e.picture);
            if (!icon.isNull())
                painter.drawPixmap(QRect(px(e.iconX), py(e.iconY), iconPx, iconPx), icon);
        }
        const QStaticText& text = texts.text(e.text, painter.font());
        const QRect label(px(e.labelX), py(e.labelY), int(text.size().width()) + 2, labelHeight);
        painter.fillRect(label, ColorOf(e.back));
        painter.setPen(ColorOf(kPlanLabelText));
        painter.drawStaticText(label.left() + 1, label.top(), text);
        if (e.levelLabel) {
            const QRect level(px(e.levelX), py(e.levelY), 330 / tpp, 195 / tpp);
            painter.fillRect(level, Qt::yellow);
            painter.setPen(Qt::black);
            painter.drawText(level, Qt::AlignCenter, QString::fromStdString(e.levelText));
        }
    }

    // The same stroke code as for kept shapes, so the band looks like the shape it becomes.
    if (const auto& band = plan.RubberBand())
        drawStroke(*band);
}

} // namespace stagora
