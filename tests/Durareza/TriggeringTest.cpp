// Band triggering: levels from the record, scaling, firing and re-arming,
// auto gain and the choice of targets.

#include "ViraredeRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace stagora {
namespace {

using Texts = std::vector<std::string>;
using test::ViraredeRig;

TEST(ViraredeTriggering, EachBarReadsItsOwnRecordByte)
{
    ViraredeRig r;
    r.SetGains(4); // level = raw
    for (int b = 0; b < 16; ++b)
        r.capture.data()[b] = std::uint8_t(10 + b);
    r.v.TriggerFromBands();
    // Bar 1 at byte 0; bytes 1-3 unused; bars 2..10 at bytes 4..12.
    const int byteOfBar[kBarCount + 1] = {-1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int k = 1; k <= kBarCount; ++k)
        EXPECT_EQ(r.v.BarHeight[k], 10 + byteOfBar[k]) << "bar " << k;
}

TEST(ViraredeTriggering, CaptureHandleIsBytes16And17HighFirstAndMustFit)
{
    ViraredeRig r;
    struct Step {
        int high, low, expected;
    };
    const Step steps[] = {
        {0x12, 0x34, 0x1234},
        {0x80, 0x01, 0x1234}, // would be above 32767: the old one stays
        {0xFF, 0xFF, 0x1234},
        {0x7F, 0xFF, 32767},
        {0x00, 0x05, 5},
    };
    for (const Step& s : steps) {
        r.SetCaptureWindow(s.high, s.low);
        r.v.TriggerFromBands();
        EXPECT_EQ(r.v.ServerHandle, s.expected) << s.high << "," << s.low;
    }
}

TEST(ViraredeTriggering, LevelIsRawTimesGainOverFourAndIsSentAsAtMostFull)
{
    struct Case {
        int gain, raw, height;
        Texts sent;
    };
    const Case cases[] = {
        {4, 25, 25, {"Group1 25"}},
        {7, 9, 15, {}},             // 63 / 4 rounds down; at the trigger level of 20 nothing fires
        {7, 12, 21, {"Group1 21"}}, // 84 / 4
        {50, 255, 100, {"Group1 100"}}, // 3187: drawn full, sent full
        {4, 101, 100, {"Group1 100"}},  // 101..104 would be step codes
        {4, 104, 100, {"Group1 100"}},
        {4, 100, 100, {"Group1 100"}},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        r.ConnectConsole();
        r.v.Hscroll3[kSubBassBand].setValue(20);
        r.v.HScroll2[kSubBassBand].setValue(c.gain);
        r.SetRaw(1, c.raw);
        r.v.TriggerFromBands();
        EXPECT_EQ(r.v.BarHeight[1], c.height) << c.gain << " x " << c.raw;
        EXPECT_EQ(r.TakeTexts(), c.sent) << c.gain << " x " << c.raw;
    }
}

TEST(ViraredeTriggering, CueFiresOncePerRiseAndALevelAtTheTriggerRearms)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.SetGains(4);
    r.v.SelectCue(3);
    r.TakeTexts();
    struct Step {
        int raw;
        Texts sent;
        int triggered;
    };
    const Step steps[] = {
        {30, {"Cue 3"}, 1}, {40, {}, 1}, {250, {}, 1},
        {20, {}, 0}, // equal to the trigger level: no fire, armed again
        {21, {"Cue 3"}, 1}, {19, {}, 0}, {0, {}, 0},
    };
    for (const Step& s : steps) {
        r.SetRaw(3, s.raw);
        r.v.TriggerFromBands();
        EXPECT_EQ(r.TakeTexts(), s.sent) << "raw " << s.raw;
        EXPECT_EQ(r.v.Triggered[3], s.triggered) << "raw " << s.raw;
    }
}

TEST(ViraredeTriggering, EachTargetKindSendsItsText)
{
    // Bar, target, texts over three ticks above the trigger level.
    struct Case {
        int bar;
        void (*select)(Virarede&, int);
        Texts sent;
    };
    const Case cases[] = {
        {5, [](Virarede& v, int k) { v.SelectGroup(k); }, {"Group5 30", "Group5 30", "Group5 30"}},
        {10, [](Virarede& v, int k) { v.SelectGroup(k); }, {"Group10 30", "Group10 30", "Group10 30"}},
        {2, [](Virarede& v, int k) { v.SelectChaser(k); }, {"Chaser2 step"}},
        {7, [](Virarede& v, int k) { v.SelectCue(k); }, {"Cue 7"}},
        {1, [](Virarede& v, int) { v.SelectCrossfade(); }, {"CFD"}},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        r.ConnectConsole();
        r.SetGains(4);
        for (auto& t : r.v.Hscroll3)
            t.setValue(20);
        c.select(r.v, c.bar);
        r.TakeTexts();
        r.SetRaw(c.bar, 30);
        for (int tick = 0; tick < 3; ++tick)
            r.v.TriggerFromBands();
        EXPECT_EQ(r.TakeTexts(), c.sent) << "bar " << c.bar;
    }
}

