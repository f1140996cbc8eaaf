#pragma once
// The sound-to-light analyser: it reads ten bar levels that the capture
// program keeps in the shared band record, scales them per band, and turns
// bars that rise above their band's trigger level into group, cue, chaser
// and crossfade commands in the console's command inbox.
//
// Four bands, each with its gain, trigger level and auto gain; ten bars,
// each with a mute box and a target. Band indices are those of the window's
// frames: 0 Bass (bars 2-4), 1 Medium (5-7), 2 Treble (8-10), 3 Sub Bass
// (bar 1). The controls are models: the window mirrors them and forwards the
// user's clicks to the operations below.

#include "dmx/Durareza/AnalyserLink.h"
#include "dmx/Durareza/BandRecord.h"
#include "dmx/Durareza/CaptureProcess.h"
#include "dmx/common/LineOutbox.h"
#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Controls.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Ports.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

constexpr int kBandCount = 4;
constexpr int kSubBassBand = 3;
// Bars 9 and 10 drive no chaser: the console has chasers 1 to 8 only.
constexpr int kLastChaserBar = 8;

// Target kinds of a bar (TriggerTo).
constexpr std::int16_t kTargetGroup = 0, kTargetCue = 1, kTargetChaser = 2, kTargetCrossfade = 3;

// Button colours (a button no target choice has coloured yet has the button face).
inline constexpr Rgb kGreen{0, 255, 0}, kBlue{0, 0, 255};

inline constexpr const char* kStopTriggeringCaption = "Stop Triggering";
inline constexpr const char* kStartTriggeringCaption = "Start Triggering";

struct ViraredePorts {
    Prompts& prompts;
    CaptureProcess& capture;
    AnalyserLink& link;
};

struct ViraredeFolders {
    std::string program;    // settings (STAGORA_HOME), with a trailing "/"
    std::string windows;    // the hand-off file (STAGORA_WINDIR), with a trailing "/"
    std::string executable; // where the capture program is installed
};

class Virarede {
public:
    Virarede(ViraredePorts ports, ViraredeFolders folders);
    Virarede(const Virarede&) = delete;
    Virarede& operator=(const Virarede&) = delete;

    // ---- Start-up, console link, closing ----
    void StartVirarede();
    // Takes the console's inbox from the hand-off file; a missing file
    // leaves ConsoleHandle as it is.
    void OpenIni();
    std::string WindowsDirectory() const;
    // The 1000 ms tick: looks for the console while its inbox is unknown,
    // or no longer a console's (it ended or restarted).
    void ReadConsoleHandle();
    // The Start/Stop Triggering button.
    void ToggleTriggering();
    // The window closes: settings saved, the capture program this analyser
    // started closed (no other), record released. The closing dark lines get up to ExitDeliveryMs of real
    // time to reach the console; the log says how many could not.
    void CloseVirarede();
    int ExitDeliveryMs = 2000;

    // ---- Triggering ----
    // The 20 ms display tick.
    void TriggerFromBands();
    void SelectGroup(int k);
    void SelectCue(int k);
    void SelectChaser(int k);
    void SelectCrossfade();
    // The global choice: 0 "Groups", 1 "Cues", 2 "Chasers".
    void ChooseGlobal(int option);

    // ---- Settings files (Virarede.ini and .saf) ----
    // False when the file could not be written (the old one stays whole).
    bool WriteViraredeFile(const std::string& path);
    // Applies a settings file to the controls and targets; each bar's target
    // choice sends its setup texts to the console.
    void ReadViraredeFile(const std::string& path);
    // The same on the file's bytes.
    void ApplyViraredeSettings(const std::string& data);
    void LoadViraredeIni();
    bool SaveViraredeIni();
    std::string ViraredeIniPath() const;
    // File menu Open and Save As.
    void FileOpen();
    void FileSaveAs();

