#pragma once
// GO and the crossfade of the cue list: a GO copies Preset A as the start and
// Preset B as the target, and the output layer fades from one to the other in
// steps, rising channels with the cue's in time, falling ones with its out
// time. At the end Preset A takes the result, the cue lists move on or follow
// the cue's link, and a follow-on wait may start the next GO by itself.
//
// Two clocks drive the steps. The internal engine is a state machine on the
// window thread: the console calls InternalEngineTick() often (a precise
// timer of a few milliseconds, or after SecondsUntilNextStep()); step k runs
// once more than k - 1 step periods have passed since the start, late steps
// following at once, none skipped. The multimedia engine runs the steps on
// the step timer's thread (PlaybackStepEngine). Under both, Timer1Tick() (the
// fader screen's Timer1, every 50 ms) ends the crossfade and runs follow-ons.

#include "dmx/engine/Ports.h"

#include <cstdint>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;
class StatusPanels;
class ConsoleViews;
class FirstInstanceLink;
class CueStore;
class PlaybackStepEngine;
class StepTimer;

enum class GoCaption { Crossfade, Fading, Go, Pause };

// The box that turns away a change of the engine's timers while a crossfade
// is under way.
void SayInvalidDuringCrossfade(Prompts& prompts);
// "Cross&fade", "&Fading", "&Go", "&Pause".
const char* GoCaptionText(GoCaption caption);

class CrossfadeEngine {
public:
    CrossfadeEngine(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner, Prompts& prompts,
                    StatusPanels& status, ConsoleViews& views, CueStore& cues, PlaybackStepEngine& step,
                    StepTimer& stepTimer, FirstInstanceLink* firstInstance = nullptr);
    CrossfadeEngine(const CrossfadeEngine&) = delete;
    CrossfadeEngine& operator=(const CrossfadeEngine&) = delete;

    void GoCrossfade();
    void StartCrossfade();
    void EndCrossfade();
    // A cue asked for by number (CUE, MIDI, the joystick, DMX input): GO to
    // cue index. A fade under way, or a GO still waiting for its cue's
    // command, ends where it stands first, so that the cue fades in with its
    // own times from the levels on stage; the cue already fading in goes on.
    void PlayCue(int index);
    // A press on the GO button (and the CFD command): while a fade runs or
    // is paused it pauses or resumes, else it is GO.
    void GoButtonPressed();
    // CLR: a fade under way ends where it stands, without moving the lists
    // on or starting its cue's link or follow-on; a GO still waiting for its
    // cue's command never fades.
    void BreakOffForClear();
    // The hand crossfader away from A put on stage what a GO fades from:
    // Preset A takes it, with the next cue in Preset B, and the crossfader
    // goes home without a move of its own. The roads that step the cue list
    // by hand take this road first, so that they load the presets as at A.
    void TakeStageOnPresetA();
    // Preset A takes the output layer (what a fade or a clip left on
    // stage), and is redrawn when that changed it.
    void keepStageOnPresetA();

    // The internal engine's steps (window thread).
    void InternalEngineTick();
    bool InternalEngineRunning() const { return loopActive_; }
    // Seconds until the next step of the internal engine is due (0 = now).
    double SecondsUntilNextStep() const;

    // The fader screen's Timer1 (every 50 ms): follow-on wait, progress,
    // hardware warning, end of the crossfade, Preset B redraw while chasers run.
    void Timer1Tick();
    bool Timer1Enabled() const { return timer1On_; }

    // The crossfade control buttons: 1 "+", 2 "-", 3 "/" (break here),
    // 4 "»" (break at the target), 5 "Pause", 6 "Back" (to the cue before
    // in 3 s), 7 "Goto Next".
    void ControlCrossfade(int button);
    // A manual crossfader move ended the automatic crossfade: GO reads "Cross&fade" again.
    void ResetGoButton();
    // A channel of Preset A set while the fade runs (CNL): it leaves the fade
    // at that level and keeps it when the fade ends and Preset A takes the cue.
    void HoldChannel(long channel, std::int32_t level);

    void StartStepTimer();
    void StopStepTimer();
    void StartFormTimers();
    void StopFormTimers();

    GoCaption goCaption() const { return caption_; }
    long LinkRepeatCount = 0;
    long CrossfadeUnitCount = 0;

private:
    // In and out times that replace the cue's own for one fade.
    struct FadeTimes {
        double in = 0, out = 0;
    };
    void startCrossfade(const FadeTimes* forced);
    // followCue: the cue's link and follow-on wait apply (not when another
    // cue replaces it).
    void endCrossfade(bool followCue);
    // The next-cue list names the cue after the current one (after the last,
    // the first when the show restarts; else it stays).
    void nameFollowingCue();
    // GO from the cue's command on: the fade of cue.
    void continueCrossfade(int cue, const FadeTimes* forced);
    void resumeFromPause(GoCaption caption);
    // Ends the fade under way (see PlayCue) or drops the GO still waiting.
    void breakOff();
    // A fade that has made its last step but waits for Timer1 to end it (a
    // cut above all) ends now, as Timer1 would; true when one did. A GO
    // that follows it is then no GO during a fade.
    bool endFinishedFade();
    void backToPreviousCue();
    // What every GO that plays, pauses or resumes a fade does first: media
    // synchronisation off, manual crossfader disabled, moving-light window hidden.
    void leaveIdleControls();
    void setCaption(GoCaption caption);
    void showProgress(double elapsed);
    void followLink();
    double elapsedSinceStart() const;

    ShowMemory& mem_;
    Clock& clock_;
    Output& output_;
    CommandRunner& runner_;
    Prompts& prompts_;
    StatusPanels& status_;
    ConsoleViews& views_;
    CueStore& cues_;
    PlaybackStepEngine& step_;
    StepTimer& stepTimer_;
    FirstInstanceLink* firstInstance_;

    GoCaption caption_ = GoCaption::Crossfade;
    bool timer1On_ = true;
    bool loopActive_ = false;
    double followOnStart_ = 0; // monotonic start of the follow-on wait
    // A GO waiting for its cue's command starts its fade only while no cue
    // asked for meanwhile has taken its place.
    unsigned goGeneration_ = 0;
};

} // namespace stagora
