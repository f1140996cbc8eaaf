/*
 * Holds one table of file types for the whole run and moves their folders between it and the
 * registry. InitFileTypes has to come first, since without a table definitions and folder changes
 * return 0 and paths pass through unchanged. Bits are turned into entries in one place, and the
 * table's mask limits which folders are read or written. The path functions at the end resolve
 * names against the folders loaded this way.
 */
#include "visualiser/FileTypes.h"

#include "visualiser/PathText.h"
#include "visualiser/RegistrySettings.h"

#include <array>
#include <bit>
#include <cstdio>
#include <memory>

namespace stagora::vis {

namespace {
constexpr int kEntries = 32;

struct FileTypeTable {
    std::array<FileTypeEntry, kEntries + 1> entries; // entry 0 is never used
    std::uint32_t mask = 0;
};
std::unique_ptr<FileTypeTable> table;

// The entry of a type's lowest bit; 0 for no type.
int EntryOf(std::uint32_t bit) { return bit ? std::countr_zero(bit) + 1 : 0; }

// Null without a table or for bit 0. A mask of 12 has 4 as its lowest bit and so gives entry 3.
FileTypeEntry* EntryFor(std::uint32_t bit)
{
    const int entry = EntryOf(bit);
    return table && entry ? &table->entries[std::size_t(entry)] : nullptr;
}
} // namespace

void InitFileTypes(std::uint32_t mask)
{
    if (!table) {
        // The table must exist before the two definitions, because DefineFileType looks its entry
        // up there.
        table = std::make_unique<FileTypeTable>();
        table->mask = mask;
        DefineFileType(1, "All Files (*.*)", "*.*", "", "", "");
        DefineFileType(2, "All files (*.*)", "*.*", "Other", "Misc. Files", "");
    }
    table->mask = mask;
}

void InitVisualiserFileTypes(std::uint32_t mask)
{
    // Unlike InitFileTypes, a repeated call defines the types below again with an empty folder, so
    // folders have to be read after it, not before.
    InitFileTypes(mask);
    struct {
        std::uint32_t bit;
        const char *description, *pattern, *keyName, *caption;
    } const types[] = {
        {4, "Scene (*.scn)", "*.scn", "Scenes", "Scenes"},
        {8, "Model Library (*.mlb)", "*.mlb", "ModelLib", "Model Libraries"},
        {16, "Material Library (*.mtl)", "*.mtl", "MaterialLib", "Materials"},
        {32, "Bitmap (*.bmp)", "*.bmp;*.dib", "Bitmaps", "Bitmaps"},
        {128, "DXF (*.dxf)", "*.dxf", "DXF", "DXF Files"},
        {64, "X-Files (*.x)", "*.x", "X", "DirectX Files"},
        {256, "Texture (*.bmp)", "*.bmp;*.dib", "Textures", "Texture Bitmaps"},
        {512, "Gobo (*.bmp)", "*.bmp;*.dib", "Gobos", "Gobos"},
        {1024, "Gel (*.gel)", "*.gel", "Gels", "Gel Libraries"},
        {2048, "Spot (*.spt)", "*.spt", "Spots", "Spots"},
        {8192, "Line Gobo Library (*.lgl)", "*.lgl", "LineGoboLib", "Line Gobo Libraries"},
    };
    for (const auto& t : types)
        DefineFileType(t.bit, t.description, t.pattern, t.keyName, t.caption, "");
}

int DefineFileType(std::uint32_t bit, const std::string& description, const std::string& pattern,
                   const std::string& keyName, const std::string& caption, const std::string& folder)
{
    FileTypeEntry* e = EntryFor(bit);
    if (!e)
        return 0;
    // The entry counts as free until the definition proves complete; a missing description or
    // pattern leaves it so, although the texts are already stored.
    e->bit = 0;
    e->description = description;
    e->pattern = pattern;
    e->keyName = keyName;
    e->caption = caption;
    e->folder = e->lastFolder = folder;
    // Without a name of its own a type gets one from its entry number, so bit 1 is stored as "File
    // Type 01".
    if (e->keyName.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "File Type %02d", EntryOf(bit));
        e->keyName = name;
    }
    if (description.empty() || pattern.empty())
        return 0;
    if (e->caption.empty())
        e->caption = description;
    // Rebuilt from the entry number, so a mask with several bits stores only its lowest.
    e->bit = std::uint32_t(1) << (EntryOf(bit) - 1);
    return 1;
}

