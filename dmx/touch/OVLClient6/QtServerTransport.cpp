/*
 * Feeds TCP connections and two serial lines into the server's callbacks from Qt's event loop.
 * adopt() gives an accepted socket an id; its readyRead signal only queues that id, and
 * readRound() later takes a bounded chunk and hands it to onClientData. Event handlers run inside
 * dispatch(), which counts nesting so that objects closed by a handler outlive it. A handler can
 * close connections, so ids are looked up in clients_ again before use.
 */
#include "dmx/touch/OVLClient6/QtServerTransport.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace stagora {

QtServerTransport::QtServerTransport() : context_(std::make_unique<QObject>())
{
    panel_.onReceive = [this] {
        const std::string bytes = panel_.read();
        if (onSerialData && !bytes.empty())
            dispatch([&] { onSerialData(SerialId::Panel, bytes); });
    };
    keyboard_.onReceive = [this] {
        const std::string bytes = keyboard_.read();
        if (onSerialData && !bytes.empty())
            dispatch([&] { onSerialData(SerialId::Keyboard, bytes); });
    };
}

QtServerTransport::~QtServerTransport()
{
    closeAllClients();
    closeListener();
    for (QObject* o : retired_)
        delete o;
}

template <class F>
void QtServerTransport::dispatch(F&& handler)
{
    ++dispatching_;
    handler();
    // Handlers can nest when one lets the event loop run; only the outermost return, at 0, lets
    // the retired objects go.
    if (--dispatching_ == 0) {
        // Deletion is still put off to the event loop, since the object whose signal led here may
        // be further up the stack.
        for (QObject* o : retired_)
            o->deleteLater();
        retired_.clear();
    }
}

void QtServerTransport::retire(QObject* object)
{
    if (dispatching_ == 0)
        object->deleteLater();
    else
        retired_.push_back(object);
}

bool QtServerTransport::listen(const std::string& address, int port, const std::vector<std::string>& peers,
                               std::string& why)
{
    // The new listener is opened before the old one is closed, so a failure leaves the old one in
    // service.
    auto next = std::make_unique<net::Listener>();
    if (!next->listen(address, port, peers)) {
        why = next->error();
        return false;
    }
    next->onConnection = [this](QTcpSocket* socket) { adopt(socket); };
    next->onRefused = [this](const std::string& peer) {
        if (onPeerRefused)
            dispatch([&] { onPeerRefused(peer); });
    };
    closeListener();
    listener_ = std::move(next);
    return true;
}

int QtServerTransport::listeningPort() const { return listener_ ? listener_->port() : 0; }

void QtServerTransport::closeListener()
{
    if (!listener_)
        return;
    listener_->close();
    // This can be reached from one of the listener's own callbacks, so it is retired, not deleted
    // on the spot. Releasing it empties listener_, and listeningPort() gives 0 from then on.
    retire(listener_.release());
}

void QtServerTransport::adopt(QTcpSocket* socket)
{
    // Ids count upwards and are not handed out again, so a stale id left in unread_ cannot reach a
    // newer connection.
    const int id = nextId_++;
    clients_[id] = socket;
    // Past this the peer's sends wait in its own buffers, not in ours.
    socket->setReadBufferSize(kReadChunk);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, id] { markUnread(id); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, id, socket] {
        dispatch([&] {
            // Anything still buffered is the peer's last word.
            if (socket->bytesAvailable() > 0 && onClientData)
                onClientData(id, socket->readAll().toStdString());
            // The handler just called may have closed this connection itself; then the socket is
            // already retired and no close is reported.
            const auto it = clients_.find(id);
            if (it == clients_.end() || it->second != socket)
                return;
            clients_.erase(it);
            socket->disconnect();
            retire(socket);
            if (onClientClosed)
                onClientClosed(id);
        });
    });
    if (onConnection)
        dispatch([&] { onConnection(id); });
}

void QtServerTransport::markUnread(int id)
{
    // One entry per connection, however often readyRead fires, keeps it to one turn a round.
    if (std::find(unread_.begin(), unread_.end(), id) == unread_.end())
        unread_.push_back(id);
    if (!roundAsked_)
        roundAsked_ = callSoon([this] {
            // Cleared before reading, so that arrivals during the round can ask for the next one.
            roundAsked_ = false;
            readRound();
        });
}

void QtServerTransport::readRound()
{
    // The count is fixed at the start: with three ids queued there are at most three reads, and
    // ids put back wait for the next round. The empty test covers a nested round that drained the
    // queue meanwhile.
    for (std::size_t n = unread_.size(); n > 0 && !unread_.empty(); --n) {
        const int id = unread_.front();
        unread_.pop_front();
        const auto it = clients_.find(id);
        // closeClient() leaves its id in unread_, so a closed one is passed over here.
        if (it == clients_.end())
            continue;
        QTcpSocket* socket = it->second;
        const std::string bytes = socket->read(kReadChunk).toStdString();
        // Put back before the handler runs, as the handler may close this socket; it is not
        // touched afterwards.
        if (socket->bytesAvailable() > 0)
            unread_.push_back(id);
        if (onClientData && !bytes.empty())
            dispatch([&] { onClientData(id, bytes); });
    }
    if (!unread_.empty() && !roundAsked_)
        roundAsked_ = callSoon([this] {
            roundAsked_ = false;
            readRound();
        });
}

bool QtServerTransport::callSoon(std::function<void()> work)
{
    // context_ ties the call to this object's life: a pass still pending when it is destroyed is
    // dropped.
    QTimer::singleShot(0, context_.get(), std::move(work));
    return true;
}

std::string QtServerTransport::peerAddress(int id) const
{
    const auto it = clients_.find(id);
    return it == clients_.end() ? std::string() : it->second->peerAddress().toString().toStdString();
}

void QtServerTransport::closeClient(int id)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    QTcpSocket* socket = it->second;
    clients_.erase(it);
    // Signals are cut before abort(), which would otherwise emit disconnected and report a close
    // the server itself asked for.
    socket->disconnect();
    socket->abort();
    retire(socket);
}

void QtServerTransport::closeAllClients()
{
    // Starts from begin() each time because closeClient() erases the entry.
    while (!clients_.empty())
        closeClient(clients_.begin()->first);
}

serial::SerialLine& QtServerTransport::lineOf(SerialId line) { return line == SerialId::Panel ? panel_ : keyboard_; }

const serial::SerialLine& QtServerTransport::lineOf(SerialId line) const
{
    return line == SerialId::Panel ? panel_ : keyboard_;
}

bool QtServerTransport::openSerial(SerialId line, int port, std::string& why)
{
    serial::SerialLine& l = lineOf(line);
    // The line is closed first, so a refused port number or a failed open leaves it closed.
    l.close();
    if (!l.setPort(port) || !l.setSettings("9600,n,8,1")) {
        why = "not a serial port number";
        return false;
    }
    if (!l.open()) {
        why = l.error();
        return false;
    }
    return true;
}

void QtServerTransport::closeSerial(SerialId line) { lineOf(line).close(); }

bool QtServerTransport::serialOpen(SerialId line) const { return lineOf(line).isOpen(); }

void QtServerTransport::clearSerialInput(SerialId line) { lineOf(line).clearInput(); }

} // namespace stagora
