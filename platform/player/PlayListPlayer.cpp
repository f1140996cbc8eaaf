/*
 * Plays a list by the clock, with the backend only sounding it. While playing, the position is
 * baseMs_ plus the time since anchor_; otherwise it is baseMs_ alone. No timer runs here: update()
 * compares the position with the entry's length and moves on, so playback advances only when a
 * caller asks something that runs it. Entries are opened when first needed, and streamIndex_ tells
 * which one stream_ and length_ belong to.
 */
#include "platform/player/PlayListPlayer.h"

#include <algorithm>

namespace stagora::player {

PlayListPlayer::PlayListPlayer(mci::MediaBackend& backend, mci::MciClock& clock)
    : backend_(backend), clock_(clock) {}

PlayListPlayer::~PlayListPlayer() = default;

void PlayListPlayer::load(std::vector<std::string> entries) {
  silence();
  stream_.reset();
  // Without this the new list's first entry could pass for already open, as its index may equal
  // the old one.
  streamIndex_ = -1;
  length_ = 0;
  entries_ = std::move(entries);
  index_ = 0;
  mode_ = Mode::Stopped;
  baseMs_ = 0;
}

int PlayListPlayer::index() {
  update();
  return index_;
}

bool PlayListPlayer::playing() {
  update();
  return mode_ == Mode::Playing;
}

void PlayListPlayer::openCurrent() {
  if (streamIndex_ == index_ || entries_.empty()) return;
  stream_.reset();
  length_ = 0;
  // Set before the outcome is known, so an entry that fails to open is not tried again until
  // another entry or list has been opened.
  streamIndex_ = index_;
  mci::StreamInfo info;
  std::uint32_t error = 0;
  stream_ = backend_.open(entries_[static_cast<std::size_t>(index_)], info, &error);
  if (stream_) length_ = std::max<std::int64_t>(0, info.lengthMs);
}

std::int64_t PlayListPlayer::lengthMs() {
  update();
  openCurrent();
  return length_;
}

bool PlayListPlayer::entryOpen() {
  update();
  openCurrent();
  return stream_ != nullptr;
}

std::int64_t PlayListPlayer::positionMs() {
  update();
  if (mode_ != Mode::Playing) return baseMs_;
  return baseMs_ + (clock_.nowMs() - anchor_);
}

void PlayListPlayer::update() {
  // Entries that ended while nobody asked are passed over in one go.
  while (mode_ == Mode::Playing && streamIndex_ == index_) {
    const std::int64_t now = clock_.nowMs();
    // The time run past the entry's end. Started at clock 1000 with length 3000, at 4500 it is
    // 500; the next entry's anchor_ becomes 4000, so its position reads 500. If that entry is only
    // 300 long, the loop passes it too, with 200 over.
    const std::int64_t over = baseMs_ + (now - anchor_) - length_;
    if (over < 0) return;
    if (index_ + 1 >= entryCount()) {
      silence();
      mode_ = Mode::Stopped;
      baseMs_ = 0;
      return;
    }
    baseMs_ = 0;
    if (!enterPlayable(index_ + 1)) {
      mode_ = Mode::Stopped;
      return;
    }
    anchor_ = now - over;
    sound();
  }
}

void PlayListPlayer::sound() {
  openCurrent();
  if (stream_) stream_->start(baseMs_, length_);
}

void PlayListPlayer::silence() {
  if (stream_) stream_->halt();
}

void PlayListPlayer::enter(int index) {
  silence();
  index_ = index;
}

bool PlayListPlayer::enterPlayable(int from) {
  for (int k = from; k < entryCount(); ++k) {
    enter(k);
    openCurrent();
    if (stream_) return true;
    if (onPassedOver) onPassedOver(entries_[static_cast<std::size_t>(k)]);
  }
  return false;
}

void PlayListPlayer::play() {
  update();
  if (entries_.empty()) return;
  // The time already run is folded into baseMs_ because anchor_ restarts below; without this the
  // position would jump back.
  if (mode_ == Mode::Playing) baseMs_ = positionMs();
  openCurrent();
  if (!stream_) {
    // A list plays what it can: on to the next entry that opens.
    const int asked = index_;
    if (!enterPlayable(index_)) {
      // The search has left index_ on the last entry, so the player returns to the one asked for.
      enter(asked);
      mode_ = Mode::Stopped;
      return;
    }
    baseMs_ = 0;
  }
  // Playing from the end starts the entry over.
  if (baseMs_ >= length_) baseMs_ = 0;
  mode_ = Mode::Playing;
  anchor_ = clock_.nowMs();
  sound();
}

void PlayListPlayer::pause() {
  update();
  if (mode_ == Mode::Paused) {
    play();
  } else if (mode_ == Mode::Playing) {
    // Read before the mode changes, since positionMs() counts the running time only while playing.
    baseMs_ = positionMs();
    mode_ = Mode::Paused;
    silence();
  }
}

void PlayListPlayer::stop() {
  update();
  silence();
  mode_ = Mode::Stopped;
  baseMs_ = 0;
}

void PlayListPlayer::goTo(int index) {
  update();
  if (index < 0 || index >= entryCount()) return;
  const bool wasPlaying = mode_ == Mode::Playing;
  enter(index);
  // The new entry starts at its beginning: play() must not carry over the
  // time the old one had run.
  baseMs_ = 0;
  // Left on Playing, play() would measure the new entry against the old anchor_.
  mode_ = Mode::Stopped;
  if (wasPlaying) play();
}

void PlayListPlayer::next() {
  // index() runs update() first, so the step is taken from the entry reached by now.
  if (index() + 1 < entryCount()) goTo(index_ + 1);
}

void PlayListPlayer::previous() {
  if (index() > 0) goTo(index_ - 1);
}

void PlayListPlayer::seek(std::int64_t ms) {
  update();
  if (entries_.empty()) return;
  openCurrent();
  ms = std::max<std::int64_t>(0, ms);
  // A seek to the very end while playing lets the next update() move on. An entry that did not
  // open has no length to bound it.
  if (stream_) ms = std::min(ms, length_);
  baseMs_ = ms;
  if (mode_ == Mode::Playing) {
    anchor_ = clock_.nowMs();
    sound();
  }
}

// Winding stays within the entry: from 2000, a delta of -5000 asks for -3000, which seek() raises
// to 0.
void PlayListPlayer::wind(std::int64_t deltaMs) { seek(positionMs() + deltaMs); }

}  // namespace stagora::player
