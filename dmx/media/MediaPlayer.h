#pragma once
// The Media Player window's model: it opens one medium at a time (the audio
// CD, a media file through the command strings, the outside audio player, or
// a file in the media-player control), sets the window up for it, and every
// 40 ms shows where it stands: the position code, the time code, the twelve
// position frames around "Now" with their colours, and the slider. The
// window (ui/MediaPlayerWindow) mirrors these controls and forwards clicks.
// The window's life and its control MP1 are Cdpl's; this model hooks its load.

#include "dmx/engine/Controls.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Prompts;
class Launcher;
class Cdpl;
class SyncModes;
class WinampRemote;
class MciMediaCommands;

namespace mci {
class Mci;
}

struct MediaPlayerPorts {
    ShowMemory& mem;
    mci::Mci& mci;
    Prompts& prompts;
    Launcher& launcher;
    Cdpl& window;
    SyncModes& sync;
    WinampRemote& winamp;
    MciMediaCommands& mciMedia;
};

// The slider under the frames: range, tick spacing and value as set from code.
struct MediaSlider {
    long min = 0, max = 10, tickFrequency = 1, value = 0;
};

// A label of the window with its left edge (twips).
struct PlacedLabel : LabelControl {
    long left = 0;
};

inline constexpr int kMediaPlayerTickMs = 40;
inline constexpr long kMediaPlayerWidth = 12495; // twips, as designed

class MediaPlayer {
public:
    MediaPlayer(MediaPlayerPorts ports, std::string appTitle, std::string brandShortName);
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // ---- life ----
    // Brings the window into memory (its load steps run when it was not).
    void Load();
    // Each time the window becomes the active one: up to three set-ups.
    void Activate();
    // Only the display tick stops: the medium plays on and the fader
    // screen's position timer goes on following it.
    void Unload();
    bool Loaded() const;

    // ---- menus ----
    // The Media Device menu's item index (0 to 20).
    void MediaDeviceMenuClick(int index);
    // "Auto Select Syncro" (index 1).
    void SyncMenuClick(int index);
    // "Aut&o Fill Preset A".
    void Check2Click(bool checked);

    // ---- procedures other windows call ----
    void InitPlayer();
    void LoadMediaFile(const std::string& filter);
    // Plays the open medium from FromPosi (to ToPosi where that applies).
    void playunit();
    // The same play, returning only once a span has played.
    void playunitwait();
    // Stops the medium and moves it to a position code.
    void SeekUnit(std::string position);
    // Asks for a play-list entry of the media-player control and goes to it.
    void ClickPosi();

    // ---- transport ----
    // The toolbar's buttons counted from 1 (3, 8 and 11 are separators).
    void MediaTransportClick(int button);
    // A mouse button pressed on Fast Rewind (5) or Fast Forward (6), and its release.
    void ToolbarMouseDown(int button);
    void ToolbarMouseUp();
    // The six buttons under the frames (Command1 0 to 5).
    void PositionPageClick(int index);
    void SliderMouseDown();
    void SliderScroll(long value);
    void SliderMouseUp(long value);
    // A line of "Reference points" chosen.
    void ReferencePointClick(int line);
    // A click on the position display or its legend.
    void PositionEditClick();
    void Check1Click(bool checked); // "S&top Synchronization"
    void Check3Click(bool checked); // " &On Top"

    // ---- cues on the position frames ----
    // Refills "Recorded Cues" from the cue store.
    void aggiornadelete();
    // The console's cue lists were refreshed: the window, once loaded, comes
    // back into memory and refills its list.
    void CueListsRefreshed();
    // A mouse button (1 left, 2 right) on frame i; true when a cue is picked up to drag.
    bool PositionFrameMouseDown(int i, int button);
    // A drag dropped on frame j.
    void PositionFrameDrop(int j);
    // A line of "Recorded Cues" chosen: it starts being dragged.
    void Combo10Click(int line);

    // ---- the display tick (Timer1, 40 ms) ----
    void MediaPlayerTick();

    // ---- controls ----
    std::string Caption;
    LabelControl Label1, Label2, Label3, Label4, Label7, Label8, infotracks;
    std::array<PlacedLabel, 13> Label5;  // the position frames, 1 to 12 (0 unused)
    std::array<PlacedLabel, 13> Label12; // the slider's tick labels, 0 to 12
    MediaSlider Slider1;
    bool Check1 = false, Check2 = false, Check3 = false;
    std::vector<std::string> Combo1;  // "Reference points"
    std::vector<std::string> Combo10; // "Recorded Cues", line k for cue index k + 1
    int Combo10Selected = -1;
    std::string Combo10Text;
    bool MP1Visible = false, Command1_5Visible = false;
    TimerControl Timer1;

    // ---- the window's own fields ----
    std::string MCIOpened, FromPosi = "1", ToPosi, currentposition3;
    int MciPlaying = 0;
    int Button5Pressed = 0, Button6Pressed = 0; // -1 while Fast Rewind / Fast Forward is held
    double IncrTips = 0;
    int CDpause = 0;
    int SliderDown = 0;
    double OldretvalueB = 0;
    int OldArrayNumber = 0;

    // The fader screen's media position timer is switched on (load).
    std::function<void()> EnableMediaPositionTimer;
    // Runs one cue command line (item 18's "WMP " line).
    std::function<void(const std::string&)> RunCueCommand;
    // Busy waits of the auditions (no event runs).
    std::function<void(double)> WaitSeconds;
    // The fader screen's position timer: has an interval (a position type is
    // applied); enabled or disabled by "S&top Synchronization".
    std::function<bool()> PositionTimerApplied;
    std::function<void(bool)> EnableMediaPositionTimerIf;
    // The cue store: Preset A as a cue at a position, a cue moved (keep 0) or
    // copied (keep 1) to a number, and the refresh of every cue list.
    std::function<void(double)> RecordSyncPositionCue;
    std::function<bool(const std::string&, int, int)> RenumberCue;
    std::function<void()> RefreshCueLists;
    // The window mirrors the model (after a set-up or a tick).
    std::function<void()> onView;

private:
    void loadSteps();
    bool loadMediaFile(const std::string& filter, int kind);
    std::string ask(const std::string& command);
    std::uint32_t send(const std::string& command, std::string* reply = nullptr);
    long mediaLength() const;
    void setMediaLength(long n);
    bool lengthCut();
    void commonTail();
    // The error tail's box names openError's cause when the file did not open.
    void errorTail(std::uint32_t openError = 0);
    std::string notOpenedText(std::uint32_t openError) const;
    void openCd();
    void openFileItem(int kind, const std::string& filter, bool cut);
    void openActiveFile();
    void locateWinamp();
    void startWinamp();
    void openInControl();
    void setupWinamp();
    void setupControl();
    void setupMciFile();
    void setupCd();
    void tickLabels();
    void tickCd();
    void tickMciFile(int kind);
    void tickWinamp();
    void tickControl();
    void fastWind();
    std::string cdRewindTarget();
    void pageStep(double delta);
    void wait(double seconds);
    void linearFrames(double code, bool capAtLength);
    void colourFrames();
    void view();

    MediaPlayerPorts p_;
    std::string appTitle_, brandShortName_;
    std::uint32_t openError_ = 0; // the error of the last file open, 0 when it opened
};

} // namespace stagora
