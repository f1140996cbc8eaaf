// The player's menus: opening and saving clips, hardware detection with its
// reports, the options, and the first activation.

#include "PlayerRig.h"

#include "dmx/engine/FileUtil.h"
#include "platform/ioport/CardWindowMap.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace stagora;
using namespace stagora::qdr;
using namespace stagora::qdr::test;

namespace {

Player& Started(PlayerRig& rig)
{
    rig.start();
    rig.player->StartPlayer();
    rig.prompts.log.clear();
    return *rig.player;
}

std::string TextClipOf(int level)
{
    std::string text;
    for (int ch = 0; ch < 512; ++ch)
        text += std::to_string(level) + "\r\n";
    return text + "\"          \"\r\n0\r\n";
}

} // namespace

TEST(PlayerCommands, OpeningAClip)
{
    PlayerRig rig;
    Player& p = Started(rig);
    rig.writeClip({5, 6}, {0, 1});
    const std::string working = rig.dir.read("NIGHTCASE.QDZ");
    // 409 frames, channel 1 changing in each: 521 + 408 x 10 = 4601 bytes.
    std::vector<int> levels;
    std::vector<double> times;
    for (int k = 0; k < 409; ++k) {
        levels.push_back(k % 2);
        times.push_back(0.04 * k);
    }
    rig.dir.write("other.QDZ", PlayerRig::clipBytes(levels, times));
    ASSERT_EQ(rig.dir.read("other.QDZ").size(), 4601u);
    rig.dir.write("show.qdr", TextClipOf(77));
    rig.dir.write("notes.txt", "text");

    // The working clip itself.
    rig.prompts.files = {rig.dir.file("NIGHTCASE.QDZ")};
    p.ReadFromDisk();
    ASSERT_EQ(rig.prompts.log.size(), 2u);
    EXPECT_EQ(rig.prompts.log[1].text, "File already opened");
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), working);

    // Neither QDZ nor QDR is refused with a box; a file that is not there
    // (typed into the dialog) changes nothing.
    for (const std::string& name : {rig.dir.file("notes.txt"), rig.dir.file("gone.qdz")}) {
        rig.prompts.log.clear();
        rig.prompts.files = {name};
        p.ReadFromDisk();
        EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), working) << name;
        EXPECT_EQ(rig.prompts.log.back().kind, name == rig.dir.file("notes.txt") ? "message" : "file") << name;
    }
    EXPECT_EQ(rig.prompts.log.size(), 1u);

    // Another compressed clip is copied in.
    rig.prompts.files = {rig.dir.file("other.QDZ")};
    p.ReadFromDisk();
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), rig.dir.read("other.QDZ"));
    EXPECT_EQ(p.ClipKB, 5);
    EXPECT_EQ(p.view.SizeLabel.caption(), rig.dir.file("other.QDZ") + " 5 Kb");

    // A text clip is converted, whatever the case of its ending.
    rig.prompts.files = {rig.dir.file("show.qdr")};
    p.ReadFromDisk();
    ClipReader reader;
    ASSERT_TRUE(reader.open(rig.dir.file("NIGHTCASE.QDZ")));
    std::vector<std::int32_t> read(512);
    ASSERT_TRUE(reader.next(read));
    EXPECT_EQ(read, std::vector<std::int32_t>(512, 77));
    EXPECT_EQ(p.view.Panel1.caption(), " ") << "the conversion's notice gone, the player stopped";
    EXPECT_FALSE(p.view.BusyPointer.checked());
    EXPECT_EQ(rig.prompts.log.back().kind, "file");
    EXPECT_EQ(rig.prompts.log.back().text, "Open");
}

