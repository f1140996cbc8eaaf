#include "files/SampleShow.h"

#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/ShowWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora {
namespace {

using test::ShowFileRig;

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/showfile/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ShowWriter, SampleShowMatchesTheGoldenFileByteForByte)
{
    ShowFileRig rig;
    test::BuildSampleShow(*rig.mem);
    const std::string text = ShowWriter(*rig.mem, rig.services).ShowFileText();
    EXPECT_EQ(text, ReadFixture("sample.asc"));
    // Every line ends CR LF and none is longer than the reader takes.
    for (const std::string& line : Lines(text)) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_LE(line.size(), 400u);
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(ShowWriter, WrittenReadAndWrittenAgainGivesTheSameBytes)
{
    test::TempFolder folder;
    ShowFileRig first;
    test::BuildSampleShow(*first.mem);
    const std::string path = folder.file("Show One.asc");
    ASSERT_TRUE(WriteShowFile(*first.mem, first.services, path));

    ShowFileRig second;
    second.mem->ChannelCount = 512;
    test::SetIdentityPatch2(*second.mem);
    ASSERT_EQ(ShowReader(*second.mem, second.services).ReadShowFile(path), ShowReadResult::Read);
    EXPECT_EQ(second.mem->ShowFileName, ""); // "$$SHOWTEXT" is not taken on a plain read
    second.mem->ShowFileName = first.mem->ShowFileName;
    EXPECT_EQ(ShowWriter(*second.mem, second.services).ShowFileText(), folder.read("Show One.asc"));

    // Data beyond the channels in use survived the trip.
    EXPECT_EQ(second.mem->GroupLevels(1000, 3), 10);
    EXPECT_EQ(second.mem->PatchChannel[700], 3);
    EXPECT_EQ(second.mem->CueNumbers[1], 0.5);
    EXPECT_EQ(second.mem->CueFollowOn[3], 3725.5);
}

// Negative plan coordinates and settings, and texts holding "<", come back
// as written: a second save gives the bytes of the first.
TEST(ShowWriter, WhatTheConsoleWritesReadsBackAsWritten)
{
    ShowFileRig first;
    ShowMemory& m = *first.mem;
    const long line[10] = {3, 5460, 6000, -480, 2220, 0, 0, 0, 0, 1};
    for (long s = 0; s <= 9; ++s)
        m.PlanLines(s, 3) = line[s];
    const long box[10] = {7, -120, -80, -1, 300, 1, 1, 255, 0, 2};
    for (long s = 0; s <= 9; ++s)
        m.PlanLines(s, 7) = box[s];
    m.SyncType = -5;
    m.MidiChannel = 4;
    m.CueCount = 1;
    m.CueNumbers[1] = 1;
    m.CueFollowOn[1] = -1;
    m.CueTexts[1] = "Stored from <<REC>> MCI Command";
    m.CueStrings(1, 1) = "PLAY <x>";
    m.CueMacroParameters(219, 1) = 2;
    m.ChannelTexts[4] = "<front>";
    m.ChannelRangeAX[4] = -40;
    const std::string text = ShowWriter(m, first.services).ShowFileText();
    EXPECT_NE(text.find("\r\n$$LINE  3 5460 6000 -480 2220 0 0 0 0 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$LINE  7 -120 -80 -1 300 1 1 255 0 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$SYNCTYPE -5 ! Type of synchro\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$MIDICHANNEL 4 ! Midi Active Channel\r\n"), std::string::npos);

    ShowFileRig second;
    ShowReader(*second.mem, second.services).ReadShowText(text);
    const ShowMemory& r = *second.mem;
    for (long s = 0; s <= 9; ++s) {
        EXPECT_EQ(r.PlanLines(s, 3), line[s]) << s;
        EXPECT_EQ(r.PlanLines(s, 7), box[s]) << s;
    }
    EXPECT_EQ(r.SyncType, -5);
    EXPECT_EQ(r.CueTexts[1], "Stored from <<REC>> MCI Command");
    EXPECT_EQ(r.CueStrings(1, 1), "PLAY <x>");
    EXPECT_EQ(r.ChannelTexts[4], "<front>");
    EXPECT_EQ(r.ChannelRangeAX[4], -40);
    // Saved again, these lines are the bytes of the first save.
    auto ownLines = [](const std::string& written) {
        std::vector<std::string> kept;
        for (const std::string& l : Lines(written))
            for (const char* head : {"$$LINE", "$$SYNCTYPE", "$$MIDICHANNEL", "TEXT ", "$Mci", "$TEXT", "$Range"})
                if (l.rfind(head, 0) == 0)
                    kept.push_back(l);
        return kept;
    };
    const std::vector<std::string> firstLines = ownLines(text);
    EXPECT_EQ(firstLines.size(), 8u);
    EXPECT_EQ(ownLines(ShowWriter(*second.mem, second.services).ShowFileText()), firstLines);
}

// The Frames window keeps fixture f's display option at channel f, which
// may hold nothing else: the record is written for it alone.
TEST(ShowWriter, AFixturesDisplayOptionOnAnEmptyChannelRoundTrips)
{
    test::TempFolder folder;
    ShowFileRig first;
    first.mem->ChannelRotateIndex[3] = 14;
    const std::string path = folder.file("frames.asc");
    ASSERT_TRUE(WriteShowFile(*first.mem, first.services, path));
    ShowFileRig second;
    ASSERT_EQ(ShowReader(*second.mem, second.services).ReadShowFile(path), ShowReadResult::Read);
    EXPECT_EQ(second.mem->ChannelRotateIndex[3], 14);
    EXPECT_EQ(second.mem->ChannelTexts[3], "");
    EXPECT_EQ(second.mem->DimmerType[3], 0);
}

TEST(ShowWriter, PatchBlocksAndGroupLines)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    for (long d = 1; d <= kMaxChannels; ++d) {
        m.PatchChannel[d] = d;
        m.PatchLevel[d] = 100;
    }
    test::SetIdentityPatch2(m);
    // One-to-one at full: each block is its opening alone.
    std::vector<std::string> lines = Lines(ShowWriter(m, rig.services).ShowFileText());
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    ASSERT_LT(at("! PATCH 2"), long(lines.size()));
    EXPECT_EQ(lines[at("! PATCH 1") + 2], "PATCH 1 ");
    EXPECT_EQ(lines[at("! PATCH 1") + 3], "! PATCH 2");
    EXPECT_EQ(lines[at("! PATCH 2") + 2], "PATCH 2 ");
    EXPECT_EQ(lines[at("! PATCH 2") + 3], "! GROUPS ");

    // Five entries ending below 2048 leave an empty opening behind; five
    // ending at 2048 end the block (and the line) without one.
    for (long d = 10; d <= 14; ++d)
        m.PatchLevel[d] = 50;
    for (long d = 2044; d <= 2048; ++d)
        m.Patch2Channel[d] = 1;
    // A group with exactly eight levels, and one on a channel beyond ChannelCount.
    m.ChannelCount = 512;
    m.GroupCount = 2;
    for (long c = 1; c <= 8; ++c)
        m.GroupLevels(c, 1) = 255;
    m.GroupLevels(2000, 2) = 1;
    lines = Lines(ShowWriter(m, rig.services).ShowFileText());
    const long p1 = at("! PATCH 1");
    EXPECT_EQ(lines[p1 + 2], "PATCH 1  10<10@50  11<11@50  12<12@50  13<13@50  14<14@50 ");
    EXPECT_EQ(lines[p1 + 3], "PATCH 1 ");
    EXPECT_EQ(lines[p1 + 4], "! PATCH 2");
    EXPECT_EQ(lines[p1 + 6], "PATCH 2  1<2044@100  1<2045@100  1<2046@100  1<2047@100  1<2048@100 ");
    EXPECT_EQ(lines[p1 + 7], "");
    EXPECT_EQ(lines[p1 + 8], "! GROUPS ");
    const long g = at("GROUP  1 ");
    EXPECT_EQ(lines[g + 2], "CHAN  1@HFF 2@HFF 3@HFF 4@HFF 5@HFF 6@HFF 7@HFF 8@HFF");
    EXPECT_EQ(lines[g + 3], "");
    EXPECT_EQ(lines[g + 4], "");
    EXPECT_EQ(lines[g + 5], "");
    EXPECT_EQ(lines[g + 6], "GROUP  2 ");
    EXPECT_EQ(lines[g + 8], "CHAN  2000@H01");
}

