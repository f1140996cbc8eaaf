// Text clips converted into compressed clips: frames and times come through,
// damage keeps the level of the frame before, and the old working clip stays
// whole when the text clip does not read.

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/TextClip.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stagora;

namespace {

using Frame = std::vector<std::int32_t>;

std::string Lines(const std::vector<std::string>& levels, const std::string& time)
{
    std::string text;
    for (const std::string& l : levels)
        text += l + "\r\n";
    return text + "\"          \"\r\n" + time + "\r\n";
}

std::string TextFrame(const Frame& f, const std::string& time)
{
    std::vector<std::string> levels;
    for (std::int32_t v : f)
        levels.push_back(std::to_string(v));
    return Lines(levels, time);
}

Frame Levels(std::int32_t base)
{
    Frame f(512);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = (base + std::int32_t(i)) % 256;
    return f;
}

struct Decoded {
    std::vector<Frame> frames;
    std::vector<double> times;
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    ClipReader reader;
    if (!reader.open(path))
        return d;
    Frame levels(512, 0);
    while (const auto t = reader.next(levels)) {
        d.frames.push_back(levels);
        d.times.push_back(*t);
    }
    return d;
}

} // namespace

TEST(TextClip, ConvertsEveryChangedFrameWithItsTime)
{
    test::TempFolder dir;
    Frame a = Levels(0), b = a, c = a;
    b[0] = 255;
    c[511] = 1;
    c[0] = 255;
    // The second frame repeated (no change) makes no record.
    dir.write("show.qdr", TextFrame(a, "0") + TextFrame(b, ".04") + TextFrame(b, "0.08") + TextFrame(c, "1.5"));
    std::vector<std::string> statuses;
    std::vector<bool> busy;
    std::vector<long long> sizes;
    ConvertProgress progress{[&](const std::string& s) { statuses.push_back(s); },
                             [&](bool on) { busy.push_back(on); }, [&](long long n) { sizes.push_back(n); }};
    ASSERT_TRUE(ConvertTextClip(dir.file("show.qdr"), dir.file("NIGHTCASE.QDZ"), progress));

    const Decoded d = Decode(dir.file("NIGHTCASE.QDZ"));
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0], a);
    EXPECT_EQ(d.frames[1], b);
    EXPECT_EQ(d.frames[2], c);
    EXPECT_EQ(d.times, (std::vector<double>{0, double(0.04f), 1.5}));
    EXPECT_EQ(statuses, (std::vector<std::string>{"Operating conversion please wait...", ""}));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    // One change and its five mask bytes (channel 1), nothing, then channel
    // 512: a repeat of 63 zeros, a literal of the last byte and the end.
    EXPECT_EQ(sizes, (std::vector<long long>{6, 6, 12}));
}

TEST(TextClip, DamagedLevelsKeepTheFrameBeforeAndACutFrameIsDropped)
{
    test::TempFolder dir;
    Frame a = Levels(10), b = Levels(20);
    std::vector<std::string> damaged;
    for (std::int32_t v : Levels(30))
        damaged.push_back(std::to_string(v));
    damaged[0] = "x";
    damaged[1] = "";
    damaged[2] = "256";
    damaged[3] = "-1";
    std::vector<std::string> cut(damaged.begin(), damaged.begin() + 100);
    dir.write("d.qdr", TextFrame(a, "0") + TextFrame(b, "1") + Lines(damaged, "2") + Lines(cut, "3").substr(0, 400));
    ASSERT_TRUE(ConvertTextClip(dir.file("d.qdr"), dir.file("w.qdz")));

    const Decoded d = Decode(dir.file("w.qdz"));
    ASSERT_EQ(d.frames.size(), 3u);
    Frame expected = Levels(30);
    for (std::size_t ch = 0; ch < 4; ++ch)
        expected[ch] = b[ch]; // the frame just before, not the one two back
    EXPECT_EQ(d.frames[2], expected);
    EXPECT_EQ(d.times.back(), 2.0);
}

TEST(TextClip, AClipThatDoesNotReadLeavesTheWorkingClipWhole)
{
    test::TempFolder dir;
    dir.write("w.qdz", "old clip");
    const Frame a = Levels(0);
    const std::string halfFrame = TextFrame(a, "0").substr(0, 300);
    for (const std::string& text : {std::string(), halfFrame}) {
        dir.write("bad.qdr", text);
        EXPECT_FALSE(ConvertTextClip(dir.file("bad.qdr"), dir.file("w.qdz")));
        EXPECT_EQ(dir.read("w.qdz"), "old clip");
    }
    EXPECT_FALSE(ConvertTextClip(dir.file("missing.qdr"), dir.file("w.qdz")));
    EXPECT_EQ(dir.read("w.qdz"), "old clip");
}
