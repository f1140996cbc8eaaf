#pragma once
// The fader screen window: two banks of 32 faders with their labels, page
// tabs, bank button, cue lists and the right-hand column, laid out by the
// fader layout rules in twips at the screen's real DPI. It mirrors the
// FaderDesk model and forwards the operator's moves to it.

#include "dmx/desk/FaderLayout.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QStatusBar;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QProgressBar;

namespace stagora {

class FaderDesk;
struct Rgb;

class FaderScreen : public QWidget {
    Q_OBJECT
public:
    FaderScreen(FaderDesk& desk, QWidget* parent = nullptr);

    // Lays the screen out for the main window's and the screen's widths (px).
    // startOnSecondMonitor: the configuration's "Start on the second monitor".
    void layoutPanel(int mainWindowWidthPx, int screenWidthPx, int startOnSecondMonitor);
    FaderPanelLayout lastLayout() const { return layout_; }
    QStatusBar* statusBar() const { return statusBar_; }
    QPushButton* goButton() const { return go_; }
    QComboBox* presetACueList() const { return combo1_; }
    QComboBox* presetBCueList() const { return combo2_; }
    // Pull every control's state from the model (after a start or an open).
    void refreshFromModel();

    void showCueLists(const std::vector<std::string>& presetA, int selectedA, const std::vector<std::string>& next,
                      int selectedNext);
    void showChaserRunning(int n, bool running);
    // Fixture-group button n in the colour its last recall gave it.
    void showFixtureGroupColour(int n, Rgb colour);
    // Gives the focus to Preset A's first fader.
    void focusFirstFader();
    QPushButton* crossfadeControlButton(int i) const { return command8_[std::size_t(i >= 1 && i <= 7 ? i : 0)]; }
    QScrollBar* manualCrossfader() const { return slider4_; }
    QPushButton* blackoutButton() const { return blackout_; }
    QPushButton* syncButton() const { return sync_; }
    QPushButton* labelToggleButton() const { return lab9_; }
    QCheckBox* autoSeqBox() const { return autoSeq_; }
    QGroupBox* masterFrame() const { return frame2_; }
    QLabel* channelHint() const { return hint_; }
    QLabel* channelTextLabel(int i) const { return label1_[std::size_t(i >= 1 && i <= 32 ? i : 0)]; }
    QPushButton* recordButton(bool presetA) const { return presetA ? record3_ : record4_; }
    // Fader i: 1..32 Preset A, 33..64 Preset B.
    QScrollBar* fader(int i) const { return faders_[std::size_t(i >= 1 && i <= 64 ? i : 0)]; }
    QLabel* numberLabel(int i) const { return numbers_[std::size_t(i >= 1 && i <= 64 ? i : 0)]; }
    QPushButton* groupButton(int g) const { return groups_[std::size_t(g >= 1 && g <= 32 ? g : 0)]; }
    QLabel* chaserButton(int n) const { return chasers_[std::size_t(n >= 1 && n <= 8 ? n : 0)]; }
    QPushButton* clearButton(bool presetA) const { return presetA ? clear5_ : clear6_; }
    QCheckBox* unpatchBox() const { return unpatch_; }
    QLabel* trash() const { return trash_; }
    QLabel* fixtureGroupButton(int n) const { return fixGr_[std::size_t(n >= 1 && n <= 64 ? n : 0)]; }
    QGroupBox* presetFrame(bool presetA) const { return presetA ? frame4_ : frame1_; }

    // Where a drag between the console's windows was dropped.
    enum class DropTarget { PresetA, PresetAFrame, PresetB, Trash };
    // Tool tips the model of another window writes: group button i, fixture-group button n.
    std::function<std::string(int)> groupButtonTooltip, fixtureGroupTooltip;
    // The running drag's code (DragSource), for the pictures targets show.
    std::function<int()> dragSource;

signals:
    void goPressed();
    void crossfadeControlClicked(int button);
    void blackoutClicked();
    void syncClicked();
    void presetACueChosen(int entry);
    void nextCueChosen(int entry);
    void chaserClicked(int n);
    void chaserDoubleClicked(int n);
    // A group button 1..32 went down or up: button as the level buttons take
    // it (0 left, 1 right, 2 other), shift: Shift, Ctrl or Alt held.
    void groupButtonPressed(int g, int button, bool shift);
    void groupButtonReleased(int g, int button);
    void dropped(DropTarget target);
    void trashClicked();
    // A press on the Preset B frame: a drag of Preset B's cue begins.
    void presetBFramePressed();
    void chasersFrameClicked();
    void fixtureFramePressed(int button);
    void fixtureGroupClicked(int n);
    void fixtureGroupDoubleClicked(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int px(double twips) const;
    QRect rect(const TwipRect& r) const;
    void syncFader(int i);
    void syncLevelLabel(int i);
    void syncNumberLabel(int i);
    void syncPaging();
    void syncGroupButton(int g);
    // The GO column, the crossfader and gauges, the master frame, the
    // blackout button and the channel texts over Preset B.
    void syncControls();
    void placeHint();
    bool numberLabelEvent(int i, QEvent* event);
    // Drag and drop between windows: true when the event was a drag event of the console's.
    bool dropEvent(QObject* watched, QEvent* event);
    void acceptDrops(QWidget* w, DropTarget target);

    FaderDesk& desk_;
    // Page tabs: 16 tabs in two rows of eight, as the fixed-width tab strip shows them.
    QWidget* tabs_ = nullptr;
    QButtonGroup* tabGroup_ = nullptr;
    std::array<QPushButton*, 17> tabButtons_{};
    QPushButton* bankButton_ = nullptr;
    QGroupBox* frame4_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame3_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QGroupBox* frame5_ = nullptr;
    QGroupBox* frame7_ = nullptr;
    QGroupBox* frame6_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QPushButton *record3_ = nullptr, *clear5_ = nullptr, *lab9_ = nullptr, *record4_ = nullptr, *clear6_ = nullptr;
    QPushButton* go_ = nullptr;
    std::array<QPushButton*, 8> command8_{};
    QCheckBox* autoSeq_ = nullptr;
    QCheckBox* unpatch_ = nullptr;
    QLabel* trash_ = nullptr;
    std::array<QLabel*, 65> fixGr_{};
    std::vector<std::pair<QWidget*, DropTarget>> dropTargets_;
    QScrollBar* slider4_ = nullptr;
    QProgressBar* gauge1_ = nullptr;
    QProgressBar* gauge2_ = nullptr;
    QLabel* gaugeLabelA_ = nullptr;
    QLabel* gaugeLabelB_ = nullptr;
    QSlider* master_ = nullptr;
    QPushButton* blackout_ = nullptr;
    QPushButton* sync_ = nullptr;
    std::array<QLabel*, 33> label1_{};
    QLabel* hint_ = nullptr;
    QFrame* hintLine_ = nullptr;
    // The Preset A number a channel drag last passed over.
    int dragOver_ = 0;
    QStatusBar* statusBar_ = nullptr;
    std::array<QScrollBar*, 65> faders_{};
    std::array<QLabel*, 65> levels_{};
    std::array<QLabel*, 65> numbers_{};
    std::array<QPushButton*, 33> groups_{};
    std::array<QLabel*, 9> chasers_{};
    FaderPanelLayout layout_;
    bool syncing_ = false;
};

} // namespace stagora
