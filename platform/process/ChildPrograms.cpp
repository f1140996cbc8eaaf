#include "platform/process/ChildPrograms.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace stagora::process {

namespace {

using Clock = std::chrono::steady_clock;

// Reaped now, or not ours to wait for: either way no longer a child here.
bool Ended(pid_t id)
{
    int status = 0;
    const pid_t r = ::waitpid(id, &status, WNOHANG);
    return r == id || (r < 0 && errno == ECHILD);
}

} // namespace

ChildPrograms::ChildPrograms(double killBoundSeconds)
    : killBound_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killBoundSeconds)))
{
}

ChildPrograms::~ChildPrograms()
{
    {
        std::lock_guard lock(mutex_);
        const Time now = Clock::now();
        for (auto& [id, child] : children_)
            if (child.killAt == Time::max())
                terminateLocked(id, child, now);
        stopping_ = true;
    }
    wake_.notify_all();
    if (reaper_.joinable())
        reaper_.join();
}

pid_t ChildPrograms::Start(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // The child starts with no signal blocked or ignored, whatever this
    // program does with them, so that SIGTERM reaches it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::lock_guard lock(mutex_);
    pid_t id = 0;
    const int failed = ::posix_spawn(&id, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (failed || id <= 0)
        return 0;
    children_[id] = Child{};
    if (!reaper_.joinable())
        reaper_ = std::thread([this] { reapLoop(); });
    wake_.notify_all();
    return id;
}

bool ChildPrograms::Runs(pid_t id)
{
    std::lock_guard lock(mutex_);
    const auto found = children_.find(id);
    if (found == children_.end())
        return false;
    if (!Ended(id))
        return true;
    children_.erase(found);
    return false;
}

void ChildPrograms::End(pid_t id, double graceSeconds)
{
    {
        std::lock_guard lock(mutex_);
        const auto found = children_.find(id);
        if (found == children_.end())
            return;
        Child& child = found->second;
        const Time now = Clock::now();
        if (graceSeconds <= 0) {
            if (child.killAt == Time::max())
                terminateLocked(id, child, now);
        } else {
            const Time at = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(graceSeconds));
            if (at < child.termAt)
                child.termAt = at;
        }
    }
    wake_.notify_all();
}

// Called with the lock held, so the child cannot have been reaped: its id
// still names it.
void ChildPrograms::terminateLocked(pid_t id, Child& child, Time now)
{
    ::kill(id, SIGTERM);
    child.termAt = now;
    child.killAt = now + killBound_;
}

void ChildPrograms::reapLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const Time now = Clock::now();
        bool ending = false;
        for (auto it = children_.begin(); it != children_.end();) {
            Child& child = it->second;
            if (Ended(it->first)) {
                it = children_.erase(it);
                continue;
            }
            if (child.killAt != Time::max() && now >= child.killAt)
                ::kill(it->first, SIGKILL);
            else if (child.killAt == Time::max() && now >= child.termAt)
                terminateLocked(it->first, child, now);
            ending = ending || child.termAt != Time::max();
            ++it;
        }
        if (stopping_ && children_.empty())
            return;
        if (children_.empty())
            wake_.wait(lock, [this] { return stopping_ || !children_.empty(); });
        else
            // A child being ended is looked at often; one that just runs is
            // reaped a moment after it ends.
            wake_.wait_for(lock, ending ? std::chrono::milliseconds(20) : std::chrono::milliseconds(200));
    }
}

} // namespace stagora::process
