#pragma once
// The Relaydeck's command help: the program shows it on request and the
// console shows the same box while a command for it is composed.

#include <string>

namespace stagora {

class Prompts;

std::string RelayCommandHelpText();
void ShowRelayCommandHelp(Prompts& prompts);

} // namespace stagora
