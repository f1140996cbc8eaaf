// Every answer box of the suite turned down (Cancel, Escape or its close
// button: the box answers nothing): what the road that opened it had set
// stays as it was, and no further box comes. Then a few boxes answered
// empty with OK, which keep doing what an empty answer does.

#include "StartedConsole.h"
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/Record.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ChannelReports.h"
#include "dmx/fixtures/PatchCommands.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/MidiOutput.h"
#include "dmx/mltools/ColourPicker.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/DayFiles.h"
#include "ovlclient/ServerFakes.h"
#include "platform/midi/MidiOut.h"
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

namespace stagora {
namespace {

using Answers = std::vector<std::optional<std::string>>;

// What a road is given: the input boxes' answers (the last one nothing, the
// box turned down), the message boxes' and the file dialogs' answers. Where
// a Yes/No question is what is turned down, by Escape or its close button,
// the last message answer is Cancel, as the boxes give it.
struct Script {
    // Filled by position in the rows: inputs, message answers, files, flag. So {{"2"}, {Yes,
    // Cancel}, {}, true} is one typed answer, two message answers, no file dialog, and a question
    // as the box turned down.
    Answers inputs;
    // These are answered as well as the inputs, not instead of them. A row with {{std::nullopt},
    // {Yes}} expects one question besides the input box that is turned down.
    std::vector<MsgResult> answers = {};
    Answers files = {};
    // Has to be set by hand: a Cancel among the message answers does not by itself make the
    // message box the one turned down, and without the flag the row would be judged by its inputs
    // or files.
    bool questionDismissed = false;
};

// What a road left: the state it may touch before and after, and every box it opened.
struct Seen {
    // Both are the same state flattened to text, so one string comparison covers every value a row
    // watches and a failure prints them all.
    std::string before, after;
    std::vector<test::PromptRecord> boxes;
    // Counted over all three lists together, so a Yes that no question took shows up here just as
    // an untaken input does.
    std::size_t unused = 0; // scripted answers no box took
    const char* turnedDown = "input"; // the kind of box turned down: "input", "file" or "message"
    // Includes the answers given before the refusal: {"1", std::nullopt} makes 2, one box answered
    // and one turned down.
    std::size_t scripted = 0;         // the boxes of that kind the script answers, the last turned down
};

// Queues the script, takes the state, runs the road and takes the state again. The caller finishes
// its setup before this call, because whatever is set up earlier belongs to the "before" text.
// Both callbacks run before the return, so they may capture the caller's locals by reference.
Seen Drive(test::FakePrompts& prompts, const Script& script, const std::function<std::string()>& state,
           const std::function<void()>& road)
{
    // Replaces the queues instead of adding to them, so answers left over from the setup cannot
    // reach the road.
    prompts.inputs.assign(script.inputs.begin(), script.inputs.end());
    prompts.answers.assign(script.answers.begin(), script.answers.end());
    prompts.files.assign(script.files.begin(), script.files.end());
    // Boxes logged while the rig was started or set up are not the road's and would upset the
    // counts.
    prompts.log.clear();
    Seen seen;
    // The answers are already queued at this point, so a state function has to be a plain read:
    // one that opened a box would use up an answer meant for the road.
    seen.before = state();
    road();
    seen.after = state();
    // Copied, because the prompts belong to a rig that is gone once the row's function returns,
    // while the record is examined after that.
    seen.boxes = prompts.log;
    seen.unused = prompts.inputs.size() + prompts.answers.size() + prompts.files.size();
    // The flag is looked at first, then the files, then the inputs. {{"2"}, {Cancel}, {}, true}
    // gives "message", {{}, {}, {std::nullopt}} gives "file" and {{"1", std::nullopt}, {Yes}}
    // gives "input".
    seen.turnedDown = script.questionDismissed ? "message" : script.files.empty() ? "input" : "file";
    // Chosen by the same tests in the same order as the kind above, and the two must stay in step:
    // the check compares this number with the logged boxes of that kind. The three examples give
    // 1, 1 and 2.
    seen.scripted = script.questionDismissed ? script.answers.size()
                    : script.files.empty()   ? script.inputs.size()
                                             : script.files.size();
    return seen;
}

// Each part is closed with a bar so that values cannot run together: "1" and "23" give "1|23|",
// while "12" and "3" give "12|3|".
std::string Join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string& p : parts)
        s += p + "|";
    return s;
}

// ---- The console on the demo show ----

