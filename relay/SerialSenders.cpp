// SER, SCR, SBR, SBH, SHF and SCH: bytes on a serial port. Every property
// write of a sender runs even when one before it failed; any failure is
// reported once, and then nothing is sent.

#include "relay/Relaydeck.h"

#include "dmx/engine/TextUtil.h"

namespace stagora::relay {

namespace {

constexpr const char* kDefaultSettings = "9600,n,8,1";
constexpr const char* kBusSettings = "38400,n,8,1";
constexpr const char* kPortGoneCom1 = "COM Port not available. Change the Serial Port setting to another port.";

} // namespace

// With portChars 2, "1,9600,n,8,1" gives port text "1," and settings from the third character on,
// "9600,n,8,1". For "12,9600,n,8,1" the settings start with the comma, which is why commas are
// dropped.
void Relaydeck::TakePortFromWord2(std::size_t portChars, int commasToDrop, std::string& settings)
{
    const std::string& word = CommandWords[2];
    SerialPortText = word.substr(0, portChars);
    if (SerialPortText.empty())
        SerialPortText = "1";
    // Two characters or fewer, such as "1", "1," or "12", hold a port alone.
    if (word.size() <= 2) {
        settings = kDefaultSettings;
        return;
    }
    settings = word.substr(2);
    for (int i = 0; i < commasToDrop && !settings.empty() && settings[0] == ','; ++i)
        settings.erase(0, 1);
}

void Relaydeck::TakePortFromFirstCharacter()
{
    SerialPortText = CommandWords[2].empty() ? "1" : CommandWords[2].substr(0, 1);
}

bool Relaydeck::WriteCommPortFromText()
{
    // PortNumberOf disregards the comma that a two-character cut can leave, so "1," is port 1.
    // Text that is no number fails without touching the control.
    const auto port = PortNumberOf(SerialPortText);
    return port && ports_.comm.SetCommPort(*port);
}

bool Relaydeck::OpenPortInOrder(const std::string& settings)
{
    bool ok = ports_.comm.SetSettings(settings);
    // The call stands left of && because a false left side would skip it; the other way round,
    // failed settings would leave the port number unwritten.
    ok = WriteCommPortFromText() && ok;
    return ports_.comm.SetPortOpen(true) && ok;
}

bool Relaydeck::OpenBusPort()
{
    // The result is kept aside and joined last, so the port is still opened when DTR could not be
    // set.
    const bool dtr = ports_.comm.SetDTREnable(true);
    return OpenPortInOrder(kBusSettings) && dtr;
}

void Relaydeck::ShowPortMessage()
{
    ports_.prompts.messageBox("COM Port n. " + SerialPortText +
                                  " not available. Change the Serial Port setting to another port.",
                              "Relaydeck", MsgButtons::Ok, MsgIcon::None);
}

// The port must be open already. Both waits come before the return, since the caller may end the
// program next.
void Relaydeck::SendOnce(const std::string& bytes)
{
    ports_.comm.Output(bytes);
    WaitSeconds(ports_.clock, 0.1);
    // A fixed pause would cut a long text when the port closes.
    ports_.comm.WaitUntilSent();
}

Outcome Relaydeck::SendSerialText(bool withReturn)
{
    std::string settings;
    TakePortFromWord2(2, withReturn ? 2 : 1, settings);
    if (!OpenPortInOrder(settings)) {
        ShowPortMessage();
        return Outcome::Returned;
    }
    // Word 3 goes out as typed, with its inner blanks and separators.
    SendOnce(CommandWords[3] + (withReturn ? "\r" : ""));
    return Outcome::Ended;
}

Outcome Relaydeck::SendSerialByteValues()
{
    std::string settings;
    TakePortFromWord2(1, 0, settings);
    if (!OpenPortInOrder(settings)) {
        ShowPortMessage();
        return Outcome::Returned;
    }
    // This appends to words 4 and up, which are empty only because DispatchRelayCommand split the
    // command anew.
    SplitArgumentWords(CommandWords, CommandWords[3]);
    std::string bytes;
    for (int w = 4; w < kCommandWordCount; ++w) {
        if (CommandWords[std::size_t(w)].empty())
            continue;
        const long long v = RoundHalfEven(ValueOfWord(CommandWords[std::size_t(w)]));
        // Values outside 0 to 255 are left out, as the cast would wrap them: 300 would go out as
        // 44. A zero is a valid byte and does not end the string.
        if (v >= 0 && v <= 255)
            bytes += char(v);
    }
    SendOnce(bytes);
    return Outcome::Ended;
}

// Unlike the other senders it reads the control's present state first. A second line with the same
// port and settings finds nothing to change and goes straight to SendOnce.
Outcome Relaydeck::SendSerialHex()
{
    std::string settings;
    TakePortFromWord2(2, 1, settings);
    CommControl& comm = ports_.comm;
    // Only what differs is written, so the lines of a command file that name
    // one port share the port the first of them opened.
    bool ok = true;
    if (comm.Settings() != settings)
        ok = comm.SetSettings(settings) && ok;
    const auto port = PortNumberOf(SerialPortText);
    if (!port)
        ok = false;
    else if (*port != comm.CommPort())
        ok = comm.SetCommPort(*port) && ok;
    if (!comm.PortOpen())
        ok = comm.SetPortOpen(true) && ok;
    if (!ok) {
        ShowPortMessage();
        return Outcome::Returned;
    }
    SendOnce(HexGroupsToBytes(CommandWords[3]));
    // Within a command file the next line has to follow, as a preset consists of several SBH
    // lines; a single command ends the program.
    return RunningFromFile ? Outcome::Returned : Outcome::Ended;
}

// SerialPortText is not set on this path, so a failure shows the fixed message instead of
// ShowPortMessage, which would name some other port or none.
Outcome Relaydeck::SendCom1Hex(const std::string& commandLine)
{
    CommControl& comm = ports_.comm;
    bool ok = comm.SetCommPort(1);
    ok = comm.SetSettings(kDefaultSettings) && ok;
    ok = comm.SetPortOpen(true) && ok;
    if (!ok) {
        ports_.prompts.messageBox(kPortGoneCom1, "Relaydeck", MsgButtons::Ok, MsgIcon::None);
        return Outcome::Returned;
    }
    // Pairing starts right after the three letters, so "SHF8101" sends 81 01. The length test
    // keeps substr from throwing on a shorter line.
    SendOnce(HexGroupsToBytes(commandLine.size() > 3 ? std::string_view(commandLine).substr(3) : std::string_view()));
    return Outcome::Ended;
}

// The character after the three letters is the port and the rest is the text: "SCH2ABC" opens port
// 2 and sends "$ABC" with a CR. A bare "SCH" takes port 1.
Outcome Relaydeck::SendDollarLine(const std::string& commandLine)
{
    SerialPortText = commandLine.size() > 3 ? commandLine.substr(3, 1) : "1";
    if (!OpenBusPort()) {
        ShowPortMessage();
        return Outcome::Returned;
    }
    SendOnce("$" + (commandLine.size() > 4 ? commandLine.substr(4) : std::string()) + "\r");
    return Outcome::Ended;
}

Outcome Relaydeck::SendBusCommand()
{
    TakePortFromFirstCharacter();
    if (!OpenBusPort()) {
        ShowPortMessage();
        return Outcome::Returned;
    }
    SplitArgumentWords(CommandWords, CommandWords[3]);
    // Words keep the blank that ended them, so each is trimmed before it is joined to the others.
    const std::string room = TrimBlanks(CommandWords[4]);
    const std::string point = TrimBlanks(CommandWords[5]);
    const std::string state = RightChars("0" + TrimBlanks(CommandWords[6]), 2);
    // For "SCS 1 3 4 1" the room is 3, the point 4 and the state 01, which gives "$0334341201" and
    // a CR.
    SendOnce("$03" + room + point + room + point + "12" + state + "\r");
    return Outcome::Ended;
}

} // namespace stagora::relay
