// The crossfade engine switched from the configuration panel's hardware page
// of the running console. Opened while nothing fades, the page's box stays
// clickable when a fade starts; a click then must leave the engine, its
// timers and the tick as they were, so that the fade under way, the next GO
// and the chasers all go on moving.

#include "StartedConsole.h"
#include "WindowRig.h"

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/StepHold.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/ui/ConfigPanelWindow.h"
#include "platform/sharedmem/SharedMemory.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace stagora::test {
namespace {

constexpr const char* kRefused = "Invalid operation during crossfade, Stop crossfade and try again";

bool Fading(StartedConsole& c) { return c.mem().CrossfadeState >= 0; }

// A GO plays the next cue to its end: the stage shows that cue's levels
// and some channel moved to get there.
void ExpectTheNextGoToPlay(StartedConsole& c)
{
    ShowMemory& m = c.mem();
    std::vector<long> before(17);
    {
        std::lock_guard lock(m.OutputLock);
        for (long ch = 1; ch <= 16; ++ch)
            before[std::size_t(ch)] = m.OutputLayer[ch];
    }
    c.console().GoButtonPressed();
    ASSERT_TRUE(Fading(c));
    ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); })) << "the GO never ended";
    bool moved = false;
    std::lock_guard lock(m.OutputLock);
    for (long ch = 1; ch <= 16; ++ch) {
        EXPECT_EQ(m.OutputLayer[ch], m.CueLevels(ch, int(m.CurrentCue))) << "channel " << ch;
        moved = moved || m.OutputLayer[ch] != before[std::size_t(ch)];
    }
    EXPECT_TRUE(moved);
}

// Chaser 1 takes three steps of its own.
void ExpectAChaserToStep(StartedConsole& c)
{
    c.run("Chaser1 INT 0.1");
    c.run("Chaser1 ON");
    ASSERT_EQ(c.mem().ChaserRunning[1], -1);
    int steps = 0;
    int cue = -1;
    const bool stepped = PulseUntil(c, [&] {
        std::lock_guard lock(c.mem().OutputLock);
        if (c.mem().ChaserCurrentCue[1] != cue) {
            cue = c.mem().ChaserCurrentCue[1];
            ++steps;
        }
        return steps > 3;
    });
    EXPECT_TRUE(stepped) << "the chaser stands still";
    c.run("Chaser1 OFF");
}

// The engine in force with the timers that drive it, and nothing of the other.
void ExpectEngine(StartedConsole& c, int engine)
{
    EXPECT_EQ(c.mem().MmTimerEngine, engine);
    EXPECT_EQ(c.mem().StepTimerId > 0, engine == 1);
    EXPECT_EQ(c.console().chasers().Timer3Enabled, engine == 0);
    EXPECT_EQ(c.console().configPanel().Check2.value(), engine == 1);
}

// The step thread ends before the console does, however the test ends.
struct StepTimerStopped {
    Console& c;
    explicit StepTimerStopped(StartedConsole& started) : c(started.console()) {}
    explicit StepTimerStopped(Console& console) : c(console) {}
    ~StepTimerStopped() { c.crossfade().StopStepTimer(); }
};

// The operator's road, from either engine: the hardware page opened while
// nothing fades, a GO, then a click on "High Resolution Timer" during the
// fade. The click is turned away with the box and changes nothing; the fade
// ends, the next GO plays and a chaser steps. With no fade running the box
// then switches, both ways, and playback follows the new engine.
TEST(EngineSwitch, AClickDuringAFadeChangesNothingAndOneAfterItSwitches)
{
    for (const int engine : {0, 1}) {
        SCOPED_TRACE("engine " + std::to_string(engine));
        StartedConsole c;
        StepTimerStopped stopped(c);
        ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); }));
        // Short fades: the step thread fades in real time.
        for (int k = 1; k <= c.mem().CueCount; ++k)
            for (int t : {1, 2})
                c.mem().CueTimes(t, k) = 0.4;
        Configurazione& panel = c.console().configPanel();
        panel.Load();
        panel.SelectPage(2);
        ExpectEngine(c, 0);
        if (engine == 1) {
            panel.Check2.setValue(true);
            ExpectEngine(c, 1);
        }
        ASSERT_TRUE(panel.Check2.enabled());

        c.console().GoButtonPressed();
        ASSERT_TRUE(Fading(c));
        c.rig->prompts.log.clear();
        panel.Check2.setValue(engine == 0);
        ASSERT_EQ(c.rig->prompts.log.size(), 1u);
        EXPECT_EQ(c.rig->prompts.log[0].text, kRefused);
        ExpectEngine(c, engine);
        ASSERT_TRUE(Fading(c)) << "the fade under way was cut short";
        ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); })) << "the fade under way never ended";
        ExpectTheNextGoToPlay(c);
        ExpectAChaserToStep(c);

        // Nothing fades now: the box switches to the other engine and back.
        for (const int to : {1 - engine, engine}) {
            SCOPED_TRACE("switched to " + std::to_string(to));
            panel.Check2.setValue(to == 1);
            ExpectEngine(c, to);
            ExpectTheNextGoToPlay(c);
            ExpectAChaserToStep(c);
        }
        EXPECT_EQ(c.rig->prompts.log.size(), 1u);
    }
}

