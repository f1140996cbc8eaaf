#pragma once
// A block of memory shared between processes under a name: either anonymous
// shared memory (the per-user named block of platform/sharedmem) or a file on
// disk mapped into memory. Failures come back as codes, never as exceptions:
//   1  the named block (or, in the file form, the file) cannot be made or opened
//   2  the view cannot be mapped
//   3  the view cannot be unmapped
//   4  the handle cannot be closed
// The object does not close itself on destruction before its owner calls
// Close; the destructor only lets go of what Close left open.

#include "platform/sharedmem/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace stagora::vis {

class CMemoryMap {
public:
    CMemoryMap() = default;
    ~CMemoryMap();
    CMemoryMap(const CMemoryMap&) = delete;
    CMemoryMap& operator=(const CMemoryMap&) = delete;

    // Creates the named block, zero-filled, or attaches to the one another
    // process made (its current bytes show). 0 or a code.
    int Open(const std::string& name, std::uint32_t size);
    // Maps fileName (created 0600 when missing, grown to size) and zeroes
    // its first size bytes. 0 or a code.
    int OpenFile(const std::string& name, const std::string& fileName, std::uint32_t size);
    // Unmaps and closes; a second call finds nothing to do. 0 or a code.
    int Close();

    bool IsOpen() const { return view_ != nullptr; }
    std::uint8_t* View() { return view_; }
    const std::uint8_t* View() const { return view_; }
    std::uint32_t Size() const { return size_; }

private:
    stagora::SharedMemory shared_;
    int file_ = -1;
    std::uint8_t* view_ = nullptr;
    std::uint32_t size_ = 0;
};

} // namespace stagora::vis
