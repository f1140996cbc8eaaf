// What the operator set on stage stays there while the cue store changes:
// every road that refills the cue lists (the cue editor, the delete panel,
// the collective operations, Channels To Cues, the text editor, the
// recording panel, the media player) leaves the output as the console sent
// it, while the lists still name the cue on stage and the next one. Only the
// roads that must put a cue on stage (a show opened, the cue on stage
// deleted) change it, and GO still plays the next cue as it is stored now.
// After each road the status bar names the cue on stage and the next cue as
// they are, and Preset B, off stage, holds the next cue as stored, so that a
// hand crossfade plays it as GO would.

#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/DeletePanel.h"
#include "dmx/cues/Record.h"
#include "dmx/cues/ui/CueEditWindow.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/desk/DeskDrops.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/JoystickInput.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/MidiInbox.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/TextEditor.h"
#include "support/ScriptedSticks.h"
#include "support/WaitUntil.h"
#include "DriverFrameTap.h"
#include "WindowRig.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <iterator>
#include <utility>
#include <vector>

using namespace stagora;
namespace sent_frames = stagora::test::sent_frames;

namespace {

CueEditWindow* OpenCueEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<CueEditWindow*>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

RecordWindow* OpenRecordPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<RecordWindow*>(w); panel && panel->isVisible())
            return panel;
    return nullptr;
}

// The demo show on the console's main window, offscreen; lines go through
// the console's inbox as a companion program's do.
struct LiveStage : test::WindowRig {
    Console& console = rig.console;
    ShowMemory& mem = rig.console.mem();

    LiveStage() { showDemo(); }
    void inbox(const std::string& line)
    {
        console.inbox().SetText(line);
        play(0.1); // a CUE line waits for the inbox's 1 ms timer
    }
    void play(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.005) {
            rig.clock.advance(0.005);
            console.Pulse();
            QApplication::processEvents();
        }
    }
    // The levels as the console last sent them (slot = channel: the demo's patch is 1:1).
    int out(int channel) const
    {
        std::lock_guard lock(mem.OutputLock); // the step thread sends too
        return int(mem.ExternalMap[kOutputBlock + channel - 1]);
    }
    // Playback moves to the multimedia engine's step thread, as
    // configuration line 18 = 1 does.
    void useStepTimer()
    {
        mem.MmTimerEngine = 1;
        console.crossfade().StopFormTimers();
        console.crossfade().StartStepTimer();
        ASSERT_GT(mem.StepTimerId, 0);
    }
    ~LiveStage()
    {
        if (mem.StepTimerId > 0)
            console.crossfade().StopStepTimer();
    }
    // Channels 1..64 as sent are those of cue k; on the step thread's engine
    // a send made during its tick goes out at the next one.
    bool stageIsCue(int k)
    {
        auto isCue = [&] {
            for (int ch = 1; ch <= 64; ++ch)
                if (out(ch) != mem.CueLevels(ch, k))
                    return false;
            return true;
        };
        return test::WaitUntil(isCue, 5);
    }
    std::vector<int> stage() const
    {
        std::vector<int> levels;
        for (int ch = 1; ch <= 64; ++ch)
            levels.push_back(out(ch));
        return levels;
    }
    std::string currentText() const { return mem.CurrentCue >= 1 ? mem.CueTexts[mem.CurrentCue] : ""; }
    // The index of the cue GO plays next, 0 when none.
    int nextCue() const { return mem.CurrentCue < mem.CueCount ? mem.CurrentCue + 1 : 0; }
    // The level a Preset B fader of the shown page stands at (page 1: fader i is channel i).
    int presetBFader(int i) { return 255 - console.desk().VScroll1[std::size_t(32 + i)].value(); }
    void crossfadeByHand(int position)
    {
        console.desk().Slider4.setValue(position);
        play(0.05);
    }
    std::string panel(int n) { return console.status().text(n); }
    // "Cue on stage:" and "Next cue:" with cue index k's number and text.
    std::string onStageLine(int k) const
    {
        return mem.Messages[45] + " " + PlainForm(mem.CueNumbers[k]) + "  " + mem.CueTexts[k];
    }
    std::string nextLine(int k) const
    {
        return mem.Messages[407] + " " + PlainForm(mem.CueNumbers[k]) + "  " + mem.CueTexts[k];
    }
    // Plays until the fade under way has ended (on the step thread's engine
    // in its own time), calling watch after each stretch.
    bool playUntilFadeEnds(const std::function<void()>& watch = {})
    {
        return test::WaitUntil(
            [&] {
                play(0.05);
                if (watch)
                    watch();
                return mem.CrossfadeState < 0;
            },
            30);
    }
    // Until the fade under way has ended, on either engine.
    bool settle() { return playUntilFadeEnds(); }
    // In the cue editor: the cue numbered `cue` selected by number, New
    // Channel Level, the editor closed.
    void newChannelLevel(const std::string& cue, const char* channel, const char* percent)
    {
        console.menus().Click("menucueitem", 2);
        CueEditWindow* editor = OpenCueEditor();
        ASSERT_NE(editor, nullptr);
        rig.prompts.inputs = {cue, cue};
        editor->rangeButton()->click();
        rig.prompts.inputs = {std::string(channel), std::string(percent)};
        console.cueOperations().RunCollectiveCueOperation(0);
        editor->okButton()->click();
        play(0.1);
    }
};

// CUE 2 (5 s in): channels 1-2 at FF. Its fade ends.
struct CueTwoOnStage : LiveStage {
    CueTwoOnStage()
    {
        inbox("CUE 2");
        play(5.5);
    }
};

// Each road taken on a fresh demo stage, on either engine: check(stage, road).
template <class Roads, class Case>
void OnEachEngineAndRoad(const Roads& roads, const Case& check)
{
    for (int engine : {0, 1}) {
        for (const auto& road : roads) {
            SCOPED_TRACE(testing::Message() << road.name << ", engine " << engine);
            LiveStage s;
            if (engine == 1)
                s.useStepTimer();
            check(s, road);
        }
    }
}

TEST(CueListRefresh, NoRoadThatChangesTheStoreTakesBackALiveTrim)
{
    CueTwoOnStage s;
    ASSERT_EQ(s.mem.CurrentCue, 2);
    ASSERT_EQ(s.out(1), 255);
    const std::string onStage = s.currentText();
    auto& prompts = s.rig.prompts;

    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Road> roads = {
        {"cue editor: New Channel Level in the next cue, closed",
         [&] { s.newChannelLevel(PlainForm(s.mem.CueNumbers[s.nextCue()]), "14", "40"); }},
        {"delete panel: the last cue deleted, then OK",
         [&] {
             s.console.deletePanel().Load();
             prompts.answers = {MsgResult::Yes};
             s.console.deletePanel().DeleteClickedCue(s.mem.CueCount - 1);
             s.console.deletePanel().Ok();
         }},
        {"Sort all cue Numbers, offset 0",
         [&] {
             prompts.answers = {MsgResult::Yes};
             prompts.inputs = {std::string("0")};
             s.console.menus().Click("menucueitem", 3);
         }},
        {"Add an offset to cue numbers",
         [&] {
             prompts.inputs = {std::string("100")};
             s.console.menus().Click("menucueitem", 4);
         }},
        {"Channels To Cues, a cue stored below the one on stage",
         [&] {
             const std::string below = PlainForm(s.mem.CueNumbers[s.mem.CurrentCue] - 0.5);
             prompts.answers = {MsgResult::Yes};
             prompts.inputs = {std::string("20"), std::string("20"), std::string("100"), below, std::string("0")};
             s.console.menus().Click("menuchannelitem", 7);
         }},
        {"text editor: the show text put back into memory",
         [&] {
             std::string text;
             ASSERT_TRUE(ReadWholeFile(s.mem.AppFolder + "/stagora.asc", text));
             s.console.textEditor().setText(text);
             s.console.textEditor().UpdateToProgramMemory();
         }},
        {"recording panel: a cue stored from Preset B",
         [&] {
             s.mem.RecordTarget = 0;
             Record& panel = s.console.recordPanel();
             panel.Load();
             panel.Text4.setText("77");
             panel.RecordCue();
         }},
        {"media player: a cue copied onto a position frame",
         [&] {
             MediaPlayer& player = s.console.mediaPlayerWindow();
             player.Label5[1].setCaption("55");
             player.Combo10Selected = s.mem.CueCount - 1;
             s.mem.DragSource = 22;
             player.PositionFrameDrop(1);
         }},
    };

    // Before each road a live trim of channel 1, each another level.
    const std::pair<int, int> trims[] = {{40, 102}, {44, 112}, {48, 122}, {52, 133},
                                         {56, 143}, {60, 153}, {64, 163}, {68, 173}};
    ASSERT_EQ(std::size(trims), roads.size());
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const Road& road = roads[r];
        SCOPED_TRACE(road.name);
        s.inbox("CNL 1 " + std::to_string(trims[r].first));
        const int trimmed = trims[r].second;
        ASSERT_EQ(s.out(1), trimmed);
        // The next cue as an edit left it whose refresh is still to come
        // (the cue editor's road makes its own edit).
        ASSERT_GT(s.nextCue(), 0);
        if (r > 0)
            s.mem.CueLevels(14, s.nextCue()) = Integer(100 + r);
        const std::vector<int> before = s.stage();
        road.take();
        s.play(0.2);
        EXPECT_EQ(s.out(1), trimmed) << "the trim stands";
        EXPECT_EQ(s.stage(), before) << "the stage is as the operator left it";
        // The lists still name the cue on stage and the one after it.
        EXPECT_EQ(s.currentText(), onStage);
        EXPECT_EQ(s.console.cues().Combo1().selected, s.mem.CurrentCue - 1);
        EXPECT_EQ(s.console.cues().Combo2().selected,
                  s.mem.CurrentCue < s.mem.CueCount ? s.mem.CurrentCue : -1);
        // So does the status bar, by the numbers the cues have now.
        const std::string onStageWord = s.mem.Messages[45], nextWord = s.mem.Messages[407]; // "Cue on stage:", "Next cue:"
        EXPECT_EQ(s.panel(1), onStageWord + " " + PlainForm(s.mem.CueNumbers[s.mem.CurrentCue]) + "  " + onStage);
        const int next = s.nextCue();
        ASSERT_GT(next, 0);
        EXPECT_EQ(s.panel(2), nextWord + " " + PlainForm(s.mem.CueNumbers[next]) + "  " + s.mem.CueTexts[next]);
        if (r == 0) {
            EXPECT_EQ(s.mem.CueLevels(14, next), 102) << "40 %";
        }
        // Preset B's faders show the next cue as stored, and a hand
        // crossfade to B plays it; back at A the stage is as it was.
        for (int i = 1; i <= 32; ++i)
            EXPECT_EQ(s.presetBFader(i), s.mem.CueLevels(i, next)) << "Preset B fader " << i;
        s.crossfadeByHand(100);
        for (int ch = 1; ch <= 64; ++ch)
            EXPECT_EQ(s.out(ch), s.mem.CueLevels(ch, next)) << "channel " << ch << " at B";
        s.crossfadeByHand(0);
        EXPECT_EQ(s.stage(), before) << "back at A";
    }
}

