#include "relay/Relaydeck.h"

#include "dmx/engine/TextUtil.h"

namespace stagora::relay {

namespace {

constexpr const char* kHelpTitle = "Relaydeck Fast Help (Read help on line for further Help)";
constexpr const char* kExampleAddress = "192.168.0.10";
constexpr const char* kExampleMachine = "STAGEPC";

std::string FirstThreeUpper(std::string_view text) { return ToUpperAscii(text.substr(0, 3)); }

} // namespace

Relaydeck::Relaydeck(RelayPorts ports) : ports_(std::move(ports)) {}

void Relaydeck::Main(const std::string& commandLine)
{
    RelayCommandLine = commandLine;
    const std::string word = FirstThreeUpper(TrimBlanks(RelayCommandLine));
    // Both take the whole line as the program received it, so they only
    // work as the program's own command line.
    if (word == "SCH")
        SendDollarLine(RelayCommandLine);
    else if (word == "SHF")
        SendCom1Hex(RelayCommandLine);
    else
        DispatchRelayCommand(RelayCommandLine);
}

Outcome Relaydeck::DispatchRelayCommand(std::string command)
{
    currentCommand_ = command;
    SplitCommandWords(CommandWords, command);
    const std::string word = FirstThreeUpper(CommandWords[1]);
    if (word == "NET") {
        SendNetCommand();
        return Outcome::Ended;
    }
    if (word == "VER") {
        ShowVersionBox();
        return Outcome::Returned;
    }
    if (word == "SER")
        return SendSerialText(false);
    if (word == "SCR")
        return SendSerialText(true);
    if (word == "SBR")
        return SendSerialByteValues();
    if (word == "SBH")
        return SendSerialHex();
    if (word == "SCS")
        return SendBusCommand();
    if (word == "SFL")
        return RunCommandFile();
    if (word == "IRS")
        return SendInfraredCode();
    if (word == "IRL")
        return LearnInfraredCode();
    if (word == "VIS")
        return StoreViscaPreset();
    if (word == "VIP")
        return RunCommandFile();
    if (word == "PAR")
        return SetRelayPort();
    if (word == "HEL") {
        ShowCommandHelp();
        return Outcome::Returned;
    }
    return Outcome::Ended;
}

std::string Relaydeck::HelpText()
{
    const std::string cr = "\r";
    const std::string nbsp = "\xA0";
    std::string t;
    t += "Commands accepted by the Relaydeck software: " + cr + cr;
    t += "SBH 1,9600,n,8,1  6366640D (Sends hexadecimals command cfd followed by a CR" + nbsp +
         ":  63 = c ,    66 = f ,  64 = d  , 0D = CR)" + cr;
    t += "SHF6366640D (Sends hexadecimals command cfd followed by a CR" + nbsp +
         ":  63 = c ,    66 = f ,  64 = d  , 0D = CR), This command only sends on Com1 at 9600,n,8,1" + cr;
    t += "SER 2 cfd (Sends a simple text command cfd)" + cr;
    t += "SCR 2 cfd   (Sends text command cfd followed by a CR)" + cr;
    t += "SBF C:\\HaldenOV\\ScreenolaWall.txt" + cr;
    t += std::string("NET ") + kExampleAddress + " cue 1 (Sends Cue 1 to " + kExampleAddress + ")" + cr;
    t += std::string("NET ") + kExampleMachine + " cue 1 (Sends Cue 1 to machine Named " + kExampleMachine + ")" + cr;
    t += "IRS 1 c:\\Lumacast\\jvcplay.ir (Special SmartHome IR device Send)" + cr;
    t += "IRL 1 c:\\Lumacast\\jvcplay.ir (Special SmartHome IR device Learn)" + cr;
    t += "PAR 1 1 1 (Tessaline Relay Device Port1/Relay1/On)" + cr;
    t += "PAR 1 17 0 (Tessaline Relay Device Port1/All Relays/Off)" + cr;
    t += "SCS 1 3 5 0 (Ticino SCS Command Com1, Ambiente 3, Punto Luce 5, Off) " + cr;
    t += "VIS Store (Store a Sony Visca Preset)" + cr;
    t += "VIP c:\\Lumacast\\MyPreset.txt  (Send a Sony Visca Preset)" + cr;
    return t;
}

void Relaydeck::ShowCommandHelp() { ShowHelpBox(ports_.prompts); }

void Relaydeck::ShowHelpBox(Prompts& prompts)
{
    prompts.messageBox(HelpText(), kHelpTitle, MsgButtons::Ok, MsgIcon::None);
}

void Relaydeck::ShowVersionBox()
{
    ports_.prompts.messageBox("You are running Relaydeck Version: " + StrForm(kRelayVersion), "Relaydeck",
                              MsgButtons::Ok, MsgIcon::Information);
}

} // namespace stagora::relay
