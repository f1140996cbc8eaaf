#pragma once
// What the companion programs read of the console's hand-off file
// "stagora.ini" in the Windows folder: five label/value pairs, of which
// value 1 is the console's program folder and value 5 the handle of its
// command inbox. Each pair is taken only while the file has not ended.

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

} // namespace stagora
