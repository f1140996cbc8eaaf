#include "dmx/engine/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace stagora {

namespace {

std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A symbolic link is written through, not replaced: the file it names is the
// one renamed over (a link left dangling names the file to create). The
// path, each link on the way and, last, that file.
std::vector<std::string> LinkChain(std::string path)
{
    std::vector<std::string> chain{path};
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            break;
        const std::string named(target, std::size_t(n));
        path = named[0] == '/' ? named : FolderPart(path) + "/" + named;
        chain.push_back(path);
    }
    return chain;
}

// "name.tmp<pid>" with pid all digits: the temporary file of a write of name.
bool LeftoverPid(const std::string& entry, const std::string& prefix, long& pid)
{
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string digits = entry.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
        return false;
    pid = std::strtol(digits.c_str(), nullptr, 10);
    return pid > 0;
}

// A write killed midway leaves its temporary file beside the target for
// ever: such files of the targets named are removed, only our own regular
// files, and only when no process of ours has that id any more (a live one
// may be writing the same file right now). ignoreCase: the names are fixed
// names, found in any case.
void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& names, bool ignoreCase)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const long self = long(::getpid());
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        const std::size_t tmp = entry.rfind(".tmp");
        if (tmp == std::string::npos || tmp == 0)
            continue;
        const std::string target = entry.substr(0, tmp);
        const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return ignoreCase ? ::strcasecmp(name.c_str(), target.c_str()) == 0 : name == target;
        });
        long pid = 0;
        if (!named || !LeftoverPid(entry, target + ".tmp", pid) || pid == self)
            continue;
        // EPERM: the id is another user's process now, not a writer of ours.
        if (::kill(pid_t(pid), 0) == 0 || (errno != ESRCH && errno != EPERM))
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// The rename is on the disk only once the folder's entry is.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void RemoveWriteLeftovers(const std::string& folder, const std::vector<std::string>& names)
{
    RemoveLeftovers(folder, names, true);
}

AtomicFile::AtomicFile(std::string path)
{
    // Leftovers may carry a link's name as well as the target's (a write
    // that took the link for the file): both kinds go.
    const std::vector<std::string> chain = LinkChain(std::move(path));
    path_ = chain.back();
    for (const std::string& p : chain)
        RemoveLeftovers(FolderPart(p), {NamePart(p)}, false);
    temp_ = path_ + ".tmp" + std::to_string(::getpid());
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
    else
        SyncFolder(FolderPart(path_));
    ok_ = false;
    return ok;
}

} // namespace stagora
