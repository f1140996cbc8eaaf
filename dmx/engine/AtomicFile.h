#pragma once
// A file written in pieces beside its path and renamed over it only when
// whole, so a crash or a failed write never leaves half a file and a large
// text need not sit whole in memory first. A path that is a symbolic link is
// written through to the file it names; the link stays.

#include <string>
#include <string_view>
#include <vector>

namespace stagora {

// Removes the temporary files that killed writes of the files named (in
// any case) left in folder ("name.tmp<pid>", of a process that is gone);
// nothing else: a file of that form beside them is someone else's.
void RemoveWriteLeftovers(const std::string& folder, const std::vector<std::string>& names);

class AtomicFile {
public:
    // Removes the temporary files that killed writes of the same path left,
    // named after the file or after a symbolic link on the way to it.
    explicit AtomicFile(std::string path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Without a successful commit the temporary file is removed and path
    // keeps what it held.
    ~AtomicFile();

    // Appends data; false once any write has failed (later writes do nothing).
    bool write(std::string_view data);
    // Flushes the data to the disk, keeps the mode of the file it replaces,
    // renames it over path and flushes the folder's entry. False (and the
    // old file intact) on failure.
    bool commit();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
};

} // namespace stagora
