#pragma once
// The registry of the Windows programs, kept for one user in one text file
// (RegistryTree.h), with the calls and status codes those programs expect.
// HKEY_CURRENT_USER and HKEY_CLASSES_ROOT live in the file; HKEY_LOCAL_MACHINE
// is read-only and empty here: opening anything in it fails, and so reads fall
// back to their defaults. Every call reads the file under a shared lock; a
// change is made under an exclusive lock and written to a temporary file that
// is renamed into place, so a crash never leaves half a file and two programs
// never lose each other's changes.

#include "platform/registry/RegistryTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::registry {

// The Windows status codes of the registry calls.
enum Status : long {
    kSuccess = 0,
    kFileNotFound = 2,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidParameter = 87,
    kBadPathname = 161,
    kNoMoreItems = 259,
    kIoFailed = 1016,
    kKeyDeleted = 1018,
};

enum ValueType : std::uint32_t {
    kNone = 0,
    kString = 1,
    kExpandString = 2,
    kBinary = 3,
    kDword = 4,
    kMultiString = 7,
};

enum Disposition : std::uint32_t { kCreatedNewKey = 1, kOpenedExistingKey = 2 };

// An open key: its root and the names below it. A closed one is refused.
struct Key {
    Root root = Root::CurrentUser;
    std::vector<std::string> names;
    bool open = false;

    static Key RootKey(Root root) { return {root, {}, true}; }
};

class Registry {
public:
    // file: the registry file; its folder is made (mode 0700) when missing.
    explicit Registry(std::string file);
    const std::string& File() const { return file_; }

    // subkey: names separated by "\", relative to parent; empty for parent itself.
    long CreateKey(const Key& parent, const std::string& subkey, Key& out, std::uint32_t* disposition = nullptr);
    long OpenKey(const Key& parent, const std::string& subkey, Key& out);
    long CloseKey(Key& key);
    // An empty name is the key's default value.
    long QueryValue(const Key& key, const std::string& name, std::uint32_t* type, std::string* data);
    long SetValue(const Key& key, const std::string& name, std::uint32_t type, std::string_view data);
    long DeleteValue(const Key& key, const std::string& name);
    // The name of the index-th subkey (in name order); kNoMoreItems past the last.
    long EnumKey(const Key& key, std::uint32_t index, std::string& name);
    // Deletes a key that has no subkeys.
    long DeleteKey(const Key& parent, const std::string& subkey);

private:
    // fn looks at the tree (and, for a change, alters it and sets changed).
    long Read(const std::function<long(Tree&)>& fn) const;
    long Change(const std::function<long(Tree&, bool& changed)>& fn);
    // The same for the key a handle names (refused when it is closed or gone).
    long ReadKey(const Key& key, const std::function<long(KeyNode&)>& fn) const;
    long ChangeKey(const Key& key, const std::function<long(KeyNode&, bool& changed)>& fn);

    std::string file_;
};

} // namespace stagora::registry
