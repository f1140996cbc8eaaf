// The Media Player window's model on fakes: command strings answered from a
// script (a CD and files), the outside player's window on the message layer,
// the media-player control on a fake backend, scripted dialogs.

#include "MediaPlayerRig.h"
#include "support/FuzzText.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora {
namespace {

TEST(MediaPlayerWindow, LoadPlacesTheFramesAndKeepsAutoFillAcrossAReopen)
{
    PlayerRig r;
    EXPECT_FALSE(r.player.Loaded());
    r.player.Load();
    EXPECT_TRUE(r.player.Loaded());
    EXPECT_EQ(r.window.MediaPlayerLoaded(), 1);
    EXPECT_TRUE(r.player.Timer1.Enabled);
    EXPECT_EQ(r.player.Timer1.Interval, 40);
    EXPECT_TRUE(r.timer9.Enabled);
    EXPECT_EQ(r.player.Caption, "Halden Orvalume Media Player");
    // Frames stand 1035 units apart from a left edge of 60 and are indexed from 1: frame 2 is at
    // 1095, frame 12 at 11445.
    EXPECT_EQ(r.player.Label5[1].left, 60);
    EXPECT_EQ(r.player.Label5[2].left, 1095);
    EXPECT_EQ(r.player.Label5[3].left, 2130);
    EXPECT_EQ(r.player.Label5[12].left, 60 + 11 * 1035);

    r.player.Check2Click(true);
    EXPECT_EQ(r.mem->AutoFillPresetA, 1);
    // Closing stops the display tick only; the position timer goes on.
    r.player.Unload();
    EXPECT_FALSE(r.player.Loaded());
    EXPECT_FALSE(r.player.Timer1.Enabled);
    EXPECT_TRUE(r.timer9.Enabled);
    EXPECT_EQ(r.window.MediaPlayerLoaded(), 1);
    // The field is cleared by hand, so the last check can pass only if loading again reads the
    // choice back from AutoFillPresetA in the show memory.
    r.player.Check2 = false;
    // Any use of the control brings the window back, unseen, with its tick running.
    r.window.MP1();
    EXPECT_TRUE(r.player.Timer1.Enabled);
    EXPECT_TRUE(r.player.Check2);
}

TEST(MediaPlayerWindow, ActivationSetsUpTheCdOrTheFileOpenAndTriesAgainWithoutADisc)
{
    PlayerRig r;
    // A disc with no tracks: the open string is sent, yet nothing is followed, so the kind becomes
    // -1 and the device "None". With no medium taken, the next activation sends the open string
    // again.
    r.disc(0);
    r.player.Activate();
    EXPECT_EQ(r.player.Label4.caption(), "Device Opened: None");
    EXPECT_EQ(r.mem->MediaSyncKind, -1);
    EXPECT_EQ(r.mem->MediaDevice, "None");
    EXPECT_EQ(r.sentCount("Open CDAudio Shareable"), 1);
    r.disc(12);
    r.player.Activate();
    EXPECT_EQ(r.sentCount("Open CDAudio Shareable"), 2);
    EXPECT_EQ(r.player.Label4.caption(), "Device Opened: CDAudio");
    EXPECT_EQ(r.mem->MediaSyncKind, 0);
    EXPECT_EQ(r.mem->MediaTrackCount, 12);
    r.player.Activate(); // the CD with tracks is left alone
    EXPECT_EQ(r.sentCount("Open CDAudio Shareable"), 2);

    // A wave with a length: one set-up per activation.
    r.mem->MediaSyncKind = 1;
    // Kind and device go straight into memory, so the time format string can come only from
    // Activate. Its count rising from 1 to 2 shows that a wave, unlike a CD with tracks, is set up
    // again when activated again.
    r.mem->MediaDevice = r.wave;
    r.waveLength("83456");
    r.player.Activate();
    EXPECT_EQ(r.sentCount("Set " + r.wave + " time format ms"), 1);
    r.player.Activate();
    EXPECT_EQ(r.sentCount("Set " + r.wave + " time format ms"), 2);
}

TEST(MediaPlayerWindow, ActivationUnderTheOutsidePlayerTypeSetsUpThreeTimesWhileItHasNoList)
{
    PlayerRig r;
    ASSERT_TRUE(r.hub.ready()) << r.hub.error();
    FakeWinamp player(r.hub);
    r.mem->SyncType = 118;
    r.player.Activate();
    // The fake has no scripted answers, so the question {0, 124} never brings a list, and one
    // activation runs the set-up three times. The kind and the caption are set all the same.
    EXPECT_EQ((player.asked[{0, 124}]), 3);
    EXPECT_EQ(r.mem->MediaSyncKind, 18);
    EXPECT_EQ(r.player.Label4.caption(), "Device Opened: WINAMP Player");
}

TEST(MediaPlayerWindow, SetUpFillsTheTotalsTheSliderAndItsThirteenLabels)
{
    PlayerRig r;
    r.openWave("83456");
    EXPECT_EQ(r.mem->MediaSyncKind, 1);
    EXPECT_EQ(r.mem->MediaDevice, r.wave);
    // The length reply is in milliseconds and the model counts tenths of a second, got by dropping
    // the last two digits: "83456" becomes 834.
    EXPECT_EQ(r.player.infotracks.caption(), "834");
    EXPECT_EQ(r.sentCount("Open " + r.wave), 1);
    EXPECT_EQ(r.mem->MediaPositionText, "1");
    r.player.InitPlayer();
    EXPECT_EQ(r.player.Label8.caption(), "00:01:23:11");
    EXPECT_EQ(r.player.Slider1.min, 1);
    EXPECT_EQ(r.player.Slider1.max, 834);
    EXPECT_EQ(r.player.Slider1.tickFrequency, 17);
    // Twelve steps of 834 / 12 = 69.5, with any half dropped: label 1 shows 69, label 2 shows 139
    // and label 3 shows 208 for 208.5.
    EXPECT_EQ(r.tickLabels(), (std::vector<std::string>{"0", "69", "139", "208", "278", "347", "417", "486", "556",
                                                         "625", "695", "764", "834"}));

    PlayerRig cd;
    cd.disc(12);
    cd.player.InitPlayer();
    // On a CD the labels count tracks. Thirteen labels meet twelve tracks, so the last number is
    // repeated rather than naming a track 13.
    EXPECT_EQ(cd.tickLabels(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "12"}));
    EXPECT_EQ(cd.player.Slider1.max, 12);
    EXPECT_EQ(cd.player.Slider1.tickFrequency, 1);
    EXPECT_EQ(cd.player.Label12[1].left, 120 + 999);

