#pragma once
// The Media Player window's media-player control, reached by the dispatch ids
// of its members: properties read and written as numbers, methods called with
// no argument, one number or one text. It plays a media file, or the entries
// of a .m3u or .asx play list, through a media backend. Every use that fails
// (no medium, an id it does not have) changes nothing and reads 0.

#include "platform/player/PlayListPlayer.h"

#include <cstdint>
#include <string>

namespace stagora {

namespace mp1 {
// Properties.
constexpr int Position = 1027;    // seconds, read and written
constexpr int Duration = 1003;    // seconds of the current entry
constexpr int Readiness = 1061;   // 1 while a medium that plays is open, else 0
constexpr int EntryCount = 2030;  // entries of the play list
constexpr int Entry = 2031;       // the current entry, from 1
// Methods.
constexpr int GoToEntry = 2032;   // one number, the entry from 1
constexpr int Play = 2001;
constexpr int Pause = 2002;
constexpr int Stop = 2003;
constexpr int Open = 2010;        // one text, the file or play list
constexpr int Previous = 2022;
constexpr int Next = 2023;
constexpr int FastForward = 2024;
constexpr int FastReverse = 2025;
// How far one fast forward or reverse moves.
constexpr std::int64_t kFastStepMs = 5000;
} // namespace mp1

class MediaPlayerControl {
public:
    MediaPlayerControl(mci::MediaBackend& backend, mci::MciClock& clock);

    double Property(int id);
    void SetProperty(int id, double value);
    void Invoke(int id);
    void Invoke(int id, std::int32_t number);
    void Invoke(int id, const std::string& text);

    // The name last opened, as given.
    const std::string& Name() const { return name_; }

private:
    player::PlayListPlayer player_;
    std::string name_;
};

} // namespace stagora
