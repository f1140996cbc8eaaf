#include "dmx/engine/FileUtil.h"

#include "dmx/engine/TextUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora {

bool FileExists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string FindInFolder(const std::string& folder, const std::string& name)
{
    const std::string exact = JoinPath(folder, name);
    if (FileExists(exact))
        return exact;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        std::string found;
        while (const dirent* e = ::readdir(dir)) {
            if (::strcasecmp(e->d_name, name.c_str()) == 0) {
                found = JoinPath(folder, e->d_name);
                break;
            }
        }
        ::closedir(dir);
        if (!found.empty())
            return found;
    }
    return exact;
}

bool WriteFileAtomically(const std::string& path, const std::string& data)
{
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    // Keep the mode of the file we replace (a 0600 settings file stays 0600).
    struct stat st{};
    if (ok && ::stat(path.c_str(), &st) == 0)
        ::chmod(temp.c_str(), st.st_mode & 07777);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& data)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    data.clear();
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {
std::string FolderFromEnv(const char* var, const char* homeRelative)
{
    std::string folder;
    if (const char* v = std::getenv(var); v && *v)
        folder = v;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = JoinPath(home, homeRelative);
    else
        folder = JoinPath("/tmp", homeRelative);
    if (folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

std::string ProgramFolderFromEnvironment() { return FolderFromEnv("STAGORA_HOME", ".local/share/stagora"); }
std::string WindowsFolderFromEnvironment() { return FolderFromEnv("STAGORA_WINDIR", ".config/stagora"); }

bool EnsureFolder(const std::string& folder, unsigned mode)
{
    if (folder.empty())
        return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st{};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace stagora
