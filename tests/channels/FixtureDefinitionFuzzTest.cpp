// Beam texts come from show files: bent definitions on random channels, with
// random labels and dimmer types, must never crash or hang the fixture list's
// rebuild, and what it builds must stay within the tables' rules.
// STAGORA_FUZZ_ITERATIONS and STAGORA_FUZZ_SEED change the run.

#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "support/FuzzText.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace stagora {
namespace {

unsigned EnvNumber(const char* name, unsigned fallback)
{
    const char* v = std::getenv(name);
    return v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}

const char* const kGood[] = {"SCAN1/16", "SCAN17/16", " scan 2040/16 ", "SCAN1000/4", "SCAN5/4/extra", "SCAN17"};
const char* const kLabels[] = {"PAN", "TILT", "PAN+", "PAN+I", "PANI", "TILTI", "TILT+I", " pan ", "DIMMER", ""};

TEST(FixtureDefinitionFuzz, RebuildsStayWithinTheTables)
{
    const unsigned iterations = EnvNumber("STAGORA_FUZZ_ITERATIONS", 3000);
    std::mt19937 rng(EnvNumber("STAGORA_FUZZ_SEED", 31));
    auto mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    ToolbarFixtureSelector list(m);
    for (unsigned i = 0; i < iterations; ++i) {
        m.ChannelCount = (rng() % 2) ? 2048 : 512;
        // A few runs of definitions, bent, over random channels.
        for (int run = int(rng() % 6); run > 0; --run) {
            std::string text = kGood[rng() % std::size(kGood)];
            text = (rng() % 2) ? test::MutateBytes(text, rng) : test::Mutate(rng, text);
            const long first = 1 + long(rng() % 2048);
            const long count = 1 + long(rng() % 40);
            for (long c = first; c < first + count; ++c)
                m.ChannelBeams[c] = text;
        }
        for (int n = 0; n < 20; ++n) {
            const long c = long(rng() % 2049);
            m.ChannelTexts[c] = kLabels[rng() % std::size(kLabels)];
            m.DimmerType[c] = (rng() % 2) ? 0 : 20;
        }
        // Fresh, so that a channel naming fixture k says this rebuild built it.
        m.ChannelFixture.clear();
        list.aggiornacomboscanners();

        ASSERT_GE(m.FixtureCount, 0);
        ASSERT_LE(m.FixtureCount, kMaxFixtures);
        ASSERT_EQ(list.Entries().size(), std::size_t(m.FixtureCount + 1));
        ASSERT_EQ(m.CurrentFixture, 0);
        for (long k = 1; k <= m.FixtureCount; ++k) {
            const scanner& s = m.Fixtures[k];
            // A fixture built in full (its channels name it) has its pan and
            // its intensity inside it; a build stopped early is left as it stood.
            if (s.LastChan < s.FirstChan || m.ChannelFixture[s.FirstChan] != k || m.ChannelFixture[s.LastChan] != k)
                continue;
            if (s.PanAdr != 0) {
                EXPECT_GE(s.PanAdr, s.FirstChan);
                EXPECT_LE(s.PanAdr, s.LastChan);
            }
            if (s.DimAdr != 0) {
                EXPECT_GE(s.DimAdr, s.FirstChan);
                EXPECT_LE(s.DimAdr, s.LastChan);
            }
        }
        if (rng() % 4 == 0) {
            m.ChannelBeams.clear();
            m.Fixtures.clear();
        }
    }
}

} // namespace
} // namespace stagora
