#include "dmx/showfile/ProgramFolderHold.h"

#include "dmx/engine/FileUtil.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace stagora {

namespace {

// The descriptors of this process's holds (descriptor + 1; 0: a free slot).
// A child forked without exec shares their locks; it closes its copies
// first thing, so that the folder is free once this process lets it go.
constexpr int kTrackedSlots = 256;
std::atomic<int> gHeldDescriptors[kTrackedSlots];

// In the forked child: plain system calls only.
void CloseHeldCopiesInChild()
{
    for (std::atomic<int>& slot : gHeldDescriptors)
        if (const int v = slot.exchange(0); v > 0)
            ::close(v - 1);
}

void Track(int fd)
{
    static std::once_flag once;
    std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, CloseHeldCopiesInChild); });
    for (std::atomic<int>& slot : gHeldDescriptors) {
        int free = 0;
        if (slot.compare_exchange_strong(free, fd + 1))
            return;
    }
}

// Forgotten before it is closed: a child forked in between keeps the lock
// only until it execs or ends, and never closes a descriptor reused since.
void CloseTracked(int& fd)
{
    if (fd < 0)
        return;
    for (std::atomic<int>& slot : gHeldDescriptors) {
        int mine = fd + 1;
        if (slot.compare_exchange_strong(mine, 0))
            break;
    }
    ::close(fd);
    fd = -1;
}

int ErrorOf(int rc)
{
    return rc == 0 ? 0 : errno;
}

// 0, or the errno of the failed lock.
int LockFolder(int fd)
{
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return ErrorOf(rc);
}

int LockFile(int fd, short type)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
    }
    return ErrorOf(rc);
}

bool Contended(int error) { return error == EAGAIN || error == EACCES || error == EWOULDBLOCK; }

// The process has a descriptor of the file fd names open.
bool HasOpen(long pid, int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return false;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        struct stat there {};
        if (e->d_name[0] != '.' && ::stat((folder + "/" + e->d_name).c_str(), &there) == 0 &&
            there.st_dev == file.st_dev && there.st_ino == file.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The process that holds the folder, or 0. A record lock on the lock file
// (an older console's) names its process; a description lock names none,
// so the holder's own word in the file is taken once that process is seen
// to have the file, or the folder, open.
long HolderOf(int fd, int folderFd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0)
        return long(probe.l_pid);
    char text[24] = {};
    if (::pread(fd, text, sizeof text - 1, 0) <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    const bool word = pid > 0 && end != text && (*end == '\n' || *end == '\0');
    return word && (HasOpen(pid, fd) || HasOpen(pid, folderFd)) ? pid : 0;
}

void WriteHolder(int fd)
{
    const std::string pid = std::to_string(long(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

} // namespace

ProgramFolderHold::~ProgramFolderHold() { Release(); }

void ProgramFolderHold::Release()
{
    // Let go outright, in case a forked child still shares the descriptors.
    if (fileFd_ >= 0)
        LockFile(fileFd_, F_UNLCK);
    if (folderFd_ >= 0)
        ::flock(folderFd_, LOCK_UN);
    CloseTracked(fileFd_);
    CloseTracked(folderFd_);
}

bool ProgramFolderHold::HeldNow(const std::string& folder)
{
    const int fd = ::open(JoinPath(folder, kFolderLockFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(fd);
        if (held)
            return true;
    }
    // The folder's own lock stands when something was written over the lock
    // file's name, or it was removed. The system has no probe for it that
    // takes nothing: it is looked up in the system's list of locks
    // ("<id>: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> ...").
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", unsigned(major(st.st_dev)), unsigned(minor(st.st_dev)),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, pid, where;
        if (words >> number >> kind >> mode >> access >> pid >> where && kind == "FLOCK" && access == "WRITE" &&
            where == id)
            return true;
    }
    return false;
}

ProgramFolderHold::Result ProgramFolderHold::Hold(const std::string& folder, long* holderPid)
{
    Release();
    if (holderPid)
        *holderPid = 0;
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return Result::NotLockable;
    Track(folderFd);
    int fileFd = ::open(JoinPath(folder, kFolderLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fileFd < 0) {
        CloseTracked(folderFd);
        return Result::NotLockable;
    }
    Track(fileFd);
    // The folder's lock stands even when something is written over the lock
    // file's name; the file's lock is the one older consoles take too. A
    // folder that takes no lock of its own leaves the file's alone.
    int error = LockFolder(folderFd);
    if (error == 0 || !Contended(error))
        error = LockFile(fileFd, F_WRLCK);
    if (error == 0) {
        folderFd_ = folderFd;
        fileFd_ = fileFd;
        WriteHolder(fileFd);
        return Result::Held;
    }
    const bool another = Contended(error);
    if (another && holderPid)
        *holderPid = HolderOf(fileFd, folderFd);
    CloseTracked(fileFd);
    CloseTracked(folderFd);
    return another ? Result::HeldByAnother : Result::NotLockable;
}

} // namespace stagora