// A 512-channel console never sets the patches beyond its channels: writing
// those dimmers as unpatched would darken them on a larger console. What a
// file or the operator set there is written as ever, and so is a held
// dimmer's entry as the operator set it.
TEST(ShowWriter, PatchesAreWrittenNoWiderThanTheyWereSet)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    for (long d = 1; d <= 512; ++d) {
        m.PatchChannel[d] = m.Patch2Channel[d] = d;
        m.PatchLevel[d] = m.Patch2Level[d] = 100;
    }
    // Beyond 512 both patches stay as the memory started: no channel, level 0.
    m.Patch2Channel[3] = 9;
    m.Patch2Channel[700] = 700; // set by a file: written as ever
    m.Patch2Level[700] = 60;
    m.Patch2Level[800] = 100; // unpatched by the operator on a larger console
    m.PatchChannel[5] = 5;
    m.FocusDimmer = 5;
    m.FocusPatchChannel = 1;
    const std::vector<std::string> lines = Lines(ShowWriter(m, rig.services).ShowFileText());
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    ASSERT_LT(at("! PATCH 2"), long(lines.size()));
    EXPECT_EQ(lines[at("! PATCH 1") + 2], "PATCH 1  1<5@100 ");
    EXPECT_EQ(lines[at("! PATCH 1") + 3], "! PATCH 2");
    EXPECT_EQ(lines[at("! PATCH 2") + 2], "PATCH 2  9<3@100  700<700@60  0<800@100 ");
    EXPECT_EQ(lines[at("! PATCH 2") + 3], "! GROUPS ");

    // Read back on a 2,048-channel console, Patch 2 keeps universes 2 to 4
    // one to one but for what was written.
    ShowFileRig wide;
    wide.mem->ChannelCount = 2048;
    test::SetIdentityPatch2(*wide.mem);
    ASSERT_EQ(ShowReader(*wide.mem, wide.services).ReadShowText(ShowWriter(m, rig.services).ShowFileText()),
              ShowReadResult::Read);
    EXPECT_EQ(wide.mem->Patch2Channel[513], 513);
    EXPECT_EQ(wide.mem->Patch2Level[2048], 100);
    EXPECT_EQ(wide.mem->Patch2Channel[800], 0);
    EXPECT_EQ(wide.mem->PatchChannel[5], 1);
    EXPECT_EQ(wide.mem->PatchChannel[600], 600);
}

