#pragma once
// A private sound server for the tests of programs that play sound: a
// PulseAudio server with a null sink (no sound card, no other user's
// server) in a folder of its own. The programs a test starts reach it, or
// no server at all, through the environment entries given here; a client
// never starts a server of its own.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stagora::test {

class PulseServer {
public:
    PulseServer()
    {
        // Short: the socket's path must fit a socket address.
        char folder[] = "/tmp/stagora-pulse-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        folder_ = folder;
        std::ofstream(folder_ + "/client.conf") << "autospawn = no\n";
        std::vector<std::string> env = {"HOME=" + folder_, "XDG_CONFIG_HOME=" + folder_ + "/config",
                                        "XDG_RUNTIME_DIR=" + folder_, "PULSE_RUNTIME_PATH=" + folder_ + "/run",
                                        "PULSE_STATE_PATH=" + folder_ + "/state"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("PATH=", 0) == 0)
                env.emplace_back(*e);
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--log-target=stderr",
                                         "-L",
                                         "module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
                                         "-L",
                                         "module-null-sink"};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/server.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // A starved machine may take long to bring the server up: waited
        // for, up to a bound that only ends a start that never comes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && !ok_ && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            ok_ = Answers(socket());
            if (!ok_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~PulseServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 500 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return ok_; }
    // What the server said, for a test that could not start it.
    std::string log() const
    {
        std::ifstream in(folder_ + "/server.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The environment of a program that plays on this server.
    std::vector<std::string> env() const { return Env(socket()); }
    // That of a program on a machine where no sound server runs.
    std::vector<std::string> noServerEnv() const { return Env(folder_ + "/none"); }

private:
    std::string socket() const { return folder_ + "/native"; }
    std::vector<std::string> Env(const std::string& at) const
    {
        return {"PULSE_SERVER=unix:" + at, "PULSE_CLIENTCONFIG=" + folder_ + "/client.conf"};
    }
    static bool Answers(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return answered;
    }

    std::string folder_;
    pid_t pid_ = 0;
    bool ok_ = false;
};

} // namespace stagora::test
