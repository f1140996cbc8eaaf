#pragma once
// The Volume Control panel's window: a strip per mixer line with balance,
// volume, mute and the ten-segment level meter. It mirrors the FrmMxr model
// and forwards the operator's moves; a timer reads the meters.

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;
class QTimer;

namespace stagora {

class FrmMxr;

class LedBar : public QWidget {
public:
    explicit LedBar(QWidget* parent = nullptr);
    void setLit(int segments);
    int lit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lit_ = 0;
};

class VolumeWindow : public QWidget {
public:
    explicit VolumeWindow(FrmMxr& model, QWidget* parent = nullptr);
    ~VolumeWindow() override;

    struct StripWidgets {
        QGroupBox* frame = nullptr;
        QLabel* name = nullptr;
        QSlider* pan = nullptr;
        QSlider* volume = nullptr;
        QCheckBox* mute = nullptr;
        LedBar* meter = nullptr;
    };
    const StripWidgets& strip(int e) const { return strips_[std::size_t(e)]; }

    // The panel becomes the active window: the model's activation.
    void activate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    FrmMxr& model_;
    std::array<StripWidgets, 22> strips_;
    QTimer* meterTimer_ = nullptr;
    bool refreshing_ = false;
};

} // namespace stagora
