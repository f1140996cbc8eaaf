#pragma once
// A direct access server on its real transports (loopback sockets on a free
// port of the test's, pty pairs for serial cables) with a console inbox the
// fakes stand for, and peers that connect to it.

#include "ServerFakes.h"

#include "dmx/touch/OVLClient6/QtServerTransport.h"
#include "net/FreePort.h"
#include "net/WaitFor.h"
#include "serial/PtyPair.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <memory>

namespace stagora::test {

using Texts = std::vector<std::string>;

// A server on the real transports with a console inbox the fakes stand for;
// the direct access port is a free one of the test's.
struct LiveServer {
    QtServerTransport transport;
    ServerRig rig{transport};
    DirectAccessServer& server = rig.server();
    int port = FreePort();

    LiveServer()
    {
        ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(port).c_str(), 1);
        rig.local.inboxes = {40};
        rig.writeHandOff(40);
        server.ReadConsoleHandle();
    }
    ~LiveServer() { ::unsetenv("STAGORA_DIRECT_ACCESS_PORT"); }
    // Picks the menu item of a serial mode on COM port n, which the pty's
    // slave stands for.
    void openOnPty(int item, int n, const PtyPair& pty)
    {
        pty.nameAsPort(n);
        rig.prompts.inputs = {std::to_string(n)};
        server.SelectServerMode(item);
    }
    // Commands of peers that reached the console.
    Texts ran() const { return rig.remote.texts(); }
    bool ranAtLeast(std::size_t n) const
    {
        return WaitFor([&] { return ran().size() >= n; });
    }
};

// A peer: connected from `from` (any loopback address) and sending at once.
inline std::unique_ptr<QTcpSocket> Peer(int port, const std::string& from = "127.0.0.1")
{
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(QString::fromStdString(from)), 0);
    s->connectToHost("127.0.0.1", quint16(port));
    // Connected, or already closed again by the server.
    WaitFor([&] {
        const auto state = s->state();
        return state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState;
    }, 2000);
    return s;
}

inline void Send(QTcpSocket& s, const std::string& bytes)
{
    s.write(bytes.data(), qint64(bytes.size()));
    WaitFor([&] { return s.bytesToWrite() == 0; }, 2000);
}

inline bool Closed(QTcpSocket& s)
{
    return WaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, 2000);
}

} // namespace stagora::test
