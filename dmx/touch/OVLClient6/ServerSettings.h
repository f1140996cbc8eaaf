#pragma once
// The direct access server's settings file "OVLTCP.ini" in the program
// folder: six lines, each a quoted label, a comma and a value, in a fixed
// order. The file is read line by line, so one damaged line never moves
// the values of the lines after it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace stagora {

inline constexpr const char* kServerSettingsName = "OVLTCP.ini";

struct ServerSettings {
    std::int16_t ServerMode = 0;   // receive mode; 0 = none chosen
    std::string CustomPort;        // TCP port of mode 9 as typed ("TCP-IP Address")
    std::string PanelPort;         // serial port of modes 1 and 6 as typed
    std::string KeyboardPort;      // serial port of the keyboard modes 3 and 4 as typed
    std::string Reserved;          // kept as read
    std::int32_t HardwareAddress = 0; // kept as read

    bool operator==(const ServerSettings&) const = default;
};

// Reads the fields over the given ones: a line that is missing or does not
// read leaves its field. False when the file does not exist or cannot be read.
bool LoadServerSettings(ServerSettings& settings, const std::string& path);
void ReadServerSettingsText(ServerSettings& settings, const std::string& data);

// A text as a quoted value: a quote or a line end cannot be stored inside
// one (it would end the value or the line early), so they are left out.
std::string QuotedValue(const std::string& text);

// Values read from the server's files end up in boxes and prompts: one
// longer than kMaxValueLength characters (a damaged file) is cut there.
inline constexpr std::size_t kMaxValueLength = 255;
std::string PrintableValue(const std::string& value);

// The six lines with CR LF; the file is replaced only once complete.
std::string ServerSettingsText(const ServerSettings& settings);
bool SaveServerSettings(const ServerSettings& settings, const std::string& path);

} // namespace stagora
