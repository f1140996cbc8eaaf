/*
 * Serves registry calls from one text file: a call loads the file into a Tree, works on that
 * private copy and drops it on return. A Key is only a root and a list of names, so each use walks
 * those names again, and a key deleted meanwhile is noticed then. Calls on an open key go through
 * ReadKey or ChangeKey, while creating, opening and deleting split the subkey path first and call
 * Read or Change directly. Change stores the tree only when the callback succeeds and reports a
 * change. The lock is held from before the load until after the store.
 */
#include "platform/registry/Registry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora::registry {

namespace {
// The same limit as in RegistryTree.cpp, and the two must agree: a section with more names is
// refused by SplitKeyPath on loading, so a deeper key would be lost at the next read.
constexpr std::size_t kMaxKeyDepth = 512;

// Holds a flock on the lock file beside the registry file while it lives.
class FileLock {
public:
    // The lock sits on a file of its own because StoreTree replaces the registry file by rename; a
    // lock on the replaced file would not hold back a program that opens the new one.
    FileLock(const std::string& path, int operation)
    {
        // Close-on-exec matters here: a started program that inherited the descriptor would keep
        // the flock after this object has closed its own.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        int rc;
        do
            rc = ::flock(fd_, operation);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Closing the descriptor gives up the flock; the lock file itself stays for the next user.
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A missing file is an empty registry; one that cannot be read is an error.
bool LoadTree(const std::string& file, Tree& tree)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    // A missing file leaves the tree as the caller made it, with two empty roots, and counts as
    // success.
    if (!f)
        return errno == ENOENT;
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    // Asked before fclose, which ends the stream. After a read error the tree is not filled, and
    // Change stops, so a partly read file is never written back over the full one.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok)
        tree = ParseTree(text);
    return ok;
}

// The new contents in a private temporary file, renamed over the old.
bool StoreTree(const std::string& file, const Tree& tree)
{
    const std::string text = FormatTree(tree);
    // The temporary file is in the registry file's own folder, so the rename stays within one file
    // system and replaces the old file in one step. mkostemp writes the chosen name back into
    // temp.
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write matches neither branch and is tried again; a short write advances
        // done, and the loop sends the rest.
        if (n < 0 && errno != EINTR)
            ok = false;
        else if (n > 0)
            done += std::size_t(n);
    }
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // The close stands left of ok so that it runs even after a failed write or fsync.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// The mode is set only when create_directories made the folder; one that exists already keeps the
// mode it has.
void MakePrivateFolder(const std::string& file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::exists(folder, ec))
        return;
    if (std::filesystem::create_directories(folder, ec))
        ::chmod(folder.c_str(), 0700);
}

// The key a handle names, or its status: closed, machine root, deleted.
long Resolve(Tree& tree, const Key& key, KeyNode*& node)
{
    if (!key.open)
        return kInvalidHandle;
    node = tree.RootNode(key.root);
    if (!node)
        return kFileNotFound;
    // On success node points into tree and is valid only as long as the tree is. With no names it
    // is the root itself.
    for (const std::string& name : key.names)
        if (!(node = node->FindKey(name)))
            return kKeyDeleted;
    return kSuccess;
}

// The names of subkey below an open parent, or the status that refuses them;
// onMachine answers for the read-only machine root.
long NamesBelow(const Key& parent, const std::string& subkey, long onMachine, std::vector<std::string>& names)
{
    if (!parent.open)
        return kInvalidHandle;
    if (parent.root == Root::LocalMachine)
        return onMachine;
    // The depth counts the parent too: 510 names in the parent and 3 in the subkey make 513 and
    // are refused, though each path alone would pass.
    if (!SplitKeyPath(subkey, names) || parent.names.size() + names.size() > kMaxKeyDepth)
        return kBadPathname;
    return kSuccess;
}

// The full path from the root: a parent at "Software" with the names "A" and "B" gives "Software",
// "A", "B". The root and the open flag come from the parent.
Key Joined(const Key& parent, const std::vector<std::string>& names)
{
    Key key = parent;
    key.names.insert(key.names.end(), names.begin(), names.end());
    return key;
}
} // namespace

Registry::Registry(std::string file) : file_(std::move(file)) {}

// fn gets a tree that dies on return, so it must copy out what the caller needs; alterations to it
// are not stored.
long Registry::Read(const std::function<long(Tree&)>& fn) const
{
    // Without a folder to lock in there is nothing to read either.
    FileLock lock(file_ + ".lock", LOCK_SH);
    Tree tree;
    if (!LoadTree(file_, tree))
        return kIoFailed;
    return fn(tree);
}

// fn must not call another method that reads or changes the registry: that one would lock through
// a second descriptor and wait forever for this lock. When fn fails, its alterations are dropped
// with the tree.
long Registry::Change(const std::function<long(Tree&, bool&)>& fn)
{
    MakePrivateFolder(file_);
    FileLock lock(file_ + ".lock", LOCK_EX);
    if (!lock.Held())
        return kIoFailed;
    Tree tree;
    if (!LoadTree(file_, tree))
        return kIoFailed;
    bool changed = false;
    const long status = fn(tree, changed);
    if (status == kSuccess && changed && !StoreTree(file_, tree))
        return kIoFailed;
    return status;
}