// The next cue edited in the cue editor while Preset B is
// on stage part way stays out of Preset B (no jump on stage); edited while
// the crossfader rests at A, it reaches Preset B; levels set on Preset B by
// hand stand.
TEST(CueListRefresh, PresetBTakesAnEditedNextCueOnlyWhileOffStage)
{
    CueTwoOnStage s;
    ASSERT_EQ(s.mem.CurrentCue, 2);
    ASSERT_EQ(s.out(14), 0);
    auto newLevel = [&](const char* channel, const char* percent) { s.newChannelLevel("3", channel, percent); };
    const std::vector<int> presetAAlone = s.stage();

    // Part way to B (cue 3: 9-12 at FF; channel 1 at 3C): the stage holds.
    s.crossfadeByHand(50);
    const std::vector<int> partWay = s.stage();
    newLevel("14", "40");
    EXPECT_EQ(s.stage(), partWay) << "Preset B on stage part way is not reloaded";
    EXPECT_EQ(s.presetBFader(14), 0);
    EXPECT_EQ(s.panel(2), s.mem.Messages[407] + " 3  Scene two: back light");
    // Moved on, still off A (fully at B too), Preset B stays on stage as it is.
    for (int position : {20, 100}) {
        s.crossfadeByHand(position);
        EXPECT_EQ(s.presetBFader(14), 0) << "crossfader at " << position;
        EXPECT_EQ(s.out(14), 0) << "crossfader at " << position;
    }

    // Back at A with no further change of the store: Preset B, off stage
    // again, shows the edit, the stage is Preset A alone, and a hand
    // crossfade to B plays the edited cue.
    s.crossfadeByHand(0);
    EXPECT_EQ(s.presetBFader(14), 102) << "40 %";
    EXPECT_EQ(s.stage(), presetAAlone);
    s.crossfadeByHand(100);
    EXPECT_EQ(s.out(14), 102);
    EXPECT_EQ(s.out(9), 255);
    s.crossfadeByHand(0);

    // At A: the next edit reaches Preset B, and the stage stays.
    const std::vector<int> atA = s.stage();
    newLevel("15", "20");
    EXPECT_EQ(s.stage(), atA);
    EXPECT_EQ(s.presetBFader(14), 102) << "40 %";
    EXPECT_EQ(s.presetBFader(15), 51) << "20 %";
    s.crossfadeByHand(100);
    EXPECT_EQ(s.out(14), 102);
    EXPECT_EQ(s.out(15), 51);
    EXPECT_EQ(s.out(9), 255);
    s.crossfadeByHand(0);

    // A Preset B fader moved by hand: the operator's levels stand.
    s.console.desk().VScroll1[32 + 16].setValue(255 - 77);
    newLevel("14", "100");
    EXPECT_EQ(s.presetBFader(16), 77);
    EXPECT_EQ(s.presetBFader(14), 102);
    s.crossfadeByHand(100);
    EXPECT_EQ(s.out(16), 77);

    // Set by hand, edited part way, back at A: still the operator's levels.
    s.crossfadeByHand(50);
    newLevel("15", "100");
    s.crossfadeByHand(0);
    EXPECT_EQ(s.presetBFader(15), 51) << "20 %";
    EXPECT_EQ(s.presetBFader(16), 77);
    s.crossfadeByHand(100);
    EXPECT_EQ(s.out(15), 51);
    EXPECT_EQ(s.out(16), 77);
}

// With "Auto Seq." the crossfader at B leaves the next cue in Preset A, off
// stage: an edit of it reaches Preset A, so the crossfader back at A plays it
// as stored, on either engine. Levels set on Preset A by hand stand.
TEST(CueListRefresh, AutoSequenceBackAtAPlaysTheNextCueAsStored)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        CueTwoOnStage s;
        if (engine == 1)
            s.useStepTimer();
        s.console.desk().AutoSeqClick(true);
        s.crossfadeByHand(100);
        ASSERT_TRUE(s.stageIsCue(3));
        ASSERT_EQ(s.console.cues().Combo1().selected + 1, 4) << "Preset A holds cue 4, off stage";
        ASSERT_EQ(s.mem.PresetA[16], 255);

        // Cue 4, channel 16 to 20 % in the cue editor: the stage stays, Preset A shows it.
        s.newChannelLevel("4", "16", "20");
        EXPECT_TRUE(s.stageIsCue(3));
        EXPECT_EQ(s.mem.CueLevels(16, 4), 51);
        EXPECT_EQ(255 - s.console.desk().VScroll1[16].value(), 51) << "Preset A's fader";
        s.crossfadeByHand(0);
        EXPECT_TRUE(s.stageIsCue(4)) << "channel 16 at " << s.out(16);

        // On to B and back, a level set by hand on the cue Preset A holds
        // next: an edit of that cue leaves the operator's levels.
        s.crossfadeByHand(100);
        const int next = s.console.cues().Combo1().selected + 1;
        ASSERT_GT(next, 0);
        const std::vector<int> nextAsLoaded = [&] {
            std::vector<int> levels;
            for (int ch = 1; ch <= 64; ++ch)
                levels.push_back(int(s.mem.PresetA[ch]));
            return levels;
        }();
        s.console.desk().VScroll1[20].setValue(255 - 90);
        s.newChannelLevel(PlainForm(s.mem.CueNumbers[next]), "21", "40");
        s.crossfadeByHand(0);
        EXPECT_TRUE(test::WaitUntil([&] { return s.out(20) == 90; }, 5));
        EXPECT_EQ(s.out(21), nextAsLoaded[20]) << "not the edit's 102";
    }
}

// Edited while Preset A is mixed in part way, the cue Preset A's list names
// reaches it once the crossfader at B takes it off stage, as an edit reaches
// Preset B back at A.
TEST(CueListRefresh, PresetATakesAnEditMadeWhileMixedInOnceOffStage)
{
    CueTwoOnStage s;
    s.crossfadeByHand(50);
    const std::vector<int> partWay = s.stage();
    s.newChannelLevel("2", "16", "20");
    EXPECT_EQ(s.stage(), partWay) << "no jump on stage";
    s.crossfadeByHand(100);
    EXPECT_TRUE(s.stageIsCue(3));
    s.crossfadeByHand(0);
    EXPECT_EQ(s.out(16), 51) << "20 %";
    EXPECT_TRUE(s.stageIsCue(2));
}

// After CLR the next-cue list still names cue 3: the crossfader plays it as
// GO would, on either engine, unless levels were set on Preset B since.
TEST(CueListRefresh, AfterClearTheCrossfaderPlaysTheCueTheListNames)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        CueTwoOnStage s;
        if (engine == 1)
            s.useStepTimer();
        s.inbox("CLR");
        ASSERT_TRUE(test::WaitUntil([&] { return s.stage() == std::vector<int>(64, 0); }, 5));
        ASSERT_EQ(s.console.cues().Combo2().selected + 1, 3);
        ASSERT_EQ(s.panel(2), s.mem.Messages[407] + " 3  Scene two: back light");

        s.crossfadeByHand(50);
        EXPECT_TRUE(test::WaitUntil([&] { return s.out(9) == 128; }, 5)) << "half of FF: " << s.out(9);
        EXPECT_EQ(s.presetBFader(9), 255);
        s.crossfadeByHand(100);
        EXPECT_TRUE(s.stageIsCue(3));
        s.crossfadeByHand(0);
        EXPECT_TRUE(test::WaitUntil([&] { return s.stage() == std::vector<int>(64, 0); }, 5)) << "Preset A is dark";

        // Cleared again, a level set on Preset B by hand stands.
        s.inbox("CLR");
        s.console.desk().VScroll1[32 + 5].setValue(255 - 77);
        s.crossfadeByHand(100);
        EXPECT_TRUE(test::WaitUntil([&] { return s.out(5) == 77; }, 5));
        EXPECT_EQ(s.out(9), 0);
    }
}

