#pragma once
// The Level wheel (ruota) on screen: the slider, the percentage buttons, the
// level pictures and "M.L. Window" at the model's places; the mouse-wheel
// speeds as the window's context menu, and wheel turns over the window as
// the model's WheelMoved.

#include <QWidget>

#include <array>

class QAction;
class QPushButton;
class QSlider;

namespace stagora {

class ruota;

class WheelWindow : public QWidget {
    Q_OBJECT
public:
    explicit WheelWindow(ruota& model, QWidget* parent = nullptr);
    ~WheelWindow() override;

    QSlider* slider() const { return slider_; }
    QPushButton* button(int k) const { return k >= 0 && k <= 10 ? buttons_[std::size_t(k)] : nullptr; }
    QPushButton* picture(int n) const { return n >= 1 && n <= 6 ? pictures_[std::size_t(n)] : nullptr; }
    QPushButton* lightWindowButton() const { return command2_; }
    QAction* speedItem(int i) const { return i >= 0 && i <= 3 ? speeds_[std::size_t(i)] : nullptr; }
    // Places the window at the model's place (twips).
    void placeAtModel();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    void mirror();

    ruota& model_;
    QSlider* slider_ = nullptr;
    std::array<QPushButton*, 11> buttons_{};
    std::array<QPushButton*, 7> pictures_{};
    QPushButton* command2_ = nullptr;
    std::array<QAction*, 4> speeds_{};
    bool mirroring_ = false;
};

} // namespace stagora
