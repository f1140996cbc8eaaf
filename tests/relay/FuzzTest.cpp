// Mutated command lines and command files never crash the show player
// server and never hang it.

#include "dmx/engine/TextUtil.h"
#include "relay/RelayRig.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora::relay {
namespace {

// Waits of any length end: every sleep is longer than the one before.
class RacingClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    double monotonicSeconds() const override { return now_; }
    CivilDateTime now() const override { return {}; }
    // The least step doubles with each call: the 20th sleep adds at least a second and the 30th
    // about 18 minutes. A wait cut into tiny slices therefore ends after a few dozen of them.
    void sleepFor(double seconds) override
    {
        step_ *= 2;
        now_ += std::max(seconds, step_);
    }

private:
    double now_ = 0;
    double step_ = 1e-6;
};

// NET would reach for the network: such lines are turned into no command.
std::string WithoutNet(const std::string& text)
{
    std::string out;
    std::size_t from = 0;
    // The last part is handled even when it is empty. Then cr is the text's size, from moves one
    // past it and the loop ends.
    while (from <= text.size()) {
        std::size_t cr = text.find('\r', from);
        if (cr == std::string::npos)
            cr = text.size();
        std::string line = text.substr(from, cr - from);
        // After CR LF the line starts behind the LF.
        const std::size_t start = from > 0 && !line.empty() && line[0] == '\n' ? 1 : 0;
        // The line is split by the program's own function, so a NET followed by a tab or an equals
        // sign is found just as the command would find it. Three letters are compared, which
        // catches "network" too.
        CommandWordTable words;
        SplitCommandWords(words, std::string_view(line).substr(start));
        if (ToUpperAscii(words[1].substr(0, 3)) == "NET")
            line.insert(start, "X");
        // A CR is put back just where one stood, so text without NET comes out unchanged.
        out += line + (cr < text.size() ? "\r" : "");
        from = cr + 1;
    }
    return out;
}

TEST(RelayFuzz, MutatedCommandLinesAndFiles)
{
    test::TempFolder dir;
    const std::vector<std::string> lines = {
        "SER 2 cfd", "SCR 1,9600,n,8,1 cfd", "SBR 1 99 102 100 13", "SBH 1,9600,n,8,1  6366640D",
        "SHF6366640D", "SCH10335351200", "SCS 1 3 5 0", "HEL", "VER", "SFL " + dir.file("f.sfl"),
    };
    // The file runs itself, which takes the mutated lines down to the depth limit.
    const std::string file = "SBH 1 8101044701020304FF\r\nDELAY 2.5\r\nSBR 2 1 2 3\r\nSCS 1 3 5 0\r\n"
                             "SFL " + dir.file("f.sfl") + "\r\nREM x\r\n";
    // A fixed seed repeats the same mutations in every run, so a failure can be found again.
    std::mt19937 rng(60);
    // Writing the file is the slow part: fewer files than lines.
    for (int i = 0; i < 3000; ++i) {
        // A new clock each round sets the doubling step back to its small start.
        RacingClock clock;
        test::CountingPump pump;
        test::FakePrompts prompts;
        test::ScriptedComm comm{clock};
        Relaydeck deck({clock, pump, prompts, comm, nullptr, dir.folder()});
        // Round 0 writes the file, so it exists before any SFL line needs it. The filter comes
        // after the mutation, which could itself produce a NET.
        if (i % 10 == 0)
            dir.write("f.sfl", WithoutNet(test::MutateBytes(file, rng)));
        deck.Main(WithoutNet(test::MutateBytes(lines[rng() % lines.size()], rng)));
    }
}

TEST(RelayFuzz, MutatedDeviceAnswersCodeFilesAndRelayWords)
{
    test::TempFolder dir;
    // Built from a list because the answer holds zero bytes, at which a plain literal would end.
    const std::string position = test::Bytes({0x90, 0x50, 0x0F, 0x0A, 0x01, 0x02, 0x00, 0x00, 0x03, 0x04, 0xFF});
    const std::string zoom = test::Bytes({0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF});
    std::mt19937 rng(61);
    for (int i = 0; i < 1500; ++i) {
        RacingClock clock;
        test::CountingPump pump;
        test::FakePrompts prompts;
        test::ScriptedComm comm{clock};
        auto bus = ioport::SimBus::withRelayBoards();
        Relaydeck deck({clock, pump, prompts, comm, bus.get(), dir.folder()});
        switch (i % 4) {
        case 0:
            // This case runs when i is a multiple of 4, so the code file is written in every tenth
            // of its rounds, the first included.
            if (i % 40 == 0)
                dir.write("tv.ir", test::MutateBytes("first\r\nAABB0102030405060708\r\n", rng));
            // The path is added after the mutation and stays whole, so the file can still be
            // found.
            deck.Main(WithoutNet(test::MutateBytes("IRS 1 ", rng) + dir.file("tv.ir")));
            break;
        case 1:
            comm.replies = {test::MutateBytes("\x12\x0A\xFF", rng)};
            deck.Main(WithoutNet("IRL " + test::MutateBytes("1", rng)));
            break;
        case 2:
            prompts.inputs = {test::MutateBytes("1", rng), test::MutateBytes("1", rng), test::MutateBytes("10", rng)};
            prompts.files = {dir.file("preset.txt")};
            for (int k = 0; k < 6; ++k) {
                comm.replies.push_back(test::MutateBytes(position, rng));
                // Two answers joined in one reply, as when both arrive before the port is read.
                comm.replies.push_back(test::MutateBytes(zoom + position, rng));
            }
            // The command itself stays intact; here the typed answers and the device's replies are
            // what varies.
            deck.Main("VIS");
            break;
        default:
            deck.Main(WithoutNet(test::MutateBytes("PAR 1 17 1", rng)));
            break;
        }
    }
}

} // namespace
} // namespace stagora::relay
