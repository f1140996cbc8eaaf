#include "platform/process/ProcessEnvironment.h"

#include <filesystem>
#include <fstream>
#include <iterator>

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
        if (const std::size_t eq = entry.find('='); eq != std::string::npos && eq > 0)
            env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        at = end + 1;
    }
    return env;
}

bool RunsThisProgram(pid_t pid)
{
    if (pid <= 0)
        return false;
    std::error_code error;
    return std::filesystem::equivalent("/proc/" + std::to_string(pid) + "/exe", "/proc/self/exe", error);
}

} // namespace stagora::process
