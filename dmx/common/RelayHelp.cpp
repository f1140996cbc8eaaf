/*
 * Builds the relay command help as one string, fresh on each call, and shows it through the
 * caller's Prompts in a box with a single OK button.
 */
#include "dmx/common/RelayHelp.h"

#include "dmx/engine/Ports.h"

namespace stagora {

namespace {

constexpr const char* kHelpTitle = "Relaydeck Fast Help (Read help on line for further Help)";
constexpr const char* kExampleAddress = "192.168.0.10";
constexpr const char* kExampleMachine = "STAGEPC";

} // namespace

std::string RelayCommandHelpText()
{
    // A bare carriage return ends each line; QtPrompts::messageBox turns it into a newline before
    // showing the text.
    const std::string cr = "\r";
    // The no-break space as a single Windows-1252 byte. Alone it is not valid UTF-8, so the text
    // has to pass through a conversion such as Cp1252ToUtf8 before a UTF-8 reader gets it.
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
    // The std::string is needed here: two plain character pointers cannot be joined with +.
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

void ShowRelayCommandHelp(Prompts& prompts)
{
    // The result is ignored, since OK is the only answer offered.
    prompts.messageBox(RelayCommandHelpText(), kHelpTitle, MsgButtons::Ok, MsgIcon::None);
}

} // namespace stagora
