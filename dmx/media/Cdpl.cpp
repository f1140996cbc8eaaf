/*
 * Builds the media-player control on first use and gives it a clock and a media source; a use
 * after Unload builds a new one and runs onLoad again.
 */
#include "dmx/media/Cdpl.h"

#include "dmx/engine/Ports.h"
#include "platform/mci/MciErrors.h"

#include <cmath>

namespace stagora {

// The control's milliseconds on the console's monotonic clock (a fake one in tests).
class Cdpl::PortClock : public mci::MciClock {
public:
    explicit PortClock(Clock& clock) : clock_(clock) {}
    std::int64_t nowMs() override { return std::llround(clock_.monotonicSeconds() * 1000.0); }
    void sleepMs(std::int64_t ms) override { clock_.sleepFor(double(ms) / 1000.0); }

private:
    Clock& clock_;
};

class Cdpl::NoMedia : public mci::MediaBackend {
public:
    std::unique_ptr<mci::MediaStream> open(const std::string&, mci::StreamInfo&, std::uint32_t* error) override
    {
        *error = mci::MCIERR_DEVICE_NOT_READY;
        return nullptr;
    }
};

Cdpl::Cdpl(Clock& clock)
    : clock_(std::make_unique<PortClock>(clock)), noMedia_(std::make_unique<NoMedia>()), backend_(noMedia_.get())
{
}

// Defined here because the unique_ptr members need PortClock and NoMedia as complete types.
Cdpl::~Cdpl() = default;

void Cdpl::Load()
{
    if (control_)
        return;
    // The control is in place before onLoad runs, so a load step that calls MP1 gets it and does
    // not load again.
    control_ = std::make_unique<MediaPlayerControl>(*backend_, *clock_);
    loadedOnce_ = true;
    if (onLoad)
        onLoad();
}

MediaPlayerControl& Cdpl::MP1()
{
    Load();
    return *control_;
}

} // namespace stagora