// A file that is not a clip, opened or given at start, is refused with a
// box, and the clip recorded last stays byte for byte and plays; every clip
// the player or the console writes is taken.
TEST(PlayerCommands, OnlyAClipReplacesTheWorkingClip)
{
    PlayerRig rig;
    SimCard& card = rig.pciCard();
    Player& p = Started(rig);
    card.receive(1, 0, std::vector<uint8_t>(512, 7));
    p.PressButton(1);
    rig.runFor(0.1);
    card.receive(1, 0, std::vector<uint8_t>(512, 9));
    rig.runFor(0.1);
    p.PressButton(3);
    const std::string recorded = rig.dir.read("NIGHTCASE.QDZ");
    ASSERT_GT(recorded.size(), 512u);

    std::string damagedText = TextClipOf(77);
    damagedText[0] = 'x';
    const struct {
        const char* name;
        std::string bytes;
    } notClips[] = {
        {"notes.qdz", "IDENT 3:0\r\n"},
        {"empty.QDZ", ""},
        {"cut.qdz", recorded.substr(0, recorded.size() - 3)},        // a recording that never closed
        {"odd.qdz", std::string("\x07\x00", 2) + recorded.substr(2)}, // no channel count
        {"notes.qdr", std::string(600, '\n')},
        {"damaged.qdr", damagedText},
    };
    for (const auto& c : notClips) {
        rig.dir.write(c.name, c.bytes);
        for (const bool atStart : {false, true}) {
            rig.prompts.log.clear();
            if (atStart) {
                rig.start();
                rig.player->CommandLine = rig.dir.file(c.name);
                rig.player->StartPlayer();
                rig.prompts.log.clear();
                rig.player->Activate();
            } else {
                rig.prompts.files = {rig.dir.file(c.name)};
                rig.player->ReadFromDisk();
            }
            ASSERT_FALSE(rig.prompts.log.empty()) << c.name << (atStart ? " at start" : "");
            EXPECT_EQ(rig.prompts.log.back().text, rig.dir.file(c.name) + " is not a NightCase clip") << c.name;
            EXPECT_EQ(rig.prompts.log.back().title, "QDR2000");
            EXPECT_TRUE(rig.dir.read("NIGHTCASE.QDZ") == recorded) << c.name << (atStart ? " at start" : "");
        }
    }
    rig.player->PressButton(0);
    EXPECT_TRUE(rig.player->Playing) << "the recorded clip plays";
    rig.player->PressButton(3);

    // Taken: what the player recorded, a clip of four interfaces, and text
    // clips, at start as by File > Open.
    rig.dir.write("again.qdz", recorded);
    rig.dir.write("wide.QDZ", PlayerRig::clipBytes({1, 2, 3}, {0, 1, 2}, 2048));
    rig.dir.write("show.qdr", TextClipOf(77));
    for (const char* name : {"again.qdz", "wide.QDZ", "show.qdr"}) {
        for (const bool atStart : {false, true}) {
            rig.dir.write("NIGHTCASE.QDZ", recorded.substr(0, 100));
            rig.prompts.log.clear();
            if (atStart) {
                rig.start();
                rig.player->CommandLine = rig.dir.file(name);
                rig.player->StartPlayer();
                rig.prompts.log.clear();
                rig.player->Activate();
            } else {
                rig.prompts.files = {rig.dir.file(name)};
                rig.player->ReadFromDisk();
            }
            for (const auto& entry : rig.prompts.log)
                EXPECT_EQ(entry.kind, "file") << name << ": " << entry.text;
            EXPECT_TRUE(IsClipFile(rig.dir.file("NIGHTCASE.QDZ"))) << name << (atStart ? " at start" : "");
        }
    }
}

// File > Open of a file it refuses changes nothing: the clip that plays
// goes on at its pace, and the box says why. A clip taken stops it first.
TEST(PlayerCommands, ARefusedFileLeavesTheClipPlaying)
{
    PlayerRig rig;
    SimCard& card = rig.pciCard();
    Player& p = Started(rig);
    const auto sent = [&] { return card.peek(ioport::card::kBufferA); };
    rig.writeClip({10, 20, 30}, {0, 10, 20});
    const std::string working = rig.dir.read("NIGHTCASE.QDZ");
    std::string damagedText = TextClipOf(77);
    damagedText[0] = 'x';
    rig.dir.write("notes.qdz", "IDENT 3:0\r\n");
    rig.dir.write("damaged.qdr", damagedText);
    rig.dir.write("notes.txt", "text");
    p.PressButton(0);
    rig.runFor(1);
    ASSERT_EQ(sent(), 10);

    const std::pair<std::string, std::string> refused[] = {
        {rig.dir.file("NIGHTCASE.QDZ"), "File already opened"},
        {rig.dir.file("notes.qdz"), rig.dir.file("notes.qdz") + " is not a NightCase clip"},
        {rig.dir.file("damaged.qdr"), rig.dir.file("damaged.qdr") + " is not a NightCase clip"},
        {rig.dir.file("notes.txt"), rig.dir.file("notes.txt") + " is not a NightCase clip"},
    };
    for (const auto& [file, box] : refused) {
        rig.prompts.files = {file};
        p.ReadFromDisk();
        EXPECT_EQ(rig.prompts.log.back().text, box);
        EXPECT_TRUE(p.Playing) << file;
        EXPECT_EQ(p.view.Panel1.caption().rfind("PlayBack ", 0), 0u) << file << ": " << p.view.Panel1.caption();
        EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), working) << file;
    }
    // The frame due at 10 s comes at 10 s, as if nothing had been asked.
    rig.runFor(8.9);
    EXPECT_EQ(sent(), 10);
    rig.runFor(0.2);
    EXPECT_EQ(sent(), 20);

    rig.dir.write("other.qdz", PlayerRig::clipBytes({40, 50}, {0, 1}));
    rig.prompts.files = {rig.dir.file("other.qdz")};
    p.ReadFromDisk();
    EXPECT_FALSE(p.Playing);
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), rig.dir.read("other.qdz"));
}

