#pragma once
// The Movement Macro window (Gener) on screen: the preview at the left (a
// kept image the trail accumulates in, the cross-hair and the white point),
// the type list, the five sliders with their captions, the display and
// direction options, "Clear image", " &On Top" and "ML Select", mirroring
// the Gener model. The console's pulse runs the generator; the window only
// shows what it drew.

#include <QImage>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace stagora {

class Gener;

// Picture1: the preview in its scale of 0..255 on both axes.
class MovementPreviewWidget : public QWidget {
    Q_OBJECT
public:
    MovementPreviewWidget(Gener& model, QWidget* parent);
    // The kept image as painted so far (trail and cross-hair, without the point).
    const QImage& keptImage();

protected:
    void paintEvent(class QPaintEvent* e) override;

private:
    void catchUp();
    QPointF at(double x, double y) const;

    Gener& model_;
    QImage image_;
    long clears_ = -1;
    long long painted_ = 0;
};

class MovementMacroWindow : public QWidget {
    Q_OBJECT
public:
    explicit MovementMacroWindow(Gener& model, QWidget* parent = nullptr);
    ~MovementMacroWindow() override;

    // Opens the window as the Moving Light Window's "Mac&ro" does: loaded
    // when closed, shown in its normal state, brought forward.
    void open();

    MovementPreviewWidget* preview() const { return preview_; }
    QComboBox* typeList() const { return combo_; }
    QScrollBar* slider(int n) const;
    QLabel* sliderLabel(int n) const;
    QRadioButton* directionOption(int i) const { return i == 0 || i == 1 ? direction_[std::size_t(i)] : nullptr; }
    QRadioButton* displayOption(int i) const { return i == 0 || i == 1 ? display_[std::size_t(i)] : nullptr; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* selectButton() const { return select_; }
    QCheckBox* onTopBox() const { return onTop_; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    int px(long twips) const;
    void place(QWidget* w, long left, long top, long width, long height);
    void showModel();

    Gener& model_;
    MovementPreviewWidget* preview_ = nullptr;
    QComboBox* combo_ = nullptr;
    std::array<QScrollBar*, 6> sliders_{};
    std::array<QLabel*, 6> labels_{};
    std::array<QRadioButton*, 2> direction_{}, display_{};
    QPushButton *clear_ = nullptr, *select_ = nullptr;
    QCheckBox* onTop_ = nullptr;
    bool showing_ = false;
};

} // namespace stagora