// A show from a 2,048-channel console that unpatches dimmers beyond 512
// ("0<d@0"), opened and saved on a 512-channel console and read back on a
// 2,048-channel one: those dimmers stay dark, in both patches, and every
// other dimmer stays one to one.
TEST(ShowWriter, PatchEntriesAFileSetBeyondTheChannelsAreWritten)
{
    ShowFileRig wide;
    wide.mem->ChannelCount = 2048;
    SetIdentityPatches(*wide.mem, true);
    wide.mem->PatchChannel[600] = wide.mem->PatchLevel[600] = 0;
    wide.mem->Patch2Channel[700] = wide.mem->Patch2Level[700] = 0;
    wide.mem->Patch2Channel[3] = wide.mem->Patch2Level[3] = 0;
    const std::string fromWide = ShowWriter(*wide.mem, wide.services).ShowFileText();

    ShowFileRig narrow;
    narrow.mem->ChannelCount = 512;
    SetIdentityPatches(*narrow.mem, true); // as a 512-channel console starts
    ASSERT_EQ(ShowReader(*narrow.mem, narrow.services).ReadShowText(fromWide), ShowReadResult::Read);
    const std::string saved = ShowWriter(*narrow.mem, narrow.services).ShowFileText();
    const std::vector<std::string> lines = Lines(saved);
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    ASSERT_LT(at("! PATCH 2"), long(lines.size()));
    EXPECT_EQ(lines[at("! PATCH 1") + 2], "PATCH 1  0<600@0 ");
    EXPECT_EQ(lines[at("! PATCH 2") + 2], "PATCH 2  0<3@0  0<700@0 ");

    ShowFileRig back;
    back.mem->ChannelCount = 2048;
    SetIdentityPatches(*back.mem, true);
    ASSERT_EQ(ShowReader(*back.mem, back.services).ReadShowText(saved), ShowReadResult::Read);
    for (long d : {600L, 700L, 3L}) {
        const bool page1 = d == 600;
        EXPECT_EQ((page1 ? back.mem->PatchChannel : back.mem->Patch2Channel)[d], 0) << d;
        EXPECT_EQ((page1 ? back.mem->PatchLevel : back.mem->Patch2Level)[d], 0) << d;
    }
    for (long d : {513L, 601L, 701L, 2048L}) {
        EXPECT_EQ(back.mem->PatchChannel[d], d);
        EXPECT_EQ(back.mem->Patch2Channel[d], d);
        EXPECT_EQ(back.mem->Patch2Level[d], 100);
    }
    // Saved again there, the same entries and no others.
    EXPECT_EQ(ShowWriter(*back.mem, back.services).ShowFileText().substr(saved.find("! PATCH 1")),
              saved.substr(saved.find("! PATCH 1")));
}