// "M&erge External Memory-In to DMX-Out" running while the box switches the
// engine, either way and back: the merge moves to the new engine's carrier,
// so another program's levels go on reaching the stage through the desk's
// master and Preset B. Under either engine the console writes nothing into
// the output block that program feeds, not even on a frozen stage's publish:
// its levels never come back trimmed by the master.
TEST(EngineSwitch, TheMergeGoesOnAcrossASwitchAndLeavesTheOutsideLevelsAlone)
{
    for (const int engine : {0, 1}) {
        SCOPED_TRACE("from engine " + std::to_string(engine));
        StartedConsole c;
        StepTimerStopped stopped(c);
        ShowMemory& m = c.mem();
        ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); }));
        Configurazione& panel = c.console().configPanel();
        panel.Load();
        panel.SelectPage(2);
        if (engine == 1)
            panel.Check2.setValue(true);
        ExpectEngine(c, engine);
        SharedMemory map = SharedMemory::openExisting(kExternalMapName, kExternalMapSize);
        ASSERT_TRUE(map.isOpen());
        Byte& outside = map.data()[kOutputBlock + 4]; // the other program's level for channel 5
        auto sent = [&] {
            std::lock_guard lock(m.OutputLock);
            return int(m.ExternalMap[kOutputBlock + 4]); // what the interface last put out on slot 5
        };
        SetUnderSendLock(m, m.GrandMaster, 50);
        OutputModes& modes = c.console().outputModes();
        modes.ApplyModeMenuItem(kModeMergeExternal);
        ASSERT_TRUE(modes.ItemChecked(kModeMergeExternal));

        const struct {
            int engine, level;
        } steps[] = {{engine, 200}, {1 - engine, 160}, {engine, 120}};
        for (const auto& step : steps) {
            SCOPED_TRACE("engine " + std::to_string(step.engine) + ", level " + std::to_string(step.level));
            if (m.MmTimerEngine != step.engine)
                panel.Check2.setValue(step.engine == 1);
            ExpectEngine(c, step.engine);
            EXPECT_TRUE(modes.ItemChecked(kModeMergeExternal));
            outside = Byte(step.level);
            EXPECT_TRUE(PulseUntil(c, [&] { return sent() == step.level / 2; }))
                << "the stage at " << sent() << ", not the outside level at the master's 50 %";
            EXPECT_EQ(int(outside), step.level) << "the output written over the outside level";
            std::lock_guard lock(m.OutputLock);
            EXPECT_EQ(m.PresetB[5], step.level);
        }

        // A frozen stage published as the map is ticked again.
        c.run("FRZ 1");
        modes.ApplyModeMenuItem(kModeMapExternal);
        modes.ApplyModeMenuItem(kModeMapExternal);
        ASSERT_TRUE(modes.ItemChecked(kModeMapExternal));
        EXPECT_EQ(int(outside), 120);
        c.run("FRZ 0");
        modes.ApplyModeMenuItem(kModeMergeExternal);
        ASSERT_FALSE(modes.ItemChecked(kModeMergeExternal));
    }
}

