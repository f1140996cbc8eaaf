#include "dmx/engine/CrossfadeEngine.h"

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommands.h"
#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/engine/PlaybackStepTimer.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

namespace stagora {

namespace {
constexpr const char* kInvalidDuringCrossfade = "Invalid operation during crossfade, Stop crossfade and try again";

// Link text: target, "L", repeat count. Each L ends a token (a lower-case l
// stays at its end); leading blanks of a token are dropped.
void SplitLinkText(ShowMemory& mem, const std::string& text)
{
    mem.CommandTokens.clear();
    int t = 0;
    std::string token;
    auto close = [&] {
        mem.CommandTokens[t++] = token;
        token.clear();
    };
    for (char c : text) {
        if (c == 'L') {
            close();
        } else if (c == 'l') {
            token += c;
            close();
        } else if (!(c == ' ' && token.empty())) {
            token += c;
        }
    }
    if (!token.empty())
        close();
}
} // namespace

void SayInvalidDuringCrossfade(Prompts& prompts)
{
    prompts.messageBox(kInvalidDuringCrossfade, "", MsgButtons::Ok, MsgIcon::None);
}

const char* GoCaptionText(GoCaption caption)
{
    switch (caption) {
    case GoCaption::Fading:
        return "&Fading";
    case GoCaption::Go:
        return "&Go";
    case GoCaption::Pause:
        return "&Pause";
    default:
        return "Cross&fade";
    }
}

CrossfadeEngine::CrossfadeEngine(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner,
                                 Prompts& prompts, StatusPanels& status, ConsoleViews& views, CueStore& cues,
                                 PlaybackStepEngine& step, StepTimer& stepTimer, FirstInstanceLink* firstInstance)
    : mem_(mem), clock_(clock), output_(output), runner_(runner), prompts_(prompts), status_(status), views_(views),
      cues_(cues), step_(step), stepTimer_(stepTimer), firstInstance_(firstInstance)
{
}

void CrossfadeEngine::setCaption(GoCaption caption)
{
    caption_ = caption;
    const bool idle = caption == GoCaption::Crossfade;
    views_.ShowGoButton(GoCaptionText(caption), idle ? 975 : 380);
}

double CrossfadeEngine::elapsedSinceStart() const { return clock_.monotonicSeconds() - mem_.CrossfadeStartTime; }

void CrossfadeEngine::GoCrossfade() { StartCrossfade(); }

void CrossfadeEngine::leaveIdleControls()
{
    views_.SetMediaSyncTimer(false);
    views_.ShowManualCrossfader(false, -1);
    views_.HideMovingLightWindow();
}

void CrossfadeEngine::StartCrossfade() { startCrossfade(nullptr); }

void CrossfadeEngine::GoButtonPressed()
{
    endFinishedFade();
    if (caption_ == GoCaption::Fading || caption_ == GoCaption::Go)
        ControlCrossfade(5);
    else
        GoCrossfade();
}

void CrossfadeEngine::HoldChannel(long channel, std::int32_t level)
{
    {
        // The fade's start and target take the level, so that no step moves
        // it and Preset A keeps it from the stage when the fade ends.
        std::lock_guard lock(mem_.OutputLock);
        for (int row : {kCrossfadeStartRow, kCrossfadeTargetRow}) {
            mem_.CueLevels(channel, row) = Integer(level);
            if (mem_.DimmerType[channel] % 10 == 2)
                mem_.PairLevels(channel, row) = level * 256 + mem_.PairLevels(channel, row) % 256;
            if (channel > 1 && mem_.DimmerType[channel - 1] % 10 == 2)
                mem_.PairLevels(channel - 1, row) = mem_.PairLevels(channel - 1, row) / 256 * 256 + level;
        }
        mem_.OutputLayer[channel] = level;
    }
    output_.SendOutput();
}

void CrossfadeEngine::ResetGoButton()
{
    setCaption(GoCaption::Crossfade);
    views_.ShowCrossfadeControls(false);
}

// The pause is measured from the clock when the fade resumes, under both
// engines: only the internal engine's loop keeps it while paused.
void CrossfadeEngine::resumeFromPause(GoCaption caption)
{
    setCaption(caption);
    double paused = clock_.monotonicSeconds() - mem_.CrossfadePauseStart;
    if (paused < 0)
        paused += 86400;
    mem_.CrossfadePausedTime = paused;
    mem_.CrossfadeStartTime += paused;
    mem_.CrossfadePaused = 0;
}

bool CrossfadeEngine::endFinishedFade()
{
    if (mem_.CrossfadeState < 0 || mem_.CrossfadePaused == 1)
        return false;
    {
        std::lock_guard lock(mem_.OutputLock);
        if (!(mem_.CrossfadeTotalSteps > 0 && mem_.CrossfadeStep >= mem_.CrossfadeTotalSteps))
            return false;
    }
    // The internal engine's loop has ended already: it leaves at its last step.
    EndCrossfade();
    return true;
}

void CrossfadeEngine::startCrossfade(const FadeTimes* forced)
{
    // A GO right after a cue whose fade is done (a 0 s cut) plays the next
    // cue: only Timer1's end was still to come.
    endFinishedFade();
    if (caption_ == GoCaption::Crossfade)
        TakeStageOnPresetA();
    // A GO that starts, pauses or resumes no fade leaves the controls as they
    // were: a caption "&Fading" without a fade would leave GO dead.
    if (cues_.Combo2().selected < 0) {
        if (mem_.CueCount > 0)
            cues_.SelectNextCueEntry(0);
        return;
    }
    if (mem_.MacroRunning != -1) {
        if (caption_ == GoCaption::Fading) {
            leaveIdleControls();
            if (mem_.PauseOnDoubleGo == 0)
                return;
            setCaption(GoCaption::Go);
            mem_.CrossfadePauseStart = clock_.monotonicSeconds();
            mem_.CrossfadePaused = 1;
            return;
        }
        if (caption_ == GoCaption::Go) {
            leaveIdleControls();
            resumeFromPause(GoCaption::Pause);
            return;
        }
        // The GO after a resume plays the next cue: the fade resumed ends
        // where it stands, and the next one fades in from there.
        if (caption_ == GoCaption::Pause && mem_.CrossfadeState >= 0) {
            breakOff();
            nameFollowingCue();
        }
    }
    // A slave console plays no cues.
    if (mem_.SlaveMode == 1)
        return;
    // A follow-on wait still counting would start another GO after this one.
    mem_.FollowOnStart = 0;
    // After CLR Preset B is empty while the list still names the next cue;
    // after a change of the store the cue it names may read otherwise.
    cues_.ReloadClearedNextCue();
    cues_.ReloadOutdated(CueStore::Preset::B);
    leaveIdleControls();
    setCaption(GoCaption::Fading);
    views_.ShowCrossfadeControls(true);

    const int cue = cues_.Combo2().selected + 1;
    mem_.CurrentCue = cue;
    status_.setText(1, "");
    status_.setText(2, "");
    status_.setText(1, "Crossfade with Cue No. " + StrForm(mem_.CueNumbers[cue]) + "  " + mem_.CueTexts[cue]);

    if (cue > 0) {
        if (mem_.SyncType == 15) {
            ++CrossfadeUnitCount;
            if (mem_.CrossfadesPerUnit == 0)
                mem_.CrossfadesPerUnit = 1;
            if (CrossfadeUnitCount % mem_.CrossfadesPerUnit == 0) {
                ++mem_.CrossfadeCounter;
                CrossfadeUnitCount = 0;
            }
            ShowNumberWithCues(mem_, output_, views_, PlainForm(double(mem_.CrossfadeCounter)));
        }
        // The fade waits for what the cue's command leaves going (a wait, a
        // timed group fade) without holding the console's timers.
        std::optional<FadeTimes> times;
        if (forced)
            times = *forced;
        runner_.RunCommandThen(mem_.CueStrings(1, cue), CommandOrigin::Cue, [this, cue, times, go = goGeneration_] {
            if (go != goGeneration_)
                return; // another cue was asked for while the command ran
            if (mem_.SyncType == 10)
                views_.SendGoControlChange();
            continueCrossfade(cue, times ? &*times : nullptr);
        });
        return;
    }
    continueCrossfade(cue, forced);
}

void CrossfadeEngine::continueCrossfade(int cue, const FadeTimes* forced)
{
    mem_.FollowOnCancelled = 0;
    // Every GO moves the lists on at its end, a no-light one too: a break
    // of the fade before (ESC, a hand move of the crossfader) is over.
    mem_.CrossfadeBreak = 0;
    mem_.CrossfadeStartTime = clock_.monotonicSeconds();
    mem_.StageCleared = 0; // the cue fading in is named from now on

    if (IsNoLightText(mem_.CueTexts[cue])) {
        mem_.NoLightCrossfade = -1;
        EndCrossfade();
        return;
    }
    if (cue > mem_.CueCount)
        return;
    if (mem_.FirstInstanceWindow >= 1 && firstInstance_)
        firstInstance_->SendText(mem_.FirstInstanceWindow, "Cue " + StrForm(mem_.CueNumbers[cue]));
    cues_.ApplyCueEffects();
    // A clip still playing (started elsewhere: a remote line, a chaser's
    // command) ends where it stands; the fade starts from the stage it left.
    views_.EndClips();
    // What the step's next tick was to send (a channel line just before)
    // reaches the stage before the fade takes the output layer over.
    step_.SendPendingNow();

    // A new crossfade starts from its first step, also when one is under way.
    // The step thread computes under the same lock, so it sees the old fade
    // or the new one whole, never start and target slots of both.
    std::unique_lock lock(mem_.OutputLock);
    mem_.CrossfadeTotalSteps = 0;
    mem_.CrossfadeStep = 0;
    mem_.CrossfadeState = 1;

    const long count = mem_.ChannelCount;
    for (long i = 1; i <= count; ++i) {
        mem_.CueLevels(i, kCrossfadeTargetRow) = Integer(mem_.PresetB[i]);
        mem_.CueLevels(i, kCrossfadeStartRow) = Integer(mem_.PresetA[i]);
        mem_.OutputLayer[i] = mem_.PresetA[i];
        const Long type = mem_.DimmerType[i] % 10;
        if (type == 2) {
            mem_.PairLevels(i, kCrossfadeTargetRow) = mem_.PresetB[i] * 256 + mem_.PresetB[i + 1];
            mem_.PairLevels(i, kCrossfadeStartRow) = mem_.PresetA[i] * 256 + mem_.PresetA[i + 1];
        }
        if (type == 4)
            mem_.CueLevels(i, kCrossfadeStartRow) = Integer(mem_.PresetB[i]);
    }

    const double in = forced ? forced->in : mem_.CueTimes(1, cue);
    const double out = forced ? forced->out : mem_.CueTimes(2, cue);
    constexpr long long kMaxSteps = 0x7fffffff;
    const long outSteps = long(RoundToRange(out * mem_.CrossfadeStepsPerSecond, 0, kMaxSteps));
    const long inSteps = long(RoundToRange(in * mem_.CrossfadeStepsPerSecond, 0, kMaxSteps));
    mem_.CrossfadeOutSteps = outSteps;
    mem_.CrossfadeInSteps = inSteps;
    long total;
    if (out > in) {
        mem_.CrossfadeSeconds = long(RoundToRange(out, 0, kMaxSteps));
        total = outSteps;
    } else {
        mem_.CrossfadeSeconds = long(RoundToRange(in, 0, kMaxSteps));
        total = inSteps;
    }

    // Times too short for one step are a cut: otherwise no step would ever
    // end the crossfade.
    if ((in == 0 && out == 0) || total <= 0) {
        for (long i = 1; i <= count; ++i)
            mem_.OutputLayer[i] = mem_.CueLevels(i, kCrossfadeTargetRow);
        mem_.CrossfadeStep = 1;
        mem_.CrossfadeTotalSteps = 1;
        lock.unlock();
        output_.SendOutput();
        timer1On_ = true;
        return;
    }
    mem_.CrossfadeTotalSteps = total;
    lock.unlock();
    timer1On_ = true;
    if (mem_.MmTimerEngine != 0)
        return;
    timer1On_ = false;
    loopActive_ = true;
    InternalEngineTick();
}

double CrossfadeEngine::SecondsUntilNextStep() const
{
    if (!loopActive_ || mem_.CrossfadePaused == 1)
        return 0;
    const double due = double(mem_.CrossfadeStep) * mem_.CrossfadeStepPeriod - elapsedSinceStart();
    return due > 0 ? due : 0;
}

void CrossfadeEngine::InternalEngineTick()
{
    if (!loopActive_)
        return;
    auto leave = [&] {
        loopActive_ = false;
        timer1On_ = true;
    };
    if (mem_.CrossfadeState == -1)
        return leave();
    if (mem_.CrossfadePaused == 1) {
        double paused = clock_.monotonicSeconds() - mem_.CrossfadePauseStart;
        if (paused < 0)
            paused += 86400;
        mem_.CrossfadePausedTime = paused;
        return;
    }
    while (mem_.CrossfadeStep < mem_.CrossfadeTotalSteps) {
        const double e = elapsedSinceStart();
        if (!(e > double(mem_.CrossfadeStep) * mem_.CrossfadeStepPeriod))
            return;
        const long before = mem_.CrossfadeStep;
        step_.PlaybackStep();
        if (mem_.CrossfadeStep == before)
            return; // the step is held (paused, or a step runs elsewhere): try at the next tick
        if (mem_.CrossfadeStep % 5 == 0)
            showProgress(e);
        if (mem_.CrossfadeState == -1)
            break;
    }
    leave();
}

void CrossfadeEngine::showProgress(double elapsed)
{
    const long stepNow = mem_.CrossfadeStep;
    const long total = mem_.CrossfadeTotalSteps;
    if (total <= 0)
        return;
    const double done = double(stepNow) / double(total) * 100;
    const long long p = RoundHalfEven(done);
    views_.ShowManualCrossfader(false, (p >= 0 && p <= 100) ? int(p) : -1);
    views_.ShowGauges(int(std::floor((1 - mem_.CrossfadeOutFraction) * 100)),
                      int(std::floor(mem_.CrossfadeInFraction * 100)));
    views_.ShowOutputOnPresetAFaders();
    // A step late past the fade's end (a fade of 0 s above all) has no time left, not less.
    const double left = std::max(0.0, std::floor(double(mem_.CrossfadeSeconds) - elapsed));
    status_.setText(2, StrForm(left) + " Sec. CROSSFADE " +
                           StrForm(std::floor(done)) + " % Done");
}

void CrossfadeEngine::followLink()
{
    const std::string link = mem_.CueStrings(2, mem_.CurrentCue);
    if (!(LeadingNumber(link) > 0))
        return;
    SplitLinkText(mem_, link);
    const double target = LeadingNumber(mem_.CommandTokens[0]);
    const double repeat = LeadingNumber(mem_.CommandTokens[1]);
    bool follow = true;
    if (repeat > 0 && repeat < LinkRepeatCount + 2) {
        follow = false;
        LinkRepeatCount = -1;
    }
    if (repeat > 0)
        ++LinkRepeatCount;
    if (!follow)
        return;
    const int index = CueIndexOfNumber(mem_, target);
    if (index > 0)
        cues_.SelectNextCueEntry(index - 1);
}

void CrossfadeEngine::breakOff()
{
    ++goGeneration_;
    if (mem_.CrossfadeState >= 0) {
        mem_.CrossfadeBreak = -1;
        endCrossfade(false);
    } else {
        ResetGoButton();
    }
}

void CrossfadeEngine::BreakOffForClear()
{
    if (mem_.CrossfadeState >= 0 || caption_ != GoCaption::Crossfade)
        breakOff();
}

void CrossfadeEngine::PlayCue(int index)
{
    if (mem_.CrossfadeState >= 0 || caption_ != GoCaption::Crossfade) {
        if (index == mem_.CurrentCue)
            return;
        breakOff();
    }
    // Preset B, which takes the cue, leaves the stage first.
    TakeStageOnPresetA();
    mem_.CurrentCue = index;
    cues_.SelectNextCueEntry(index - 1);
    GoCrossfade();
}

void CrossfadeEngine::EndCrossfade() { endCrossfade(true); }

void CrossfadeEngine::endCrossfade(bool followCue)
{
    const bool played = mem_.CrossfadeState >= 0 || mem_.NoLightCrossfade == -1;
    {
        // Not while a step writes the output layer: no step follows, and
        // Preset A takes the last one whole.
        std::lock_guard lock(mem_.OutputLock);
        mem_.CrossfadeTotalSteps = 0;
        mem_.CrossfadeStep = 0;
    }
    keepStageOnPresetA();
    setCaption(GoCaption::Crossfade);
    views_.ShowCrossfadeControls(false);

    if (mem_.CrossfadeBreak == 0) {
        cues_.SelectPresetAEntry(mem_.CurrentCue - 1);
        nameFollowingCue();
        // The list names the cue played, but Preset A keeps what the fade
        // reached (levels set during it, a Preset B set by hand): what is on
        // stage, which the next mix sends again unchanged.
        keepStageOnPresetA();
    }
    if (followCue)
        followLink();
    // The status bar names the cue played, also when the list named it
    // already, and as next the cue the next-cue list names (a link's target).
    if (mem_.CrossfadeBreak == 0 && played)
        cues_.ShowCueStatus();

    views_.ShowGauges(100, 0);
    // The crossfader goes home while the fade still counts as running: its
    // change must not read as a manual move (an auto sequence would step).
    views_.ShowManualCrossfader(false, 0);
    mem_.CrossfadeState = -1;
    mem_.NoLightCrossfade = 0;
    mem_.CrossfadePaused = 0;
    views_.CrossfadeEnded();

    if (followCue && mem_.CueFollowOn[mem_.CurrentCue] > -1 && mem_.FollowOnCancelled == 0) {
        const float now = float(clock_.secondsSinceMidnight());
        mem_.FollowOnStart = now > 0 ? now : 0.001f; // 0 would mean "no wait"
        followOnStart_ = clock_.monotonicSeconds();
    } else {
        views_.livellogr();
    }
    switch (mem_.SyncType % 100) {
    case 3: case 7: case 8: case 9: case 13: case 18: case 20: case 21: case 22: case 23:
        views_.SetMediaSyncTimer(true);
        break;
    default:
        break;
    }
    views_.ShowManualCrossfader(true, -1);
    views_.RefreshMovingLightWindow();
}

void CrossfadeEngine::nameFollowingCue()
{
    if (mem_.CurrentCue < mem_.CueCount)
        cues_.SelectNextCueEntry(mem_.CurrentCue);
    else if (mem_.RestartAtLastCue == 1 && mem_.CueCount > 0)
        cues_.SelectNextCueEntry(0);
}

void CrossfadeEngine::TakeStageOnPresetA()
{
    if (mem_.CrossfadeState >= 0 || mem_.SlaveMode == 1)
        return;
    const int position = views_.ManualCrossfaderPosition();
    if (position == 0)
        return;
    // The presets take their new roles before the crossfader goes home, and
    // nothing is mixed or sent in between: until the crossfader is home
    // every mix of them would put something else on stage (the next cue at
    // B, half of it part way). The output layer itself never changes here.
    const bool presetBOnStage = position == 100;
    const bool wasNamingPresetB =
        presetBOnStage && !cues_.NextCueOnPresetA() && !cues_.PresetBCueGone() && cues_.Combo2().selected >= 0;
    cues_.HoldStageOnPresetA(presetBOnStage);
    views_.HomeManualCrossfader();
    views_.CueListsChanged();
    // Redraws mix the presets again, now with Preset A alone on stage.
    views_.livellogr();
    views_.livellogrB();
    // Preset B's cue, on stage, is the current cue now, as after its fade.
    if (wasNamingPresetB) {
        cues_.ShowCueStatus();
        cues_.ApplyCueEffects();
    }
}

void CrossfadeEngine::keepStageOnPresetA()
{
    bool changed = false;
    {
        std::lock_guard lock(mem_.OutputLock);
        for (long i = 1; i <= mem_.ChannelCount; ++i) {
            changed = changed || mem_.PresetA[i] != mem_.OutputLayer[i];
            mem_.PresetA[i] = mem_.OutputLayer[i];
        }
    }
    if (changed)
        views_.livellogr();
}

void CrossfadeEngine::Timer1Tick()
{
    if (!timer1On_)
        return;
    if (mem_.FollowOnStart > 0 && mem_.FollowOnCancelled == 0) {
        const double wait = mem_.CueFollowOn[mem_.CurrentCue];
        const double passed = clock_.monotonicSeconds() - followOnStart_;
        if (passed >= wait) {
            mem_.FollowOnStart = 0;
            GoCrossfade();
        } else {
            status_.setText(1, "Waiting " + OneDecimal(wait - passed) + " seconds to Follow-On with Cue No. " +
                                   StrForm(mem_.CueNumbers[mem_.CurrentCue + 1]));
            status_.setText(2, "Press ESC, or click this panel to exit");
        }
    }
    if (mem_.CrossfadeState >= 0 && mem_.CrossfadeStep > 0)
        showProgress(elapsedSinceStart());
    if (mem_.InterfaceErrorSeen == 1)
        status_.setText(1, "Warning! Verify the connection of your hardware");
    if (mem_.CrossfadeStep > 0 && mem_.CrossfadeStep == mem_.CrossfadeTotalSteps)
        EndCrossfade();
    // Preset B shows what the step merges into it or what chasers change.
    if (mem_.MergeInStepTimer == -1 || mem_.ChasersActive == -1)
        views_.livellogrB();
    if (mem_.MmTimerEngine == 1 && mem_.AudioMixerOnLastChannels == 1)
        views_.SetAudioFromLastChannels();
    if (mem_.StepTimerId > 0)
        step_.chasers().RefreshStepCache();
}

void CrossfadeEngine::ControlCrossfade(int button)
{
    const double s = mem_.CrossfadeStepsPerSecond;
    switch (button) {
    case 1: {
        // Half a second on: the sum itself is rounded, halves to even.
        const double moved = double(mem_.CrossfadeStep) + 0.5 * s;
        if (moved < double(mem_.CrossfadeTotalSteps)) {
            mem_.CrossfadeStep = long(RoundHalfEven(moved));
            mem_.CrossfadeStartTime -= 0.5 * s * mem_.CrossfadeStepPeriod;
        }
        break;
    }
    case 2: {
        const double moved = double(mem_.CrossfadeStep) - 0.2 * s;
        if (moved > 0) {
            mem_.CrossfadeStep = long(RoundHalfEven(moved));
            mem_.CrossfadeStartTime += 0.2 * s * mem_.CrossfadeStepPeriod;
        }
        break;
    }
    case 3:
        mem_.CrossfadeBreak = -1;
        cues_.ShowCueStatus();
        EndCrossfade();
        break;
    case 4:
        if (mem_.CrossfadeState < 0)
            break;
        {
            // The output, not only Preset A, ends on the target; no step
            // may follow with a level of the fade.
            std::lock_guard lock(mem_.OutputLock);
            mem_.CrossfadeTotalSteps = 0;
            mem_.CrossfadeStep = 0;
            for (long i = 1; i <= mem_.ChannelCount; ++i) {
                mem_.OutputLayer[i] = mem_.CueLevels(i, kCrossfadeTargetRow);
                mem_.PresetA[i] = mem_.CueLevels(i, kCrossfadeTargetRow);
            }
        }
        output_.SendOutput();
        mem_.CrossfadeBreak = 0;
        cues_.ShowCueStatus();
        EndCrossfade();
        // The lists moved on: the cue on stage, the fade's target, is loaded again.
        cues_.LoadPresetAListCue();
        break;
    case 5:
        if (caption_ == GoCaption::Fading) {
            setCaption(GoCaption::Go);
            mem_.CrossfadePauseStart = clock_.monotonicSeconds();
            mem_.CrossfadePaused = 1;
        } else if (caption_ == GoCaption::Go) {
            resumeFromPause(GoCaption::Fading);
        }
        break;
    case 6:
        backToPreviousCue();
        break;
    case 7:
        // The fade under way ends where it is before the next one starts.
        if (mem_.CurrentCue < mem_.CueCount) {
            cues_.SelectNextCueEntry(mem_.CurrentCue);
            ControlCrossfade(3);
            GoCrossfade();
        }
        break;
    default:
        break;
    }
}

void CrossfadeEngine::backToPreviousCue()
{
    if (caption_ == GoCaption::Go)
        resumeFromPause(GoCaption::Fading);
    if (mem_.CurrentCue < 2)
        return;
    // The fade under way ends where it is before the way back starts.
    mem_.CrossfadeBreak = -1;
    cues_.ShowCueStatus();
    EndCrossfade();
    cues_.SelectNextCueEntry(mem_.CurrentCue - 2);
    // Three seconds back, whatever times the cue keeps for its own GO.
    const FadeTimes back{3.0, 3.0};
    startCrossfade(&back);
}

void CrossfadeEngine::StartStepTimer()
{
    if (mem_.CrossfadeState >= 0) {
        SayInvalidDuringCrossfade(prompts_);
        return;
    }
    {
        // A step timer already running reads them.
        std::lock_guard lock(mem_.OutputLock);
        for (int n = 1; n <= 8; ++n)
            mem_.ChaserFadeStep[n] = 0;
    }
    if (mem_.StepTimerId > 0)
        return;
    step_.chasers().ForgetFadeEnds();
    step_.chasers().RefreshStepCache();
    const int period = int(RoundHalfEven(1000.0 / mem_.CrossfadeStepsPerSecond));
    mem_.StepTimerId = stepTimer_.Start(period, [this](long tickMs) { step_.PlaybackStep(tickMs); });
}

void CrossfadeEngine::StopStepTimer()
{
    stepTimer_.Stop(mem_.StepTimerId);
    mem_.StepTimerId = 0;
    step_.chasers().ForgetFadeEnds();
    // No tick runs any more: the chasers of the last one must not keep the
    // send routine out, and a send left to the next tick goes out now.
    mem_.ChasersActive = 0;
    mem_.StepSendCount = 0;
    const bool pending = mem_.StepSendPending.exchange(0) != 0;
    if (mem_.CrossfadeState >= 0)
        ControlCrossfade(4);
    else if (pending)
        output_.SendOutput();
}

void CrossfadeEngine::StartFormTimers()
{
    if (mem_.CrossfadeState >= 0) {
        SayInvalidDuringCrossfade(prompts_);
        return;
    }
    if (mem_.MergeInStepTimer == -1) {
        // The external merge the step carried moves to the main window's timer.
        views_.SetMergeTimer(true);
        SetUnderSendLock(mem_, mem_.MergeInStepTimer, 0);
    }
    step_.chasers().Timer3Enabled = true;
    for (int n = 1; n <= 8; ++n)
        mem_.ChaserFadeStep[n] = 0;
}

void CrossfadeEngine::StopFormTimers()
{
    // A running external merge moves to the step of the multimedia-timer
    // engine rather than stopping with its timer.
    if (mem_.MergeTimerEnabled != 0)
        SetUnderSendLock(mem_, mem_.MergeInStepTimer, -1);
    views_.SetMergeTimer(false);
    step_.chasers().Timer3Enabled = false;
}

} // namespace stagora
