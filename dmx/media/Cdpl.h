#pragma once
// The Media Player window's model, as far as the console has it so far: its
// media-player control MP1. Any use of the control loads the window, unseen,
// the first time; the control then starts without a medium.

#include "dmx/media/MediaPlayerControl.h"

#include <memory>

namespace stagora {

class Clock;

class Cdpl {
public:
    // The backend plays the control's media; the console's clock times it.
    explicit Cdpl(Clock& clock);
    ~Cdpl();
    Cdpl(const Cdpl&) = delete;
    Cdpl& operator=(const Cdpl&) = delete;

    // Where the control's media play from (before the first load; without one
    // nothing opens, as on a machine without media support).
    void SetMediaBackend(mci::MediaBackend& backend) { backend_ = &backend; }

    // 1 from the first load on; never cleared.
    int MediaPlayerLoaded() const { return control_ ? 1 : 0; }
    // The control, loading the window first when needed.
    MediaPlayerControl& MP1();

private:
    class PortClock;
    class NoMedia;
    std::unique_ptr<PortClock> clock_;
    std::unique_ptr<NoMedia> noMedia_;
    mci::MediaBackend* backend_;
    std::unique_ptr<MediaPlayerControl> control_;
};

} // namespace stagora
