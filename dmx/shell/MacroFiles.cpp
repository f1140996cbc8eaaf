#include "dmx/shell/MacroFiles.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/MacroLines.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/CommandInterpreter.h"

#include <algorithm>
#include <string>

namespace stagora {

MacroFiles::MacroFiles(ShowMemory& mem, CommandInterpreter& interpreter) : mem_(mem), interpreter_(interpreter) {}

MacroFiles::~MacroFiles() = default;

void MacroFiles::RunMacroFile(const std::string& line)
{
    // The console's current folder was its program folder.
    const std::string path = PathInFolder(mem_.AppFolder, line.size() > 6 ? line.substr(6) : std::string());
    if (!FileExists(path))
        return;
    if (!IsMacroExtension(path)) {
        mem_.MacroRunning = Running() ? -1 : 0;
        return;
    }
    if (Depth() >= kMaxDepth) {
        // A macro that calls itself ends here; the operator learns why.
        if (say)
            say("Macro " + path + " not run: macros nest at most " + std::to_string(kMaxDepth) + " deep");
        return;
    }

    auto run = std::make_unique<Run>();
    run->id = nextId_++;
    run->file.open(path, std::ios::binary);
    mem_.MacroBreak = 0;
    if (!run->file.is_open())
        return;
    const long id = run->id;
    runs_.push_back(std::move(run));
    mem_.MacroRunning = -1;
    drive(id);
}

void MacroFiles::Tick()
{
    if (driving_ == 0)
        drive(0);
}

// Runs lines of the innermost run. owner 0 drives whatever run is innermost;
// otherwise only that run, so a nested call returns once its own run ends or
// waits and the caller's run goes on.
void MacroFiles::drive(long owner)
{
    ++driving_;
    while (!runs_.empty()) {
        if (mem_.MacroBreak == -1) {
            finishAll();
            break;
        }
        Run& top = *runs_.back();
        if ((owner != 0 && top.id != owner) || mustWait(top))
            break;
        const long id = top.id;
        // A run ends once its last line's work is over.
        if (top.started && top.file.peek() == std::char_traits<char>::eof()) {
            finish(id);
            continue;
        }
        std::string line;
        readLine(top, line);
        top.started = true;
        if (mem_.MacroBreak == -1) {
            finishAll();
            break;
        }
        if (line.empty())
            continue;
        top.held = true;
        interpreter_.RunCommandThen(line, CommandOrigin::Macro, [this, id] {
            // The run may have ended meanwhile (a stop request).
            if (Run* run = find(id))
                run->held = false;
        });
    }
    --driving_;
}

bool MacroFiles::mustWait(const Run& run) const
{
    if (run.held)
        return true;
    return run.started && busy && busy();
}

bool MacroFiles::readLine(Run& run, std::string& line)
{
    return ReadMacroLine(run.file, line);
}

MacroFiles::Run* MacroFiles::find(long id)
{
    for (auto& run : runs_)
        if (run->id == id)
            return run.get();
    return nullptr;
}

const MacroFiles::Run* MacroFiles::find(long id) const { return const_cast<MacroFiles*>(this)->find(id); }

bool MacroFiles::StillRunning(long run) const { return run != 0 && find(run) != nullptr; }

void MacroFiles::StopAll()
{
    mem_.MacroBreak = -1;
    finishAll();
}

void MacroFiles::finish(long id)
{
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [id](const auto& run) { return run->id == id; }),
                runs_.end());
    if (runs_.empty())
        mem_.MacroRunning = 0;
}

void MacroFiles::finishAll()
{
    runs_.clear();
    mem_.MacroRunning = 0;
}

} // namespace stagora
