#pragma once
// A show read (or clear) changes every table the engine's step reads: the
// step is held from the first clear to the last line read, and the reader's
// message boxes open once the hold is let go (HeldChangePrompts).

#include "dmx/engine/StepHold.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <optional>

namespace stagora {

class HeldShowRead {
public:
    HeldShowRead(ShowMemory& mem, const ShowFileServices& services) : hold_(mem), services_(services)
    {
        if (services.prompts) {
            prompts_.emplace(hold_, *services.prompts);
            services_.prompts = &*prompts_;
        }
    }
    HeldShowRead(const HeldShowRead&) = delete;
    HeldShowRead& operator=(const HeldShowRead&) = delete;

    // The services to read with: the same, with the held change's prompts.
    const ShowFileServices& services() const { return services_; }
    // The change is whole: the step goes on, then the boxes that waited open.
    void finish()
    {
        if (prompts_)
            prompts_->finish();
        hold_.release();
    }

private:
    StepHold hold_;
    std::optional<HeldChangePrompts> prompts_;
    ShowFileServices services_;
};

} // namespace stagora
