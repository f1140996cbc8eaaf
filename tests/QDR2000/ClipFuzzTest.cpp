// Mutated clips and text clips: the decoder never writes past the levels it
// is given and always ends; the converter never crashes and writes only
// clips that decode to levels 0..255.
// STAGORA_FUZZ_ITERATIONS and STAGORA_FUZZ_SEED change the run.

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/TextClip.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <span>
#include <string_view>
#include <sstream>
#include <vector>

using namespace stagora;

namespace {

// Builds valid clips and text clips at random, damages each with one to six edits and runs them
// through the decoder and the converter. Guard words around the level buffer show stray writes,
// and a record count held to the input's length shows a reader that does not end. The iteration
// count and seed come from the environment, or are 4000 and 62 when unset or empty. Each test
// draws from a single generator, so to meet a failure again the run must start from the beginning
// with the printed seed.
long EnvNumber(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1. For n = 0 it gives 0, as n - 1 would wrap round to the largest size; a
    // caller that indexes with the result must still rule out an empty string.
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::string mutate(std::string s, std::string_view interesting)
    {
        const int steps = 1 + int(pick(6));
        for (int i = 0; i < steps; ++i) {
            switch (pick(6)) {
            case 0:
                if (!s.empty())
                    s[pick(s.size())] = char(pick(256));
                break;
            case 1:
                if (!s.empty())
                    s[pick(s.size())] = interesting[pick(interesting.size())];
                break;
            case 2:
                if (!s.empty()) {
                    const std::size_t at = pick(s.size());
                    // The length is 1 to 300, or to the end of the string if that is nearer.
                    s.erase(at, 1 + pick(std::min<std::size_t>(300, s.size() - at)));
                }
                break;
            case 3:
                if (!s.empty()) {
                    // substr stops at the end of the string by itself. The piece is a copy, so the
                    // insertion does not read from the text it is moving.
                    const std::string piece = s.substr(pick(s.size()), 1 + pick(300));
                    s.insert(pick(s.size() + 1), piece);
                }
                break;
            case 4:
                // Works on an empty string too, so text that an earlier step cut to nothing can
                // grow again.
                s.insert(pick(s.size() + 1), 1 + pick(8), interesting[pick(interesting.size())]);
                break;
            default:
                s.resize(pick(s.size() + 1));
                break;
            }
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

// Writes a full first record and up to five change records, for 512, 1024, 1536 or 2048 channels.
// A frame that draws no change adds no record.
std::string RandomClip(Mutator& m)
{
    const int channels = 512 * int(1 + m.pick(4));
    std::vector<std::int32_t> a(static_cast<std::size_t>(channels));
    std::vector<std::int32_t> b;
    for (auto& v : a)
        v = std::int32_t(m.pick(256));
    std::string clip;
    WriteClipHeader(clip, channels);
    WriteFirstFrameRecord(clip, a, 0);
    for (int f = 1; f < 6; ++f) {
        b = a;
        for (std::size_t k = m.pick(600); k > 0; --k)
            b[m.pick(b.size())] = std::int32_t(m.pick(256));
        WriteFrameRecord(clip, b, a, 0.04 * f);
        // The next record is coded against this frame, which is what a decoder holds by then.
        a = b;
    }
    return clip;
}

} // namespace

TEST(ClipFuzz, TheDecoderStaysInsideItsLevelsAndEnds)
{
    const long iterations = EnvNumber("STAGORA_FUZZ_ITERATIONS", 4000);
    const unsigned seed = unsigned(EnvNumber("STAGORA_FUZZ_SEED", 62));
    Mutator m(seed);
    test::TempFolder dir;
    constexpr std::int32_t kGuard = 0x5A5A5A5A;
    for (long i = 0; i < iterations; ++i) {
        // The length 7 is given because the list contains a zero byte, at which a plain literal
        // would end. 0x80 is the code that ends a mask.
        const std::string input = m.mutate(RandomClip(m), std::string_view("\x80\x81\xFF\x00\x01\x7F\x41", 7));
        // Callers may hand fewer levels than the mask reaches.
        const std::size_t size = i % 2 ? kClipMaxChannels : 8 * (1 + m.pick(kClipMaxMaskBytes));
        // Eight guard words lie on either side of the levels, hence size + 16 and the start at 8.
        std::vector<std::int32_t> buffer(size + 16, kGuard);
        const std::span<std::int32_t> levels(buffer.data() + 8, size);
        std::fill(levels.begin(), levels.end(), 0);

        // Straight through the decoder, with any mask size it may be handed.
        std::istringstream in(input);
        // From -20 to 279, so negative, zero and more than the 256 bytes of 2048 channels all
        // occur. The header is not cut off here: its two bytes are read as mask codes.
        const int maskBytes = int(m.pick(300)) - 20;
        std::size_t records = 0;
        // A record takes at least one byte, so more records than input bytes would mean the reader
        // no longer moves on.
        while (ReadFrameRecord(in, levels, maskBytes))
            ASSERT_LE(++records, input.size()) << "iteration " << i << ", seed " << seed;

        // And as a clip file, with the header's own size.
        if (i % 8 == 0) {
            dir.write("f.qdz", input);
            ClipReader reader;
            if (reader.open(dir.file("f.qdz"))) {
                ASSERT_TRUE(ValidClipChannels(reader.channels()));
                records = 0;
                // i is even here, so the levels have a random size and may be fewer than the
                // header's channels.
                while (reader.next(levels))
                    ASSERT_LE(++records, input.size()) << "iteration " << i << ", seed " << seed;
            }
        }
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(buffer[k], kGuard) << "iteration " << i << ", seed " << seed;
            ASSERT_EQ(buffer[buffer.size() - 1 - k], kGuard) << "iteration " << i << ", seed " << seed;
        }
        for (std::int32_t v : levels)
            ASSERT_TRUE(v >= 0 && v <= 255) << "iteration " << i << ", seed " << seed;
    }
}

TEST(ClipFuzz, TheConverterTakesAnyText)
{
    // A twentieth of the count, 200 by default, as each round builds 3 x 512 lines of text and
    // goes through files.
    const long iterations = EnvNumber("STAGORA_FUZZ_ITERATIONS", 4000) / 20;
    const unsigned seed = unsigned(EnvNumber("STAGORA_FUZZ_SEED", 62));
    Mutator m(seed);
    test::TempFolder dir;
    for (long i = 0; i < iterations; ++i) {
        std::string text;
        for (int f = 0; f < 3; ++f) {
            for (int ch = 0; ch < 512; ++ch)
                text += std::to_string(m.pick(256)) + "\r\n";
            text += "\"          \"\r\n" + std::to_string(0.04 * f) + "\r\n";
        }
        dir.write("t.qdr", m.mutate(text, "0123456789.,\"\r\n -+eE\x80"));
        // Refusing damaged text is a valid outcome. What w.qdz holds then is not looked at, as it
        // may stem from an earlier round.
        if (!ConvertTextClip(dir.file("t.qdr"), dir.file("w.qdz")))
            continue;
        ClipReader reader;
        ASSERT_TRUE(reader.open(dir.file("w.qdz"))) << "iteration " << i << ", seed " << seed;
        ASSERT_EQ(reader.channels(), 512);
        std::vector<std::int32_t> levels(512);
        int frames = 0;
        while (reader.next(levels)) {
            ++frames;
            for (std::int32_t v : levels)
                ASSERT_TRUE(v >= 0 && v <= 255);
        }
        ASSERT_GE(frames, 1);
        ASSERT_TRUE(reader.atEnd());
    }
}
