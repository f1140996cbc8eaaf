#pragma once
// The player's binding to the driver library: the console's binding and the
// unpatched frame send, which only the player uses.

#include "dmx/engine/SendDriverLibrary.h"

namespace stagora::qdr {

class PlayerDriver {
public:
    virtual ~PlayerDriver() = default;
    virtual DriverLibrary& library() = 0;
    // Sends the interface's registered number of levels from levels[0] on.
    virtual void DMXSEND(Long port, const Long* levels) = 0;
};

// Over anything with the library's exported functions as members (the
// process's library, or a test's own driver core over a simulated bus).
template <class Exports>
class PlayerDriverOver final : public PlayerDriver {
public:
    explicit PlayerDriverOver(Exports& exports) : x_(exports), library_(exports) {}
    DriverLibrary& library() override { return library_; }
    void DMXSEND(Long port, const Long* levels) override { x_.DMXSEND(&port, levels); }

private:
    Exports& x_;
    DriverLibraryOver<Exports> library_;
};

// libstagora.so as the player calls it.
struct PlayerLibraryExports : LibraryExports {
    void DMXSEND(const Long* port, const Long* levels);
};

class LinkedPlayerDriver final : public PlayerDriver {
public:
    DriverLibrary& library() override { return over_.library(); }
    void DMXSEND(Long port, const Long* levels) override { over_.DMXSEND(port, levels); }

private:
    PlayerLibraryExports exports_;
    PlayerDriverOver<PlayerLibraryExports> over_{exports_};
};

} // namespace stagora::qdr
