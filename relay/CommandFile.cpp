// SFL and VIP: the lines of a command file, one after another, with delays.

#include "relay/Relaydeck.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <vector>

namespace stagora::relay {

namespace {

// Lines end with CR LF or CR; a lone LF is part of its line. A last line
// without an end is a line too.
std::vector<std::string> CommandFileLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r') {
            line += data[i];
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
        if (i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool IsCommandFileName(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const std::string ending = ToUpperAscii(RightChars(name, 4));
    return ending == ".SFL" || ending == ".TXT";
}

} // namespace

Outcome Relaydeck::RunCommandFile()
{
    RunningFromFile = true;
    // Paths on this system are written with "/", so it does not end the
    // file's word here.
    SplitCommandWords(CommandWords, currentCommand_, false);
    const std::string name = CommandWords[2];
    if (!FileExists(name) || !IsCommandFileName(name))
        return Outcome::Returned;
    // A file that runs itself, directly or through others, stops here.
    if (fileDepth_ >= kMaxCommandFileDepth)
        return Outcome::Ended;
    std::string data;
    if (!ReadWholeFile(name, data))
        return Outcome::Ended;

    ++fileDepth_;
    for (const std::string& line : CommandFileLines(data)) {
        if (line.empty())
            continue;
        if (ToUpperAscii(line.substr(0, 3)) == "DEL") {
            const double seconds = line.size() > 5 ? LeadingNumber(std::string_view(line).substr(5)) : 0.0;
            WaitSecondsWithEvents(ports_.clock, ports_.pump, seconds);
            continue;
        }
        if (DispatchRelayCommand(line) == Outcome::Ended)
            break;
        WaitSeconds(ports_.clock, 0.1);
    }
    --fileDepth_;
    return Outcome::Ended;
}

} // namespace stagora::relay