// A group lit by its bar goes dark once when the bar falls to or below its
// trigger level, whatever brings it down: a quieter sound, a raised trigger
// level, the mute box, stopped triggering, the analyser closing.
TEST(ViraredeTriggering, AGroupGoesDarkOnceWhenItsBarFalls)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.SetGains(4);
    r.v.SelectGroup(5);
    r.TakeTexts();
    struct Step {
        const char* what;
        std::function<void()> act;
        Texts sent;
    };
    const auto raw = [&](int level) { return [&r, level] { r.SetRaw(5, level); }; };
    const Step steps[] = {
        {"rises", raw(30), {"Group5 30"}},
        {"follows", raw(40), {"Group5 40"}},
        {"at the trigger level", raw(20), {"Group5 0"}},
        {"stays below", raw(10), {}},
        {"silence", raw(0), {}},
        {"rises again", raw(50), {"Group5 50"}},
        {"trigger level raised over it", [&] { r.v.Hscroll3[1].setValue(60); }, {"Group5 0"}},
        {"trigger level back", [&] { r.v.Hscroll3[1].setValue(20); }, {"Group5 50"}},
        {"muted", [&] { r.v.Check1[5].setValue(1); }, {"Group5 0"}},
        {"still muted", [] {}, {}},
        {"unmuted", [&] { r.v.Check1[5].setValue(0); }, {"Group5 50"}},
        {"triggering stopped", [&] { r.v.ToggleTriggering(); }, {"Group5 0"}},
        {"still stopped", [] {}, {}},
        {"triggering started", [&] { r.v.ToggleTriggering(); }, {"Group5 50"}},
    };
    for (const Step& s : steps) {
        s.act();
        r.v.TriggerFromBands();
        EXPECT_EQ(r.TakeTexts(), s.sent) << s.what;
    }
    r.v.CloseVirarede();
    EXPECT_EQ(r.TakeTexts(), Texts{"Group5 0"}) << "closed while lit";

    // Only a lit group goes dark: cue, chaser and crossfade bars fall
    // silently, and so do the groups that were never lit.
    ViraredeRig q;
    q.ConnectConsole();
    q.SetGains(4);
    q.v.SelectCue(2);
    q.v.SelectChaser(3);
    q.v.SelectCrossfade();
    q.TakeTexts();
    q.SetAllRaw(0);
    q.SetRaw(1, 60);
    q.SetRaw(2, 30);
    q.SetRaw(3, 30);
    q.v.TriggerFromBands();
    EXPECT_EQ(q.TakeTexts(), (Texts{"CFD", "Cue 2", "Chaser3 step"}));
    q.SetAllRaw(0);
    for (int tick = 0; tick < 3; ++tick)
        q.v.TriggerFromBands();
    q.v.CloseVirarede();
    EXPECT_EQ(q.TakeTexts(), Texts{});
}

TEST(ViraredeTriggering, MutedBarNeverFiresAndDrawsEmpty)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.SetGains(50);
    r.v.Check1[4].setValue(1);
    r.v.Check1[1].setValue(1);
    r.v.SelectCrossfade();
    r.TakeTexts();
    r.SetAllRaw(255);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.BarHeight[4], 0);
    EXPECT_EQ(r.v.BarHeight[1], 0);
    EXPECT_EQ(r.v.Triggered[4], 0);
    EXPECT_EQ(r.v.BarHeight[3], 100);
    for (const auto& t : r.TakeTexts()) {
        EXPECT_NE(t, "Group4 100");
        EXPECT_NE(t, "CFD");
    }
}

TEST(ViraredeTriggering, AutoGainClimbsOnQuietBandsAndFallsOnLoudOnes)
{
    ViraredeRig r;
    for (int band = 0; band < kBandCount; ++band)
        r.v.Check2[band].setValue(1);
    EXPECT_EQ(r.v.AutoGain[2], 1);
    r.SetAllRaw(3);
    r.v.TriggerFromBands();
    // One step per bar: three in the three-bar bands.
    EXPECT_EQ(r.v.HScroll2[kSubBassBand].value(), 2);
    EXPECT_EQ(r.v.HScroll2[0].value(), 13);
    EXPECT_EQ(r.v.HScroll2[2].value(), 14);
    for (int tick = 0; tick < 60; ++tick)
        r.v.TriggerFromBands();
    // At the top a three-bar band steps 50, 49, 50 (or 49, 50, 49): it ends
    // each tick on the other value.
    int last[3];
    for (int band = 0; band < 3; ++band) {
        last[band] = r.v.HScroll2[band].value();
        ASSERT_TRUE(last[band] == 49 || last[band] == 50) << band;
    }
    for (int tick = 0; tick < 4; ++tick) {
        r.v.TriggerFromBands();
        EXPECT_EQ(r.v.HScroll2[kSubBassBand].value(), 50);
        for (int band = 0; band < 3; ++band) {
            EXPECT_EQ(r.v.HScroll2[band].value(), last[band] == 49 ? 50 : 49) << band;
            last[band] = r.v.HScroll2[band].value();
        }
    }
    r.SetAllRaw(4);
    for (int tick = 0; tick < 60; ++tick)
        r.v.TriggerFromBands();
    for (int band = 0; band < kBandCount; ++band)
        EXPECT_EQ(r.v.HScroll2[band].value(), 1) << band;

    // Off again: the gain stays where the user leaves it.
    r.v.Check2[0].setValue(0);
    r.v.HScroll2[0].setValue(30);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.HScroll2[0].value(), 30);
}

