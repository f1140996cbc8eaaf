// SFL and VIP: the lines of a command file, one after another, with delays.

#include "relay/Relaydeck.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

namespace stagora::relay {

namespace {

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
    for (const std::string& line : TextLines(data)) {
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
