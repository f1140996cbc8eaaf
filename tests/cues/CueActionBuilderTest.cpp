// The recording panel's option list: each kind's questions, refusals and the
// command line it leaves, with scripted answers.

#include "RecordFixture.h"
#include "dmx/cues/CueActionBuilder.h"
#include "dmx/engine/MediaDevices.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace stagora::test {
namespace {

class FakeDevices : public MediaDevices {
public:
    // A name's position in the vector is the device number the question shows, so the order in
    // which a test fills it matters.
    std::vector<std::string> midiOutputNames() override { return midi; }
    std::vector<std::string> waveOutputNames() override { return wave; }
    // Records the name and returns nothing, so this double never stops a row: the command is still
    // written after the check.
    void CheckMciFileName(const std::string& name) override { checked.push_back(name); }
    void WarnMciUnsupported() override { ++unsupportedWarnings; }
    std::vector<std::string> midi, wave, checked;
    int unsupportedWarnings = 0;
};

// Prompts whose input boxes fail: a step of the kind that cannot run.
class FailingPrompts : public FakePrompts {
public:
    // Only the input box and the file dialog throw; message boxes keep the scripted answers of
    // FakePrompts.
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override
    {
        throw std::runtime_error("input box failed");
    }
    // The file dialog has to fail as well, because the Winamp row begins with it and would not
    // meet the input box first.
    std::optional<std::string> fileDialog(const FileDialogRequest&) override
    {
        throw std::runtime_error("file dialog failed");
    }
};

// The values are list indexes in the panel's combo box and must follow its order, for example 4
// for "Video File " and 16 for the ASCII file row. The enum is unscoped so that a row converts to
// the int that click() and Case::row take.
enum Row {
    Clock = 0, Cd = 1, DefaultPlayer = 2, MidiMessage = 3, VideoFile = 4, OtherMedia = 5, WaveFile = 6,
    MidiFile = 7, TextClip = 8, CompressedClip = 9, SendKeys = 10, RunExe = 11, Chaser = 12, Group = 13,
    Sunrise = 14, Sunset = 15, OpenShow = 16, ShutDown = 17, SyncMode = 18, Beamhost = 19, Presentation = 20,
    Relay = 21, Macro = 22, PresetCue = 23, Winamp = 24, LampOn = 25, LampOff = 26, MediaPlayer = 27
};

struct BuilderFixture : RecordFixture {
    BuilderFixture()
    {
        panel.Load();
        mem.ActionCommandText = "LON"; // the last command built
        panel.Text6.setText("earlier");
        // The hooks capture this, so a fixture must stay where it was built; a copy's builder
        // would still count in the first object.
        builder.hooks.ShowRelayCommandHelp = [this] { ++helpShown; };
        builder.hooks.ShowPresentationEditor = [this] { ++editorShown; };
        // The flag is read when the hook is called, so a test can clear shutdownInstalled after
        // construction.
        builder.hooks.ShutdownProgramInstalled = [this] { return shutdownInstalled; };
        builder.hooks.SyncModeList = [] { return std::string("0 = No Synchro\r3 = Three"); };
    }
    // Clicks row `row` with the input answers and message answers given.
    void click(int row, std::vector<std::optional<std::string>> inputs = {}, std::vector<MsgResult> answers = {})
    {
        // assign() drops whatever an earlier click left unused, so a surplus answer cannot reach
        // the next row. A nullopt is a cancelled box; an empty string is a box confirmed with no
        // text, which several rows treat differently.
        prompts.inputs.assign(inputs.begin(), inputs.end());
        prompts.answers.assign(answers.begin(), answers.end());
        // With log and defaults restarted, index 0 is the first entry of this click.
        // prompts.requests is not cleared and keeps growing over clicks, which is why later tests
        // look at its back().
        prompts.log.clear();
        prompts.defaults.clear();
        panel.OptionListClick(row);
    }
    // Keeps only message boxes, leaving out input boxes and file dialogs. Yes/No questions are
    // message boxes too, so they appear here beside the refusals.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompts.log)
            if (r.kind == "message")
                texts.push_back(r.text);
        return texts;
    }
    // Puts a real file on disk and returns its full path, since rows such as the show file and the
    // video rows treat a missing file differently from one that exists. The content is a mere
    // placeholder.
    std::string file(const std::string& name)
    {
        folder.write(name, "x");
        return folder.file(name);
    }

