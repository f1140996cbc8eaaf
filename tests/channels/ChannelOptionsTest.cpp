// The Channel Options window's model and the channel list: loading a
// channel, Save of a channel and of a picked moving light with its dimmer
// types, Copy, the icon picker, the checked boxes, "Send Dimmer", and the
// list of described channels with its totals.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/FixtureBuilder.h"
#include "dmx/fixtures/ListView.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace stagora {
namespace {

using Strings = std::vector<std::string>;

// Joins the window model and the list to one ShowMemory, with fake prompts that replay queued
// answers and log each question. The hooks only count or record. Two hooks share the sends counter
// and two share refreshes, so a test sees that one of them ran but not which.
class ChannelOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildLevelLabels(m);
        m.ChannelCount = 2048;
        m.AppFolder = app.folder();
        m.DialogFolder = app.folder();
        m.Messages[2] = "Confirm overwrite";
        m.Messages[351] = "Channel list";
        m.Messages[362] = "Spots in use:";
        m.Messages[363] = "Total load:";
        m.Messages[364] = "kW";
        // The two objects need each other: o is given lv when it is built, but lv is built first
        // and can only be pointed at o here.
        lv.chan = &o;
        o.manda = [this] { ++sends; };
        o.SendOutput = [this] { ++sends; };
        o.livellogr = [this] { ++refreshes; };
        o.livellogrB = [this] { ++refreshes; };
        o.WarnAndRefreshCaption = [this] { ++warnings; };
        // Records the kind and the channel joined together, so a save of channel 12 reads
        // "chan12".
        o.AppendShowSection = [this](int c, const std::string& kind) { sections.push_back(kind + std::to_string(c)); };
        o.aggiornacomboscanners = [this] {
            ++rebuilds;
            m.CurrentFixture = 0;
        };
    }
    void open(long ch)
    {
        // The channel goes into EditChannel[0] first, because OpenForChannel takes no argument and
        // reads it from there.
        m.EditChannel[0] = Integer(ch);
        o.OpenForChannel();
    }
    // A spot library entry with this beam, picked while ch is shown.
    void pick(long ch, const std::string& beam, const std::string& producer = "Acme")
    {
        // The file is rewritten with a single entry on each call, so item 0 is sure to be this
        // one. Each # in the beam starts one channel label, and "#PAN#TILT" makes a fixture of two
        // channels. The channel is opened before the click because the pick lands on the channel
        // shown.
        app.write("spotlist.dbt", "\"" + producer + "\",\"Head\",575,\"" + beam + "\",12\r\n");
        open(ch);
        lv.ShowSpotLibrary();
        lv.ItemClick(0);
    }
    // An empty log gives an empty string, so a missing question fails the comparison instead of
    // reading the back of an empty vector.
    std::string lastText() const { return prompts.log.empty() ? std::string() : prompts.log.back().text; }
    Strings titles() const
    {
        Strings out;
        for (const auto& r : prompts.log)
            out.push_back(r.title);
        return out;
    }

    test::TempFolder app;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    // Members are built in the order of declaration. lv is given m, prompts and launcher, and o is
    // given lv as well, so both have to stay below what they use.
    listv lv{m, prompts, launcher};
    chan o{m, prompts, launcher, lv};
    int sends = 0, refreshes = 0, warnings = 0, rebuilds = 0;
    Strings sections;
};

// ---- Loading ----

