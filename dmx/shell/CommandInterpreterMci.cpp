// A line that names no command is a media command string: the device it
// names is prepared first, the line is sent whole, the media state follows
// it, and an error shows in the status panels.

#include "dmx/shell/CommandInterpreter.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "platform/mci/Mci.h"

#include <initializer_list>
#include <utility>

namespace stagora {

namespace {

// The error text buffer holds 255 characters with its closing zero.
constexpr std::size_t kErrorTextLength = 254;

// The characters after the first blank of the trimmed line up to the next
// blank; empty when the line has no blank or two blanks follow each other.
std::string DeviceWord(const std::string& trimmed)
{
    const auto first = trimmed.find(' ');
    if (first == std::string::npos)
        return {};
    const auto second = trimmed.find(' ', first + 1);
    return trimmed.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// The first name the word contains decides the kind.
int KindByNames(const std::string& upperWord, std::initializer_list<std::pair<const char*, int>> names, int none)
{
    for (const auto& [name, kind] : names)
        if (upperWord.find(name) != std::string::npos)
            return kind;
    return none;
}

bool FollowsMediaPosition(int syncType)
{
    switch (syncType % 100) {
    case 0: case 3: case 7: case 8: case 9: case 13: case 20: case 21: case 22: case 23:
        return true;
    default:
        return false;
    }
}

} // namespace

std::uint32_t CommandInterpreter::sendMci(const std::string& command)
{
    std::string reply;
    return mci_.sendString(command, &reply);
}

void CommandInterpreter::runMciLine(const std::string& line)
{
    const std::string trimmed = TrimBlanks(line);
    const std::string word = DeviceWord(trimmed);
    const std::string upperWord = ToUpperAscii(word);

    const int kind = KindByNames(upperWord,
                                 {{"CDAUDIO", 0}, {"WAV", 1}, {"MID", 2}, {"AVI", 3}, {"MOV", 5}, {"MPG", 4},
                                  {"MP3", 7}, {"VOB", 6}},
                                 -1);
    mem_.MediaSyncKind = kind;
    if (SendMciPreparation) {
        switch (kind) {
        case 0:
            sendMci("Close CDAudio");
            sendMci("Open CDAudio Shareable");
            sendMci("set CDAudio time format tmsf");
            break;
        case 1:
        case 2:
            sendMci("close " + word);
            if (sendMci("Open " + word) != 0)
                sendMci("Open " + word);
            break;
        case 5:
        case 7:
            sendMci("close " + word + " wait");
            if (sendMci("Open " + word + " type mpegvideo") != 0)
                sendMci("Open " + word);
            break;
        default:
            sendMci("Open " + word);
            break;
        }
    }

    const std::uint32_t error = sendMci(line);

    if (ToUpperAscii(trimmed.substr(0, 5)) == "CLOSE") {
        mem_.MediaDevice = "None";
        return;
    }

    if (FollowsMediaPosition(mem_.SyncType)) {
        if (services.StartMediaPositionTimer)
            services.StartMediaPositionTimer();
        mem_.MediaSyncKind = KindByNames(upperWord,
                                         {{"CDAUDIO", 0}, {"WAV", 1}, {"MID", 2}, {"AVI", 3}, {"MOV", 5},
                                          {"MPG", 4}, {"VOB", 6}, {"MP3", 7}},
                                         6);
        if (!mem_.MediaDevice.empty() && mem_.MediaDevice != "None") {
            mem_.MediaFile = upperWord;
        } else {
            mem_.MediaDevice = word;
            mem_.MediaFile = word;
            const auto contains = [&](const char* name) { return upperWord.find(name) != std::string::npos; };
            switch (mem_.SyncType) {
            case 3:
                if (contains("CDAUDIO"))
                    mem_.MediaSyncKind = 0;
                break;
            case 7:
                if (contains("WAV"))
                    mem_.MediaSyncKind = 1;
                break;
            case 8:
                if (contains("MID"))
                    mem_.MediaSyncKind = 2;
                break;
            case 9:
                // Tested in this order; the last name contained wins.
                for (const auto& [name, k] : {std::pair{"AVI", 3}, {"MOV", 5}, {"MPG", 4}, {"VOB", 6}})
                    if (contains(name))
                        mem_.MediaSyncKind = k;
                break;
            case 13:
                mem_.MediaSyncKind = 6;
                break;
            default:
                break;
            }
        }
    }

    if (error == 0)
        return;
    std::string text = mci_.errorText(error);
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (text.size() > kErrorTextLength)
        text.resize(kErrorTextLength);
    status_.setText(1, text);
    status_.setText(2, "MCI Error");
    if (SendMciPreparation) {
        sendMci("close " + word + " wait ");
        sendMci("play " + word);
    }
}

} // namespace stagora