struct Desk : test::StartedConsole {
    // Bound once the StartedConsole base has been constructed, which C++ guarantees comes before
    // the members of the derived struct.
    Console& c = console();
    Seen drive(const Script& s, const std::function<std::string()>& state, const std::function<void()>& road)
    {
        return Drive(rig->prompts, s, state, road);
    }
    // All eight chasers are read, although the rows prepare only the first, so a change made to
    // the wrong one is seen too. The two captions are added because a road could leave the data
    // alone and still change what the panel shows.
    std::string chasers()
    {
        std::string s;
        for (int n = 1; n <= 8; ++n)
            s += mem().ChaserFromCue[n] + "/" + mem().ChaserInterval[n] + ";";
        chas& panel = c.chaserPanel();
        return s + panel.Command5[1].caption() + panel.Label2[1].caption();
    }
    // The name and the levels of channels 1 to 16 only. A row that wants a store to be noticed has
    // to put its level on one of those channels, as the rows do with channel 1.
    std::string group(int g)
    {
        std::string s = mem().GroupTexts[g] + ":";
        for (long ch = 1; ch <= 16; ++ch)
            s += std::to_string(mem().GroupLevels(ch, g)) + ",";
        return s;
    }
    // Reads the whole patch, not a sample, since the two patch commands work on a range of
    // channels and a partial change could lie anywhere in it.
    std::string patch()
    {
        std::ostringstream s;
        for (long d = 1; d <= mem().ChannelCount; ++d)
            s << mem().PatchChannel[d] << "," << mem().PatchLevel[d] << "," << mem().DimmerType[d] << ";";
        return s.str();
    }
    // Takes in the stored command and both text fields, so a road that clears or fills one of them
    // before its last box is answered is caught. The cue count shows a cue added on the way.
    std::string action()
    {
        Record& r = c.recordPanel();
        return Join({mem().ActionCommandText, r.Text6.text(), r.Text1.text(), std::to_string(mem().CueCount),
                     std::to_string(mem().MediaSyncKind)});
    }
};

// One case: a name for the failure messages, and a function that builds its own rig, runs the road
// and returns what was seen. As each run starts from a new rig, a row does not depend on the state
// an earlier one left in its console.
struct Row {
    const char* road;
    std::function<Seen()> run;
};

// A recording panel option row with the field holding an earlier command.
Row ActionRow(const char* road, int row, Script script)
{
    // Captures by value because the row is run long after this function has returned, when its
    // parameters are gone. The inner lambdas can capture by reference, since they are used only
    // while the desk exists.
    return {road, [=] {
                Desk d;
                // Loaded before the fields are filled, so that nothing loading does to them can
                // replace the values the row relies on.
                d.c.recordPanel().Load();
                // This and the two texts below are marks: different from each other and not empty,
                // so a value overwritten, cleared or copied into the wrong place changes the state
                // text.
                d.mem().ActionCommandText = "LON";
                d.c.recordPanel().Text6.setText("earlier");
                d.c.recordPanel().Text1.setText("Front wash");
                return d.drive(script, [&] { return d.action(); },
                               [&] { d.c.recordPanel().OptionListClick(row); });
            }};
}

