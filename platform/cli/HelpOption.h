#pragma once

// Every program answers "--help" (or "-h") alone on its command line with its
// usage on standard output, before it opens a window or takes the word for a
// file, a show or a command.

#include <cstdio>
#include <cstring>
#include <string_view>

namespace stagora::cli {

inline bool AsksForHelp(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// True when the usage was written; the caller then ends with status 0.
inline bool AnswerHelp(int argc, char** argv, std::string_view usage)
{
    if (!AsksForHelp(argc, argv))
        return false;
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fputc('\n', stdout);
    return true;
}

} // namespace stagora::cli
