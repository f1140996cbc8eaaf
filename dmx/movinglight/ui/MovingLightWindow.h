#pragma once
// The Moving Light Window on screen: a top-level, resizable window that
// mirrors the Vozad model. Its toolbar sits above a client area in which
// every control stands where the model places it in twips, converted at the
// screen's real DPI. The user's moves go to the model; the model's changes
// come back through its view hooks.

#include "platform/windowplace/ScreenPlacement.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabBar;
class QToolBar;
class QAction;

namespace stagora {

class Vozad;
class PanTiltPadWidget;

class MovingLightWindow : public QWidget {
    Q_OBJECT
public:
    explicit MovingLightWindow(Vozad& model, QWidget* parent = nullptr);
    ~MovingLightWindow() override;

    // Row j's widgets (null when the row does not exist).
    QSlider* slider(int j) const;
    QLabel* parameterLabel(int j) const;
    QLabel* valueBox(int j) const;
    QPushButton* fixtureButton(int index) const;
    QWidget* clientArea() const { return client_; }
    PanTiltPadWidget* pad() const { return pad_; }
    QAction* toolbarButton(int index) const;
    QComboBox* presetCombo() const { return combo_; }
    QTabBar* presetTabs() const { return tabs_; }
    QCheckBox* allSelectedBox() const { return check1_; }
    QPushButton* compactButton() const { return command4_; }
    // Twips to pixels of this screen.
    int px(long twips) const;
    long twips(int pixels) const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QPointer<QSlider> slider;
        QPointer<QLabel> label, value;
        QPointer<QCheckBox> copy;
    };
    void buildToolbar();
    void showModel();
    void showRow(int j);
    void place(QWidget* w, long left, long top, long width, long height);
    void applyGeometry();
    void resizeToModel();
    void layoutFrame();
    bool dragLabel(QObject* watched, QEvent* event);
    bool fixtureButtonDrop(QObject* watched, QEvent* event);
    bool dragToolbar(QObject* watched, QEvent* event);
    int extraWidth() const;

    Vozad& model_;
    QToolBar* toolbar_ = nullptr;
    int padShift_ = 0; // pixels the pad stands right of its design place
    QWidget* client_ = nullptr;
    PanTiltPadWidget* pad_ = nullptr;
    QCheckBox *check1_ = nullptr, *check2_ = nullptr, *check3_ = nullptr;
    QPushButton *command4_ = nullptr, *immediate_ = nullptr, *macro_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QComboBox* combo_ = nullptr;
    // The fixture buttons' row is wider than the window: it scrolls sideways
    // in a strip as wide as the client area leaves it.
    QScrollArea* fixtureStrip_ = nullptr;
    std::array<QPushButton*, 32> fixtureButtons_{};
    std::array<QAction*, 37> toolActions_{};
    std::array<RowWidgets, 51> rows_;
    bool applying_ = false;
    // The window system reported a size of its own before the window was
    // drawn: the model's is to be asked for again once it is.
    bool sizeOwed_ = false;
    // The model's size asked of the shown window, until the window system
    // reports it: reports before it are not the operator's.
    SizeAsk sizeAsk_{this};
    QPointer<QLabel> dragLabel_;
    QPoint dragFrom_, toolbarDragFrom_;
    bool toolbarDragArmed_ = false;
};

} // namespace stagora
