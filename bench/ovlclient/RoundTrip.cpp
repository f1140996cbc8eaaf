// Round trip of a remote panel's command: the time from a "CNL" line sent
// to the direct access server over TCP until the console's output level of
// that channel shows in the shared external map. The built OVLClient runs
// as its own process; the console is the real console model, in this
// process, with its output mapped to the shared map (the Output Modes
// menu's mapping, switched on here). Prints p50 and p99.
//
//   bench_ovlclient_roundtrip [COMMANDS] [BIN_DIR]
//
// COMMANDS: how many to measure (default 1000); BIN_DIR: where OVLClient is
// (default the build's bin folder).

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/shell/Console.h"
#include "platform/mci/Mci.h"
#include "platform/sharedmem/SharedMemory.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kOutputOfChannel1 = stagora::kOutputBlock; // byte 4095 + c, counted from 1

// No media device answers.
class NoMedia : public stagora::mci::Mci {
public:
    std::uint32_t sendString(std::string_view, std::string* reply) override
    {
        if (reply)
            reply->clear();
        return 263;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
};

pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& log)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* out = std::freopen(log.c_str(), "w", stderr);
        (void)out;
        ::dup2(2, 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

template <class F>
bool WaitUntil(F&& done, double seconds)
{
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char** argv)
{
    const int commands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string bin = argc > 2 ? argv[2] : STAGORA_BIN_DIR;
    ::signal(SIGPIPE, SIG_IGN);

    char pattern[] = "/tmp/stagora-roundtrip.XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string work = pattern;
    for (const char* sub : {"/app", "/win", "/run"})
        ::mkdir((work + sub).c_str(), 0700);
    const int port = FreePort();
    ::setenv("STAGORA_HOME", (work + "/app").c_str(), 1);
    ::setenv("STAGORA_WINDIR", (work + "/win").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (work + "/run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(port).c_str(), 1);
    ::setenv("STAGORA_SHM_NAMESPACE", ("roundtrip" + std::to_string(::getpid())).c_str(), 1);
    // The server in its CR mode, as the touch panel's TCP mode wants it.
    std::ofstream(work + "/app/OVLTCP.ini") << "\"Mode\",7\r\n";

    int status = 1;
    stagora::test::FakeClock clock;
    stagora::test::FakePrompts prompts;
    stagora::test::FakeLauncher launcher;
    stagora::test::FakeRng rng;
    stagora::test::CountingPump pump;
    NoMedia media;
    stagora::winmsg::Hub hub;
    stagora::Console console({clock, prompts, launcher, rng, pump, media, hub}, work + "/app", work + "/win");
    console.MainWindowLoad();
    console.FaderScreenLoad("");
    console.FaderScreenActivate();
    console.mem().MapExternalMemory = 1;
    pid_t server = 0;
    int fd = -1;
    do {
        server = Start(bin + "/OVLClient", {}, work + "/server.log");
        if (!WaitUntil([&] { return (fd = Connect(port)) >= 0; }, 10)) {
            std::fprintf(stderr, "the server does not listen on %d\n", port);
            break;
        }
        auto map = stagora::SharedMemory::openExisting(stagora::kExternalMapName, stagora::kExternalMapSize);
        if (!map) {
            std::fprintf(stderr, "the console's shared map is not there\n");
            break;
        }
        const volatile std::uint8_t* level = map.data() + kOutputOfChannel1;

        // Each line moves channel 1 to the other of two levels; the time runs
        // until the map shows a level other than the one before.
        auto roundTrip = [&](int k) -> double {
            const std::uint8_t before = *level;
            const std::string line = std::string("CNL 1 ") + (k % 2 ? "90" : "10") + "\x1a";
            const auto start = Clock::now();
            if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
                return -1;
            const auto until = start + std::chrono::seconds(2);
            // The console's window thread: it handles what the server posts.
            while (*level == before) {
                hub.pump(0);
                if (Clock::now() > until)
                    return -1;
            }
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        // The first lines also wait for the server to find the console.
        if (!WaitUntil([&] { return roundTrip(1) >= 0; }, 15)) {
            std::fprintf(stderr, "the level never reached the map (see %s)\n", work.c_str());
            break;
        }
        for (int k = 0; k < 50; ++k)
            roundTrip(k);
        std::vector<double> times;
        int lost = 0;
        for (int k = 0; k < commands; ++k) {
            const double ms = roundTrip(k);
            if (ms < 0)
                ++lost;
            else
                times.push_back(ms);
        }
        if (times.empty()) {
            std::fprintf(stderr, "no command came through\n");
            break;
        }
        std::printf("round trip TCP send to shared map, %zu commands: p50 %.3f ms, p99 %.3f ms, max %.3f ms, %d lost\n",
                    times.size(), Percentile(times, 50), Percentile(times, 99), *std::max_element(times.begin(), times.end()),
                    lost);
        status = lost == 0 ? 0 : 1;
    } while (false);
    if (fd >= 0)
        ::close(fd);
    Stop(server);
    if (status == 0)
        std::filesystem::remove_all(work);
    return status;
}
