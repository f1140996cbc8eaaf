// The output freeze as an operator meets it: "FRZ 1" or Mode > "Free&ze DMX
// Output" keeps the interfaces on the frozen frame while levels change, and
// releasing it ("FRZ 0", or the item un-ticked) puts the live levels on
// stage at once, under either engine.
#include "StartedConsole.h"

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/OutputModes.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

namespace stagora::test {
namespace {

int SentLevel(ShowMemory& mem, long slot)
{
    std::lock_guard lock(mem.OutputLock);
    return mem.ExternalMap[2 * kExternalBlockSize + slot - 1];
}

TEST(OutputFreeze, ReleasingTheFreezeSendsTheLiveOutputAtOnce)
{
    struct Case {
        const char* name;
        int engine;
        bool menu; // Mode > Freeze, else the FRZ line
    };
    const Case cases[] = {
        {"FRZ, internal engine", 0, false},
        {"FRZ, multimedia engine", 1, false},
        {"Mode menu, internal engine", 0, true},
        {"Mode menu, multimedia engine", 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartedConsole c;
        CrossfadeEngine& engine = c.console().crossfade();
        if (k.engine == 1) {
            ASSERT_TRUE(c.useStepTimer());
        }
        OutputModes& modes = c.console().outputModes();
        const auto freeze = [&](bool on) {
            if (!k.menu)
                c.run(on ? "FRZ 1" : "FRZ 0");
            else if (modes.UpdateModeMenuChecks(); modes.ItemChecked(kModeFreeze) != on)
                modes.ApplyModeMenuItem(kModeFreeze);
        };

        c.run("CNL 21 100");
        ASSERT_EQ(SentLevel(c.mem(), 21), 255);
        freeze(true);
        ASSERT_GT(c.mem().FreezeOutput, 0);
        c.run("CNL 21 0");
        c.run("CNL 22 100");
        EXPECT_EQ(SentLevel(c.mem(), 21), 255) << "the frozen frame stays on stage";
        EXPECT_EQ(SentLevel(c.mem(), 22), 0);

        freeze(false);
        EXPECT_EQ(c.mem().FreezeOutput, 0);
        EXPECT_EQ(SentLevel(c.mem(), 21), 0) << "the live output at once, not at the next change";
        EXPECT_EQ(SentLevel(c.mem(), 22), 255);
        if (k.engine == 1)
            engine.StopStepTimer();
    }
}

} // namespace
} // namespace stagora::test
