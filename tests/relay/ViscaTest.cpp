/*
 * Tests VIS, which reads position and zoom from a camera and stores them as SBH lines, and VIP,
 * which plays such a file. VIS asks for port and camera, makes up to six attempts at the exchange,
 * then asks for the speed and the file. An attempt is two writes: the position inquiry alone, then
 * the position and zoom inquiries together. CameraRig scripts the boxes and one reply for each
 * write, so the replies have to stand in the order of the writes. The tests then compare the bytes
 * sent, the log of boxes and the stored lines.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace stagora::relay {
namespace {

using test::Bytes;
using test::RelayRig;
using Log = std::vector<std::string>;

// A reply is the camera's address, 50 for a completed inquiry, the values and a closing FF. The
// position is 11 bytes long and the zoom 7, and the bytes between 50 and FF go unchanged into the
// stored lines.
const std::string kPosition = Bytes({0x90, 0x50, 0x0F, 0x0A, 0x01, 0x02, 0x00, 0x00, 0x03, 0x04, 0xFF});
const std::string kZoom = Bytes({0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF});

// A camera that answers as the file wants: the position, then the zoom
// before the position.
struct CameraRig : RelayRig {
    // The three answers are taken in the order port, camera, speed. An empty file name stands for
    // a cancelled save box.
    CameraRig(std::optional<std::string> port, std::optional<std::string> camera, std::optional<std::string> speed,
              const std::string& file = "door.txt")
    {
        prompts.inputs = {port, camera, speed};
        prompts.files = {file.empty() ? std::optional<std::string>() : dir.file(file)};
        // The first write brings in the position, the second both answers at once. A write beyond
        // the script gets silence.
        comm.replies = {kPosition, kZoom + kPosition};
    }
    std::vector<std::string> fileLines(const std::string& name = "door.txt") const
    {
        std::vector<std::string> lines;
        const std::string text = dir.read(name);
        std::size_t from = 0;
        // The step sets from just past each line end, so at the end of the loop it equals the
        // text's size only if the last line is closed by CR LF too.
        for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
            lines.push_back(text.substr(from, end - from));
        EXPECT_EQ(from, text.size());
        return lines;
    }
};

TEST(CameraPreset, StoresZoomAndPositionLines)
{
    CameraRig rig("1", "1", "10");
    EXPECT_EQ(rig.run("VIS Store"), Outcome::Ended);
    // The position is asked for twice, and the stored position comes from the second exchange.
    EXPECT_EQ(rig.comm.only("Output"),
              (Log{"Output=81 09 06 12 FF", "Output=81 09 06 12 FF 81 09 04 47 FF"}));
    EXPECT_EQ(rig.comm.only("Settings"), Log{"Settings=9600,n,8,1"});
    const auto lines = rig.fileLines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "SBH 1 8101044701020304FF");
    // After 81010602 come the pan speed 18 and the tilt speed 14, both hexadecimal, then the eight
    // position bytes of the reply and FF.
    EXPECT_EQ(lines[1], "SBH 1 8101060218140F0A010200000304FF");
    EXPECT_EQ(lines[2], "REM SBH 1 8101043903ff ");
    EXPECT_EQ(lines[4], "");
    // The REM lines repeat the preset in the other order, position first, then a delay and the
    // zoom. They stay out of playback until someone removes the REM.
    EXPECT_EQ(lines[9], "REM SBH 1 8101060218140F0A010200000304FF");
    EXPECT_EQ(lines[10], "REM DELAY 10");
    EXPECT_EQ(lines[11], "REM SBH 1 8101044701020304FF");
    EXPECT_EQ(rig.messages(), std::vector<std::string>{"Sony Visca Preset stored successfully in file: " +
                                                       rig.dir.file("door.txt") +
                                                       "\r\rSBH 1 8101044701020304FF\r"
                                                       "SBH 1 8101060218140F0A010200000304FF\r\r"
                                                       "1st line:Zoom  -  2nd Line:Posi"});
}

TEST(CameraPreset, SpeedsGivePanAndTiltSpeeds)
{
    struct Case {
        std::optional<std::string> speed;
        const char* vvww;
    };
    // The whole speeds as the camera's speed table has them, then the edges.
    for (const Case& c : {Case{"1", "0101"}, Case{"2", "0303"}, Case{"3", "0504"}, Case{"4", "0706"},
                          Case{"5", "0907"}, Case{"6", "1008"}, Case{"7", "1210"}, Case{"8", "1411"},
                          Case{"9", "1613"}, Case{"10", "1814"}, Case{"0", "0101"}, Case{"", "0101"},
                          Case{"x", "0101"}, Case{"15", "1814"}, Case{"2.5", "0404"},
                          Case{" 3 fast", "0504"}}) {
        CameraRig rig("1", "1", c.speed);
        rig.run("VIS");
        const auto lines = rig.fileLines();
        ASSERT_EQ(lines.size(), 14u) << c.speed.value_or("(cancel)");
        // SBH 1 and its blank take 6 characters and 81010602 takes 8, so the two speed bytes start
        // at 14.
        EXPECT_EQ(lines[1].substr(14, 4), c.vvww) << c.speed.value_or("(cancel)");
    }
}

TEST(CameraPreset, CameraAndPortTexts)
{
    {
        CameraRig rig("2", "2", "1");
        std::string position = kPosition, zoom = kZoom;
        // Both replies need the address of camera 2, since answers from another address are passed
        // over.
        position[0] = zoom[0] = '\xA0'; // camera 2's reply address
        rig.comm.replies = {position, zoom + position};
        rig.run("VIS");
        EXPECT_EQ(rig.comm.only("Output").at(1), "Output=82 09 06 12 FF 82 09 04 47 FF");
        EXPECT_EQ(rig.comm.only("CommPort"), Log{"CommPort=2"});
        EXPECT_EQ(rig.fileLines().at(0).substr(0, 8), "SBH 2 82");
    }
    {
        // Empty answers: port 1, and the inquiry is built without a camera digit.
        CameraRig rig("", "", "1");
        rig.run("VIS");
        // Without a camera digit the inquiry text is 8090612FF, nine digits. Cut into pairs it
        // gives 80 90 61 2F, and the lone F becomes 0F.
        EXPECT_EQ(rig.comm.only("Output").at(0), "Output=80 90 61 2F 0F");
        EXPECT_EQ(rig.comm.only("CommPort"), Log{"CommPort=1"});
    }
    {
        // Port 9 is not among the existing ports, so VIS returns after the message without asking
        // the camera anything.
        CameraRig rig("9", "1", "1");
        EXPECT_EQ(rig.run("VIS"), Outcome::Returned);
        EXPECT_EQ(rig.messages(),
                  std::vector<std::string>{"COM Port not available. Change the Serial Port setting to another port."});
        EXPECT_TRUE(rig.comm.only("Output").empty());
    }
}

TEST(CameraPreset, TheSecondAnswersAreToldApartByTheirLengthsInEitherOrder)
{
    // These values differ from kPosition throughout, so a position line built from the first
    // answer would show up as kStored instead of kMoved.
    const std::string moved = Bytes({0x90, 0x50, 0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0xFF});
    const char* kStored = "SBH 1 8101060218140F0A010200000304FF";
    const char* kMoved = "SBH 1 8101060218140101010102020202FF";
    struct Case {
        const char* what;
        std::string first, second;
        const char* positionLine;
    };
    // Both lines come from the second exchange's checked answers; the first
    // answer may be missing but is never written.
    for (const Case& c : {Case{"asked order, position unchanged", kPosition, kPosition + kZoom, kStored},
                          Case{"zoom first, position unchanged", kPosition, kZoom + kPosition, kStored},
                          Case{"asked order, camera moved", kPosition, moved + kZoom, kMoved},
                          Case{"silent on the first question", "", kZoom + kPosition, kStored}}) {
        CameraRig rig("1", "1", "10");
        rig.comm.replies = {c.first, c.second};
        EXPECT_EQ(rig.run("VIS"), Outcome::Ended) << c.what;
        // Two writes mean one attempt; a second attempt would raise the count to at least 3.
        EXPECT_EQ(rig.comm.only("Output").size(), 2u) << c.what << ": read at the first attempt";
        const auto lines = rig.fileLines();
        ASSERT_EQ(lines.size(), 14u) << c.what;
        EXPECT_EQ(lines[0], "SBH 1 8101044701020304FF") << c.what;
        EXPECT_EQ(lines[1], c.positionLine) << c.what;
    }
}

TEST(CameraPreset, AnswersThatCannotBeReadGiveUpAfterSixAttempts)
{
    const std::string kError = Bytes({0x90, 0x60, 0x02, 0xFF}); // syntax error
    std::string notDone = kPosition;
    // Only the second byte changes, so the length still fits and the reply must be turned down for
    // its kind.
    notDone[1] = '\x41'; // an acknowledge where the completion belongs
    struct Case {
        const char* what;
        std::deque<std::string> replies; // per attempt: the answers to its writes
        std::size_t writes;
    };
    // A bad first answer ends the attempt before its second write, which makes 6 writes in six
    // attempts. Silence on the first question does not, so the attempt goes on and the count is
    // 12.
    for (const Case& c : {
             Case{"two zoom answers", {kPosition, kZoom + kZoom}, 12},
             Case{"a stray byte after the answers", {kPosition, kZoom + kPosition + "\x01"}, 12},
             Case{"no answer", {"", ""}, 12},
             Case{"first too long", {kPosition + "\x01"}, 6},
             Case{"second too short", {kPosition, kZoom}, 12},
             Case{"an error to the first question", {kError}, 6},
             Case{"an error in the second exchange", {kPosition, kZoom + kError}, 12},
             Case{"a pan/tilt answer that is no completion", {kPosition, kZoom + notDone}, 12},
         }) {
        CameraRig rig("1", "1", "1");
        rig.comm.replies.clear();
        // Replies are used up one for each write, so a case lists as many as one attempt makes and
        // the script is repeated for six attempts.
        for (int attempt = 0; attempt < 6; ++attempt)
            rig.comm.replies.insert(rig.comm.replies.end(), c.replies.begin(), c.replies.end());
        EXPECT_EQ(rig.run("VIS"), Outcome::Ended) << c.what;
        // The speed is asked only after a good reading, so no third input box comes before the
        // failure box.
        ASSERT_EQ(rig.prompts.log.size(), 3u) << c.what; // port, camera, the failure box
        EXPECT_EQ(rig.prompts.log[2].text, "Warning You have to restart this operation!");
        EXPECT_EQ(rig.prompts.log[2].title, "there was an error in serial comunication, please store preset again!");
        EXPECT_FALSE(std::filesystem::exists(rig.dir.file("door.txt"))) << c.what;
        EXPECT_EQ(rig.comm.only("Output").size(), c.writes) << c.what;
    }
}

// Camera n replies from (n + 8) in the high nibble: camera 1 from 90, camera 2
// from A0. Replies of other cameras on the line are not heard: the right
// answers around them are read, and without them the attempts run to their
// bound. A camera text that names no camera 1 to 7 has nobody to answer.
TEST(CameraPreset, OnlyTheCameraAskedIsHeard)
{
    // The answer is taken by value, so kPosition and kZoom keep their own address.
    const auto from = [](unsigned char address, std::string answer) {
        answer[0] = char(address);
        return answer;
    };
    const std::string cam2Position = from(0xA0, kPosition), cam2Zoom = from(0xA0, kZoom);
    // In the case of the right reply after a wrong one, the first attempt gets both of its second
    // answers from camera 2 and fails, and the next one succeeds: 4 writes. Where one answer comes
    // from another camera, the zoom alone is left after sorting, too little for a preset, so all
    // 12 writes are made.
    struct Case {
        const char* what;
        const char* camera;
        std::deque<std::string> replies;
        std::size_t writes; // 2 when read at the first attempt; 6 or 12 after six
        bool stored;
    } cases[] = {
        {"camera 2 answers camera 2", "2", {cam2Position, cam2Zoom + cam2Position}, 2, true},
        {"camera 2 answers camera 1", "1", {cam2Position, cam2Zoom + cam2Position}, 12, false},
        {"camera 1 answers camera 2", "2", {kPosition, kZoom + kPosition}, 12, false},
        {"camera 7 from F0", "7", {from(0xF0, kPosition), from(0xF0, kZoom) + from(0xF0, kPosition)}, 2, true},
        {"another camera before the right answers", "1", {cam2Position + kPosition, cam2Zoom + kZoom + kPosition}, 2,
         true},
        {"another camera between the right answers", "1", {kPosition, kZoom + cam2Position + kPosition}, 2, true},
        {"another camera alone first: as silence", "1", {cam2Position, kZoom + kPosition}, 2, true},
        {"one right answer and another camera's", "1", {kPosition, kZoom + cam2Position}, 12, false},
        {"the right reply after a wrong one", "1",
         {kPosition, cam2Zoom + cam2Position, kPosition, kZoom + kPosition}, 4, true},
        {"no camera 0", "0", {from(0x80, kPosition), from(0x80, kZoom) + from(0x80, kPosition)}, 6, false},
        {"no camera 8", "8", {kPosition, kZoom + kPosition}, 12, false},
    };
    for (const Case& c : cases) {
        CameraRig rig("1", c.camera, "10");
        rig.comm.replies.clear();
        for (int attempt = 0; attempt < 6; ++attempt)
            rig.comm.replies.insert(rig.comm.replies.end(), c.replies.begin(), c.replies.end());
        EXPECT_EQ(rig.run("VIS"), Outcome::Ended) << c.what;
        EXPECT_EQ(rig.comm.only("Output").size(), c.writes) << c.what;
        EXPECT_EQ(std::filesystem::exists(rig.dir.file("door.txt")), c.stored) << c.what;
        if (c.stored) {
            const auto lines = rig.fileLines();
            // The substring starts after SBH 1 8, 7 characters, so the camera digit comes first in
            // the comparison. The size check keeps a short file from being indexed past its end.
            EXPECT_EQ(lines.size() > 1 ? lines[1].substr(7) : "", std::string(c.camera) + "01060218140F0A010200000304FF")
                << c.what;
        } else {
            EXPECT_EQ(rig.prompts.log.back().text, "Warning You have to restart this operation!") << c.what;
        }
    }
}

// The exchange with the camera shows its work from after the camera's box
// until it ends, before the next box: every write to the camera falls within.
TEST(CameraPreset, TheExchangeShowsItsWorkWithNoBoxOpen)
{
    // Logs the work sign into the same list as the boxes, so that one sequence shows how they
    // interleave. The title field carries the number of writes made so far.
    struct LoggedWork : WorkSign {
        LoggedWork(test::FakePrompts& p, test::ScriptedComm& c) : prompts(p), comm(c) {}
        void begin(const std::string& text) override { note("begin " + text); }
        void end() override { note("end"); }
        void note(const std::string& what)
        {
            prompts.log.push_back({"work", what, std::to_string(comm.only("Output").size())});
        }
        test::FakePrompts& prompts;
        test::ScriptedComm& comm;
    };
    struct Case {
        const char* what;
        std::deque<std::string> replies;
        std::vector<std::string> kinds;
        const char* writesAtEnd;
    };
    // With a camera the speed box, the file box and the message follow the end of the work.
    // Without one the failure message comes straight after it, when six attempts have made 12
    // writes.
    for (const Case& c : {Case{"read", {kPosition, kZoom + kPosition}, {"input", "input", "work", "work", "input", "file", "message"}, "2"},
                          Case{"no camera", {}, {"input", "input", "work", "work", "message"}, "12"}}) {
        CameraRig rig("1", "1", "1");
        rig.comm.replies = c.replies;
        LoggedWork work(rig.prompts, rig.comm);
        // The rig's own deck has no work sign, so a second deck is built on the same fakes.
        Relaydeck deck({rig.clock, rig.pump, rig.prompts, rig.comm, rig.bus.get(), rig.dir.folder(), &work});
        deck.DispatchRelayCommand("VIS");
        std::vector<std::string> kinds;
        for (const auto& p : rig.prompts.log)
            kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
        ASSERT_GE(rig.prompts.log.size(), 4u) << c.what;
        EXPECT_EQ(rig.prompts.log[2].text, "begin Reading the position and the zoom of camera 1, please wait...");
        // Zero writes at the start and the full count at the end put every write between the two
        // marks.
        EXPECT_EQ(rig.prompts.log[2].title, "0") << c.what;
        EXPECT_EQ(rig.prompts.log[3].text, "end") << c.what;
        EXPECT_EQ(rig.prompts.log[3].title, c.writesAtEnd) << c.what;
    }
}

TEST(CameraPreset, CancelledSaveAndAFileThatCannotBeWritten)
{
    CameraRig cancelled("1", "1", "1", "");
    EXPECT_EQ(cancelled.run("VIS"), Outcome::Returned);
    // The file box is the last entry, so a cancelled save ends without any message.
    EXPECT_EQ(cancelled.prompts.log.back().kind, "file");

    // The folder gone does not exist, so the save fails after a good reading. Unlike a cancelled
    // save, this ends the run and tells the user that nothing was stored.
    CameraRig blocked("1", "1", "1", "gone/door.txt");
    EXPECT_EQ(blocked.run("VIS"), Outcome::Ended);
    ASSERT_EQ(blocked.messages().size(), 1u);
    EXPECT_EQ(blocked.messages()[0].find("stored successfully"), std::string::npos);
    EXPECT_NE(blocked.messages()[0].find("NOT stored"), std::string::npos);
}

TEST(CameraPreset, PlayingThePresetSendsZoomThenPositionAndStops)
{
    CameraRig rig("1", "1", "10");
    rig.run("VIS");
    // A rig of its own keeps the inquiries of the recording out of the playback log. The first rig
    // stays alive meanwhile, as its temporary folder holds the file.
    RelayRig player;
    EXPECT_EQ(player.run("VIP " + rig.dir.file("door.txt")), Outcome::Ended);
    // Two writes in all: the empty line and the REM lines send nothing.
    EXPECT_EQ(player.comm.only("Output"), (Log{"Output=81 01 04 47 01 02 03 04 FF",
                                               "Output=81 01 06 02 18 14 0F 0A 01 02 00 00 03 04 FF"}));
}

} // namespace
} // namespace stagora::relay
