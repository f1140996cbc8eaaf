// A chaser stopped on the running console: what the driver sends before and
// after the stop. Channels that the last change wins stay where they stand,
// whichever layer moved them last; the dimmers the chaser brought up go out.

#include "StartedConsole.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora {
namespace {

struct ReleaseCase {
    const char* name;
    Long type;          // dimmer type of the channel
    Long crossfade;     // Preset A's level, sent first
    Long chaser;        // the chaser's level, sent next
    Long crossfadeThen; // -1, or a crossfade level sent after the chaser's
    Long groupThen;     // -1, or a group level sent after the chaser's
    int before;         // sent while the chaser runs
    int after;          // sent once it stopped
};

// Channels 1..n of the table are placed from channel 200 on, out of the demo
// show's fixtures; type 30 is last change wins without the grand master.
const ReleaseCase kCases[] = {
    {"moving light, the chaser moved it last", 30, 76, 80, -1, -1, 80, 80},
    {"moving light, the chaser moved it last over a dark Preset A", 30, 0, 80, -1, -1, 80, 80},
    {"moving light the chaser never moved", 30, 120, 0, -1, -1, 120, 120},
    {"moving light, Preset A moved it after the chaser", 30, 76, 80, 40, -1, 40, 40},
    {"moving light, a group moved it after the chaser", 30, 76, 80, -1, 50, 50, 50},
    {"16-bit pan, coarse byte", 50, 10, 0x12, -1, -1, 0x12, 0x12},
    {"16-bit pan, fine byte", 50, 200, 0x34, -1, -1, 0x34, 0x34},
    {"dimmer the chaser brought up", 10, 0, 200, -1, -1, 200, 0},
    {"dimmer under Preset A", 10, 90, 200, -1, -1, 200, 90},
};

TEST(ChaserRelease, StoppedChaserLeavesMovingLightsAndTakesItsDimmersOut)
{
    struct Stop {
        const char* name;
        std::vector<std::string> lines;
    };
    const Stop stops[] = {
        {"CHASER1 OFF", {"Chaser1 OFF"}},
        {"CHASER1 TOG", {"Chaser1 TOG"}},
        {"CHASER1 REL", {"Chaser1 REL"}},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        test::StartedConsole c;
        ShowMemory& m = c.mem();
        const long first = 200;
        auto out = [&m](long ch) { return int(m.ExternalMap[kOutputBlock + ch - 1]); };
        auto send = [&c] { c.console().output().SendOutput(); };
        c.run("Chaser1 CUE 1");
        c.run("Chaser1 INT 1000"); // no step of its own while the test looks
        c.run("Chaser1 ON");
        ASSERT_EQ(m.ChaserRunning[1], -1);
        // The driver remembers what each layer last held on a slot, across
        // consoles in one process: every layer moves to 1 and then to 0, so
        // the slots start from 0 with no layer ahead.
        for (const Long level : {1, 0}) {
            std::unique_lock lock(m.OutputLock);
            for (long i = 0; i < long(std::size(kCases)); ++i) {
                const long ch = first + i;
                ASSERT_EQ(m.PatchChannel[ch], ch);
                for (long f = 1; f <= m.FixtureCount; ++f)
                    ASSERT_FALSE(ch >= m.Fixtures[f].FirstChan && ch <= m.Fixtures[f].LastChan);
                m.DimmerType[ch] = kCases[i].type;
                m.OutputLayer[ch] = m.ExternalLayer[ch] = m.GroupLayer[ch] = level;
                for (int n = 1; n <= kMaxChasers; ++n)
                    m.ChaserLayers[std::size_t(n)][ch] = level;
            }
            lock.unlock();
            send();
        }
        {
            std::lock_guard lock(m.OutputLock);
            for (long i = 0; i < long(std::size(kCases)); ++i)
                m.OutputLayer[first + i] = kCases[i].crossfade;
        }
        send();
        {
            std::lock_guard lock(m.OutputLock);
            for (long i = 0; i < long(std::size(kCases)); ++i)
                m.ChaserLayers[1][first + i] = kCases[i].chaser;
        }
        send();
        {
            std::lock_guard lock(m.OutputLock);
            for (long i = 0; i < long(std::size(kCases)); ++i) {
                if (kCases[i].crossfadeThen >= 0)
                    m.OutputLayer[first + i] = kCases[i].crossfadeThen;
                if (kCases[i].groupThen >= 0)
                    m.GroupLayer[first + i] = kCases[i].groupThen;
            }
        }
        send();
        for (long i = 0; i < long(std::size(kCases)); ++i)
            ASSERT_EQ(out(first + i), kCases[i].before) << kCases[i].name << ": the driver's merge as set up";

        for (const std::string& line : stop.lines)
            c.run(line);
        for (long i = 0; i < long(std::size(kCases)); ++i)
            EXPECT_EQ(out(first + i), kCases[i].after) << kCases[i].name;
        // Later sends keep them there until another layer moves them.
        send();
        for (long i = 0; i < long(std::size(kCases)); ++i)
            EXPECT_EQ(out(first + i), kCases[i].after) << kCases[i].name << ", sent again";
    }
}

} // namespace
} // namespace stagora
