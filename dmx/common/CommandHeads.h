#pragma once
// The three-letter words of the cue command language: which heads name a
// command (in the order the interpreter tests them), how a line's head is
// taken, and the allow-list that lines from other machines pass.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

struct CommandHeadRow {
    std::string key;                // the row's first head; handlers register under any head of the row
    std::vector<std::string> heads; // every head that selects the row
    std::string handler;            // the handler's name, for listings and the not-available notice
};

// The table in testing order.
const std::vector<CommandHeadRow>& CommandHeadTable();

// The first three characters of the line after its leading blanks,
// upper-cased (shorter when the rest of the line is shorter).
std::string CommandHead(std::string_view line);

// Index of the row whose heads include head (compared whole), -1 for none.
int FindCommandRow(std::string_view head);

// Command words that lines from another machine may use. A line whose head
// names no command (a media command string) is never allowed: it can name
// any file.
class CommandAllowList {
public:
    // The words a remote panel needs to run a show: cues and GO, back,
    // groups, chasers, memory runs, channel levels, blackout, clear, Esc,
    // moving-light presets, fixture groups, lamps and freeze. Nothing that
    // names a file or a program, sends keys or moves windows.
    static CommandAllowList Default();

    CommandAllowList() = default;
    explicit CommandAllowList(std::set<std::string> heads);

    bool allows(std::string_view line) const;
    void allow(const std::string& head);
    void forbid(const std::string& head);
    const std::set<std::string>& heads() const { return heads_; }

private:
    std::set<std::string> heads_; // upper-case three-character heads
};

} // namespace stagora
