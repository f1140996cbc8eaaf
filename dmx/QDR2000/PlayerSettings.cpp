// The settings file QDR2000.CFG: eight lines of a quoted label and a value,
// read back by position.
#include "dmx/QDR2000/Player.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"

#include <array>
#include <climits>

namespace stagora::qdr {

namespace {

// The labels as the player has always written them (the first with two
// blanks after "Choice"); the values they name are not the ones stored.
constexpr std::array<const char*, 8> kLabels = {
    "HW 1 Choice  (0=378, 1=278, 2=3BC , Other Halden Address) ",
    "HW 2 Choice (0=378, 1=278, 2=3BC , Other Halden Address) ",
    "HW 3 Choice (0=378, 1=278, 2=3BC , Other Halden Address) ",
    "HW 4 Choice (0=378, 1=278, 2=3BC , Other Halden Address) ",
    "Start Playing Opening program (0=NO, 1=Yes) ",
    "Loop at the end (0=NO, 1=Yes) ",
    "High Resolution (0=25 Hz, 1=44 Hz) ",
    "Number of DMX channels (512 / 1024 channels) ",
};

} // namespace

std::string Player::SettingsPath() const
{
    const std::string found = FindInFolder(PlayerFolder, kSettingsFileName);
    return FileExists(found) ? found : JoinPath(PlayerFolder, "qdr2000.cfg");
}

void Player::LoadConfig()
{
    PlayerVersion = 901;
    PlaySpeedFactor = 1;
    PlayerFolder = ports_.folder;

    std::string data;
    const std::string path = SettingsPath();
    if (FileExists(path) && ReadWholeFile(path, data)) {
        const std::vector<std::string> lines = SplitFileLines(data);
        // A line that is missing or does not read keeps what is there.
        const auto value = [&](std::size_t line, long long low, long long high) -> std::optional<long long> {
            if (line >= lines.size())
                return std::nullopt;
            const std::vector<std::string> fields = SplitSettingsFields(lines[line]);
            if (fields.size() < 2)
                return std::nullopt;
            return ReadWholeNumber(fields[1], low, high);
        };
        for (int i = 1; i <= kInterfaceCount; ++i)
            if (const auto v = value(std::size_t(i - 1), 0, INT32_MAX))
                HardwareChoice[i] = Long(*v);
        if (const auto v = value(4, 0, 1))
            StartPlaying = Integer(*v);
        if (const auto v = value(5, 0, 1))
            LoopAtEnd = Integer(*v);
        if (const auto v = value(6, 0, 1))
            HighResolution = Long(*v);
        if (const auto v = value(7, INT32_MIN, INT32_MAX))
            FrameChannels = Long(*v);
    }
    if (FrameChannels < kInterfaceChannels)
        FrameChannels = kInterfaceChannels;
    if (FrameChannels > kMaxFrameChannels)
        FrameChannels = kMaxFrameChannels;
    InitInterfaces();
}

void Player::SaveConfig()
{
    const std::array<long long, 8> values = {HardwareChoice[1], HardwareChoice[2], HardwareChoice[3],
                                             HardwareChoice[4], StartPlaying,      LoopAtEnd,
                                             HighResolution,    FrameChannels};
    std::string data;
    for (std::size_t k = 0; k < kLabels.size(); ++k)
        data += std::string("\"") + kLabels[k] + "\"," + std::to_string(values[k]) + "\r\n";
    WriteFileAtomically(SettingsPath(), data);
}

} // namespace stagora::qdr
