#pragma once
// The Frames window (Frame) on screen: the lock and display options, the
// four blade groups with their sliders, step buttons, lock boxes and value
// labels, the blade previews in their rows, zoom, focus, the beam preview
// and the framing rotation, mirroring the Frames model. Mouse positions on
// the previews go to the model in twips.

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace stagora {

class Frames;

// Picture1(k): blade k's preview, 1500 twips square.
class BladePreviewWidget : public QWidget {
    Q_OBJECT
public:
    BladePreviewWidget(Frames& model, int blade, QWidget* parent);

protected:
    void paintEvent(class QPaintEvent* e) override;
    void mousePressEvent(class QMouseEvent* e) override;
    void mouseMoveEvent(class QMouseEvent* e) override;
    void mouseReleaseEvent(class QMouseEvent* e) override;

private:
    void mouse(int button, const QPointF& at);
    Frames& model_;
    int blade_;
};

// Picture2(0): the beam preview, 3000 twips square.
class BeamPreviewWidget : public QWidget {
    Q_OBJECT
public:
    BeamPreviewWidget(Frames& model, QWidget* parent);

protected:
    void paintEvent(class QPaintEvent* e) override;
    void mousePressEvent(class QMouseEvent* e) override;
    void mouseMoveEvent(class QMouseEvent* e) override;

private:
    Frames& model_;
};

class FramesWindow : public QWidget {
    Q_OBJECT
public:
    explicit FramesWindow(Frames& model, QWidget* parent = nullptr);
    ~FramesWindow() override;

    // Opens the window as the Moving Light Window's toolbar does: loaded
    // when closed, shown in its normal state, brought forward.
    void open();

    BladePreviewWidget* bladePreview(int k) const { return k >= 1 && k <= 4 ? previews_[std::size_t(k)] : nullptr; }
    BeamPreviewWidget* beamPreview() const { return beam_; }
    QScrollBar* bladeSlider(int k, bool b) const;
    QGroupBox* bladeGroup(int k) const { return k >= 1 && k <= 4 ? groups_[std::size_t(k)] : nullptr; }
    QRadioButton* lockOption(int m) const { return m >= 1 && m <= 6 ? lock_[std::size_t(m)] : nullptr; }
    QRadioButton* displayOption(int u) const { return u >= 1 && u <= 6 ? display_[std::size_t(u)] : nullptr; }
    QCheckBox* spotsBox() const { return check3_; }
    QLabel* valueLabel(int k, bool b) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    int px(long twips) const;
    void place(QWidget* w, long left, long top, long width, long height);
    QScrollBar* slider(QWidget* parent, const QString& name, int pageStep);
    QLabel* valueBox(QWidget* parent, const QString& name);
    QPushButton* stepButton(QWidget* parent, const QString& name, const QString& caption);
    void showModel();

    Frames& model_;
    std::array<QGroupBox*, 5> groups_{};
    std::array<BladePreviewWidget*, 5> previews_{};
    std::array<QScrollBar*, 5> a_{}, b_{};
    std::array<QCheckBox*, 5> check1_{}, check2_{};
    std::array<QLabel*, 5> label4_{};
    std::array<QLabel*, 6> label5_{};
    std::array<QRadioButton*, 7> lock_{}, display_{};
    QScrollBar *rotation_ = nullptr, *zoom_ = nullptr, *focus_ = nullptr;
    QLabel *label7_ = nullptr, *label9_ = nullptr;
    QGroupBox *zoomGroup_ = nullptr, *focusGroup_ = nullptr;
    BeamPreviewWidget* beam_ = nullptr;
    QCheckBox* check3_ = nullptr;
    bool showing_ = false;
};

} // namespace stagora