struct Colours {
    Rgb gr, cu, ch;
};

TEST(ViraredeTriggering, ChoosingATargetSendsItsSetupAndColoursTheButtons)
{
    struct Case {
        const char* name;
        int bar;
        bool muted;
        void (*select)(Virarede&, int);
        Texts sent;
        int target;
        Colours colours;
    };
    const Rgb face = kButtonFace;
    const Case cases[] = {
        {"group", 3, false, [](Virarede& v, int k) { v.SelectGroup(k); }, {"Chaser3 off"}, 0, {kMagenta, kWhite, kWhite}},
        {"cue", 3, false, [](Virarede& v, int k) { v.SelectCue(k); }, {"Group3 0", "Chaser3 off"}, 1, {kWhite, kYellow, kWhite}},
        {"chaser", 3, false, [](Virarede& v, int k) { v.SelectChaser(k); }, {"Group3 0", "Chaser3 on"}, 2, {kWhite, kWhite, kBlue}},
        {"muted chaser", 6, true, [](Virarede& v, int k) { v.SelectChaser(k); }, {"Group6 0"}, 2, {kWhite, kWhite, kBlue}},
        // Bars 9 and 10 drive no chaser: no chaser text, no chaser target.
        {"group 9", 9, false, [](Virarede& v, int k) { v.SelectGroup(k); }, {}, 0, {kMagenta, kWhite, kWhite}},
        {"cue 10", 10, false, [](Virarede& v, int k) { v.SelectCue(k); }, {"Group10 0"}, 1, {kWhite, kYellow, kWhite}},
        {"chaser 9", 9, false, [](Virarede& v, int k) { v.SelectChaser(k); }, {}, 0, {face, face, face}},
        {"chaser 10", 10, false, [](Virarede& v, int k) { v.SelectChaser(k); }, {}, 0, {face, face, face}},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        r.ConnectConsole();
        r.v.Check1[c.bar].setValue(c.muted ? 1 : 0);
        c.select(r.v, c.bar);
        EXPECT_EQ(r.TakeTexts(), c.sent) << c.name;
        EXPECT_EQ(r.v.TriggerTo[c.bar], c.target) << c.name;
        EXPECT_EQ(r.v.Command1Colour[c.bar], c.colours.gr) << c.name;
        EXPECT_EQ(r.v.Command2Colour[c.bar], c.colours.cu) << c.name;
        EXPECT_EQ(r.v.Command3Colour[c.bar], c.colours.ch) << c.name;
    }
}

TEST(ViraredeTriggering, GoButtonTakesBarOneAndAnyOtherChoiceGivesItBack)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.v.SelectCrossfade();
    EXPECT_EQ(r.TakeTexts(), Texts{"CFD"});
    EXPECT_EQ(r.v.TriggerTo[1], 3);
    EXPECT_EQ(r.v.Command4Colour, kRed);
    for (const Rgb& c : {r.v.Command1Colour[1], r.v.Command2Colour[1], r.v.Command3Colour[1]})
        EXPECT_EQ(c, kWhite);
    r.v.SelectCue(1);
    EXPECT_EQ(r.v.Command4Colour, kWhite);
    EXPECT_EQ(r.v.Command2Colour[1], kYellow);
}

TEST(ViraredeTriggering, GlobalChoiceOfChasersLeavesBarsNineAndTen)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.v.ChooseGlobal(1);
    EXPECT_EQ(r.TakeTexts().size(), 10u + 8u); // a group text per bar, a chaser text per bar with a chaser
    r.v.ChooseGlobal(2);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(r.v.TriggerTo[k], 2) << k;
    EXPECT_EQ(r.v.TriggerTo[9], 1);
    EXPECT_EQ(r.v.TriggerTo[10], 1);
    EXPECT_EQ(r.TakeTexts().back(), "Chaser8 on");
    r.v.ChooseGlobal(0);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(r.v.TriggerTo[k], 0) << k;
    const Texts off = r.TakeTexts();
    ASSERT_EQ(off.size(), 8u);
    EXPECT_EQ(off.front(), "Chaser1 off");
    EXPECT_EQ(r.v.GlobalChoice, 0);
}

