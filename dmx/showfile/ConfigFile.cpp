#include "dmx/showfile/ConfigFile.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace stagora {

namespace {

enum class Brand { None, Product, Title };
enum class Kind { Int16, Int32, Text };

struct Setting {
    const char* before; // label up to the edition's name (the whole label when none)
    Brand brand;
    const char* after;  // label after the edition's name
    Kind kind;
    int ShowMemory::*int16;
    long ShowMemory::*int32;
    std::string ShowMemory::*text;
    int recentSlot;     // 1..9 for the recent-file lines, else 0
};

// The file's order; the labels are the file's own, trailing blanks included.
const std::array<Setting, kConfigSettingCount> kSettings{{
    {"INCLUDE GROUPS IN MEMORIES (Y=1 , N=0) ", Brand::None, "", Kind::Int16, &ShowMemory::IncludeGroupsInCues, nullptr, nullptr, 0},
    {"Map External Memory (Y=1 , N=0) ", Brand::None, "", Kind::Int16, &ShowMemory::MapExternalMemory, nullptr, nullptr, 0},
    {"RESTART FROM BEGINNING AT LAST CUE (Y=1 , N=0) ", Brand::None, "", Kind::Int16, &ShowMemory::RestartAtLastCue, nullptr, nullptr, 0},
    {"Set Audio Mixer On Last Channels (Y=1 , N=0)", Brand::None, "", Kind::Int16, &ShowMemory::AudioMixerOnLastChannels, nullptr, nullptr, 0},
    {"Start with Main form Maximized", Brand::None, "", Kind::Int16, &ShowMemory::StartMaximized, nullptr, nullptr, 0},
    {"DECIMAL OR HEXADECIMAL DISPLAY (0=D , 1=H)", Brand::None, "", Kind::Int16, &ShowMemory::HexDisplay, nullptr, nullptr, 0},
    {"LPT PORT NUMBER (0 = Auto Detect / 1 = 378 / 2 = 278 / 3 = 3BC / Other = ", Brand::Product, " Card Adr.) ", Kind::Int16, &ShowMemory::PortChoice, nullptr, nullptr, 0},
    {"MASTER/SLAVE MODE (0=M 1=S)", Brand::None, "", Kind::Int16, &ShowMemory::SlaveMode, nullptr, nullptr, 0},
    {"AUTO START IN CROSSFADE (Y=0, N=1)", Brand::None, "", Kind::Int16, &ShowMemory::AutoStartCrossfade, nullptr, nullptr, 0},
    {"SYNCHRONIZE CROSSFADE (0=No, 1=Clock, 2= Midi Time Code...)", Brand::None, "", Kind::Int16, &ShowMemory::SyncType, nullptr, nullptr, 0},
    {"LANGUAGE(0=ENG, 1=FRA, 2=ITA)", Brand::None, "", Kind::Int16, &ShowMemory::Language, nullptr, nullptr, 0},
    {"Joystick utilisation", Brand::None, "", Kind::Int16, &ShowMemory::JoystickMode, nullptr, nullptr, 0},
    {"Full-Duplex Mode", Brand::None, "", Kind::Int16, &ShowMemory::FullDuplexMode, nullptr, nullptr, 0},
    {"", Brand::Title, " Card (0= Single, 1= Dual link1, 2 = Dual Link 2)", Kind::Int16, &ShowMemory::CardLinkChoice, nullptr, nullptr, 0},
    {"Show icons on 2D Plan (0=Y ,1=N) ", Brand::None, "", Kind::Int16, &ShowMemory::ShowPlanIcons, nullptr, nullptr, 0},
    {"Relax DMX Timing (0=N ,1=Y)", Brand::None, "", Kind::Int16, &ShowMemory::RelaxDmxTiming, nullptr, nullptr, 0},
    {"Pause on double Go (0=N ,1=Y)", Brand::None, "", Kind::Int16, &ShowMemory::PauseOnDoubleGo, nullptr, nullptr, 0},
    {"Crossfade engine type (0=Internal(safer), 1=Windows MMTimer)", Brand::None, "", Kind::Int16, &ShowMemory::MmTimerEngine, nullptr, nullptr, 0},
    {"Synchronization Priority (0=time, 1=position)", Brand::None, "", Kind::Int16, &ShowMemory::SyncPriority, nullptr, nullptr, 0},
    {"Full Duplex Active (0=No, 1=Yes)", Brand::None, "", Kind::Int16, &ShowMemory::FullDuplexActive, nullptr, nullptr, 0},
    {"Counter Channel (0 = Preset A, 1 = Chaser1", Brand::None, "", Kind::Int16, &ShowMemory::CounterChannel, nullptr, nullptr, 0},
    {"Crossfade Counter", Brand::None, "", Kind::Int32, nullptr, &ShowMemory::CrossfadeCounter, nullptr, 0},
    {"Number of Crossfade to have an unit", Brand::None, "", Kind::Int32, nullptr, &ShowMemory::CrossfadesPerUnit, nullptr, 0},
    {"Set Counter Event unit in minutes (0=No, 1=Yes)", Brand::None, "", Kind::Int32, nullptr, &ShowMemory::CounterEventInMinutes, nullptr, 0},
    {"Recent file1", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 1},
    {"Recent file2", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 2},
    {"Recent file3", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 3},
    {"Recent file4", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 4},
    {"Recent file5", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 5},
    {"Recent file6", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 6},
    {"Recent file7", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 7},
    {"Recent file8", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 8},
    {"Recent file9", Brand::None, "", Kind::Text, nullptr, nullptr, nullptr, 9},
    {"No Confirmation Window to Quit ", Brand::Product, " (0=Window, 1=No Window)", Kind::Int16, &ShowMemory::NoQuitConfirmation, nullptr, nullptr, 0},
    {"Start ", Brand::Product, " Minimized (0=No, 1=Yes)", Kind::Int16, &ShowMemory::StartMinimized, nullptr, nullptr, 0},
    {"Wheel Mouse Scroll Speed", Brand::None, "", Kind::Int16, &ShowMemory::WheelDivisor, nullptr, nullptr, 0},
    {"Location of the computer running ", Brand::Product, " (Lat, Long, Cityname)", Kind::Text, nullptr, nullptr, &ShowMemory::SiteLocation, 0},
    {"Send MCI Command for Chasers(0=No, 1=Yes)", Brand::None, "", Kind::Int16, &ShowMemory::ChaserSendCommand, nullptr, nullptr, 0},
    {"Connect a 7368 remote control", Brand::None, "", Kind::Int16, &ShowMemory::ConnectKeyboardController, nullptr, nullptr, 0},
    {"Connect a remote touch screen panel", Brand::None, "", Kind::Int16, &ShowMemory::ConnectTouchServer, nullptr, nullptr, 0},
    {"MIDI Channel (0 = All, 1 to 16 = Active Channel", Brand::None, "", Kind::Int16, &ShowMemory::MidiChannel, nullptr, nullptr, 0},
    {"Start on the second monitor (0=No, 1=Yes)", Brand::None, "", Kind::Int16, &ShowMemory::StartOnSecondMonitor, nullptr, nullptr, 0},
    {"Skip the control of the DayFile at Midnight (0=No , 1=Skip)", Brand::None, "", Kind::Int16, &ShowMemory::SkipDayFileAtMidnight, nullptr, nullptr, 0},
    {"Start the Touch Screen Panel Opening ", Brand::Product, " (0=No, 1=Yes)", Kind::Int16, &ShowMemory::StartTouchPanel, nullptr, nullptr, 0},
    {"Use LTP Mode for Groups (0=No, 1=Yes)", Brand::None, "", Kind::Int16, &ShowMemory::GroupLtpMode, nullptr, nullptr, 0},
    {"Dual DMX-Input/Output (0=No, 1=Yes)", Brand::None, "", Kind::Int32, nullptr, &ShowMemory::DualInputOutput, nullptr, 0},
    {"Winamp Software Location", Brand::None, "", Kind::Text, nullptr, nullptr, &ShowMemory::WinampLocation, 0},
    {"Use Cue FollowOn Time as Hold Time for Chasers(0=No, 1=Yes)", Brand::None, "", Kind::Int16, &ShowMemory::ChaserHoldOnFollowOn, nullptr, nullptr, 0},
}};

std::string Label(const Setting& s, const EditionLabels& edition)
{
    std::string label = s.before;
    if (s.brand == Brand::Product)
        label += edition.BrandProductName;
    else if (s.brand == Brand::Title)
        label += edition.BrandTitle;
    label += s.after;
    return label;
}

std::string& TextOf(ShowMemory& mem, const Setting& s)
{
    return s.recentSlot > 0 ? mem.RecentFiles[s.recentSlot] : mem.*s.text;
}

// Every line carries its own label: a line whose label is not its
// setting's (a comment added above the first, a line taken out) would put
// its value and every later one into the wrong setting. Another edition's
// names may stand where this one's do, and the case and the blanks around a
// label do not count.
bool LabelMatches(const Setting& s, std::string_view label)
{
    const std::string got = ToUpperAscii(TrimBlanks(label));
    if (s.brand == Brand::None)
        return got == ToUpperAscii(TrimBlanks(s.before));
    const std::string head = ToUpperAscii(TrimBlanks(s.before));
    const std::string tail = ToUpperAscii(TrimBlanks(s.after));
    return got.size() >= head.size() + tail.size() && got.starts_with(head) && got.ends_with(tail);
}

// The writer never leaves an empty line: one with settings after it (line
// ends damaged in a way no splitter can tell from an empty line) would put
// every later value into the wrong setting.
bool ShiftedByAnEmptyLine(const std::vector<std::string>& lines)
{
    const std::size_t settings = std::min(lines.size(), kSettings.size());
    std::size_t lastFilled = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!TrimBlanks(lines[i]).empty())
            lastFilled = i;
    for (std::size_t i = 0; i < settings && i < lastFilled; ++i)
        if (TrimBlanks(lines[i]).empty())
            return true;
    return false;
}

} // namespace

