#pragma once
// The Media Player window: the Media Device and Syncronization menus, the
// position and time displays, the twelve position frames around "Now", the
// slider with its tick labels and "Aut&o Fill Preset A". It mirrors the
// MediaPlayer model and forwards the operator's choices; showing it loads
// the model, activating it sets the player up, closing it unloads it.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QSlider;
class QToolButton;

namespace stagora {

class MediaPlayer;

class MediaPlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerWindow(MediaPlayer& model, QWidget* parent = nullptr);
    ~MediaPlayerWindow() override;

    QLabel* positionLabel() const { return label1_; }
    QLabel* deviceLabel() const { return label4_; }
    QLabel* frame(int i) const { return frames_[std::size_t(i)]; }
    QCheckBox* autoFillBox() const { return check2_; }
    QMenuBar* menuBar() const { return menus_; }
    QToolButton* transportButton(int button) const { return tools_[std::size_t(button)]; }
    QPushButton* pageButton(int index) const { return pages_[std::size_t(index)]; }
    QComboBox* recordedCues() const { return combo10_; }
    QComboBox* referencePoints() const { return combo1_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void refresh();

    MediaPlayer& model_;
    QMenuBar* menus_ = nullptr;
    QLabel *label1_ = nullptr, *label2_ = nullptr, *label3_ = nullptr, *label4_ = nullptr, *label7_ = nullptr,
           *label8_ = nullptr, *infotracks_ = nullptr;
    std::array<QLabel*, 13> frames_{};
    std::array<QLabel*, 13> ticks_{};
    QSlider* slider_ = nullptr;
    QCheckBox *check1_ = nullptr, *check2_ = nullptr, *check3_ = nullptr;
    std::array<QToolButton*, 13> tools_{};
    std::array<QPushButton*, 6> pages_{};
    QComboBox *combo1_ = nullptr, *combo10_ = nullptr;
    bool refreshing_ = false;
    bool busy_ = false; // a menu item runs: its dialogs' return is no activation
};

} // namespace stagora
