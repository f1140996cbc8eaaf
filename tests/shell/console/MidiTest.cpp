// MIDI in the running console: MOU through the command language, the GO
// control change of type 10 to the chosen device, the group window's
// snapshot, the helpers a type starts, and the MIDI inbox the hand-off file
// names.

#include "StartedConsole.h"
#include "dmx/cues/Record.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/CueStore.h"
#include "dmx/media/MidiInbox.h"
#include "dmx/media/MidiOutput.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/HandOffIni.h"
#include "platform/midi/MidiOut.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stagora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The ports come first so that they outlive the console and the device it holds open.
struct MidiPorts {
    midi::MemoryOutputs ports{{"Synth A", "Synth B"}};
};

struct MidiConsole : MidiPorts, test::StartedConsole {
    MidiConsole() { console().setMidiOutputs(ports); }
};

TEST(Midi, MouSendsThroughTheCommandLanguage)
{
    MidiConsole c;
    c.run("MOUT1 904060");
    c.run("MOUT0 FA");
    EXPECT_EQ(c.ports.sent[1], std::vector<Bytes>{Bytes({0x90, 0x40, 0x60})});
    EXPECT_EQ(c.ports.sent[0], std::vector<Bytes>{Bytes({0xFA})});
    EXPECT_EQ(c.console().midiOut().OutputNames(), (std::vector<std::string>{"Synth A", "Synth B"}));
}

TEST(Midi, TheCueCommandBuilderOffersTheConsolesMidiOutputs)
{
    MidiConsole c;
    Record& panel = c.console().recordPanel();
    panel.Load();
    c.rig->prompts.inputs.push_back(std::string("90457F"));
    c.rig->prompts.inputs.push_back(std::string("1"));
    panel.OptionListClick(3);
    bool listed = false;
    for (const auto& asked : c.rig->prompts.log)
        if (asked.title == "Select Midi Output Device")
            listed = asked.text.find("0 :   Synth A") != std::string::npos &&
                     asked.text.find("1 :   Synth B") != std::string::npos;
    EXPECT_TRUE(listed);
    EXPECT_EQ(c.console().mem().ActionCommandText, "MOUT1 90457F");
}

TEST(Midi, TypeTenAsksForTheDeviceOnceAndEachGoSendsToIt)
{
    MidiConsole c;
    c.rig->prompts.inputs.push_back(std::string("1"));
    c.run("Sync 10");
    c.console().FaderScreenActivate();
    c.console().FaderScreenActivate();
    int questions = 0;
    for (const auto& p : c.rig->prompts.log)
        questions += p.title == "Select Midi Out Device";
    EXPECT_EQ(questions, 1);

    const double before = c.rig->clock.monotonicSeconds();
    c.console().cues().SelectNextCueEntry(0);
    c.console().GoButtonPressed();
    c.runFor(5);
    EXPECT_EQ(c.ports.sent[1], (std::vector<Bytes>{{0xB0, 0x2C, 0x01}, {0xB0, 0x2C, 0x63}}));
    EXPECT_GE(c.rig->clock.monotonicSeconds() - before, 0.1);
    EXPECT_TRUE(c.ports.sent[0].empty());

    // The fader screen's unload lets the device go.
    c.console().FaderUnload();
    EXPECT_EQ(c.ports.openNow, 0);
}

TEST(Midi, AnotherTypeLetsTheDeviceGoAndTypeTenAsksAgain)
{
    MidiConsole c;
    auto questions = [&c] {
        int n = 0;
        for (const auto& p : c.rig->prompts.log)
            n += p.title == "Select Midi Out Device";
        return n;
    };
    c.rig->prompts.inputs = {std::string("1"), std::string("0")};
    c.run("Sync 10");
    c.run("Sync 110"); // the same source with the clock beside it keeps the device
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(c.ports.openNow, 1);
    c.run("Sync 0");
    EXPECT_EQ(c.ports.openNow, 0);
    c.run("Sync 10");
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(c.console().midiOut().MidiOutDevice, 0);
    c.console().cues().SelectNextCueEntry(0);
    c.console().GoButtonPressed();
    c.runFor(5);
    EXPECT_EQ(c.ports.sent[0], (std::vector<Bytes>{{0xB0, 0x2C, 0x01}, {0xB0, 0x2C, 0x63}}));
}