std::vector<Row> ConsoleRows()
{
    // Constants of an enumeration type with constant initialisers can be read inside a lambda
    // without being captured, which is why the rows below can use them in lambdas that begin with
    // []. Without the const those rows would not compile.
    const auto No = MsgResult::No;
    const auto Yes = MsgResult::Yes;
    const auto Cancel = MsgResult::Cancel;
    std::vector<Row> rows = {
        {"Chaser panel: Interval", [] {
             Desk d;
             d.mem().ChaserInterval[1] = "1";
             // Refreshed before the first state is taken: the captions are part of it, and one
             // brought up to date only by the road would count as a change.
             d.c.chaserPanel().RefreshChaserForm();
             return d.drive({{std::nullopt}}, [&] { return d.chasers(); }, [&] { d.c.chaserPanel().IntervalClick(1); });
         }},
        {"Chaser panel: start cue", [] {
             Desk d;
             d.mem().ChaserFromCue[1] = "2";
             return d.drive({{std::nullopt}}, [&] { return d.chasers(); }, [&] { d.c.chaserPanel().StartCueClick(1); });
         }},
        {"Chaser panel: erase, first chaser", [] {
             Desk d;
             d.mem().ChaserFromCue[1] = "2";
             d.mem().ChaserInterval[1] = "1";
             // The Yes has to be taken as well, or the unused count is 1. As the last box must be
             // the input box, the question has to come before it.
             return d.drive({{std::nullopt}, {Yes}}, [&] { return d.chasers(); },
                            [&] { d.c.chaserPanel().ChaserPanelCommand(1); });
         }},
        {"Chaser panel: erase, last chaser", [] {
             Desk d;
             d.mem().ChaserFromCue[1] = "2";
             d.mem().ChaserInterval[1] = "1";
             // With the first number answered as 1 and the last one refused, nothing may have been
             // erased on the strength of the first answer alone. Exactly two input boxes are
             // expected.
             return d.drive({{"1", std::nullopt}, {Yes}}, [&] { return d.chasers(); },
                            [&] { d.c.chaserPanel().ChaserPanelCommand(1); });
         }},
        {"Group store: number", [] {
             Desk d;
             // No number is given in this row, so group 5 is just a sample of the stored groups.
             return d.drive({{std::nullopt}}, [&] { return d.group(5); },
                            [&] { d.c.groupStore().StorePresetAInGroup(); });
         }},
        {"Group store: name", [] {
             Desk d;
             // Gives channel 1 a level that a store would carry into the group, so a group written
             // before its name was confirmed would show 200 in the state.
             d.mem().PresetA[1] = 200;
             return d.drive({{"5", std::nullopt}}, [&] { return d.group(5); },
                            [&] { d.c.groupStore().StorePresetAInGroup(); });
         }},
        {"Group store: name over a stored group", [] {
             Desk d;
             d.mem().PresetA[1] = 200;
             return d.drive({{"1", std::nullopt}, {Yes}}, [&] { return d.group(1); },
                            [&] { d.c.groupStore().StorePresetBInGroup(); });
         }},
        {"Fixture selection: group name", [] {
             Desk d;
             d.mem().FixtureGroupTexts[3] = "Front";
             // Both the name and the members are read, so neither may be stored before the name
             // box has been answered with OK.
             auto state = [&] {
                 std::string s = d.mem().FixtureGroupTexts[3];
                 for (int p = 0; p < 8; ++p)
                     s += std::to_string(d.mem().FixtureGroupMembers(p, 3));
                 return s;
             };
             return d.drive({{std::nullopt}, {Yes}}, state,
                            [&] { d.c.fixtureSelection().FixtureGroupMouseDown(3, 2); });
         }},
        {"Colour picker: add to the filter library, description", [] {
             Desk d;
             // The state is a fixed empty text, so before and after are equal whatever happens.
             // What this row tests is the boxes: one input box, turned down, and none after it.
             return d.drive({{std::nullopt}}, [] { return std::string(); },
                            [&] { d.c.colourPicker().AddToFilterLibrary(); });
         }},
        {"Colour picker: add to the filter library, manufacturer", [] {
             Desk d;
             return d.drive({{"Red", "19", std::nullopt}}, [] { return std::string(); },
                            [&] { d.c.colourPicker().AddToFilterLibrary(); });
         }},
        {"Cue editor: first cue of a range", [] {
             Desk d;
             CueEdit& e = d.c.cueEdit();
             // Set to a value of its own so that a road which switches the view before asking its
             // first question is noticed.
             e.CueGridTextView = -1;
             auto state = [&] {
                 return Join({std::to_string(e.CueGridTextView), std::to_string(e.CueSelectionFirst),
                              std::to_string(e.CueSelectionLast), e.CueSelectionText, std::to_string(e.RowCount())});
             };
             return d.drive({{std::nullopt}}, state, [&] { e.SelectByNumberRange(); });
         }},
        {"Cue editor: last cue of a range", [] {
             Desk d;
             CueEdit& e = d.c.cueEdit();
             // Differs on purpose from the 1 typed into the first box. A road that stored the
             // first cue at once, before the last one was known, would turn 2 into 1 in the state.
             e.CueSelectionFirst = 2;
             auto state = [&] {
                 return Join({std::to_string(e.CueSelectionFirst), std::to_string(e.CueSelectionLast),
                              std::to_string(e.RowCount())});
             };
             return d.drive({{"1", std::nullopt}}, state, [&] { e.SelectByNumberRange(); });
         }},
        {"Cue editor: find text", [] {
             Desk d;
             CueEdit& e = d.c.cueEdit();
             // An earlier search text, which would be lost if the refused box were treated like an
             // empty answer and written back.
             e.CueSelectionText = "wash";
             auto state = [&] {
                 return Join({std::to_string(e.CueGridTextView), e.CueSelectionText, std::to_string(e.RowCount())});
             };
             return d.drive({{std::nullopt}}, state, [&] { e.SelectByText(); });
         }},
        {"Channels: set patch default, first channel", [] {
             Desk d;
             // Puts entry 3 on channel 7, an assignment that a rewrite to a one-to-one patch would
             // turn into 3, so a default applied in spite of the refusal is visible.
             d.mem().PatchChannel[3] = 7;
             return d.drive({{std::nullopt}, {Yes}}, [&] { return d.patch(); },
                            [&] { d.c.patchCommands().PatchMenuClick(5); });
         }},
        {"Channels: set patch default, last channel", [] {
             Desk d;
             d.mem().PatchChannel[3] = 7;
             return d.drive({{"1", std::nullopt}, {Yes}}, [&] { return d.patch(); },
                            [&] { d.c.patchCommands().PatchMenuClick(5); });
         }},
        {"Channels: set patch to zero, first channel", [] {
             Desk d;
             return d.drive({{std::nullopt}, {Yes}}, [&] { return d.patch(); },
                            [&] { d.c.patchCommands().PatchMenuClick(6); });
         }},
        {"Channels: set patch to zero, last channel", [] {
             Desk d;
             // An empty last channel answered with OK zeroes the patch, as the last test shows, so
             // this row holds the refused box apart from an empty one.
             return d.drive({{"1", std::nullopt}, {Yes}}, [&] { return d.patch(); },
                            [&] { d.c.patchCommands().PatchMenuClick(6); });
         }},
        {"Channels: the cues of one channel", [] {
             Desk d;
             // The report is opened first so that the grid already has its rows when the state is
             // taken. Only their number is compared, which changes if the road empties or refills
             // the grid before asking.
             d.c.channelReports().OpenUsageReport();
             infor10& grid = d.c.patchGrid();
             return d.drive({{std::nullopt}}, [&] { return std::to_string(grid.Grid1.rows.size()); },
                            [&] { d.c.channelReports().ShowChannelInCues(); });
         }},
        {"Channel options: copy to another channel", [] {
             Desk d;
             d.mem().PendingFixtureFirst = 1;
             d.mem().EditChannel[0] = 5;
             auto state = [&] {
                 return Join({d.mem().ChannelTexts[2], std::to_string(d.mem().EditChannel[0]),
                              std::to_string(d.mem().PendingFixtureFirst)});
             };
             return d.drive({{std::nullopt}}, state, [&] { d.c.channelOptions().CopyChannelParameters(); });
         }},
        {"Special: count-down date", [] {
             Desk d;
             return d.drive({{std::nullopt}}, [&] { return std::to_string(d.mem().CountDownSecondOfYear); },
                            [&] { d.c.menus().Click("menuspecialitem", 1); });
         }},
        {"Special: counter unit, start value, crossfades a unit", [] {
             Desk d;
             // The three values are different and none is 0, so a setting replaced by the 0 of an
             // empty answer, or written with another's value, changes the text.
             d.mem().CounterEventInMinutes = 2;
             d.mem().CrossfadeCounter = 7;
             d.mem().CrossfadesPerUnit = 3;
             auto state = [&] {
                 return Join({std::to_string(d.mem().CounterEventInMinutes), std::to_string(d.mem().CrossfadeCounter),
                              std::to_string(d.mem().CrossfadesPerUnit)});
             };
             // Three roads run under one script, each taking one refusal. Since the number of
             // input boxes must be exactly 3, a second input box opened by one of them makes 4 and
             // fails the row.
             return d.drive({{std::nullopt, std::nullopt, std::nullopt}}, state, [&] {
                 d.c.menus().Click("menuspecialitem", 2);
                 d.c.menus().Click("menuspecialitem", 4);
                 d.c.menus().Click("menuspecialitem", 5);
             });
         }},
        {"Files: save as a day file, weekday", [] {
             Desk d;
             return d.drive({{std::nullopt}}, [&] { return std::to_string(d.mem().SyncType); },
                            [&] { d.c.dayFiles().SaveAsDayFile(); });
         }},
        {"Files: save as a day file, day of a date", [] {
             Desk d;
             // The first answer picks the branch: 8 leads to the box for a date and 2 to the one
             // for a part of the year, where Q leads on to the quarter. Each of these rows refuses
             // the box one step further along its branch.
             return d.drive({{"8", std::nullopt}}, [&] { return std::to_string(d.mem().SyncType); },
                            [&] { d.c.dayFiles().SaveAsDayFile(); });
         }},
        {"Files: save as a day file, part of the year", [] {
             Desk d;
             return d.drive({{"2", std::nullopt}}, [&] { return std::to_string(d.mem().SyncType); },
                            [&] { d.c.dayFiles().SaveAsDayFile(); });
         }},
        {"Files: save as a day file, quarter", [] {
             Desk d;
             return d.drive({{"2", "Q", std::nullopt}}, [&] { return std::to_string(d.mem().SyncType); },
                            [&] { d.c.dayFiles().SaveAsDayFile(); });
         }},
        {"Media player: media file on the media-player control", [] {
             Desk d;
             d.mem().MediaSyncKind = 3;
             // Only the file list is filled, so the box turned down is a file dialog. It must be
             // the last box and the only one of its kind.
             return d.drive({{}, {}, {std::nullopt}}, [&] { return std::to_string(d.mem().MediaSyncKind); },
                            [&] { d.c.mediaPlayerWindow().MediaDeviceMenuClick(18); });
         }},
        {"MIDI out: the device question", [] {
             Desk d;
             // Static so that it outlives the desk. A plain local declared here would be destroyed
             // before the desk above it, while the console could still be using the ports it was
             // given.
             static midi::MemoryOutputs ports({"Synth A", "Synth B"});
             d.c.setMidiOutputs(ports);
             // Starts on device 1 because an empty answer picks device 0: a refusal mistaken for
             // an empty answer would show as 1 turning into 0.
             d.c.midiOut().MidiOutDevice = 1;
             d.c.midiOut().CloseMidiOut();
             return d.drive({{std::nullopt}}, [&] { return std::to_string(d.c.midiOut().MidiOutDevice); },
                            [&] { d.c.midiOut().SelectMidiOutDevice(); });
         }},
        ActionRow("Cue action: chaser number", 12, {{std::nullopt}}),
        ActionRow("Cue action: chaser action", 12, {{"2", std::nullopt}}),
        ActionRow("Cue action: chaser start cue", 12, {{"2", "Cue", std::nullopt}}),
        ActionRow("Cue action: group number", 13, {{std::nullopt}}),
        ActionRow("Cue action: group level", 13, {{"3", std::nullopt}}),
        ActionRow("Cue action: send keys", 10, {{std::nullopt}}),
        ActionRow("Cue action: MIDI message", 3, {{std::nullopt}}),
        ActionRow("Cue action: MIDI message's device", 3, {{"90457F", std::nullopt}}),
        ActionRow("Cue action: shut-down delay", 17, {{std::nullopt}, {Yes}}),
        ActionRow("Cue action: synchronisation type", 18, {{std::nullopt}}),
        ActionRow("Cue action: Beamhost cue or list", 19, {{std::nullopt}, {Yes}}),
        ActionRow("Cue action: Beamhost reload", 19, {{"0", std::nullopt}, {Yes}}),
        ActionRow("Cue action: Beamhost cue number", 19, {{"0", "1", std::nullopt}, {Yes}}),
        ActionRow("Cue action: relay kind", 21, {{std::nullopt}, {No}}),
        ActionRow("Cue action: relay address", 21, {{"1", std::nullopt}, {No}}),
        ActionRow("Cue action: relay message", 21, {{"1", "10.0.0.2", std::nullopt}, {No}}),
        ActionRow("Cue action: relay parallel channel state", 21, {{"7", "1", "3", std::nullopt}, {No}}),
        ActionRow("Cue action: preset kind", 23, {{std::nullopt}}),
        ActionRow("Cue action: preset number", 23, {{"P", std::nullopt}}),
        ActionRow("Cue action: preset description", 23, {{"P", "1", std::nullopt}}),
        ActionRow("Cue action: open a show (file dialog)", 16, {{}, {}, {std::nullopt}}),
        ActionRow("Cue action: media player file (file dialog)", 27, {{}, {}, {std::nullopt}}),
        // Yes/No questions whose No is a choice of its own, dismissed.
        {"Chaser panel: fade or snap dismissed", [] {
             Desk d;
             d.mem().ChaserInterval[1] = "1";
             d.c.chaserPanel().RefreshChaserForm();
             // The new interval 2 is typed and accepted, and only the question after it is
             // dismissed. The state must still hold 1, so the interval may not be kept until the
             // question has been answered.
             return d.drive({{"2"}, {Cancel}, {}, true}, [&] { return d.chasers(); },
                            [&] { d.c.chaserPanel().IntervalClick(1); });
         }},
        {"Chaser panel: fade's cue times dismissed", [] {
             Desk d;
             d.mem().ChaserInterval[1] = "1";
             d.c.chaserPanel().RefreshChaserForm();
             // The Yes in this script says the chaser is to fade, which leads to the question
             // about cue times, so a cue time is watched along with the chasers.
             auto state = [&] { return d.chasers() + std::to_string(d.mem().CueTimes(1, 2)); };
             // Two message boxes are scripted, Yes and then Cancel, and the number of them opened
             // has to be 2. Dismissing the second must also undo or hold back what the first two
             // answers decided.
             return d.drive({{"2"}, {Yes, Cancel}, {}, true}, state, [&] { d.c.chaserPanel().IntervalClick(1); });
         }},
        {"Special: counter output dismissed", [] {
             Desk d;
             d.mem().CounterChannel = 1;
             return d.drive({{}, {Cancel}, {}, true}, [&] { return std::to_string(d.mem().CounterChannel); },
                            [&] { d.c.menus().Click("menuspecialitem", 3); });
         }},
        {"Cue editor: sum cues in random mode dismissed", [] {
             Desk d;
             // Reads channels 1 to 12 of every cue, since the operation works on a range of cues
             // and a change could be in any of them. The cue count bounds the loop, so an added
             // cue lengthens the text as well.
             auto state = [&] {
                 std::string s;
                 for (int k = 1; k <= d.mem().CueCount; ++k)
                     for (long ch = 1; ch <= 12; ++ch)
                         s += std::to_string(d.mem().CueLevels(ch, k)) + ",";
                 return s;
             };
             // Both numbers are accepted before the question comes, so the road knows its whole
             // range when it is dismissed and still may not touch a level.
             return d.drive({{"1", "2"}, {Cancel}, {}, true}, state,
                            [&] { d.c.cueOperations().RunCollectiveCueOperation(3); });
         }},
        ActionRow("Cue action: sunrise at the time dismissed", 14, {{}, {Cancel}, {}, true}),
        ActionRow("Cue action: sunset at the time dismissed", 15, {{}, {Cancel}, {}, true}),
        ActionRow("Cue action: relay help dismissed", 21, {{}, {Cancel}, {}, true}),
    };
    return rows;
}