TEST(ShowWriter, FailedWriteLeavesTheOldFileAndIsReported)
{
    test::TempFolder folder;
    ShowFileRig rig;
    folder.write("show.asc", "OLD");
    // The temporary file beside it cannot be created: a folder holds its name.
    ASSERT_EQ(::mkdir(folder.file("show.asc.tmp" + std::to_string(::getpid())).c_str(), 0755), 0);
    EXPECT_FALSE(WriteShowFile(*rig.mem, rig.services, folder.file("show.asc")));
    EXPECT_EQ(folder.read("show.asc"), "OLD");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_NE(rig.prompts.log[0].text.find("show.asc"), std::string::npos);

    EXPECT_FALSE(WriteShowFile(*rig.mem, rig.services, folder.file("no/such/folder/show.asc")));
    EXPECT_EQ(rig.prompts.log.size(), 2u);
}

// A show of several megabytes goes to the file in pieces: the file holds the
// very bytes of the show's text, and a write that fails part way (the file
// size limit here) leaves the old file whole and no piece of the new one.
TEST(ShowWriter, ALargeShowIsWrittenWholeOrNotAtAll)
{
    test::TempFolder folder;
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.CueCount = 300;
    for (int k = 1; k <= m.CueCount; ++k) {
        m.CueNumbers[k] = k;
        m.CueTexts[k] = "Cue " + std::to_string(k);
        for (long c = 1; c <= kMaxChannels; ++c)
            m.CueLevels(c, k) = Integer(1 + (c + k) % 255);
    }
    const std::string text = ShowWriter(m, rig.services).ShowFileText();
    ASSERT_GT(text.size(), 4 * ShowWriter::kSpillSize);
    ASSERT_TRUE(WriteShowFile(m, rig.services, folder.file("big.asc")));
    EXPECT_TRUE(folder.read("big.asc") == text);

    folder.write("old.asc", "OLD");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 2 * ShowWriter::kSpillSize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteShowFile(m, rig.services, folder.file("old.asc"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(folder.read("old.asc"), "OLD");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    EXPECT_EQ(rig.prompts.log.size(), 1u);
}

TEST(ShowWriter, PathKeepsItsCase)
{
    test::TempFolder folder;
    ShowFileRig rig;
    ASSERT_TRUE(WriteShowFile(*rig.mem, rig.services, folder.file("MixedCase.asc")));
    EXPECT_FALSE(folder.read("MixedCase.asc").empty());
    EXPECT_TRUE(folder.read("MIXEDCASE.ASC").empty());
}

TEST(ShowWriter, NegativeAndFractionalCueNumbersRoundTrip)
{
    // The console allows cue numbers from -1E16 to 1E16, 0 left out.
    const std::pair<double, const char*> cues[] = {
        {-1e16, "CUE -1E+16"}, {-5, "CUE -5"}, {-2.5, "CUE -2.5"}, {-0.25, "CUE -.25"},
        {0.5, "CUE .5"},       {2.5, "CUE 2.5"}, {12, "CUE 12"},   {1e16, "CUE 1E+16"}};
    test::TempFolder folder;
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.AppFolder = folder.folder();
    m.CueCount = int(std::size(cues));
    for (int k = 1; k <= m.CueCount; ++k) {
        m.CueNumbers[k] = cues[k - 1].first;
        m.CueTexts[k] = std::string("cue ") + cues[k - 1].second;
        m.CueFollowOn[k] = -1;
        m.CueLevels(k, k) = Integer(10 * k);
    }
    const std::string text = ShowWriter(m, rig.services).ShowFileText();
    for (const auto& [number, line] : cues)
        EXPECT_NE(text.find(std::string("\r\n") + line + "\r\nTEXT "), std::string::npos) << line;

    // The whole file, and the journal after it: cue -5 recorded again.
    ASSERT_TRUE(WriteShowFile(m, rig.services, AutosavePath(m)));
    m.CueTexts[2] = "again";
    m.CueLevels(2, 2) = 0;
    m.CueLevels(40, 2) = 200;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 2, "cue"));

    ShowFileRig restored;
    restored.mem->AppFolder = folder.folder();
    ASSERT_EQ(ShowReader(*restored.mem, restored.services).ReadShowFile(AutosavePath(*restored.mem)),
              ShowReadResult::Read);
    const ShowMemory& r = *restored.mem;
    ASSERT_EQ(r.CueCount, m.CueCount);
    for (int k = 1; k <= m.CueCount; ++k) {
        EXPECT_EQ(r.CueNumbers[k], m.CueNumbers[k]) << k;
        EXPECT_EQ(r.CueTexts[k], m.CueTexts[k]) << k;
        for (long c = 1; c <= 40; ++c)
            EXPECT_EQ(r.CueLevels(c, k), m.CueLevels(c, k)) << k << " channel " << c;
    }
    EXPECT_TRUE(r.GroupTexts[48].empty()); // nothing spilled into the last group
}

