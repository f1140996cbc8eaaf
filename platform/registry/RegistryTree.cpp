/*
 * Turns the registry tree into its text and back, and holds the name lookups both directions rely
 * on. FormatTree walks each root depth first, giving a value the most readable form that loses
 * nothing and falling back to hex bytes. ParseTree goes line by line, remembers the current
 * section's key and adds the values that follow to it. Names are compared through LowerAscii, so
 * lookups, map keys and erasures must all use it. What the writer emits, the reader must accept,
 * so the two halves have to be changed together.
 */
#include "platform/registry/RegistryTree.h"

#include <cstdio>

namespace stagora::registry {

namespace {
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxKeyDepth = 512;
// The two types with a readable form of their own; values of other types are written as hex bytes.
constexpr std::uint32_t kString = 1;
constexpr std::uint32_t kDword = 4;

// The reader splits the text at LF and drops a CR before it, so a text holding either could not
// come back from one line.
bool Readable(std::string_view text)
{
    for (const char c : text)
        if (c == '\0' || c == '\r' || c == '\n')
            return false;
    return true;
}

// Only the backslash and the quote are escaped, which is what ReadQuoted undoes: C:\a is written
// as "C:\\a".
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string Hex(std::string_view bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ',';
        // Without the unsigned type a byte from 0x80 up could be negative, and the shift would
        // index outside the digits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string FormatValue(const Value& v)
{
    std::string line = v.name.empty() ? "@" : Quote(v.name);
    line += '=';
    // The quoted form stands for a text and its one closing zero byte. A string without that zero,
    // or with another one inside, takes the hex form, so its bytes are not altered.
    if (v.type == kString && !v.data.empty() && v.data.back() == '\0' &&
        Readable(std::string_view(v.data).substr(0, v.data.size() - 1))) {
        line += Quote(std::string_view(v.data).substr(0, v.data.size() - 1));
    } else if (v.type == kDword && v.data.size() == 4) {
        char text[16];
        std::uint32_t n = 0;
        // The bytes are stored lowest first, so the loop starts at the last one: 2a 00 00 00
        // becomes 0000002a.
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(v.data[std::size_t(i)]);
        std::snprintf(text, sizeof text, "dword:%08x", n);
        line += text;
    } else {
        char head[24];
        // Also takes types 1 and 4 whose data do not fit the forms above: a type 4 value of three
        // bytes is written as hex(4): and its bytes. Empty data leave nothing after the colon.
        std::snprintf(head, sizeof head, "hex(%x):", v.type);
        line += head + Hex(v.data);
    }
    return line;
}

void FormatKey(const KeyNode& key, const std::string& path, std::string& out)
{
    // Every key gets its section, so empty keys stay; a root only when it has values.
    if (path.find('\\') != std::string::npos || !key.values.empty()) {
        out += "[" + path + "]\r\n";
        for (const Value& v : key.values)
            out += FormatValue(v) + "\r\n";
        out += "\r\n";
    }
    // The path uses the stored name, not the lower-case map key, so the original case reaches the
    // file.
    for (const auto& [lower, child] : key.keys)
        FormatKey(*child, path + "\\" + child->name, out);
}

// ---- reading ----

// A quoted text at text[at]: its characters with \\ and \" undone; at moves past it.
bool ReadQuoted(std::string_view text, std::size_t& at, std::string& out)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    out.clear();
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            // The character after a backslash is taken as it is, whichever it is; a backslash with
            // nothing after it makes the text unreadable.
            if (++at >= text.size())
                return false;
            c = text[at];
        }
        out += c;
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Pairs of hex digits separated by commas (blanks allowed around them).
bool ReadHexBytes(std::string_view text, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    // No bytes at all is valid, as FormatValue writes empty data that way.
    if (i == text.size())
        return true;
    while (true) {
        skipBlanks();
        // Two digits must follow here, so a comma at the very end is refused.
        if (i + 1 >= text.size())
            return false;
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi << 4 | lo);
        i += 2;
        skipBlanks();
        if (i == text.size())
            return true;
        if (text[i] != ',')
            return false;
        ++i;
    }
}

// Takes digits only, with no sign or prefix. Sixteen digits in base 16 just fill 64 bits, so out
// cannot overflow before it is compared with limit.
bool ReadNumber(std::string_view text, int base, std::uint64_t limit, std::uint64_t& out)
{
    if (text.empty() || text.size() > 16)
        return false;
    out = 0;
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d < 0 || d >= base)
            return false;
        out = out * std::uint64_t(base) + std::uint64_t(d);
    }
    return out <= limit;
}

// Returns false as soon as a part does not fit. By then v may be partly filled, so the caller must
// use it only after true.
bool ParseValueLine(std::string_view line, Value& v)
{
    std::size_t at = 0;
    if (line.starts_with("@")) {
        v.name.clear();
        at = 1;
    } else if (!ReadQuoted(line, at, v.name) || !ValidValueName(v.name)) {
        return false;
    }
    if (at >= line.size() || line[at] != '=')
        return false;
    const std::string_view data = line.substr(at + 1);
    if (data.starts_with("\"")) {
        std::size_t q = 0;
        std::string text;
        // Anything after the closing quote makes the line invalid.
        if (!ReadQuoted(data, q, text) || q != data.size())
            return false;
        v.type = kString;
        // Puts back the closing zero byte that FormatValue left out.
        v.data = text + '\0';
        return true;
    }
    if (data.starts_with("dword:")) {
        std::uint64_t n = 0;
        if (!ReadNumber(data.substr(6), 16, 0xFFFFFFFFu, n))
            return false;
        v.type = kDword;
        v.data.clear();
        // Lowest byte first, the reverse of FormatValue: 0000002a gives 2a 00 00 00.
        for (int i = 0; i < 4; ++i)
            v.data += char((n >> (8 * i)) & 0xFF);
        return true;
    }
    std::string_view bytes;
    if (data.starts_with("hex:")) {
        v.type = 3;
        bytes = data.substr(4);
    } else if (data.starts_with("hex(")) {
        // For hex(7):61,00 the ")" is at 5, so one character from 4 is the type, 7, and the bytes
        // start at 7.
        const std::size_t close = data.find("):");
        std::uint64_t type = 0;
        if (close == std::string_view::npos || !ReadNumber(data.substr(4, close - 4), 16, 0xFFFFFFFFu, type))
            return false;
        v.type = std::uint32_t(type);
        bytes = data.substr(close + 2);
    } else {
        return false;
    }
    return ReadHexBytes(bytes, v.data);
}

