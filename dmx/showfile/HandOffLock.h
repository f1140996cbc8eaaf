#pragma once
// The lock on the hand-off file's folder. A console reads, decides and
// writes the file under it (held alone), and at its exit closes its inbox
// under it too; a companion reads the file under it (shared with other
// readers). So a companion whose console has just closed its inbox reads
// the file only once it names the console that runs on. A holder that
// hangs is waited for only a moment: the file is then used unlocked.

#include <string>

namespace stagora {

class HandOffLock {
public:
    enum class Kind { Alone, Shared };
    HandOffLock(const std::string& folder, Kind kind);
    ~HandOffLock();
    HandOffLock(const HandOffLock&) = delete;
    HandOffLock& operator=(const HandOffLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace stagora
