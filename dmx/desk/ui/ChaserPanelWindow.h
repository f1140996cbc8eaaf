#pragma once
// The chaser panel window "Chaser  Panel": the list of recorded cues to drag
// from, the three commands and options, and a frame per chaser with its
// start cue, "Until Cue:", Start/Stop, interval button and slider, random
// boxes and status lines. It mirrors the chas model and hands every click,
// move and drop to it.

#include <QPoint>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace stagora {

class chas;

class ChaserPanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChaserPanelWindow(chas& model, QWidget* parent = nullptr);
    ~ChaserPanelWindow() override;

    QComboBox* cueList() const { return combo10_; }
    QPushButton* command(int index) const { return command1_[std::size_t(index >= 0 && index <= 2 ? index : 0)]; }
    QPushButton* startCue(int n) const { return command4_[idx(n)]; }
    QPushButton* untilCue(int n) const { return command2_[idx(n)]; }
    QPushButton* startStop(int n) const { return command3_[idx(n)]; }
    QPushButton* interval(int n) const { return command5_[idx(n)]; }
    QScrollBar* slider(int n) const { return vscroll1_[idx(n)]; }
    QLabel* status(int n, int line) const { return (line == 1 ? label2_ : label4_)[idx(n)]; }
    QCheckBox* radioBox() const { return check5_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::size_t idx(int n) { return std::size_t(n >= 1 && n <= 8 ? n : 0); }
    void sync(int n);
    void syncAll();
    // Entry `entry` of the cue list becomes the chosen cue and is dragged.
    void dragCue(int entry);

    chas& model_;
    QComboBox* combo10_ = nullptr;
    QLabel* label1_ = nullptr;
    QCheckBox *check1_ = nullptr, *check4_ = nullptr, *check5_ = nullptr;
    std::array<QPushButton*, 3> command1_{};
    std::array<QPushButton*, 9> command4_{}, command2_{}, command3_{}, command5_{};
    std::array<QScrollBar*, 9> vscroll1_{};
    std::array<QCheckBox*, 9> check2_{}, check3_{};
    std::array<QLabel*, 9> label2_{}, label4_{};
    bool syncing_ = false;
    // A press on the closed cue list, held until it moves (a drag of the
    // chosen cue) or lets go (the list opens).
    bool listPressed_ = false;
    QPoint listPressAt_;
};

} // namespace stagora
