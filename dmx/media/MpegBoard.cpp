/*
 * Opens the decoder board's driver and turns the text of cue commands into calls of its library.
 * LoadMpegCardDriver must have succeeded first, since both commands pass through mayRun, which
 * refuses them while the driver is closed. Each command line is split into tokens, its board and
 * channel are lowered by one, and the matching library call is made. Numbers that cannot be read
 * cancel a call in the general command, while the play command puts 0 in place of those out of
 * range.
 */
#include "dmx/media/MpegBoard.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <limits>
#include <optional>

namespace stagora {

namespace {

// A token read as a 32-bit whole number (rounded half to even); none when it
// is not a number, so the call that needs it is skipped.
std::optional<std::int32_t> Whole(const std::string& token)
{
    // The range is tested before the conversion, because converting a double that does not fit is
    // undefined. Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const auto v = WholeTextNumber(token);
    if (!v || std::fabs(*v) > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(RoundHalfEven(*v));
}

// A file named at token n runs from there to the next blank or tab, slashes
// and all (the tokeniser alone would cut a path at its first "/").
std::string FileAt(const std::string& line, int n, std::size_t* end = nullptr)
{
    // With no token n the name is empty and end is the line's length, so a caller reading on from
    // there finds nothing.
    const std::size_t start = TokenStart(line, n);
    if (start == std::string::npos) {
        if (end)
            *end = line.size();
        return {};
    }
    std::size_t stop = line.find_first_of(" \t", start);
    if (stop == std::string::npos)
        stop = line.size();
    if (end)
        *end = stop;
    return line.substr(start, stop - start);
}

} // namespace

MpegBoard::MpegBoard(ShowMemory& mem, Prompts& prompts, mpeg::MpegLibrary& library)
    : mem_(mem), prompts_(prompts), library_(&library)
{
}

void MpegBoard::LoadMpegCardDriver()
{
    // An open driver is left alone, so a second call does nothing. Without the library the driver
    // stays marked as closed and the board commands are ignored.
    if (MpegDriverOpen || !library_->load(mem_.AppFolder))
        return;
    // Here 1 means that the driver did not open; any other result is taken as success.
    if (library_->mpgOpenDriver() == 1) {
        MpegDriverOpen = 0;
        return;
    }
    MpegDriverOpen = 1;
    std::int32_t boards = 0;
    library_->mpgCards(boards);
    // Each board has four channels, so 2 boards give 8. A count of zero or below, or one whose
    // product could overflow, gives 0 channels.
    MpegChannelCount = boards > 0 && boards < std::numeric_limits<std::int32_t>::max() / 4 ? boards * 4 : 0;
}

bool MpegBoard::mayRun()
{
    // The driver is asked about first, so a console without an open board gets no warning box.
    if (!MpegDriverOpen)
        return false;
    if (!library_->boardSupported()) {
        prompts_.messageBox("Harmony Card only works under Win 2000, XP", "Warning", MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    return true;
}

void MpegBoard::RunMpegPlayCommand(const std::string& line)
{
    if (!mayRun())
        return;
    const std::vector<std::string> t = Tokenise(line);
    // Numbers beyond 32 bits fail their statement: the value stays 0.
    const auto number = [&](int k) {
        const double v = LeadingNumber(t[std::size_t(k)]) - 1;
        // The limit lies half above the largest 32-bit number, so whatever passes still rounds
        // into range.
        return std::fabs(v) < 2147483647.5 ? std::int32_t(RoundHalfEven(v)) : 0;
    };
    const std::int32_t board = number(1), channel = number(2);
    const std::string file = FileAt(line, 3);
    // A missing file ends the command before the board is touched, so the channel does not replay
    // an earlier clip.
    if (!FileExists(file))
        return;
    library_->mpgLoad(board, channel, file);
    library_->channelCall("mpgPlay", board, channel);
}

void MpegBoard::RunMpegCardCommand(const std::string& line)
{
    if (!mayRun())
        return;
    // The lowered numbers go back into the tokens as text, so that one reader, Whole, serves all
    // arguments. A token that is no number stays as it is and is refused there.
    std::vector<std::string> t = Tokenise(line);
    // Board and channel count from 1 in the command, from 0 in the library.
    for (std::size_t k : {2u, 3u})
        if (const auto v = WholeTextNumber(t[k]))
            t[k] = PlainForm(*v - 1);
    const std::string verb = ToUpperAscii(TrimBlanks(t[1]));
    mpeg::MpegLibrary& lib = *library_;
    const auto T = [&](std::size_t k) { return Whole(t[k]); };
    // For "HAC MPGPLAY 1 2" these are 0 and 1. Either may be empty, and a call needing it is then
    // left out without a message.
    const auto b = T(2), c = T(3);

    if (verb == "MPGPLAYALL") {
        lib.mpgPlayAll();
    } else if (verb == "MPGSTOPALL") {
        lib.mpgStopAll();
    } else if (verb == "MPGSETINITONOPEN") {
        if (b)
            lib.mpgSetInitOnOpen(*b);
    } else if (verb == "MPGLOAD" || verb == "MPGLOADNEXT") {
        const std::string file = FileAt(line, 4);
        if (b && c)
            verb == "MPGLOAD" ? lib.mpgLoad(*b, *c, file) : lib.mpgLoadNext(*b, *c, file);
    } else if (verb == "OSDLOADBMP") {
        std::size_t end = 0;
        // A path with slashes makes several tokens, so the numbers have no fixed place in t. They
        // are split afresh from the end of the name and count from 0.
        const std::string bitmap = FileAt(line, 4, &end);
        // The four numbers follow the bitmap's name.
        const std::vector<std::string> rest = Tokenise(std::string_view(line).substr(end));
        const auto n1 = Whole(rest[0]), n2 = Whole(rest[1]), n3 = Whole(rest[2]), n4 = Whole(rest[3]);
        if (b && c && n1 && n2 && n3 && n4)
            lib.osdLoadBMP(*b, *c, bitmap, *n1, *n2, *n3, *n4);
    } else if (verb == "OSDSETXYMIX") {
        const auto x = T(4), y = T(5), mix = T(6);
        if (b && c && x && y && mix)
            lib.osdSetXYMix(*b, *c, *x, *y, *mix);
    } else {
        // Maps the upper-case verb to the library's own spelling. These calls take a board and a
        // channel, while those in the next table also need the number in token 4.
        static const std::pair<const char*, const char*> kChannelCalls[] = {
            {"MPGCLOSE", "mpgClose"},   {"MPGPLAY", "mpgPlay"},     {"MPGSTOP", "mpgStop"},
            {"MPGAUTOREPEAT", "mpgAutoRepeat"}, {"MPGNOREPEAT", "mpgNoRepeat"}, {"MPGMUTE", "mpgMute"},
            {"MPGUNMUTE", "mpgUnMute"}, {"MPGBLACK", "mpgBlack"},   {"OSDSHOW", "osdShow"},
            {"OSDHIDE", "osdHide"},
        };
        static const std::pair<const char*, const char*> kNumberCalls[] = {
            {"MPGSEEK", "mpgSeek"}, {"MPGSETSTICKYFRAME", "mpgSetStickyFrame"}, {"MPGSETCURRENTFRAME", "mpgSetCurrentFrame"},
        };
        for (const auto& [word, name] : kChannelCalls)
            if (verb == word) {
                if (b && c)
                    lib.channelCall(name, *b, *c);
                return;
            }
        for (const auto& [word, name] : kNumberCalls)
            if (verb == word) {
                if (const auto n = T(4); b && c && n)
                    lib.channelNumberCall(name, *b, *c, *n);
                return;
            }
    }
}

void MpegBoard::StopMpegBoard()
{
    // Nothing is called unless the driver is open. The channels are stopped first, while the
    // driver can still take the call.
    if (MpegDriverOpen != 1)
        return;
    library_->mpgStopAll();
    library_->mpgCloseDriver();
}

} // namespace stagora
