#pragma once
// Macro files: text files of console commands, one a line, run line by line
// through the interpreter by the command "MACRO <path>" (.OVL or .TXT).
//
// A run goes as far as it can at once: lines run back to back until one
// leaves work going (a DEL wait or a timed group fade the line holds on, or
// busy(), e.g. a crossfade the internal engine steps); then the run waits
// and the console's timer calls Tick() to go on, so the window thread is
// never held. The first line of a run starts at once, as it would have
// inside the work of whatever started it. A macro line that runs another
// macro runs that one to its end first, then the outer one goes on; each run
// reads only its own file. Runs nest at most kMaxDepth deep, so a macro that
// calls itself ends instead of recursing. A stop request (MacroBreak -1)
// ends every run before its next line.

#include "dmx/engine/Ports.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class CommandInterpreter;

class MacroFiles {
public:
    static constexpr int kMaxDepth = 10;

    MacroFiles(ShowMemory& mem, CommandInterpreter& interpreter);
    ~MacroFiles();
    MacroFiles(const MacroFiles&) = delete;
    MacroFiles& operator=(const MacroFiles&) = delete;

    // The MAC handler: the path is the line after its first six characters
    // ("MACRO " and the path). A relative path is taken in the program folder.
    void RunMacroFile(const std::string& line);

    // Goes on with a waiting run; call it from a timer while Running().
    void Tick();
    bool Running() const { return !runs_.empty(); }
    int Depth() const { return int(runs_.size()); }
    // Ends every run at once, as a stop request does before the next line.
    void StopAll();
    // The outermost run (0: none), and whether that run still goes on.
    long OutermostRun() const { return runs_.empty() ? 0 : runs_.front()->id; }
    bool StillRunning(long run) const;

    // True while a line's work still goes on; the next line waits for it.
    std::function<bool()> busy;
    // Tells the operator why a macro did not run (status panel 1).
    std::function<void(const std::string&)> say;

private:
    struct Run {
        long id = 0;
        std::ifstream file;
        bool held = false;    // the last line's work is still going
        bool started = false; // a first line never waits for other work
    };

    void drive(long owner);
    bool mustWait(const Run& run) const;
    bool readLine(Run& run, std::string& line);
    Run* find(long id);
    const Run* find(long id) const;
    void finish(long id);
    void finishAll();

    ShowMemory& mem_;
    CommandInterpreter& interpreter_;
    std::vector<std::unique_ptr<Run>> runs_; // innermost last
    long nextId_ = 1;
    int driving_ = 0;
};

} // namespace stagora
