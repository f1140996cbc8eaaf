#pragma once
// A player of a list of media files: the current entry, play, pause, stop,
// moves between entries and within one. The position is kept here from the
// clock, so it reads right whether or not the entry can be sounded; the
// backend only sounds it. An entry the backend cannot open does not play:
// a play there, or reaching it from the entry before, passes over it to the
// next entry that opens; with none after it the player stops there.

#include "platform/mci/MediaBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora::player {

class PlayListPlayer {
 public:
  PlayListPlayer(mci::MediaBackend& backend, mci::MciClock& clock);
  ~PlayListPlayer();
  PlayListPlayer(const PlayListPlayer&) = delete;
  PlayListPlayer& operator=(const PlayListPlayer&) = delete;

  // A new list: stopped at the start of the first entry.
  void load(std::vector<std::string> entries);
  const std::vector<std::string>& entries() const { return entries_; }

  int entryCount() const { return static_cast<int>(entries_.size()); }
  int index();  // counted from 0
  bool playing();
  bool paused() const { return mode_ == Mode::Paused; }

  std::int64_t positionMs();
  // Length of the current entry; 0 when it cannot be opened.
  std::int64_t lengthMs();
  // The current entry can be played.
  bool entryOpen();

  void play();   // from the current position
  void pause();  // a second pause goes on playing
  void stop();   // back to the start of the entry
  void next();
  void previous();
  void goTo(int index);  // an index outside the list changes nothing
  void seek(std::int64_t ms);
  void wind(std::int64_t deltaMs);

  // Moves on when the current entry has played to its end; the last entry
  // ending stops the player at the start of the list's last entry.
  void update();

  // Told each entry passed over because it cannot be opened.
  std::function<void(const std::string& entry)> onPassedOver;

 private:
  enum class Mode { Stopped, Playing, Paused };
  void openCurrent();
  void sound();
  void silence();
  void enter(int index);
  // Enters the first entry from `from` on that opens, passing over the
  // others; false, at the last entry, when none opens.
  bool enterPlayable(int from);

  mci::MediaBackend& backend_;
  mci::MciClock& clock_;
  std::vector<std::string> entries_;
  int index_ = 0;
  Mode mode_ = Mode::Stopped;
  std::int64_t baseMs_ = 0;  // the position; while playing, where this play began
  std::int64_t anchor_ = 0;  // clock time at which this play began
  std::unique_ptr<mci::MediaStream> stream_;
  int streamIndex_ = -1;  // the entry stream_ (and length_) belong to
  std::int64_t length_ = 0;
};

}  // namespace stagora::player