// ---- The companions ----

struct TouchEditor : test::PanelRig {
    TouchEditor()
    {
        writeTouchIni(test::GridPanel(2, 2, "Edit"));
        // The panel's ini file is written before this call and the fields below are set after it,
        // so that start-up finds a panel of 2 by 2 buttons and cannot replace the values the rows
        // depend on.
        touch.TouchPanelStartUp("");
        touch.EditedButton = 1;
        // The port and the address differ from an empty text, so a transport row that clears or
        // replaces one of them before its box is answered shows in the state.
        touch.panel.Settings.SerialPort = "2";
        touch.panel.Settings.ServerAddress = "10.0.0.9";
    }
    PanelEditor& editor() { return touch.editor; }
    std::string buttons()
    {
        std::string s;
        // Four buttons, the whole of the 2 by 2 panel, so that a copy or an edit landing on a
        // button other than the edited one is noticed.
        for (int n = 1; n <= 4; ++n) {
            const PanelButton& b = touch.panel.button(n);
            s += b.ButtonText + "/" + b.ButtonCommand + "/" + std::to_string(b.ButtonVisible) + ";";
        }
        // The transport mode and the open port are read with the settings: choosing a transport
        // and then refusing its port or address has to leave the old connection as it was.
        const PanelSettings& p = touch.panel.Settings;
        return s + Join({std::to_string(p.TransportMode), p.SerialPort, p.ServerAddress,
                         std::to_string(transport.serialOpen ? 1 : 0)});
    }
};

