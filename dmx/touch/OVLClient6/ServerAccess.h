#pragma once
// Who may reach the direct access server from outside, and what they may
// ask of it: the address it listens on, the peers it takes, the command
// words that network and serial lines may use and the programs they may
// start. Kept in "OVLAccess.ini" beside OVLTCP.ini, one quoted label and a
// quoted value a line; lists are separated by blanks.
//
// Lines typed into the server's own window are the operator's and pass
// without these checks.

#include "dmx/common/CommandHeads.h"

#include <string>
#include <vector>

namespace stagora {

inline constexpr const char* kServerAccessName = "OVLAccess.ini";

struct ServerAccess {
    std::string ListenAddress = "127.0.0.1";
    // Empty: only this machine may connect.
    std::vector<std::string> AllowedPeers;
    // The console's remote words and CLE. MAC, SHE and the media words
    // (PLA, OPE, CLO, ...) only when listed here.
    CommandAllowList Commands = DefaultServerCommands();
    // Programs that SHE may start for a remote line: names of programs
    // beside the server, without ".exe".
    std::vector<std::string> Programs = {"Relaydeck"};

    static CommandAllowList DefaultServerCommands();
};

// Values of lines that do not read keep their defaults. False when the file
// does not exist.
bool LoadServerAccess(ServerAccess& access, const std::string& path);
void ReadServerAccessText(ServerAccess& access, const std::string& data);
std::string ServerAccessText(const ServerAccess& access);
bool SaveServerAccess(const ServerAccess& access, const std::string& path);

// A line from a network or serial peer: the server's own words (MAC, SHE,
// CLE and the media words, recognised on the untrimmed line) must be
// listed; any other line goes to the console, whose word (after leading
// blanks) must be listed. An empty line is let through: it does nothing.
bool AllowsRemoteLine(const ServerAccess& access, const std::string& line);

// Allowed Peers entries that are no address (a name, a range): they match
// no peer.
std::vector<std::string> PeersThatAreNoAddress(const ServerAccess& access);

// A text from outside as the log shows it: quoted, cut to kLogTextLength
// bytes, control bytes written as \xNN so that none reaches a terminal.
inline constexpr std::size_t kLogTextLength = 60;
std::string LogQuoted(const std::string& text);

// The listed program that a remote SHE names (its first word, a bare name
// with or without ".exe", any case), or empty when it names none.
std::string ListedProgram(const ServerAccess& access, const std::string& word);

} // namespace stagora
