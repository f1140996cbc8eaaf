#pragma once
// Starting another program, never through a shell. A started program gets
// standard input, output and error and no other descriptor of this one:
// the sockets this program holds (its sound server's, its toolkit's, the
// message layer's) would otherwise stay open in a child that outlives it,
// keeping a dead client alive in the server that owns them.

#include <string>
#include <vector>

#include <sys/types.h>

namespace stagora::process {

// Marks every descriptor above 2 close-on-exec, whoever opened it. Safe
// between fork and exec (a child process modifier).
void InheritOnlyStandardDescriptors() noexcept;

// Between fork and exec: makes the new process get SIGTERM when `parent`
// (the id of the process that forked it, taken before the fork) ends, and
// ends it at once, before it runs anything, when that one has ended already.
void EndWithParent(pid_t parent) noexcept;

struct ProgramStart {
    std::string program; // a name without '/' is looked for in PATH
    std::vector<std::string> args;
    std::string workingFolder; // empty: this program's
    bool inputFromNull = false;
};

// Starts the program as a child of this one, which must reap it. Returns
// once it runs the program: its id, 0 when it could not start. It starts
// with no signal blocked; a signal this program handles, or ignores of its
// own accord (SIGPIPE, SIGCHLD), has its default action there, and one
// ignored since this program was started (as by nohup) stays ignored.
pid_t StartChild(const ProgramStart& start);

// The same, for a program that lives on its own: in a session of its own,
// adopted by the system at once, so nothing here waits for it or ends it.
// False when it could not start.
bool StartDetached(const ProgramStart& start);
// The same, with the started program's id (0 when it could not start).
// Nothing here waits for it: the id names it only while it runs.
pid_t StartDetachedWithId(const ProgramStart& start);

// StartDetached, and the program's end is told without anyone here waiting
// for it: a process of its own, also adopted by the system, waits for the
// program and writes its exit status (an int) to the descriptor returned,
// which then reads at its end. One ended by a signal reads at its end at
// once. The caller closes the descriptor; -1 when the program could not start.
int StartDetachedWatched(const ProgramStart& start);

} // namespace stagora::process
