// VIS: reads a camera's position and zoom and stores them as a preset
// file of SBH lines that VIP plays back.

#include "relay/Relaydeck.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <optional>
#include <vector>

namespace stagora::relay {

namespace {

constexpr int kAttempts = 6;

// Character k (from 1) of text, or nothing beyond its end.
std::string CharAt(const std::string& text, std::size_t k)
{
    return k >= 1 && k <= text.size() ? text.substr(k - 1, 1) : std::string();
}

// Each character as a nibble in a byte of its own: "0" and the character.
std::string Nibbles(const std::string& text, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t k = first; k <= last; ++k)
        out += "0" + CharAt(text, k);
    return out;
}

// Camera n (1 to 7) is asked at address byte 8n and replies from (n + 8) in
// the high nibble: camera 1 from 90, camera 2 from A0. An inquiry to any
// other address has no camera to answer it.
std::optional<unsigned char> ReplyAddress(const std::string& inquiry)
{
    if (inquiry.empty())
        return std::nullopt;
    const auto to = static_cast<unsigned char>(inquiry[0]);
    const int camera = to & 0x0F;
    if ((to & 0xF0) != 0x80 || camera < 1 || camera > 7)
        return std::nullopt;
    return static_cast<unsigned char>(0x80 + (camera << 4));
}

// The bytes read with the replies of other cameras on the line left out: a
// packet up to FF whose first byte is a camera's reply address that is not
// the one asked. Everything else stays, to be judged as an answer.
std::string RepliesFrom(const std::string& bytes, std::optional<unsigned char> address)
{
    std::string kept;
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t ff = bytes.find('\xFF', from);
        const std::size_t end = ff == std::string::npos ? bytes.size() : ff + 1;
        const auto first = static_cast<unsigned char>(bytes[from]);
        const bool otherCamera = (first & 0x8F) == 0x80 && first >= 0x90 && first != address;
        if (!otherCamera)
            kept += bytes.substr(from, end - from);
        from = end;
    }
    return kept;
}

// A position answer from the camera asked: its reply address, the
// completion byte 50, one nibble per byte, FF. An error reply (y0 6z ee FF)
// or anything else is not one. 11 bytes for pan/tilt, 7 for zoom.
bool IsPositionAnswer(const std::string& a, std::size_t bytes, std::optional<unsigned char> address)
{
    if (a.size() != bytes || !address)
        return false;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(a[i]); };
    if (at(0) != *address || at(1) != 0x50 || at(bytes - 1) != 0xFF)
        return false;
    for (std::size_t i = 2; i + 1 < bytes; ++i)
        if (at(i) > 0x0F)
            return false;
    return true;
}

// The camera's answers to the second exchange, as answer texts: one to the
// pan/tilt inquiry (14 characters) and one to the zoom inquiry (10
// characters). They are told apart by their lengths, so either order is
// taken; anything else is no reading.
struct SecondAnswers {
    std::string position, zoom;
};
std::optional<SecondAnswers> SplitSecondAnswers(const std::string& bytes, std::optional<unsigned char> address)
{
    std::vector<std::string> answers;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find('\xFF', from)) != std::string::npos; from = end + 1)
        answers.push_back(bytes.substr(from, end + 1 - from));
    if (from != bytes.size() || answers.size() != 2)
        return std::nullopt;
    SecondAnswers out;
    for (const std::string& a : answers) {
        if (IsPositionAnswer(a, 11, address) && out.position.empty())
            out.position = BytesToHex(a, false);
        else if (IsPositionAnswer(a, 7, address) && out.zoom.empty())
            out.zoom = BytesToHex(a, false);
        else
            return std::nullopt;
    }
    return out;
}

std::string TwoDigits(long long v) { return RightChars("00" + std::to_string(v), 2); }

std::string PresetFileText(const std::string& zoomLine, const std::string& positionLine)
{
    const char* crlf = "\r\n";
    std::string t;
    t += zoomLine + crlf;
    t += positionLine + crlf;
    t += std::string("REM SBH 1 8101043903ff ") + crlf;
    t += std::string("REM SBH 1 8101044B00000077FF the 2 DIGIT (77)FOR GAIN FROM 70 DARK  TO 7F BRIGHT ") + crlf;
    t += crlf;
    t += std::string("REM If you want a delay time between movement and zoom please use the following lines after "
                     "you have removed the <REM>") + crlf;
    t += std::string("REM Remember that movement has to be finished for the EVI cam to be able to start the zoom") +
         crlf;
    t += crlf;
    t += crlf;
    t += "REM " + positionLine + crlf;
    t += std::string("REM DELAY 10") + crlf;
    t += "REM " + zoomLine + crlf;
    t += crlf;
    t += std::string("REM Remember For Speed: Absolute position: 8X010602VVWW....  VV:pan speed 01 to 18 -  WW:tilt "
                     "speed 01 to 14 - DELAY 10 Means the numbers of seconds of delay between action") + crlf;
    return t;
}

} // namespace