// Levels set on a preset by hand and then stored as the cue its list names:
// the preset follows that cue again, so an edit of the cue reaches the stage
// when the preset goes on (GO for Preset B, the crossfader back at A for
// Preset A), on either engine and whichever road stored it.
TEST(CueListRefresh, APresetStoredAsItsListedCueFollowsThatCuesEdits)
{
    enum Side { NextCue, CueOnStage };
    struct Road {
        const char* name;
        Side side;
        std::function<void(LiveStage&)> store;
    };
    const auto recordPresetB = [](LiveStage& s) {
        s.window.faderScreen()->recordButton(false)->click();
        RecordWindow* panel = OpenRecordPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->numberField()->text().toStdString(), PlainForm(s.mem.CueNumbers[2]));
        panel->okButton()->click();
    };
    const auto dropGroupTwo = [](LiveStage& s, bool presetA) {
        s.mem.CurrentGroup = 2; // channels 9-12 at FF
        s.mem.DragSource = DragCode::Group;
        s.rig.prompts.answers = {MsgResult::Yes};
        if (presetA)
            s.console.drops().DragOnPresetA();
        else
            s.console.drops().DragOnPresetB();
    };
    const std::vector<Road> roads = {
        {"Preset B's fader 1 by hand, Preset B's Record, OK", NextCue,
         [&](LiveStage& s) {
             s.console.desk().VScroll1[32 + 1].setValue(255 - 140); // 55 %
             recordPresetB(s);
         }},
        {"a group dropped onto Preset B, Preset B's Record, OK", NextCue,
         [&](LiveStage& s) {
             dropGroupTwo(s, false);
             recordPresetB(s);
         }},
        {"CNL, then REC on the cue on stage", CueOnStage,
         [](LiveStage& s) {
             s.inbox("CNL 16 50");
             s.inbox("REC 2 5 3");
         }},
        {"CNL, then the record key's panel, OK", CueOnStage,
         [](LiveStage& s) {
             s.inbox("CNL 16 50");
             int key = 'M';
             s.console.keys().HandleKeyDown(key, 0);
             RecordWindow* panel = OpenRecordPanel();
             ASSERT_NE(panel, nullptr);
             ASSERT_EQ(panel->numberField()->text().toStdString(), PlainForm(s.mem.CueNumbers[2]));
             panel->okButton()->click();
         }},
        {"a group dropped onto Preset A, then REC", CueOnStage,
         [&](LiveStage& s) {
             dropGroupTwo(s, true);
             s.inbox("REC 2 5 3");
         }},
    };
    OnEachEngineAndRoad(roads, [&](LiveStage& s, const Road& road) {
        for (int k = 1; k <= s.mem.CueCount; ++k)
            for (int t : {1, 2})
                s.mem.CueTimes(t, k) = 0.3; // the step thread fades in real time
        const bool nextCue = road.side == NextCue;
        s.inbox(nextCue ? "CUE 1" : "CUE 2");
        ASSERT_TRUE(s.settle());
        ASSERT_EQ(s.mem.CurrentCue, nextCue ? 1 : 2);

        road.store(s);
        s.play(0.1);
        const LevelLayer& preset = nextCue ? s.mem.PresetB : s.mem.PresetA;
        for (int ch = 1; ch <= 64; ++ch)
            ASSERT_EQ(s.mem.CueLevels(ch, 2), preset[ch]) << "cue 2 stored from the preset, channel " << ch;

        if (nextCue) {
            // Cue 2's channel 20 to 50 % in the cue editor, then GO.
            s.newChannelLevel("2", "20", "50");
            s.console.crossfade().GoCrossfade();
            ASSERT_TRUE(s.settle());
            EXPECT_EQ(s.mem.CurrentCue, 2);
            EXPECT_TRUE(s.stageIsCue(2));
            EXPECT_EQ(s.out(20), 127) << "50 %";
            EXPECT_EQ(s.panel(1).rfind(s.mem.Messages[45] + " 2  ", 0), 0u) << s.panel(1);
        } else {
            // To B by hand, cue 2's channel 10 to 60 % in the cue editor, back to A.
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            s.newChannelLevel("2", "10", "60");
            s.crossfadeByHand(0);
            EXPECT_TRUE(s.stageIsCue(2));
            EXPECT_EQ(s.out(10), 153) << "60 %";
        }
    });
}

// The roads that must change the stage still do, and GO plays the next cue
// as it is stored now.
TEST(CueListRefresh, TheRoadsThatPutACueOnStageStillDo)
{
    LiveStage s;
    auto& prompts = s.rig.prompts;
    // Cue 3 on stage (4 s out): channels 9-12 full, 1 at 3C; then a trim.
    s.inbox("CUE 3");
    s.play(4.5);
    ASSERT_EQ(s.mem.CurrentCue, 3);
    ASSERT_EQ(s.out(9), 255);
    s.inbox("CNL 1 40");
    ASSERT_EQ(s.out(1), 102);

    // Deleting the cue on stage puts the cue before it (cue 2) on stage.
    s.console.deletePanel().Load();
    prompts.answers = {MsgResult::Yes};
    s.console.deletePanel().DeleteClickedCue(2);
    s.play(0.2);
    EXPECT_EQ(s.mem.CurrentCue, 2);
    EXPECT_EQ(s.out(1), 255) << "cue 2: channel 1 at FF";
    EXPECT_EQ(s.out(3), 220);
    EXPECT_EQ(s.out(9), 0) << "cue 3's back light went with it";

    // The next cue deleted (cue 4, full stage): GO plays the one after it
    // (cue 5, blackout), not the levels Preset B held.
    prompts.answers = {MsgResult::Yes};
    s.console.deletePanel().DeleteClickedCue(s.mem.CurrentCue); // the entry of index 3
    s.console.deletePanel().Ok();
    ASSERT_EQ(s.mem.CueTexts[3], "Blackout");
    s.inbox("CNL 1 40");
    s.console.crossfade().GoCrossfade();
    s.play(4);
    EXPECT_EQ(s.mem.CurrentCue, 3);
    for (int ch : {1, 3, 9, 16})
        EXPECT_EQ(s.out(ch), 0) << "channel " << ch;

    // A show opened: its first cue waits in Preset B and GO plays it.
    s.inbox("CNL 20 100");
    s.rig.prompts.answers = {MsgResult::No}; // the work above is dropped
    s.console.opener().OpenShow(test::ConsoleRig::CopyDemoShow(s.dir, "again.asc"), ShowRoad::AtWindow);
    s.play(0.2);
    EXPECT_EQ(s.mem.CurrentCue, 0);
    EXPECT_EQ(s.mem.PresetB[1], 128) << "cue 1: channels 1-8 at 80";
    s.console.crossfade().GoCrossfade();
    s.play(3.5);
    EXPECT_EQ(s.mem.CurrentCue, 1);
    EXPECT_EQ(s.out(1), 128);
    EXPECT_EQ(s.out(8), 128);
    EXPECT_EQ(s.out(20), 0);
}

// Dragged to B by hand, cue 3 is on stage: GO fades from there without a
// jump, and so does a cue asked for by number, on either engine.
TEST(CueListRefresh, GoAfterAHandCrossfadeFadesFromTheStage)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        {
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            // CFD plays cue 3, the next-cue list's: already on stage, nothing moves.
            s.inbox("CFD");
            ASSERT_GE(s.mem.CrossfadeState, 0);
            int low9 = 255, high1 = 60;
            EXPECT_TRUE(s.playUntilFadeEnds([&] {
                low9 = std::min(low9, s.out(9));
                high1 = std::max(high1, s.out(1));
            }));
            EXPECT_EQ(low9, 255) << "channel 9 stays at FF";
            EXPECT_EQ(high1, 60) << "channel 1 stays at 3C (cue 2 has it at FF)";
            EXPECT_EQ(s.mem.CurrentCue, 3);
            EXPECT_TRUE(s.stageIsCue(3));
            EXPECT_EQ(s.console.desk().Slider4.value(), 0);
            EXPECT_EQ(s.panel(2), s.nextLine(4));
        }
        {
            // CUE 4 from B: cue 4 (8 s in) rises from cue 3, no cut to it.
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            s.inbox("CUE 4");
            ASSERT_EQ(s.mem.CurrentCue, 4);
            EXPECT_LT(s.out(1), 100) << "channel 1 starts at 3C";
            EXPECT_LT(s.out(16), 40) << "channel 16 starts at 0";
        }
    }
}

// Cue 2 on stage, on either engine, for each stand of the crossfader and
// each road taken from there: check(console, stand, road).
template <class Stands, class Roads, class Case>
void OnEachEngineStandAndRoad(const Stands& stands, const Roads& roads, const Case& check)
{
    for (int engine : {0, 1}) {
        for (const auto& stand : stands) {
            for (const auto& road : roads) {
                SCOPED_TRACE(testing::Message() << road.name << " " << stand.name << ", engine " << engine);
                CueTwoOnStage s;
                if (engine == 1)
                    s.useStepTimer();
                check(s, stand, road);
            }
        }
    }
}

// Where the hand crossfader stands before a road is taken, and the cues the
// operator sees named there.
struct Stand {
    const char* name;
    std::vector<int> moves; // the crossfader's positions, in order
    bool autoSeq;
    int onStage; // the cue the stage steps from
    int next;    // the cue GO plays
};

// The hand crossfader to each of stand's positions, from cue 2 on stage at A.
void TakeStand(LiveStage& s, const Stand& stand)
{
    s.console.desk().AutoSeqClick(stand.autoSeq);
    for (int position : stand.moves)
        s.crossfadeByHand(position);
}

// The frames sent from stage on fade from it to cue k, as the fade moves:
// each channel only towards its level in cue k, never past it, and at most
// one step of the cue's time (its in time rising, its out time falling) from
// one frame to the next. A cut to another cue, or a dip of the stage, fails.
testing::AssertionResult FadeFrom(const LiveStage& s, const std::vector<int>& stage,
                                  const std::vector<sent_frames::Frame>& frames, int k)
{
    const double perSecond = double(s.mem.CrossfadeStepsPerSecond);
    for (int ch = 1; ch <= 64; ++ch) {
        const int from = stage[std::size_t(ch - 1)], to = s.mem.CueLevels(ch, k);
        const double seconds = s.mem.CueTimes(to > from ? 1 : 2, k);
        const long steps = std::lround(seconds * perSecond);
        const int step = steps > 0 ? int(std::ceil(std::abs(to - from) / double(steps))) + 1 : 255;
        int was = from;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const int level = frames[f][std::size_t(ch - 1)];
            const bool towards = (to - was) * (level - was) >= 0 && std::abs(level - was) <= std::abs(to - was);
            if (!towards || std::abs(level - was) > step)
                return testing::AssertionFailure() << "channel " << ch << " in frame " << f << ": " << was << " -> "
                                                   << level << " on the way from " << from << " to " << to
                                                   << " (a step is at most " << step << ")";
            was = level;
        }
    }
    return testing::AssertionSuccess();
}