    PlayerRig control;
    control.media.lengths = {{"/show.wav", 180000}};
    control.mem->SyncType = 22;
    control.mem->CommandLine = "WMP /show.wav";
    control.window.MP1().Invoke(mp1::Open, "/show.wav");
    control.player.InitPlayer();
    EXPECT_EQ(control.mem->MediaSyncKind, 22);
    EXPECT_TRUE(control.player.MP1Visible);
    EXPECT_EQ(control.player.Label8.caption(), "00:03:00:00");
    EXPECT_EQ(control.player.Label4.caption(), "Device Opened: Windows Media Player /show.wav");
    // Under the control the labels run in hundredths of a second: 180000 ms are 18000, and a
    // twelfth of that is 1500.
    EXPECT_EQ(control.player.Label12[1].caption(), "1500");
    EXPECT_EQ(control.player.Label12[12].caption(), "18000");
}

TEST(MediaPlayerWindow, OpenActiveFileTakesTheKindFromTheNameAndTheTypeForcesTheControl)
{
    PlayerRig r;
    r.mem->MediaFile = "/WAVES/SHOW.MID";
    r.mci.script["Status /WAVES/SHOW.MID length"] = {0, "5000"};
    r.prompts.answers.push_back(MsgResult::No);
    r.player.MediaDeviceMenuClick(13);
    EXPECT_EQ(r.mem->MediaSyncKind, 1); // the folder's "WAV" is found before "MID"
    EXPECT_EQ(r.mem->MediaTrackCount, 50);
    EXPECT_EQ(r.prompts.log.back().title, "OVL Media Player");

    PlayerRig t;
    // The open wave has already put kind 1 in place, so Activate must replace it and not just fill
    // a gap.
    t.openWave("5000");
    t.mem->SyncType = 122;
    t.player.Activate();
    EXPECT_EQ(t.mem->MediaSyncKind, 22);
}

