#pragma once
// The picture box pic of the plan: paints the model and turns the mouse into
// the model's events. Spots are painted items found by hit-testing, never
// child widgets. A press on a label drags its channel (a range over the
// labels it passes), a right press on an icon its plan positions; both, and
// channels dragged from other windows, arrive here as drops.

#include "dmx/plan/ui/PlanPainter.h"

#include <QWidget>

namespace stagora {

class LightingPlan;

class PlanCanvas : public QWidget {
    Q_OBJECT
public:
    PlanCanvas(LightingPlan& plan, const SpotIconList& icons, QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // Twips of the picture at the canvas's top-left corner (the scroll bars).
    void setScroll(QPoint twips);
    int twipsPerPixel() const;
    // Picture twips of a point of the canvas.
    QPointF toTwips(QPointF pixels) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, LabelRange, IconMove, Picture };
    LightingPlan& plan_;
    const SpotIconList& icons_;
    QPixmap picture_;
    QPoint scroll_;
    PlanLabelTexts labels_;
    Drag drag_ = Drag::None;
};

} // namespace stagora