// Each channel of every frame between the stage it left and the one it reached.
testing::AssertionResult OnTheWay(const std::vector<sent_frames::Frame>& frames, const std::vector<int>& from,
                                  const std::vector<int>& to)
{
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (std::size_t ch = 0; ch < from.size(); ++ch) {
            const int level = frames[f][ch];
            if (level < std::min(from[ch], to[ch]) || level > std::max(from[ch], to[ch]))
                return testing::AssertionFailure() << "channel " << ch + 1 << " at " << level << " in frame " << f
                                                   << ", on the way from " << from[ch] << " to " << to[ch];
        }
    return testing::AssertionSuccess();
}

// GO from stage: it fades to cue k, which the status bar then names on stage.
void ExpectGoFadesFrom(LiveStage& s, const std::vector<int>& stage, int k)
{
    sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
    s.console.GoButtonPressed();
    EXPECT_TRUE(s.playUntilFadeEnds());
    EXPECT_TRUE(FadeFrom(s, stage, sent_frames::Taken(), k));
    EXPECT_TRUE(s.stageIsCue(k));
    EXPECT_EQ(s.panel(1), s.onStageLine(k));
}

// The frames sent from stage cut to cue k: each channel holds its stage
// level, then takes the cue's, and nothing else between.
testing::AssertionResult CutFrom(const LiveStage& s, const std::vector<int>& stage,
                                 const std::vector<sent_frames::Frame>& frames, int k)
{
    for (int ch = 1; ch <= 64; ++ch) {
        const int from = stage[std::size_t(ch - 1)], to = s.mem.CueLevels(ch, k);
        bool arrived = false;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const int level = frames[f][std::size_t(ch - 1)];
            arrived = arrived || (level == to && to != from);
            if (level != to && (arrived || level != from))
                return testing::AssertionFailure() << "channel " << ch << " in frame " << f << " at " << level
                                                   << " on the cut from " << from << " to " << to;
        }
    }
    return testing::AssertionSuccess();
}

// The stage as last sent, once the send the step timer owns has gone out.
std::vector<int> SettledStage(LiveStage& s)
{
    EXPECT_TRUE(test::WaitUntil([&] { return s.mem.StepSendPending == 0; }, 5));
    return s.stage();
}

// Every frame sent from the road on: GO, CFD and CUE n fade from the stage
// the hand crossfader left, the cue keys and BAK cut from it to the cue they
// name, at A, part way and B, with "Auto Seq." and without, on either engine.
// No frame shows the next cue or half the stage first.
TEST(CueListRefresh, EveryFrameFromACueStepStartsFromTheStage)
{
    const Stand stands[] = {
        {"at A", {}, false, 2, 3},
        {"at A with Auto Seq.", {}, true, 2, 3},
        {"part way", {50}, false, 2, 3},
        {"part way back from B with Auto Seq.", {100, 50}, true, 3, 4},
        {"at B", {100}, false, 3, 3},
        {"at B with Auto Seq.", {100}, true, 3, 4},
    };
    struct Road {
        const char* name;
        bool fades;
        std::function<int(LiveStage&, const Stand&)> take; // the cue it plays
    };
    const auto key = [](LiveStage& s, int k) { s.console.keys().HandleKeyDown(k, 0); };
    const std::vector<Road> roads = {
        {"GO", true, [](LiveStage& s, const Stand& st) { s.console.GoButtonPressed(); return st.next; }},
        {"CFD", true, [](LiveStage& s, const Stand& st) { s.inbox("CFD"); return st.next; }},
        {"CUE 1", true, [](LiveStage& s, const Stand&) { s.inbox("CUE 1"); return 1; }},
        {"the next-cue key", false, [&](LiveStage& s, const Stand& st) { key(s, 'L'); return st.onStage + 1; }},
        {"the previous-cue key", false, [&](LiveStage& s, const Stand& st) { key(s, 'K'); return st.onStage - 1; }},
        {"BAK", false, [](LiveStage& s, const Stand& st) { s.inbox("BAK"); return st.onStage - 1; }},
    };
    OnEachEngineStandAndRoad(stands, roads, [](LiveStage& s, const Stand& stand, const Road& road) {
        TakeStand(s, stand);
        const std::vector<int> stage = SettledStage(s);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        const int cue = road.take(s, stand);
        if (road.fades) {
            // Half a second of the fade, or all of it.
            EXPECT_TRUE(test::WaitUntil(
                [&] {
                    s.play(0.05);
                    return s.mem.CrossfadeState < 0 || s.mem.CrossfadeStep >= 10;
                },
                30));
            EXPECT_EQ(s.mem.CurrentCue, cue);
        } else {
            EXPECT_TRUE(s.stageIsCue(cue));
        }
        const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
        ASSERT_FALSE(frames.empty());
        EXPECT_TRUE(road.fades ? FadeFrom(s, stage, frames, cue) : CutFrom(s, stage, frames, cue));
    });
}

// A show opened with the crossfader at A or at B leaves the stage as it
// was until GO, which fades from it to the new show's first cue; at A and B
// alike the status bar names no cue of the new show on stage, and its first
// cue as next.
TEST(CueListRefresh, AShowOpenedLeavesTheStageUntilGo)
{
    const Stand stands[] = {
        {"at A", {}, false, 2, 3},
        {"at B", {100}, false, 3, 3},
        {"at B with Auto Seq.", {100}, true, 3, 4},
    };
    for (int engine : {0, 1}) {
        std::string namedOnStage;
        for (const Stand& stand : stands) {
            SCOPED_TRACE(testing::Message() << stand.name << ", engine " << engine);
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            std::string show;
            ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show));
            // The other show's first cue: channels 20-23 full.
            const std::size_t first = show.find("CHAN  1@H80");
            ASSERT_NE(first, std::string::npos);
            show.replace(first, std::string("CHAN  1@H80 2@H80 3@H80 4@H80 5@H80 6@H80 7@H80 8@H80").size(),
                         "CHAN  20@HFF 21@HFF 22@HFF 23@HFF");
            s.dir.write("other.asc", show);
            TakeStand(s, stand);
            const std::vector<int> stage = SettledStage(s);
            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            s.inbox("FILEOPEN " + s.dir.file("other.asc"));
            s.play(0.2);
            ASSERT_EQ(s.mem.PresetB[20], 255) << "the other show's first cue waits in Preset B";
            EXPECT_EQ(s.mem.CurrentCue, 0);
            EXPECT_TRUE(SettledStage(s) == stage);
            const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
            const auto other = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f != stage; });
            EXPECT_TRUE(other == frames.end()) << "frame " << (other - frames.begin()) << ": channel 1 at "
                                               << (*other)[0] << ", 20 at " << (*other)[19];
            EXPECT_EQ(s.console.desk().Slider4.value(), 0);
            EXPECT_EQ(s.panel(1), s.mem.Messages[45] + " 0  ");
            EXPECT_EQ(s.panel(2), s.nextLine(1));
            if (namedOnStage.empty())
                namedOnStage = s.panel(1);
            EXPECT_EQ(s.panel(1), namedOnStage) << "as at A";

            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            s.console.GoButtonPressed();
            EXPECT_TRUE(s.playUntilFadeEnds());
            EXPECT_TRUE(FadeFrom(s, stage, sent_frames::Taken(), 1));
            EXPECT_TRUE(s.stageIsCue(1));
            EXPECT_EQ(s.panel(1), s.onStageLine(1));
        }
    }
}

// A cue chosen in Preset B's list with the crossfader at B goes on stage at
// once, and the status bar names it there. Without "Auto Seq." GO plays it
// again; with it Preset A takes the cue after it (after the last, the first:
// the show restarts), which the status bar names as next and GO, or the
// crossfader back at A, plays.
TEST(CueListRefresh, ACueChosenInPresetBsListAtBIsNamedOnStage)
{
    const struct {
        bool autoSeq;
        int chosen, next;
        bool go; // else the crossfader back at A
    } cases[] = {
        {false, 1, 1, true},
        {true, 1, 2, true},
        {true, 1, 2, false},
        {true, 5, 1, true},
        {true, 5, 1, false},
    };
    for (int engine : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.autoSeq ? "Auto Seq., " : "") << "cue " << c.chosen << " chosen, "
                                            << (c.go ? "GO" : "back at A") << ", engine " << engine);
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            ASSERT_EQ(s.mem.RestartAtLastCue, 1);
            s.console.desk().AutoSeqClick(c.autoSeq);
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            emit s.window.faderScreen()->presetBCueList()->activated(c.chosen - 1);
            s.play(0.05);
            EXPECT_TRUE(s.stageIsCue(c.chosen));
            EXPECT_EQ(s.panel(1), s.onStageLine(c.chosen));
            if (c.autoSeq) {
                EXPECT_EQ(s.mem.CurrentCue, c.chosen);
                EXPECT_EQ(s.panel(2), s.nextLine(c.next));
                EXPECT_EQ(s.console.cues().Combo1().selected + 1, c.next);
                int differing = 0; // the first channel where Preset A differs from the next cue
                for (int ch = 64; ch >= 1; --ch)
                    if (s.mem.PresetA[ch] != s.mem.CueLevels(ch, c.next))
                        differing = ch;
                EXPECT_EQ(differing, 0) << "Preset A holds the next cue";
            }
            if (c.go) {
                s.console.GoButtonPressed();
                EXPECT_TRUE(s.playUntilFadeEnds());
            } else {
                s.crossfadeByHand(0);
            }
            EXPECT_TRUE(s.stageIsCue(c.next)) << "the cue named next plays, " << s.panel(2);
            EXPECT_EQ(s.mem.CurrentCue, c.next);
        }
    }
}

