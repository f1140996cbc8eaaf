/*
 * Picks a handler by the first three letters of the command word, in capitals or not, and runs it.
 * Main keeps back the two commands that need the raw line and passes the rest to
 * DispatchRelayCommand, which fills CommandWords before a handler reads them.
 */
#include "relay/Relaydeck.h"

#include "dmx/common/RelayHelp.h"
#include "dmx/engine/TextUtil.h"

namespace stagora::relay {

namespace {

std::string FirstThreeUpper(std::string_view text) { return ToUpperAscii(text.substr(0, 3)); }

} // namespace

// The clock, pump, prompts and comm members are references, so those objects must outlive this
// one.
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

// command is a copy, so text taken from CommandWords survives the clearing of the table.
Outcome Relaydeck::DispatchRelayCommand(std::string command)
{
    currentCommand_ = command;
    SplitCommandWords(CommandWords, command);
    const std::string word = FirstThreeUpper(CommandWords[1]);
    if (word == "NET") {
        SendNetCommand();
        // NET ends the program whatever its handler returned.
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
    // An unknown or empty word, and SCH or SHF arriving here instead of through Main, sends
    // nothing and counts as Ended.
    return Outcome::Ended;
}

void Relaydeck::ShowCommandHelp() { ShowRelayCommandHelp(ports_.prompts); }

void Relaydeck::ShowVersionBox()
{
    ports_.prompts.messageBox("You are running Relaydeck Version: " + StrForm(kRelayVersion), "Relaydeck",
                              MsgButtons::Ok, MsgIcon::Information);
}

} // namespace stagora::relay
