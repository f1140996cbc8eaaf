#include "dmx/media/MciMediaCommands.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "platform/mci/Mci.h"
#include "platform/mci/MciErrors.h"

namespace stagora {

MciMediaCommands::MciMediaCommands(ShowMemory& mem, mci::Mci& mci, Prompts& prompts, StatusPanels& status)
    : mem_(mem), mci_(mci), prompts_(prompts), status_(status)
{
}

void MciMediaCommands::play(const std::string& line, const std::string& aliasHead, const std::string& outputWord,
                            int syncType, int kind)
{
    const std::string trimmed = TrimBlanks(line);
    // A line too short to hold a file sends nothing.
    if (trimmed.size() < 6)
        return;
    const char d = trimmed[4];
    const int device = d >= '0' && d <= '9' ? d - '0' : 0;
    const std::string file = TrimBlanks(trimmed.size() > 6 ? trimmed.substr(6) : std::string());
    const std::string alias = aliasHead + char('0' + device);
    std::string reply;
    mci_.sendString("CLOSE " + alias, &reply);
    std::uint32_t openError = mci_.sendString("open " + file + " alias " + alias, &reply);
    // A name without a known extension is refused as a device's before the
    // file is looked at: a missing file or a folder is said as such, whatever
    // its name ends in.
    if (openError == mci::MCIERR_INVALID_DEVICE_NAME || openError == mci::MCIERR_EXTENSION_NOT_FOUND)
        if (const std::uint32_t why = mci::unreadableFileError(file))
            openError = why;
    mci_.sendString("set " + alias + " " + outputWord + " " + StrForm(device), &reply);
    const std::uint32_t playError = mci_.sendString("play " + alias, &reply);
    // A failed open names the cause (no such file, a folder, a file that is
    // no sound); the play after it could only say that the alias is unknown.
    const std::uint32_t error = openError != 0 ? openError : playError;
    if (mem_.SyncType % 100 != syncType) {
        // The synchronised type reports the player's own error below; a file
        // that cannot be opened is said here, as nothing else would show it.
        if (openError != 0 && openError != mci::MCIERR_FILE_NOT_FOUND)
            status_.setText(1, file + ": " + mci_.errorText(openError));
        else if (!FileExists(file))
            status_.setText(1, mem_.Messages[4] + " " + file);
        return;
    }
    if (StartMediaPositionTimer)
        StartMediaPositionTimer();
    mem_.MediaSyncKind = kind;
    mem_.MediaFile = alias;
    mem_.MediaDevice = alias;
    if (error != 0) {
        status_.setText(1, mci_.errorText(error));
        status_.setText(2, "MCI Error");
    }
}

void MciMediaCommands::RunWaveCommand(const std::string& line) { play(line, "W", "output", 7, 1); }

void MciMediaCommands::RunMidiFileCommand(const std::string& line) { play(line, "WavProv", "port", 8, 2); }

void MciMediaCommands::CheckMciFileName(const std::string& name)
{
    if (name.find_first_of(" !") == std::string::npos)
        return;
    prompts_.messageBox("Windows MCI Filenames MUST be wihtout spaces and invalid characters: \r\r"
                        "For example C:\\program Files\\beep.wav is an invalid file name\r"
                        "C:\\HaldenOV\\beep!.wav is an invalid file name\r"
                        "C:\\HaldenOV\\beep.wav is a valid file name",
                        "Please move or rename MCI File: " + name, MsgButtons::Ok, MsgIcon::Critical);
}

void MciMediaCommands::WarnMciUnsupported()
{
    prompts_.messageBox(
        "Direct MCI playback of media files is no more supported under Windows 2000 and WindowsXP, you must play your "
        "media file with Winamp or Windows Media Player. For video files you can also try to play the file with the "
        "Tessaline Screenola software (you can find this option in the recording panel)\r"
        "Look in your CD-Rom or in Tessaline Website if you don't have these utilities installed on your PC",
        "MCI media file Warning", MsgButtons::Ok, MsgIcon::Critical);
}

} // namespace stagora
