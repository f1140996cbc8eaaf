#pragma once
// A pseudo-terminal pair standing in for a serial cable: the line under
// test opens the slave device (named to it as a COM port), the test reads
// and writes the master side.

#include <pty.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace stagora::test {

class PtyPair {
public:
    PtyPair()
    {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) == 0) {
            device_ = name;
            // The line under test opens the device itself.
            ::close(slave);
        }
    }
    ~PtyPair()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& device() const { return device_; }
    // Names the slave as COM port n for the serial layer.
    void nameAsPort(int n) const { ::setenv(("STAGORA_COM" + std::to_string(n)).c_str(), device_.c_str(), 1); }

    // What arrives on the master side within timeoutMs (stops early once
    // `want` bytes are there).
    std::string read(int timeoutMs, std::size_t want = 1 << 20) const
    {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < want) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0 || !(p.revents & POLLIN))
                break;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, std::size_t(n));
        }
        return out;
    }
    bool write(const std::string& bytes) const
    {
        return ::write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }

private:
    int master_ = -1;
    std::string device_;
};

} // namespace stagora::test
