/*
 * Saves the stage levels as a plain column of numbers and puts them back at the next start.
 * Writing and reading must keep one order: grand master, output level of each channel, group level
 * of each channel, then the group fader percents. Nothing in the file labels a number, so a change
 * to the order or count on one side has to be made on the other and in LevelBackupLineCount.
 */
#include "dmx/showfile/LevelBackup.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace stagora {

std::string LevelBackup::LevelBackupPath() const { return SessionFilePath(mem_, kLevelBackupFileName); }

std::string LevelBackup::BuildLevelBackup()
{
    const long n = mem_.ChannelCount;
    std::string out;
    out.reserve(std::size_t(LevelBackupLineCount(n)) * 5);
    auto line = [&out](long v) {
        out += std::to_string(v);
        out += "\r\n";
    };
    // The step thread fades the output layer from the start row.
    std::unique_lock lock(mem_.OutputLock);
    mem_.CueLevels(0, kCrossfadeStartRow) = Integer(mem_.GrandMaster);
    line(mem_.CueLevels(0, kCrossfadeStartRow));
    for (long ch = 1; ch <= n; ++ch) {
        mem_.CueLevels(ch, kCrossfadeStartRow) = Integer(mem_.OutputLayer[ch]);
        line(mem_.CueLevels(ch, kCrossfadeStartRow));
    }
    lock.unlock();
    for (long ch = 1; ch <= n; ++ch) {
        mem_.GroupLevels(ch, 0) = Integer(mem_.GroupLayer[ch]);
        line(mem_.GroupLevels(ch, 0));
    }
    for (long g = 1; g <= kMaxGroups; ++g)
        line(mem_.GroupLevels(kGroupPercentColumn, -g));
    return out;
}

bool LevelBackup::WriteLevelBackup()
{
    const std::string data = BuildLevelBackup();
    return WriteFileAtomically(LevelBackupPath(), data);
}

bool LevelBackup::ReadLevelBackup()
{
    const std::string path = LevelBackupPath();
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return false;
    return ReadLevelBackupText(data);
}

bool LevelBackup::ReadLevelBackupText(const std::string& data)
{
    const long n = mem_.ChannelCount;
    std::vector<std::string> lines = SplitFileLines(data);
    // A final empty line is only the end of the last number.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // With 512 channels the file must have 1 + 1024 + 48 = 1073 lines.
    if (long(lines.size()) != LevelBackupLineCount(n))
        return false;
    // Every line is parsed before anything is stored, so a bad number near the end still leaves
    // the show memory untouched.
    std::vector<Integer> values;
    values.reserve(lines.size());
    for (const std::string& l : lines) {
        const auto v = ReadWholeNumber(l, std::numeric_limits<std::int16_t>::min(),
                                       std::numeric_limits<std::int16_t>::max());
        if (!v)
            return false;
        values.push_back(Integer(*v));
    }

    std::size_t next = 0;
    // Index 0 is the grand master's slot, which is why this loop starts at 0 and the group loop at
    // 1.
    for (long i = 0; i <= n; ++i) {
        mem_.CueLevels(i, kCrossfadeStartRow) = values[next++];
        mem_.OutputLayer[i] = mem_.CueLevels(i, kCrossfadeStartRow);
    }
    for (long ch = 1; ch <= n; ++ch)
        mem_.GroupLevels(ch, 0) = values[next++];
    mem_.GrandMaster = mem_.CueLevels(0, kCrossfadeStartRow);
    if (mem_.GrandMaster > 100)
        mem_.GrandMaster = 100;
    // Row g holds a group's recorded levels and row -g the same levels scaled by its fader, whose
    // percent sits in the percent column of row -g. A fader at 50 over a recorded 45 gives 22.5,
    // which rounds to the even 22.
    for (long g = 1; g <= kMaxGroups; ++g) {
        mem_.GroupLevels(kGroupPercentColumn, -g) = values[next++];
        const float percent = float(mem_.GroupLevels(kGroupPercentColumn, -g));
        for (long ch = 1; ch <= n; ++ch) {
            const float scaled = percent / 100.0f * float(mem_.GroupLevels(ch, g));
            mem_.GroupLevels(ch, -g) = Integer(RoundHalfEven(scaled));
        }
    }
    // Has to come last, as it needs both the merged group row and the fader percents restored
    // above.
    KeepGroupLevelsOfRaisedGroups();
    return true;
}

void LevelBackup::KeepGroupLevelsOfRaisedGroups()
{
    const long n = mem_.ChannelCount;
    std::vector<int> raised;
    for (int g = 1; g <= kMaxGroups; ++g)
        if (mem_.GroupLevels(kGroupPercentColumn, -g) > 0)
            raised.push_back(g);
    for (long ch = 1; ch <= n; ++ch) {
        // Tests the recorded row g, not the scaled row -g: a level of 20 under a fader at 1 scales
        // to 0, yet the group still accounts for that channel.
        const bool recorded = std::any_of(raised.begin(), raised.end(),
                                          [&](int g) { return mem_.GroupLevels(ch, g) > 0; });
        if (!recorded)
            mem_.GroupLevels(ch, 0) = 0;
    }
}

} // namespace stagora
