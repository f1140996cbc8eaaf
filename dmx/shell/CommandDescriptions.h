#pragma once
// One line of help for every word of the cue command language, as the
// instruction manual lists them. The manual is built from the words the
// command interpreter has handlers for, joined with these lines.

#include <string>
#include <vector>

namespace stagora {

struct CommandDescription {
    std::string head; // as the interpreter registers it ("BH " ends in a blank)
    std::string line; // the form of the line and what it does
};

const std::vector<CommandDescription>& CommandDescriptionTable();

// The line of a head; empty when the table has none.
std::string DescriptionOf(const std::string& head);

// What the table and the registered heads disagree on: a registered head
// without a line, or a line whose head is not registered. Empty when they agree.
std::vector<std::string> DescriptionMismatches(const std::vector<std::string>& registeredHeads);

} // namespace stagora
