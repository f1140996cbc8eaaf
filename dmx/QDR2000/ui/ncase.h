#pragma once
// The player's window: transport buttons, the speed slider, the interface
// pictures, the working clip's name and size, the status bar and the menus.
// It shows the player's model and calls its operations; the model's
// recording and playback run from this window's timers.

#include "dmx/QDR2000/Player.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

namespace stagora::qdr {

class ncase : public QMainWindow {
    Q_OBJECT

public:
    explicit ncase(Player& player, QWidget* parent = nullptr);
    ~ncase() override;

    // The Load event: start-up of the player, then the window centred.
    void Load();

    // For tests: the controls by their names.
    QPushButton* Command1(int index) const { return command1_[std::size_t(index)]; }
    QCheckBox* Check1() const { return check1_; }
    QSlider* Slider2() const { return slider2_; }
    QLabel* Label2() const { return label2_; }
    QGroupBox* Frame1() const { return frame1_; }
    QLabel* StatusPanel(int panel) const { return panels_[std::size_t(panel)]; }
    QToolButton* Image1(int index) const { return image1_[std::size_t(index)]; }
    QAction* AutoDetectItem() const { return autoDetect_; }
    QAction* OptionItem(int item) const { return options_[std::size_t(item)]; }
    QMenu* OptionsMenu() const { return optionsMenu_; }
    QMenu* HardwareMenu() const { return hardwareMenu_; }
    QMenu* FileMenu() const { return fileMenu_; }
    const QTimer& Timer1() const { return timer1_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every control of the model tells the window through onView.
    void watch(const std::function<void()>& onView);
    void buildMenus();
    void buildControls();
    // Runs a model operation, then follows its timers.
    void run(const std::function<void()>& operation);
    void armMachine();
    void refresh();
    void showHelp();

    Player& player_;
    QTimer timer1_;   // the pass-through, every 100 ms while idle
    QTimer machine_;  // recording and playback
    int depth_ = 0;   // model operations running (a dialog may be open in one)
    bool busyCursor_ = false;
    bool shown_ = false;

    std::array<QPushButton*, 4> command1_{};
    QCheckBox* check1_ = nullptr;
    QSlider* slider2_ = nullptr;
    QLabel* label2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QLabel*, 6> panels_{};
    std::array<QToolButton*, 5> image1_{};
    std::array<int, 5> pictures_{};
    QMenu* fileMenu_ = nullptr;
    QMenu* hardwareMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QAction* autoDetect_ = nullptr;
    std::array<QAction*, 4> lpt_{};
    std::array<QAction*, 7> options_{};
};

} // namespace stagora::qdr
