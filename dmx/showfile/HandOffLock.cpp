/*
 * Holds a flock on the folder itself, shared or exclusive, from construction to destruction;
 * closing the descriptor releases it. Failure throws nothing: fd_ is then -1 and the caller
 * carries on without the lock.
 */
#include "dmx/showfile/HandOffLock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace stagora {

HandOffLock::HandOffLock(const std::string& folder, Kind kind)
{
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    const int operation = (kind == Kind::Alone ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls without blocking, so a stuck holder delays the caller about two seconds at most.
    while (::flock(fd_, operation) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HandOffLock::~HandOffLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace stagora
