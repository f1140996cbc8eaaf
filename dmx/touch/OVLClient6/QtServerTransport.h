#pragma once
// The server's transports on Qt: the listening socket (loopback unless the
// access file names another address, listed peers only) with its client
// connections, and the two serial lines at 9600,n,8,1. Nothing is ever
// sent back to a peer.

#include "dmx/touch/OVLClient6/ServerPorts.h"
#include "platform/net/DirectAccess.h"
#include "platform/serial/SerialLine.h"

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

    bool openSerial(SerialId line, int port, std::string& why) override;
    void closeSerial(SerialId line) override;
    bool serialOpen(SerialId line) const override;
    void clearSerialInput(SerialId line) override;

    std::size_t clientCount() const { return clients_.size(); }

private:
    void adopt(QTcpSocket* socket);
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
    int nextId_ = 1;
    int dispatching_ = 0;
    std::vector<QObject*> retired_;
    serial::SerialLine panel_;
    serial::SerialLine keyboard_;
};

} // namespace stagora