    // Bands in the order the tick handles them, and the bars of each.
    static constexpr std::array<int, kBandCount> kBandOrder{kSubBassBand, 0, 1, 2};
    static std::vector<int> BarsOfBand(int band);
    static int BandOfBar(int k);
    static bool BarTakesChaser(int k) { return k >= 1 && k <= kLastChaserBar; }

    // The WAV file the capture program plays instead of the sound input
    // (the command line's --input); empty: it hears the input.
    std::string SoundFile;
    // The program's own arguments: the FILE of "--input FILE", made absolute
    // against the current folder (empty when none), or what is wrong with
    // them (an argument it does not know, --input without a file).
    struct Arguments {
        std::string soundFile;
        std::string problem; // empty: nothing is wrong
    };
    static Arguments ReadArguments(const std::vector<std::string>& args);

    // ---- State ----
    long ConsoleHandle = 0;
    std::int16_t ServerHandle = 0;
    int PauseTrigger = 0;
    CheckedArray<std::int16_t, 1, kBarCount> TriggerTo;
    CheckedArray<std::int16_t, 1, kBarCount> Triggered;
    CheckedArray<std::int16_t, 0, kBandCount - 1> AutoGain;

    // ---- Controls (by band index or bar number) ----
    std::array<SliderControl, kBandCount> HScroll2; // gain 1..50
    std::array<SliderControl, kBandCount> Hscroll3; // trigger level 0..100
    std::array<SliderControl, kBandCount> Check2;   // auto gain box 0/1
    CheckedArray<SliderControl, 1, kBarCount> Check1; // mute box 0/1
    // Button colours: Command1 "Gr", Command2 "Cu", Command3 "Ch" per bar,
    // Command4 "Go" of bar 1.
    CheckedArray<Rgb, 1, kBarCount> Command1Colour, Command2Colour, Command3Colour;
    Rgb Command4Colour = kButtonFace;
    std::string TriggeringCaption = kStopTriggeringCaption;
    Rgb TriggeringColour = kGreen;
    int GlobalChoice = -1; // none chosen yet

    // What the bars show after the last tick: the level, 0 to 100.
    CheckedArray<int, 1, kBarCount> BarHeight;

    // Lines the console could not take wait, in order, up to this many;
    // the surplus is dropped and the log says so once.
    static constexpr std::size_t kMaxWaitingLines = 4096;
    std::size_t waitingLines() const { return outbox_.waiting(); }
    // One line of the analyser's log (standard error unless set).
    std::function<void(const std::string&)> Log;

private:
    // The capture program's window handle as its record gives it (none: kept).
    void takeServerHandle(const std::uint8_t* record);
    // Posts a text to the console behind any that wait; each tick offers
    // the waiting ones again first.
    // replaces: the start of a waiting line the text stands for (a group's
    // earlier level), so a stall never replays stale levels.
    void Send(const std::string& text, const std::string& replaces = {});
    PostOutcome PostLine(const LineOutbox::Line& line);
    bool PostToServer(std::uint32_t msg);
    void CloseCaptureProgram();
    void TakeInbox(long handle);
    // The console behind ConsoleHandle has gone: the log says so, and the
    // hand-off file is read again for the next one.
    void LoseConsole();
    void AutoGainStep(int band, int level);
    // Bar k is at or below its trigger level (or no longer read).
    void Rearm(int k);
    void SendGroupDark(int k);
    void ColourBar(int k, const Rgb& group, const Rgb& cue, const Rgb& chaser);
    std::string ViraredeFileText() const;
    void ApplyTarget(int k, long long target);

    // The console had not read all it was given when the tick began: this
    // tick's lines wait behind what waits, where later levels replace them.
    bool consoleBehind_ = false;
    // Bars whose group holds a level this analyser sent, by bar number.
    std::array<bool, kBarCount + 1> groupLit_{};

    ViraredePorts ports_;
    ViraredeFolders folders_;
    ExternalMapModule bandRecord_;
    // Lines the console could not take yet, in order.
    LineOutbox outbox_{kMaxWaitingLines, "Virarede", [this](const std::string& line) {
        if (Log)
            Log(line);
    }};
};

} // namespace stagora
