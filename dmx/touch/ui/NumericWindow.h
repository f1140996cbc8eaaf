#pragma once
// The numeric window: the number of the button being chosen from the
// keyboard, in very large digits, centred on the screen. Its keys go to
// the panel's keyboard handler; its 500 ms timer runs while it is shown.

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace stagora {

class TouchPanel;

class NumericWindow final : public QWidget {
public:
    NumericWindow(TouchPanel& panel, float twipsPerPixel);

    void open();
    void refresh();
    void shut();
    QString number() const { return label_->text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TouchPanel& panel_;
    QLabel* label_;
    QTimer timer_;
};

// A Qt key as the panel's keyboard handler knows it: VB key codes and the
// shift state (Shift 1, Ctrl 2, Alt 4). Keys it has no code for give 0.
int PanelKeyCode(const QKeyEvent& event);
int PanelShiftState(const QKeyEvent& event);

} // namespace stagora
