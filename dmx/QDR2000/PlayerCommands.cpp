// Start-up, the window's activation and the commands of the player's menus.
#include "dmx/QDR2000/Player.h"

#include "dmx/QDR2000/TextClip.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <cstdio>
#include <filesystem>

namespace stagora::qdr {

namespace {

constexpr const char* kTitle = "QDR2000";
constexpr const char* kNotFound = "Check card or external cable connection";
constexpr const char* kAdapterFound = "PARVEX external hardware found at address: ";
constexpr const char* kCardFound = "Halden PCI/PCMCIA CARD found at address: ";
constexpr const char* kIsaFound = "Orvalume ISA card found at address: ";
// A port value from this on is a card's memory; 3584 (0xE0000) is never one.
constexpr Long kFirstCardPort = 3072;
constexpr Long kNoCardPort = 3584;

// Capital hexadecimal digits without a prefix, so port 888 reads 378.
std::string Hex(Long v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(v));
    return buffer;
}

// Copies a file over another by way of a temporary file, so a failed copy
// leaves the target whole.
bool CopyFile(const std::string& from, const std::string& to)
{
    // The source is read whole before the target is touched, so an unreadable source writes
    // nothing.
    std::string data;
    return ReadWholeFile(from, data) && WriteFileAtomically(to, data);
}

// Size in thousands of bytes, not 1024s: 4200 bytes count as 4. A file whose size cannot be had
// counts as 0.
Long RoundedThousands(const std::string& path)
{
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    return ec ? 0 : Long(RoundHalfEven(double(length) / 1000));
}

} // namespace

// ---- Start-up ----

void Player::StartPlayer()
{
    ReadOsVersion();
    LoadConfig();
    helpFile_.clear();
    // The player's own folder comes first, so a help file there wins over the shipped one. With
    // neither, helpFile_ stays empty and HelpText gives an empty text.
    for (const std::string& folder : {PlayerFolder, ports_.dataFolder}) {
        const std::string help = FindInFolder(folder, kHelpFileName);
        if (!folder.empty() && FileExists(help)) {
            helpFile_ = help;
            break;
        }
    }
    RefreshClipInfo();
    // Stop brings the buttons and flags to their idle state before the window is used.
    PressButton(3);
}

std::string Player::ClipSizeText(const std::string& name) const { return name + " " + std::to_string(ClipKB) + " Kb"; }

// Without a working clip ClipKB keeps the value it had, and the label shows that.
void Player::RefreshClipInfo()
{
    const std::string clip = WorkingClipPath();
    if (FileExists(clip))
        ClipKB = RoundedThousands(clip);
    // 901 is shown as 9.01: the first digit, then the last two. The number needs at least two
    // digits, or the second substr throws.
    const std::string version = std::to_string(PlayerVersion);
    view.Caption.setCaption("Halden NightCase 2000 - Ver. " + version.substr(0, 1) + "." +
                            version.substr(version.size() - 2));
    view.SizeLabel.setCaption(ClipSizeText(clip));
}

void Player::Activate()
{
    // Only the first activation takes the command line and starts playing:
    // later ones would copy it over a recording made since.
    if (activated_)
        return;
    // Set before the work below, so that another activation arriving while a message box is open
    // returns at once.
    activated_ = true;
    if (!CommandLine.empty()) {
        // Taken by what it holds, whatever its name ends in; a name that
        // gives no file is said, as a file that is no clip is.
        bool copied = false;
        // Only a file that is no compressed clip but is a text clip goes the text way. One that is
        // neither is passed on as compressed, and AcceptsClip refuses it with its box.
        if (FileExists(CommandLine))
            copied = TakeClip(CommandLine, !IsClipFile(CommandLine) && IsTextClip(CommandLine));
        else
            ports_.prompts.messageBox(CommandLine + (FolderExists(CommandLine) ? " is a folder, not a NightCase clip"
                                                                               : " cannot be found"),
                                      kTitle);
        // This writes the working clip's name into the size label, so the name of the clip taken
        // has to be set after it.
        RefreshClipInfo();
        if (copied)
            view.SizeLabel.setCaption(ClipSizeText(CommandLine));
    }
    // Comes last, so that a clip from the command line is already in place when playing starts.
    if (StartPlaying == 1)
        PressButton(0);
}

// ---- File menu ----