long Registry::CreateKey(const Key& parent, const std::string& subkey, Key& out, std::uint32_t* disposition)
{
    // Closed first, so that a failed call leaves a handle that later calls refuse. For this reason
    // out must not be the same object as parent.
    out.open = false;
    std::vector<std::string> names;
    if (const long status = NamesBelow(parent, subkey, kAccessDenied, names); status != kSuccess)
        return status;
    bool created = false;
    const long status = Change([&](Tree& tree, bool& changed) {
        KeyNode* node = nullptr;
        if (const long s = Resolve(tree, parent, node); s != kSuccess)
            return s;
        // Missing keys along the path are made too. A new key has no subkeys, so once one name is
        // made the rest are as well, and created also tells whether the last one is new.
        for (const std::string& name : names) {
            bool made = false;
            node = &node->MakeKey(name, &made);
            created = created || made;
        }
        // When the whole path existed already, the file is not rewritten.
        changed = created;
        // The casts give the lambda's returns one type; a bare kSuccess is a Status and would not
        // match the long of the other return.
        return long(kSuccess);
    });
    if (status != kSuccess)
        return status;
    out = Joined(parent, names);
    if (disposition)
        *disposition = created ? kCreatedNewKey : kOpenedExistingKey;
    return kSuccess;
}

long Registry::OpenKey(const Key& parent, const std::string& subkey, Key& out)
{
    out.open = false;
    std::vector<std::string> names;
    if (const long status = NamesBelow(parent, subkey, kFileNotFound, names); status != kSuccess)
        return status;
    const long status = Read([&](Tree& tree) {
        KeyNode* node = nullptr;
        if (const long s = Resolve(tree, parent, node); s != kSuccess)
            return s;
        for (const std::string& name : names)
            if (!(node = node->FindKey(name)))
                return long(kFileNotFound);
        return long(kSuccess);
    });
    if (status != kSuccess)
        return status;
    out = Joined(parent, names);
    return kSuccess;
}

long Registry::CloseKey(Key& key)
{
    if (!key.open)
        return kInvalidHandle;
    // Only the caller's handle changes, no file is touched; closing it a second time gives
    // kInvalidHandle.
    key.open = false;
    return kSuccess;
}

long Registry::ReadKey(const Key& key, const std::function<long(KeyNode&)>& fn) const
{
    return Read([&](Tree& tree) {
        KeyNode* node = nullptr;
        const long status = Resolve(tree, key, node);
        return status == kSuccess ? fn(*node) : status;
    });
}

long Registry::ChangeKey(const Key& key, const std::function<long(KeyNode&, bool&)>& fn)
{
    // The open flag is tested here so that a closed machine key gets kInvalidHandle from Resolve
    // instead of kAccessDenied.
    if (key.open && key.root == Root::LocalMachine)
        return kAccessDenied;
    return Change([&](Tree& tree, bool& changed) {
        KeyNode* node = nullptr;
        const long status = Resolve(tree, key, node);
        return status == kSuccess ? fn(*node, changed) : status;
    });
}

long Registry::QueryValue(const Key& key, const std::string& name, std::uint32_t* type, std::string* data)
{
    return ReadKey(key, [&](KeyNode& node) {
        const Value* value = node.FindValue(name);
        if (!value)
            return long(kFileNotFound);
        if (type)
            *type = value->type;
        if (data)
            *data = value->data;
        return long(kSuccess);
    });
}

long Registry::SetValue(const Key& key, const std::string& name, std::uint32_t type, std::string_view data)
{
    if (!ValidValueName(name))
        return kInvalidParameter;
    return ChangeKey(key, [&](KeyNode& node, bool& changed) {
        if (Value* value = node.FindValue(name)) {
            // Writing the same type and bytes again leaves changed false, which spares the rewrite
            // of the file. The name keeps its first spelling.
            changed = value->type != type || value->data != data;
            value->type = type;
            value->data = data;
        } else {
            node.values.push_back({name, type, std::string(data)});
            changed = true;
        }
        return long(kSuccess);
    });
}

long Registry::DeleteValue(const Key& key, const std::string& name)
{
    return ChangeKey(key, [&](KeyNode& node, bool& changed) {
        const Value* value = node.FindValue(name);
        if (!value)
            return long(kFileNotFound);
        // The values lie in one array, so the pointer difference is the value's index.
        node.values.erase(node.values.begin() + (value - node.values.data()));
        changed = true;
        return long(kSuccess);
    });
}

long Registry::EnumKey(const Key& key, std::uint32_t index, std::string& name)
{
    return ReadKey(key, [&](KeyNode& node) {
        if (index >= node.keys.size())
            return long(kNoMoreItems);
        // The map is sorted by lower-case name, but the name returned has its original case.
        // Deleting a subkey moves the later ones down by one index.
        name = std::next(node.keys.begin(), index)->second->name;
        return long(kSuccess);
    });
}

long Registry::DeleteKey(const Key& parent, const std::string& subkey)
{
    std::vector<std::string> names;
    if (const long status = NamesBelow(parent, subkey, kAccessDenied, names); status != kSuccess)
        return status;
    std::vector<std::string> path = Joined(parent, names).names;
    if (path.empty())
        return kAccessDenied; // a root stays
    const std::string last = path.back();
    path.pop_back();
    return Change([&](Tree& tree, bool& changed) {
        KeyNode* owner = nullptr;
        // Resolves the owner of the key, not the key itself, because the entry to erase is in the
        // owner's map. A missing owner is reported like a missing key.
        if (const long s = Resolve(tree, Key{parent.root, path, true}, owner); s != kSuccess)
            return s == kKeyDeleted ? long(kFileNotFound) : s;
        const KeyNode* target = owner->FindKey(last);
        if (!target)
            return long(kFileNotFound);
        if (!target->keys.empty())
            return long(kAccessDenied);
        // The map is keyed by lower-case names, so the name is lowered here too. The erase
        // destroys the node, and target with it.
        owner->keys.erase(LowerAscii(last));
        changed = true;
        return long(kSuccess);
    });
}

} // namespace stagora::registry