    // Declared before builder because members are constructed in declaration order and the builder
    // is handed this object. Tests fill its lists afterwards and the builder sees the change.
    FakeDevices devices;
    // The last two arguments surface in texts: "OVL" in the macro file filter, "Orvalume" in the
    // caption of the ASCII file row and in the Beamhost title.
    CueActionBuilder builder{panel, mem, prompts, media, views, devices, "OVL", "Orvalume"};
    TempFolder folder;
    int helpShown = 0, editorShown = 0;
    bool shutdownInstalled = true;
};

TEST(CueActionBuilder, ListHas28RowsAndAClickWithoutARowDoesNothing)
{
    BuilderFixture f;
    ASSERT_EQ(f.panel.combo2.items().size(), 28u);
    EXPECT_EQ(f.panel.combo2.items()[16], "Open another Orvalume ASCII File");
    EXPECT_EQ(f.panel.combo2.items()[4], "Video File ") << "a caption's trailing blank is kept";
    EXPECT_EQ(f.panel.combo2.listIndex(), -1);
    // Called directly, since going through click() would choose a row first. With listIndex at -1
    // it must neither ask anything nor write the field.
    f.builder.BuildCueActionCommand();
    EXPECT_TRUE(f.prompts.log.empty());
    EXPECT_EQ(f.panel.Text6.text(), "earlier");
    // A second load keeps the list as it is.
    f.panel.Load();
    EXPECT_EQ(f.panel.combo2.items().size(), 28u);
}

// Field and command are checked apart because a refusal can change just one of them: level 101 for
// group 5 leaves "Group5 101" as the last command while the field still reads "earlier".
struct Case {
    const char* name;
    int row;
    std::vector<std::optional<std::string>> inputs;
    std::vector<MsgResult> answers;
    std::string field;   // Text6 afterwards
    std::string command; // ActionCommandText afterwards
    std::vector<std::string> messages;
};

