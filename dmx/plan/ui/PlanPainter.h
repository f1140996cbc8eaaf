#pragma once
// Paints the lighting plan: background picture, grid dots, kept shapes, the
// spot icons with their labels, and the rubber band on top. Only what lies in
// the visible part is drawn, so a rig of tens of thousands of spots paints
// as fast as the few hundred on screen.

#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace stagora {

class LightingPlan;

// The pen of a shape's draw style (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none) and the pattern of a box's fill style (0 solid,
// 1 none, 2 horizontal, 3 vertical, 4 up, 5 down, 6 cross, 7 diagonal cross),
// for the plan and the samples of its style dialogs alike.
Qt::PenStyle PlanPenStyle(int drawStyle);
Qt::BrushStyle PlanBrushStyle(int fillStyle);

// The spot icon list: picture n is the file Spots/n.ico of the program
// folder, for n = 1, 2, ... as long as such a file exists.
class SpotIconList {
public:
    void load(const std::string& appFolder);
    int count() const { return int(icons_.size()); }
    // Picture n (1..count), or an empty one.
    const QPixmap& picture(int n) const;

private:
    std::vector<QPixmap> icons_;
    QPixmap none_;
};

// The labels laid out once in the label font and kept from paint to paint
// (labels repeat the same few thousand texts). A laid-out text holds on to
// the font of the application it was laid out in, so the cache lives with
// the view that paints, never beyond the application. Window thread only.
class PlanLabelTexts {
public:
    const QStaticText& text(const std::string& label, const QFont& font);

private:
    std::unordered_map<std::string, QStaticText> texts_;
};

struct PlanView {
    const QPixmap* picture = nullptr;  // the background picture, if any
    const SpotIconList* icons = nullptr;
    int twipsPerPixel = 15;
    QPoint scroll;                     // twips of the picture at the view's top-left
    PlanLabelTexts* labels = nullptr;  // the view's kept labels; none: laid out for this paint alone
};

// Paints the plan on a painter whose device shows `area` (pixels of the view).
void PaintPlan(QPainter& painter, const LightingPlan& plan, const PlanView& view, const QRect& area);

// The plan's label font (bold 8.25 pt sans serif) and a label's width in twips.
QFont PlanLabelFont();
long PlanLabelWidthTwips(const std::string& text, int twipsPerPixel);

} // namespace stagora
