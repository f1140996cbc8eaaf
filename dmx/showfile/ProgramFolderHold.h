#pragma once
// The program folder held by the console that runs on it, for as long as it
// runs: an exclusive lock on the folder itself and one on the file
// "stagora.lock" in it. Both belong to the descriptors this hold opened, not
// to the process: no other open or close of the file in the process (a file
// dialog listing the folder, a copy or a read of the file) lets go of them,
// and a file written over the lock file's name cannot take the folder's
// lock away. The system lets go of both when the process ends, however it
// ends (a crash or kill -9 included). A program the console starts never
// carries them: the descriptors are closed on exec, and a child forked
// without exec closes its copies at once. Two holds of one folder in one
// process stand in each other's way as two consoles would.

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
    // Takes folder for this hold (letting go of any folder held before).
    // HeldByAnother: another console holds it, and holderPid names its
    // process (0 when that cannot be told). NotLockable: the folder or its
    // lock file cannot be opened (a read-only folder); nothing is held.
    Result Hold(const std::string& folder, long* holderPid = nullptr);
    void Release();
    bool held() const { return fileFd_ >= 0; }
    // Whether a console holds folder now (this process's own hold counts),
    // by either of its locks (the folder's stands when something was written
    // over the lock file), looked at without taking anything: a console
    // starting meanwhile still gets it.
    static bool HeldNow(const std::string& folder);

private:
    int folderFd_ = -1;
    int fileFd_ = -1;
};

} // namespace stagora
