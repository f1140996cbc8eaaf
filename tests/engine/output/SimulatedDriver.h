/*
 * Stacks a simulated bus, a driver core that owns it, the library interface over that core, and a
 * recorder in front of the library. A call on the recorder is logged and then passed down to the
 * core; a call on the library reaches the same core but leaves no log entry, so a test can set its
 * cards up that way and still compare an exact log. The recorder can also replace two answers and
 * run a hook inside patched sends, while the real call still goes through.
 */
#pragma once
// The driver library's state over a simulated machine of the test's own, with
// every driver call recorded in order. No test framework: benchmarks use it too.

#include "dmx/engine/SendDriverLibrary.h"
#include "driver/DriverCore.h"
#include "platform/ioport/SimBus.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stagora::test {

// Forwards to another driver and notes each call as "EXPORT port".
class RecordingDriver final : public DriverLibrary {
public:
    // Keeps only a reference, so the inner driver must outlive the recorder.
    explicit RecordingDriver(DriverLibrary& inner) : inner_(inner) {}

    // Grows until the caller clears it. Nothing locks it, so recorded calls must not overlap
    // between threads.
    std::vector<std::string> calls;
    std::optional<Long> version;     // LIBVER answers this when set
    std::optional<Long> driveResult; // DMXDRIVE answers this when set
    std::function<void()> onPatchedSend; // runs inside every patched send when set

    void DMXINIT(Long port, Long channels, Long driveMode) override
    {
        // The one entry with a second number, as in "DMXINIT 3352 512"; the drive mode is passed
        // on but not logged.
        calls.push_back("DMXINIT " + std::to_string(port) + " " + std::to_string(channels));
        inner_.DMXINIT(port, channels, driveMode);
    }
    void DMXSENSE(Long port, Long& status, Long& inputPresent) override
    {
        note("DMXSENSE", port);
        inner_.DMXSENSE(port, status, inputPresent);
    }
    void DMXIDENT(Long port, Long& status, Long& type, Long& ident1, Long& ident2, Long& serial) override
    {
        note("DMXIDENT", port);
        inner_.DMXIDENT(port, status, type, ident1, ident2, serial);
    }
    void DMXREV(Long port, Long& count, Long* characters) override
    {
        note("DMXREV", port);
        inner_.DMXREV(port, count, characters);
    }
    void DMXDEMO(Long port) override
    {
        note("DMXDEMO", port);
        inner_.DMXDEMO(port);
    }
    void LIBVER(Long& v) override
    {
        calls.push_back("LIBVER");
        inner_.LIBVER(v);
        // Set after the inner call, so that the inner answer cannot overwrite it.
        if (version)
            v = *version;
    }
    void DMXDRIVE(Long port, Long startCode, Long& result) override
    {
        note("DMXDRIVE", port);
        inner_.DMXDRIVE(port, startCode, result);
        // Replaces only the answer: the inner drive call has already been made.
        if (driveResult)
            result = *driveResult;
    }
    void DMXDRIVE2(Long port, Long startCode, Long& result) override
    {
        note("DMXDRIVE2", port);
        inner_.DMXDRIVE2(port, startCode, result);
    }
    void DMXSTANDARD(Long port) override
    {
        note("DMXSTANDARD", port);
        inner_.DMXSTANDARD(port);
    }
    void DMXRELAX(Long port) override
    {
        note("DMXRELAX", port);
        inner_.DMXRELAX(port);
    }
    void DMXCAPTURE(Long port, Long& startCode, Long& count, Long* levels) override
    {
        note("DMXCAPTURE", port);
        inner_.DMXCAPTURE(port, startCode, count, levels);
    }
    void DMXCAPTURE2(Long port, Long& startCode, Long& count, Long* levels) override
    {
        note("DMXCAPTURE2", port);
        inner_.DMXCAPTURE2(port, startCode, count, levels);
    }
    void DMXPTCHSD(const PatchedSendArgs& a) override
    {
        note("DMXPTCHSD", a.port);
        // Runs between the log entry and the inner send, so the hook finds this call in the log
        // before the inner driver has handled it.
        if (onPatchedSend)
            onPatchedSend();
        inner_.DMXPTCHSD(a);
    }
    void DMXPTCHSD2(const PatchedSendArgs& a) override
    {
        note("DMXPTCHSD2", a.port);
        if (onPatchedSend)
            onPatchedSend();
        inner_.DMXPTCHSD2(a);
    }

    // The calls whose name starts with `prefix`.
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> r;
        // A pure prefix match: "DMXPTCHSD" also returns the DMXPTCHSD2 entries, and an empty
        // prefix returns the whole log.
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                r.push_back(c);
        return r;
    }

private:
    void note(const char* name, Long port) { calls.push_back(std::string(name) + " " + std::to_string(port)); }
    DriverLibrary& inner_;
};

// The simulated machine and the library's state; `bus` starts empty.
struct SimulatedDriver {
    SimulatedDriver()
    {
        auto owned = std::make_unique<ioport::SimBus>();
        // Taken before the move below, which leaves `owned` empty.
        bus = owned.get();
        core = std::make_unique<driver::DriverCore>(std::move(owned));
        library = std::make_unique<DriverLibraryOver<driver::DriverCore>>(*core);
        recorder = std::make_unique<RecordingDriver>(*library);
    }
    // Not owned: valid only as long as `core` lives.
    ioport::SimBus* bus = nullptr;
    // Each of these refers to the one before it, so the order of declaration matters: destruction
    // runs backwards, recorder first and core last.
    std::unique_ptr<driver::DriverCore> core;
    std::unique_ptr<DriverLibrary> library;
    std::unique_ptr<RecordingDriver> recorder;
};

} // namespace stagora::test
