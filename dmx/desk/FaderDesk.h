#pragma once
// The fader screen's two preset banks as a model: the 64 faders, their level
// and channel-number labels, the page tabs and the bank button, the channel
// texts over Preset B and the hover hint, the manual crossfader with its
// gauges and "Auto Seq.", the GO button and the crossfade control buttons
// as the engine shows them, and the grand master with its frame and the
// blackout button; with the idle mix `manda`. The window mirrors these
// controls and forwards the user's moves to them.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class CueStore;
class Output;
class StatusPanels;

// The channel-number labels' design colours, odd and even index.
inline constexpr Rgb kNumberOdd{128, 255, 255}, kNumberEven{128, 255, 128};

class FaderDesk {
public:
    FaderDesk(ShowMemory& mem, Output& output, StatusPanels* status = nullptr);
    FaderDesk(const FaderDesk&) = delete;
    FaderDesk& operator=(const FaderDesk&) = delete;

    // The cue lists the manual crossfader's auto sequence steps through, and
    // whose next cue Preset B takes as stored when the crossfader is back at A.
    void SetCueStore(CueStore* cues) { cues_ = cues; }

    // The idle mix: Preset A and B by the manual crossfader into the output
    // layer, as a move of the crossfader mixes them, then one send. Every
    // resend of the desk passes here. Nothing while a crossfade runs.
    void manda();
    // Change handler of fader i (1..32 Preset A, 33..64 Preset B).
    void PresetFaderMoved(int i);
    // Bring the faders and labels of the shown page in line with the layers.
    void livellogr();
    void livellogrB();
    // During a crossfade the Preset A faders follow the output, each only
    // when its label would read differently.
    void ShowOutputOnPresetAFaders();

    // Level button above fader i: left press toggles full/zero, right press flashes.
    void LevelButtonDown(int i, bool rightButton);
    void LevelButtonUp(int i, bool rightButton);

    // Channel-number label i: a press selects (true: a drag of the label
    // begins), a drag passing over a Preset A label selects the range, the
    // pointer over it names the channel.
    enum class Button { Left, Right, Other };
    bool NumberLabelDown(int i, Button button);
    void NumberLabelDragOver(int i);
    void NumberLabelMove(int i);
    // A fader took the focus: the mouse wheel moves it.
    void FaderFocused(int i);

    // The channel-number labels of the shown page.
    void NumberFaders();
    // Page tab t (1..16) chosen: the page change.
    void SelectPageTab(int t);
    int selectedTab() const { return selectedTab_; }
    const std::string& tabCaption(int t) const { return tabCaptions_[std::size_t(t >= 1 && t <= 16 ? t : 0)]; }
    // Bank button: next bank of 512 channels, then the first tab of it.
    void BankButtonClick();
    void CycleUniversePage();
    void UpdatePageButton();
    const std::string& bankButtonCaption() const { return bankCaption_; }
    bool bankButtonVisible() const { return bankVisible_; }

    // "&Lab" / "S&li": the Preset B faders or the channel texts in their place.
    void LabelToggleClick();
    void DrawVerticalLabelsB();
    bool showingChannelTexts() const { return Command9.caption() == "S&li"; }
    void HideHint();

    // Manual crossfader: a move by the operator (or, while no crossfade
    // runs, by code) ends the automatic crossfade state and mixes linearly.
    void ManualCrossfaderMoved();
    void AutoSeqClick(bool ticked);
    bool autoSeqTicked() const;
    // Grand master fader and the master frame; mastervalue at activation.
    void GrandMasterMoved();
    void ShowMaster();
    void mastervalue();

    // What the engine shows on the fader screen.
    void ShowGoButton(const std::string& caption, int heightTwips);
    void ShowCrossfadeControls(bool visible);
    void ShowManualCrossfader(bool enabled, int position);
    // The crossfader back at A without a move of its own: Preset A already
    // holds what is on stage, and nothing is mixed or sent.
    void HomeCrossfader();
    void ShowGauges(int outGauge, int inGauge);
    void ShowBlackout(bool blackedOut);

    // Text of a level on the labels (hexadecimal or the level label table).
    std::string LevelText(long level) const;