// CUE 3 on stage, the crossfader dragged part way: channels 1-12 at 167 167
// 140 x 6 255 x 4. Every resend of the desk keeps that split on stage: the
// fader screen coming back after a minimise, Black Out and Light On, a
// Preset A fader moved (its own channel mixed in as the crossfader mixes);
// no frame sent on the way shows anything else, on either engine.
TEST(CueListRefresh, ASplitOfTheHandCrossfaderStaysThroughEveryResendOfTheDesk)
{
    const std::vector<int> split = {167, 167, 140, 140, 140, 140, 140, 140, 255, 255, 255, 255};
    struct Road {
        const char* name;
        std::function<void(LiveStage&)> take;
        bool darkBetween; // frames of a dark stage may come on the way
    };
    const std::vector<Road> roads = {
        {"the fader screen's window left and activated again (a minimise and restore)",
         [](LiveStage& s) {
             QWidget* w = s.window.faderScreen();
             while (w != nullptr && qobject_cast<QMdiSubWindow*>(w) == nullptr)
                 w = w->parentWidget();
             auto* sub = qobject_cast<QMdiSubWindow*>(w);
             ASSERT_NE(sub, nullptr);
             sub->mdiArea()->setActiveSubWindow(nullptr);
             s.play(0.1);
             sub->mdiArea()->setActiveSubWindow(sub);
             s.play(0.1);
         },
         false},
        {"Black Out, then Light On",
         [](LiveStage& s) {
             s.inbox("BOU");
             s.inbox("BOU");
         },
         true},
        {"Preset A's fader 20 to full", [](LiveStage& s) { s.console.desk().VScroll1[20].setValue(0); }, false},
    };
    OnEachEngineAndRoad(roads, [&](LiveStage& s, const Road& road) {
        s.inbox("CUE 3");
        ASSERT_TRUE(s.settle());
        ASSERT_TRUE(s.stageIsCue(3));
        s.crossfadeByHand(55);
        std::vector<int> stage = SettledStage(s);
        ASSERT_EQ(std::vector<int>(stage.begin(), stage.begin() + 12), split);
        ASSERT_EQ(s.console.desk().Gauge2, 55);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        road.take(s);
        // Preset A's channel 20 at full, 55 % of the way to Preset B's 0.
        if (std::string(road.name).find("fader 20") != std::string::npos)
            stage[19] = 115;
        EXPECT_TRUE(test::WaitUntil([&] { return SettledStage(s) == stage; }, 5))
            << "channel 1 at " << s.out(1) << ", 9 at " << s.out(9);
        const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
        EXPECT_FALSE(frames.empty()) << "the road resent the desk";
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const bool dark = frames[f] == std::vector<int>(64, 0);
            EXPECT_TRUE(frames[f] == stage || (road.darkBetween && dark))
                << "frame " << f << ": channel 1 at " << frames[f][0] << ", 9 at " << frames[f][8];
        }
        EXPECT_EQ(s.console.desk().Slider4.value(), 55);
        EXPECT_EQ(s.console.desk().Gauge2, 55);
    });
}

// "Auto Seq." at B leaves cue 4 in Preset A; CLR darkens the stage. Each
// road on plays the cue the off-stage list named before CLR: back at A cue
// 4, then at B cue 5; GO cue 4, the cue the status bar names.
TEST(CueListRefresh, AutoSequenceAtBAfterClearPlaysTheCueTheOffStageListNames)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        for (bool go : {false, true}) {
            SCOPED_TRACE(go ? "GO" : "crossfader back at A");
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            s.console.desk().AutoSeqClick(true);
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            ASSERT_EQ(s.console.cues().Combo1().selected + 1, 4);
            s.inbox("CLR");
            ASSERT_TRUE(test::WaitUntil([&] { return s.stage() == std::vector<int>(64, 0); }, 5));
            EXPECT_EQ(s.panel(2), s.nextLine(4));
            if (go) {
                s.inbox("CFD");
                EXPECT_EQ(s.mem.CurrentCue, 4);
                s.console.crossfade().ControlCrossfade(4); // on to its end
                EXPECT_TRUE(s.stageIsCue(4));
                continue;
            }
            // Part way and back at B the dark stage names no cue: nothing steps.
            s.crossfadeByHand(50);
            s.crossfadeByHand(100);
            s.crossfadeByHand(0);
            EXPECT_TRUE(s.stageIsCue(4)) << "channel 1 at " << s.out(1);
            EXPECT_EQ(s.mem.CurrentCue, 4);
            EXPECT_EQ(s.panel(1), s.onStageLine(4));
            EXPECT_EQ(s.panel(2), s.nextLine(5));
            s.crossfadeByHand(100);
            EXPECT_TRUE(s.stageIsCue(5));
        }
    }
}

// With "Auto Seq." the crossfader at B puts Preset B's cue on stage: the
// status bar names it and the next one, a refresh of the lists keeps them,
// GO plays the next, and so does the next drag; deleting the next cue at B
// gives Preset A the one after it.
TEST(CueListRefresh, AutoSequenceAtBNamesTheCueOnStage)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        {
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            CueStore& cues = s.console.cues();
            s.console.desk().AutoSeqClick(true);
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            EXPECT_EQ(s.mem.CurrentCue, 3);
            EXPECT_EQ(s.panel(1), s.onStageLine(3));
            EXPECT_EQ(s.panel(2), s.nextLine(4));

            cues.RefreshCueLists(); // as after any change of the store
            EXPECT_EQ(cues.Combo2().selected + 1, 3) << "the list of the preset on stage";
            EXPECT_EQ(cues.Combo1().selected + 1, 4);
            EXPECT_EQ(s.mem.PresetA[16], 255) << "Preset A still holds cue 4";
            EXPECT_EQ(s.panel(1), s.onStageLine(3));
            EXPECT_EQ(s.panel(2), s.nextLine(4));

            s.crossfadeByHand(0);
            EXPECT_TRUE(s.stageIsCue(4));
            EXPECT_EQ(s.panel(1), s.onStageLine(4));
            EXPECT_EQ(s.panel(2), s.nextLine(5));
            cues.RefreshCueLists(); // back at A the lists name the cues the usual way
            EXPECT_EQ(cues.Combo1().selected + 1, 4);
            EXPECT_EQ(cues.Combo2().selected + 1, 5);
            s.crossfadeByHand(100);
            EXPECT_TRUE(s.stageIsCue(5));
            EXPECT_EQ(s.panel(1), s.onStageLine(5));
            EXPECT_EQ(s.panel(2), s.nextLine(1)) << "the show restarts after the last cue";

            // GO plays cue 1, the next cue named.
            s.inbox("CFD");
            EXPECT_EQ(s.mem.CurrentCue, 1);
            s.console.crossfade().ControlCrossfade(4);
            EXPECT_TRUE(s.stageIsCue(1));
            EXPECT_EQ(s.panel(2), s.nextLine(2));
        }
        // Deleted at B: the next cue (Preset A takes the one after it), or
        // the cue on stage (the one before it takes the stage). Indices after
        // the deletion.
        struct Deletion {
            int deleted, onStage, next;
        } deletions[] = {{4, 3, 4}, {3, 2, 3}};
        for (const Deletion& d : deletions) {
            SCOPED_TRACE(testing::Message() << "cue " << d.deleted << " deleted");
            CueTwoOnStage s;
            if (engine == 1)
                s.useStepTimer();
            s.console.desk().AutoSeqClick(true);
            s.crossfadeByHand(100);
            ASSERT_TRUE(s.stageIsCue(3));
            s.rig.prompts.answers = {MsgResult::Yes};
            s.console.cues().AskDeleteCue(d.deleted);
            ASSERT_EQ(s.mem.CueCount, 4);
            EXPECT_TRUE(s.stageIsCue(d.onStage));
            EXPECT_EQ(s.mem.CurrentCue, d.onStage);
            EXPECT_EQ(s.console.cues().Combo1().selected + 1, d.next);
            EXPECT_EQ(s.mem.PresetA[1], s.mem.CueLevels(1, d.next)) << "Preset A holds the next cue";
            EXPECT_EQ(s.panel(2), s.nextLine(d.next));
            s.crossfadeByHand(0);
            EXPECT_TRUE(s.stageIsCue(d.next));
        }
    }
}

// With "restart at last cue" the status bar names cue 1 after the last cue,
// as the next-cue list does.
TEST(CueListRefresh, AfterTheLastCueTheStatusBarNamesTheFirst)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        CueTwoOnStage s;
        if (engine == 1)
            s.useStepTimer();
        ASSERT_EQ(s.mem.RestartAtLastCue, 1);
        s.inbox("CUE 5");
        EXPECT_TRUE(s.playUntilFadeEnds());
        EXPECT_TRUE(s.stageIsCue(5));
        EXPECT_EQ(s.console.cues().Combo2().selected, 0);
        EXPECT_EQ(s.panel(2), s.nextLine(1));
    }
}

