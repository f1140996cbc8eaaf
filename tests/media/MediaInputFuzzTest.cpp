// Texts that media devices answer and SYN lines that arrive from cues,
// macro files and the command inbox: mutated and random ones never crash,
// and each reader keeps its form.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/PositionCodes.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"
#include "support/FuzzText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace stagora;

namespace {

// MsToTimeCode must give the form 00:00:00:00 for any text, even a seed of twenty digits, which no
// 64-bit integer can hold.
TEST(MediaInputFuzz, PositionTextsKeepTheirForm)
{
    static const char* const kSeeds[] = {"01:02:33:45", "10:23:45:67", " 102334 ", "3723040", "1023456",
                                         "00:00:00:00", "99999999999999999999", "-40"};
    // The fixed seed makes the texts the same on each run, so a failure can be repeated.
    std::mt19937 rng(4310);
    for (int round = 0; round < 20000; ++round) {
        // One round in three is random text; the others damage a known form, which gets further
        // into the readers.
        const std::string text = round % 3 == 2 ? test::RandomText(rng, 24, "0123456789:.' h-+eE\t")
                                                : test::Mutate(rng, kSeeds[round % 8], 5);
        const std::string timeCode = MsToTimeCode(text);
        ASSERT_EQ(timeCode.size(), 11u) << text;
        ASSERT_TRUE(timeCode[2] == ':' && timeCode[5] == ':' && timeCode[8] == ':') << text;
        // For this reader and the last three, only coming back without a crash is checked.
        CutPoints(text);
        // PutPoints may refuse a text; when it answers, the length must be 11.
        if (const auto tmsf = PutPoints(text)) {
            ASSERT_EQ(tmsf->size(), 11u) << text;
        }
        TrimCdPositionPlus(text);
        TrimCdPositionMinus(text);
        TenthsPositionCode(text);
    }
}

// One SyncModes object lives through all rounds, so each line meets the type and timers that the
// lines before it left.
TEST(MediaInputFuzz, SynLinesKeepTheTypeAndTimersConsistent)
{
    static const char* const kSeeds[] = {"SYNC 12", "Sync 111", "SYN 7", "Sync -3", "Sync 40000", "Sync 1E3"};
    std::mt19937 rng(4311);
    auto mem = std::make_unique<ShowMemory>();
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync(*mem, output, status, {timer4, timer9, button}, 0);
    for (int round = 0; round < 20000; ++round) {
        // Random rounds keep the verb whole, so the noise lands on the number; mutated rounds may
        // damage the verb too.
        mem->CommandLine = round % 4 == 3 ? "Sync " + test::RandomText(rng, 20, "0123456789.-+eE \t,x")
                                          : test::Mutate(rng, kSeeds[round % 6], 5);
        sync.RunSyncCommand();
        // The type must stay within 16 bits, which the seed "Sync 40000" already exceeds.
        ASSERT_GE(mem->SyncType, -32768) << mem->CommandLine;
        ASSERT_LE(mem->SyncType, 32767) << mem->CommandLine;
        // Timer 9 runs exactly when its interval is 18. Timer 4 is held one way only: if it runs,
        // its interval is 300.
        ASSERT_EQ(timer9.Enabled, timer9.Interval == 18) << mem->CommandLine;
        ASSERT_TRUE(!timer4.Enabled || timer4.Interval == 300) << mem->CommandLine;
    }
}

// City lines come from the cities file and from the settings file: any
// line computes times or says there are none, and the file reader never fails
// on what it finds.
TEST(MediaInputFuzz, CityLinesAndCitiesFiles)
{
    static const char* const kSeeds[] = {" 452800 -0091100 Milano", "-335200 -1511200 Sydney", " 800000  0000000 x",
                                         "9999999 99999999", " 4528", ""};
    std::mt19937 rng(4412);
    auto mem = std::make_unique<ShowMemory>();
    mem->BuildMonthTable();
    test::TempFolder dir;
    mem->AppFolder = dir.path() + "/";
    test::FakeClock clock;
    test::FakePrompts prompts;
    SunClock sun(*mem, clock, prompts, "Console");
    for (int round = 0; round < 5000; ++round) {
        mem->SiteLocation = round % 3 == 2 ? test::RandomText(rng, 30, "0123456789 -+.eE,abc")
                                           : test::Mutate(rng, kSeeds[round % 6], 6);
        // From -720 to 779 minutes. The cast comes before the subtraction, as unsigned arithmetic
        // would wrap below zero.
        clock.utcOffsetMinutes = int(rng() % 1500) - 720;
        clock.date.month = 1 + int(rng() % 12);
        // The day is drawn without regard to the month, so dates such as 31 February occur.
        clock.date.day = 1 + int(rng() % 31);
        mem->SyncType = round % 2 ? 1 : 101;
        sun.ComputeSunTimes();
        // A line without usable times must still leave finite triggers and a caption.
        ASSERT_TRUE(std::isfinite(sun.SunriseTrigger) && std::isfinite(sun.SunsetTrigger)) << mem->SiteLocation;
        ASSERT_FALSE(sun.Label1.caption().empty()) << mem->SiteLocation;
    }
    std::string file;
    // Thirty lines, so each of the six seeds stands in the file five times.
    for (int i = 0; i < 30; ++i)
        file += std::string(kSeeds[i % 6]) + "\r\n";
    for (int round = 0; round < 300; ++round) {
        dir.write("sitename.txt", test::Mutate(rng, file, 20));
        // A damaged file still yields a list; its content is not checked.
        ASSERT_TRUE(ReadCityLines(dir.file("sitename.txt")).has_value());
    }
}

} // namespace
