#pragma once
// The folders second consoles keep inside the program folder ("console-2",
// "console-3" ..., "console-pid<id>"), as the console that holds the program
// folder finds them at its start. Each one that no console runs on now is
// held while it is looked into, so that no second console starts on it
// meanwhile.

#include "dmx/showfile/ProgramFolderHold.h"

#include <memory>
#include <string>
#include <vector>

namespace stagora {

class LeftConsoleFolder {
public:
    // Every such folder of appFolder that no other console holds, by number.
    static std::vector<std::unique_ptr<LeftConsoleFolder>> TakeAll(const std::string& appFolder);

    // With its trailing "/".
    const std::string& folder() const { return folder_; }
    // Its autosave (may be missing).
    std::string Autosave() const;
    // The show file the autosave names, as written there ("" for none).
    std::string AutosaveShowName() const;
    // The files a second console starts from (settings, autosave, the one it
    // started from, level backup) and the temporary files of killed writes
    // are removed, so that the next second console starts from the program
    // folder's. Anything else there (copies it kept and said) stays.
    void Empty();

private:
    explicit LeftConsoleFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
    ProgramFolderHold hold_;
};

} // namespace stagora
