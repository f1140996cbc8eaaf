/*
 * Tells macro files by their last four characters and reads them byte by byte, whatever the line
 * ends.
 */
#include "dmx/engine/MacroLines.h"

#include "dmx/engine/TextUtil.h"

namespace stagora {

bool IsMacroExtension(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const std::string ext = ToUpperAscii(path.substr(path.size() - 4));
    return ext == ".OVL" || ext == ".TXT";
}

bool ReadMacroLine(std::istream& in, std::string& line)
{
    line.clear();
    int c = in.get();
    // Only an end before the first byte gives false, so a last line without a line end still
    // counts.
    if (c == std::char_traits<char>::eof())
        return false;
    for (; c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n')
            break;
        if (c == '\r') {
            // An LF left here would come back as an extra empty line.
            if (in.peek() == '\n')
                in.get();
            break;
        }
        // The excess is still read, so the next call starts on a new line.
        if (line.size() < kMaxMacroLine)
            line.push_back(char(c));
    }
    return true;
}

} // namespace stagora