// Lines the console cannot take wait and go out, in order, once it takes
// them again; only the surplus beyond the outbox is dropped, said once.
TEST(ViraredeTriggering, LinesAConsoleCannotTakeForAWhileAllArriveInOrder)
{
    ViraredeRig r;
    std::vector<std::string> log;
    r.v.Log = [&](const std::string& line) { log.push_back(line); };
    r.ConnectConsole();
    r.SetGains(4);
    Texts expected;
    r.link.busy = 3;
    for (int raw = 60; raw < 64; ++raw) {
        r.SetAllRaw(raw);
        r.v.TriggerFromBands();
        for (int k = 1; k <= kBarCount; ++k)
            expected.push_back("Group" + std::to_string(k) + " " + std::to_string(raw));
    }
    EXPECT_EQ(r.v.waitingLines(), 0u);
    EXPECT_EQ(r.TakeTexts(), expected);

    // Cue bars, rising on every other tick, fill the outbox.
    r.v.ChooseGlobal(1);
    r.TakeTexts();
    r.link.busy = 1 << 30;
    for (int tick = 0; r.v.waitingLines() < Virarede::kMaxWaitingLines; ++tick) {
        r.SetAllRaw(tick % 2 == 0 ? 60 : 0);
        r.v.TriggerFromBands();
    }
    for (int tick = 0; tick < 4; ++tick) {
        r.SetAllRaw(tick % 2 == 0 ? 60 : 0);
        r.v.TriggerFromBands();
    }
    EXPECT_EQ(r.v.waitingLines(), Virarede::kMaxWaitingLines);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("dropped"), std::string::npos) << log[0];
    r.link.busy = 0;
    r.SetAllRaw(60);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.waitingLines(), 0u);
    EXPECT_EQ(r.TakeTexts().size(), Virarede::kMaxWaitingLines + kBarCount);
}

// A console that takes nothing for a while: each group's waiting level is
// replaced by its later one, so the console gets one level a group, the
// latest, not a replay of the stall.
TEST(ViraredeTriggering, AStallNeverReplaysStaleGroupLevels)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.SetGains(4);
    r.link.busy = 1 << 30;
    for (int tick = 0; tick < 600; ++tick) {
        r.SetAllRaw(30 + tick % 50);
        r.v.TriggerFromBands();
        ASSERT_LE(r.v.waitingLines(), std::size_t(kBarCount)) << "tick " << tick;
    }
    r.link.busy = 0;
    r.SetAllRaw(90);
    r.v.TriggerFromBands();
    Texts expected;
    for (int k = 1; k <= kBarCount; ++k)
        expected.push_back("Group" + std::to_string(k) + " " + std::to_string(30 + 599 % 50));
    for (int k = 1; k <= kBarCount; ++k)
        expected.push_back("Group" + std::to_string(k) + " 90");
    EXPECT_EQ(r.TakeTexts(), expected);
}

// Closing while the console is busy: the lit group's closing dark line
// stands for its waiting level and reaches the console as soon as it takes
// lines again within a short wait; a console busy past the wait leaves a
// line on the log saying what was not delivered.
TEST(ViraredeTriggering, ClosingDarkLinesReachTheConsoleOrAreCounted)
{
    for (const bool freeInTime : {true, false}) {
        SCOPED_TRACE(freeInTime ? "console free within the wait" : "console busy past the wait");
        ViraredeRig r;
        std::vector<std::string> log;
        r.v.Log = [&](const std::string& line) { log.push_back(line); };
        r.ConnectConsole();
        r.SetGains(4);
        r.SetAllRaw(0);
        r.SetRaw(5, 40);
        r.v.TriggerFromBands();
        ASSERT_EQ(r.TakeTexts(), Texts{"Group5 40"});
        r.link.busy = 1 << 30;
        r.SetRaw(5, 60);
        for (int tick = 0; tick < 500; ++tick)
            r.v.TriggerFromBands();
        int pumps = 0;
        r.link.onPump = [&] {
            if (freeInTime && ++pumps == 3)
                r.link.busy = 0;
        };
        r.v.ExitDeliveryMs = 300;
        r.v.CloseVirarede();
        if (freeInTime) {
            EXPECT_EQ(r.TakeTexts(), Texts{"Group5 0"});
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            EXPECT_EQ(r.TakeTexts(), Texts{});
            EXPECT_EQ(log, std::vector<std::string>{"Virarede: 1 line was not delivered to the console"});
        }
    }
}

} // namespace
} // namespace stagora
