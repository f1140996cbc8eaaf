#include "platform/sharedmem/SharedMemory.h"
#include "platform/session/SessionNamespace.h"

#include <cstdlib>
#include <cstring>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// How users are counted: every user of a name holds a shared flock on its
// object. Whoever can take the lock exclusively holds the only reference, so
// it may remove the name. Since opening a name and locking it are two steps,
// each opener checks after locking that the name still leads to the object it
// locked, and starts again when it does not.

namespace stagora {

namespace {

constexpr std::size_t kMaxNameLength = 200;
// Rounds of open / lock / check before giving up; a round only repeats when
// another program created or removed the name at the same moment.
constexpr int kAttempts = 500;

bool validName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxNameLength &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

int lockRetrying(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Does the name still lead to the object behind fd?
bool nameLeadsTo(int fd, const std::string& systemName)
{
    const int other = ::shm_open(systemName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (other < 0)
        return false;
    struct stat mine {}, named {};
    const bool same = ::fstat(fd, &mine) == 0 && ::fstat(other, &named) == 0 &&
                      mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
    ::close(other);
    return same;
}

// Removes the name when the caller holds the only reference to the object.
void unlinkIfLastUser(int fd, const std::string& systemName)
{
    if (lockRetrying(fd, LOCK_EX | LOCK_NB) == 0 && nameLeadsTo(fd, systemName))
        ::shm_unlink(systemName.c_str());
}

}  // namespace

std::string SharedMemory::systemName(std::string_view name)
{
    std::string space = SessionNamespace();
    if (!space.empty())
        space += ".";
    return "/stagora." + std::to_string(::geteuid()) + "." + space + std::string(name);
}

SharedMemory SharedMemory::create(std::string_view name, std::size_t size,
                                  const ShmOptions& options)
{
    return attach(name, size, true, options);
}

SharedMemory SharedMemory::openExisting(std::string_view name, std::size_t minSize,
                                        const ShmOptions& options)
{
    // A mapping needs at least one byte.
    return attach(name, minSize == 0 ? 1 : minSize, false, options);
}

SharedMemory SharedMemory::failed(ShmError error, int err)
{
    SharedMemory shm;
    shm.error_ = error;
    shm.errno_ = err;
    return shm;
}

SharedMemory SharedMemory::attach(std::string_view name, std::size_t size, bool mayCreate,
                                  const ShmOptions& options)
{
    if (!validName(name))
        return failed(ShmError::BadName);
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return failed(ShmError::BadSize);
    const std::string sysName = systemName(name);
    const uid_t owner = options.expectedOwner.value_or(::geteuid());

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        int fd = -1;
        if (mayCreate) {
            fd = ::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                created = true;
            else if (errno != EEXIST)
                return failed(errno == EACCES ? ShmError::OtherOwner : ShmError::System, errno);
        }
        if (fd < 0) {
            fd = ::shm_open(sysName.c_str(), O_RDWR | O_CLOEXEC, 0);
            if (fd < 0) {
                if (errno == ENOENT) {
                    if (!mayCreate)
                        return failed(ShmError::NotFound, errno);
                    continue;  // removed meanwhile: create it
                }
                return failed(errno == EACCES ? ShmError::OtherOwner : ShmError::System, errno);
            }
        }

        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return failed(ShmError::System, err);
        }
        if (st.st_uid != owner) {
            ::close(fd);
            return failed(ShmError::OtherOwner);
        }
        if (!created && lockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: left behind by a program that died without
            // closing. It is not a live block, so it goes.
            if (nameLeadsTo(fd, sysName))
                ::shm_unlink(sysName.c_str());
            ::close(fd);
            if (!mayCreate)
                return failed(ShmError::NotFound, ENOENT);
            continue;
        }
        if (lockRetrying(fd, LOCK_SH) != 0) {
            const int err = errno;
            ::close(fd);
            return failed(ShmError::System, err);
        }
        if (!nameLeadsTo(fd, sysName)) {
            ::close(fd);  // removed or replaced between open and lock
            continue;
        }
        if (created && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            const int err = errno;
            unlinkIfLastUser(fd, sysName);
            ::close(fd);
            return failed(ShmError::System, err);
        }
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return failed(ShmError::System, err);
        }
        if (st.st_size == 0) {
            // Its creator has not given it a size yet.
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (static_cast<std::size_t>(st.st_size) < size) {
            ::close(fd);
            return failed(ShmError::TooSmall);
        }

        const auto whole = static_cast<std::size_t>(st.st_size);
        void* view = ::mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            const int err = errno;
            if (created)
                unlinkIfLastUser(fd, sysName);
            ::close(fd);
            return failed(ShmError::System, err);
        }
        SharedMemory shm;
        shm.view_ = view;
        shm.size_ = whole;
        shm.fd_ = fd;
        shm.created_ = created;
        shm.systemName_ = sysName;
        return shm;
    }
    return failed(ShmError::System, EBUSY);
}

SharedMemory::~SharedMemory()
{
    close();
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : view_(std::exchange(other.view_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      created_(other.created_),
      error_(other.error_),
      errno_(other.errno_),
      systemName_(std::move(other.systemName_))
{
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept
{
    if (this != &other) {
        close();
        view_ = std::exchange(other.view_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
        created_ = other.created_;
        error_ = other.error_;
        errno_ = other.errno_;
        systemName_ = std::move(other.systemName_);
    }
    return *this;
}

bool SharedMemory::close()
{
    bool ok = true;
    if (view_ != nullptr) {
        ok = ::munmap(view_, size_) == 0;
        view_ = nullptr;
        size_ = 0;
    }
    if (fd_ >= 0) {
        unlinkIfLastUser(fd_, systemName_);
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
    }
    return ok;
}

}  // namespace stagora