TEST(Midi, AnOutOfReachDeviceStaysInViewAfterTheGoAndTheStatusNamesTheType)
{
    MidiConsole c;
    auto go = [&c](int entry) {
        c.console().cues().SelectNextCueEntry(entry);
        c.console().GoButtonPressed();
        c.runFor(5);
    };
    c.run("Sync 17");
    EXPECT_EQ(c.console().status().text(1), "Sync. 17 with MIDI data stream");
    c.rig->prompts.inputs.push_back(std::string("1"));
    c.run("Sync 10");
    EXPECT_EQ(c.console().status().text(1), "Sync. 10 with MIDI Out device 1");

    // The GO's control change finds no device: the cue's status that
    // follows in the same GO leaves the warning in view.
    c.ports.unreachable = {1};
    go(0);
    EXPECT_EQ(c.mem().CurrentCue, 1);
    EXPECT_EQ(c.console().status().text(1), "MIDI Out device 1 cannot be reached");
    // Told once: the next GO shows its cue.
    go(1);
    EXPECT_EQ(c.mem().CurrentCue, 2);
    EXPECT_NE(c.console().status().text(1).find(" 2 "), std::string::npos) << c.console().status().text(1);

    // A cue's MOU to a device that is not there, under another type.
    c.run("Sync 0");
    EXPECT_EQ(c.console().status().text(1).find("Sync."), std::string::npos) << c.console().status().text(1);
    c.mem().CueStrings(1, 3) = "MOUT5 904060";
    go(2);
    EXPECT_EQ(c.mem().CurrentCue, 3);
    EXPECT_EQ(c.console().status().text(1), "MIDI Out device 5 cannot be reached");

    // Without any device, type 10 leaves no other type's line standing.
    MidiConsole none;
    none.ports = midi::MemoryOutputs{};
    none.run("Sync 4");
    none.run("Sync 10");
    EXPECT_EQ(none.console().status().text(1).find("Sync. 4"), std::string::npos);
}

TEST(Midi, TheExitClosesEveryMidiHelper)
{
    MidiConsole c;
    std::vector<std::string> closed;
    auto window = [&c, &closed](const std::string& title) {
        return c.rig->hub.createWindow(title == kMidiMonitorTitle ? "OVLMidi" : "OVLMtc", title,
                                       [&closed, title](const winmsg::Message& m) {
                                           if (m.msg == winmsg::WM_CLOSE)
                                               closed.push_back(title);
                                           return std::int32_t(0);
                                       });
    };
    // Sync 2, then Sync 5: both kinds run; a second MIDI helper too.
    window(kTimeCodeMonitorTitle);
    window(kMidiMonitorTitle);
    window(kMidiMonitorTitle);
    c.console().FaderUnload();
    for (int i = 0; i < 20 && closed.size() < 3; ++i)
        c.rig->hub.pump(10);
    std::sort(closed.begin(), closed.end());
    EXPECT_EQ(closed, (std::vector<std::string>{kMidiMonitorTitle, kMidiMonitorTitle, kTimeCodeMonitorTitle}));
}

TEST(Midi, TheGroupSnapshotSendsTheFirstEightGroups)
{
    MidiConsole c;
    c.mem().SyncType = 24;
    c.console().groupStore().VScroll1[1].setValue(0);   // full
    c.console().groupStore().VScroll1[2].setValue(127); // 128
    c.console().groupPanel().MidiSnapshot();
    const auto& sent = c.ports.sent[0];
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 0x51, 0x7F}));
    EXPECT_EQ(sent[1], (Bytes{0xB0, 0x52, 0x40}));
    EXPECT_EQ(sent[7], (Bytes{0xB0, 0x58, 0x00}));
}