Row TouchRow(const char* road, const char* array, int index, Script script)
{
    return {road, [=] {
                TouchEditor t;
                // Opened by hand so that a road which closes the port before asking, and is then
                // turned down, changes the 1 at the end of the state to 0.
                t.transport.serialOpen = true;
                return Drive(t.prompts, script, [&] { return t.buttons(); },
                             [&] { t.editor().Click(array, index); });
            }};
}

// A setting's Yes/No question dismissed, from either state of the settings.
Row TouchSettingRow(const char* road, const char* array, int index, std::int16_t from)
{
    // Each setting is tried from both values because one alone would hide half the mistakes.
    // Starting from 0, a dismissal taken as "set to 0" changes nothing and passes; starting from 1
    // it is caught, and the reverse holds for one taken as "set to 1".
    return {road, [=] {
                TouchEditor t;
                PanelSettings& p = t.touch.panel.Settings;
                // All the settings get the same start value, so the row need not know which one
                // its item changes. For a flag that says no to something the sense is reversed: 0
                // in NoRedMarking is the marking switched on, as the names of those rows say.
                p.KeepOnTop = p.EditMenuDisabled = p.NoRedMarking = p.ShowCommandTips = from;
                PanelButton& b = t.touch.panel.button(1);
                b.AskConfirmation = b.ToggleMode = from;
                auto state = [&] {
                    return t.buttons() + Join({std::to_string(p.KeepOnTop), std::to_string(p.EditMenuDisabled),
                                               std::to_string(p.NoRedMarking), std::to_string(p.ShowCommandTips),
                                               std::to_string(b.AskConfirmation), std::to_string(b.ToggleMode)}) +
                           // The always-on-top question takes the panel off the top while it asks.
                           (index == 7 && t.window.topmost ? "on top" : "");
                };
                // Brings the window into line with the setting. From 1 the "before" text ends in
                // "on top", so the road has to put the window back on top after its question is
                // dismissed; from 0 it has to leave it off.
                t.window.topmost = from == 1;
                return Drive(t.prompts, {{}, {MsgResult::Cancel}, {}, true}, state,
                             [&] { t.editor().Click(array, index); });
            }};
}