TEST(CueActionBuilder, ConsoleKindsComposeOrRefuse)
{
    // Refused chaser and group numbers leave both texts alone, but sync 120 and blank keys copy
    // the last command, "LON", into the field. Blanks are significant: " 2 " is trimmed to 2, yet
    // the blank typed after "cue " stays beside the separator, giving "Chaser2 cue  15" with two
    // blanks. The limits are tested on both sides: chaser 8 passes and 9 fails, group 48 passes
    // and 49 fails, sync 119 passes and 120 fails.
    const std::vector<Case> cases = {
        {"chaser 0", Chaser, {"0"}, {}, "earlier", "LON", {"Chaser out of range"}},
        {"chaser 9", Chaser, {"9"}, {}, "earlier", "LON", {"Chaser out of range"}},
        {"chaser empty", Chaser, {""}, {}, "earlier", "LON", {"Chaser out of range"}},
        {"chaser cancelled", Chaser, {std::nullopt}, {}, "earlier", "LON", {}},
        {"chaser action cancelled", Chaser, {"8", std::nullopt}, {}, "earlier", "LON", {}},
        {"group level cancelled", Group, {"5", std::nullopt}, {}, "earlier", "LON", {}},
        {"sync cancelled", SyncMode, {std::nullopt}, {}, "earlier", "LON", {}},
        {"chaser 8 off", Chaser, {"8", "Off"}, {}, "Chaser8 Off", "Chaser8 Off", {}},
        {"chaser empty action", Chaser, {"8", ""}, {}, "Chaser8", "Chaser8", {}},
        {"chaser cue", Chaser, {" 2 ", "cue ", "15"}, {}, "Chaser2 cue  15", "Chaser2 cue  15", {}},
        {"chaser interval", Chaser, {"2", "Int", "0.7"}, {}, "Chaser2 Int 0.7", "Chaser2 Int 0.7", {}},
        {"chaser other word", Chaser, {"2", "Go"}, {}, "Chaser2 Go", "Chaser2 Go", {}},
        {"group 0", Group, {"0", "80"}, {}, "Group0 80", "Group0 80", {}},
        {"group 48", Group, {"48", "100"}, {}, "Group48 100", "Group48 100", {}},
        {"group 49", Group, {"49"}, {}, "earlier", "LON", {"Group out of range"}},
        {"level 101", Group, {"5", "101"}, {}, "earlier", "Group5 101", {"Level of range"}},
        {"empty level", Group, {"5", ""}, {}, "Group5", "Group5", {}},
        {"sync 119", SyncMode, {"119"}, {}, "Sync 119", "Sync 119", {}},
        {"sync 120", SyncMode, {"120"}, {}, "LON", "LON", {}},
        {"sync empty", SyncMode, {""}, {}, "Sync ", "Sync ", {}},
        {"sync default", SyncMode, {" 3"}, {}, "Sync  3", "Sync  3", {}},
        {"keys", SendKeys, {"abc"}, {}, "SENDKEYS abc", "SENDKEYS abc", {}},
        {"no keys", SendKeys, {"  "}, {}, "LON", "LON", {}},
        {"lamp on", LampOn, {}, {}, "LON", "LON", {}},
        {"lamp off", LampOff, {}, {}, "LOF", "LOF", {}},
        {"shut down, second No", ShutDown, {"25"}, {MsgResult::Yes, MsgResult::No}, "earlier", "LON", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case restores "earlier" and "LON", which the expectations of the
        // refused and cancelled cases depend on.
        BuilderFixture f;
        f.mem.SyncType = 3;
        f.click(c.row, c.inputs, c.answers);
        EXPECT_EQ(f.panel.Text6.text(), c.field);
        EXPECT_EQ(f.mem.ActionCommandText, c.command);
        std::vector<std::string> shown = f.messages();
        if (c.row == ShutDown)
            shown.clear(); // its questions are not refusals
        EXPECT_EQ(shown, c.messages);
    }
}

TEST(CueActionBuilder, SyncAsksWithTheListAndTheCurrentTypeAsDefault)
{
    BuilderFixture f;
    f.mem.SyncType = 3;
    f.click(SyncMode, {" 3"});
    // ASSERT rather than EXPECT, because the following lines index log[0] and must not run on an
    // empty log.
    ASSERT_EQ(f.prompts.log.size(), 1u);
    EXPECT_EQ(f.prompts.log[0].title, "Synchro Type selection");
    EXPECT_EQ(f.prompts.log[0].text, "Select Synchro Type \r\r0 = No Synchro\r3 = Three");
    // The current type 3 is offered with a leading blank; confirmed as it stands, it gives the
    // double blank of "Sync  3" in the case table.
    EXPECT_EQ(f.prompts.defaults[0], " 3");
}

TEST(CueActionBuilder, SunRowsRefuseASecondTriggerCueInAnyCase)
{
    BuilderFixture f;
    f.fill(3);
    // The trigger text is found despite leading blanks, different case and words after it, so a
    // cue need not equal "Start at sunrise" to block a second one.
    f.mem.CueTexts[2] = "  start at SUNRISE in the garden";
    f.panel.Text1.setText("mine");
    f.click(Sunrise, {}, {MsgResult::Yes});
    // The Yes/No question is logged first and the refusal last, hence back().
    EXPECT_EQ(f.messages().back(), "Cue called Start at sunrise already exist, please edit that one");
    EXPECT_EQ(f.panel.Text1.text(), "mine");

    // One hour before sunrise is another key: it is free.
    f.click(Sunrise, {}, {MsgResult::No});
    EXPECT_EQ(f.panel.Text1.text(), "Start one hour before sunrise");
    // The first 64 characters run up to and including the first carriage return; the rest of the
    // message is left unchecked.
    EXPECT_EQ(f.messages().back().substr(0, 64), "Done, This Cue will start all the days one hour before sunrise.\r");
    EXPECT_EQ(f.panel.Text6.text(), "earlier") << "the command is not touched";

    // Sunset has its own key, so the sunrise cue stored above does not block it.
    f.click(Sunset, {}, {MsgResult::Yes});
    EXPECT_EQ(f.panel.Text1.text(), "Start at sunset");
    EXPECT_EQ(f.prompts.log[0].title, "Start at sunset/ one hour before sunset selection");
}

TEST(CueActionBuilder, ShowFileMustExistAndEndInAsc)
{
    BuilderFixture f;
    // The file exists, so the refusal can come only from its extension.
    const std::string text = f.file("show.txt");
    f.prompts.files = {text};
    f.click(OpenShow);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Invalid File Name"});
    EXPECT_EQ(f.panel.Text6.text(), "earlier");
    EXPECT_EQ(f.prompts.requests.back().filter, "USITT Asci Files (*.asc)|*.asc");

    // Mixed case shows that the extension is compared without regard to case, while the command
    // keeps the name as it was chosen.
    for (const char* name : {"a.ASC", "b.aSc"}) {
        const std::string show = f.file(name);
        f.prompts.files = {show};
        f.click(OpenShow);
        EXPECT_EQ(f.panel.Text6.text(), "FileOpen " + show);
    }
    f.prompts.files = {std::nullopt};
    f.click(OpenShow);
    EXPECT_TRUE(f.messages().empty()) << "a cancel says nothing";
    EXPECT_EQ(f.panel.Text6.text(), "FileOpen " + f.folder.file("b.aSc")) << "and keeps the field";
}

TEST(CueActionBuilder, PresetCueProposesTheNextFreeNumberAndStores)
{
    BuilderFixture f;
    f.fill(3);
    f.mem.CueTexts[1] = "GP1";
    f.mem.CueTexts[2] = "gp2";
    // Numbers 3 to 6 are unused, yet 8 is proposed: the count goes on from 7 and does not fill
    // gaps. The lower-case "gp2" and the text after "GP7" are there to vary the form of existing
    // presets.
    f.mem.CueTexts[3] = "GP7 Blue";
    f.panel.Text4.setText("10");
    f.panel.Text1.setText("old");
    // The answers are the letter, the number and the description, in that order. The letter may be
    // lower case, and the description box offers what Text1 holds, here "old".
    f.click(PresetCue, {"g", "8", "Red"});
    EXPECT_EQ(f.prompts.defaults[0], "P");
    EXPECT_EQ(f.prompts.log[1].title, "Gobo Preset Number");
    EXPECT_EQ(f.prompts.defaults[1], "8");
    EXPECT_EQ(f.prompts.defaults[2], "old");
    EXPECT_EQ(f.mem.ActionCommandText, "GP8");
    // The assertion guards the reads of slot 4 below. Cue number 10, taken from Text4, comes after
    // the three filled cues; the stored text carries the description, whereas the last command is
    // only "GP8".
    ASSERT_EQ(f.mem.CueCount, 4) << "the cue is stored at once";
    EXPECT_EQ(f.mem.CueTexts[4], "GP8 Red");
    EXPECT_EQ(f.mem.CueNumbers[4], 10);

    BuilderFixture g;
    g.fill(1);
    // Upper limit: after 99 the box still proposes 100, but that answer is refused and no cue is
    // stored.
    g.mem.CueTexts[1] = "GP99";
    g.click(PresetCue, {"G", "100"});
    EXPECT_EQ(g.prompts.defaults[1], "100");
    EXPECT_EQ(g.messages(), std::vector<std::string>{"Wrong Input"});
    EXPECT_EQ(g.mem.CueCount, 1);
}

TEST(CueActionBuilder, PresetLetterAndExistingPresetWarning)
{
    const struct {
        const char* letter;
        bool accepted;
    } letters[] = {{"p", true}, {"A", true}, {"PP", false}, {"P ", false}, {"", false}};
    // Exactly one letter is wanted and blanks are not trimmed, so "P " fails just as "PP" and the
    // empty answer do.
    for (const auto& l : letters) {
        SCOPED_TRACE(l.letter);
        BuilderFixture f;
        f.panel.Text4.setText("5");
        f.click(PresetCue, {l.letter, "1", "x"});
        EXPECT_EQ(f.messages().empty(), l.accepted);
        if (!l.accepted) {
            EXPECT_EQ(f.messages()[0], "Wrong Input");
        }
    }
    BuilderFixture f;
    // Text1 already starts with a preset code, so the warning comes before any input box. After No
    // the log holds that one entry and the queued "C" is never asked for.
    f.panel.Text1.setText("cp3 green");
    f.click(PresetCue, {"C"}, {MsgResult::No});
    ASSERT_EQ(f.prompts.log.size(), 1u);
    EXPECT_EQ(f.prompts.log[0].title, "Warning... Cue already exists");
}

TEST(CueActionBuilder, ShutDownNamesTheHelperWhenItIsInstalled)
{
    BuilderFixture f;
    // The folder ends in a slash and the helper's name is appended to it directly.
    f.mem.AppFolder = "/home/op/.local/share/stagora/";
    // Both questions need a Yes; the case table above covers a No to the second one.
    f.click(ShutDown, {"25"}, {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(f.panel.Text6.text(), "SHELL /home/op/.local/share/stagora/shutdown.exe 25");
    EXPECT_EQ(f.prompts.defaults[0], "25");
    f.click(ShutDown, {"0.5"}, {MsgResult::Yes, MsgResult::Yes});
    // The delay is written as a number and not as typed, so 0.5 loses its leading zero. The chaser
    // interval differs: there "0.7" is kept.
    EXPECT_EQ(f.panel.Text6.text(), "SHELL /home/op/.local/share/stagora/shutdown.exe .5");

    BuilderFixture g;
    g.shutdownInstalled = false;
    g.click(ShutDown, {"25"}, {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(g.panel.Text6.text(), "LON") << "no helper: the last command built";
}

TEST(CueActionBuilder, DeviceListsNumberTheOutputsAndDefaultToTheLast)
{
    BuilderFixture f;
    f.devices.midi = {"Synth A", "Synth B", "Port C"};
    // The message is asked first, then the device. Three outputs are numbered 0 to 2, so the
    // default is " 2"; its leading blank is dropped when the command becomes "MOUT2".
    f.click(MidiMessage, {"90457F", " 2"});
    EXPECT_EQ(f.panel.Text6.text(), "MOUT2 90457F");
    EXPECT_EQ(f.prompts.defaults, (std::vector<std::string>{"90457F", " 2"}));
    EXPECT_EQ(f.prompts.log[1].text, "Select Midi Output Device in the list below: \r\r\r"
                                     " 0 :   Synth A\r 1 :   Synth B\r 2 :   Port C\r");
    EXPECT_EQ(f.devices.checked, std::vector<std::string>{"90457F"});

    BuilderFixture g;
    const std::string wav = g.file("a b.wav");
    g.prompts.files = {wav};
    // No wave outputs are listed, so the last index works out as 0 - 1 = -1. That default is still
    // accepted and ends up in the command as "Wave-1".
    g.click(WaveFile, {"-1"});
    EXPECT_EQ(g.prompts.defaults, std::vector<std::string>{"-1"});
    // The file dialog takes log[0], so the device question is the second entry, though its default
    // is the first one recorded.
    EXPECT_EQ(g.prompts.log[1].text, "Select Audio Output Device in the list below: \r\r\r");
    EXPECT_EQ(g.panel.Text6.text(), "Wave-1 " + wav);
    EXPECT_EQ(g.devices.checked, std::vector<std::string>{wav}) << "the name is checked, the command still written";

    BuilderFixture h;
    h.devices.midi = {"One"};
    const std::string mid = h.file("song.mid");
    h.prompts.files = {mid};
    h.click(MidiFile, {" 0"});
    EXPECT_EQ(h.panel.Text6.text(), "Midi0 " + mid);
    h.prompts.files = {std::nullopt};
    h.click(MidiFile);
    EXPECT_EQ(h.panel.Text6.text(), "Midi0 " + mid) << "no file: stop";
}

TEST(CueActionBuilder, VideoFullscreenByKind)
{
    // An .avi asks whether to play fullscreen, in either case of its extension; the .mov case gets
    // " fullscreen" with no question, and the .mpg case gets neither. The questions column catches
    // a box that appears where none belongs.
    const struct {
        const char* name;
        int row;
        std::vector<MsgResult> answers;
        const char* tail;
        std::size_t questions;
    } cases[] = {
        {"film.avi", VideoFile, {MsgResult::No}, "", 1},
        {"film.AVI", VideoFile, {MsgResult::Yes}, " fullscreen", 1},
        {"clip.mov", OtherMedia, {}, " fullscreen", 0},
        {"clip.mpg", VideoFile, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderFixture f;
        const std::string path = f.file(c.name);
        f.prompts.files = {path};
        f.click(c.row, {}, c.answers);
        EXPECT_EQ(f.panel.Text6.text(), "Play " + path + c.tail);
        EXPECT_EQ(f.messages().size(), c.questions);
    }
    BuilderFixture f;
    // Only the path is formed here; no file is written, so the chosen name does not exist.
    f.prompts.files = {f.folder.file("missing.mpg")};
    f.click(OtherMedia);
    EXPECT_EQ(f.panel.Text6.text(), "LON") << "no file: the last command built";
    f.panel.Text6.setText("earlier");
    // The one scripted file was used up by the previous click, so this dialog ends as a cancel.
    // Unlike a missing file, that leaves the field alone.
    f.click(OtherMedia);
    EXPECT_EQ(f.panel.Text6.text(), "earlier") << "a cancel keeps the field";
}

TEST(CueActionBuilder, FileKindsOfTheMediaRows)
{
    BuilderFixture f;
    const std::string qdz = f.file("show.qdz");
    f.prompts.files = {qdz};
    f.click(CompressedClip);
    EXPECT_EQ(f.panel.Text6.text(), "QDZ  " + qdz);
    f.prompts.files = {std::nullopt};
    f.click(TextClip);
    EXPECT_EQ(f.panel.Text6.text(), "QDZ  " + qdz) << "copy rule";

    const std::string mp3 = f.file("a.mp3");
    f.prompts.files = {mp3};
    f.click(DefaultPlayer);
    EXPECT_EQ(f.panel.Text6.text(), "Play " + mp3);

    const std::string ovl = f.file("m.ovl");
    // A marker value: the macro row writes the field itself, and the last command must still read
    // "kept" afterwards.
    f.mem.ActionCommandText = "kept";
    f.click(Macro, {}, {MsgResult::No});
    EXPECT_EQ(f.panel.Text6.text(), "Play " + mp3) << "No changes nothing";
    f.prompts.files = {ovl};
    f.mem.AppFolder = f.folder.folder();
    f.click(Macro, {}, {MsgResult::Yes});
    EXPECT_EQ(f.panel.Text6.text(), "MACRO " + ovl);
    EXPECT_EQ(f.mem.ActionCommandText, "kept");
    EXPECT_EQ(f.prompts.requests.back().filter,
              "OVL Macro Files (*.ovl)|*.ovl|OVL Normal text MCI Macro Files (*.txt)|*.txt");
    EXPECT_EQ(f.prompts.requests.back().filterIndex, 0);
    EXPECT_EQ(f.prompts.requests.back().folder, f.mem.AppFolder) << "macros are kept in the program folder";

    // Remembered because the media player row may change the sync kind only once a file has been
    // chosen, not on a cancel.
    const int kind = f.mem.MediaSyncKind;
    f.prompts.files = {std::nullopt};
    f.click(MediaPlayer);
    EXPECT_EQ(f.panel.Text6.text(), "MACRO " + ovl) << "a cancel keeps the field";
    EXPECT_EQ(f.mem.MediaSyncKind, kind);
    f.prompts.files = {mp3};
    f.click(MediaPlayer);
    EXPECT_EQ(f.panel.Text6.text(), "WMP " + mp3);
    EXPECT_EQ(f.mem.MediaSyncKind, 22);
    EXPECT_EQ(f.prompts.requests.back().title, "Please locate Media file or  Playlist to execute");

    const std::string exe = f.file("tool");
    f.prompts.files = {exe};
    f.click(RunExe);
    EXPECT_EQ(f.panel.Text6.text(), "SHELL " + exe);
}

TEST(CueActionBuilder, WinampLocatesItsProgramAndQuotesTheFile)
{
    BuilderFixture f;
    const int kind = f.mem.MediaSyncKind;
    // No program location is known yet, so the first dialog asks for the player and not for a
    // media file.
    f.prompts.files = {std::nullopt};
    f.click(Winamp);
    EXPECT_EQ(f.panel.Text6.text(), "earlier") << "the program's dialog cancelled: nothing changes";
    EXPECT_EQ(f.mem.MediaSyncKind, kind);
    EXPECT_EQ(f.prompts.requests[0].folder, "C:\\program files\\winamp");
    EXPECT_EQ(f.prompts.requests.size(), 1u) << "and no second dialog";
    // A chosen program that does not exist puts the last command into the field and still sets the
    // sync kind. The path is not remembered: the next click asks for the program again.
    f.prompts.files = {f.folder.file("missing-player"), std::nullopt};
    f.click(Winamp);
    EXPECT_EQ(f.panel.Text6.text(), "LON") << "the last command built, nothing appended";
    EXPECT_EQ(f.mem.MediaSyncKind, 18);

    const std::string player = f.file("winamp-player");
    const std::string song = f.file("my song.mp3");
    f.prompts.files = {player, song};
    f.click(Winamp);
    // The media file is put in quotes because its name contains a blank. The whole line goes into
    // the field, while the last command holds just the quoted file.
    EXPECT_EQ(f.panel.Text6.text(), "SHELL " + player + " \"" + song + "\"");
    EXPECT_EQ(f.mem.WinampLocation, player);
    EXPECT_EQ(f.mem.ActionCommandText, "\"" + song + "\"");

    // Known now: only the file is asked; a name with a double quote is refused.
    const std::string quoted = f.file("bad\"name.mp3");
    // A double quote inside the name would end the quoted argument early, so the file is left off
    // and the field keeps the program alone.
    f.prompts.files = {quoted};
    f.click(Winamp);
    EXPECT_EQ(f.panel.Text6.text(), "SHELL " + player);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Invalid File Name"});
}

TEST(CueActionBuilder, GuardedRowsEmptyTheFieldWhenAStepFails)
{
    // Rows with the failure handler empty the field and warn; the others skip the step.
    const struct {
        int row;
        const char* field;
        int warnings;
    } cases[] = {{Chaser, "", 1},      {Group, "", 1},       {PresetCue, "", 1},
                 {Winamp, "", 1},      {MediaPlayer, "", 1}, {SyncMode, "earlier", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The plain RecordFixture is used because the builder in BuilderFixture is already tied to
        // prompts that answer; this one has to be built around the failing ones.
        RecordFixture base;
        FailingPrompts failing;
        FakeDevices devices;
        CueActionBuilder builder{base.panel, base.mem, failing, base.media, base.views, devices, "OVL", "Orvalume"};
        base.panel.Load();
        base.panel.Text6.setText("earlier");
        base.panel.OptionListClick(c.row);
        EXPECT_EQ(base.panel.Text6.text(), c.field);
        // The warning is counted through views.cancellations: one for each guarded row, none for
        // the sync row, whose field also stays as it was.
        EXPECT_EQ(base.views.cancellations, c.warnings);
    }
}

TEST(CueActionBuilder, BeamhostChoiceAndReload)
{
    // After the Yes come three inputs: cue or list, reload, and the number. A first answer of "1"
    // selects LST, while "0" and the unreadable "abc" select Cue; a reload answer of "1" turns BHN
    // into BHR.
    const Case cases[] = {
        {"cue, no reload", Beamhost, {"0", "", "12"}, {MsgResult::Yes}, "BHN Cue 12", "BHN Cue 12", {}},
        {"list, reload", Beamhost, {"1", "1", "3"}, {MsgResult::Yes}, "BHR LST 3", "BHR LST 3", {}},
        {"abc is a cue", Beamhost, {"abc", "0", "4"}, {MsgResult::Yes}, "BHN Cue 4", "BHN Cue 4", {}},
        {"answered No", Beamhost, {}, {MsgResult::No}, "earlier", "LON", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderFixture f;
        f.click(c.row, c.inputs, c.answers);
        EXPECT_EQ(f.panel.Text6.text(), c.field);
        EXPECT_EQ(f.mem.ActionCommandText, c.command);
    }
    BuilderFixture f;
    // An empty first answer counts as 0, a cue. The opening Yes/No question is log[0], so the
    // first input box is log[1].
    f.click(Beamhost, {"", "", "7"}, {MsgResult::Yes});
    EXPECT_EQ(f.panel.Text6.text(), "BHN Cue 7");
    EXPECT_EQ(f.prompts.log[1].title, "Run Beamhost from Orvalume");
    EXPECT_EQ(f.prompts.defaults, (std::vector<std::string>{"0", "", "0"}));
}

TEST(CueActionBuilder, RelayCommands)
{
    // The first input picks the form of the command and so decides how many boxes follow: "7" asks
    // three more, "8" none. "2.5" is not rounded to a choice. An address followed by other words
    // is refused at the second box, before the command text is asked.
    const struct {
        const char* name;
        std::vector<std::optional<std::string>> inputs;
        std::string field;
        std::size_t questions; // input boxes asked
    } cases[] = {
        {"no choice", {""}, "Shell Relaydeck.exe   ", 1},
        {"2.5 is no choice", {"2.5"}, "Shell Relaydeck.exe   ", 1},
        {"fast hex", {"6", "017FFFFF1A"}, "Shell Relaydeck.exe SHF  017FFFFF1A ", 2},
        {"parallel", {"7", "1", "17", "0"}, "Shell Relaydeck.exe PAR 1 17 0", 4},
        {"store", {"8"}, "Shell Relaydeck.exe VIS  STORE ", 1},
        {"serial with CR", {"3", "2,4800,n,8,1", "cfd"}, "Shell Relaydeck.exe SCR 2,4800,n,8,1 cfd ", 3},
        {"net by name", {"1", "stage-pc.local", "cue 1"}, "Shell Relaydeck.exe NET stage-pc.local cue 1 ", 3},
        {"net by address", {"1", "192.168.0.10", "cue 1"}, "Shell Relaydeck.exe NET 192.168.0.10 cue 1 ", 3},
        {"net refused", {"1", "10.0.0.1 cue 9"}, "earlier", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderFixture f;
        // The No declines the help offered beforehand; the Yes further down opens it and the row
        // then carries on.
        f.click(Relay, c.inputs, {MsgResult::No});
        EXPECT_EQ(f.panel.Text6.text(), c.field);
        // One default is recorded for each input box, so the size of the list is the number of
        // boxes asked.
        EXPECT_EQ(f.prompts.defaults.size(), c.questions);
        // The relay row writes the field directly and leaves the last command as it was.
        EXPECT_EQ(f.mem.ActionCommandText, "LON");
        EXPECT_EQ(f.helpShown, 0);
    }
    BuilderFixture f;
    f.click(Relay, {"9"}, {MsgResult::Yes});
    EXPECT_EQ(f.helpShown, 1);
    EXPECT_EQ(f.panel.Text6.text(), "earlier") << "no preset file chosen: nothing changes";
    const std::string preset = f.file("p.txt");
    f.prompts.files = {preset};
    f.click(Relay, {"9"}, {MsgResult::No});
    EXPECT_EQ(f.panel.Text6.text(), "Shell Relaydeck.exe VIP  " + preset + " ");
}

TEST(CueActionBuilder, HostOrAddress)
{
    // The text becomes part of a command line, so blanks and ";" must fail. A trailing dot on a
    // host name passes, but an empty label, a leading hyphen or an underscore does not. Colon
    // forms need all eight groups or a "::" in place of the omitted ones, so "1:2:3" fails.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"192.168.0.10", true}, {"stage-pc", true},      {"a.b.example.org.", true}, {"::1", true},
        {"fe80::1:2", true},     {"1:2:3:4:5:6:7:8", true}, {"", false},             {"10.0.0.1 cue", false},
        {"-x", false},           {"a..b", false},       {"host;rm", false},          {"1:2:3", false},
        {"a_b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CueActionBuilder::IsHostOrAddress(c.text), c.ok) << c.text;
}

TEST(CueActionBuilder, PanelKindsShowTheirControls)
{
    BuilderFixture f;
    // The scripted reply to the media status query. Its leading blank survives in the caption,
    // while the track count is stored as the number 12.
    f.media.position = " 12";
    // Filled beforehand to show that opening the CD controls empties the command text of slot 0.
    f.mem.CueStrings(1, 0) = "3";
    f.click(Cd);
    EXPECT_TRUE(f.panel.Frame1.visible());
    EXPECT_TRUE(f.panel.Timer1.Enabled);
    EXPECT_EQ(f.panel.PanelHeight, 8100);
    EXPECT_EQ(f.mem.CueStrings(1, 0), "");
    // The order is part of the check: the device is closed, opened shareable and switched to tmsf
    // (track, minute, second, frame) before the number of tracks is read.
    EXPECT_EQ(f.media.sent, (std::vector<std::string>{"Status CDAudio mode", "Close CDAudio", "Open CDAudio Shareable",
                                                      "set CDAudio time format tmsf",
                                                      "Status CDAudio Number of tracks"}));
    EXPECT_EQ(f.panel.infotracks.caption(), " 12");
    EXPECT_EQ(f.mem.MediaTrackCount, 12);

    f.click(Clock);
    EXPECT_TRUE(f.panel.Combo3[1].visible() && f.panel.Label15.visible());
    // A choice other than the initial one, so that a second click refilling the boxes would show.
    f.panel.Combo3[2].setListIndex(3);
    f.click(Clock);
    EXPECT_EQ(f.panel.Combo3[2].listIndex(), 3) << "a second click keeps the choice";

    // The presentation row only opens its editor; the marker shows that no command reaches the
    // field.
    f.panel.Text6.setText("earlier");
    f.click(Presentation);
    EXPECT_EQ(f.editorShown, 1);
    EXPECT_EQ(f.panel.Text6.text(), "earlier");

    // A click on the row already chosen runs it again.
    f.click(Presentation);
    EXPECT_EQ(f.editorShown, 2);

    BuilderFixture g;
    // With this flag set, the CD row gives the unsupported warning and its frame stays hidden.
    g.mem.WindowsNT5 = 1;
    g.click(Cd);
    EXPECT_EQ(g.devices.unsupportedWarnings, 1);
    EXPECT_FALSE(g.panel.Frame1.visible());
}

} // namespace
} // namespace stagora::test