    // The preset buttons: Record refuses during a crossfade, else opens the
    // recording panel on that preset; Clear hands over to the Clear menu
    // (Preset A: left the intensity channels, right everything).
    void RecordButtonClick(bool presetA);
    void ClearPresetAButtonDown(Button button);
    void ClearPresetBButtonClick();
    // The pointer over chaser button n (1..8): its tool tip names the interval.
    void ChaserButtonMove(int n);
    const std::string& chaserTooltip(int n) const { return chaserTips_[std::size_t(n >= 1 && n <= 8 ? n : 0)]; }
    // "Unpa&tch to preset A", shown only in slave mode: unticked and shown or hidden.
    void ResetUnpatchBox(bool visible);

    std::array<SliderControl, 65> VScroll1;      // 1..64, value = 255 - level
    std::array<LabelControl, 65> level1;         // level labels
    std::array<LabelControl, 65> Numerofader1;   // channel numbers
    std::array<LabelControl, 33> Label1;         // channel texts over Preset B, 1..32
    bool label1Created = false;
    LabelControl Command9;                       // "&Lab" / "S&li"
    LabelControl Label5;                         // hover hint (its line shows with it)
    int hintIndex = 0;                           // the number label the hint hangs from
    SliderControl Slider4{0, 100, 0};            // manual crossfader
    bool slider4Enabled = true;
    int Gauge1 = 100, Gauge2 = 0;                // A and B on stage, percent
    bool check1Visible = true;                   // "Auto Seq."
    // GO button and the crossfade control buttons.
    std::string goCaption = "Cross&fade";
    int goHeight = 975;
    bool command8Visible = false;
    SliderControl Slider1{0, 100, 0};            // grand master fader, 100 - master
    LabelControl Frame2;                         // "Master  nn%", red below 100
    LabelControl Command1;                       // "Black Out" / "Light On" on red
    // The fader screen's group buttons 1..32 show their groups' level texts.
    std::array<LabelControl, 33> Gruppo1;
    ToggleControl Check2;                        // "Unpa&tch to preset A"
    // The show clock (300 ms) and the media position timer (18 ms): no
    // interval until the synchronisation type sets one.
    TimerControl Timer4{false, 0, {}};
    TimerControl Timer9{false, 0, {}};
    // The joystick poll: no interval until a joystick mode starts it.
    TimerControl Timer2{false, 0, {}};
    LabelControl Command10;                      // "Sync": light grey, red while suspended

    // The window is told when tabs or the bank button change, and when the
    // GO column, the gauges or the crossfader's state change.
    std::function<void()> onPagingView;
    std::function<void()> onControlsView;
    // Steps owned by the selection, the engine and windows not built yet;
    // an unset one is skipped.
    std::function<void()> ShowSelection, AddRangeToSelection, RemoveFromSelection;
    std::function<void()> ShowLevelWheel;        // the level wheel, shown and kept on top
    std::function<void()> OpenChannelOptions;    // for EditChannel[0]
    std::function<void()> GoControlsReset;       // the engine forgets its GO caption
    std::function<void(int item)> ClearLevels;   // the Clear menu's item
    std::function<void()> ShowRecordingPanel;    // the recording panel on RecordTarget
    std::function<void()> ProcessEvents;         // pending window events run
    std::function<void()> BuildReversePatch;
    // Channel ch's Preset A level goes to the Moving Light Window's slider
    // when that window shows it.
    std::function<void(long ch)> ShowOnLightWindow;
    // Another bank of 512 channels is shown (the output monitor follows it).
    std::function<void()> onBankChanged;
    // The level refresh's part on the 2D plan while it is shown: its labels recoloured.
    std::function<void()> RecolourPlanLabels;

private:
    long channelOf(int i) const;
    void recolourPlan();
    // The text of a channel's level label: the group layer's level when it
    // is above the preset, else the preset's level.
    std::string shownText(long preset, long group) const;
    void captionTabs();
    void controlsChanged();
    void nameCueOnStage(int x);
    void stepAutoSequence(int x);

    ShowMemory& mem_;
    Output& output_;
    StatusPanels* status_;
    CueStore* cues_ = nullptr;
    std::array<std::string, 17> tabCaptions_;
    std::array<std::string, 9> chaserTips_;
    int selectedTab_ = 1;
    std::string bankCaption_ = "513 -> 1024";
    bool bankVisible_ = false;
    // Set while the console itself sets the Preset A faders: their change
    // handling then leaves the channel under edit where it was.
    bool redrawingPresetA_ = false;
    bool homing_ = false;
    // The manual crossfader's position, and where its last change came from.
    int crossfaderAt_ = 0, crossfaderFrom_ = 0;
};

} // namespace stagora
