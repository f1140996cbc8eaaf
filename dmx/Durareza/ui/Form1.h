#pragma once
// The analyser's window: four band frames side by side (Sub Bass, Bass,
// Medium, Treble) with their bars, sliders, mute boxes and target buttons,
// the Start/Stop Triggering button, the global target choice and the File,
// Settings and Help menus. The work is the model's; the window mirrors it
// after every tick and click.

#include "dmx/Durareza/Virarede.h"

#include <QMainWindow>

#include <array>

class QAction;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace stagora {

class BandPicture;

inline constexpr const char* kViraredeCaption = "Halden Orvalume Frequency Virarede";
inline constexpr const char* kViraredeHelpTitle = "Halden Orvalume Frequency Virarede Help";
// The Help box's text: a carriage return, then each line after its own.
std::string ViraredeHelpText();

class Form1 final : public QMainWindow {
public:
    Form1(Virarede& model, Prompts& prompts, QWidget* parent = nullptr);

    // Start-up: the model starts, the window goes on top, the timers run.
    void Load();
    // Settings menu item "&Always on top", chosen once.
    void ChooseAlwaysOnTop();
    // Puts the model's state on the controls.
    void Refresh();
    // DisplayTimer: the model's tick, then the controls follow it.
    void DisplayTick();

    QAction* alwaysOnTopItem() const { return alwaysOnTop_; }
    QAction* exitItem() const { return exit_; }
    QAction* helpItem() const { return help_; }
    QPushButton* chaserButton(int bar) const { return buttons_[std::size_t(bar)].chaser; }
    QTimer* displayTimer() const { return displayTimer_; }
    QTimer* timer1() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct BarButtons {
        QPushButton *group = nullptr, *cue = nullptr, *chaser = nullptr;
        QCheckBox* mute = nullptr;
    };
    struct BandControls {
        BandPicture* picture = nullptr;
        QScrollBar* trigger = nullptr; // Hscroll3
        QScrollBar* gain = nullptr;    // HScroll2
        QCheckBox* autoGain = nullptr; // Check2
    };

    QWidget* BuildBand(int band);
    QWidget* BuildBottom();
    void BuildMenus();

    Virarede& model_;
    Prompts& prompts_;
    std::array<BandControls, kBandCount> bands_;
    std::array<BarButtons, kBarCount + 1> buttons_; // by bar number
    QPushButton* go_ = nullptr;                     // Command4
    QPushButton* triggering_ = nullptr;
    std::array<QRadioButton*, 3> options_{};
    QAction* alwaysOnTop_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* help_ = nullptr;
    QTimer* displayTimer_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool closed_ = false;
};

} // namespace stagora
