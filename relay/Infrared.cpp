// IRS and IRL: the infrared device that sends codes kept in .IR files and
// learns new ones.

#include "relay/Relaydeck.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <cstdio>

namespace stagora::relay {

namespace {

constexpr const char* kDeviceSettings = "19200,n,8,1";
constexpr const char* kFrameHead = "100000100000";
constexpr const char* kLearnRequest = "03120001";
constexpr int kMaxFrameBytes = 100;

// The code line without the two bytes of the answer that are no code.
std::string CodeText(const std::string& path)
{
    if (ToUpperAscii(RightChars(path, 3)) != ".IR")
        return {};
    std::string data;
    if (!ReadWholeFile(path, data))
        return {};
    const std::vector<std::string> lines = TextLines(data);
    if (lines.empty() || lines.back().size() <= 4)
        return {};
    return lines.back().substr(4);
}

} // namespace

bool Relaydeck::OpenDevicePort(const std::string& settings)
{
    CommControl& comm = ports_.comm;
    const auto port = PortNumberOf(SerialPortText);
    bool ok = port && comm.SetCommPort(*port);
    ok = comm.SetPortOpen(true) && ok;
    ok = comm.SetSettings(settings) && ok;
    if (!ok)
        ports_.prompts.messageBox("COM Port not available. Change the Serial Port setting to another port.",
                                  "Relaydeck", MsgButtons::Ok, MsgIcon::None);
    return ok;
}

bool Relaydeck::SendTwiceToInfraredDevice(const std::string& bytes)
{
    TakePortFromFirstCharacter();
    if (!OpenDevicePort(kDeviceSettings))
        return false;
    CommControl& comm = ports_.comm;
    comm.SetRTSEnable(true);
    WaitSeconds(ports_.clock, 0.02);
    comm.ClearOutBuffer();
    comm.Output(bytes);
    comm.Output(bytes);
    return true;
}

Outcome Relaydeck::SendInfraredCode()
{
    // The path is the rest of the line being run, blanks and all (a line of a
    // command file names its own file).
    std::string path = currentCommand_.size() > 6 ? currentCommand_.substr(6) : "";
    path.erase(0, path.find_first_not_of(' '));
    if (!FileExists(path))
        return Outcome::Returned;
    const std::string frame = kFrameHead + CodeText(path) + "00";
    char count[16];
    std::snprintf(count, sizeof count, "%02llX", RoundHalfEven(double(frame.size()) / 2));

    if (!SendTwiceToInfraredDevice(HexGroupsToBytes(count + frame, kMaxFrameBytes)))
        return Outcome::Returned;
    CommControl& comm = ports_.comm;
    // RTS stays on until the frames have left, however long the code.
    comm.WaitUntilSent();
    WaitSeconds(ports_.clock, 0.02);
    comm.SetRTSEnable(false);
    WaitSeconds(ports_.clock, 0.1);
    return Outcome::Ended;
}

Outcome Relaydeck::LearnInfraredCode()
{
    if (!SendTwiceToInfraredDevice(HexGroupsToBytes(kLearnRequest)))
        return Outcome::Returned;
    CommControl& comm = ports_.comm;
    WaitSeconds(ports_.clock, 0.02);
    // The device learns meanwhile; its answer collects in the input.
    WaitSecondsWithEvents(ports_.clock, ports_.pump, 4);
    comm.SetInputLen(0);
    comm.SetInputMode(1);
    const std::string answer = comm.InBufferCount() ? comm.Input() : std::string();
    // No answer keeps the code learned before.
    if (!answer.empty())
        WriteFileAtomically(LearnedCodeFile(), BytesToHex(answer, true) + "\r\n");
    return Outcome::Ended;
}

} // namespace stagora::relay