// The key a section names, made when missing; none for a section we do not keep.
KeyNode* SectionKey(Tree& tree, std::string_view path)
{
    const std::size_t cut = path.find('\\');
    const std::string root = LowerAscii(path.substr(0, cut));
    KeyNode* key = root == "hkey_current_user"   ? &tree.currentUser
                   : root == "hkey_classes_root" ? &tree.classesRoot
                                                  : nullptr;
    // Either an unknown root, which gives null, or a section that names the root alone.
    if (!key || cut == std::string_view::npos)
        return key;
    std::vector<std::string> names;
    if (!SplitKeyPath(path.substr(cut + 1), names))
        return nullptr;
    for (const std::string& name : names)
        key = &key->MakeKey(name);
    return key;
}
} // namespace

// Searches in stored order. The pointer goes into the values array, so adding or erasing a value
// may make it invalid.
Value* KeyNode::FindValue(std::string_view name)
{
    const std::string lower = LowerAscii(name);
    for (Value& v : values)
        if (LowerAscii(v.name) == lower)
            return &v;
    return nullptr;
}

KeyNode* KeyNode::FindKey(std::string_view name) const
{
    const auto it = keys.find(LowerAscii(name));
    return it == keys.end() ? nullptr : it->second.get();
}

KeyNode& KeyNode::MakeKey(const std::string& name, bool* created)
{
    // The lookup itself adds an empty slot for a new name, so a null slot means the key is new. An
    // existing key keeps the spelling it was made with.
    auto& slot = keys[LowerAscii(name)];
    if (created)
        *created = !slot;
    if (!slot)
        slot = std::make_unique<KeyNode>(KeyNode{name, {}, {}});
    return *slot;
}

KeyNode* Tree::RootNode(Root root)
{
    switch (root) {
    case Root::ClassesRoot: return &classesRoot;
    case Root::CurrentUser: return &currentUser;
    // The machine root has no node; Resolve in Registry.cpp turns this null into kFileNotFound.
    default: return nullptr;
    }
}

// Changes A-Z only, whatever the locale, so a file's map keys come out the same on each system;
// other bytes stay as they are.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool SplitKeyPath(std::string_view path, std::vector<std::string>& names)
{
    names.clear();
    // An empty path is valid and means the key itself.
    if (path.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        // A backslash at either end, or two in a row, gives an empty name and is refused: "a\b"
        // splits into a and b, while "a\" fails. On failure names may hold the first part of the
        // path.
        if (name.empty() || name.size() > kMaxKeyName)
            return false;
        for (const char c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        names.emplace_back(name);
        if (names.size() > kMaxKeyDepth)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Quotes and backslashes are allowed, since Quote escapes them.
bool ValidValueName(std::string_view name) { return Readable(name); }

std::string FormatTree(const Tree& tree)
{
    // ParseTree passes over this first line, as no section is open yet.
    std::string out = "REGEDIT4\r\n\r\n";
    FormatKey(tree.classesRoot, tree.classesRoot.name, out);
    FormatKey(tree.currentUser, tree.currentUser.name, out);
    return out;
}

Tree ParseTree(std::string_view text)
{
    Tree tree;
    // The key of the current section; while it is null, value lines are skipped.
    KeyNode* key = nullptr;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(at, end - at);
        at = end + 1;
        if (piece.ends_with("\r"))
            piece.remove_suffix(1);
        // Long hex values may go on over lines that end in "\".
        if (piece.ends_with("\\") && !piece.starts_with("[")) {
            // The piece waits in line, without its backslash, until a line that does not go on
            // completes it. Blanks at the start of the next piece stay, and ReadHexBytes allows
            // them.
            line.append(piece.substr(0, piece.size() - 1));
            continue;
        }
        line.append(piece);
        std::string_view l = line;
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t'))
            l.remove_prefix(1);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
            l.remove_suffix(1);
        if (l.starts_with("[")) {
            // Just one bracket is taken off each end, so a key name may itself hold "]". A bad
            // section resets key to null, or its values would land in the section before it.
            key = l.ends_with("]") && l.size() >= 2 ? SectionKey(tree, l.substr(1, l.size() - 2)) : nullptr;
        } else if (key && (l.starts_with("\"") || l.starts_with("@"))) {
            Value v;
            if (ParseValueLine(l, v)) {
                // When a name occurs twice in a section, the later type and data win, in the first
                // one's place and spelling.
                if (Value* old = key->FindValue(v.name)) {
                    old->type = v.type;
                    old->data = std::move(v.data);
                } else {
                    key->values.push_back(std::move(v));
                }
            }
        }
        line.clear();
    }
    return tree;
}

} // namespace stagora::registry