// The roads that step the cue list by hand, at B or part way: the cue they
// step to goes on stage as it does at A, from the cue the status bar names
// (Preset B's at B), with the crossfader home and the following cue in
// Preset B, never loaded into Preset B while it is on stage.
TEST(CueListRefresh, CueStepsWithTheCrossfaderAwayFromAStepFromTheStage)
{
    struct Stand {
        const char* name;
        int position;
        bool autoSeq;
        int onStage; // the cue the stage steps from
    } stands[] = {{"at B", 100, false, 3}, {"at B with Auto Seq.", 100, true, 3}, {"part way", 50, false, 2}};
    struct Road {
        const char* name;
        std::function<int(LiveStage&, int from)> step; // the cue it puts on stage
    };
    const auto key = [](LiveStage& s, int k) { s.console.keys().HandleKeyDown(k, 0); };
    test::ScriptedSticks sticks;
    const std::vector<Road> roads = {
        {"the next-cue key", [&](LiveStage& s, int from) { key(s, 'L'); return from + 1; }},
        {"the previous-cue key", [&](LiveStage& s, int from) { key(s, 'K'); return from - 1; }},
        {"MIDI's step back", [](LiveStage& s, int from) { s.console.midiInbox().StepBackOneCue(); return from - 1; }},
        {"BAK", [](LiveStage& s, int from) { s.inbox("BAK"); return from - 1; }},
        {"the joystick's back button",
         [&](LiveStage& s, int from) {
             sticks.devices.clear();
             sticks.plug(1);
             s.console.SetJoysticks(sticks);
             s.mem.JoystickMode = 15;
             s.console.joystick().JoystickTick(); // released: armed
             sticks.stick(0).buttons = 2;
             s.console.joystick().JoystickTick();
             s.mem.JoystickMode = 0;
             return from - 1;
         }},
        {"the cue editor's right press on cue 4's row",
         [](LiveStage& s, int) {
             s.console.menus().Click("menucueitem", 2);
             EXPECT_NE(OpenCueEditor(), nullptr);
             CueEdit& edit = s.console.cueEdit();
             for (int row = 0; row < edit.RowCount(); ++row)
                 if (edit.RowCue(row) == 4)
                     edit.SetCurrentCell(row, CueEdit::Description);
             edit.EditCueCell(MouseButton::Right);
             return 4;
         }},
    };
    OnEachEngineStandAndRoad(stands, roads, [](LiveStage& s, const Stand& stand, const Road& road) {
        s.console.desk().AutoSeqClick(stand.autoSeq);
        s.crossfadeByHand(stand.position);
        const int cue = road.step(s, stand.onStage);
        s.play(0.1);
        EXPECT_TRUE(s.stageIsCue(cue)) << "channel 1 at " << s.out(1) << ", 9 at " << s.out(9);
        EXPECT_EQ(s.console.desk().Slider4.value(), 0);
        EXPECT_EQ(s.mem.CurrentCue, cue);
        EXPECT_EQ(s.panel(1), s.onStageLine(cue));
        EXPECT_EQ(s.panel(2), s.nextLine(cue + 1));
        int differing = 0; // the first channel where Preset B differs from the next cue
        for (int ch = 64; ch >= 1; --ch)
            if (s.mem.PresetB[ch] != s.mem.CueLevels(ch, cue + 1))
                differing = ch;
        EXPECT_EQ(differing, 0) << "Preset B holds the next cue";
    });
}

// Without "Auto Seq." the crossfader at B puts Preset B's cue on stage: the
// status bar names it and, as next, the cue GO plays (Preset B's again);
// back at A it names Preset A's cue and the one after it.
TEST(CueListRefresh, TheStatusBarAtBNamesPresetBsCue)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        CueTwoOnStage s;
        if (engine == 1)
            s.useStepTimer();
        s.crossfadeByHand(100);
        ASSERT_TRUE(s.stageIsCue(3));
        EXPECT_EQ(s.panel(1), s.onStageLine(3));
        EXPECT_EQ(s.panel(2), s.nextLine(3));
        s.crossfadeByHand(50);
        EXPECT_EQ(s.panel(1), s.onStageLine(3)) << "part way nothing is renamed";
        s.crossfadeByHand(0);
        EXPECT_TRUE(s.stageIsCue(2));
        EXPECT_EQ(s.mem.CurrentCue, 2);
        EXPECT_EQ(s.panel(1), s.onStageLine(2));
        EXPECT_EQ(s.panel(2), s.nextLine(3));
    }
}

// Cue 2 links to cue 5: after its fade the status bar names cue 5 as next,
// the cue GO then plays.
TEST(CueListRefresh, AfterALinkTheStatusBarNamesItsTarget)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        LiveStage s;
        if (engine == 1)
            s.useStepTimer();
        s.mem.CueStrings(2, 2) = PlainForm(s.mem.CueNumbers[5]);
        s.inbox("CUE 2");
        ASSERT_TRUE(s.settle());
        EXPECT_EQ(s.panel(1), s.onStageLine(2));
        EXPECT_EQ(s.panel(2), s.nextLine(5));
        s.inbox("CFD");
        EXPECT_EQ(s.mem.CurrentCue, 5);
        s.console.crossfade().ControlCrossfade(4); // on to its end
        EXPECT_TRUE(s.stageIsCue(5));
    }
}

} // namespace

// CUE 1 (Preset A holds cue 1, Preset B cue 2), the hand crossfader at A,
// part way or at B, REC 79 1 1 (or a cue below Preset B's, which moves it
// up the store), then the crossfader on to B and back to A.
// The REC records Preset A and sends nothing; every frame from it on moves
// each channel only from where it stood towards its level at B (and back).
// At B the stage is the cue Preset B holds, and Preset B's list and the
// status bar name that cue; at A the status bar names a cue with the stage's
// levels too. On either engine.
TEST(CueListRefresh, AfterARecPartWayTheDeskNamesTheCueOnStage)
{
    const struct {
        const char* name;
        std::vector<int> moves;
        bool autoSeq;
        double atB; // the number of the cue on stage at B
        double recorded = 79;
    } stands[] = {
        {"at A", {}, false, 1},
        {"part way", {50}, false, 2},
        {"at B", {100}, false, 2},
        {"part way with Auto Seq.", {50}, true, 2},
        {"at B with Auto Seq.", {100}, true, 2},
        {"part way, cue 1.5 recorded", {50}, false, 2, 1.5},
    };
    // The status bar's cue on stage: the index of the cue it names.
    auto named = [](LiveStage& s) {
        for (int k = 1; k <= s.mem.CueCount; ++k)
            if (s.panel(1) == s.onStageLine(k))
                return k;
        return 0;
    };
    for (int engine : {0, 1}) {
        for (const auto& stand : stands) {
            SCOPED_TRACE(testing::Message() << stand.name << ", engine " << engine);
            LiveStage s;
            if (engine == 1)
                s.useStepTimer();
            s.inbox("CUE 1");
            ASSERT_TRUE(s.settle());
            ASSERT_TRUE(s.stageIsCue(1));
            ASSERT_EQ(s.console.cues().Combo2().selected + 1, 2);
            s.console.desk().AutoSeqClick(stand.autoSeq);
            for (int position : stand.moves)
                s.crossfadeByHand(position);
            const std::vector<int> before = SettledStage(s);

            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            s.inbox("REC " + PlainForm(stand.recorded) + " 1 1");
            ASSERT_GT(CueIndexOfNumber(s.mem, stand.recorded), 0);
            EXPECT_EQ(SettledStage(s), before) << "the REC sends no other level";
            const int atB = CueIndexOfNumber(s.mem, stand.atB);
            for (int position = s.console.desk().Slider4.value() + 10; position <= 100; position += 10)
                s.crossfadeByHand(std::min(position, 100));
            s.crossfadeByHand(100);
            const std::vector<int> stageAtB = SettledStage(s);
            EXPECT_TRUE(OnTheWay(sent_frames::Taken(), before, stageAtB));
            EXPECT_TRUE(s.stageIsCue(atB)) << "channel 1 at " << s.out(1) << ", 13 at " << s.out(13);
            EXPECT_EQ(s.console.cues().Combo2().selected + 1, atB) << "Preset B's list";
            EXPECT_EQ(s.panel(1), s.onStageLine(atB)) << "the status bar at B";

            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            for (int position = 90; position >= 0; position -= 10)
                s.crossfadeByHand(position);
            const std::vector<int> stageAtA = SettledStage(s);
            EXPECT_TRUE(OnTheWay(sent_frames::Taken(), stageAtB, stageAtA));
            const int namedAtA = named(s);
            ASSERT_GT(namedAtA, 0) << s.panel(1);
            EXPECT_TRUE(s.stageIsCue(namedAtA)) << "back at A, " << s.panel(1);
        }
    }
}

// An edit of the cue list: what it does, and the number cue 3 has after it
// (0: gone).
struct ListEdit {
    const char* name;
    std::function<void(LiveStage&)> take;
    double renamed;
};

// Cue 2 on stage, cue 3 in Preset B: at A, part way and at B, on either
// engine, each edit is made. No frame of it changes the stage. The status
// bar then names what is on stage: at B the moved cue under its new number,
// one gone as no cue; and as next the cue GO plays: Preset B's own cue
// while it is mixed in, the cue after cue 2 at A or once the cue Preset B
// held is gone. GO fades from the stage to it.
void ExpectEditsOfPresetBsCueKeepTheStageAndNameIt(const std::vector<ListEdit>& edits)
{
    const Stand stands[] = {
        {"at A", {}, false, 2, 3},
        {"part way", {50}, false, 2, 3},
        {"part way with Auto Seq.", {50}, true, 2, 3},
        {"at B", {100}, false, 3, 3},
    };
    OnEachEngineStandAndRoad(stands, edits, [](LiveStage& s, const Stand& stand, const ListEdit& edit) {
        TakeStand(s, stand);
        ASSERT_EQ(s.console.cues().Combo2().selected + 1, 3);
        const std::vector<int> stage = SettledStage(s);
        const std::string cueTwo = s.mem.CueTexts[2], cueFour = s.mem.CueTexts[4];
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        edit.take(s);
        EXPECT_TRUE(SettledStage(s) == stage) << "channel 1 at " << s.out(1) << ", 9 at " << s.out(9);
        const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
        for (std::size_t f = 0; f < frames.size(); ++f)
            EXPECT_TRUE(frames[f] == stage) << "frame " << f << ": channel 1 at " << frames[f][0] << ", 9 at "
                                            << frames[f][8];

        ASSERT_EQ(s.mem.CueTexts[2], cueTwo);
        const int moved = edit.renamed != 0 ? CueIndexOfNumber(s.mem, edit.renamed) : 0;
        ASSERT_EQ(moved > 0, edit.renamed != 0);
        const int afterTwo = 3; // the cue after cue 2 now (cue 4 unless cue 3 kept its place)
        if (edit.renamed != 0 && moved != afterTwo) {
            ASSERT_EQ(s.mem.CueTexts[afterTwo], cueFour);
        }
        const bool bOnStage = stand.onStage == 3;
        const bool bMixedIn = !stand.moves.empty();
        if (bOnStage)
            EXPECT_EQ(s.panel(1), moved > 0 ? s.onStageLine(moved) : s.mem.Messages[45] + " 0  ");
        else
            EXPECT_EQ(s.panel(1), s.onStageLine(2));
        const int next = bMixedIn && moved > 0 ? moved : afterTwo;
        EXPECT_EQ(s.panel(2), s.nextLine(next));
        // Preset B's list names what Preset B holds while mixed in (no cue
        // once its cue is gone), at A the cue GO plays.
        EXPECT_EQ(s.console.cues().Combo2().selected + 1, bMixedIn ? moved : afterTwo) << "Preset B's list";

        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        s.console.GoButtonPressed();
        EXPECT_TRUE(s.playUntilFadeEnds());
        EXPECT_TRUE(FadeFrom(s, stage, sent_frames::Taken(), next));
        EXPECT_EQ(s.mem.CurrentCue, next);
        EXPECT_TRUE(s.stageIsCue(next));
        EXPECT_EQ(s.panel(1), s.onStageLine(next));
    });
}