// The fader mark lies past every channel, so the channel after the last in
// use is a channel like any other: a show wider than the console keeps it.
TEST(ShowWriter, NamedGroupsAreWrittenWithoutTheFaderMarkAndWithEveryChannel)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    m.GroupCount = 48;
    m.GroupTexts[5] = "Spare";                 // a name, no level
    m.GroupLevels(kGroupPercentColumn, 5) = 100; // only the fader mark
    m.GroupLevels(kGroupPercentColumn, 6) = 100; // neither name nor level: not written
    m.GroupTexts[7] = "Side";
    m.GroupLevels(2, 7) = 255;
    m.GroupLevels(513, 7) = 0x40;
    m.GroupLevels(kGroupPercentColumn, 7) = 100;
    m.GroupLevels(kGroupPercentColumn, -7) = 25; // its fader at 25 %
    const std::string text = ShowWriter(m, rig.services).ShowFileText();
    EXPECT_NE(text.find("\r\nGROUP  5 \r\nTEXT Spare\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("GROUP  6 "), std::string::npos);
    EXPECT_NE(text.find("\r\nGROUP  7 \r\nTEXT Side\r\nCHAN  2@HFF 513@H40\r\n"), std::string::npos);
    EXPECT_EQ(text.find("2049@"), std::string::npos);

    for (long count : {512L, 2048L}) {
        ShowFileRig second;
        second.mem->ChannelCount = count;
        ShowReader(*second.mem, second.services).ReadShowText(text);
        EXPECT_EQ(second.mem->GroupTexts[5], "Spare");
        EXPECT_EQ(second.mem->GroupTexts[7], "Side");
        EXPECT_EQ(second.mem->GroupLevels(2, 7), 255);
        EXPECT_EQ(second.mem->GroupLevels(513, 7), 0x40) << count;
        EXPECT_EQ(second.mem->GroupLevels(kGroupPercentColumn, 7), 0);
    }
    // A section of the journal replaces the levels, never the fader percent.
    ShowReader(m, rig.services).ReadShowText("GROUP 7\r\nCHAN 3@H10\r\n");
    EXPECT_EQ(m.GroupLevels(513, 7), 0);
    EXPECT_EQ(m.GroupLevels(kGroupPercentColumn, 7), 100);
    EXPECT_EQ(m.GroupLevels(kGroupPercentColumn, -7), 25);
}

TEST(ShowWriter, NoWrittenLineIsLongerThanTheReaderTakes)
{
    test::TempFolder folder;
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.AppFolder = folder.folder();
    std::string command;
    for (int i = 0; command.size() < 1000; ++i)
        command += "MAC step" + std::to_string(i) + " ";
    command.resize(1000);
    m.CueCount = 2;
    m.CueNumbers[1] = 1;
    m.CueNumbers[2] = 2;
    m.CueStrings(1, 1) = command;
    m.CueTexts[1] = std::string(600, 't');
    m.CueTexts[2] = "next";
    m.CueLevels(1, 2) = 255;
    m.GroupCount = 48;
    m.GroupTexts[1] = std::string(500, 'g');
    m.ChannelTexts[3] = std::string(450, 'c');
    m.ChaserFromCue[1] = "1" + std::string(420, ' ') + "x";
    m.ShowFileName = "/" + std::string(700, 's') + ".asc";
    m.CueMacroParameters(219, 2) = 1;
    ASSERT_TRUE(WriteShowFile(m, rig.services, AutosavePath(m)));
    ASSERT_TRUE(AppendShowSection(m, rig.services, 1, "cue"));
    ASSERT_TRUE(AppendShowSection(m, rig.services, 3, "chan"));
    for (const std::string& line : Lines(folder.read("stagora.asc")))
        ASSERT_LE(line.size(), 400u) << line.substr(0, 40);

    ShowFileRig second;
    second.mem->AppFolder = folder.folder();
    ShowReader(*second.mem, second.services).ReadShowFile(AutosavePath(*second.mem));
    const ShowMemory& r = *second.mem;
    EXPECT_TRUE(second.prompts.log.empty()) << "no line is refused";
    EXPECT_EQ(r.CueStrings(1, 1), command.substr(0, 400 - 5)); // after "$Mci "
    EXPECT_EQ(r.CueTexts[1], std::string(395, 't'));
    EXPECT_EQ(r.CueTexts[2], "next");
    EXPECT_EQ(r.CueLevels(1, 2), 255);
    EXPECT_EQ(r.CueMacroParameters(219, 2), 1);
    EXPECT_EQ(r.GroupTexts[1], std::string(395, 'g'));
    EXPECT_EQ(r.ChannelTexts[3], std::string(394, 'c'));
    EXPECT_EQ(r.ChaserFromCue[1], "1" + std::string(383, ' '));
}

// ---- Journal ----

struct JournalRig : ShowFileRig {
    JournalRig() { mem->AppFolder = folder.folder(); }
    std::string journal() const { return folder.read("stagora.asc"); }
    // The section appended from byte from on, without the seal line that
    // goes before it (whose length and checksum must be its own).
    std::string section(std::size_t from) const
    {
        const std::string sealed = journal().substr(from);
        const std::size_t end = sealed.find("\r\n");
        const std::string body = end == std::string::npos ? std::string() : sealed.substr(end + 2);
        EXPECT_EQ(SealedSection(body), sealed);
        EXPECT_EQ(sealed.rfind("! SECTION " + std::to_string(body.size()) + " ", 0), 0u);
        return body;
    }
    test::TempFolder folder;
};

TEST(ShowJournal, SectionsHaveTheirForms)
{
    JournalRig rig;
    ShowMemory& m = *rig.mem;
    m.CueCount = 2;
    m.CueNumbers[1] = 12.5;
    m.CueTexts[1] = "Eight";
    m.CueFollowOn[1] = -1;
    m.CueStrings(2, 1) = "2L1";
    for (long c = 1; c <= 8; ++c)
        m.CueLevels(c, 1) = 10;
    m.CueMacroParameters(219, 1) = 1;
    m.CueMacroParameters(5, 1) = 3;
    m.CueNumbers[2] = 13;
    m.CueFollowOn[2] = 0;
    m.ChannelTexts[4] = "Spot";
    m.ChannelSpotCounts[4] = 1;
    m.PlanX(4, 1) = 120;
    m.PlanY(4, 1) = 7;

    ASSERT_TRUE(AppendShowSection(m, rig.services, 1, "Cue"));
    // With a movement every parameter is named, those at 0 too.
    const std::string cue = rig.section(0);
    EXPECT_EQ(cue.rfind("\r\n\r\nCUE 12.5\r\nTEXT Eight\r\nUP 0\r\nDOWN 0\r\nLINK 2L1\r\n$Mci \r\n$RecordedAt \r\n"
                        "CHAN  1@H0A 2@H0A 3@H0A 4@H0A 5@H0A 6@H0A 7@H0A 8@H0A\r\n\r\n\r\n"
                        "$MacroParameter 1 0\r\n",
                        0),
              0u)
        << cue;
    EXPECT_NE(cue.find("\r\n$MacroParameter 4 0\r\n$MacroParameter 5 3\r\n$MacroParameter 6 0\r\n"), std::string::npos);
    const std::string last = "$MacroParameter 219 1\r\n$MacroParameter 220 0\r\n";
    EXPECT_EQ(cue.substr(cue.size() - last.size()), last);
    const std::size_t before = rig.journal().size();
    ASSERT_TRUE(AppendShowSection(m, rig.services, 2, "cue"));
    // No link and no movement: both named as none.
    EXPECT_EQ(rig.section(before), "\r\n\r\nCUE 13\r\nTEXT \r\nUP 0\r\nDOWN 0\r\nFOLLOWON 0\r\nLINK \r\n"
                                            "$Mci \r\n$RecordedAt \r\n\r\n\r\n$MacroParameter 219 0\r\n");

    const std::size_t chanStart = rig.journal().size();
    ASSERT_TRUE(AppendShowSection(m, rig.services, 4, "chan"));
    EXPECT_EQ(rig.section(chanStart),
              "\r\n$$NCHANNEL  4 \r\n$TEXT Spot\r\n$COURB  0 \r\n$NSPOTS  1 \r\n$MANUFACTURER \r\n$TYPE \r\n"
              "$WATT  0 \r\n$BEAM \r\n$POSITION \r\n$FILTER \r\n$PARAMFILE \r\n$CHANNELPICTURE \r\n"
              "$CHANX1  120 \r\n$CHANY1  7 \r\n\r\n");

    // Other words, and numbers out of bounds, append nothing.
    const std::string whole = rig.journal();
    EXPECT_TRUE(AppendShowSection(m, rig.services, 1, "CUE"));
    EXPECT_TRUE(AppendShowSection(m, rig.services, 0, "cue"));
    EXPECT_TRUE(AppendShowSection(m, rig.services, 3, "cue"));
    EXPECT_TRUE(AppendShowSection(m, rig.services, 49, "group"));
    EXPECT_TRUE(AppendShowSection(m, rig.services, 2049, "chan"));
    EXPECT_EQ(rig.journal(), whole);
}

TEST(ShowJournal, LaterSectionsWinOnRestore)
{
    JournalRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 2048;
    m.GroupCount = 48;
    m.GroupTexts[2] = "Wash";
    for (long c = 1; c <= 10; ++c)
        m.GroupLevels(c, 2) = 200;
    m.GroupTexts[4] = "Gone";
    m.GroupLevels(9, 4) = 50;
    m.CueCount = 1;
    m.CueNumbers[1] = 7;
    m.CueTexts[1] = "First";
    m.CueLevels(1, 1) = 255;
    m.CueLevels(2, 1) = 255;
    ASSERT_TRUE(WriteShowFile(m, rig.services, AutosavePath(m)));

    // The cue stored again with other levels, the group with fewer channels,
    // group 4 stored empty, then a new cue recorded.
    m.CueTexts[1] = "Second";
    m.CueLevels(1, 1) = 0;
    m.CueLevels(3, 1) = 128;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 1, "cue"));
    for (long c = 4; c <= 10; ++c)
        m.GroupLevels(c, 2) = 0;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 2, "group"));
    m.GroupLevels(9, 4) = 0;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 4, "group"));
    m.CueCount = 2;
    m.CueNumbers[2] = 8;
    m.CueLevels(5, 2) = 77;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 2, "cue"));

    ShowFileRig restored;
    restored.mem->AppFolder = rig.folder.folder();
    restored.mem->ChannelCount = 2048;
    EXPECT_EQ(ShowReader(*restored.mem, restored.services)
                  .ReadShowFile(AutosavePath(*restored.mem), ShowReadMode::RestoreAutosave),
              ShowReadResult::Read);
    const ShowMemory& r = *restored.mem;
    EXPECT_EQ(r.CueCount, 2);
    EXPECT_EQ(r.CueTexts[1], "Second");
    EXPECT_EQ(r.CueLevels(1, 1), 0);
    EXPECT_EQ(r.CueLevels(2, 1), 255);
    EXPECT_EQ(r.CueLevels(3, 1), 128);
    EXPECT_EQ(r.CueLevels(5, 2), 77);
    EXPECT_EQ(r.GroupLevels(3, 2), 200);
    EXPECT_EQ(r.GroupLevels(4, 2), 0);
    EXPECT_EQ(r.GroupLevels(9, 4), 0);
    EXPECT_EQ(r.GroupTexts[4], "Gone");

    // The next whole write starts a new journal.
    ASSERT_TRUE(WriteShowFile(m, rig.services, AutosavePath(m)));
    EXPECT_EQ(Lines(rig.journal()).back(), "ENDDATA ! End of the data stream");
}

