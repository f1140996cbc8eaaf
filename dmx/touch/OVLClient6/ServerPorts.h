#pragma once
// What the direct access server's model asks of the outside: its window,
// the listening socket with its client connections, and the two serial
// lines (MSComm1 for remote panels, MSComm2 for the keyboard).

#include <functional>
#include <string>
#include <vector>

namespace stagora {

class ServerWindow {
public:
    virtual ~ServerWindow() = default;
    // txtOutput's text changed (the command about to run).
    virtual void showCommand(const std::string& text) = 0;
    // The about box, without blocking the main window; the one box when
    // it is shown already.
    virtual void showAbout() = 0;
    // Unloads the window, which runs the exit sequence and ends the program.
    virtual void closeWindow() = 0;
};

enum class SerialId { Panel = 1, Keyboard = 2 };

class ServerTransport {
public:
    virtual ~ServerTransport() = default;

    // Listens on the address and port, taking only the listed peers (none
    // listed: this machine only). A listen on another port replaces the
    // old one only once the new one stands; on failure the old one stays
    // and why says what went wrong.
    virtual bool listen(const std::string& address, int port, const std::vector<std::string>& peers,
                        std::string& why) = 0;
    // The port listened on, 0 when none.
    virtual int listeningPort() const = 0;
    virtual void closeListener() = 0;
    virtual void closeClient(int id) = 0;
    virtual void closeAllClients() = 0;
    // The address a connection comes from (connection caps count by it).
    virtual std::string peerAddress(int id) const
    {
        (void)id;
        return {};
    }
    // Runs work once the events waiting now have had their turn. False when
    // the transport has no event loop to wait on (the caller then works at once).
    virtual bool callSoon(std::function<void()> work)
    {
        (void)work;
        return false;
    }

    // Opens COM port n at 9600,n,8,1 (closing the line first).
    virtual bool openSerial(SerialId line, int port, std::string& why) = 0;
    virtual void closeSerial(SerialId line) = 0;
    virtual bool serialOpen(SerialId line) const = 0;
    virtual void clearSerialInput(SerialId line) = 0;

    // Events, set by whoever wires the server: a new allowed connection,
    // bytes that arrived on one, its end; a peer whose address is not
    // listed, turned away; bytes that arrived on a line.
    std::function<void(int id)> onConnection;
    std::function<void(int id, const std::string& bytes)> onClientData;
    std::function<void(int id)> onClientClosed;
    std::function<void(const std::string& peer)> onPeerRefused;
    std::function<void(SerialId line, const std::string& bytes)> onSerialData;
};

} // namespace stagora
