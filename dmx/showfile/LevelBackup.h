#pragma once
// mem0.bak: the levels on stage, the group layer, the group faders and the
// grand master at exit, one whole number a line, so the next start comes
// back as the last one ended. The file carries no channel count: it has
// 1 + 2 x ChannelCount + 48 lines, and a file of any other length (written
// with another channel count, or damaged) is not read at all, because its
// numbers would land in the wrong layers.

#include <string>

namespace stagora {

struct ShowMemory;

inline constexpr const char* kLevelBackupFileName = "mem0.bak";

// Lines of a backup written with this many channels.
inline long LevelBackupLineCount(long channelCount) { return 1 + 2 * channelCount + 48; }

class LevelBackup {
public:
    explicit LevelBackup(ShowMemory& mem) : mem_(mem) {}

    // Puts the grand master and the output and group layers into the stores
    // they are restored to (the cue levels' crossfade start row, row 0 of the groups)
    // and returns the file's bytes.
    std::string BuildLevelBackup();
    // Writes AppFolder + mem0.bak; false (old file intact) when it cannot.
    bool WriteLevelBackup();

    // Reads the backup into the cue levels' crossfade start row, the output layer, the
    // merged group row, the group faders (rescaling each group's row) and
    // the grand master (at most 100). False, with nothing changed, when the
    // file is missing or does not fit the current channel count.
    bool ReadLevelBackup();
    bool ReadLevelBackupText(const std::string& data);

    std::string LevelBackupPath() const;

private:
    // The saved group layer comes back only on channels that a restored
    // raised fader's group records: a level no fader accounts for (left by
    // groups cleared under raised faders) would light the stage with every
    // fader at zero, out of reach of the faders and the GRO command.
    void KeepGroupLevelsOfRaisedGroups();

    ShowMemory& mem_;
};

} // namespace stagora