Row ServerRow(const char* road, int item)
{
    return {road, [=] {
                // Declared before the rig that is given it, so it is destroyed after the rig and
                // stays valid for as long as the rig can use it.
                test::FakeServerTransport transport;
                test::ServerRig s(transport);
                // Each port has its own number, so a value stored in the wrong setting is as
                // visible as one that was cleared.
                s.server().settings.CustomPort = "5000";
                s.server().settings.PanelPort = "3";
                s.server().settings.KeyboardPort = "4";
                s.server().settings.ServerMode = 2;
                auto state = [&] {
                    const auto& st = s.server().settings;
                    // The length of the transport's log stands for everything logged there: an
                    // entry added by the road makes the number grow, even if the settings come out
                    // the same.
                    return Join({st.CustomPort, st.PanelPort, st.KeyboardPort, std::to_string(st.ServerMode),
                                 std::to_string(transport.log.size())});
                };
                return Drive(s.prompts, {{std::nullopt}}, state, [&] { s.server().SelectServerMode(item); });
            }};
}

Row CameraRow(const char* road, Answers inputs)
{
    return {road, [=] {
                test::RelayRig r;
                r.comm.replies = {test::Bytes({0x90, 0x50, 0x0F, 0x0A, 0x01, 0x02, 0x00, 0x00, 0x03, 0x04, 0xFF}),
                                  test::Bytes({0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF, 0x90, 0x50, 0x0F, 0x0A, 0x01,
                                               0x02, 0x00, 0x00, 0x03, 0x04, 0xFF})};
                auto state = [&] {
                    // The state is the list of file names in the rig's directory, so a preset file
                    // created before the last box was answered adds a name.
                    std::string s;
                    for (const auto& e : std::filesystem::directory_iterator(r.dir.path()))
                        s += e.path().filename().string() + ";";
                    return s;
                };
                return Drive(r.prompts, {inputs}, state, [&] { r.run("VIS Store"); });
            }};
}