TEST(MediaPlayerWindow, AFileItemSetsKindDeviceAndLengthTogetherAfterItsDialog)
{
    PlayerRig r;
    r.disc(12);
    r.player.InitPlayer();
    // What the memory must still hold while the file dialog is up. If one of the three were
    // written before the choice, anything reading them at that moment would see a mix of two
    // media.
    const WatchingPrompts::Seen cd{0, "CDAudio", 12};
    r.waveLength("83456");
    r.prompts.files.push_back(r.wave);
    r.player.MediaDeviceMenuClick(1);
    EXPECT_EQ(r.prompts.seen.back(), cd);
    EXPECT_EQ((WatchingPrompts::Seen{r.mem->MediaSyncKind, r.mem->MediaDevice, r.mem->MediaTrackCount}),
              (WatchingPrompts::Seen{1, r.wave, 834}));
    // Cancelled: the medium open so far stays whole, its length uncut.
    r.player.MediaDeviceMenuClick(5);
    // No file is left in the queue, so this dialog counts as cancelled. Cutting the length a
    // second time would show here as 8 instead of 834.
    EXPECT_EQ((WatchingPrompts::Seen{r.mem->MediaSyncKind, r.mem->MediaDevice, r.mem->MediaTrackCount}),
              (WatchingPrompts::Seen{1, r.wave, 834}));
}

TEST(MediaPlayerWindow, MenuItemsCloseExitFailAndChooseTheType)
{
    PlayerRig r;
    r.openWave("83456");
    r.player.SyncMenuClick(1); // "Auto Select Syncro": a wave follows type 7
    EXPECT_EQ(r.mem->SyncType, 7);
    r.disc(3);
    r.player.MediaDeviceMenuClick(12); // close the file, open the CD
    EXPECT_EQ(r.sentCount("Close " + r.wave), 1);
    EXPECT_EQ(r.mem->MediaSyncKind, 0);
    EXPECT_EQ(r.player.Label2.caption(), "TMMSSFR");
    EXPECT_EQ(r.mem->MediaTrackCount, 3);

    // A length too short to cut ends the item with the error tail.
    r.openWave("5");
    EXPECT_EQ(r.prompts.log.back().text,
              "Invalid file name, Remember that long names are not allowed for MCI files");
    EXPECT_EQ(r.player.Label4.caption(), "Device Opened: CDAudio");
    EXPECT_EQ(r.mem->MediaSyncKind, -1);

    // A file that does not open is said by its cause, not as a long name:
    // with the length cut (the error tail) and without it (the common tail).
    r.mci.script["Open " + r.wave] = {296, ""};
    // Two causes meet here, a failed open and an empty length; the box must name the open error
    // 296 and not blame the file name.
    r.openWave("");
    EXPECT_EQ(r.prompts.log.back().text, "Cannot play " + r.wave + ": error 296");
    EXPECT_EQ(r.prompts.log.back().title, "Halden Orvalume");
    EXPECT_EQ(r.mem->MediaSyncKind, -1);
    const std::string song = r.folder.file("song.mid");
    r.folder.write("song.mid", "");
    r.mci.script["Open " + song] = {513, ""};
    r.prompts.log.clear();
    r.prompts.files.push_back(song);
    r.player.MediaDeviceMenuClick(2);
    ASSERT_EQ(r.prompts.log.size(), 2u); // the file dialog and the box
    EXPECT_EQ(r.prompts.log.back().text, "Cannot play " + song + ": error 513");
    EXPECT_EQ(r.player.Label4.caption(), "Device Opened: None");
    EXPECT_EQ(r.mem->MediaSyncKind, -1);

    r.player.MediaDeviceMenuClick(20); // "E&xit Media Player"
    EXPECT_FALSE(r.player.Loaded());
    EXPECT_FALSE(r.player.Timer1.Enabled);
}

TEST(MediaPlayerWindow, TheOutsidePlayerStartsWithTheFileAsItsOneArgument)
{
    PlayerRig r;
    r.mem->WinampLocation = "/opt/wamp"; // 9 characters: asked for first
    r.folder.write("player", "");
    r.folder.write("song one.mp3", "");
    const std::string song = r.folder.file("song one.mp3");
    // The dialogs take their answers in order: first the program, then the audio file.
    r.prompts.files = {r.folder.file("player"), song};
    r.player.MediaDeviceMenuClick(17);
    ASSERT_EQ(r.launcher.started.size(), 1u);
    EXPECT_EQ(r.launcher.started[0].program, r.folder.file("player"));
    // The path holds a space, so a single element proves that it was not split into two arguments.
    EXPECT_EQ(r.launcher.started[0].args, std::vector<std::string>{song});
    EXPECT_EQ(r.mem->WinampLocation, r.folder.file("player"));
    EXPECT_EQ(r.prompts.log.front().text, "Please locate Winamp Exe file in your computer");

    // A known program of ten characters starts at once.
    PlayerRig k;
    k.mem->WinampLocation = "/opt/wamp2";
    // The audio dialog is cancelled, and the known program starts all the same.
    k.prompts.files = {std::nullopt};
    k.player.MediaDeviceMenuClick(17);
    ASSERT_EQ(k.launcher.started.size(), 1u);
    EXPECT_EQ(k.launcher.started[0].program, "/opt/wamp2");
    EXPECT_EQ(k.prompts.requests.size(), 1u); // only the audio file was asked for

    // No program known and none chosen: a cue's command is never run in its place.
    PlayerRig n;
    n.mem->ActionCommandText = "SHELL rm -rf /";
    // With no file queued the program dialog yields nothing, so the item must end before any start
    // and must not set kind 18.
    n.player.MediaDeviceMenuClick(17);
    EXPECT_TRUE(n.launcher.started.empty());
    EXPECT_TRUE(n.commands.empty());
    EXPECT_NE(n.mem->MediaSyncKind, 18);
}

