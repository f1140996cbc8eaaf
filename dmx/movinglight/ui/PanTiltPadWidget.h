#pragma once
// The pan/tilt pad on screen: paints the model's pad drawing scaled from pad
// units to pixels, turns the pointer's presses, drags and releases into pad
// units for the model, and carries the nine arrow images of the absolute
// view with their repeat while held.

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;

namespace stagora {

class Vozad;

class PanTiltPadWidget : public QWidget {
    Q_OBJECT
public:
    explicit PanTiltPadWidget(Vozad& model, QWidget* parent = nullptr);
    ~PanTiltPadWidget() override;

    // A pad point in pixels of this widget, and back.
    QPointF toPixels(double x, double y) const;
    QPointF toPadUnits(QPointF pixels) const;
    QLabel* arrowImage(int index) const;
    const QTimer& arrowRepeat() const { return repeat_; }
    // Shows what the model holds: the picture and the arrow images.
    void refresh();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void movePointer(long x, long y);
    void placeArrows();

    Vozad& model_;
    std::array<QLabel*, 10> arrows_{};
    QTimer repeat_;
};

} // namespace stagora
