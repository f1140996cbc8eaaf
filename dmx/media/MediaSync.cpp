/*
 * Each tick reads a raw position from the source the sync type selects, builds a numeric code from
 * it and acts on that code. Winamp, the decoder board, the media-player control and the
 * command-string devices each have their own reading path. When a path returns false, the tick
 * ends with the last code, the status text and the stored position untouched. A changed code goes
 * to the cue matcher and is then stored as the show's position, while the status line is rewritten
 * even when the code stands still.
 */
#include "dmx/media/MediaSync.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MpegBoard.h"
#include "dmx/media/PositionCodes.h"
#include "dmx/media/SyncModes.h"
#include "dmx/media/WinampRemote.h"
#include "platform/mci/Mci.h"
#include "platform/player/WinampProtocol.h"

#include <cmath>
#include <string>

namespace stagora {

namespace {

// A type without a prefix still has its code matched and stored; the null only keeps the tick from
// writing a status text.
const char* Prefix(int t)
{
    switch (t) {
    case 3: return "Sync. with CDAudio position: ";
    case 7: return "Sync. with Wave/Mp3 Audio File Position: ";
    case 8: return "Sync. with Midi Audio File Position: ";
    case 9: return "Sync. with Video File Position: ";
    case 13: return "Sync. with All Positions: ";
    case 18: return "Sync. with Winamp Position:";
    case 20: return "Sync. with Harmony Board Position:";
    case 21: return "Sync. with Multiple Harmony Board Position:";
    case 22: return "Sync. with  Windows Media Player Position:";
    case 23: return "Sync. with  WMP Playlist Position:";
    default: return nullptr;
    }
}

// The decimal digits of a whole number.
std::string Digits(double n) { return std::fabs(n) < 1e18 ? std::to_string(std::llround(n)) : std::string("0"); }

// A digit text without its last two digits; shorter texts as the rule of each kind says.
double DropTwo(const std::string& digits) { return std::strtod(digits.substr(0, digits.size() - 2).c_str(), nullptr); }

// Only a .mov file's position is read in tenths; other names (VOB files
// included) keep the device's frames, as the Media Player shows them.
bool IsMovFile(const std::string& name)
{
    // The dot must come after the last slash, so a dotted folder name does not count as an
    // extension.
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           ToUpperAscii(name.substr(dot + 1)) == "MOV";
}

} // namespace

MediaSync::MediaSync(ShowMemory& mem, StatusPanels& status, SyncModes& sync, MediaSyncSources sources)
    : mem_(mem), status_(status), sync_(sync), src_(sources)
{
}

void MediaSync::MediaSyncTick()
{
    // The hundreds are dropped to choose the source, so 103 reads like 3. The flag given to the
    // matcher looks at the full number and is false just for 102.
    const int t = mem_.SyncType % 100;
    double code = 0;
    if (!readCode(t, code))
        return;
    const bool changed = code != LastMediaCode;
    if (changed) {
        // Stored before the match, so a tick entered while the matcher runs would not see the same
        // code as new.
        LastMediaCode = code;
        sync_.MatchCueToCode(code, mem_.SyncType != 102);
    }
    if (const char* prefix = Prefix(t))
        status_.setText(1, prefix + StrForm(code) + " Click here or X to make a Cue");
    if (changed)
        mem_.SyncPosition = code;
}

bool MediaSync::readCode(int t, double& code)
{
    switch (t) {
    case 18:
        code = WinampPositionCode(src_.winamp.Request(player::kRequestEntry),
                                  src_.winamp.Request(player::kRequestPosition));
        return true;
    case 20:
    case 21: return readBoardCode(t, code);
    case 22:
    case 23: {
        MediaPlayerControl& mp1 = src_.mediaPlayer.MP1();
        const double seconds = mp1.Property(mp1::Position);
        const double entry = mp1.Property(mp1::Entry);
        // Anything under a tenth of a second gives no code: 0.09 seconds floors to 0 tenths and
        // ends the tick.
        if (!(std::isfinite(seconds) && std::floor(seconds * 10) > 0))
            return false;
        code = MediaControlPositionCode(entry < 1 ? 1 : long(entry), seconds, t == 23);
        return true;
    }
    default: return readMciCode(t, code);
    }
}

bool MediaSync::readBoardCode(int t, double& code)
{
    if (t == 20) {
        // Type 20 stays on the first channel. Type 21 steps on before reading, so with three
        // channels the ticks after a start at 0 read 1, 2, 0 and so on.
        MpegPolledChannel = 0;
    } else if (++MpegPolledChannel > src_.board.MpegChannelCount - 1) {
        MpegPolledChannel = 0;
    }
    mpeg::MpegStatusRecord record;
    src_.board.library().mpgStatus(0, MpegPolledChannel, record);
    const std::int32_t position = record.position();
    if (position <= 0)
        return t == 21; // an idle channel reads 0 with several channels
    const std::string digits = std::to_string(position);
    // The caller starts the code at 0, so returning true here reports 0, not the previous code.
    if (digits.size() <= 2)
        return true; // too short to form a code
    // The last four digits are dropped: 1234567 contributes 123 after the 66 and the channel
    // number, while a position of three or four digits contributes nothing.
    const std::string pos = digits.size() > 4 ? digits.substr(0, digits.size() - 4) : std::string();
    code = std::strtod(("66" + LastTwoDigits(MpegPolledChannel + 1) + pos).c_str(), nullptr);
    return true;
}

bool MediaSync::readMciCode(int t, double& code)
{
    const std::string& device = mem_.MediaDevice;
    // A crossfade state of 0 or more means a fade is running, and the device is not even queried
    // then.
    if (device.empty() || ToUpperAscii(device) == "NONE" || mem_.CrossfadeState >= 0)
        return false;
    std::string reply;
    if (t == 3 && mem_.WindowsNT5 == 0) {
        // Neither result is checked; the position query below decides whether there is a code.
        src_.mci.sendString("Open CDAudio Shareable", &reply);
        src_.mci.sendString("set CDAudio time format tmsf", &reply);
    }
    reply.clear();
    src_.mci.sendString("Status " + device + " position", &reply);
    // Position 0 gives no code, so a medium at its very start fires no cue.
    if (LeadingNumber(reply) == 0)
        return false;
    std::string kept;
    // Just the first ten characters count. "01:02:03:04" is cut to "01:02:03:0", loses its colons
    // and becomes 102030.
    for (char c : reply.substr(0, 10))
        if (c != ':' && c != '.' && c != '\'' && c != ' ' && c != 'h')
            kept += c;
    const double n = LeadingNumber(kept);
    const std::string digits = Digits(n);
    switch (t) {
    // 83450 becomes 834, and a position of three digits or fewer becomes 0.
    case 7: code = digits.size() > 3 ? DropTwo(digits) : 0; break;
    case 9:
        code = !IsMovFile(device) ? n : digits.size() > 2 ? DropTwo(digits) : digits.size() == 2 ? 0 : n;
        break;
    default: code = n; break;
    }
    return true;
}

} // namespace stagora
