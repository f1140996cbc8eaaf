#pragma once
// The Media Player window's life: whether it is in memory, and its
// media-player control MP1. Any use of the control loads the window, unseen,
// when it is not loaded; the control then starts without a medium and ends
// with the window.

#include "dmx/media/MediaPlayerControl.h"

#include <functional>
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
    int MediaPlayerLoaded() const { return loadedOnce_ ? 1 : 0; }
    // True while the window is in memory (shown or not).
    bool Loaded() const { return control_ != nullptr; }
    // Brings the window into memory; its load steps (onLoad) run when it was not.
    void Load();
    // The window leaves memory, and its control with it.
    void Unload() { control_.reset(); }
    // The control, loading the window first when needed.
    MediaPlayerControl& MP1();

    // The window's load steps.
    std::function<void()> onLoad;

private:
    class PortClock;
    class NoMedia;
    std::unique_ptr<PortClock> clock_;
    std::unique_ptr<NoMedia> noMedia_;
    mci::MediaBackend* backend_;
    std::unique_ptr<MediaPlayerControl> control_;
    bool loadedOnce_ = false;
};

} // namespace stagora