TEST_F(ChannelOptionsTest, OpeningAChannelShowsItsLevelsAndWritesNothing)
{
    m.PresetA[12] = 128;
    m.GroupLayer[12] = 255;
    m.ChannelTexts[12] = "Front";
    m.ChannelWatts[12] = 575;
    open(12);
    EXPECT_EQ(o.Caption, "Channel No. 12 Options");
    EXPECT_EQ(o.Label2[1], "Dec: 128");
    EXPECT_EQ(o.Label2[2], "Hex: 80");
    EXPECT_EQ(o.Label2[0], "% -> " + m.LevelLabels[128]);
    EXPECT_EQ(o.Label2[3], "% -> FL");
    // The sliders run upside down: the position is 255 minus the level, so level 128 stands at 127
    // and a group level of 255 at 0.
    EXPECT_EQ(o.ChannelSlider.value(), 127);
    EXPECT_EQ(o.GroupSlider.value(), 0);
    EXPECT_EQ(o.text1[chan::Text], "Front");
    EXPECT_EQ(o.text1[chan::Watt], "575");
    EXPECT_EQ(o.Icon, 10); // a text and no icon
    // Loading moves both sliders, but that must not count as a change by the user: nothing is sent
    // and the stored level stays as it was.
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(m.PresetA[12], 128);
    EXPECT_EQ(m.PendingFixtureFirst, 12);
}

// Positions turn into levels by the same inversion as on loading: 55 gives 255 - 55 = 200, and 155
// gives 100. The label click then takes 200 to 0, and 0 to 255.
TEST_F(ChannelOptionsTest, SlidersSetTheLevelsAndSendALabelClickTogglesFull)
{
    open(5);
    o.ChannelSlider.setValue(55);
    EXPECT_EQ(m.PresetA[5], 200);
    EXPECT_EQ(o.Label2[1], "Dec: 200");
    EXPECT_EQ(sends, 1);
    o.GroupSlider.setValue(155);
    EXPECT_EQ(m.GroupLayer[5], 100);
    o.LevelLabelClick();
    EXPECT_EQ(m.PresetA[5], 0);
    o.LevelLabelClick();
    EXPECT_EQ(m.PresetA[5], 255);
}

// ---- Save ----

TEST_F(ChannelOptionsTest, SavingOverAChannelWithATextAsksFirst)
{
    m.ChannelTexts[12] = "Old";
    open(12);
    o.TextChanged(chan::Text, "New");
    prompts.answers = {MsgResult::No};
    o.SaveChannelOptions();
    EXPECT_EQ(lastText(), "Channel No.  12 is already patched\rAre you sure to continue");
    EXPECT_EQ(m.ChannelTexts[12], "Old");
    // A No stops the save before anything is written: the old text stays and no section is
    // appended to the show.
    EXPECT_TRUE(sections.empty());
    prompts.answers = {MsgResult::Yes};
    o.SaveChannelOptions();
    EXPECT_EQ(m.ChannelTexts[12], "New");
    EXPECT_EQ(sections, (Strings{"chan12"}));
}

// One save fills channels 101 to 104 from the four labels. Each gets the beam "SCAN101/4", which
// is the first channel and the count, and the maker and icon of the library entry. Channel 105
// stays empty, and the fixture makes one show section and one rebuild, not one per channel.
TEST_F(ChannelOptionsTest, APickedMovingLightIsWrittenOverItsChannelsWithItsDimmerTypes)
{
    pick(101, "#DIMMER#PAN+#PAN FINE#GOBO1 SELECTION");
    EXPECT_EQ(o.text1[chan::Text], "DIMMER");
    EXPECT_EQ(m.PendingFixtureChannels, 4);
    // HTP; No to the snap of PAN FINE and to snapping all.
    prompts.answers = {MsgResult::No, MsgResult::No, MsgResult::No};
    // Emptied so that titles() holds the questions of Save alone.
    prompts.log.clear();
    o.SaveChannelOptions();
    EXPECT_EQ(titles(), (Strings{chan::kHtpLtpTitle, "Set snap to final position for channel  103: PAN FINE",
                                 chan::kSnapAllTitle}));
    const Strings texts = {"DIMMER", "PAN+", "PAN FINE", "GOBO1 SELECTION"};
    // With No to the first question the base is 10. DIMMER gets 0 whatever the base, PAN+ adds 2,
    // PAN FINE stays at 10 because its snap was declined, and GOBO1 SELECTION adds 4 without a
    // question.
    const long types[] = {0, 12, 10, 14};
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(m.ChannelTexts[101 + i], texts[std::size_t(i)]);
        EXPECT_EQ(m.ChannelBeams[101 + i], "SCAN101/4");
        EXPECT_EQ(m.DimmerType[101 + i], types[i]) << i;
        EXPECT_EQ(m.ChannelManufacturers[101 + i], "Acme");
        EXPECT_EQ(m.ChannelIcons[101 + i], 12);
    }
    EXPECT_EQ(m.ChannelTexts[105], "");
    EXPECT_FALSE(o.SaveVisible);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(sections, (Strings{"chan101"}));
}

