#pragma once
// The three-letter words of the cue command language: which heads name a
// command (in the order the interpreter tests them), who may send each and
// its line in the manual, how a line's head is taken, and the allow-list
// that lines from other machines pass.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

// Who may send a command: any machine (the remote allow-list starts with
// it), or only this machine (it names a file or a program, sends keys or
// moves windows).
enum class CommandSenders { AnyMachine, ThisMachine };

// A word's line in the manual: the form the handler reads (blanks as they
// must be written), what it does, and a line that runs as it says.
struct CommandWord {
    std::string head;    // as the interpreter registers it ("BH " ends in a blank)
    std::string form;    // "CHASERn verb [value]"
    std::string help;    // what it does
    std::string example; // "CHASER1 ON"
};

// One command: everything a reader needs about it in one row.
struct CommandHeadRow {
    CommandHeadRow(std::string key, std::string handler, CommandSenders senders, std::vector<CommandWord> words);

    std::string key;                // the row's first head; handlers register under any head of the row
    std::string handler;            // the handler's name, for listings and the not-available notice
    CommandSenders senders;
    std::vector<CommandWord> words; // every head that selects the row, with its line of help
    std::vector<std::string> heads; // the heads of words, in the same order
};

// The one table of the cue command language, in testing order. The console
// registers one handler for every row (Console::registerHeads, in
// dmx/shell/ConsoleCommands.cpp), the instruction manual lists every word
// with its help (its build stops when a row has no handler or more than
// one), and the remote allow-list starts with the rows any machine may send.
const std::vector<CommandHeadRow>& CommandHeadTable();

// The first three characters of the line after its leading blanks,
// upper-cased (shorter when the rest of the line is shorter).
std::string CommandHead(std::string_view line);

// What the table and the handlers registered disagree on (registrations:
// the head of each registration, in any case): a head that names no
// command, a row registered under no handler or more than one, a word
// without its form, help or example. Empty when every row has exactly one handler.
std::vector<std::string> RegistrationMismatches(const std::vector<std::string>& registrations);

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
