#include "platform/winmsg/ExitCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>

namespace stagora::winmsg {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr std::size_t kSlots = 1024;
constexpr std::size_t kDirRoom = 128;  // runtime folders are at most 90 bytes

// Read by the signal handler: filled before the owner is set, cleared by
// setting the owner to 0. The owner pid keeps a forked child from removing
// its parent's windows.
struct Slot {
  std::atomic<pid_t> owner{0};
  Handle handle = 0;
  char dir[kDirRoom] = {};
};
Slot gSlots[kSlots];
std::mutex gClaim;  // between threads that register windows

// Async-signal-safe: builds "<dir>/<handle><suffix>" and unlinks it.
void unlinkFile(const char* dir, Handle handle, const char* suffix) {
  char path[kDirRoom + 32];
  std::size_t n = 0;
  for (const char* p = dir; *p && n < kDirRoom; ++p) path[n++] = *p;
  path[n++] = '/';
  char digits[12];
  std::size_t d = 0;
  for (unsigned value = static_cast<unsigned>(handle); d == 0 || value != 0; value /= 10)
    digits[d++] = static_cast<char>('0' + value % 10);
  while (d > 0) path[n++] = digits[--d];
  for (const char* p = suffix; *p; ++p) path[n++] = *p;
  path[n] = '\0';
  ::unlink(path);
}

extern "C" void OnEndingSignal(int number) {
  const int saved = errno;
  const pid_t self = ::getpid();
  for (Slot& slot : gSlots) {
    if (slot.owner.load(std::memory_order_acquire) != self) continue;
    // The lock goes last, as when a window is destroyed.
    for (const char* suffix : {".sock", ".rec", ".rec.tmp", ".lock"}) unlinkFile(slot.dir, slot.handle, suffix);
  }
  // End the process the way the signal would have.
  ::signal(number, SIG_DFL);
  ::raise(number);
  errno = saved;
}

// Only where the signal would end the process: a program with a handler of
// its own (the console, the analyser) closes its windows itself, and one
// that ignores the signal goes on running with them.
void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction current {};
      if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
          (current.sa_flags & SA_SIGINFO) != 0)
        continue;
      struct sigaction action {};
      action.sa_handler = OnEndingSignal;
      sigemptyset(&action.sa_mask);
      ::sigaction(kSignals[i], &action, nullptr);
    }
  });
}

}  // namespace

int rememberWindowFiles(const std::string& dir, Handle handle) {
  if (dir.size() >= kDirRoom) return -1;
  installOnce();
  std::lock_guard<std::mutex> lock(gClaim);
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[i];
    // A slot a forked parent left behind is free in the child.
    const pid_t owner = slot.owner.load(std::memory_order_acquire);
    if (owner != 0 && owner == ::getpid()) continue;
    slot.owner.store(0, std::memory_order_release);
    slot.handle = handle;
    std::memcpy(slot.dir, dir.c_str(), dir.size() + 1);
    slot.owner.store(::getpid(), std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void forgetWindowFiles(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
  gSlots[slot].owner.store(0, std::memory_order_release);
}

}  // namespace stagora::winmsg