ConfigFile::ConfigFile(ShowMemory& mem, EditionLabels edition) : mem_(mem), edition_(std::move(edition)) {}

std::string ConfigFile::ConfigPath() const { return SessionFilePath(mem_, kConfigFileName); }

bool ConfigFile::StorableSettingText(std::string_view text)
{
    return text.find_first_of("\"\r\n") == std::string_view::npos;
}

namespace {

// A text a settings line can have been written with: no control byte (a
// file saved as UTF-16 or random bytes puts NULs and line-end pieces there).
bool ReadableText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// A number setting's value, when the field holds one that fits its type.
std::optional<long long> NumberValue(const Setting& s, const std::string& field)
{
    if (s.kind == Kind::Int16)
        return ReadWholeNumber(field, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    return ReadWholeNumber(field, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

struct ReadValue {
    const Setting* setting;
    long long number;
    std::string text;
};

} // namespace

bool ConfigFile::ReadConfig()
{
    const std::string path = ConfigPath();
    std::string data;
    const bool exists = FileExists(path);
    bool read = !exists;
    if (exists && ReadWholeFile(path, data)) {
        read = data.empty();
        // An editor that saves as UTF-8 may put a byte order mark in front of
        // the first label.
        if (std::string_view(data).starts_with(kUtf8ByteOrderMark))
            data.erase(0, kUtf8ByteOrderMark.size());
        const std::vector<std::string> lines = SplitFileLines(data);
        std::vector<ReadValue> values;
        bool someNumber = false;
        bool labelsMatch = true;
        const std::size_t settings = ShiftedByAnEmptyLine(lines) ? 0 : std::min(lines.size(), kSettings.size());
        for (std::size_t i = 0; i < settings && labelsMatch; ++i) {
            std::vector<std::string> fields = SplitSettingsFields(lines[i]);
            const Setting& s = kSettings[i];
            if (fields.empty())
                continue; // blank lines only follow the last setting here
            labelsMatch = LabelMatches(s, fields[0]);
            if (fields.size() < 2)
                continue; // a label without a value keeps the setting
            if (s.kind == Kind::Text) {
                if (ReadableText(fields[1]))
                    values.push_back({&s, 0, std::move(fields[1])});
            } else if (const std::optional<long long> v = NumberValue(s, fields[1])) {
                values.push_back({&s, *v, {}});
                someNumber = true;
            }
        }
        // A file of which no number setting takes a value (another file
        // saved under the name, UTF-16, bytes) is no settings file: it sets
        // nothing, not even the texts a line of it may hold by chance.
        if (someNumber && labelsMatch) {
            read = true;
            for (const ReadValue& v : values) {
                if (v.setting->kind == Kind::Int16)
                    mem_.*v.setting->int16 = int(v.number);
                else if (v.setting->kind == Kind::Int32)
                    mem_.*v.setting->int32 = long(v.number);
                else
                    TextOf(mem_, *v.setting) = v.text;
            }
        }
    }
    // Port 0 detects; 1..3 are parallel ports; above that a card address,
    // whose second window (universes 3 and 4) follows 16 pages later.
    if (mem_.PortChoice < 0 || mem_.PortChoice > 3576)
        mem_.PortChoice = 0;
    if (mem_.PortChoice > 3)
        mem_.CardPort2 = mem_.PortChoice + 16;
    return read;
}

std::string ConfigFile::ConfigText() const
{
    std::string out;
    for (const Setting& s : kSettings) {
        out += '"';
        out += Label(s, edition_);
        out += "\",";
        switch (s.kind) {
        case Kind::Int16:
            out += std::to_string(mem_.*s.int16);
            break;
        case Kind::Int32:
            out += std::to_string(mem_.*s.int32);
            break;
        case Kind::Text: {
            const std::string& text = TextOf(mem_, s);
            out += '"';
            if (StorableSettingText(text))
                out += text;
            out += '"';
            break;
        }
        }
        out += "\r\n";
    }
    return out;
}

bool ConfigFile::WriteConfigFile() { return WriteFileAtomically(ConfigPath(), ConfigText()); }

void SaySettingsNotSaved(Prompts& prompts, const ShowMemory& mem, const std::string& title)
{
    prompts.messageBox("The settings could not be saved in " + FolderForText(SessionFilesFolder(mem)) +
                           " (STAGORA.CFG and the autosaved show): they stay in force until the console ends, and "
                           "the next start uses the older files.",
                       title, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace stagora
