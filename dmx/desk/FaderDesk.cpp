#include "dmx/desk/FaderDesk.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace stagora {

namespace {
// The send reads the master on the step thread too.
void SetGrandMaster(ShowMemory& mem, long level)
{
    std::lock_guard lock(mem.OutputLock);
    mem.GrandMaster = level;
}

// The levels of the shown page's 32 channels (elements 1..32) of a layer the
// step thread writes, copied under the send lock.
template <class ChannelOf>
std::array<long, 33> PageLevels(ShowMemory& mem, const LevelLayer& layer, ChannelOf channelOf)
{
    std::array<long, 33> levels{};
    std::lock_guard lock(mem.OutputLock);
    for (int i = 1; i <= 32; ++i)
        levels[std::size_t(i)] = layer[channelOf(i)];
    return levels;
}

// The crossfader at x (0 = A, 100 = B) between a level at A and one at B:
// linear, halves to the even level.
long long CrossfaderLevel(long x, long long a, long long b)
{
    return RoundHalfEven(double(x) / 100.0 * double(b - a) + double(a));
}

// Channels 1..count of the output layer, the crossfader at x between the
// levels levelA(c) and levelB(c). A 16-bit pair (its first channel of type
// 2) moves as one value, as a GO fades it, so that a moving light stays
// between its two positions; a pair on the last channel mixes alone.
// The caller holds the send lock.
template <class LevelA, class LevelB>
void MixByCrossfader(ShowMemory& mem, long x, long count, LevelA levelA, LevelB levelB)
{
    for (long c = 1; c <= count; ++c) {
        if (mem.DimmerType[c] % 10 == 2 && c < count) {
            const long long a = levelA(c) * 256 + levelA(c + 1), b = levelB(c) * 256 + levelB(c + 1);
            const long long v = CrossfaderLevel(x, a, b);
            mem.OutputLayer[c] = Long(v / 256);
            mem.OutputLayer[c + 1] = Long(v % 256);
            ++c;
        } else {
            mem.OutputLayer[c] = Long(CrossfaderLevel(x, levelA(c), levelB(c)));
        }
    }
}
} // namespace

FaderDesk::FaderDesk(ShowMemory& mem, Output& output, StatusPanels* status)
    : mem_(mem), output_(output), status_(status)
{
    for (int i = 1; i <= 64; ++i) {
        VScroll1[std::size_t(i)] = SliderControl(0, 255, 255);
        VScroll1[std::size_t(i)].onChange = [this, i](int) { PresetFaderMoved(i); };
        if (i > 32) {
            level1[std::size_t(i)].setColor(kYellow);
            level1[std::size_t(i)].setVisible(false);
        }
    }
    // Code moving the crossfader while a fade runs shows progress only.
    Slider4.onChange = [this](int x) {
        crossfaderFrom_ = std::exchange(crossfaderAt_, x);
        if (mem_.CrossfadeState < 0 && !homing_)
            ManualCrossfaderMoved();
    };
    Slider1.onChange = [this](int) { GrandMasterMoved(); };
    Command9.setCaption("&Lab");
    Command9.setColor(kCyan);
    Frame2.setCaption("Master");
    Frame2.setColor(kButtonFace);
    Command1.setCaption("Black Out");
    Command1.setColor(kLightGrey);
    Command10.setCaption("Sync");
    Command10.setColor(kLightGrey);
    Label5.setVisible(false);
    for (int i = 1; i <= 32; ++i)
        Label1[std::size_t(i)].setVisible(false);
    captionTabs();
    NumberFaders();
    chaserTips_.fill("Chaser On/Off");
    Check2.setVisible(false);
    Check2.onClick = [this] {
        mem_.UnpatchToPresetA = Check2.value() ? -1 : 0;
        if (Check2.value() && BuildReversePatch)
            BuildReversePatch();
    };
}

long FaderDesk::channelOf(int i) const
{
    return long(mem_.FaderPage) * 32 + (i > 32 ? i - 32 : i);
}