Outcome Relaydeck::StoreViscaPreset()
{
    Prompts& prompts = ports_.prompts;
    Clock& clock = ports_.clock;
    EventPump& pump = ports_.pump;
    CommControl& comm = ports_.comm;

    // A box turned down ends the store there: nothing is sent and no file is written.
    const auto port = prompts.inputBox("Select Serial Port Number (1,2,3,4...)", "Serial Com Port Selection", "1");
    if (!port)
        return Outcome::Returned;
    const auto cameraAnswer =
        prompts.inputBox("Select Sony Visca Camera Number (1 or 2 or 3)", "Visca Camera Selection", "1");
    if (!cameraAnswer)
        return Outcome::Returned;
    const std::string& camera = *cameraAnswer;
    SerialPortText = *port;
    if (SerialPortText.empty())
        SerialPortText = "1";
    if (!OpenDevicePort("9600,n,8,1"))
        return Outcome::Returned;

    const std::string positionInquiry = HexGroupsToBytes("8" + camera + "090612FF");
    const std::string zoomInquiry = HexGroupsToBytes("8" + camera + "090447FF");
    const std::optional<unsigned char> address = ReplyAddress(positionInquiry);
    // Another camera on the line may speak too: only the one asked is heard.
    const auto readAnswer = [&] { return RepliesFrom(comm.InBufferCount() ? comm.Input() : std::string(), address); };
    std::optional<SecondAnswers> second;
    // The exchange takes up to some seconds with no box open.
    if (ports_.work)
        ports_.work->begin("Reading the position and the zoom of camera " + camera + ", please wait...");
    for (int attempt = 0; attempt < kAttempts && !second; ++attempt) {
        std::string outgoing = positionInquiry;
        comm.Output(outgoing);
        WaitSeconds(clock, 0.2);
        WaitSecondsWithEvents(clock, pump, 0.2);
        comm.SetInputLen(0);
        comm.SetInputMode(1);
        // The first answer only tells that the camera is in step: silence is
        // let through, anything else must be a pan/tilt answer. The file is
        // written from the second exchange's checked answers alone.
        const std::string first = readAnswer();
        if (!first.empty() && !IsPositionAnswer(first, 11, address))
            continue;
        WaitSecondsWithEvents(clock, pump, 0.2);

        // Both inquiries again; the zoom is read from this exchange.
        outgoing += zoomInquiry;
        comm.Output(outgoing);
        WaitSeconds(clock, 0.2);
        WaitSecondsWithEvents(clock, pump, 0.2);
        comm.SetInputLen(0);
        comm.SetInputMode(1);
        WaitSecondsWithEvents(clock, pump, 0.2);
        second = SplitSecondAnswers(readAnswer(), address);
    }
    if (ports_.work)
        ports_.work->end();
    if (!second) {
        prompts.messageBox("Warning You have to restart this operation!",
                           "there was an error in serial comunication, please store preset again!", MsgButtons::Ok,
                           MsgIcon::Critical);
        return Outcome::Ended;
    }

    const auto speedAnswer =
        prompts.inputBox("Select the Speed Pan/Tilt fade (1= Slow, 10= Fast)", "Visca Camera Speed Selection", "1");
    if (!speedAnswer)
        return Outcome::Returned;
    std::string speed = *speedAnswer;
    FileDialogRequest request;
    request.title = "Select the name for your Sony Visca Preset File";
    request.filter = "Text Files(*.txt)|*.txt";
    request.save = true;
    const std::string fileName = prompts.fileDialog(request).value_or("");
    if (fileName.empty())
        return Outcome::Returned;

    double s = LeadingNumber(speed);
    if (s < 1)
        speed = "1";
    else if (s > 10)
        speed = "10";
    s = LeadingNumber(speed);
    const std::string pan = TwoDigits(RoundHalfEven(s * 1.9) - 1);
    const std::string tilt = TwoDigits(RoundHalfEven(s * 1.4));

    const std::string head = "SBH " + SerialPortText + " 8" + camera;
    const std::string zoomLine = head + "010447" + Nibbles(second->zoom, 5, 8) + "FF";
    const std::string positionLine = head + "010602" + pan + tilt + Nibbles(second->position, 5, 12) + "FF";
    if (!WriteFileAtomically(fileName, PresetFileText(zoomLine, positionLine))) {
        prompts.messageBox("Sony Visca Preset NOT stored: the file " + fileName + " cannot be written.", "Relaydeck",
                           MsgButtons::Ok, MsgIcon::Critical);
        return Outcome::Ended;
    }
    prompts.messageBox("Sony Visca Preset stored successfully in file: " + fileName + "\r\r" + zoomLine + "\r" +
                           positionLine + "\r\r" + "1st line:Zoom  -  2nd Line:Posi",
                       "Relaydeck", MsgButtons::Ok, MsgIcon::None);
    return Outcome::Ended;
}

} // namespace stagora::relay
