/*
 * Gives access to one block of memory, either named shared memory or a mapped file, through view_.
 * Both ways of opening close the previous block first, and Close tells by shared_ which kind it
 * has to release. Results are 0 for success, 1 or 2 for a failed open, and 3 or 4 for a failed
 * release.
 */
#include "visualiser/MemoryMap.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora::vis {

CMemoryMap::~CMemoryMap() { Close(); }

int CMemoryMap::Open(const std::string& name, std::uint32_t size)
{
    if (IsOpen())
        Close();
    size_ = size;
    shared_ = stagora::SharedMemory::create(name, size);
    if (!shared_.isOpen())
        return 1;
    view_ = shared_.data();
    return 0;
}

int CMemoryMap::OpenFile(const std::string&, const std::string& fileName, std::uint32_t size)
{
    if (IsOpen())
        Close();
    size_ = size;
    // A mapping of length zero is not possible, so it is refused before the file is created.
    if (size == 0)
        return 1;
    file_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file_ < 0)
        return 1;
    struct stat st {};
    // A shorter file is extended first, since touching mapped pages beyond its end would raise
    // SIGBUS. A longer file keeps its length.
    if (::fstat(file_, &st) != 0 || (st.st_size < off_t(size) && ::ftruncate(file_, off_t(size)) != 0)) {
        ::close(file_);
        file_ = -1;
        return 1;
    }
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file_, 0);
    // The descriptor stays in file_ here; Close, which the destructor also runs, releases it.
    if (view == MAP_FAILED)
        return 2;
    view_ = static_cast<std::uint8_t*>(view);
    // The mapping is shared, so this also wipes the first size bytes of an existing file.
    std::memset(view_, 0, size);
    return 0;
}

int CMemoryMap::Close()
{
    int result = 0;
    // Memory from shared_ is released by its own close; munmap is for a view that OpenFile made.
    if (shared_.isOpen()) {
        if (!shared_.close())
            result = 3;
    } else if (view_ != nullptr && ::munmap(view_, size_) != 0) {
        result = 3;
    }
    view_ = nullptr;
    if (file_ >= 0) {
        // The file is closed even if unmapping failed, but the earlier error is the one reported.
        if (::close(file_) != 0 && result == 0)
            result = 4;
        file_ = -1;
    }
    return result;
}

} // namespace stagora::vis
