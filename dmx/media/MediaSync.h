#pragma once
// The media position timer (the fader screen's Timer9, every 18 ms while a
// type that follows a medium is applied): reads the playing position of the
// medium the type names, turns it into a position code, shows it on the
// status bar, keeps it for the record-at-position key, and when the code has
// changed fires the cue it has reached.

#include <cstdint>

namespace stagora {

struct ShowMemory;
class StatusPanels;
class SyncModes;
class WinampRemote;
class Cdpl;
class MpegBoard;

namespace mci {
class Mci;
}

struct MediaSyncSources {
    mci::Mci& mci;
    WinampRemote& winamp;
    Cdpl& mediaPlayer;
    MpegBoard& board;
};

class MediaSync {
public:
    MediaSync(ShowMemory& mem, StatusPanels& status, SyncModes& sync, MediaSyncSources sources);

    void MediaSyncTick();

    // The code seen when the code last changed; kept across media and shows.
    double LastMediaCode = 0;
    // The decoder channel read next, from 0.
    std::int32_t MpegPolledChannel = 0;

private:
    // The code of this tick; false when the tick ends without a code.
    bool readCode(int t, double& code);
    bool readMciCode(int t, double& code);
    bool readBoardCode(int t, double& code);

    ShowMemory& mem_;
    StatusPanels& status_;
    SyncModes& sync_;
    MediaSyncSources src_;
};

} // namespace stagora
