#include "platform/process/ProgramStart.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stagora::process {

namespace {

// The entry getdents64 gives; glibc declares none.
struct DirEntry64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

void MarkCloseOnExec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Kernels before 5.11 have no close_range with CLOSE_RANGE_CLOEXEC: the
// open descriptors are read from /proc, without allocating.
bool MarkListedInProc()
{
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    alignas(DirEntry64) char buffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const DirEntry64*>(buffer + at);
            int fd = 0;
            bool number = entry->d_name[0] != '\0';
            for (const char* c = entry->d_name; *c && number; ++c) {
                number = *c >= '0' && *c <= '9';
                fd = fd * 10 + (*c - '0');
            }
            if (number && fd > 2 && fd != dir)
                MarkCloseOnExec(fd);
            at += entry->d_reclen;
        }
    }
    ::close(dir);
    return true;
}

std::string FoundInPath(const std::string& program)
{
    if (program.empty() || program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    const std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t to = list.find(':', from);
        if (to == std::string::npos)
            to = list.size();
        const std::string folder = list.substr(from, to - from);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

struct Prepared {
    explicit Prepared(const ProgramStart& start) : path(FoundInPath(start.program)), all{start.program}
    {
        all.insert(all.end(), start.args.begin(), start.args.end());
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
    }
    std::string path;
    std::vector<std::string> all;
    std::vector<char*> argv;
};

// In the new process, between fork and exec: only calls safe there.
[[noreturn]] void RunProgram(const Prepared& p, const ProgramStart& start, int errorFd)
{
    if (start.inputFromNull) {
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd > 0) {
            ::dup2(fd, 0);
            ::close(fd);
        }
    }
    if (start.workingFolder.empty() || ::chdir(start.workingFolder.c_str()) == 0) {
        // A handler of this program means nothing there; SIGPIPE and SIGCHLD
        // are ours to ignore, not the child's. Whatever else is ignored was
        // ignored when this program started, and is passed on as a shell would.
        for (int s = 1; s < NSIG; ++s) {
            struct sigaction now {};
            if (::sigaction(s, nullptr, &now) != 0)
                continue;
            const bool handled = (now.sa_flags & SA_SIGINFO) || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
            if (handled || ((s == SIGPIPE || s == SIGCHLD) && now.sa_handler == SIG_IGN)) {
                struct sigaction byDefault {};
                byDefault.sa_handler = SIG_DFL;
                ::sigaction(s, &byDefault, nullptr);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        InheritOnlyStandardDescriptors();
        ::execve(p.path.c_str(), p.argv.data(), environ);
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

// Forks with every signal blocked, so no handler of this program runs in the
// new process before its dispositions are reset. Returns the fork's id.
pid_t Fork()
{
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    const pid_t id = ::fork();
    if (id != 0)
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return id;
}

// Reads what the new process reported: nothing once it runs the program.
bool Started(int readFd)
{
    int error = 0;
    ssize_t n;
    do
        n = ::read(readFd, &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(readFd);
    return n == 0;
}

void WaitFor(pid_t id)
{
    while (::waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Above every descriptor this process may hold.
rlim_t DescriptorBound()
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
}

bool CloseRange(int first, int last)
{
    return first > last || ::syscall(SYS_close_range, unsigned(first), unsigned(last), 0u) == 0;
}

// Closes every descriptor above 2 but keep1 and keep2 (keep1 < keep2). Safe
// between fork and exec.
void CloseAllBut(int keep1, int keep2)
{
    if (CloseRange(3, keep1 - 1) && CloseRange(keep1 + 1, keep2 - 1) && CloseRange(keep2 + 1, ~0u >> 1))
        return;
    for (rlim_t fd = 3, last = DescriptorBound(); fd < last; ++fd)
        if (int(fd) != keep1 && int(fd) != keep2)
            ::close(int(fd));
}

// The process that stays beside a watched program: it holds nothing of this
// program's (its sockets would keep a dead client alive in their servers),
// waits for the program and writes its exit status. Only calls safe after a fork.
[[noreturn]] void WatchProgram(const Prepared& p, const ProgramStart& start, int reportFd, int endedFd)
{
    CloseAllBut(std::min(reportFd, endedFd), std::max(reportFd, endedFd));
    // Ignored here, the program's end would be reaped unseen.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &byDefault, nullptr);
    const pid_t program = ::fork();
    if (program == 0)
        RunProgram(p, start, reportFd);
    if (program < 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(reportFd, &error, sizeof error);
        ::_exit(0);
    }
    ::close(reportFd);
    int status = 0;
    pid_t ended;
    do
        ended = ::waitpid(program, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (ended == program && WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        [[maybe_unused]] const ssize_t n = ::write(endedFd, &code, sizeof code);
    }
    ::_exit(0);
}

// Starts the program detached; endedFd >= 0: watched, its status written
// there. *programId (unwatched only): the started program's id.
bool Detach(const ProgramStart& start, int endedFd, pid_t* programId = nullptr)
{
    const Prepared p(start);
    if (p.path.empty())
        return false;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    int idPipe[2] = {-1, -1};
    if (programId && (endedFd >= 0 || ::pipe2(idPipe, O_CLOEXEC) != 0)) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    const pid_t id = Fork();
    if (id == 0) {
        // The middle process ends at once; the program's parent becomes the
        // system's, and its session its own (no terminal's hangup reaches it).
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            if (endedFd >= 0)
                WatchProgram(p, start, report[1], endedFd);
            RunProgram(p, start, report[1]);
        }
        if (program < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        } else if (idPipe[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(idPipe[1], &program, sizeof program);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (idPipe[1] >= 0)
        ::close(idPipe[1]);
    if (id < 0) {
        ::close(report[0]);
        if (idPipe[0] >= 0)
            ::close(idPipe[0]);
        return false;
    }
    WaitFor(id);
    if (idPipe[0] >= 0) {
        // Written before the middle process ended, which it has.
        pid_t program = 0;
        ssize_t n;
        do
            n = ::read(idPipe[0], &program, sizeof program);
        while (n < 0 && errno == EINTR);
        ::close(idPipe[0]);
        *programId = n == ssize_t(sizeof program) ? program : 0;
    }
    return Started(report[0]);
}

} // namespace

void InheritOnlyStandardDescriptors() noexcept
{
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (MarkListedInProc())
        return;
    for (rlim_t fd = 3, last = DescriptorBound(); fd < last; ++fd)
        MarkCloseOnExec(int(fd));
}

void EndWithParent(pid_t parent) noexcept
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Adopted already: the parent died before the signal was asked for.
    if (::getppid() != parent)
        ::_exit(0);
}

pid_t StartChild(const ProgramStart& start)
{
    const Prepared p(start);
    if (p.path.empty())
        return 0;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return 0;
    const pid_t id = Fork();
    if (id == 0) {
        ::close(report[0]);
        RunProgram(p, start, report[1]);
    }
    ::close(report[1]);
    if (id < 0) {
        ::close(report[0]);
        return 0;
    }
    if (!Started(report[0])) {
        WaitFor(id);
        return 0;
    }
    return id;
}

bool StartDetached(const ProgramStart& start) { return Detach(start, -1); }

pid_t StartDetachedWithId(const ProgramStart& start)
{
    pid_t program = 0;
    return Detach(start, -1, &program) ? program : 0;
}

int StartDetachedWatched(const ProgramStart& start)
{
    int ended[2];
    if (::pipe2(ended, O_CLOEXEC) != 0)
        return -1;
    const bool started = Detach(start, ended[1]);
    ::close(ended[1]);
    if (!started) {
        ::close(ended[0]);
        return -1;
    }
    return ended[0];
}

} // namespace stagora::process
