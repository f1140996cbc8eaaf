// libFuzzer entry for the analyser's settings reader (clang, STAGORA_FUZZ).
// One analyser serves every input, so state carried over is fuzzed too.

#include "dmx/Durareza/Virarede.h"
#include "support/Fakes.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace {

struct NoConsole final : stagora::AnalyserLink {
    bool IsConsoleInbox(long) override { return false; }
    stagora::Delivery SendToConsole(long, const std::string&) override { return stagora::Delivery::Refused; }
    bool PostToCapture(long, std::uint32_t) override { return false; }
    long CaptureOwner(long) override { return 0; }
};

struct NoCapture final : stagora::CaptureProcess {
    bool Start(const std::string&, const std::vector<std::string>&, const std::string&) override { return false; }
    long Id() override { return 0; }
    void End() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static stagora::test::FakePrompts prompts;
    static NoCapture bandtrap;
    static NoConsole link;
    // Statics are destroyed in reverse order, so the analyser goes before the three fakes it was
    // given.
    static stagora::Virarede analyser({prompts, bandtrap, link}, {"/nonexistent/", "/nonexistent/", "/nonexistent"});
    analyser.ApplyViraredeSettings(std::string(reinterpret_cast<const char*>(data), size));
    analyser.TriggerFromBands();
    return 0;
}