TEST(MediaPlayerTick, WaveFramesStopAtBothEndsAndTheCodeHoldsBelowOneTenth)
{
    PlayerRig r;
    r.openWave("5000");
    // A file of 5000 ms has only 50 tenths; the length is raised by hand so that position 497 lies
    // just before the end.
    r.mem->MediaTrackCount = 500;
    r.waveAt("49712");
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Label1.caption(), "497");
    // Frame 6 shows the current code, with five codes before it and six after: 492 up to 503.
    // Codes past the length are held at 500, which is why the last three frames repeat it.
    EXPECT_EQ(r.frames(), (std::vector<std::string>{"492", "493", "494", "495", "496", "497", "498", "499", "500",
                                                    "500", "500", "500"}));
    r.waveAt("312");
    r.player.MediaPlayerTick();
    // The lower end is 1, not 0: around code 3 the first frames would be -2, -1 and 0, and all
    // three show 1.
    EXPECT_EQ(r.frames(), (std::vector<std::string>{"1", "1", "1", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // A normal reading of 123 comes first so that there is a code to hold. The next one, 50 ms,
    // has no whole tenth: the position text stays at 123 while the time label follows the new
    // reading.
    r.waveAt("12345");
    r.player.MediaPlayerTick();
    r.waveAt("50");
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.mem->MediaPositionText, "123");
    EXPECT_EQ(r.player.Label7.caption(), "00:00:00:01");
    // The slider moves on codes ending in 1.
    r.waveAt("13100");
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Slider1.value, 131);
    r.waveAt("13200");
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Slider1.value, 131);
}

TEST(MediaPlayerTick, CdFramesStepByTheCdRulesAndAReachedCueTurnsYellow)
{
    PlayerRig r;
    r.disc(12);
    r.player.InitPlayer();
    r.cdAt("01:00:00:20");
    r.player.MediaPlayerTick();
    // The CD code joins the track, two digits of minutes, two of seconds and the first digit of
    // the frame number: 01:00:00:20 gives 1 00 00 2. The blank in front is part of the caption.
    EXPECT_EQ(r.player.Label1.caption(), " 100002");
    EXPECT_EQ(r.frames()[4], "100001");
    // Stepping back stops at the start of the track, so the frames before it repeat 100000.
    EXPECT_EQ(r.frames()[3], "100000");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.frames()[std::size_t(i)], "100000");
    r.cdAt("01:02:59:60");
    r.cues({102597, 103001}, 0);
    r.player.MediaPlayerTick();
    // A CD second has 75 frames, so the last digit runs only from 0 to 7. The step after 102597
    // therefore carries through second 59 into minute 3, giving 103000; plain counting would give
    // 102598, a code no position has.
    EXPECT_EQ(r.frames(), (std::vector<std::string>{"102591", "102592", "102593", "102594", "102595", "102596",
                                                    "102597", "103000", "103001", "103002", "103003", "103004"}));
    EXPECT_EQ(r.player.FromPosi, "103004");
    // Red marks the current position in frame 6. Frames 7 and 9 are yellow because their codes
    // equal the cues 102597 and 103001; frame 8 has no cue and stays cyan.
    EXPECT_EQ(r.player.Label5[6].color(), kRed);
    EXPECT_EQ(r.player.Label5[7].color(), kYellow);
    EXPECT_EQ(r.player.Label5[8].color(), kCyan);
    EXPECT_EQ(r.player.Label5[9].color(), kYellow);
    // Now the cue lies on the current code itself, and yellow must win over red.
    r.cues({102596}, 0);
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Label5[6].color(), kYellow);
}

