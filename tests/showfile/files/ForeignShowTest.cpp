// A show exported by another maker's console, loaded as the operator opens a
// show and played through the command inbox as a companion program drives
// the console: what reaches the shared external map is each cue's own levels
// through the file's patch, and nothing of the maker's own sections.

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/OutputModes.h"
#include "shell/console/ConsoleRig.h"

#include <gtest/gtest.h>

#include <array>

namespace stagora {
namespace {

using test::ConsoleRig;

constexpr int kDimmers = 12;
using DimmerLevels = std::array<int, kDimmers + 1>; // 1..12; entry 0 unused

DimmerLevels OutputOfDimmers()
{
    DimmerLevels levels{};
    auto map = SharedMemory::openExisting(kExternalMapName, kExternalMapSize);
    EXPECT_TRUE(map.isOpen());
    if (!map.isOpen())
        return levels;
    for (int d = 1; d <= kDimmers; ++d)
        levels[std::size_t(d)] = map.data()[kOutputBlock + d - 1];
    return levels;
}

TEST(ForeignShow, EveryCuePlaysItsOwnLevelsThroughTheFilesPatch)
{
    test::TempFolder dir;
    std::string show;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_FIXTURES) + "/showfile/foreign-console.asc", show));
    dir.write("foreign.asc", show);

    ConsoleRig rig(dir.path());
    Console& console = rig.console;
    console.MainWindowLoad();
    console.FaderScreenLoad("");
    console.FaderScreenActivate();
    console.OpenShowFile(dir.file("foreign.asc"));
    ASSERT_EQ(console.mem().CueCount, 3);
    EXPECT_EQ(console.mem().CueTexts[3], "Blackout");
    // Mode menu: "Map external memory".
    console.outputModes().ApplyModeMenuItem(kModeMapExternal);
    ASSERT_EQ(console.mem().MapExternalMemory, 1);
    ASSERT_NE(console.inboxHandle(), 0);

    // Dimmer d from the file's patch: 1<1, 2<2, 3<3 and 3<4 (one channel,
    // two dimmers), 4<5 at 80 percent, 6<10 at half (H80); 5<9 is not
    // patched, so channel 5 of the maker's sections could only show there.
    struct Case {
        const char* command;
        DimmerLevels dimmers;
    };
    const Case cases[] = {
        // CHAN 1/HFF 3/H80
        {"CUE 1", {0, 255, 0, 128, 128, 0, 0, 0, 0, 0, 0, 0, 0}},
        // the second section of cue 2: CHAN 2/H40 4/HFF 6/H80
        {"CUE 2", {0, 0, 64, 0, 0, 204, 0, 0, 0, 0, 64, 0, 0}},
        // the blackout cue has no CHAN line of its own
        {"CUE 3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(rig.hub.setText(winmsg::Handle(console.inboxHandle()), c.command).status, winmsg::SendStatus::Ok);
        rig.run(3.0); // the inbox's timer runs the line, the fade ends
        EXPECT_LT(console.mem().CrossfadeState, 0) << c.command;
        EXPECT_EQ(OutputOfDimmers(), c.dimmers) << c.command;
    }
}

} // namespace
} // namespace stagora
