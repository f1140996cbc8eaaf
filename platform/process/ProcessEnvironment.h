#pragma once
// The environment another program of this user was started with, as the
// system keeps it: how a program tells which folders a running one uses.

#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

namespace stagora::process {

// Its variables by name; nothing when it cannot be read (the process has
// gone, or belongs to another user).
std::optional<std::map<std::string, std::string>> EnvironmentOf(pid_t pid);

// The process runs the very program this one runs (a reused process id
// of another program does not).
bool RunsThisProgram(pid_t pid);

} // namespace stagora::process
