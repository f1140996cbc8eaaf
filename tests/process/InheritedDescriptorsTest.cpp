// A program started by any of the suite's ways of starting one gets
// standard input, output and error, and no other descriptor of its starter,
// even one its starter opened without close-on-exec (as the sound server's
// and the toolkit's libraries do).

#include "Durareza/ChildProcess.h"
#include "dmx/Durareza/ui/QtCaptureProcess.h"
#include "dmx/common/ui/QtPorts.h"
#include "platform/process/ChildPrograms.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

TEST(StartedPrograms, InheritOnlyStandardInputOutputAndError)
{
    int argc = 1;
    char name[] = "inherited_descriptors_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    // Left open across exec on purpose: a file and a socket, as a library
    // that sets no close-on-exec leaves them.
    const int file = ::open("/dev/null", O_RDONLY);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_GE(file, 3);

    process::ChildPrograms children;
    QtLauncher launcher;
    QtCaptureProcess capture;
    using Start = std::function<bool(const std::string& list)>;
    const struct {
        const char* way;
        Start start;
    } ways[] = {
        {"a child program", [&](const std::string& list) { return children.Start(LIST_DESCRIPTORS_PATH, {list}, {}) > 0; }},
        {"a program started alone", [&](const std::string& list) { return launcher.start(LIST_DESCRIPTORS_PATH, {list}, {}); }},
        {"a program started alone, its id told",
         [&](const std::string& list) { return launcher.startWithId(LIST_DESCRIPTORS_PATH, {list}, {}) > 0; }},
        {"a program run to its end", [&](const std::string& list) { return launcher.runAndWait(LIST_DESCRIPTORS_PATH, {list}, {}, 30); }},
        {"a launcher's child", [&](const std::string& list) { return launcher.startChild(LIST_DESCRIPTORS_PATH, {list}, {}) > 0; }},
        {"the capture program", [&](const std::string& list) { return capture.Start(LIST_DESCRIPTORS_PATH, {list}, {}); }},
    };
    test::TempFolder t;
    int n = 0;
    for (const auto& w : ways) {
        const std::string list = t.file("fds-" + std::to_string(++n));
        ASSERT_TRUE(w.start(list)) << w.way;
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return !t.read("fds-" + std::to_string(n)).empty(); }, 60)) << w.way;
        std::istringstream lines(t.read("fds-" + std::to_string(n)));
        std::vector<int> above;
        for (std::string line; std::getline(lines, line);)
            if (std::stoi(line) > 2)
                above.push_back(std::stoi(line));
        EXPECT_TRUE(above.empty()) << w.way << " inherited " << above.size() << " more, the first " << above.front();
    }
    ::close(file);
    ::close(pair[0]);
    ::close(pair[1]);
}

// A program started watched: its exit status comes back through the event
// loop, and what waits for it beside holds nothing of the starter's while
// it runs (a socket of the starter's closed there reads its end here).
TEST(StartedPrograms, AWatchedProgramsEndIsToldWithItsStatus)
{
    int argc = 1;
    char name[] = "inherited_descriptors_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtLauncher launcher;
    test::TempFolder t;

    EXPECT_FALSE(launcher.startWatched(t.file("no-such-program"), {}, {}, [](int) { ADD_FAILURE(); }));

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const std::string go = t.file("go");
    std::vector<int> told;
    ASSERT_TRUE(launcher.startWatched(
        "sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.05; done; exit 7", "sh", go}, {},
        [&told](int status) { told.push_back(status); }));
    ::close(pair[0]);
    const auto waitWithEvents = [](const std::function<bool()>& done) {
        return test::WaitUntil(
            [&done] {
                QCoreApplication::processEvents();
                return done();
            },
            60);
    };
    char byte = 0;
    EXPECT_TRUE(waitWithEvents([&] { return ::recv(pair[1], &byte, 1, MSG_DONTWAIT) == 0; }))
        << "the socket is still open in another process";
    EXPECT_TRUE(told.empty()) << "told while the program runs";
    t.write("go", "");
    ASSERT_TRUE(waitWithEvents([&] { return !told.empty(); })) << "the end was never told";
    EXPECT_EQ(told, std::vector<int>{7});
    ::close(pair[1]);
}

} // namespace
} // namespace stagora