// A section read over a cue the file already holds brings back every field
// as it is in memory: a link added (a cue copied with its link) or taken
// away, a movement parameter cleared, the movement turned off.
TEST(ShowJournal, EveryFieldOfACueComesBackFromItsSection)
{
    JournalRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    m.CueCount = 1;
    m.CueNumbers[1] = 4;
    m.CueTexts[1] = "Four";
    m.CueFollowOn[1] = 3;
    m.CueStrings(1, 1) = "PLAY intro";
    m.CueStrings(2, 1) = "5";
    m.CueStrings(3, 1) = "12/14/2026";
    m.CueLevels(9, 1) = 102;
    m.CueMacroParameters(219, 1) = 2;
    m.CueMacroParameters(5, 1) = 1;
    m.CueMacroParameters(203, 1) = 40;
    ASSERT_TRUE(WriteShowFile(m, rig.services, AutosavePath(m)));

    auto restoredCues = [&] {
        auto r = std::make_unique<ShowFileRig>();
        r->mem->AppFolder = rig.folder.folder();
        r->mem->ChannelCount = 512;
        EXPECT_EQ(ShowReader(*r->mem, r->services).ReadShowFile(AutosavePath(*r->mem), ShowReadMode::RestoreAutosave),
                  ShowReadResult::Read);
        return r;
    };
    auto expectSameCue = [&](const ShowMemory& r, int k, const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_LE(k, r.CueCount);
        EXPECT_EQ(r.CueNumbers[k], m.CueNumbers[k]);
        EXPECT_EQ(r.CueTexts[k], m.CueTexts[k]);
        EXPECT_EQ(r.CueFollowOn[k], m.CueFollowOn[k]);
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(r.CueStrings(slot, k), m.CueStrings(slot, k)) << "slot " << slot;
        EXPECT_EQ(r.CueLevels(9, k), m.CueLevels(9, k));
        EXPECT_EQ(r.CueMacroParameters(219, k), m.CueMacroParameters(219, k));
        if (m.CueMacroParameters(219, k) >= 1) {
            for (long n : {5L, 203L})
                EXPECT_EQ(r.CueMacroParameters(n, k), m.CueMacroParameters(n, k)) << "parameter " << n;
        }
    };

    // Cue 4 copied with its link to 1004.
    m.CueCount = 2;
    m.CueNumbers[2] = 1004;
    m.CueTexts[2] = m.CueTexts[1];
    m.CueFollowOn[2] = m.CueFollowOn[1];
    for (int slot = 1; slot <= 3; ++slot)
        m.CueStrings(slot, 2) = m.CueStrings(slot, 1);
    m.CueLevels(9, 2) = 102;
    for (long n = 1; n <= 220; ++n)
        m.CueMacroParameters(n, 2) = m.CueMacroParameters(n, 1);
    ASSERT_TRUE(AppendShowSection(m, rig.services, 2, "cue"));
    auto restored = restoredCues();
    expectSameCue(*restored->mem, 2, "copied with its link");
    EXPECT_EQ(restored->mem->CueStrings(2, 2), "5");

    // Cue 4 stored again without link, command or follow-on, one fixture
    // left out of its movement.
    m.CueStrings(1, 1) = "";
    m.CueStrings(2, 1) = "";
    m.CueFollowOn[1] = -1;
    m.CueMacroParameters(5, 1) = 0;
    m.CueLevels(9, 1) = 179;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 1, "Cue"));
    restored = restoredCues();
    expectSameCue(*restored->mem, 1, "stored again");
    EXPECT_EQ(restored->mem->CueStrings(2, 1), "");
    EXPECT_EQ(restored->mem->CueMacroParameters(5, 1), 0);

    // Its movement turned off.
    m.CueMacroParameters(219, 1) = 0;
    ASSERT_TRUE(AppendShowSection(m, rig.services, 1, "Cue"));
    restored = restoredCues();
    expectSameCue(*restored->mem, 1, "movement off");
    EXPECT_EQ(restored->mem->CueMacroParameters(219, 1), 0);
}

} // namespace
} // namespace stagora
