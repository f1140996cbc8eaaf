#pragma once
// The Media Player window: the Media Device and Syncronization menus, the
// position and time displays, the twelve position frames around "Now", the
// slider with its tick labels and "Aut&o Fill Preset A". It mirrors the
// MediaPlayer model and forwards the operator's choices; showing it loads
// the model, activating it sets the player up, closing it unloads it.

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QMenuBar;
class QSlider;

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

protected:
    bool event(QEvent* e) override;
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
    QCheckBox* check2_ = nullptr;
    bool busy_ = false; // a menu item runs: its dialogs' return is no activation
};

} // namespace stagora