std::vector<Row> CompanionRows()
{
    // The setting rows come in pairs, one from each start value, and the copy command appears
    // twice so that each of its two boxes is refused once.
    return {
        TouchRow("Touch: channel number of a CNL item", "chanid", 3, {{std::nullopt}}),
        TouchRow("Touch: cue number of a Cue item", "Acid", 5, {{std::nullopt}}),
        TouchRow("Touch: number of the button to show", "VisIt", 3, {{std::nullopt}}),
        TouchRow("Touch: copy, first button", "butid", 20, {{std::nullopt}}),
        TouchRow("Touch: copy, last button", "butid", 20, {{"2", std::nullopt}}),
        TouchRow("Touch: serial transport's port", "ModeIt", 1, {{std::nullopt}}),
        TouchRow("Touch: serial port (hidden item)", "ModeIt", 12, {{std::nullopt}}),
        TouchRow("Touch: TCP-IP transport's address", "ModeIt", 2, {{std::nullopt}}),
        TouchSettingRow("Touch: always on top, from off", "Scrit", 7, 0),
        TouchSettingRow("Touch: always on top, from on", "Scrit", 7, 1),
        TouchSettingRow("Touch: hide the pop-up menu, from off", "Scrit", 8, 0),
        TouchSettingRow("Touch: hide the pop-up menu, from on", "Scrit", 8, 1),
        TouchSettingRow("Touch: mark the last button in red, from on", "butid", 12, 0),
        TouchSettingRow("Touch: mark the last button in red, from off", "butid", 12, 1),
        TouchSettingRow("Touch: ask confirmation, from off", "butid", 13, 0),
        TouchSettingRow("Touch: ask confirmation, from on", "butid", 13, 1),
        TouchSettingRow("Touch: command tool-tips, from off", "butid", 14, 0),
        TouchSettingRow("Touch: command tool-tips, from on", "butid", 14, 1),
        TouchSettingRow("Touch: toggle colour, from off", "TogId", 2, 0),
        TouchSettingRow("Touch: toggle colour, from on", "TogId", 2, 1),
        ServerRow("OVLClient: custom TCP-IP port", 19),
        ServerRow("OVLClient: panel serial port", 20),
        ServerRow("OVLClient: keyboard serial port", 40),
        ServerRow("OVLClient: keyboard serial port with its map", 50),
        CameraRow("Relaydeck: camera preset, serial port", {std::nullopt}),
        CameraRow("Relaydeck: camera preset, camera number", {"1", std::nullopt}),
        CameraRow("Relaydeck: camera preset, speed", {"1", "1", std::nullopt}),
    };
}