// A clip that cannot be written over the working clip (a full or locked
// program folder; here a folder stands in its way) is said, never shown as taken.
TEST(PlayerCommands, AWorkingClipThatCannotBeWrittenIsSaid)
{
    PlayerRig rig;
    Player& p = Started(rig);
    EnsureFolder(rig.dir.file("NIGHTCASE.QDZ"), 0700);
    rig.dir.write("NIGHTCASE.QDZ/kept", "x");
    rig.dir.write("other.qdz", PlayerRig::clipBytes({40, 50}, {0, 1}));
    rig.dir.write("show.qdr", TextClipOf(77));
    for (const char* name : {"other.qdz", "show.qdr"}) {
        const std::string file = rig.dir.file(name);
        rig.prompts.files = {file};
        p.ReadFromDisk();
        EXPECT_EQ(rig.prompts.log.back().text, file + " could not be written into " + rig.dir.file("NIGHTCASE.QDZ") +
                                                   ": the working clip is as it was");
        EXPECT_EQ(p.view.SizeLabel.caption().rfind(file, 0), std::string::npos) << p.view.SizeLabel.caption();
        EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ/kept"), "x");
    }
}

// A good clip that cannot be written over the working clip (a full folder)
// stops nothing: the playback or recording goes on, the size shown stays.
// Once the clip is in place, what ran is stopped.
TEST(PlayerCommands, ACopyRefusedStopsNeitherPlaybackNorRecording)
{
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "playing");
        PlayerRig rig;
        SimCard& card = rig.pciCard();
        Player& p = Started(rig);
        const auto sent = [&] { return card.peek(ioport::card::kBufferA); };
        rig.writeClip({10, 20, 30}, {0, 10, 20});
        rig.dir.write("other.qdz", PlayerRig::clipBytes({40, 50}, {0, 1}));
        rig.dir.write("show.qdr", TextClipOf(77));
        if (recording) {
            card.receive(1, 0, std::vector<uint8_t>(512, 7));
            p.PressButton(1);
            rig.runFor(0.2);
            ASSERT_TRUE(p.Recording);
        } else {
            p.PressButton(0);
            rig.runFor(1);
            ASSERT_EQ(sent(), 10);
        }
        // The clip that runs keeps its file; a folder stands where the copy must go.
        std::filesystem::rename(rig.dir.file("NIGHTCASE.QDZ"), rig.dir.file("running.qdz"));
        EnsureFolder(rig.dir.file("NIGHTCASE.QDZ"), 0700);
        rig.dir.write("NIGHTCASE.QDZ/kept", "x");
        const std::string size = p.view.SizeLabel.caption();
        for (const char* name : {"other.qdz", "show.qdr"}) {
            rig.prompts.files = {rig.dir.file(name)};
            p.ReadFromDisk();
            EXPECT_EQ(rig.prompts.log.back().text, rig.dir.file(name) + " could not be written into " +
                                                       rig.dir.file("NIGHTCASE.QDZ") + ": the working clip is as it was");
            EXPECT_EQ(p.Recording, recording) << name;
            EXPECT_EQ(p.Playing, !recording) << name;
            EXPECT_EQ(p.view.SizeLabel.caption(), size) << name;
        }
        if (!recording) {
            // The frame due at 10 s comes at 10 s, as if nothing had been asked.
            rig.runFor(8.9);
            EXPECT_EQ(sent(), 10);
            rig.runFor(0.2);
            EXPECT_EQ(sent(), 20);
        }
        std::filesystem::remove_all(rig.dir.file("NIGHTCASE.QDZ"));
        rig.prompts.files = {rig.dir.file("other.qdz")};
        p.ReadFromDisk();
        EXPECT_FALSE(p.Playing);
        EXPECT_FALSE(p.Recording);
        EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), rig.dir.read("other.qdz"));
        EXPECT_EQ(p.view.SizeLabel.caption(), rig.dir.file("other.qdz") + " 1 Kb");
    }
}