TEST(Midi, AMidiTypeStartsItsHelperFromBesideTheConsole)
{
    MidiConsole c;
    c.dir.write("OVLMidi", "");
    c.console().menus().ProgramsFolder = c.dir.folder();
    c.run("Sync 4");
    c.console().FaderScreenActivate();
    ASSERT_EQ(c.rig->launcher.started.size(), 1u);
    EXPECT_EQ(c.rig->launcher.started[0].program, c.dir.file("OVLMidi"));
    EXPECT_EQ(c.console().status().text(1), "Sync. 4 with MIDI data stream");
}

// A helper that ends by itself (its JACK server went away, its window was
// closed by hand) leaves the type in force with no input: the status bar
// says so within a second. One the console ended itself is no news.
TEST(Midi, AHelperThatEndsByItselfIsShownAsTheEndOfTheSyncInput)
{
    struct Case {
        const char* program;
        const char* type;
        const char* then; // what the console runs before the helper ends
        const char* shown;
    };
    for (const Case& k : {Case{"OVLMtc", "Sync 2", "", "Sync. 2: the MIDI input has ended (OVLMtc closed)"},
                          Case{"OVLMidi", "Sync 4", "", "Sync. 4: the MIDI input has ended (OVLMidi closed)"},
                          Case{"OVLMidi", "Sync 4", "Sync 10", ""}}) {
        SCOPED_TRACE(std::string(k.type) + " then \"" + k.then + "\"");
        MidiConsole c;
        c.dir.write(k.program, "");
        c.console().menus().ProgramsFolder = c.dir.folder();
        c.run(k.type);
        ASSERT_EQ(c.rig->launcher.running.size(), 1u);
        if (*k.then)
            c.run(k.then);
        c.runFor(1);
        const std::string before = c.console().status().text(1);
        EXPECT_EQ(before.find("ended"), std::string::npos) << before;
        c.rig->launcher.running.clear();
        c.runFor(1);
        EXPECT_EQ(c.console().status().text(1), *k.shown ? std::string(k.shown) : before);
    }
}

// Back on the console after its helper ended, the type in force brings the
// helper back; while it runs, coming back leaves it and the status bar alone.
TEST(Midi, AHelperThatEndedComesBackWhenTheConsoleIsActiveAgain)
{
    MidiConsole c;
    c.dir.write("OVLMidi", "");
    c.console().menus().ProgramsFolder = c.dir.folder();
    c.run("Sync 4");
    ASSERT_EQ(c.rig->launcher.started.size(), 1u);
    c.console().status().setText(1, "Cue 3 is on stage");
    c.console().MainWindowActivate();
    c.console().FaderScreenActivate();
    EXPECT_EQ(c.rig->launcher.started.size(), 1u);
    EXPECT_EQ(c.console().status().text(1), "Cue 3 is on stage");

    c.rig->launcher.running.clear();
    c.runFor(1);
    ASSERT_EQ(c.console().status().text(1), "Sync. 4: the MIDI input has ended (OVLMidi closed)");
    c.console().MainWindowActivate();
    ASSERT_EQ(c.rig->launcher.started.size(), 2u);
    EXPECT_EQ(c.rig->launcher.started[1].program, c.dir.file("OVLMidi"));
    EXPECT_EQ(c.console().status().text(1), "Sync. 4 with MIDI data stream");
    c.runFor(1);
    EXPECT_EQ(c.console().status().text(1), "Sync. 4 with MIDI data stream") << "the new helper runs";
}

TEST(Midi, TheHandOffFileNamesTheMidiInbox)
{
    MidiConsole c;
    const long handle = c.console().midiInboxHandle();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(ReadHandOffMidiInbox(c.dir.path() + "/win").value_or(0), handle);
    const auto info = c.rig->hub.windowInfo(winmsg::Handle(handle));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->className, kMidiInboxClass);
    EXPECT_EQ(info->title, "Midi - In ");

    c.mem().SyncType = 4;
    EXPECT_TRUE(c.rig->hub.setText(winmsg::Handle(handle), "6569104").ok());
    EXPECT_EQ(c.mem().PresetA[25], 200);
}

} // namespace