void ExpectTurnedDownChangesNothing(const Row& row)
{
    const Seen seen = row.run();
    EXPECT_EQ(seen.after, seen.before) << row.road << ": what the road set stays as it was";
    // Asserted rather than expected, because taking the last element of an empty vector is
    // undefined. A failed assertion leaves only this function, so the caller's loop still goes on
    // to the next row.
    ASSERT_FALSE(seen.boxes.empty()) << row.road;
    // The box turned down is the last one: nothing asked, said or chosen after it.
    EXPECT_EQ(seen.boxes.back().kind, seen.turnedDown)
        << row.road << ": a " << seen.boxes.back().kind << " box after the one turned down: "
        << seen.boxes.back().text;
    // Catches a road that never reached the box in question, for which an unchanged state would
    // prove nothing.
    EXPECT_EQ(seen.unused, 0u) << row.road << ": the road ended before the box turned down";
    // Needed beside the check of the last box, which cannot tell two boxes of one kind apart. If a
    // third input box follows a refused second one, the last is still an "input", but the count is
    // 3 against 2 scripted.
    const auto asked = std::count_if(seen.boxes.begin(), seen.boxes.end(),
                                     [&](const test::PromptRecord& r) { return r.kind == seen.turnedDown; });
    EXPECT_EQ(std::size_t(asked), seen.scripted) << row.road << ": a box of the same kind after the one turned down";
}

TEST(CancelChangesNothing, ConsoleBoxes)
{
    for (const Row& row : ConsoleRows())
        ExpectTurnedDownChangesNothing(row);
}

TEST(CancelChangesNothing, CompanionBoxes)
{
    for (const Row& row : CompanionRows())
        ExpectTurnedDownChangesNothing(row);
}

// An empty answer given with OK still does what an empty answer does.
TEST(CancelChangesNothing, AnEmptyAnswerKeepsItsMeaning)
{
    {
        // The interval is blanked, and the fade-or-snap question comes.
        Desk d;
        d.mem().ChaserInterval[1] = "1";
        // Uses the same click as the interval row, with an empty text in place of the refusal. The
        // No is there because this time the road goes on to a question.
        const Seen seen = d.drive({{""}, {MsgResult::No}}, [&] { return d.mem().ChaserInterval[1]; },
                                  [&] { d.c.chaserPanel().IntervalClick(1); });
        EXPECT_EQ(seen.after, "");
        EXPECT_EQ(seen.boxes.back().text, "Do you want this Chaser fading?");
        // Nothing follows the colon, so the panel shows the blanked interval and not the 1 that
        // was set.
        EXPECT_EQ(d.c.chaserPanel().Command5[1].caption(), "Interval Secs. : ");
    }
    {
        // The group is stored under an empty name.
        Desk d;
        d.mem().PresetA[1] = 200;
        // The same road as the refused name above, but here the empty name counts as an answer, so
        // the 200 of channel 1 is expected to arrive in group 5.
        d.drive({{"5", ""}}, [] { return std::string(); }, [&] { d.c.groupStore().StorePresetAInGroup(); });
        EXPECT_EQ(d.mem().GroupTexts[5], "");
        EXPECT_EQ(d.mem().GroupLevels(1, 5), 200);
    }
    {
        // Empty first and last channels zero the whole patch.
        Desk d;
        d.drive({{"", ""}, {MsgResult::Yes}}, [] { return std::string(); },
                [&] { d.c.patchCommands().PatchMenuClick(6); });
        // Samples both ends of the patch and one entry between them. The literals are written as
        // long because the list takes a single element type from all three, and ChannelCount is a
        // long.
        for (long ch : {1L, 100L, d.mem().ChannelCount})
            EXPECT_EQ(d.mem().PatchChannel[ch], 0) << ch;
    }
    {
        // An empty counter value is 0.
        Desk d;
        // Not 0 beforehand, so that the 0 expected afterwards can only come from the road.
        d.mem().CrossfadeCounter = 7;
        d.drive({{""}}, [] { return std::string(); }, [&] { d.c.menus().Click("menuspecialitem", 4); });
        EXPECT_EQ(d.mem().CrossfadeCounter, 0);
    }
    {
        // An empty device answer picks device 0.
        Desk d;
        static midi::MemoryOutputs ports({"Synth A", "Synth B"});
        d.c.setMidiOutputs(ports);
        // Set to the other device for the same reason: going from 1 to 0 proves that the empty
        // answer was used.
        d.c.midiOut().MidiOutDevice = 1;
        d.c.midiOut().CloseMidiOut();
        d.drive({{""}}, [] { return std::string(); }, [&] { d.c.midiOut().SelectMidiOutDevice(); });
        EXPECT_EQ(d.c.midiOut().MidiOutDevice, 0);
    }
    {
        // Touch: an empty channel number is refused with its message.
        TouchEditor t;
        // The matching row above refuses this box and must end on it. Here the box is accepted
        // with nothing in it, so a message is expected after it.
        const Seen seen = Drive(t.prompts, {{""}}, [&] { return t.buttons(); },
                                [&] { t.editor().Click("chanid", 3); });
        EXPECT_EQ(seen.after, seen.before);
        EXPECT_EQ(seen.boxes.back().text, "Invalid Channel number");
    }
}

} // namespace
} // namespace stagora
