#pragma once
// The entries a player plays from the file it is given: a .m3u list (one
// entry a line, "#" lines are remarks), a .asx list (each <ref href="...">),
// or any other file as its one entry. Entries named relative to the list are
// found beside it. Lists are outside input: an unreadable or oversized list
// gives no entries, and a list holds at most kMaxPlayListEntries.

#include <cstddef>
#include <string>
#include <vector>

namespace stagora::player {

constexpr std::size_t kMaxPlayListBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxPlayListEntries = 10000;

// True for the names of the list forms (.m3u, .m3u8, .asx, any case).
bool IsPlayListName(const std::string& path);

// The entries of the file at path; empty when a list cannot be read.
std::vector<std::string> ReadPlayList(const std::string& path);

// The entries of a list's text; folder is where relative entries are found.
std::vector<std::string> M3uEntries(const std::string& text, const std::string& folder);
std::vector<std::string> AsxEntries(const std::string& text, const std::string& folder);

}  // namespace stagora::player
