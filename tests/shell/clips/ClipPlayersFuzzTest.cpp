// Damaged clips never crash the console, always end, and give the console
// its channel count back.

#include "ClipFiles.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora {
namespace {

using test::ClipBytes;
using test::ClipRig;

std::string GoodCompressedClip()
{
    ClipBytes clip(16);
    clip.raw({130, 255, 255, 128}).repeat(100, 16).time(0);
    for (int f = 1; f <= 20; ++f)
        clip.raw({129, 0xA5, 0, 7, 128}).repeat(f, 4).time(float(f) * 0.01f);
    return clip.bytes;
}

std::string GoodTextClip()
{
    std::string text;
    for (int f = 0; f < 10; ++f) {
        for (int c = 1; c <= 16; ++c)
            text += std::to_string((c * f) % 256) + "\r\n";
        text += "\"          \"\r\n" + std::to_string(f * 0.01) + "\r\n";
    }
    return text;
}

TEST(ClipPlayersFuzz, MutatedClipsPlayToAnEndWithoutHarm)
{
    std::mt19937 rng(30);
    const std::string qdz = GoodCompressedClip(), qdr = GoodTextClip();
    for (int i = 0; i < 400; ++i) {
        ClipRig r;
        r.mem->ChannelCount = 16;
        const bool compressed = i % 2 == 0;
        const std::string bytes = test::MutateBytes(compressed ? qdz : qdr, rng);
        r.play(std::string(compressed ? "QDZ  " : "QDR  ") + r.file("clip", bytes));
        // Frame times of a damaged clip may lie anywhere: Esc ends what a
        // minute has not.
        r.run(60);
        r.clips.Stop();
        r.run(0.05);
        ASSERT_FALSE(r.clips.Playing()) << i;
        EXPECT_EQ(r.mem->ChannelCount, 16) << i;
    }
}

} // namespace
} // namespace stagora