// The first answer picks the base: Yes 50, No 10, Cancel 70. A snapping channel adds 4, so RED
// FINE with Yes and Yes is 54. The snap-all question comes once, after the first snap question.
// Yes snaps all of them, even the MACRO just declined; No leaves the later ones at the base
// unasked; Cancel goes on asking channel by channel.
TEST_F(ChannelOptionsTest, DimmerTypesByLabel)
{
    struct Case {
        const char* name;
        std::string beam;
        std::vector<MsgResult> answers; // M1, then the snap questions
        std::vector<long> types;
        int questions; // after M1
    };
    const Case cases[] = {
        {"shutter keeps the base", "#SHUTTER#TILT FINE", {MsgResult::Yes}, {50, 50}, 0},
        {"red fine asks", "#RED FINE", {MsgResult::Yes, MsgResult::Yes, MsgResult::No}, {54}, 2},
        {"inten is 0 in LTP 7", "#INTENSITY#ZOOM", {MsgResult::Cancel}, {0, 70}, 0},
        {"gobo index", "#GOBO1 INDEX+#GOBO2 INDEX-#EFFECT SELECTION#GOBO1 ROT", {MsgResult::No}, {12, 10, 14, 10}, 0},
        {"snap all after a No", "#MACRO#SPECIAL#LAMP", {MsgResult::No, MsgResult::No, MsgResult::Yes}, {14, 14, 14}, 2},
        {"ask each", "#MACRO#SPECIAL",
         {MsgResult::No, MsgResult::Yes, MsgResult::Cancel, MsgResult::No}, {14, 10}, 3},
        {"no snap for all", "#MACRO#SPECIAL", {MsgResult::No, MsgResult::Yes, MsgResult::No}, {14, 10}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts of the case before would bring up the overwrite question, which would use up
        // an answer meant for the first question.
        for (long k = 201; k <= 210; ++k)
            m.ChannelTexts[k].clear();
        pick(201, c.beam);
        prompts.answers = {c.answers.begin(), c.answers.end()};
        prompts.log.clear();
        o.SaveChannelOptions();
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(m.DimmerType[201 + long(i)], c.types[i]) << i;
        // The first question is in the log too, so it is taken off before the count is compared.
        EXPECT_EQ(int(prompts.log.size()) - 1, c.questions);
    }
}

// The maker counts when its name starts with the word, whatever the case and with leading blanks
// ignored. The word further on, as in "Acme Halden", does not. Answering No takes PatchLevel from
// 100 to 96.
TEST_F(ChannelOptionsTest, AHaldenMakerAsksAboutTheLampChannel)
{
    struct Case {
        std::string maker;
        bool asks;
    };
    const Case cases[] = {{" halden fixtures", true}, {"HALDEN", true}, {"Acme Halden", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        // Set again for each case, because a case that asks leaves 96 behind.
        m.PatchLevel[30] = 100;
        open(30);
        o.TextChanged(chan::Manufacturer, c.maker);
        prompts.log.clear();
        prompts.answers = {MsgResult::No};
        o.SaveChannelOptions();
        EXPECT_EQ(!prompts.log.empty() && prompts.log[0].title == chan::kLampTitle, c.asks);
        EXPECT_EQ(m.PatchLevel[30], c.asks ? 96 : 100);
    }
}

TEST_F(ChannelOptionsTest, SaveAsksOnlyAboutTheFixturesOwnChannels)
{
    m.ChannelTexts[105] = "next fixture"; // f + n: not the fixture's
    pick(101, "#PAN#TILT#ZOOM#IRIS");
    prompts.answers = {MsgResult::No};
    prompts.log.clear();
    o.SaveChannelOptions();
    // PAN, TILT, ZOOM and IRIS bring up no snap question, so one answer is enough and an overwrite
    // question for channel 105 would show up here as a second title.
    EXPECT_EQ(titles(), (Strings{chan::kHtpLtpTitle}));
    EXPECT_EQ(m.ChannelTexts[104], "IRIS");
    EXPECT_EQ(m.ChannelTexts[105], "next fixture");
}

// Four channels from 2046 would end at 2046 + 4 - 1 = 2049, one past ChannelCount. The range is
// checked before the first write, so the three channels that would fit stay empty as well.
TEST_F(ChannelOptionsTest, AFixtureRunningPastTheLastChannelIsRefusedWhole)
{
    pick(2046, "#A#B#C#D");
    prompts.answers = {MsgResult::No};
    o.SaveChannelOptions();
    EXPECT_EQ(warnings, 1);
    for (long k = 2046; k <= 2048; ++k) {
        EXPECT_EQ(m.ChannelTexts[k], "");
        EXPECT_EQ(m.ChannelBeams[k], "");
    }
}

TEST_F(ChannelOptionsTest, TheLabelsOfAPickSurviveTheSharedTokenList)
{
    pick(101, "#PAN#TILT");
    // This refills the token list in m. If Save took its labels from there, channels 101 and 102
    // would get words of the command instead of PAN and TILT.
    TokeniseCommand(m, "GRO 1 2 3"); // a command line runs meanwhile
    prompts.answers = {MsgResult::No};
    o.SaveChannelOptions();
    EXPECT_EQ(m.ChannelTexts[101], "PAN");
    EXPECT_EQ(m.ChannelTexts[102], "TILT");
}

// ---- Copy ----

TEST_F(ChannelOptionsTest, FixtureCopyFitsBelowTheChannelsInUse)
{
    // The last channel of the copy has to stay below ChannelCount. A fixture of 16 at 497 ends at
    // 512 and is refused; at 496 it ends at 511 and is accepted.
    m.ChannelCount = 512;
    for (long k = 1; k <= 16; ++k) {
        m.ChannelBeams[k] = "SCAN1/16";
        m.ChannelTexts[k] = "P" + std::to_string(k);
        m.DimmerType[k] = 50;
    }
    struct Case {
        const char* answer;
        bool accepted;
    };
    for (const Case& c : {Case{"497", false}, Case{"496", true}}) {
        SCOPED_TRACE(c.answer);
        // Channel 5 lies inside the fixture, yet the whole fixture is copied from its first
        // channel: P1 lands on 496 and P16 on 511.
        open(5);
        prompts.inputs = {std::string(c.answer)};
        prompts.answers = {MsgResult::No}; // no other fixture
        const int before = warnings;
        o.CopyChannelParameters();
        EXPECT_EQ(warnings - before, c.accepted ? 0 : 1);
        EXPECT_EQ(m.ChannelBeams[511], c.accepted ? "SCAN496/16" : "");
        EXPECT_EQ(m.ChannelTexts[511], c.accepted ? "P16" : "");
    }
    EXPECT_EQ(m.ChannelTexts[496], "P1");
    // A fixture copy carries the dimmer types along, which the copy of a single channel does not.
    EXPECT_EQ(m.DimmerType[496], 50);
    // The window ends on the first channel of the source fixture, neither on 5, where it was
    // opened, nor on the copy.
    EXPECT_EQ(m.EditChannel[0], 1);
    EXPECT_EQ(prompts.log.back().text, "Copy another fixture?");
}

// The copy would take channels 10 to 13, and only 12 is in use. The questions come before any
// write, so a No at 12 leaves 10 and 11 empty too, and the fixture list is not rebuilt.
TEST_F(ChannelOptionsTest, FixtureCopyAnsweredNoWritesNothing)
{
    for (long k = 1; k <= 4; ++k) {
        m.ChannelBeams[k] = "SCAN1/4";
        m.ChannelTexts[k] = "P" + std::to_string(k);
    }
    m.ChannelTexts[12] = "taken";
    open(1);
    prompts.inputs = {std::string("10")};
    prompts.answers = {MsgResult::No};
    o.CopyChannelParameters();
    EXPECT_EQ(lastText(), "Channel No.  12 is already defined");
    EXPECT_EQ(warnings, 1);
    for (long k = 10; k <= 13; ++k)
        EXPECT_EQ(m.ChannelBeams[k], "") << k;
    EXPECT_EQ(m.ChannelTexts[12], "taken");
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(ChannelOptionsTest, ChannelCopyAsksAboutADefinedChannelAsTyped)
{
    m.ChannelTexts[3] = "Side";
    m.ChannelWatts[3] = 500;
    m.ChannelIcons[3] = 4;
    m.DimmerType[3] = 5;
    m.ChannelTexts[7] = "Back";
    open(3);
    prompts.inputs = {std::string("7")};
    prompts.answers = {MsgResult::No};
    o.CopyChannelParameters();
    // The number has one blank before it because it is shown as it was typed. Save and the fixture
    // copy format the number themselves, which gives two blanks, as in "Channel No.  12".
    EXPECT_EQ(lastText(), "Channel No. 7 is already defined");
    EXPECT_EQ(prompts.log.back().title, "Confirm overwrite");
    EXPECT_EQ(m.ChannelTexts[7], "Back");
    EXPECT_EQ(warnings, 1);

    // Channel 8 has no text, so the copy goes through without a question and the window moves on
    // to it.
    prompts.inputs = {std::string("8")};
    o.CopyChannelParameters();
    EXPECT_EQ(m.ChannelTexts[8], "Side");
    EXPECT_EQ(m.ChannelWatts[8], 500);
    EXPECT_EQ(m.ChannelIcons[8], 4);
    EXPECT_EQ(m.DimmerType[8], 0); // not the dimmer type
    EXPECT_EQ(m.EditChannel[0], 8);
    EXPECT_EQ(o.Caption, "Channel No. 8 Options");
}

// A pick leaves its labels pending until a save. The copy has to drop them: otherwise the next
// save on channel 1 would ask the HTP / LTP question and write the labels A to D over channels 1
// to 4.
TEST_F(ChannelOptionsTest, SaveAfterACopyWritesNoFieldsAsLabels)
{
    for (long k = 1; k <= 4; ++k)
        m.ChannelBeams[k] = "SCAN1/4";
    pick(1, "#A#B#C#D");
    prompts.inputs = {std::string("20")};
    prompts.answers = {MsgResult::No};
    o.CopyChannelParameters();
    EXPECT_EQ(m.PendingFixtureChannels, 0);
    m.EditChannel[0] = 1;
    o.attivazionechan();
    prompts.log.clear();
    o.SaveChannelOptions();
    EXPECT_TRUE(titles().empty()); // no HTP / LTP question: nothing pending
    EXPECT_EQ(m.ChannelTexts[2], "");
}

// ---- Send Dimmer ----

TEST_F(ChannelOptionsTest, SendDimmerPutsBackOnlyWhatItReplacedWhereItCameFrom)
{
    m.PatchChannel[6] = 40;
    m.PatchChannel[9] = 9;
    open(6);
    o.SendOptionClick(0); // "Send Patch" with nothing held changes nothing
    EXPECT_EQ(m.PatchChannel[6], 40);
    o.SendOptionClick(1);
    // "Send Dimmer" patches dimmer 6 to channel 6 itself and holds the replaced entry, 40, in
    // SavedDimmerPatch.
    EXPECT_EQ(m.PatchChannel[6], 6);
    EXPECT_EQ(o.SavedDimmerPatch, 40);
    // Saving again here would hold the 6 just written, and the 40 would be lost.
    o.SendOptionClick(1); // a second press keeps the first entry
    EXPECT_EQ(o.SavedDimmerPatch, 40);
    // A copy moves the window to channel 9: the entry goes back to dimmer 6.
    prompts.inputs = {std::string("9")};
    o.CopyChannelParameters();
    EXPECT_EQ(m.EditChannel[0], 9);
    o.SendOptionClick(0);
    // The held entry remembers its dimmer. Going by the channel now shown would write 40 into
    // entry 9 and leave entry 6 changed.
    EXPECT_EQ(m.PatchChannel[6], 40);
    EXPECT_EQ(m.PatchChannel[9], 9);
    // Closing with "Send Dimmer" selected restores too.
    o.SendOptionClick(1);
    EXPECT_EQ(m.PatchChannel[9], 9);
    m.PatchChannel[9] = 9;
    open(6);
    o.SendOptionClick(1);
    o.QuitClick();
    EXPECT_EQ(m.PatchChannel[6], 40);
    EXPECT_FALSE(o.Loaded());
}

// ---- Icon, boxes, pictures and programs ----

TEST_F(ChannelOptionsTest, PickedIconsAndSameTypeChannelsOnTheDefaultFollow)
{
    std::filesystem::create_directories(app.file("Spots"));
    // The icon number comes from the file name, 7.ico giving 7; the content here is not a real
    // icon.
    app.write("Spots/7.ico", "i");
    app.write("Spots/12.ico", "i");
    for (long k : {20L, 21L, 22L})
        m.ChannelTypes[k] = "Par 64";
    m.ChannelTypes[23] = "PAR 64";
    m.ChannelTypes[24] = "Par 64 ";
    // Channels of the same type follow the pick only while they hold the default icon, 10. Channel
    // 22 has the type but already holds icon 3, so it keeps it.
    m.ChannelIcons[21] = 10;
    m.ChannelIcons[22] = 3;
    m.ChannelIcons[23] = 10;
    m.ChannelIcons[24] = 10;
    open(20);
    prompts.files = {app.file("Spots/7.ico")};
    o.IconPickerClick();
    EXPECT_EQ(m.ChannelIcons[20], 7);
    EXPECT_EQ(m.PendingIcon, 7);
    EXPECT_EQ(o.Icon, 7);
    EXPECT_EQ(m.ChannelIcons[21], 7);
    EXPECT_EQ(m.ChannelIcons[22], 3);
    EXPECT_EQ(m.ChannelIcons[23], 7); // upper-cased
    EXPECT_EQ(m.ChannelIcons[24], 10); // not trimmed
    prompts.files = {app.file("Spots/12.ico")};
    o.IconPickerClick();
    EXPECT_EQ(m.ChannelIcons[20], 12);
    EXPECT_EQ(prompts.requests.back().title, "Select an icon for this Spot");
    // This file does not exist, so the choice is ignored and icon 12 stays.
    prompts.files = {app.file("Spots/none.ico")};
    o.IconPickerClick();
    EXPECT_EQ(m.ChannelIcons[20], 12);
}

// Watts go from 0 to 30000 and spots from 0 to 20, both ends included. A value outside puts the
// former text back into the box and warns once, so the four refusals make four warnings and the
// two upper limits add none.
TEST_F(ChannelOptionsTest, WattAndSpotsOutOfRangeAreRefused)
{
    m.ChannelWatts[4] = 575;
    m.ChannelSpotCounts[4] = 2;
    open(4);
    const std::pair<int, const char*> refused[] = {
        {chan::Watt, "30001"}, {chan::Watt, "-5"}, {chan::Spots, "21"}, {chan::Spots, "-1"}};
    for (const auto& [box, text] : refused) {
        o.TextChanged(box, text);
        EXPECT_EQ(o.text1[std::size_t(box)], box == chan::Watt ? "575" : "2") << text;
    }
    EXPECT_EQ(warnings, 4);
    o.TextChanged(chan::Watt, "30000");
    o.TextChanged(chan::Spots, "20");
    EXPECT_EQ(warnings, 4);
}

TEST_F(ChannelOptionsTest, ThePlayerAndTheMaintenanceProgramGetArgumentsAndAFolder)
{
    open(3);
    o.ShowOriginalSizeClick(); // no picture: nothing
    EXPECT_TRUE(launcher.started.empty());
    // The blanks and the semicolon show that the path travels as one argument of its own; a shell
    // command line would split it.
    const std::string picture = app.file("my stage; rm -rf x.jpg");
    prompts.files = {picture};
    o.InsertPictureClick();
    EXPECT_EQ(m.ChannelPictures[3], picture);
    o.ShowOriginalSizeClick();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "Screenola");
    // An ASSERT, because the checks below read as far as args[25] and must not run on a shorter
    // list.
    ASSERT_EQ(launcher.started[0].args.size(), 26u);
    EXPECT_EQ(launcher.started[0].args[0], picture);
    EXPECT_EQ(launcher.started[0].args[3], "-1");
    EXPECT_EQ(launcher.started[0].args[5], "7");
    EXPECT_EQ(launcher.started[0].args[25], "1");
    o.RemovePictureClick();
    EXPECT_EQ(m.ChannelPictures[3], "");

    // The program is looked for in the application folder, and without it the click does nothing.
    // Once the file is there, it starts with that folder as its working folder.
    o.SpotMaintenanceClick(); // not there: nothing
    EXPECT_EQ(launcher.started.size(), 1u);
    app.write("sptmaint", "#!/bin/sh\n");
    o.SpotMaintenanceClick();
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].program, app.file("sptmaint"));
    EXPECT_EQ(launcher.started[1].folder, app.folder());
}

