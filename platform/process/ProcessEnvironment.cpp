/*
 * Reads facts about another process from what Linux shows under /proc. EnvironmentOf splits the
 * environ data at its NUL bytes into a map; StartTimeOf picks one field out of the stat line. Both
 * answer nothing for an id of 0 or below, and each call reads afresh.
 */
#include "platform/process/ProcessEnvironment.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace stagora::process {

std::optional<std::map<std::string, std::string>> EnvironmentOf(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    std::map<std::string, std::string> env;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t end = data.find('\0', at);
        if (end == std::string::npos)
            end = data.size();
        const std::string entry = data.substr(at, end - at);
        // Splits at the first '=': "B=x=y" gives B the value "x=y". Entries without a name are
        // skipped, and of two with the same name the first stays.
        if (const std::size_t eq = entry.find('='); eq != std::string::npos && eq > 0)
            env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        at = end + 1;
    }
    return env;
}

std::optional<unsigned long long> StartTimeOf(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The name in parentheses may hold blanks and parentheses: the fields
    // are counted from the last one. After it: state (3rd field) .. start time (22nd).
    const std::size_t close = data.rfind(')');
    // A process that is gone leaves data empty, so this covers a failed open too.
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(data.substr(close + 1));
    std::string state, skip;
    fields >> state;
    if (state.empty() || state == "Z" || state == "X")
        return std::nullopt;
    // Skips fields 4 to 21, 18 in all, so the next read is the 22nd.
    for (int field = 4; field < 22; ++field)
        fields >> skip;
    unsigned long long start = 0;
    if (!(fields >> start))
        return std::nullopt;
    return start;
}

} // namespace stagora::process