std::string FaderDesk::LevelText(long level) const
{
    if (mem_.HexDisplay != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0%lX", level & 0xFF);
        const std::string s = buf;
        return s.substr(s.size() - 2);
    }
    return mem_.LevelLabels[level];
}

std::string FaderDesk::shownText(long preset, long group) const
{
    return preset < group ? mem_.LevelLabels[group] : LevelText(preset);
}

void FaderDesk::manda()
{
    if (mem_.CrossfadeState >= 0)
        return;
    // Every resend of the desk (a fader, the master, a window coming back)
    // mixes as the crossfader does where it stands, so a split it put on
    // stage stays there; at A this is Preset A alone.
    const long x = Slider4.value();
    const long n = mem_.ChannelCount;
    {
        // The step thread sends this layer: it takes the whole new mix or the old.
        std::lock_guard lock(mem_.OutputLock);
        MixByCrossfader(
            mem_, x, n, [this](long c) { return static_cast<long long>(mem_.PresetA[c]); },
            [this](long c) { return static_cast<long long>(mem_.PresetB[c]); });
    }
    output_.SendOutput();
    recolourPlan();
}

// The plan's labels name what was just sent.
void FaderDesk::recolourPlan()
{
    if (mem_.PlanShown == 1 && RecolourPlanLabels)
        RecolourPlanLabels();
}

void FaderDesk::PresetFaderMoved(int i)
{
    if (i < 1 || i > 64)
        return;
    const long c = channelOf(i);
    const long value = VScroll1[std::size_t(i)].value();
    LabelControl& label = level1[std::size_t(i)];
    if (i > 32) {
        {
            // In merge mode the step writes Preset B under the send lock.
            std::lock_guard lock(mem_.OutputLock);
            mem_.PresetB[c] = 255 - value;
        }
        const long p = 255 - value, g = mem_.GroupLayer[c];
        const std::string text = shownText(p, g);
        label.setColor(p < g ? kMagenta : kYellow);
        if (text.empty() || text == "0") {
            label.setVisible(false);
        } else {
            label.setCaption(text);
            label.setVisible(true);
        }
    } else {
        mem_.PresetA[c] = 255 - value;
        if (mem_.CrossfadeState < 0) {
            // Only the operator's move picks the channel: a redraw would leave
            // the channel check resuming from the last fader it changed.
            if (!redrawingPresetA_)
                mem_.EditChannel[0] = Integer(c);
            if (ShowOnLightWindow)
                ShowOnLightWindow(c);
        }
        const long p = mem_.PresetA[c], g = mem_.GroupLayer[c];
        const std::string text = shownText(p, g);
        if (text.empty() || text == "0") {
            label.setColor(kBlack);
            label.setCaption("");
        } else {
            label.setCaption(text);
            label.setColor(p < g ? kMagenta : kYellow);
        }
    }
    manda();
}

void FaderDesk::livellogr()
{
    const bool outer = redrawingPresetA_;
    redrawingPresetA_ = true;
    for (int i = 1; i <= 32; ++i) {
        const long ch = channelOf(i);
        const long p = mem_.PresetA[ch], g = mem_.GroupLayer[ch];
        VScroll1[std::size_t(i)].setValue(int(255 - p));
        LabelControl& label = level1[std::size_t(i)];
        if (p < g) {
            label.setColor(kMagenta);
            const std::string& t = mem_.LevelLabels[g];
            label.setCaption(t == "0" ? std::string() : t);
            continue;
        }
        if (mem_.CrossfadeState < 0 && ShowOnLightWindow)
            ShowOnLightWindow(ch);
        // Level 1 reads "0" on black; each property is written once, and
        // only when it changes.
        const std::string text = LevelText(p);
        label.setColor(!text.empty() && text != "0" ? kYellow : kBlack);
        label.setCaption(text);
    }
    redrawingPresetA_ = outer;
    recolourPlan();
}