TEST_F(ChannelOptionsTest, LibraryButtonsOpenTheViewsBesideTheWindow)
{
    app.write("spotlist.dbt", "\"Other\",\"Par\",500,\"x\",10\r\n");
    // The icon of the open channel becomes the last field of the library entry added below.
    m.ChannelIcons[3] = 4;
    open(3);
    o.SpotLibraryClick();
    EXPECT_EQ(lv.View(), kListSpotLibrary);
    EXPECT_EQ(lv.Left, o.Left + o.Width);
    o.TextChanged(chan::Manufacturer, "Acme");
    o.TextChanged(chan::Type, "Spot 1");
    o.TextChanged(chan::Watt, "575");
    o.TextChanged(chan::Beam, "narrow");
    prompts.answers = {MsgResult::Yes};
    o.AddToLibraryClick();
    // The new entry goes after the existing one, which stays unchanged. Texts are in quotes, the
    // watts and the icon are bare numbers, and the line ends in CR LF.
    EXPECT_EQ(app.read("spotlist.dbt"), "\"Other\",\"Par\",500,\"x\",10\r\n\"Acme\",\"Spot 1\",575,\"narrow\",4\r\n");
    o.FilterLibraryClick();
    EXPECT_EQ(lv.View(), kListFilterLibrary);
}

