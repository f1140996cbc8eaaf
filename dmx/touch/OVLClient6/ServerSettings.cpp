/*
 * Reads and writes the server settings by line position: the labels are written out but not
 * compared when reading. A value that cannot be read leaves its field alone, so the caller's
 * earlier values act as defaults. Text is cut to length on reading and stripped of quotes and line
 * ends on writing, which keeps each value on its own line.
 */
#include "dmx/touch/OVLClient6/ServerSettings.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"

#include <limits>
#include <vector>

namespace stagora {

namespace {

// The value of line `index`, when the line has one.
const std::string* ValueOf(const std::vector<std::string>& lines, std::size_t index, std::vector<std::string>& fields)
{
    if (index >= lines.size())
        return nullptr;
    // The pointer returned points into the caller's vector, so it is good only while that vector
    // lives unchanged.
    fields = SplitSettingsFields(lines[index]);
    return fields.size() >= 2 ? &fields[1] : nullptr;
}

// The limits come from the field's own type, -32768 to 32767 for ServerMode, so a number within
// them survives the cast. When no number comes back, the field keeps its value.
template <class Int>
void ReadNumber(const std::vector<std::string>& lines, std::size_t index, Int& field)
{
    std::vector<std::string> fields;
    if (const std::string* v = ValueOf(lines, index, fields))
        if (auto n = ReadWholeNumber(*v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()))
            field = Int(*n);
}

void ReadText(const std::vector<std::string>& lines, std::size_t index, std::string& field)
{
    std::vector<std::string> fields;
    if (const std::string* v = ValueOf(lines, index, fields))
        field = PrintableValue(*v);
}

} // namespace

std::string PrintableValue(const std::string& value) { return value.substr(0, kMaxValueLength); }

std::string QuotedValue(const std::string& text)
{
    std::string out = "\"";
    // A stored line end would push every later value to the wrong index on the next read.
    for (char c : text)
        if (c != '"' && c != '\r' && c != '\n')
            out.push_back(c);
    return out + "\"";
}

void ReadServerSettingsText(ServerSettings& s, const std::string& data)
{
    const std::vector<std::string> lines = SplitFileLines(data);
    // These indexes must match the order in which ServerSettingsText writes its lines; change both
    // together.
    ReadNumber(lines, 0, s.ServerMode);
    ReadText(lines, 1, s.CustomPort);
    ReadText(lines, 2, s.PanelPort);
    ReadText(lines, 3, s.KeyboardPort);
    ReadText(lines, 4, s.Reserved);
    ReadNumber(lines, 5, s.HardwareAddress);
}

bool LoadServerSettings(ServerSettings& settings, const std::string& path)
{
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return false;
    ReadServerSettingsText(settings, data);
    return true;
}

std::string ServerSettingsText(const ServerSettings& s)
{
    std::string out;
    // The two numbers are written without quotes, the four texts with them.
    out += "\"Mode\"," + std::to_string(s.ServerMode) + "\r\n";
    out += "\"TCP-IP Address\"," + QuotedValue(s.CustomPort) + "\r\n";
    out += "\"Serial Port\"," + QuotedValue(s.PanelPort) + "\r\n";
    out += "\"7368 Serial Port address\"," + QuotedValue(s.KeyboardPort) + "\r\n";
    out += "\"Reserved\"," + QuotedValue(s.Reserved) + "\r\n";
    out += "\"Hardware Address\"," + std::to_string(s.HardwareAddress) + "\r\n";
    return out;
}

bool SaveServerSettings(const ServerSettings& settings, const std::string& path)
{
    return WriteFileAtomically(path, ServerSettingsText(settings));
}

} // namespace stagora
