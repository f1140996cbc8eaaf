#pragma once
// A disk that is full for the whole test process while this is alive: no
// file may grow beyond a few bytes (the file size limit, which stops root
// as well), and a write past it fails as on a full disk instead of ending
// the process.

#include <csignal>
#include <sys/resource.h>

namespace stagora::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 16)
    {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit full = old_;
        full.rlim_cur = room;
        active_ = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when the limit could not be set (the test then proves nothing).
    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
    bool active_ = false;
};

} // namespace stagora::test
