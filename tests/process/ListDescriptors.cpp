// Writes the numbers of the descriptors it was started with, one a line, to
// the file named by its argument (through a temporary file, so a reader
// never sees half a list).

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 3;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && std::atoi(name.c_str()) != ::dirfd(dir))
            list += name + "\n";
    }
    ::closedir(dir);
    const std::string temporary = std::string(argv[1]) + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return 4;
    std::fputs(list.c_str(), out);
    std::fclose(out);
    return std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 5;
}
