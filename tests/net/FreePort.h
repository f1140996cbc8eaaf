#pragma once
// A port for a test's server that nothing listens on yet. It is taken
// below the range the system hands out for outgoing connections and for
// listens on port 0: a port from that range can be taken by another test's
// sockets between the probe and the server's own listen.

#include <QHostAddress>
#include <QTcpServer>

#include <chrono>
#include <fstream>
#include <random>

#include <unistd.h>

namespace stagora::test {

inline int FreePort()
{
    int handedOutFrom = 32768;
    if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); range)
        range >> handedOutFrom;
    constexpr int kLowest = 20000;
    std::mt19937 pick(unsigned(::getpid()) ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int tries = 0; handedOutFrom > kLowest + 1000 && tries < 1000; ++tries) {
        const int port = kLowest + int(pick() % unsigned(handedOutFrom - kLowest));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port)))
            return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace stagora::test
