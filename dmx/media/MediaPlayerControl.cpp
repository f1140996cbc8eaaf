/*
 * Translates dispatch ids into calls on one play-list player: property reads come back as numbers,
 * while writes and methods end in a seek, a transport step or a load. An id without a case reads 0
 * or does nothing, so a caller gets no sign that it was ignored.
 */
#include "dmx/media/MediaPlayerControl.h"

#include "platform/player/PlayList.h"

#include <cmath>
#include <limits>

namespace stagora {

MediaPlayerControl::MediaPlayerControl(mci::MediaBackend& backend, mci::MciClock& clock) : player_(backend, clock) {}

double MediaPlayerControl::Property(int id)
{
    // The player counts in whole milliseconds and callers see seconds, so 83450 ms reads as 83.45.
    switch (id) {
    case mp1::Position: return double(player_.positionMs()) / 1000.0;
    case mp1::Duration: return double(player_.lengthMs()) / 1000.0;
    case mp1::Readiness: return player_.entryOpen() ? 1 : 0;
    case mp1::EntryCount: return player_.entryCount();
    // The player's index starts at 0 and the entry number at 1, which leaves 0 free to mean an
    // empty list.
    case mp1::Entry: return player_.entryCount() > 0 ? player_.index() + 1 : 0;
    default: return 0;
    }
}

void MediaPlayerControl::SetProperty(int id, double value)
{
    // A position beyond what milliseconds can hold is refused.
    if (id != mp1::Position || !std::isfinite(value) || std::fabs(value) > 1e12)
        return;
    // The limit above keeps this product within 64 bits: 2.5 seconds becomes 2500.
    player_.seek(std::llround(value * 1000.0));
}

void MediaPlayerControl::Invoke(int id)
{
    switch (id) {
    case mp1::Play: player_.play(); break;
    case mp1::Pause:
        // A pause while paused stays paused (play resumes).
        if (!player_.paused())
            player_.pause();
        break;
    case mp1::Stop: player_.stop(); break;
    case mp1::Previous: player_.previous(); break;
    case mp1::Next: player_.next(); break;
    case mp1::FastForward: player_.wind(mp1::kFastStepMs); break;
    case mp1::FastReverse: player_.wind(-mp1::kFastStepMs); break;
    default: break;
    }
}

void MediaPlayerControl::Invoke(int id, std::int32_t number)
{
    if (id == mp1::GoToEntry)
        player_.goTo(number - 1);
}

void MediaPlayerControl::Invoke(int id, const std::string& text)
{
    if (id != mp1::Open)
        return;
    // The control starts what it is given.
    name_ = text;
    player_.load(player::ReadPlayList(text));
    player_.play();
}

} // namespace stagora
