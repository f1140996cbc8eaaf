#pragma once
// The kinds of files the visualiser knows, in one table indexed by a bit:
// entry i (1..32) belongs to the type whose bit is 1 << (i - 1). For each type
// the filter text and pattern of file dialogs, the registry value name of its
// folder, its folder and the folder its last dialog ended in. A mask with
// several bits names its lowest; a mask of 0 names no type.

#include <cstdint>
#include <string>

namespace stagora::vis {

class CRegistrySettings;

struct FileTypeEntry {
    std::uint32_t bit = 0; // 0: free
    std::string description;
    std::string pattern;
    std::string caption;
    std::string folder;
    std::string lastFolder;
    std::string keyName;
};

constexpr std::uint32_t kVisualiserFileTypes = 0x2FFE;
constexpr std::uint32_t kGoboFileType = 512;

// Makes the table on the first call (with "All Files" and "Other"); every call
// sets the mask of the types whose folders are read and written.
void InitFileTypes(std::uint32_t mask);
// InitFileTypes and the visualiser's own types.
void InitVisualiserFileTypes(std::uint32_t mask);
int DefineFileType(std::uint32_t bit, const std::string& description, const std::string& pattern,
                   const std::string& keyName, const std::string& caption, const std::string& folder);
int SetTypeFolder(std::uint32_t bit, const std::string& folder);
int GetTypeFolder(std::uint32_t bit, std::string& out);
// Of entry 1..32: "*.bmp;*.dib" gives "bmp", "*.*" gives "*".
int DefaultExtension(int entry, std::string& out);
// Reads the folders under the product key's key ("Paths" when empty); the
// current folder becomes that of "All Files". Result: the key name used.
std::string ReadTypeFolders(const std::string& key, CRegistrySettings& registry);
int WriteTypeFolders(const std::string& key, std::uint32_t mask, CRegistrySettings& registry);
void FreeFileTypes();

// The table's entry 1..32 (none without a table), for the file dialogs.
FileTypeEntry* FileTypeAt(int entry);
std::uint32_t FileTypeMask();

// File names relative to a type's folder and back; unchanged for bit 0 or
// without a table.
std::string MakeRelativeToType(const std::string& path, std::uint32_t bit);
std::string MakeAbsoluteForType(const std::string& path, std::uint32_t bit);

} // namespace stagora::vis
