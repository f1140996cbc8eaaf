// What reaches the panel from outside besides its panel files: the hand-off
// file and the console's status text. Mangled copies never crash it.

#include "TouchFakes.h"

#include "dmx/showfile/HandOffValues.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

TEST(PanelInputFuzz, HandOffAndStatusTexts)
{
    // The fixed seed repeats the same mutations on every run, so a failing round can be
    // reproduced.
    std::mt19937 rng(56);
    test::PanelRig rig;
    rig.link.inboxes = {900};
    rig.writeHandOff(900);
    std::string handOff;
    ReadWholeFile(rig.win + "stagora.ini", handOff);
    rig.touch.TouchPanelStartUp("");
    rig.touch.panel.Settings.GroupLevelButtons = 1;
    rig.touch.panel.Settings.ShowStatusStrip = 1;
    rig.touch.Nobeep = 1;
    for (long n = 1; n <= 48; ++n)
        rig.touch.panel.button(n).ToggleMode = 1;
    const std::string status = test::StatusText({{1, "FL"}, {2, "50"}, {48, "99"}}, {1, 8});
    for (int round = 0; round < 600; ++round) {
        // Each round mangles the intact text again, so damage does not build up from round to
        // round.
        rig.dir.write("win/stagora.ini", test::MutateBytes(handOff, rng));
        const HandOffValues v = ReadHandOffValues(rig.win);
        ASSERT_TRUE(v.found);
        // Clearing the handle makes the timer look for a console again. Only inbox 900 is live, so
        // a mangled handle must end as 0 or 900.
        rig.touch.ConsoleInboxHandle = 0;
        rig.touch.Timer1();
        ASSERT_TRUE(rig.touch.ConsoleInboxHandle == 0 || rig.touch.ConsoleInboxHandle == 900);

        rig.touch.ReceiveConsoleStatus(test::MutateBytes(status, rng));
        // However the status text is damaged, a group's caption may not grow beyond two
        // characters.
        for (int g = 1; g <= 48; ++g)
            ASSERT_LE(rig.touch.strip.Label1[std::size_t(8 + g)].Caption.size(), 2u);
    }
}

} // namespace
} // namespace stagora
