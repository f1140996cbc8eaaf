/*
 * Wraps Qt's TCP sockets for both ends of a link: a client that reports one SocketState, and a
 * listener that admits peers by address. Both are driven by Qt signals, so handlers are called
 * from the event loop; waitForProgress() moves the client on without one. The client's state joins
 * the socket's own state with flags set by its signals, because the socket alone forgets why it
 * became unconnected.
 */
#include "platform/net/DirectAccess.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace stagora::net {

int DirectAccessPort()
{
    const char* text = std::getenv("STAGORA_DIRECT_ACCESS_PORT");
    if (!text || !*text)
        return kDirectAccessPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text must be a number in range: "1001x" leaves end at the x, and "70000" is too
    // large, so both give the default port.
    if (*end != '\0' || port < 1 || port > 65535)
        return kDirectAccessPort;
    return int(port);
}

TcpClient::TcpClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (closing_)
            return;
        // The peer ending the connection is not a failure: it reads kPeerClosing, where other
        // errors read kError.
        if (error == QAbstractSocket::RemoteHostClosedError)
            peerClosed_ = true;
        else
            failed_ = true;
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (!closing_)
            peerClosed_ = true;
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_->readAll();
        if (onData)
            onData(bytes.toStdString());
    });
}

TcpClient::~TcpClient() = default;

void TcpClient::connectTo(const std::string& host, int port)
{
    // Closing comes first because it clears the flags; after the port check it would wipe the
    // failure just noted.
    close();
    if (port < 1 || port > 65535) {
        failed_ = true;
        return;
    }
    socket_->connectToHost(QString::fromStdString(host), quint16(port));
}

void TcpClient::close()
{
    // abort() can emit disconnected before it returns. While closing_ is set the handlers ignore
    // such signals, so our own close is not taken for the peer's.
    closing_ = true;
    socket_->abort();
    closing_ = false;
    failed_ = false;
    peerClosed_ = false;
}

SocketState TcpClient::state() const
{
    // Tested before the socket's state, since a failed socket falls back to unconnected and would
    // read kClosed.
    if (failed_)
        return kError;
    switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: return peerClosed_ ? kPeerClosing : kClosed;
    case QAbstractSocket::HostLookupState: return kResolvingHost;
    case QAbstractSocket::ConnectingState: return kConnecting;
    case QAbstractSocket::ConnectedState: return peerClosed_ ? kPeerClosing : kConnected;
    case QAbstractSocket::BoundState: return kOpen;
    case QAbstractSocket::ListeningState: return kListening;
    case QAbstractSocket::ClosingState: return kPeerClosing;
    }
    return kClosed;
}

bool TcpClient::send(std::string_view bytes)
{
    if (state() != kConnected)
        return false;
    // True means Qt has taken the bytes into its buffer, not that they have left; pendingOutput()
    // tells how many still wait.
    return socket_->write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::size_t TcpClient::pendingOutput() const { return std::size_t(socket_->bytesToWrite()); }

void TcpClient::waitForProgress(int timeoutMs)
{
    switch (state()) {
    case kResolvingHost:
    case kHostResolved:
    case kConnecting: socket_->waitForConnected(timeoutMs); break;
    case kConnected:
        if (socket_->bytesToWrite() > 0)
            socket_->waitForBytesWritten(timeoutMs);
        break;
    default: break;
    }
}

bool IsPeerAddress(const std::string& text)
{
    return !QHostAddress(QString::fromStdString(text)).isNull();
}

Listener::Listener(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // Several connections may be waiting by the time the signal is handled, so the loop takes
        // them until none is left.
        while (QTcpSocket* peer = server_->nextPendingConnection()) {
            const std::string address = peer->peerAddress().toString().toStdString();
            if (!peerAllowed(address)) {
                peer->abort();
                peer->deleteLater();
                if (onRefused)
                    onRefused(address);
                continue;
            }
            if (onConnection)
                onConnection(peer);
            else
                peer->deleteLater();
        }
    });
}

Listener::~Listener() = default;

bool Listener::listen(const std::string& address, int port, std::vector<std::string> allowedPeers)
{
    allowed_ = std::move(allowedPeers);
    error_.clear();
    QHostAddress bind(QHostAddress::LocalHost);
    // An empty address skips the parsing and leaves bind on loopback.
    if (!address.empty() && !bind.setAddress(QString::fromStdString(address))) {
        error_ = "\"" + address + "\" is not an address";
        return false;
    }
    // Port 0 is let through: the system then picks a free port, which port() reports.
    if (port < 0 || port > 65535) {
        error_ = "no such port";
        return false;
    }
    if (server_->listen(bind, quint16(port)))
        return true;
    error_ = server_->errorString().toStdString();
    return false;
}

int Listener::port() const { return server_->serverPort(); }

void Listener::close() { server_->close(); }

bool Listener::peerAllowed(const std::string& peerAddress) const
{
    QHostAddress peer(QString::fromStdString(peerAddress));
    if (peer.isNull())
        return false;
    // An IPv4 peer of a dual-stack socket arrives as ::ffff:a.b.c.d.
    bool mapped = false;
    // A plain IPv4 address converts too, to itself, so both forms of a peer compare equal to a
    // listed a.b.c.d.
    const quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped)
        peer = QHostAddress(v4);
    if (allowed_.empty())
        return peer.isLoopback();
    // Addresses are compared parsed, not as text, so two spellings of one IPv6 address match. An
    // entry that does not parse is a null address and matches no peer, as null peers were refused
    // above.
    for (const std::string& a : allowed_)
        if (QHostAddress(QString::fromStdString(a)) == peer)
            return true;
    return false;
}

} // namespace stagora::net