// Cue k's number cell in the Cue Editor given `number` (a cue it replaces confirmed).
void EditNumberCell(LiveStage& s, int k, const char* number)
{
    s.console.menus().Click("menucueitem", 2);
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    CueEdit& edit = s.console.cueEdit();
    int row = 0;
    for (int r = 0; r < edit.RowCount(); ++r)
        if (edit.RowCue(r) == k)
            row = r;
    ASSERT_GT(row, 0);
    edit.SetCurrentCell(row, CueEdit::Number);
    s.rig.prompts.inputs = {std::string(number)};
    s.rig.prompts.answers = {MsgResult::Yes};
    edit.EditCueCell(MouseButton::Left);
    editor->okButton()->click();
    s.play(0.1);
}

// The Cue Editor's collective offset of the cues first to last (by number).
void OffsetCues(LiveStage& s, const char* first, const char* last, const char* offset)
{
    s.console.menus().Click("menucueitem", 2);
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    s.rig.prompts.inputs = {std::string(first), std::string(last)};
    editor->rangeButton()->click();
    s.rig.prompts.inputs = {std::string(offset)};
    s.console.cueOperations().RunCollectiveCueOperation(10);
    editor->okButton()->click();
    s.play(0.1);
}

// Cue k deleted in the delete panel (confirmed), then OK.
void DeleteWithPanel(LiveStage& s, int k)
{
    s.console.deletePanel().Load();
    s.rig.prompts.answers = {MsgResult::Yes};
    s.console.deletePanel().DeleteClickedCue(k - 1);
    s.console.deletePanel().Ok();
    s.play(0.1);
}

TEST(CueListRefresh, TheCuePresetBHoldsRenumberedInItsCellKeepsTheStageAndItsName)
{
    ExpectEditsOfPresetBsCueKeepTheStageAndNameIt({
        {"the number cell, 3 to 7", [](LiveStage& s) { EditNumberCell(s, 3, "7"); }, 7},
        {"the number cell, 4 to 3 (replacing it)", [](LiveStage& s) { EditNumberCell(s, 4, "3"); }, 0},
    });
}

TEST(CueListRefresh, TheCuePresetBHoldsOffsetKeepsTheStageAndItsName)
{
    ExpectEditsOfPresetBsCueKeepTheStageAndNameIt({
        {"the collective offset of cue 3 by 4", [](LiveStage& s) { OffsetCues(s, "3", "3", "4"); }, 7},
        {"the collective offset of every cue by 10", [](LiveStage& s) { OffsetCues(s, "1", "5", "10"); }, 13},
    });
}

TEST(CueListRefresh, TheCuePresetBHoldsDeletedLeavesItsLevelsOnStageAsNoCue)
{
    ExpectEditsOfPresetBsCueKeepTheStageAndNameIt({
        {"the delete panel",
         [](LiveStage& s) { DeleteWithPanel(s, 3); },
         0},
        {"Preset B's list dropped on the trash",
         [](LiveStage& s) {
             s.mem.DragSource = int(DragCode::PresetBCue);
             s.rig.prompts.answers = {MsgResult::Yes};
             s.console.drops().DropOnTrash();
             s.play(0.1);
         },
         0},
    });
}

// The levels of cue k on channels 1..64.
std::vector<int> CueStage(const LiveStage& s, int k)
{
    std::vector<int> levels;
    for (int ch = 1; ch <= 64; ++ch)
        levels.push_back(s.mem.CueLevels(ch, k));
    return levels;
}

// Cue 3, which Preset B holds mixed in, deleted: the hand crossfader back at
// A fades the stage to cue 2 on every frame; Preset B's list then names the
// cue after cue 2 again, the status bar as next too, and GO fades to it.
TEST(CueListRefresh, AfterPresetBsCueIsDeletedTheWayBackToAPlaysTheNextCue)
{
    const Stand stands[] = {
        {"part way", {50}, false, 2, 3},
        {"part way with Auto Seq.", {50}, true, 2, 3},
        {"at B", {100}, false, 3, 3},
    };
    const std::vector<ListEdit> deletes = {{"the delete panel", [](LiveStage& s) { DeleteWithPanel(s, 3); }, 0}};
    OnEachEngineStandAndRoad(stands, deletes, [](LiveStage& s, const Stand& stand, const ListEdit& edit) {
        TakeStand(s, stand);
        edit.take(s);
        ASSERT_EQ(s.console.cues().Combo2().selected, -1);
        const std::vector<int> gone = SettledStage(s);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        for (int position = stand.moves.back() - 10; position > 0; position -= 10)
            s.crossfadeByHand(position);
        s.crossfadeByHand(0);
        const std::vector<int> cueTwo = CueStage(s, 2);
        EXPECT_EQ(SettledStage(s), cueTwo);
        EXPECT_TRUE(OnTheWay(sent_frames::Taken(), gone, cueTwo));
        EXPECT_EQ(s.console.cues().Combo2().selected + 1, 3) << "Preset B's list names cue 4, now the third";
        EXPECT_EQ(s.panel(1), s.onStageLine(2));
        EXPECT_EQ(s.panel(2), s.nextLine(3));
        for (int ch = 1; ch <= 64; ++ch)
            ASSERT_EQ(s.mem.PresetB[ch], s.mem.CueLevels(ch, 3)) << "Preset B holds it, channel " << ch;

        ExpectGoFadesFrom(s, cueTwo, 3);
    });
}

// With "Auto Seq." at B Preset B holds the cue on stage, the current one:
// deleted, the cue before it takes the stage, as the cue on stage deleted at
// A does, and both Preset B's list and the status bar name it; GO then fades
// to the cue after it, which Preset A holds.
TEST(CueListRefresh, TheCueOnStageAtBWithAutoSequenceDeletedGivesTheStageToTheCueBefore)
{
    const Stand stands[] = {{"at B with Auto Seq.", {100}, true, 3, 4}};
    const std::vector<ListEdit> deletes = {{"the delete panel", [](LiveStage& s) { DeleteWithPanel(s, 3); }, 0}};
    OnEachEngineStandAndRoad(stands, deletes, [](LiveStage& s, const Stand& stand, const ListEdit& edit) {
        TakeStand(s, stand);
        ASSERT_EQ(s.mem.CurrentCue, 3);
        const std::vector<int> stage = SettledStage(s);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        edit.take(s);
        EXPECT_TRUE(s.stageIsCue(2));
        EXPECT_TRUE(CutFrom(s, stage, sent_frames::Taken(), 2));
        EXPECT_EQ(s.console.cues().Combo2().selected + 1, 2) << "Preset B's list";
        EXPECT_EQ(s.panel(1), s.onStageLine(2));
        EXPECT_EQ(s.panel(2), s.nextLine(3)) << "cue 4, now the third";

        ExpectGoFadesFrom(s, CueStage(s, 2), 3);
    });
}

// A cue whose text begins "NOLIGHT" changes no level by hand, as GO on it
// changes none. Cue 3 is one: from cue 2 on stage (a level set on Preset A
// by hand since) the hand crossfader to B and back keeps the stage on every
// frame and names at B cue 3, as GO would; back at A, without "Auto Seq."
// cue 2 again, with it cue 4, which the way back fades in.
TEST(CueListRefresh, ACueThatChangesNoLevelChangesNoneByHand)
{
    for (int engine : {0, 1}) {
        for (const bool autoSeq : {false, true}) {
            SCOPED_TRACE(testing::Message() << (autoSeq ? "with Auto Seq." : "without Auto Seq.") << ", engine "
                                            << engine);
            LiveStage s;
            s.mem.CueTexts[3] = "NoLight back light";
            s.console.cues().RefreshCueLists();
            if (engine == 1)
                s.useStepTimer();
            s.inbox("CUE 2");
            ASSERT_TRUE(s.settle());
            ASSERT_EQ(s.console.cues().Combo2().selected + 1, 3);
            s.console.desk().VScroll1[20].setValue(255 - 200);
            s.console.desk().AutoSeqClick(autoSeq);
            const std::vector<int> stage = SettledStage(s);
            ASSERT_EQ(stage[19], 200);

            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            for (int position = 10; position <= 100; position += 10)
                s.crossfadeByHand(position);
            EXPECT_EQ(SettledStage(s), stage);
            std::vector<sent_frames::Frame> frames = sent_frames::Taken();
            for (std::size_t f = 0; f < frames.size(); ++f)
                EXPECT_EQ(frames[f], stage) << "frame " << f << " of the way to B";
            EXPECT_EQ(s.panel(1), s.onStageLine(3)) << "at B";
            // GO there plays cue 4 after "Auto Seq.", else cue 3 again, as after any cue.
            EXPECT_EQ(s.panel(2), s.nextLine(autoSeq ? 4 : 3)) << "at B";

            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            for (int position = 90; position >= 0; position -= 10)
                s.crossfadeByHand(position);
            const std::vector<int> back = autoSeq ? CueStage(s, 4) : stage;
            EXPECT_EQ(SettledStage(s), back);
            EXPECT_TRUE(OnTheWay(sent_frames::Taken(), stage, back));
            EXPECT_EQ(s.panel(1), s.onStageLine(autoSeq ? 4 : 2)) << "back at A";
        }
    }
}