void FaderDesk::livellogrB()
{
    // In merge mode the step writes Preset B each tick: the faders show one tick's levels.
    const auto levels = PageLevels(mem_, mem_.PresetB, [this](int i) { return channelOf(i); });
    for (int i = 1; i <= 32; ++i) {
        const long ch = channelOf(i);
        const long p = levels[std::size_t(i)], g = mem_.GroupLayer[ch];
        VScroll1[std::size_t(32 + i)].setValue(int(255 - p));
        LabelControl& label = level1[std::size_t(32 + i)];
        label.setColor(p < g ? kMagenta : kYellow);
        const std::string text = shownText(p, g);
        if (!text.empty() && text != "0") {
            label.setVisible(true);
            label.setCaption(text);
        } else {
            label.setVisible(false);
        }
    }
}

void FaderDesk::ShowOutputOnPresetAFaders()
{
    // The step thread fades the output layer: the faders show one step's levels.
    const auto levels = PageLevels(mem_, mem_.OutputLayer, [this](int i) { return channelOf(i); });
    const bool outer = redrawingPresetA_;
    redrawingPresetA_ = true;
    for (int i = 1; i <= 32; ++i) {
        SliderControl& fader = VScroll1[std::size_t(i)];
        const long level = levels[std::size_t(i)];
        if (level < 0 || level > 255)
            continue;
        if (mem_.LevelLabels[255 - fader.value()] != mem_.LevelLabels[level])
            fader.setValue(int(255 - level));
    }
    redrawingPresetA_ = outer;
}

void FaderDesk::LevelButtonDown(int i, bool rightButton)
{
    if (i < 1 || i > 64)
        return;
    SliderControl& fader = VScroll1[std::size_t(i)];
    const long c = channelOf(i);
    if (rightButton) {
        fader.setValue(0);
        if (status_)
            status_->setText(1, "Flash for channel" + StrForm(double(c)));
        return;
    }
    if (fader.value() != 0) {
        fader.setValue(0);
        return;
    }
    fader.setValue(255);
    // Last-non-zero dimmers would hold their old level at 0: leave them at 1.
    if (mem_.DimmerType[c] >= 60)
        fader.setValue(254);
}

void FaderDesk::LevelButtonUp(int i, bool rightButton)
{
    if (i < 1 || i > 64 || !rightButton)
        return;
    if (cues_)
        cues_->ShowCueStatus();
    VScroll1[std::size_t(i)].setValue(255);
}

bool FaderDesk::NumberLabelDown(int i, Button button)
{
    if (i < 1 || i > 64)
        return false;
    if (button == Button::Right) {
        mem_.EditChannel[0] = Integer(channelOf(i));
        if (OpenChannelOptions)
            OpenChannelOptions();
        return false;
    }
    if (button != Button::Left)
        return false;
    mem_.DragSource = 0;
    if (i > 32)
        return false;
    mem_.RecordTarget = -1;
    mem_.EditChannel[0] = Integer(channelOf(i));
    // A red label is a selected channel: the press takes it out again.
    if (Numerofader1[std::size_t(i)].color() == kRed) {
        if (RemoveFromSelection)
            RemoveFromSelection();
        return false;
    }
    if (ShowLevelWheel)
        ShowLevelWheel();
    return true;
}

void FaderDesk::NumberLabelDragOver(int i)
{
    if (i < 1 || i > 32 || mem_.DragSource != 0)
        return;
    mem_.RecordTarget = -1;
    mem_.EditChannel[1] = Integer(channelOf(i));
    if (mem_.EditChannel[0] > mem_.EditChannel[1])
        std::swap(mem_.EditChannel[0], mem_.EditChannel[1]);
    if (AddRangeToSelection)
        AddRangeToSelection();
    if (ShowSelection)
        ShowSelection();
}

void FaderDesk::NumberLabelMove(int i)
{
    if (i < 1 || i > 64)
        return;
    mem_.WheelTarget = i;
    if (i > 32)
        return;
    const std::string& text = mem_.ChannelTexts[channelOf(i)];
    hintIndex = i;
    Label5.setCaption(text);
    Label5.setVisible(!text.empty());
}

