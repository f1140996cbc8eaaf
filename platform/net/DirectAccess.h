#pragma once
// The direct access link: commands to the console's direct access server
// over TCP, on port 1001 unless STAGORA_DIRECT_ACCESS_PORT moves it (ports
// below 1024 want privilege on Linux). The panel connects as a client; the
// server listens on loopback unless its settings name another address, and
// takes connections only from the peers it lists.

#include <QObject>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace stagora::net {

constexpr int kDirectAccessPort = 1001;
int DirectAccessPort();

// Socket states as the panel and the servers test them.
enum SocketState {
    kClosed = 0,
    kOpen = 1,
    kListening = 2,
    kConnectionPending = 3,
    kResolvingHost = 4,
    kHostResolved = 5,
    kConnecting = 6,
    kConnected = 7,
    kPeerClosing = 8,
    kError = 9,
};

// True when the text is an IP address a peer can have (names and ranges
// such as "localhost" or "127.0.0.0/8" are not).
bool IsPeerAddress(const std::string& text);

// A client connection whose state reads 0 to 9: a refused or failed
// connection stays in kError and one the peer ended in kPeerClosing until
// close() or the next connectTo().
class TcpClient : public QObject {
public:
    explicit TcpClient(QObject* parent = nullptr);
    ~TcpClient() override;

    void connectTo(const std::string& host, int port);
    void close();
    SocketState state() const;
    bool send(std::string_view bytes);
    std::size_t pendingOutput() const;
    // Where no event loop runs (at exit): waits up to timeoutMs for a
    // connection under way to come up, or for the bytes written to leave.
    void waitForProgress(int timeoutMs);

    // Bytes from the peer; without a handler they are read and dropped.
    std::function<void(const std::string&)> onData;

private:
    QTcpSocket* socket_;
    bool failed_ = false;
    bool peerClosed_ = false;
    bool closing_ = false;
};

// A listening end for the servers. Peers whose address is not listed are
// disconnected at once; with an empty list only this machine may connect.
class Listener : public QObject {
public:
    explicit Listener(QObject* parent = nullptr);
    ~Listener() override;

    // address empty: loopback. False when the port cannot be taken.
    bool listen(const std::string& address, int port, std::vector<std::string> allowedPeers = {});
    int port() const;
    // Stops listening; connections already handed over stay.
    void close();
    // Why the last listen() failed.
    std::string error() const { return error_; }
    bool peerAllowed(const std::string& peerAddress) const;

    // A new connection from an allowed peer; the handler owns it.
    std::function<void(QTcpSocket*)> onConnection;
    // A peer turned away (its address), after its connection was closed.
    std::function<void(const std::string&)> onRefused;

private:
    QTcpServer* server_;
    std::vector<std::string> allowed_;
    std::string error_;
};

} // namespace stagora::net