// "Auto Seq.", from cue 1 by hand to cue 2 and back, with cue 3 a cue that
// changes no level: at B Preset A takes cue 3 as the stage, so the way back
// keeps cue 2's look on every frame while the desk names cue 3, as GO on it
// would; GO then fades from there to cue 4.
TEST(CueListRefresh, AutoSequenceBackToACueThatChangesNoLevelKeepsTheStage)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        LiveStage s;
        s.mem.CueTexts[3] = "NOLIGHT back light";
        s.console.cues().RefreshCueLists();
        if (engine == 1)
            s.useStepTimer();
        s.inbox("CUE 1");
        ASSERT_TRUE(s.settle());
        s.console.desk().AutoSeqClick(true);
        const std::vector<int> cueOne = SettledStage(s), cueTwo = CueStage(s, 2);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        for (int position = 10; position <= 100; position += 10)
            s.crossfadeByHand(position);
        EXPECT_EQ(SettledStage(s), cueTwo);
        EXPECT_TRUE(OnTheWay(sent_frames::Taken(), cueOne, cueTwo));
        EXPECT_EQ(s.panel(1), s.onStageLine(2)) << "at B";

        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        for (int position = 90; position >= 0; position -= 10)
            s.crossfadeByHand(position);
        EXPECT_EQ(SettledStage(s), cueTwo);
        const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
        for (std::size_t f = 0; f < frames.size(); ++f)
            EXPECT_EQ(frames[f], cueTwo) << "frame " << f << " of the way back";
        EXPECT_EQ(s.mem.CurrentCue, 3);
        EXPECT_EQ(s.panel(1), s.onStageLine(3)) << "back at A";
        EXPECT_EQ(s.panel(2), s.nextLine(4)) << "back at A";

        ExpectGoFadesFrom(s, cueTwo, 4);
    }
}

// Where the stand leaves the status bar after an edit: the cues it names on
// stage and next, by their index before the edit; 0: no cue.
struct Named {
    int onStage, next;
};

// An edit of the cue list, and what is named after it at each stand given.
struct NamedEdit {
    const char* name;
    std::function<void(LiveStage&)> take;
    std::vector<Named> after;
};

// Cue 2 on stage (Preset A), cue 3 next (Preset B): at each stand, on either
// engine, each edit is made. No frame of it changes the stage. The status
// bar then names what is lit (levels of a cue removed are no cue) and as
// next the cue GO plays, and GO fades from the stage to it.
void ExpectEditsKeepTheStageAndNameIt(const std::vector<Stand>& stands, const std::vector<NamedEdit>& edits)
{
    OnEachEngineStandAndRoad(stands, edits, [&](LiveStage& s, const Stand& stand, const NamedEdit& edit) {
        TakeStand(s, stand);
        const Named want = edit.after.at(std::size_t(&stand - stands.data()));
        // Each cue by its text (the demo's are all different), before the edit.
        std::vector<std::string> texts;
        for (int k = 0; k <= s.mem.CueCount; ++k)
            texts.push_back(s.mem.CueTexts[k]);
        const std::vector<int> stage = SettledStage(s);
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        edit.take(s);
        EXPECT_TRUE(SettledStage(s) == stage) << "channel 1 at " << s.out(1) << ", 9 at " << s.out(9);
        const std::vector<sent_frames::Frame> frames = sent_frames::Taken();
        for (std::size_t f = 0; f < frames.size(); ++f)
            EXPECT_TRUE(frames[f] == stage) << "frame " << f << ": channel 1 at " << frames[f][0];
        const auto now = [&](int before) {
            for (int k = 1; k <= s.mem.CueCount; ++k)
                if (s.mem.CueTexts[k] == texts[std::size_t(before)])
                    return k;
            return 0;
        };
        EXPECT_EQ(s.panel(1), want.onStage > 0 ? s.onStageLine(now(want.onStage)) : s.mem.Messages[45] + " 0  ");
        const int next = now(want.next);
        ASSERT_GT(next, 0);
        EXPECT_EQ(s.panel(2), s.nextLine(next));

        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        s.console.GoButtonPressed();
        EXPECT_TRUE(s.playUntilFadeEnds());
        EXPECT_TRUE(FadeFrom(s, stage, sent_frames::Taken(), next));
        EXPECT_TRUE(s.stageIsCue(next));
        EXPECT_EQ(s.panel(1), s.onStageLine(next));
    });
}

const std::vector<Stand> kEveryStand = {
    {"at A", {}, false, 2, 3},      {"at A with Auto Seq.", {}, true, 2, 3},
    {"part way", {50}, false, 2, 3}, {"part way with Auto Seq.", {50}, true, 2, 3},
    {"at B", {100}, false, 3, 3},    {"at B with Auto Seq.", {100}, true, 3, 4},
};

// After cue 7 (the last) the demo show starts again at cue 1.
TEST(CueListRefresh, TheCuePresetAHoldsRenumberedKeepsTheStageAndItsName)
{
    const std::vector<Named> after = {{2, 1}, {2, 1}, {2, 3}, {2, 3}, {3, 3}, {3, 4}};
    ExpectEditsKeepTheStageAndNameIt(
        kEveryStand, {
                         {"the number cell, 2 to 7", [](LiveStage& s) { EditNumberCell(s, 2, "7"); }, after},
                         {"the collective offset of cue 2 by 4",
                          [](LiveStage& s) { OffsetCues(s, "2", "2", "4"); }, after},
                     });
}

// The number of the cue on stage taken by another cue: the stage is no cue,
// and GO plays the cue that took the number.
TEST(CueListRefresh, TheCuePresetAHoldsReplacedByARenumberLeavesItsLevelsOnStageAsNoCue)
{
    ExpectEditsKeepTheStageAndNameIt(kEveryStand,
                                     {
                                         {"the number cell, 4 to 2",
                                          [](LiveStage& s) { EditNumberCell(s, 4, "2"); },
                                          {{0, 4}, {0, 4}, {0, 3}, {0, 3}, {3, 3}, {3, 5}}},
                                         {"the number cell, 3 (next) to 2",
                                          [](LiveStage& s) { EditNumberCell(s, 3, "2"); },
                                          {{0, 3}, {0, 3}, {0, 3}, {0, 3}, {3, 3}, {3, 4}}},
                                     });
}

// With "Auto Seq." at B Preset A holds the next cue, cue 4: off stage, it
// follows the store as Preset B does at A.
TEST(CueListRefresh, TheNextCuePresetAHoldsEditedIsFollowedOffStage)
{
    const std::vector<Stand> stands = {{"at B with Auto Seq.", {100}, true, 3, 4}};
    ExpectEditsKeepTheStageAndNameIt(
        stands, {
                    {"the number cell, 4 to 7", [](LiveStage& s) { EditNumberCell(s, 4, "7"); }, {{3, 5}}},
                    {"the number cell, 5 to 4 (replacing it)",
                     [](LiveStage& s) { EditNumberCell(s, 5, "4"); }, {{3, 5}}},
                    {"the delete panel",
                     [](LiveStage& s) { DeleteWithPanel(s, 4); },
                     {{3, 5}}},
                });
}

// A moving light's 16-bit pan (channels 40 and 41, dimmer type 2) at
// 100/250 (25,850) in cue 96 and 101/5 (25,861) in cue 97: the hand
// crossfader dragged from A to B and back in 5 % steps, and a resend of the
// desk part way, keep the pair between its two positions, moving one way
// only, as a GO moves it; on either engine, every frame sent read from the
// shared map's output block.
TEST(CueListRefresh, TheHandCrossfaderMovesASixteenBitPairAsOneValue)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        LiveStage s;
        std::string show;
        ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show));
        const std::size_t chaser = show.find("! CHASER1");
        ASSERT_NE(chaser, std::string::npos);
        show.insert(chaser, "CUE 96\r\nTEXT Pan left\r\nUP 2\r\nDOWN 2\r\nCHAN  40@H64 41@HFA\r\n\r\n"
                            "CUE 97\r\nTEXT Pan right\r\nUP 2\r\nDOWN 2\r\nCHAN  40@H65 41@H05\r\n\r\n");
        show += "\r\n$$NCHANNEL  40 \r\n$TEXT PAN\r\n$COURB  2 \r\n";
        s.dir.write("pan.asc", show);
        s.inbox("FILEOPEN " + s.dir.file("pan.asc"));
        if (engine == 1)
            s.useStepTimer();
        ASSERT_EQ(s.mem.DimmerType[40], 2);
        s.inbox("CUE 96");
        ASSERT_TRUE(s.settle());
        const auto pan = [](const std::vector<int>& frame) { return frame[39] * 256 + frame[40]; };
        ASSERT_EQ(pan(SettledStage(s)), 25850);
        ASSERT_EQ(s.console.cues().Combo2().selected + 1, CueIndexOfNumber(s.mem, 97));

        // Every frame on the way, and the pair where each step left it.
        std::vector<int> sent, settled;
        const auto drag = [&](int from, int to) {
            sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
            for (int x = from; x != to;) {
                x += to > from ? 5 : -5;
                s.crossfadeByHand(x);
                settled.push_back(pan(SettledStage(s)));
            }
            for (const auto& frame : sent_frames::Taken())
                sent.push_back(pan(frame));
        };
        drag(0, 100);
        ASSERT_EQ(settled.back(), 25861) << "at B";
        const std::size_t there = sent.size();
        EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end())) << "A to B";
        drag(100, 50);
        // A resend of the desk part way (Black Out and back) mixes the pair as the crossfader did.
        sent_frames::Start(s.mem.ExternalMap.at(kOutputBlock));
        s.inbox("BOU");
        s.inbox("BOU");
        const std::vector<int> resent = {pan(SettledStage(s))};
        drag(50, 0);
        EXPECT_TRUE(std::is_sorted(sent.begin() + long(there), sent.end(), std::greater<>())) << "B to A";
        EXPECT_EQ(resent.front(), settled[size_t(20 + 9)]) << "part way after the resend";
        EXPECT_EQ(settled.back(), 25850) << "back at A";
        for (const std::vector<int>* values : {&sent, &settled})
            for (int v : *values) {
                EXPECT_GE(v, 25850);
                EXPECT_LE(v, 25861);
            }
    }
}