void FaderDesk::HideHint() { Label5.setVisible(false); }

void FaderDesk::FaderFocused(int i)
{
    if (i >= 1 && i <= 64)
        mem_.WheelTarget = i;
}

void FaderDesk::LabelToggleClick()
{
    if (Command9.caption() == "&Lab") {
        Command9.setCaption("S&li");
        Command9.setColor(kLightGrey);
        label1Created = true;
        for (int i = 1; i <= 32; ++i) {
            const Rgb number = Numerofader1[std::size_t(i)].color();
            Label1[std::size_t(i)].setColor(number != kBlack ? number : (i % 2 ? kNumberOdd : kNumberEven));
            Label1[std::size_t(i)].setVisible(true);
        }
        DrawVerticalLabelsB();
        controlsChanged();
        return;
    }
    Command9.setCaption("&Lab");
    if (label1Created)
        for (int i = 1; i <= 32; ++i)
            Label1[std::size_t(i)].setVisible(false);
    controlsChanged();
}

void FaderDesk::DrawVerticalLabelsB()
{
    // One character a line, so the text reads downwards.
    for (int i = 1; i <= 32; ++i) {
        std::string down;
        for (char ch : mem_.ChannelTexts[long(mem_.FaderPage) * 32 + i]) {
            down += ch;
            down += '\r';
        }
        Label1[std::size_t(i)].setCaption(down);
    }
}

void FaderDesk::NumberFaders()
{
    for (int i = 1; i <= 32; ++i) {
        const std::string n = std::to_string(long(mem_.FaderPage) * 32 + i);
        Numerofader1[std::size_t(i)].setCaption(n);
        Numerofader1[std::size_t(32 + i)].setCaption(n);
    }
}

void FaderDesk::SelectPageTab(int t)
{
    if (t < 1 || t > 16)
        return;
    selectedTab_ = t;
    mem_.FaderPage = t + mem_.PageBank * 16 - 1;
    NumberFaders();
    if (showingChannelTexts())
        DrawVerticalLabelsB();
    livellogr();
    livellogrB();
    HideHint();
    if (ShowSelection)
        ShowSelection();
    if (onPagingView)
        onPagingView();
}

void FaderDesk::captionTabs()
{
    const long b = mem_.PageBank;
    for (int i = 0; i < 16; ++i) {
        const long f = b * 512 + i * 32 + 1;
        tabCaptions_[std::size_t(i + 1)] = StrForm(double(f)) + " ->" + StrForm(double(f + 31));
    }
}

void FaderDesk::CycleUniversePage()
{
    const long n = mem_.ChannelCount;
    int bank = 0;
    if (bankCaption_ == "513 -> 1024")
        bank = 1;
    else if (bankCaption_ == "1025 -> 1536" && n > 1024)
        bank = 2;
    else if (bankCaption_ == "1536 -> 2048" && n > 1024)
        bank = 3;
    mem_.PageBank = bank;
    captionTabs();
    switch (bank) {
    case 0: bankCaption_ = "513 -> 1024"; break;
    case 1: bankCaption_ = n < 1025 ? "1 -> 512" : "1025 -> 1536"; break;
    case 2: bankCaption_ = "1536 -> 2048"; break;
    default: bankCaption_ = "0-> 512"; break;
    }
    if (onPagingView)
        onPagingView();
    if (onBankChanged)
        onBankChanged();
}

void FaderDesk::BankButtonClick()
{
    CycleUniversePage();
    // The first page of the new bank, whether or not tab 1 was already chosen.
    SelectPageTab(1);
}

void FaderDesk::UpdatePageButton()
{
    if (mem_.ChannelCount <= 512) {
        if (bankCaption_ == "1 -> 512" || mem_.PageBank != 0) {
            while (mem_.PageBank != 0)
                CycleUniversePage();
            bankCaption_ = "513 -> 1024";
            SelectPageTab(1);
        }
        bankVisible_ = false;
    } else {
        bankVisible_ = true;
    }
    if (onPagingView)
        onPagingView();
}