// A name on the command line that gives no clip file is said, and the clip
// recorded last stays.
TEST(PlayerCommands, ANameAtStartThatIsNoFileIsSaid)
{
    PlayerRig rig;
    rig.writeClip({5, 6}, {0, 1});
    const std::string working = rig.dir.read("NIGHTCASE.QDZ");
    EnsureFolder(rig.dir.file("clips"), 0700);
    const std::pair<std::string, std::string> cases[] = {
        {rig.dir.file("gone.qdz"), rig.dir.file("gone.qdz") + " cannot be found"},
        {rig.dir.file("clips"), rig.dir.file("clips") + " is a folder, not a NightCase clip"},
    };
    for (const auto& [name, box] : cases) {
        Player& p = Started(rig);
        p.CommandLine = name;
        p.Activate();
        ASSERT_EQ(rig.prompts.log.size(), 1u) << name;
        EXPECT_EQ(rig.prompts.log[0].text, box);
        EXPECT_EQ(rig.prompts.log[0].title, "QDR2000");
        EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), working) << name;
        EXPECT_EQ(p.view.SizeLabel.caption(), rig.dir.file("NIGHTCASE.QDZ") + " 1 Kb") << name;
    }
}

TEST(PlayerCommands, SavingTheWorkingClip)
{
    PlayerRig rig;
    Player& p = Started(rig);
    rig.dir.write("NIGHTCASE.QDZ", "clip bytes");
    rig.prompts.files = {rig.dir.file("saved.QDZ")};
    p.ncsalvanome();
    EXPECT_EQ(rig.dir.read("saved.QDZ"), "clip bytes");
    EXPECT_EQ(rig.prompts.log[0].title, "NightCase Files (*.QDZ)|*.QDZ;*.qdz"); // the filter
    // A cancelled dialog copies nothing.
    rig.prompts.files = {std::nullopt};
    p.ncsalvanome();
    EXPECT_EQ(rig.prompts.log.size(), 2u);

    // A place that cannot be written (no such folder; a folder standing at
    // the name, as a full or locked disk refuses) is said: the operator must
    // not believe the recording saved.
    EnsureFolder(rig.dir.file("taken.qdz"), 0700);
    for (const std::string& target : {rig.dir.file("no such folder/saved.qdz"), rig.dir.file("taken.qdz")}) {
        SCOPED_TRACE(target);
        rig.prompts.log.clear();
        rig.prompts.files = {target};
        p.ncsalvanome();
        ASSERT_EQ(rig.prompts.log.size(), 2u); // the dialog, then the box
        EXPECT_EQ(rig.prompts.log[1].text,
                  rig.dir.file("NIGHTCASE.QDZ") + " could not be saved as " + target + ": nothing was written");
        EXPECT_EQ(rig.prompts.log[1].title, "QDR2000");
        EXPECT_FALSE(FileExists(target));
    }
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), "clip bytes");
}

TEST(PlayerCommands, AutoDetectReportsWhatItFound)
{
    struct Case {
        const char* what;
        std::function<void(PlayerRig&)> setUp;
        std::string text, title;
    };
    const Case cases[] = {
        {"the simulated adapter", [](PlayerRig& r) { r.adapter(); },
         "PARVEX external hardware found at address: 378", "Hardware found "},
        {"the card behind the PCI driver", [](PlayerRig& r) { r.pciCard(); },
         "Halden PCI/PCMCIA CARD found at address: D18", "Hardware found "},
        {"a card found by its memory", [](PlayerRig& r) { r.bus->addCard(3096); },
         "Orvalume ISA card found at address: C1800", "Hardware n.1  found "},
        {"a card the driver reports that does not answer",
         [](PlayerRig& r) {
             r.cards.config.pciDriver = true;
             r.cards.config.cardPorts = {3352};
         },
         "Check card or external cable connection", "Hardware n. 1 not found "},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        c.setUp(rig);
        Player& p = Started(rig);
        p.AutoDetectHardware();
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.what;
        EXPECT_EQ(rig.prompts.log[0].text, c.text) << c.what;
        EXPECT_EQ(rig.prompts.log[0].title, c.title) << c.what;
        EXPECT_TRUE(p.view.Timer1.enabled()) << c.what;
        EXPECT_FALSE(p.view.BusyPointer.checked()) << c.what;
    }
}

