/*
 * Records which processes this program has taken, each as a flock on a file in a shared folder.
 * The constructor checks the folder and sweeps leftover files; Claim opens or creates a file and
 * locks it, Release unlinks and closes it, and held_ keeps the open descriptors, since closing one
 * drops its lock. An id is paired with its start time, so a reused id isn't mistaken for the
 * process claimed.
 */
#include "platform/process/ProcessClaims.h"

#include "platform/process/ProcessEnvironment.h"

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora::process {

namespace {

constexpr const char* kSuffix = ".claim";

bool SamePathInode(int fd, const std::string& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

bool PrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat makes a symbolic link fail the folder test, and a single group or other permission bit
    // is enough to refuse: 0750 & 077 leaves 050.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The lock of the file at path taken (-1: held by another, or unusable),
// on the file that still bears the name: one unlinked by a claimant letting
// go meanwhile is not the claim any more.
int Lock(const std::string& path, bool create)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Close-on-exec matters: the lock belongs to the open file, and a program started from
        // here would otherwise keep it held after this one ends.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        int rc;
        while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            ::close(fd);
            return -1;
        }
        if (SamePathInode(fd, path))
            return fd;
        ::close(fd);
        if (!create)
            return -1;
    }
    return -1;
}

} // namespace

ProcessClaims::ProcessClaims(std::string folder)
{
    if (PrivateFolder(folder))
        folder_ = std::move(folder);
    sweepEnded();
}

ProcessClaims::~ProcessClaims()
{
    for (auto& [pid, held] : held_)
        if (held.fd >= 0)
            ::close(held.fd);
}

// Claims of processes that have ended name nothing any more: their files go.
void ProcessClaims::sweepEnded()
{
    if (folder_.empty())
        return;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str(), &end, 10);
        if (pid <= 0 || *end != '-')
            continue;
        const unsigned long long start = std::strtoull(end + 1, &end, 10);
        // For "4711-98765.claim" the id is 4711, the start 98765 and the rest the suffix. An ended
        // process gives no start time, which equals no number, so its file goes on to the lock
        // test.
        if (std::string(end) != kSuffix || StartTimeOf(pid_t(pid)) == start)
            continue;
        const std::string path = folder_ + "/" + name;
        // A claimant still running may hold the claim of an ended process; then the lock fails and
        // the file stays.
        if (const int fd = Lock(path, false); fd >= 0) {
            ::unlink(path.c_str());
            ::close(fd);
        }
    }
    ::closedir(dir);
}

bool ProcessClaims::Claim(pid_t pid)
{
    const auto start = StartTimeOf(pid);
    if (const auto mine = held_.find(pid); mine != held_.end()) {
        if (start && *start == mine->second.start)
            return true;
        Release(pid); // its id names another process now
    }
    if (!start)
        return false;
    Held held{-1, *start, {}};
    // Without a usable folder fd stays -1 and the claim is known only in held_.
    if (!folder_.empty()) {
        held.path = folder_ + "/" + std::to_string(long(pid)) + "-" + std::to_string(*start) + kSuffix;
        held.fd = Lock(held.path, true);
        if (held.fd < 0)
            return false;
    }
    held_[pid] = held;
    return true;
}

void ProcessClaims::Release(pid_t pid)
{
    const auto mine = held_.find(pid);
    if (mine == held_.end())
        return;
    // Removed while still held: nobody takes the file meanwhile.
    if (mine->second.fd >= 0) {
        ::unlink(mine->second.path.c_str());
        ::close(mine->second.fd);
    }
    held_.erase(mine);
}

bool ProcessClaims::HoldsRunning(pid_t pid) const
{
    const auto mine = held_.find(pid);
    return mine != held_.end() && StartTimeOf(pid) == mine->second.start;
}

} // namespace stagora::process