void FaderDesk::controlsChanged()
{
    if (onControlsView)
        onControlsView();
}

void FaderDesk::ShowGoButton(const std::string& caption, int heightTwips)
{
    goCaption = caption;
    goHeight = heightTwips;
    controlsChanged();
}

void FaderDesk::ShowCrossfadeControls(bool visible)
{
    command8Visible = visible;
    check1Visible = !visible;
    controlsChanged();
}

void FaderDesk::ShowManualCrossfader(bool enabled, int position)
{
    slider4Enabled = enabled;
    if (position >= 0)
        Slider4.setValue(position);
    controlsChanged();
}

void FaderDesk::HomeCrossfader()
{
    homing_ = true;
    Slider4.setValue(0);
    homing_ = false;
    ShowGauges(100, 0);
}

void FaderDesk::ShowGauges(int outGauge, int inGauge)
{
    Gauge1 = outGauge;
    Gauge2 = inGauge;
    controlsChanged();
}

void FaderDesk::ShowBlackout(bool blackedOut)
{
    Command1.setCaption(blackedOut ? "Light On" : "Black Out");
    Command1.setColor(blackedOut ? kRed : kLightGrey);
}

void FaderDesk::AutoSeqClick(bool ticked) { mem_.AutoSequence = ticked ? 1 : 0; }
bool FaderDesk::autoSeqTicked() const { return mem_.AutoSequence == 1; }

void FaderDesk::ManualCrossfaderMoved()
{
    // A manual move ends whatever is left of an automatic crossfade.
    mem_.CrossfadeBreak = -1;
    mem_.CrossfadeState = -1;
    mem_.CrossfadePaused = 0;
    goCaption = "Cross&fade";
    goHeight = 975;
    command8Visible = false;
    check1Visible = true;
    if (GoControlsReset)
        GoControlsReset();
    if (mem_.SlaveMode == 1) {
        controlsChanged();
        return;
    }
    const int x = Slider4.value();
    Gauge2 = x;
    Gauge1 = 100 - x;
    controlsChanged();
    // After CLR the next-cue list still names the cue GO would play: the
    // crossfader plays it too, so Preset B takes it before the mix is taken.
    if (cues_)
        cues_->ReloadClearedNextCue();
    // Leaving the end where the preset coming in is off stage: one that
    // holds a cue changing no level takes the stage as it stands now.
    if (cues_) {
        const bool nextOnA = cues_->NextCueOnPresetA();
        if (crossfaderFrom_ == (nextOnA ? 100 : 0) && x != crossfaderFrom_)
            cues_->TakeStageForNoLightCue(nextOnA ? CueStore::Preset::A : CueStore::Preset::B);
    }
    const long n = mem_.ChannelCount;
    for (long c = 1; c <= n; ++c) {
        mem_.CueLevels(c, kCrossfadeTargetRow) = Integer(mem_.PresetB[c]);
        mem_.CueLevels(c, kCrossfadeStartRow) = Integer(mem_.PresetA[c]);
    }
    for (long c = 1; c <= n; ++c)
        mem_.CrossfaderDeltas[c] = Integer(mem_.CueLevels(c, kCrossfadeTargetRow) - mem_.CueLevels(c, kCrossfadeStartRow));
    // Back at A, Preset A's list names the cue on stage again.
    if (cues_ && x == 0)
        cues_->StageBackOnPresetA();
    if (mem_.AutoSequence == 1)
        stepAutoSequence(x);
    else
        nameCueOnStage(x);
    // At either end the other preset is off stage again (with "Auto Seq."
    // Preset A holds the next cue at B): a change of the store made while it
    // was mixed in reaches it now, so that the next hand crossfade plays the
    // cue as stored. A redraw only; levels set on it by hand stand.
    if (cues_ && (x == 0 || x == 100))
        cues_->ReloadOutdated(x == 0 ? CueStore::Preset::B : CueStore::Preset::A);
    // A linear mix of the levels taken before any cue was loaded above.
    {
        std::lock_guard lock(mem_.OutputLock);
        const auto start = [this](long c) { return static_cast<long long>(mem_.CueLevels(c, kCrossfadeStartRow)); };
        MixByCrossfader(mem_, x, n, start, [&](long c) { return start(c) + mem_.CrossfaderDeltas[c]; });
    }
    output_.SendOutput();
    recolourPlan();
}

