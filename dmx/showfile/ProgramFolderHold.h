#pragma once
// The program folder held by the console that runs on it: a lock on a file
// in the folder, which the system lets go when the process ends, however it
// ends (a crash or kill -9 included), and which a program it starts never
// inherits. Locks of one process never stand in each other's way, so only
// another process holds a folder against this one.

#include <string>

namespace stagora {

inline constexpr const char* kFolderLockFileName = "stagora.lock";

class ProgramFolderHold {
public:
    ProgramFolderHold() = default;
    ~ProgramFolderHold();
    ProgramFolderHold(const ProgramFolderHold&) = delete;
    ProgramFolderHold& operator=(const ProgramFolderHold&) = delete;

    enum class Result { Held, HeldByAnother, NotLockable };
    // Takes folder for this process (letting go of any folder held before).
    // HeldByAnother: another process holds it, and holderPid names it (0
    // when the system does not say). NotLockable: the lock file cannot be
    // made (a read-only folder); nothing is held.
    Result Hold(const std::string& folder, long* holderPid = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace stagora