void Player::ReadFromDisk()
{
    FileDialogRequest request;
    request.title = "Open";
    request.filter = "NightCase Compressed Files (*.QDZ)|*.QDZ;*.qdz|NightCase Uncompressed Files (*.QDR)|*.QDR;*.qdr";
    request.folder = PlayerFolder;
    const auto chosen = ports_.prompts.fileDialog(request);
    if (!chosen || !FileExists(*chosen))
        return;
    const std::string name = TrimBlanks(*chosen);
    // The last three characters, in capitals and without a look at the dot; a shorter name is used
    // whole, as size() - 3 would wrap round. The content is checked further down by AcceptsClip.
    const std::string ending = ToUpperAscii(name.size() >= 3 ? name.substr(name.size() - 3) : name);
    // A file refused changes nothing: what plays or records goes on.
    if (ending != "QDZ" && ending != "QDR") {
        SayNotAClip(*chosen);
        return;
    }
    const bool textClip = ending == "QDR";
    // Compared in capitals, so a path that differs only in case counts as the working clip and is
    // not copied over itself.
    if (!textClip && ToUpperAscii(*chosen) == ToUpperAscii(WorkingClipPath())) {
        ports_.prompts.messageBox("File already opened", kTitle);
        return;
    }
    if (!AcceptsClip(*chosen, textClip))
        return;
    // What plays or records stops only once the new clip is in place: a copy
    // refused (a full folder) changes nothing.
    if (ReplaceWorkingClip(*chosen, textClip, [this] { PressButton(3); }) && !textClip)
        view.SizeLabel.setCaption(ClipSizeText(*chosen));
}

void Player::SayNotAClip(const std::string& path) { ports_.prompts.messageBox(path + " is not a NightCase clip", kTitle); }

bool Player::AcceptsClip(const std::string& path, bool textClip)
{
    // The working clip holds the last recording: only a clip replaces it.
    if (textClip ? IsTextClip(path) : IsClipFile(path))
        return true;
    SayNotAClip(path);
    return false;
}

bool Player::TakeClip(const std::string& path, bool textClip)
{
    // Each step shows its own box when it fails, and the second runs only after the first
    // succeeds, so a failure is said once.
    return AcceptsClip(path, textClip) && ReplaceWorkingClip(path, textClip);
}

bool Player::ReplaceWorkingClip(const std::string& path, bool textClip, const std::function<void()>& taken)
{
    const std::string clip = WorkingClipPath();
    if (!textClip) {
        if (!CopyFile(path, clip)) {
            SayNotWritten(path);
            return false;
        }
        // The callback may be left out, and calling an empty std::function throws.
        if (taken)
            taken();
        RefreshClipInfo();
        return true;
    }
    // The conversion shows its progress in the status and the size; a
    // conversion refused puts back what they showed.
    const std::string status = view.Panel1.caption(), size = view.SizeLabel.caption();
    ConvertProgress progress;
    progress.status = [this](const std::string& text) { view.Panel1.setCaption(text); };
    progress.busy = [this](bool on) { view.BusyPointer.setChecked(on); };
    // Counts in units of 1024 bytes, so 2048 bytes show as 2 KB, while ClipKB counts in thousands.
    progress.size = [this, clip](long long bytes) {
        view.SizeLabel.setCaption(clip + " " + std::to_string(RoundHalfEven(double(bytes) / 1024)) + " KB");
    };
    if (ConvertTextClip(path, clip, progress)) {
        if (taken)
            taken();
        return true;
    }
    // The progress calls may have overwritten both captions before the conversion failed.
    view.Panel1.setCaption(status);
    view.SizeLabel.setCaption(size);
    SayNotWritten(path);
    return false;
}

// The text promises an unchanged working clip, so it fits only a failed write that left the old
// file whole, as CopyFile does.
void Player::SayNotWritten(const std::string& path)
{
    ports_.prompts.messageBox(path + " could not be written into " + WorkingClipPath() +
                                  ": the working clip is as it was",
                              kTitle);
}

// Copies the working clip to the chosen name. A cancelled dialog or an empty name does nothing; a
// working clip that cannot be read gives the same box as a place that cannot be written.
void Player::ncsalvanome()
{
    FileDialogRequest request;
    request.title = "Save";
    request.filter = "NightCase Files (*.QDZ)|*.QDZ;*.qdz";
    request.folder = PlayerFolder;
    request.save = true;
    const auto chosen = ports_.prompts.fileDialog(request);
    // A full or locked place keeps nothing: the operator must not believe
    // the recording saved.
    if (chosen && !chosen->empty() && !CopyFile(WorkingClipPath(), *chosen))
        ports_.prompts.messageBox(WorkingClipPath() + " could not be saved as " + *chosen + ": nothing was written",
                                  kTitle);
}

// ---- Hardware menu ----

