#pragma once
// The language message files: line n of the file is message n (1..480) of
// the message table. Texts stay in the files' 8-bit form, taken whole
// (blanks, commas and quotes are part of a message).

#include <string>

namespace stagora {

struct ShowMemory;
class Prompts;

// "STAGORAE.MSG", "STAGORAF.MSG" for 1, "STAGORAI.MSG" for 2.
std::string MessageFileName(int language);

class MessagesFile {
public:
    // prompts may be null: then a missing file is not told.
    MessagesFile(ShowMemory& mem, Prompts* prompts) : mem_(mem), prompts_(prompts) {}

    // Loads the file of the current Language into the message table (slots
    // past the file's last line are emptied); a missing file gives the
    // file-not-found warning and leaves the table as it was.
    void LoadMessages();
    // Start-up loads the messages before the configuration names the
    // language; once it does, this loads that language's file when it is
    // not the one loaded. True when it loaded a file.
    bool LoadMessagesForConfiguredLanguage();

    void WarnFileNotFound(const std::string& path);

    // The file loaded last, empty before any.
    const std::string& loadedFile() const { return loaded_; }

private:
    ShowMemory& mem_;
    Prompts* prompts_;
    std::string loaded_;
};

} // namespace stagora
