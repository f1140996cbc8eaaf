#include "dmx/engine/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp" + std::to_string(::getpid()))
{
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok_ = fd_ >= 0;
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

bool AtomicFile::write(std::string_view data)
{
    std::size_t done = 0;
    while (ok_ && done < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok_ = false;
        else
            done += std::size_t(n);
    }
    return ok_;
}

bool AtomicFile::commit()
{
    if (fd_ < 0)
        return false;
    bool ok = ok_ && ::fsync(fd_) == 0;
    if (::close(fd_) != 0)
        ok = false;
    fd_ = -1;
    // Keep the mode of the file we replace (a 0600 settings file stays 0600).
    struct stat st{};
    if (ok && ::stat(path_.c_str(), &st) == 0)
        ::chmod(temp_.c_str(), st.st_mode & 07777);
    if (ok && ::rename(temp_.c_str(), path_.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp_.c_str());
    ok_ = false;
    return ok;
}

} // namespace stagora