int SetTypeFolder(std::uint32_t bit, const std::string& folder)
{
    FileTypeEntry* e = EntryFor(bit);
    if (!e)
        return 0;
    e->folder = e->lastFolder = folder;
    return 1;
}

int GetTypeFolder(std::uint32_t bit, std::string& out)
{
    const FileTypeEntry* e = EntryFor(bit);
    if (!e || !e->bit)
        return 0;
    out = e->folder;
    return 1;
}

int DefaultExtension(int entry, std::string& out)
{
    out.clear();
    const FileTypeEntry* e = FileTypeAt(entry);
    if (!e || !e->bit)
        return 0;
    const std::size_t dot = e->pattern.find('.');
    if (dot == std::string::npos)
        return 0;
    // For "*.bmp;*.dib" the dot is at 1 and the semicolon at 5, which leaves the 3 characters from
    // 2 on. A semicolon before the dot does not end the extension.
    const std::size_t semicolon = e->pattern.find(';');
    const std::size_t end = semicolon != std::string::npos && semicolon > dot ? semicolon : std::string::npos;
    out = e->pattern.substr(dot + 1, end == std::string::npos ? end : end - dot - 1);
    return !out.empty();
}

std::string ReadTypeFolders(const std::string& key, CRegistrySettings& registry)
{
    // "All Files" is left out because its folder is the current one, set below, and does not come
    // from the registry.
    const std::uint32_t mask = FileTypeMask() & ~std::uint32_t(1);
    if (std::string current; GetCurrentFolder(current))
        SetTypeFolder(1, current);
    const std::string name = key.empty() ? "Paths" : key;
    registry.UseProductKey();
    if (registry.OpenUserKey(name)) {
        for (int entry = 1; table && entry <= kEntries; ++entry) {
            if (!(mask & (std::uint32_t(1) << (entry - 1))))
                continue;
            FileTypeEntry& e = table->entries[std::size_t(entry)];
            int found = 0;
            const std::string folder = registry.ReadString(e.keyName, "", &found);
            // A value that is not found leaves the folder as it was; one that is found replaces it
            // even when empty.
            if (found)
                e.folder = e.lastFolder = folder;
        }
        registry.CloseKey();
    }
    // Selected again whether or not the key opened, so that later registry calls do not stay on
    // the product key.
    registry.UseApplicationKey();
    return name;
}

int WriteTypeFolders(const std::string& key, std::uint32_t mask, CRegistrySettings& registry)
{
    registry.UseProductKey();
    const bool created = registry.CreateUserKey(key.empty() ? "Paths" : key);
    if (created) {
        // A type is written only if the caller's mask and the table's mask both name it and it is
        // fully defined.
        const std::uint32_t written = mask & ~std::uint32_t(1) & FileTypeMask();
        for (int entry = 1; table && entry <= kEntries; ++entry) {
            const FileTypeEntry& e = table->entries[std::size_t(entry)];
            if ((written & (std::uint32_t(1) << (entry - 1))) && e.bit)
                registry.WriteString(e.keyName, e.folder);
        }
        registry.CloseKey();
    }
    registry.UseApplicationKey();
    // Tells whether the key could be created; results of the single writes are not collected.
    return created;
}

void FreeFileTypes() { table.reset(); }

FileTypeEntry* FileTypeAt(int entry)
{
    return table && entry >= 1 && entry <= kEntries ? &table->entries[std::size_t(entry)] : nullptr;
}

std::uint32_t FileTypeMask() { return table ? table->mask : 0; }

std::string MakeRelativeToType(const std::string& path, std::uint32_t bit)
{
    const FileTypeEntry* e = EntryFor(bit);
    return e ? MakeRelative(path, e->folder, kFileSeparator) : path;
}

std::string MakeAbsoluteForType(const std::string& path, std::uint32_t bit)
{
    const FileTypeEntry* e = EntryFor(bit);
    return e ? MakeAbsolute(path, e->folder, kFileSeparator) : path;
}

} // namespace stagora::vis
