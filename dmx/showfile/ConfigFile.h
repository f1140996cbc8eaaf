#pragma once
// STAGORA.CFG: the console's 48 settings, one quoted label and a value a
// line, always in the same order. The file is read by position, and each
// line's label must be its setting's (another edition's names inside a
// label read the same); it is written to a temporary file that replaces the
// old one, so a crash never leaves half.

#include <string>
#include <string_view>

namespace stagora {

struct ShowMemory;
class Prompts;

// The edition's names that appear inside five labels.
struct EditionLabels {
    std::string BrandTitle;
    std::string BrandProductName;
};

inline constexpr int kConfigSettingCount = 48;
inline constexpr const char* kConfigFileName = "STAGORA.CFG";

class ConfigFile {
public:
    ConfigFile(ShowMemory& mem, EditionLabels edition);

    // Reads the settings that the file holds (each bad or out-of-range value
    // leaves its setting as it was), then checks PortChoice, also when
    // there is no file. False when a file is there but could not be read,
    // gave no number setting a value (not a settings file: UTF-16, bytes,
    // another file under the name), has an empty line among its settings
    // or a line whose label is not its setting's (every later line
    // shifted): such a file sets nothing. A byte order mark is skipped. A text value
    // holding a control byte (a NUL) leaves its setting as it was.
    bool ReadConfig();
    // Writes the 48 lines; false (old file intact) when it cannot.
    bool WriteConfigFile();
    // The file's bytes for the current settings.
    std::string ConfigText() const;

    // Texts that a settings line can hold: no quote (it would end the field
    // early and shift every later setting) and no line break.
    static bool StorableSettingText(std::string_view text);

    std::string ConfigPath() const;

private:
    ShowMemory& mem_;
    EditionLabels edition_;
};

// The box of a save the operator asked for whose settings (STAGORA.CFG and
// the autosaved show) could not be written: closing as if saved would leave
// the operator counting on files the next start does not have.
void SaySettingsNotSaved(Prompts& prompts, const ShowMemory& mem, const std::string& title);

} // namespace stagora
