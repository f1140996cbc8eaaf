#pragma once
// Paints the lighting plan: background picture, grid dots, kept shapes, the
// spot icons with their labels, and the rubber band on top. Only what lies in
// the visible part is drawn, so a rig of tens of thousands of spots paints
// as fast as the few hundred on screen.

#include <QPixmap>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace stagora {

class LightingPlan;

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

struct PlanView {
    const QPixmap* picture = nullptr;  // the background picture, if any
    const SpotIconList* icons = nullptr;
    int twipsPerPixel = 15;
    QPoint scroll;                     // twips of the picture at the view's top-left
};

// Paints the plan on a painter whose device shows `area` (pixels of the view).
void PaintPlan(QPainter& painter, const LightingPlan& plan, const PlanView& view, const QRect& area);

// The plan's label font (bold 8.25 pt sans serif) and a label's width in twips.
QFont PlanLabelFont();
long PlanLabelWidthTwips(const std::string& text, int twipsPerPixel);

} // namespace stagora
