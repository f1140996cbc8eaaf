#include "platform/midi/JackClientLock.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora::midi {

namespace {

std::mutex gThreads;
thread_local int tDepth = 0;
int gFile = -1;

// Where JACK keeps the sockets; lock files of the user's beside them.
std::string LockPath(const char* kind)
{
    return "/dev/shm/stagora-jack-clients." + std::to_string(::getuid()) + kind;
}

// The user's lock file, or -1: a file of another user is never waited on.
int OpenLockFile(const char* kind)
{
    const int fd = ::open(LockPath(kind).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A process that holds it does so for one open or close at most; one that
// stopped holding it is not waited for beyond the bound.
constexpr auto kMostWait = std::chrono::seconds(10);

bool LockWithin(int fd, std::chrono::steady_clock::time_point until)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

// A process that lets the lock go and takes it again at once would win it
// over a waiter polling for it, round after round, until the waiter's bound
// ran out and it opened unlocked. A waiter therefore holds the turnstile
// while it waits for the lock: the process that just let the lock go queues
// behind it, and two busy processes take turns.
JackClientLock::JackClientLock()
{
    if (tDepth++ > 0)
        return;
    gThreads.lock();
    gFile = OpenLockFile(".lock");
    if (gFile < 0)
        return;
    const auto until = std::chrono::steady_clock::now() + kMostWait;
    const int turn = OpenLockFile(".turn");
    if (turn >= 0)
        LockWithin(turn, until);
    const bool held = LockWithin(gFile, until);
    if (turn >= 0)
        ::close(turn); // lets the turnstile go
    if (!held) {
        ::close(gFile);
        gFile = -1;
    }
}

JackClientLock::~JackClientLock()
{
    if (--tDepth > 0)
        return;
    if (gFile >= 0) {
        ::close(gFile); // lets the lock go
        gFile = -1;
    }
    gThreads.unlock();
}

} // namespace stagora::midi
