/*
 * Small helpers over POSIX and C file calls for testing, joining, finding, reading and writing
 * paths. They keep no state between calls and report failure through their return values. Lookups
 * build on one another: FindInFolder uses JoinPath and FileExists, and EnsureFolder ends with
 * FolderExists.
 */
#include "dmx/engine/FileUtil.h"

#include "dmx/engine/AtomicFile.h"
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
    // stat follows symbolic links, so a link to a regular file counts as one.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string PathInFolder(const std::string& folder, const std::string& path)
{
    // An empty path stays empty and does not turn into the folder itself.
    return path.empty() || path[0] == '/' ? path : JoinPath(folder, path);
}

std::string FolderForText(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string FindInFolder(const std::string& folder, const std::string& name)
{
    const std::string exact = JoinPath(folder, name);
    if (FileExists(exact))
        return exact;
    // Only when the exact spelling is not a regular file is the folder searched. If several
    // entries differ only in case, the first that readdir delivers is taken, and their order is
    // not defined. An empty folder means the current one.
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
    AtomicFile file(path);
    // A failed write skips the commit, so the new data never takes the place of the file at path.
    return file.write(data) && file.commit();
}

bool ReadWholeFile(const std::string& path, std::string& data)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // data keeps its old content if the file cannot be opened, but after a read error it holds the
    // part read so far.
    data.clear();
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {
std::string FolderFromEnv(const char* var, const char* homeRelative)
{
    // A variable that is set but empty counts as not set. Each of the three choices gives a
    // non-empty folder, which back() below relies on.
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
        // Searching from pos + 1 steps over a leading "/": "/a/b" creates "/a" and then "/a/b".
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir also gives EEXIST when a plain file has the name, so this last test decides whether
    // there really is a folder.
    return FolderExists(folder);
}

} // namespace stagora
