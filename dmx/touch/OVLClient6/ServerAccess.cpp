/*
 * Turns the access rules into four lines of quoted label and value and back, and answers from them
 * whether an outside line may run and which program it names. Reading finds each value by its
 * label and overwrites only the fields it finds, so the struct must hold its defaults before a
 * load. Lists are split by Words on the way in and put together by Joined on the way out.
 */
#include "dmx/touch/OVLClient6/ServerAccess.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/touch/OVLClient6/ServerSettings.h"
#include "dmx/touch/OVLClient6/ServerWords.h"
#include "platform/net/DirectAccess.h"

#include <cstdio>

namespace stagora {

namespace {

std::vector<std::string> Words(const std::string& list)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : list + " ") {
        // Nothing that the file's quoted values cannot hold belongs to a word.
        if (c == ' ' || c == ',' || c == '\t' || c == '"' || c == '\r' || c == '\n') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

std::string Line(const char* label, const std::string& value)
{
    return std::string("\"") + label + "\"," + QuotedValue(value) + "\r\n";
}

// The value of a line whose label matches (any case), if any.
bool FindValue(const std::vector<std::string>& lines, const char* label, std::string& value)
{
    // The first matching line wins when a label occurs twice. A label without a value is passed
    // over, and value stays untouched when nothing matches.
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = SplitSettingsFields(line);
        if (fields.size() >= 2 && ToUpperAscii(fields[0]) == ToUpperAscii(label)) {
            value = fields[1];
            return true;
        }
    }
    return false;
}

// A list longer than this (a damaged file) keeps its words up to it: a
// word is never cut, lest a peer's address name another.
constexpr std::size_t kMaxListLength = 4096;

std::string PrintableList(const std::string& list)
{
    if (list.size() <= kMaxListLength)
        return list;
    std::size_t end = kMaxListLength;
    // Steps back to the separator that ends the last whole word. When byte 4096 is itself a
    // separator, the first 4096 bytes are kept as they are; one unbroken word longer than that
    // leaves an empty list.
    while (end > 0 && list[end] != ' ' && list[end] != ',' && list[end] != '\t')
        --end;
    return list.substr(0, end);
}

constexpr const char* kAddressLabel = "Listen Address";
constexpr const char* kPeersLabel = "Allowed Peers";
constexpr const char* kCommandsLabel = "Allowed Commands";
constexpr const char* kProgramsLabel = "Allowed Programs";

std::string WithoutExe(const std::string& name)
{
    // A name that is nothing but ".exe" stays as it is, so stripping never yields an empty name
    // from a filled one.
    if (name.size() > 4 && ToUpperAscii(name.substr(name.size() - 4)) == ".EXE")
        return name.substr(0, name.size() - 4);
    return name;
}

} // namespace

CommandAllowList ServerAccess::DefaultServerCommands()
{
    CommandAllowList list = CommandAllowList::Default();
    list.allow("CLE");
    return list;
}

void ReadServerAccessText(ServerAccess& a, const std::string& data)
{
    const std::vector<std::string> lines = SplitFileLines(data);
    std::string value;
    if (FindValue(lines, kAddressLabel, value))
        a.ListenAddress = PrintableValue(TrimBlanks(value));
    if (FindValue(lines, kPeersLabel, value))
        a.AllowedPeers = Words(PrintableList(value));
    if (FindValue(lines, kCommandsLabel, value)) {
        // Starts from a fresh list, so a line that is found replaces the default commands instead
        // of adding to them. Words that are not three characters long are dropped: "MAC, SHELL"
        // allows MAC alone.
        CommandAllowList list;
        for (const std::string& w : Words(PrintableList(value)))
            if (w.size() == 3)
                list.allow(w);
        a.Commands = list;
    }
    if (FindValue(lines, kProgramsLabel, value))
        a.Programs = Words(PrintableList(value));
}

bool LoadServerAccess(ServerAccess& access, const std::string& path)
{
    std::string data;
    // Both checks come before any field is written, so a failed load leaves access as it was.
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return false;
    ReadServerAccessText(access, data);
    return true;
}

std::string ServerAccessText(const ServerAccess& a)
{
    const std::vector<std::string> heads(a.Commands.heads().begin(), a.Commands.heads().end());
    return Line(kAddressLabel, a.ListenAddress) + Line(kPeersLabel, Joined(a.AllowedPeers)) +
           Line(kCommandsLabel, Joined(heads)) + Line(kProgramsLabel, Joined(a.Programs));
}

bool SaveServerAccess(const ServerAccess& access, const std::string& path)
{
    return WriteFileAtomically(path, ServerAccessText(access));
}

bool AllowsRemoteLine(const ServerAccess& access, const std::string& line)
{
    if (line.empty())
        return true;
    // The server's own words are looked up directly among the listed heads: "play x" gives PLA,
    // which must be listed itself.
    const std::string word = ServerWordOf(line);
    if (IsServerWord(word))
        return access.Commands.heads().count(word) != 0;
    return access.Commands.allows(line);
}

std::vector<std::string> PeersThatAreNoAddress(const ServerAccess& access)
{
    // Only reports the entries; they stay in AllowedPeers.
    std::vector<std::string> out;
    for (const std::string& p : access.AllowedPeers)
        if (!net::IsPeerAddress(p))
            out.push_back(p);
    return out;
}

std::string LogQuoted(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kLogTextLength; ++i) {
        // Without the unsigned cast, bytes above 0x7F could be negative and would be taken for
        // control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two digits and the closing zero: a line feed becomes
            // \x0A.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + (text.size() > kLogTextLength ? "...\"" : "\"");
}

std::string ListedProgram(const ServerAccess& access, const std::string& word)
{
    // A word with a path is refused outright, even if an entry were spelled the same way.
    if (word.find('/') != std::string::npos || word.find('\\') != std::string::npos)
        return {};
    // Both sides are compared without ".exe" and in upper case, but the entry's own spelling is
    // returned: "RELAYDECK.EXE" gives "Relaydeck". Callers build the program's path from that, not
    // from the text received.
    const std::string name = ToUpperAscii(WithoutExe(word));
    for (const std::string& p : access.Programs)
        if (!p.empty() && ToUpperAscii(WithoutExe(p)) == name)
            return WithoutExe(p);
    return {};
}

} // namespace stagora
