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

// When the process started (the system's clock ticks since boot): with its
// id, what names one process for good, since an id is reused once it has
// ended. Nothing when it has ended (one that awaits its reaping included).
std::optional<unsigned long long> StartTimeOf(pid_t pid);

} // namespace stagora::process
