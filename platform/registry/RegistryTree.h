#pragma once
// The registry in memory and its text form: one file in the .reg form,
// sections "[HKEY_CURRENT_USER\SoftWare\...]" followed by their values:
//   "name"="text"             a string (type 1 ending in its one zero byte)
//   "name"=dword:0000002a     a 4-byte number (type 4)
//   "name"=hex(N):2c,00,...   any other type N with its bytes
//   @=...                     the key's default (unnamed) value
// so that every value's type and bytes come back exactly. Key and value names
// compare ignoring the case of A-Z and keep the case they were first written in.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

struct Value {
    std::string name;
    std::uint32_t type = 0;
    std::string data;
};

struct KeyNode {
    std::string name;
    std::vector<Value> values;                            // in the order they were first written
    std::map<std::string, std::unique_ptr<KeyNode>> keys; // by lower-case name

    Value* FindValue(std::string_view name);
    KeyNode* FindKey(std::string_view name) const;
    // The subkey, made when missing; created tells which.
    KeyNode& MakeKey(const std::string& name, bool* created = nullptr);
};

// The two roots kept in the file; the machine root is not one of them.
struct Tree {
    KeyNode classesRoot{"HKEY_CLASSES_ROOT", {}, {}};
    KeyNode currentUser{"HKEY_CURRENT_USER", {}, {}};
    KeyNode* RootNode(Root root);
};

std::string LowerAscii(std::string_view text);
// A key path's names; false when one is empty, longer than 255 characters or
// holds a control character, or when there are more than 512 of them.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& names);
// Value names are stored on one line: no CR, LF or zero byte.
bool ValidValueName(std::string_view name);

// The whole file, CR LF line ends.
std::string FormatTree(const Tree& tree);
// Lines that cannot be read (and the values of a section that cannot) are
// skipped; never fails.
Tree ParseTree(std::string_view text);

} // namespace stagora::registry
