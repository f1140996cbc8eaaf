#pragma once
// The recording panel's option list "Multimedia options to activate with this
// Cue": 28 kinds of cue action. A click on a row asks the operator for what
// that kind needs and composes one line of the cue command language in the
// panel's command field, or changes the panel itself (time-of-day choosers,
// CD frame, description), stores a preset cue, or opens another window.
//
// The lines keep the words a show file carries between systems ("SHELL ",
// "Shell Relaydeck.exe ", "QDZ  " ...); the command interpreter maps the
// program names to ours when the cue plays.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

namespace mci {
class Mci;
}

struct ShowMemory;
class ConsoleViews;
class MediaDevices;
class Prompts;
class Record;

// What the builder asks of other windows and subsystems; an unset hook is skipped.
struct CueActionHooks {
    // The list of synchronisation types, one line per type.
    std::function<std::string()> SyncModeList;
    // The show player server's quick help box.
    std::function<void()> ShowRelayCommandHelp;
    // The presentation editor, shown in normal state.
    std::function<void()> ShowPresentationEditor;
    // Whether the shut-down helper is installed beside the console.
    std::function<bool()> ShutdownProgramInstalled;
};

class CueActionBuilder {
public:
    static constexpr int kRowCount = 28;
    // The file name a shut-down cue names in the program folder.
    static constexpr const char* kShutdownProgram = "shutdown.exe ";

    CueActionBuilder(Record& panel, ShowMemory& mem, Prompts& prompts, mci::Mci& mci, ConsoleViews& views,
                     MediaDevices& devices, std::string brandShortName, std::string brandProductName);
    CueActionBuilder(const CueActionBuilder&) = delete;
    CueActionBuilder& operator=(const CueActionBuilder&) = delete;

    CueActionHooks hooks;

    // The rows' captions, in list order.
    std::vector<std::string> OptionRows() const;
    // The Click of the option list: runs the kind of the selected row.
    void BuildCueActionCommand();

    // A host name or an IP address, as a network command may name a peer.
    static bool IsHostOrAddress(const std::string& text);

private:
    void run(int row);
    // Rows that empty the command field and warn when a step fails.
    void runGuarded(int row);
    void copyToField();
    // Each is empty when the box or dialog is turned down: the road then
    // writes nothing and asks no further.
    std::optional<std::string> answer(const std::string& prompt, const std::string& title,
                                      const std::string& initial = {});
    std::optional<std::string> chooseFile(const std::string& filter, const std::string& title = {},
                                          const std::string& folder = {});
    // A chosen file that may go into a program line: no double quote in it.
    bool usableInProgramLine(const std::string& file);
    std::optional<std::string> chooseDevice(const std::vector<std::string>& names, const char* heading,
                                            const char* title);
    void notice(const std::string& text);

    // The console's own kinds.
    void timeOfDay();
    void sendKeys();
    void runProgram();
    void chaser();
    void group();
    void sunTrigger(bool sunrise);
    void openShow();
    void shutDown();
    void syncMode();
    void presetCue();
    // Media kinds.
    void cdAudio();
    void defaultPlayer();
    void midiMessage();
    void video(bool videoRow);
    void deviceFile(bool wave);
    void clip(const char* word, const char* filter);
    void macroFile();
    void winamp();
    void mediaPlayer();
    // Outside programs and devices.
    void beamhost();
    void relay();

    Record& panel_;
    ShowMemory& mem_;
    Prompts& prompts_;
    mci::Mci& mci_;
    ConsoleViews& views_;
    MediaDevices& devices_;
    std::string shortName_, productName_;
};

} // namespace stagora