TEST(MediaPlayerTick, HeldRewindWindsByAGrowingStep)
{
    PlayerRig r;
    r.openWave("5000");
    r.waveAt("1000");
    r.player.FromPosi = "30";
    r.player.IncrTips = 1; // after a release
    r.player.Button5Pressed = -1;
    std::vector<std::string> from;
    for (int i = 0; i < 7; ++i) {
        r.player.MediaPlayerTick();
        from.push_back(r.player.FromPosi);
    }
    // The step is raised before it is used, so the first one is 2, then 3, 4 and so on. The
    // seventh, 8, would lead from 3 to -5 and is held at 1, which is played as 100 ms.
    EXPECT_EQ(from, (std::vector<std::string>{"28", "25", "21", "16", "10", "3", "1"}));
    EXPECT_EQ(r.mci.sent.back(), "Play " + r.wave + " from 100 ");
}

TEST(MediaPlayerTick, OutsidePlayerSetsTheSliderMaximumOncePerTrackLength)
{
    PlayerRig r;
    ASSERT_TRUE(r.hub.ready()) << r.hub.error();
    FakeWinamp player(r.hub);
    // Replies are keyed by the two numbers of the question: {0, 105} gives the position in
    // milliseconds, {1, 105} the length in seconds and {0, 125} the list entry counted from 0.
    player.answers = {{{0, 125}, 1}, {{0, 105}, 12345}, {{1, 105}, 200}};
    r.mem->MediaSyncKind = 18;
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Slider1.max, 200000);
    EXPECT_EQ(r.player.Label1.caption(), "02123");
    // The code is 77, the entry in three digits counted from 1 (002), then the 123 tenths of 12345
    // ms.
    EXPECT_EQ(r.mem->MediaPositionText, "77002123");
    r.player.Slider1.max = 5; // not set again while the length stays
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Slider1.max, 5);
    player.answers[{1, 105}] = 180;
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Slider1.max, 180000);
}

TEST(MediaPlayerTick, NothingOpenShowsZeroOnEveryFrame)
{
    PlayerRig r;
    r.mem->MediaSyncKind = -1;
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.frames(), std::vector<std::string>(12, "0"));
    EXPECT_TRUE(r.mci.sent.empty());
}

// Replies of the devices are outside input: mutated and random ones, at most
// 127 characters reaching the window, never crash a set-up or a tick.
TEST(MediaPlayerFuzz, RepliesOfEveryKindNeverCrash)
{
    class RandomMci : public mci::Mci {
    public:
        // One reply in four is free random text and the rest are mutated seeds. The return code of
        // 0 to 2 mixes success with failure, so the error paths run as well.
        std::uint32_t sendString(std::string_view, std::string* reply) override
        {
            // The seeds mix well-formed CD times and lengths with an empty reply, a negative, an
            // exponent and a number beyond 64 bits.
            static const char* const kSeeds[] = {"01:02:33:45", "83456", "12", "", "99999999999999999999", "-40",
                                                  "1e308", "05:59:59:74"};
            if (reply)
                *reply = rng() % 4 == 0 ? test::RandomText(rng, 300, "0123456789:.' -eE")
                                        : test::Mutate(rng, kSeeds[rng() % 8], 4);
            if (reply && reply->size() > longest)
                longest = reply->size();
            return std::uint32_t(rng() % 3);
        }
        std::string errorText(std::uint32_t) const override { return {}; }
        // A fixed seed makes a failing run repeatable.
        std::mt19937 rng{4811};
        std::size_t longest = 0;
    };
    PlayerRig r;
    RandomMci fuzz;
    // This player shares the rig's memory but sends its command strings to the fuzz device, so the
    // rig's own player takes no part.
    MediaPlayer player({*r.mem, fuzz, r.prompts, r.launcher, r.window, r.sync, r.winamp, r.mciMedia}, "T", "T");
    r.cues({1, 100000, 102597}, 0);
    static const int kKinds[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int round = 0; round < 3000; ++round) {
        r.mem->MediaSyncKind = kKinds[round % 9];
        // The divisors 9, 2, 5 and 7 share no factor, so kinds, devices and held buttons meet in
        // every combination within 630 rounds, and 3000 rounds cover that more than four times.
        r.mem->MediaDevice = round % 2 ? r.wave : "CDAudio";
        player.Button5Pressed = round % 5 == 0 ? -1 : 0;
        player.Button6Pressed = round % 7 == 0 ? -1 : 0;
        if (round % 50 == 0)
            player.InitPlayer();
        player.MediaPlayerTick();
        for (int i = 1; i <= 12; ++i)
            ASSERT_LE(player.Label5[std::size_t(i)].caption().size(), 127u);
        ASSERT_LE(player.Label1.caption().size(), 127u);
    }
    // Guards the test itself: without a reply longer than 127 characters the caption checks would
    // prove nothing about the limit.
    EXPECT_GT(fuzz.longest, 127u);
}

} // namespace
} // namespace stagora
