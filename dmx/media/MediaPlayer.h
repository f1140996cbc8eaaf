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

    // ---- the display tick (Timer1, 40 ms) ----
    void MediaPlayerTick();

    // ---- controls ----
    std::string Caption;
    LabelControl Label1, Label2, Label3, Label4, Label7, Label8, infotracks;
    std::array<PlacedLabel, 13> Label5;  // the position frames, 1 to 12 (0 unused)
    std::array<PlacedLabel, 13> Label12; // the slider's tick labels, 0 to 12
    MediaSlider Slider1;
    bool Check2 = false;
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

    // The fader screen's media position timer is switched on (load).
    std::function<void()> EnableMediaPositionTimer;
    // Runs one cue command line (item 18's "WMP " line).
    std::function<void(const std::string&)> RunCueCommand;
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
    void errorTail();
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
    void linearFrames(double code, bool capAtLength);
    void colourFrames();
    void view();

    MediaPlayerPorts p_;
    std::string appTitle_, brandShortName_;
};

} // namespace stagora
