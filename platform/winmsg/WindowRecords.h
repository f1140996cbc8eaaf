#pragma once
// The files beside each window's socket in the runtime folder:
//   <handle>.lock  held locked (flock) by the owning process for the
//                  window's whole life; the lock dies with the process, so
//                  a record whose lock is free is stale
//   <handle>.rec   class, title, owner (replaced atomically on change)
//   <handle>.sock  the window's socket
// Stale files are removed by whoever comes across them.

#include "platform/winmsg/Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace stagora::winmsg {

std::string socketPath(const std::string& dir, Handle handle);

// Takes a free handle (a new one, or one whose owner has died) and keeps
// its lock open in *lockFd. Returns 0 when none could be taken.
Handle claimHandle(const std::string& dir, int* lockFd);

// Removes the window's files and lets go of its lock.
void releaseHandle(const std::string& dir, Handle handle, int lockFd);

bool writeRecord(const std::string& dir, const WindowInfo& info);

// The record of a window whose owner still lives; stale files are cleaned.
std::optional<WindowInfo> liveRecord(const std::string& dir, Handle handle);

// Every live window's record, newest first.
std::vector<WindowInfo> liveRecords(const std::string& dir);

// Record text form (exposed for tests).
std::string formatRecord(const WindowInfo& info, long long sequence);
bool parseRecord(const std::string& text, WindowInfo& info, long long* sequence);

}  // namespace stagora::winmsg
