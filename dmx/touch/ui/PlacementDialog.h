#pragma once
// The window placement dialog: it covers the panel window; the operator
// moves it (by its title bar or its surface) and sizes it by its borders,
// then OK gives the panel window its place, optionally without title bar.

#include <QCheckBox>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

namespace stagora {

class TouchPanel;

class PlacementDialog final : public QWidget {
public:
    PlacementDialog(TouchPanel& panel, QWidget& panelWindow, float twipsPerPixel);

    QCheckBox* hideTitleBar() const { return check_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void accept();

    TouchPanel& panel_;
    float twipsPerPixel_;
    QCheckBox* check_;
    QPushButton* ok_;
    QPoint old_;
};

} // namespace stagora
