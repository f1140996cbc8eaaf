#pragma once
// A program ended by SIGTERM or SIGINT that does not handle the signal itself
// takes its windows' files with it: the socket, the record and the lock are
// removed before the signal ends the process. A program that handles the
// signal closes its hub on the way out, which removes them the usual way.

#include "platform/winmsg/Messages.h"

#include <string>

namespace stagora::winmsg {

// Remembers the window's files for removal at such a signal; returns a slot
// to forget them by, or -1 when none is free (readers then clean up after the
// owner is gone, as for a process that was killed outright).
int rememberWindowFiles(const std::string& dir, Handle handle);
void forgetWindowFiles(int slot);

}  // namespace stagora::winmsg