void Player::HardwareMenuOpened()
{
    // The three items show the choice of interface 1 alone; a value outside 1 to 3 leaves them all
    // unticked.
    for (int k = 1; k <= 3; ++k)
        view.LptItems[std::size_t(k)].setChecked(HardwareChoice[1] == k);
}

void Player::ChooseLptPort(int choice)
{
    if (choice < 1 || choice > 3)
        return;
    HardwareChoice[1] = choice;
    SaveConfig();
    InitInterfaces();
}

void Player::AutoDetectHardware()
{
    // The idle timer passes card input to card output, so it rests while the interfaces are set up
    // again and the boxes are open.
    view.Timer1.setEnabled(false);
    view.BusyPointer.setChecked(true);
    // The stored choices are cleared first, so InitInterfaces does not start from an earlier one.
    for (int i = 1; i <= kInterfaceCount; ++i)
        HardwareChoice[i] = 0;
    InitInterfaces();
    // Stops at the first interface without a port; those after it get no box.
    for (int i = 1; i <= kInterfaceCount && Port[i] != 0; ++i) {
        const Long port = Port[i];
        const std::string n = std::to_string(i);
        // Has to come before the range tests: 3584 lies above kFirstCardPort and would otherwise
        // be reported as a card found.
        if (port == kNoCardPort || IdentityType[i] == kTypeNone) {
            ports_.prompts.messageBox(kNotFound, "Hardware n. " + n + " not found ");
        } else if (port < kFirstCardPort) {
            SaveConfig();
            ports_.prompts.messageBox((IdentityType[1] == kTypeCard ? kCardFound : kAdapterFound) + Hex(port),
                                      "Hardware found ");
        } else if (CardCount != 0) {
            ports_.prompts.messageBox(kCardFound + Hex(port), "Hardware found ");
            SaveConfig();
        } else {
            // A card's port value is its memory address divided by 256, so the two zeros complete
            // it: 3352 is D18 in hexadecimal and the box shows D1800.
            ports_.prompts.messageBox(kIsaFound + Hex(port) + "00", "Hardware n." + n + "  found ");
            SaveConfig();
        }
    }
    view.BusyPointer.setChecked(false);
    view.Timer1.setEnabled(true);
}

// Tells what the last set-up found for one interface, sorted by port value much as in
// AutoDetectHardware, but without detecting again or saving. A port of 0 gets the not found box
// here.
void Player::PictureClicked(int i)
{
    if (i < 1 || i > kInterfaceCount)
        return;
    const Long port = Port[i];
    const std::string n = std::to_string(i);
    if (port == 0 || port == kNoCardPort || IdentityType[i] == kTypeNone)
        ports_.prompts.messageBox(kNotFound, "Hardware n." + n + "  not found ");
    else if (port < kFirstCardPort)
        ports_.prompts.messageBox(kAdapterFound + Hex(port), "Hardware n." + n + "  found ");
    else if (CardCount != 0)
        ports_.prompts.messageBox(kCardFound + Hex(port), "Hardware found ");
    else
        ports_.prompts.messageBox(kIsaFound + Hex(port) + "00", "Hardware n." + n + "  found ");
}

// ---- Options menu ----

void Player::OptionsMenuOpened()
{
    view.OptionItems[1].setChecked(StartPlaying == 1);
    view.OptionItems[2].setChecked(LoopAtEnd == 1);
    view.OptionItems[3].setChecked(HighResolution == 1);
}

void Player::OptionItemClicked(int item)
{
    if (item < 1 || item > 3)
        return;
    // The ticks are set from the settings first, so the click flips the stored value whatever the
    // menu showed: with LoopAtEnd at 1, item 2 is ticked here, then unticked, and LoopAtEnd
    // becomes 0.
    OptionsMenuOpened();
    const bool ticked = !view.OptionItems[std::size_t(item)].checked();
    view.OptionItems[std::size_t(item)].setChecked(ticked);
    const int value = ticked ? 1 : 0;
    if (item == 1)
        StartPlaying = Integer(value);
    else if (item == 2) {
        LoopAtEnd = Integer(value);
        // The loop box in the window repeats this option, so both change together.
        view.LoopBox.setChecked(ticked);
    } else
        HighResolution = value;
    SaveConfig();
}

// ---- Help and closing ----

std::string Player::HelpText() const
{
    std::string text;
    // No help file and one that cannot be read both give an empty text.
    if (helpFile_.empty() || !ReadWholeFile(helpFile_, text))
        return {};
    return text;
}

void Player::QueryUnload()
{
    // The settings are written before Shutdown ends what runs and releases the card driver.
    SaveConfig();
    Shutdown();
}

} // namespace stagora::qdr
