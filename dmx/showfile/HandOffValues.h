#pragma once
// What the companion programs read of the console's hand-off file
// "stagora.ini" in the Windows folder: five label/value pairs, of which
// value 1 is the program folder of the console value 5 names and value 5
// the handle of its command inbox. Each pair is taken only while the file
// has not ended.

#include <string>

namespace stagora {

struct HandOffValues {
    bool found = false;        // the file exists and could be read
    bool hasFolder = false;    // value 1 was reached
    std::string ConsoleFolder; // value 1, the whole line
    bool hasInbox = false;     // value 5 was reached and is a 32-bit number
    long InboxHandle = 0;      // value 5
};

HandOffValues ReadHandOffValues(const std::string& windowsFolder);

// Whether two texts name one program folder, however written (a closing
// "/", a link); false when either is empty.
bool SameProgramFolder(const std::string& a, const std::string& b);

// The inbox of value 5 when the console there runs on programFolder (the
// reader's own program folder); 0 otherwise. Consoles on other program
// folders may share the hand-off folder: a companion takes only one of its
// own folder, and holds its lines for it while the file names another.
long InboxOnFolder(const HandOffValues& v, const std::string& programFolder);

} // namespace stagora
