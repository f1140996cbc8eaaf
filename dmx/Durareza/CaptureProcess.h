#pragma once
// The capture program the analyser started, as a process: the one it ends
// at its close. Others may write the same band record (a second analyser's,
// one started by hand), so the window handle there names whichever wrote
// last; before its own has written it, none.

#include <string>
#include <vector>

namespace stagora {

class CaptureProcess {
public:
    virtual ~CaptureProcess() = default;
    // Starts the program beside the analyser; false when it could not start.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingFolder) = 0;
    // Its process id while it runs; 0 when none runs.
    virtual long Id() = 0;
    // Asks it to end as a logout would; it closes as on its window's close.
    virtual void End() = 0;
};

} // namespace stagora