TEST(PlayerCommands, APictureTellsWhatItsInterfaceIs)
{
    {
        PlayerRig rig;
        rig.adapter();
        Player& p = Started(rig);
        p.PictureClicked(1);
        p.PictureClicked(2);
        ASSERT_EQ(rig.prompts.log.size(), 2u);
        EXPECT_EQ(rig.prompts.log[0].text, "PARVEX external hardware found at address: 378");
        EXPECT_EQ(rig.prompts.log[0].title, "Hardware n.1  found ");
        EXPECT_EQ(rig.prompts.log[1].text, "Check card or external cable connection");
        EXPECT_EQ(rig.prompts.log[1].title, "Hardware n.2  not found ");
    }
    {
        PlayerRig rig;
        rig.pciCard();
        Player& p = Started(rig);
        p.PictureClicked(1);
        EXPECT_EQ(rig.prompts.log[0].text, "Halden PCI/PCMCIA CARD found at address: D18");
        EXPECT_EQ(rig.prompts.log[0].title, "Hardware found ");
    }
}

TEST(PlayerCommands, OptionsTickAndAreSaved)
{
    PlayerRig rig;
    rig.pciCard();
    Player& p = Started(rig);
    rig.writeClip({1, 2}, {0, 60});
    p.PressButton(0);
    ASSERT_TRUE(p.Playing);
    // The Loop item ticks the Loop box at once, also while playing.
    p.OptionItemClicked(2);
    EXPECT_TRUE(p.view.LoopBox.checked());
    EXPECT_EQ(p.LoopAtEnd, 1);
    p.OptionItemClicked(2);
    EXPECT_FALSE(p.view.LoopBox.checked());
    p.OptionItemClicked(3);
    p.OptionsMenuOpened();
    EXPECT_FALSE(p.view.OptionItems[1].checked());
    EXPECT_FALSE(p.view.OptionItems[2].checked());
    EXPECT_TRUE(p.view.OptionItems[3].checked());
    EXPECT_NE(rig.dir.read("qdr2000.cfg").find("\"High Resolution (0=25 Hz, 1=44 Hz) \",1"), std::string::npos);
}

TEST(PlayerCommands, TheHiddenPortItems)
{
    PlayerRig rig;
    rig.adapter(0x278);
    Player& p = Started(rig);
    p.HardwareMenuOpened();
    EXPECT_TRUE(p.view.LptItems[2].checked());
    EXPECT_FALSE(p.view.LptItems[1].checked());
    p.ChooseLptPort(1);
    EXPECT_NE(rig.dir.read("qdr2000.cfg").find("Address) \",1\r\n"), std::string::npos);
    EXPECT_EQ(p.Port[1], 632); // the detection for interface 2 finds the adapter again
}

TEST(PlayerCommands, OnlyTheFirstActivationTakesTheCommandLineAndPlays)
{
    PlayerRig rig;
    rig.pciCard();
    rig.dir.write("QDR2000.CFG", "\"a\",0\r\n\"b\",0\r\n\"c\",0\r\n\"d\",0\r\n\"Start\",1\r\n");
    Player& p = Started(rig);
    rig.writeClip({5, 6}, {0, 1});
    const std::string given = rig.dir.read("NIGHTCASE.QDZ");
    rig.dir.write("given.qdz", given);
    rig.dir.write("NIGHTCASE.QDZ", "recorded before");
    p.CommandLine = rig.dir.file("given.qdz");
    p.Activate();
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), given);
    EXPECT_TRUE(p.Playing);
    EXPECT_EQ(p.view.SizeLabel.caption(), rig.dir.file("given.qdz") + " 1 Kb");
    rig.runToEnd();
    rig.dir.write("NIGHTCASE.QDZ", "a recording made since");
    p.Activate();
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), "a recording made since");
    EXPECT_FALSE(p.Playing);
}

TEST(PlayerCommands, ClosingSavesTheSettingsAndEndsARecording)
{
    PlayerRig rig;
    rig.pciCard().receive(1, 0, std::vector<uint8_t>(512, 6));
    Player& p = Started(rig);
    p.PressButton(1);
    ASSERT_TRUE(p.Running());
    p.QueryUnload();
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.DriverHandle, 0);
    EXPECT_EQ(rig.cards.openCount(), 0);
    EXPECT_TRUE(FileExists(rig.dir.file("qdr2000.cfg")));
    ClipReader reader;
    EXPECT_TRUE(reader.open(rig.dir.file("NIGHTCASE.QDZ")));
}
