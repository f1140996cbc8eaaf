#include "dmx/showfile/ProgramFolderHold.h"

#include "dmx/engine/FileUtil.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace stagora {

ProgramFolderHold::~ProgramFolderHold() { Release(); }

void ProgramFolderHold::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

ProgramFolderHold::Result ProgramFolderHold::Hold(const std::string& folder, long* holderPid)
{
    Release();
    if (holderPid)
        *holderPid = 0;
    const std::string path = JoinPath(folder, kFolderLockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::NotLockable;
    // A record lock (not flock): it belongs to the process, so the
    // companions a console starts never carry it past the console's end.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    while ((rc = ::fcntl(fd, F_SETLK, &whole)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        fd_ = fd;
        return Result::Held;
    }
    const bool another = errno == EACCES || errno == EAGAIN;
    if (another && holderPid) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            *holderPid = long(probe.l_pid);
    }
    ::close(fd);
    return another ? Result::HeldByAnother : Result::NotLockable;
}

} // namespace stagora