// ---- Channel list ----

TEST_F(ChannelOptionsTest, ChannelListListsDescribedChannelsAndLooksUpTheirIcons)
{
    // A channel is listed when it has a text or spots, so channel 5, with nothing but an icon, is
    // left out. Only listed channels without an icon get one looked up: a plain text gives 10, PAN
    // 7 and TILT 20, while channel 6 keeps its 13.
    app.write("spotlist.dbt", "\"Acme\",\"Par\",500,\"x\",10\r\n");
    m.ChannelTexts[1] = "Text only";
    m.ChannelSpotCounts[2] = 2;
    m.ChannelBeams[3] = "SCAN3/2";
    m.ChannelTexts[3] = "PAN";
    m.ChannelSpotCounts[3] = 1;
    m.ChannelBeams[4] = "SCAN3/2";
    m.ChannelTexts[4] = "TILT";
    m.ChannelIcons[5] = 6; // neither text nor spots
    m.ChannelTexts[6] = "Kept";
    m.ChannelIcons[6] = 13;
    lv.ShowChannelList();
    EXPECT_EQ(m.GridMode, 6);
    EXPECT_EQ(lv.Caption, "Channel list");
    ASSERT_EQ(lv.Entries.size(), 5u);
    Strings numbers;
    for (const ListEntry& e : lv.Entries)
        numbers.push_back(e.text);
    EXPECT_EQ(numbers, (Strings{" 1", " 2", " 3", " 4", " 6"}));
    EXPECT_EQ(m.ChannelIcons[1], 10);
    EXPECT_EQ(m.ChannelIcons[3], 7);
    EXPECT_EQ(m.ChannelIcons[4], 20);
    EXPECT_EQ(m.ChannelIcons[6], 13);
    EXPECT_EQ(m.ChannelIcons[5], 6);
    // Entries are numbered by their place in the list, not by channel: entry 3 is channel 4, and
    // entry 4 is already channel 6.
    EXPECT_EQ(lv.Entries[3].subItem(9), " 20");
    EXPECT_EQ(lv.Entries[3].smallIcon, 20);
    EXPECT_EQ(lv.Entries[1].subItem(3), " 2");
    // The lookup moves the current channel along. It ends on 4 because channel 6 has its own icon
    // and needs no lookup.
    EXPECT_EQ(m.EditChannel[0], 4); // the last channel looked up
    // A column click does not sort the channel list.
    lv.ColumnClick(1);
    EXPECT_EQ(lv.Entries[0].text, " 1");
    EXPECT_FALSE(lv.Sorted);
}