// At either end of the travel the preset now off stage takes the cue after
// the one on stage (after the last, the first when the show restarts). The
// cue on stage is the current cue, named by the list of the preset on stage.
void FaderDesk::stepAutoSequence(int x)
{
    if (!cues_ || (x != 0 && x != 100))
        return;
    const bool aOnStage = x == 0;
    const int onStage = aOnStage ? cues_->Combo1().selected : cues_->Combo2().selected;
    const int offStage = aOnStage ? cues_->Combo2().selected : cues_->Combo1().selected;
    // After CLR no list names the dark stage: the preset off stage keeps the
    // cue its list names.
    if (onStage < 0)
        return;
    mem_.CurrentCue = onStage + 1;
    if (const int entry = AutoSequenceEntry(mem_, onStage, offStage); entry >= 0) {
        if (aOnStage)
            cues_->SelectNextCueEntry(entry);
        else
            cues_->NextCueToPresetA(entry);
    }
    // The status bar names the cue on stage and the one the next move plays.
    cues_->ShowCueStatus();
}

// Without "Auto Seq." the status bar names at either end the cue the list of
// the preset there names: Preset B's at B, Preset A's back at A.
void FaderDesk::nameCueOnStage(int x)
{
    // After CLR the status bar names no cue on the dark stage.
    if (cues_ && (x == 0 || x == 100) && mem_.StageCleared == 0)
        cues_->ShowCueStatus();
}

void FaderDesk::GrandMasterMoved()
{
    const long g = 100 - Slider1.value();
    if (mem_.GrandMaster != g) {
        SetGrandMaster(mem_, g);
        Frame2.setCaption("Master " + StrForm(double(g)) + "%");
        manda();
    }
    Frame2.setColor(mem_.GrandMaster < 100 ? kRed : kButtonFace);
}

void FaderDesk::ShowMaster()
{
    Frame2.setCaption("Master " + StrForm(double(mem_.GrandMaster)) + "%");
    // Moving the fader runs its handler, which colours the frame.
    Slider1.setValue(int(100 - mem_.GrandMaster));
}

void FaderDesk::mastervalue()
{
    ShowMaster();
    // A stored master below full starts in blackout: the fader and the frame
    // keep showing it until the blackout button or the fader changes it.
    if (mem_.GrandMaster != 100) {
        ShowBlackout(true);
        SetGrandMaster(mem_, 0);
    }
}

void FaderDesk::RecordButtonClick(bool presetA)
{
    if (mem_.CrossfadeState >= 0) {
        if (ProcessEvents)
            ProcessEvents();
        if (status_)
            status_->setText(1, "You can't Record during crossfade");
        return;
    }
    mem_.RecordTarget = presetA ? -1 : 0;
    if (ShowRecordingPanel)
        ShowRecordingPanel();
}

void FaderDesk::ClearPresetAButtonDown(Button button)
{
    if (!ClearLevels || button == Button::Other)
        return;
    ClearLevels(button == Button::Left ? 8 : 4);
}

void FaderDesk::ClearPresetBButtonClick()
{
    if (ClearLevels)
        ClearLevels(6);
}

void FaderDesk::ChaserButtonMove(int n)
{
    if (n < 1 || n > 8)
        return;
    chaserTips_[std::size_t(n)] = "Chaser No. " + std::to_string(n) + "  Interval Sec: " + mem_.ChaserInterval[n];
}

void FaderDesk::ResetUnpatchBox(bool visible)
{
    Check2.setValue(false);
    Check2.setVisible(visible);
}

} // namespace stagora
