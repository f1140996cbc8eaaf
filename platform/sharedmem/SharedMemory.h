#pragma once
// Named shared memory between the console and the programs beside it (the
// external map that the visualiser follows, the analyser's band record).
//
// Lifetime follows the system the programs were written for: whoever opens a
// name first creates it, zero-filled; later openers share the same bytes; the
// name lives as long as any program still has it open, and goes away with its
// last user, so a program started after everyone ended gets a fresh block.
// A block left behind by a program that died without closing counts as
// unused and is replaced by a fresh one on the next open.
//
// Names are per user: "DISCOLUX_EXTERNALMAP" becomes
// "/stagora.<uid>.DISCOLUX_EXTERNALMAP", created with mode 0600, and an
// object under that name owned by anyone else is refused.
//
// Every operation reports through error(); none throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace stagora {

enum class ShmError {
    None,
    BadName,     // empty, too long, or holding '/' or NUL
    BadSize,     // a size of 0 asked for
    NotFound,    // openExisting: nobody has the name open
    OtherOwner,  // the object under our name belongs to another user
    TooSmall,    // the existing object is smaller than the size asked for
    System,      // the operating system refused (see systemError())
};

struct ShmOptions {
    // The owner the object must have; empty means this process's user.
    // Lets a test see the refusal of a foreign object.
    std::optional<uid_t> expectedOwner;
};

class SharedMemory {
public:
    // Creates the named block of `size` bytes, or attaches to the existing one
    // (which must be ours and at least `size` bytes; the whole of it is
    // mapped). created() tells which of the two happened.
    static SharedMemory create(std::string_view name, std::size_t size,
                               const ShmOptions& options = {});

    // Attaches to a block that another program has open; never creates.
    static SharedMemory openExisting(std::string_view name, std::size_t minSize,
                                     const ShmOptions& options = {});

    // The system name under which `name` lives for this user.
    static std::string systemName(std::string_view name);

    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    bool isOpen() const { return view_ != nullptr; }
    explicit operator bool() const { return isOpen(); }
    bool created() const { return created_; }
    ShmError error() const { return error_; }
    int systemError() const { return errno_; }

    // The mapped bytes, read-write; size() is the whole object (>= the size
    // asked for). Null and 0 when not open.
    std::uint8_t* data() { return static_cast<std::uint8_t*>(view_); }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(view_); }
    std::size_t size() const { return size_; }

    // Unmaps and lets go of the name (removing it when this was its last
    // user). Returns false when unmapping or closing failed; the object is
    // closed either way. Closing a closed object does nothing and returns true.
    bool close();

private:
    static SharedMemory attach(std::string_view name, std::size_t size, bool mayCreate,
                               const ShmOptions& options);
    static SharedMemory failed(ShmError error, int err = 0);

    void* view_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    bool created_ = false;
    ShmError error_ = ShmError::None;
    int errno_ = 0;
    std::string systemName_;
};

}  // namespace stagora
