// Ticking Mode > "&Map External Memory" on a still stage: the programs that
// follow the shared map (the visualiser, the status report) see what is on
// stage at once, under either engine and while the output is frozen, not
// only at the next change of levels.
#include "StartedConsole.h"

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/OutputModes.h"
#include "platform/sharedmem/SharedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace stagora::test {
namespace {

TEST(MapTick, TickingTheMapPublishesTheStillStageAtOnce)
{
    struct Case {
        const char* name;
        int engine;
        bool frozen;
    };
    const Case cases[] = {
        {"internal engine", 0, false},
        {"multimedia engine", 1, false},
        {"internal engine, frozen", 0, true},
        {"multimedia engine, frozen", 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartedConsole c;
        CrossfadeEngine& engine = c.console().crossfade();
        if (k.engine == 1) {
            ASSERT_TRUE(c.useStepTimer());
        }
        SharedMemory map = SharedMemory::openExisting(kExternalMapName, kExternalMapSize);
        ASSERT_TRUE(map.isOpen());
        auto level = [&](int slot) { return int(map.data()[kOutputBlock + slot - 1]); };
        // Another program overrides slot 40; the console must keep its word.
        map.data()[39] = 1;
        map.data()[kOverrideLevelsBlock + 39] = 77;

        // A still stage: channels 1 and 13 at full, 3 at 40 %.
        c.run("CNL 1 100");
        c.run("CNL 3 40");
        c.run("CNL 13 100");
        if (k.frozen)
            c.run("FRZ 1");
        // Whatever an earlier console left in the block is gone.
        std::fill_n(map.data() + kOutputBlock, kExternalBlockSize, 0);
        c.runFor(0.5);
        ASSERT_EQ(level(1), 0) << "nothing published before the tick";

        OutputModes& modes = c.console().outputModes();
        modes.UpdateModeMenuChecks();
        ASSERT_FALSE(modes.ItemChecked(kModeMapExternal));
        modes.ApplyModeMenuItem(kModeMapExternal);
        EXPECT_EQ(level(1), 255) << "the stage, at once";
        EXPECT_EQ(level(3), 102);
        EXPECT_EQ(level(13), 255);
        EXPECT_EQ(level(2), 0);
        EXPECT_EQ(int(map.data()[39]), 1) << "the other program's override stays";
        EXPECT_EQ(int(map.data()[kOverrideLevelsBlock + 39]), 77);
        if (k.engine == 1)
            engine.StopStepTimer();
    }
}

} // namespace
} // namespace stagora::test