// The same click on the window's own check box: its tick goes back with the
// box, on the hardware page opened while nothing faded.
TEST(EngineSwitch, TheWindowsTickStaysWhenTheSwitchIsRefused)
{
    WindowRig w;
    w.showDemo();
    ConfigPanelWindow* window = w.window.tools()->showConfigPanel();
    QApplication::processEvents();
    w.rig.console.configPanel().SelectPage(2);
    QCheckBox* box = nullptr;
    for (QCheckBox* b : window->findChildren<QCheckBox*>())
        if (b->text() == "High Resolution Timer")
            box = b;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    ASSERT_FALSE(box->isChecked());

    ShowMemory& m = w.rig.console.mem();
    ASSERT_LT(m.CrossfadeState, 0);
    w.rig.console.GoButtonPressed();
    ASSERT_GE(m.CrossfadeState, 0);
    w.rig.prompts.log.clear();
    box->click();
    ASSERT_EQ(w.rig.prompts.log.size(), 1u);
    EXPECT_EQ(w.rig.prompts.log[0].text, kRefused);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(m.MmTimerEngine, 0);
    EXPECT_EQ(m.StepTimerId, 0);
    EXPECT_TRUE(w.rig.console.chasers().Timer3Enabled);
}

QCheckBox* BoxCaptioned(QWidget* window, const QString& caption)
{
    for (QCheckBox* b : window->findChildren<QCheckBox*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// The hardware page built while a fade runs greys the engine box; the end of
// the fade, run out or broken off, makes it usable again, and "Start ...
// Minimized", which is the same box on the next page, is never left greyed.
TEST(EngineSwitch, APageBuiltDuringAFadeIsUsableOnceTheFadeEnds)
{
    for (const bool brokenOff : {false, true}) {
        SCOPED_TRACE(brokenOff ? "fade broken off" : "fade run out");
        WindowRig w;
        w.showDemo();
        ShowMemory& m = w.rig.console.mem();
        StepTimerStopped stopped{w.rig.console};
        ConfigPanelWindow* window = w.window.tools()->showConfigPanel();
        QApplication::processEvents();
        Configurazione& panel = w.rig.console.configPanel();

        w.rig.console.GoButtonPressed();
        ASSERT_GE(m.CrossfadeState, 0);
        panel.SelectPage(2);
        QCheckBox* engine = BoxCaptioned(window, "High Resolution Timer");
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(engine->isVisible());
        EXPECT_FALSE(engine->isEnabled()) << "the engine box is open during the fade";
        // The next page during the same fade: nothing there concerns the fade.
        panel.SelectPage(4);
        const QString minimised = QString::fromStdString(panel.Check2.caption());
        ASSERT_TRUE(minimised.startsWith("Start ") && minimised.endsWith(" Minimized")) << minimised.toStdString();
        QCheckBox* startMinimised = BoxCaptioned(window, minimised);
        ASSERT_NE(startMinimised, nullptr) << minimised.toStdString();
        EXPECT_TRUE(startMinimised->isEnabled()) << "Start Minimized is greyed";
        panel.SelectPage(2);
        ASSERT_FALSE(engine->isEnabled());

        if (brokenOff) {
            w.rig.console.crossfade().ControlCrossfade(3);
        } else {
            for (int k = 0; k < 100000 && m.CrossfadeState >= 0; ++k)
                w.rig.run(0.1);
        }
        ASSERT_LT(m.CrossfadeState, 0) << "the fade never ended";
        QApplication::processEvents();
        ASSERT_TRUE(engine->isEnabled()) << "the engine box stays greyed after the fade";
        w.rig.prompts.log.clear();
        engine->click();
        EXPECT_TRUE(w.rig.prompts.log.empty());
        EXPECT_TRUE(engine->isChecked());
        EXPECT_EQ(m.MmTimerEngine, 1);
        EXPECT_GT(m.StepTimerId, 0);
        EXPECT_FALSE(w.rig.console.chasers().Timer3Enabled);

        panel.SelectPage(4);
        ASSERT_EQ(startMinimised->text(), minimised);
        EXPECT_TRUE(startMinimised->isEnabled());
        const int before = m.StartMinimized;
        startMinimised->click();
        EXPECT_NE(m.StartMinimized, before);
    }
}

} // namespace
} // namespace stagora::test
