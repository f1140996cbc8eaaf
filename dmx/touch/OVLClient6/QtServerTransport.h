#pragma once
// The server's transports on Qt: the listening socket (loopback unless the
// access file names another address, listed peers only) with its client
// connections, and the two serial lines at 9600,n,8,1. Nothing is ever
// sent back to a peer.

#include "dmx/touch/OVLClient6/ServerPorts.h"
#include "platform/net/DirectAccess.h"
#include "platform/serial/SerialLine.h"

#include <QtGlobal>

#include <deque>
#include <map>
#include <memory>
#include <vector>

class QTcpSocket;

namespace stagora {

class QtServerTransport final : public ServerTransport {
public:
    QtServerTransport();
    ~QtServerTransport() override;

    bool listen(const std::string& address, int port, const std::vector<std::string>& peers,
                std::string& why) override;
    int listeningPort() const override;
    void closeListener() override;
    void closeClient(int id) override;
    void closeAllClients() override;
    std::string peerAddress(int id) const override;
    bool callSoon(std::function<void()> work) override;

    // What one read takes from a connection, and what each connection may
    // hold unread before its peer is made to wait.
    static constexpr qint64 kReadChunk = 64 * 1024;

    bool openSerial(SerialId line, int port, std::string& why) override;
    void closeSerial(SerialId line) override;
    bool serialOpen(SerialId line) const override;
    void clearSerialInput(SerialId line) override;

    std::size_t clientCount() const { return clients_.size(); }

private:
    void adopt(QTcpSocket* socket);
    // Connections with bytes waiting are read a chunk each in turn, one
    // round per pass of the event loop, so that none starves the others.
    void markUnread(int id);
    void readRound();
    // Runs an event handler. A command it runs may let other events in (a
    // media file that loads); sockets and listeners ended meanwhile are
    // deleted only once no handler is on the stack any more.
    template <class F>
    void dispatch(F&& handler);
    void retire(QObject* object);
    serial::SerialLine& lineOf(SerialId line);
    const serial::SerialLine& lineOf(SerialId line) const;

    std::unique_ptr<net::Listener> listener_;
    std::map<int, QTcpSocket*> clients_;
    std::deque<int> unread_;
    bool roundAsked_ = false;
    std::unique_ptr<QObject> context_; // owns the passes asked of the event loop
    int nextId_ = 1;
    int dispatching_ = 0;
    std::vector<QObject*> retired_;
    serial::SerialLine panel_;
    serial::SerialLine keyboard_;
};

} // namespace stagora
