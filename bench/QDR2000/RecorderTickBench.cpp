// One recorder tick at 2048 channels: four cards captured, the frame compared
// with the one before and its record written. A frame at 44 Hz lasts 22.7 ms.
#include "dmx/QDR2000/Player.h"
#include "driver/DriverCore.h"
#include "platform/ioport/SimBus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace stagora;
using namespace stagora::qdr;

// Every reading is a second later, so that every poll is a tick.
class SteppingClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 3600 + now_; }
    double monotonicSeconds() const override { return now_ += 1; }
    CivilDateTime now() const override { return {}; }
    void sleepFor(double) override {}

private:
    mutable double now_ = 0;
};

class SilentPrompts final : public Prompts {
public:
    MsgResult messageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override { return MsgResult::Ok; }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
};

void BM_RecorderTick(benchmark::State& state)
{
    char templ[] = "/tmp/qdr2000-bench-XXXXXX";
    const std::string folder = std::string(::mkdtemp(templ)) + "/";
    std::ofstream(folder + "QDR2000.CFG") << "\"1\",3072\r\n\"2\",3080\r\n\"3\",3088\r\n\"4\",3096\r\n";
    auto bus = std::make_unique<ioport::SimBus>();
    std::vector<ioport::SimCard*> cards;
    for (const int32_t port : {3072, 3080, 3088, 3096})
        cards.push_back(&bus->addCard(port));
    driver::DriverCore core(std::move(bus));
    PlayerDriverOver<driver::DriverCore> driver(core);
    SimCardDriver cardDriver;
    SteppingClock clock;
    SilentPrompts prompts;
    Player player({driver, cardDriver, clock, prompts, folder, {}});
    player.StartPlayer();
    if (player.FrameChannels != 2048) {
        state.SkipWithError("the four cards were not found");
        return;
    }

    std::mt19937 rng(2048);
    std::vector<uint8_t> levels(512);
    player.PressButton(1);
    for (auto _ : state) {
        state.PauseTiming();
        // A tenth of the channels move between two frames.
        for (ioport::SimCard* card : cards) {
            for (int k = 0; k < 51; ++k)
                levels[rng() % levels.size()] = uint8_t(rng());
            card->receive(1, 0, levels);
        }
        state.ResumeTiming();
        player.Poll();
    }
    player.PressButton(3);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecorderTick);

} // namespace