// The load is spots times watts, summed and shown in kW: 6 x 1000 + 2 x 575 = 7150 W, printed as
// 7.15. Channel 3 has watts but no spots and adds nothing to either total. An empty list still
// prints its line, with zeros.
TEST_F(ChannelOptionsTest, ChannelListTotalsInSinglePrecision)
{
    lv.ShowChannelList();
    EXPECT_TRUE(lv.Entries.empty());
    EXPECT_EQ(lv.PrintedText, "Spots in use:  0 Total load:  0 kW");
    m.ChannelSpotCounts[1] = 6;
    m.ChannelWatts[1] = 1000;
    m.ChannelSpotCounts[2] = 2;
    m.ChannelWatts[2] = 575;
    m.ChannelWatts[3] = 2000; // no spots: no load
    EXPECT_EQ(ChannelListTotals(m), "Spots in use:  8 Total load:  7.15 kW");
}

TEST_F(ChannelOptionsTest, AChannelListClickPicksTheChannelAndSaveRefillsTheList)
{
    m.ChannelTexts[9] = "Nine";
    m.ChannelTexts[11] = "Eleven";
    lv.ShowChannelList();
    // The window starts on another channel than the one clicked, so the move to 11 can only come
    // from the click on entry 1.
    open(9);
    lv.ItemClick(1);
    EXPECT_EQ(m.EditChannel[0], 11);
    EXPECT_EQ(o.Caption, "Channel No. 11 Options");
    EXPECT_EQ(lv.Picture.text, "Ch.  11");
    EXPECT_TRUE(lv.PictureMouseDown());
    EXPECT_EQ(m.DragSource, 7);
    // Channel 11 already has a text, so Save asks before it overwrites.
    prompts.answers = {MsgResult::Yes};
    o.TextChanged(chan::Text, "Renamed");
    o.SaveChannelOptions();
    // The list is not opened again here: Save itself has refilled it with the new text.
    EXPECT_EQ(lv.Entries[1].subItem(1), "Renamed");
}

} // namespace
} // namespace stagora
