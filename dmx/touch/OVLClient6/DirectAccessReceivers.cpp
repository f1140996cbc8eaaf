// The server's receivers: commands cut from what arrives on the sockets
// and the panel line by the current mode, and the keyboard's packets.
// Nothing is ever sent back; what arrives for a mode that is not current
// is dropped.

#include "dmx/touch/OVLClient6/DirectAccessServer.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/PanelFile.h"

#include <algorithm>

namespace stagora {

namespace {
bool MultiClientMode(int mode) { return mode == 2 || mode == 7; }
bool SingleClientMode(int mode) { return mode == 8 || mode == 9; }
} // namespace

void DirectAccessServer::RunRemote(const std::string& text) { RunReceived(text, CommandOrigin::Remote); }

void DirectAccessServer::AcceptClient(int id)
{
    const int mode = settings.ServerMode;
    if (!MultiClientMode(mode) && !SingleClientMode(mode)) {
        s_.transport.closeClient(id);
        return;
    }
    const std::string peer = s_.transport.peerAddress(id);
    const auto fromPeer = std::size_t(
        std::count_if(clients_.begin(), clients_.end(), [&](const auto& kv) { return kv.second.peer == peer; }));
    if (clients_.size() >= kMaxConnections || fromPeer >= kMaxConnectionsPerPeer) {
        s_.transport.closeClient(id);
        // Once per address: a flood that keeps the caps full does not fill the log.
        SayOnce(cappedPeers_, peer,
                "OVLClient: a connection from " + peer + " was refused: " + std::to_string(fromPeer) +
                    " of its own and " + std::to_string(clients_.size()) + " in all are open",
                "OVLClient: connections from more than " + std::to_string(kRefusalsSaid) +
                    " addresses were refused for the connection caps; the ones after them are not said");
        return;
    }
    Client& c = clients_[id];
    c.peer = peer;
    c.heard = c.since = s_.clock.monotonicSeconds();
    if (MultiClientMode(mode))
        return;
    c.single = true;
    waiting_.push_back(id);
    ServeWaitingConnection();
}

void DirectAccessServer::ReceiveClientData(int id, const std::string& bytes)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    Client& c = it->second;
    const int mode = settings.ServerMode;
    if (!c.single) {
        c.heard = s_.clock.monotonicSeconds();
        if (mode == 2) {
            Enqueue(id, c, WholeArrival(bytes));
        } else if (mode == 7) {
            for (std::string& command : c.framer.feed(bytes))
                Enqueue(id, c, std::move(command));
            ReportOverlong(c.peer, c.framer);
        }
        RunQueuedSoon();
        return;
    }
    if (!SingleClientMode(mode) || c.hasFirst)
        return;
    if (id != serving_) {
        // Its turn comes once the connection before it has ended.
        c.hasFirst = true;
        c.first = WholeArrival(bytes);
        return;
    }
    const std::string command = WholeArrival(bytes);
    EndConnection(id);
    RunRemote(command);
    ServeWaitingConnection();
}

void DirectAccessServer::Enqueue(int id, Client& c, std::string command)
{
    if (c.queue.size() >= kMaxBacklogCommands || (!c.queue.empty() && c.queuedBytes + command.size() > kMaxBacklogBytes)) {
        if (c.dropped++ == 0)
            WriteLog("OVLClient: commands from " + c.peer + " come faster than they run: " + std::to_string(c.queue.size()) +
                     " wait, the ones after them are dropped");
        return;
    }
    if (c.queue.empty())
        turns_.push_back(id);
    c.queuedBytes += command.size();
    c.queue.push_back(std::move(command));
}

bool DirectAccessServer::RunQueuedCommands()
{
    if (running_)
        return !turns_.empty();
    running_ = true;
    // What the console could not take before goes first.
    FlushUnposted();
    for (int ran = 0; ran < kCommandsPerPass && !turns_.empty() && !consoleBusy_;) {
        const int id = turns_.front();
        turns_.pop_front();
        auto it = clients_.find(id);
        if (it == clients_.end() || it->second.queue.empty())
            continue;
        // It stays queued until the console has it. Run from a copy: running
        // may let other events in, and nothing of the connection is held
        // across it.
        const std::string command = it->second.queue.front();
        ++ran;
        holdPeerLine_ = true;
        peerLineRefused_ = false;
        RunRemote(command);
        holdPeerLine_ = false;
        it = clients_.find(id);
        if (it == clients_.end())
            continue;
        Client& c = it->second;
        if (peerLineRefused_) {
            turns_.push_front(id);
            break;
        }
        c.queuedBytes -= c.queue.front().size();
        c.queue.pop_front();
        if (!c.queue.empty()) {
            turns_.push_back(id);
        } else {
            c.dropped = 0;
            // A peer that has left is let go once its last command is out.
            if (c.gone)
                clients_.erase(it);
        }
    }
    running_ = false;
    return !turns_.empty() && !consoleBusy_;
}

void DirectAccessServer::RunQueuedSoon()
{
    if (passAsked_ || running_ || turns_.empty() || consoleBusy_)
        return;
    std::weak_ptr<bool> alive = alive_;
    passAsked_ = s_.transport.callSoon([this, alive] {
        if (alive.expired())
            return;
        passAsked_ = false;
        RunQueuedCommands();
        RunQueuedSoon();
    });
    if (!passAsked_)
        while (RunQueuedCommands()) {
        }
}

std::size_t DirectAccessServer::queuedCommands() const
{
    std::size_t n = 0;
    for (const auto& [id, c] : clients_)
        n += c.queue.size();
    return n;
}

void DirectAccessServer::WriteLog(const std::string& line) const
{
    if (Log)
        Log(line);
}

void DirectAccessServer::ReportOverlong(const std::string& from, CommandFramer& framer)
{
    if (const std::size_t n = framer.takeOverlong(); n > 0)
        WriteLog("OVLClient: " + std::to_string(n) + " command(s) from " + from + " longer than " +
                 std::to_string(kMaxCommand) + " bytes dropped");
}

void DirectAccessServer::ClientClosed(int id)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    // A waiting connection that sent its command before closing is still
    // served, and a panel's queued commands still run.
    if ((it->second.single && it->second.hasFirst && id != serving_) || !it->second.queue.empty()) {
        it->second.gone = true;
        return;
    }
    EndConnection(id);
    ServeWaitingConnection();
}

void DirectAccessServer::StopListening()
{
    if (s_.transport.listeningPort() != 0)
        s_.transport.closeListener();
    std::vector<int> open;
    for (const auto& [id, c] : clients_)
        open.push_back(id);
    // Commands a panel sent while its mode was in force still run.
    for (const int id : open) {
        s_.transport.closeClient(id);
        ClientClosed(id);
    }
}

void DirectAccessServer::SayRefusedLine(const std::string& text, const std::string& why)
{
    // Once per kind: a peer repeating a refused line does not fill the log.
    SayOnce(refusedLines_, why, "OVLClient: a remote line was not run: " + LogQuoted(text) + ": " + why,
            "OVLClient: remote lines of more than " + std::to_string(kRefusalsSaid) +
                " kinds were not run; the ones after them are not said");
}

void DirectAccessServer::SayRefusedPeer(const std::string& peer)
{
    SayOnce(refusedPeers_, peer,
            "OVLClient: a connection from " + peer + " was refused: " +
                (access.AllowedPeers.empty()
                     ? std::string("Allowed Peers of ") + kServerAccessName + " is empty, so only this machine may connect"
                     : std::string("it is not among the Allowed Peers of ") + kServerAccessName),
            "OVLClient: connections from more than " + std::to_string(kRefusalsSaid) +
                " addresses were refused; the ones after them are not said");
}

void DirectAccessServer::SayOnce(SaidOnce& said, const std::string& key, const std::string& line,
                                 const std::string& pastLimit)
{
    switch (said.note(key)) {
    case SaidOnce::Say::Now: WriteLog(line); break;
    case SaidOnce::Say::Limit: WriteLog(pastLimit); break;
    case SaidOnce::Say::Already: break;
    }
}

void DirectAccessServer::EndConnection(int id)
{
    s_.transport.closeClient(id);
    clients_.erase(id);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), id), waiting_.end());
    if (serving_ == id)
        serving_ = 0;
}

void DirectAccessServer::ServeWaitingConnection()
{
    while (serving_ == 0 && !waiting_.empty()) {
        const int id = waiting_.front();
        waiting_.pop_front();
        const auto it = clients_.find(id);
        if (it == clients_.end())
            continue;
        serving_ = id;
        if (!it->second.hasFirst)
            return;
        const std::string command = std::move(it->second.first);
        EndConnection(id);
        if (SingleClientMode(settings.ServerMode))
            RunRemote(command);
    }
}

void DirectAccessServer::ReceiveSerialCommand(const std::string& bytes)
{
    switch (settings.ServerMode) {
    case 1: {
        // A panel ends each tap with byte 26: taps that come closer than the
        // quiet wait each run, in order. What follows the last byte 26 (all
        // of it, from a peer that sends none) waits for the line to go quiet.
        std::vector<std::string> commands;
        for (const char c : bytes) {
            if (c == kCommandEnd) {
                if (auto command = TakeSerialPending())
                    commands.push_back(std::move(*command));
            } else if (serialOverlong_) {
                // The rest of a command too long to run, up to its end.
            } else if (serialPending_.size() < kMaxCommand) {
                serialPending_.push_back(c);
            } else {
                // Cut down, it would run as another command: dropped whole.
                serialOverlong_ = true;
                std::string().swap(serialPending_);
            }
        }
        serialLastByte_ = s_.clock.monotonicSeconds();
        for (const std::string& command : commands)
            RunRemote(command);
        break;
    }
    case 6:
        for (const std::string& command : serialFramer_.feed(bytes))
            RunRemote(command);
        ReportOverlong("the serial line", serialFramer_);
        break;
    default:
        break;
    }
}

std::optional<std::string> DirectAccessServer::TakeSerialPending()
{
    if (serialOverlong_) {
        serialOverlong_ = false;
        WriteLog("OVLClient: 1 command(s) from the serial line longer than " + std::to_string(kMaxCommand) +
                 " bytes dropped");
        return std::nullopt;
    }
    std::string command;
    command.swap(serialPending_);
    // Two ends in a row, or an end alone, hold no command.
    if (command.empty())
        return std::nullopt;
    return command;
}

void DirectAccessServer::ReceiveKeyboardPacket(const std::string& bytes)
{
    const int mode = settings.ServerMode;
    if (mode != 3 && mode != 4)
        return;
    // The keys run the fixed commands or the operator's own panel commands:
    // the line only picks which, so they run as the operator's.
    std::vector<std::string> commands;
    for (const char b : bytes)
        keyboard.HandleByte(std::uint8_t(b), mode, KeyboardMap, commands);
    for (const std::string& command : commands)
        RunReceived(command, CommandOrigin::LocalUi);
}

void DirectAccessServer::ServiceTimers()
{
    const double now = s_.clock.monotonicSeconds();
    if ((!serialPending_.empty() || serialOverlong_) && now - serialLastByte_ >= kSerialQuietSeconds)
        if (auto command = TakeSerialPending())
            RunRemote(*command);
    // Each connection of modes 8 and 9 has its 6 s from the moment it came:
    // one that has said nothing by then gives its place to the next at once.
    while (serving_ != 0) {
        const auto it = clients_.find(serving_);
        if (it != clients_.end() && now - it->second.since < kIdleConnectionSeconds)
            break;
        EndConnection(serving_);
        ServeWaitingConnection();
    }
    if (IdleTimeoutSeconds > 0) {
        std::vector<int> idle;
        for (const auto& [id, c] : clients_)
            if (!c.single && !c.gone && c.queue.empty() && now - c.heard >= IdleTimeoutSeconds)
                idle.push_back(id);
        for (const int id : idle)
            EndConnection(id);
    }
    // A console that took nothing is offered its lines again at this tick;
    // while none runs, the hand-off file is looked at every few ticks.
    if (ConsoleInboxHandle <= 0 && ++absentTicks_ % kAbsentLookTicks != 0)
        return;
    consoleBusy_ = false;
    if (FlushUnposted())
        RunQueuedSoon();
}

void DirectAccessServer::LoadKeyboardMap()
{
    const std::string path = TouchIniPath(appFolder_);
    if (!FileExists(path))
        return;
    // Buttons the file does not reach keep their entries.
    Panel panel;
    for (long k = KeyboardMapTexts::low; k <= KeyboardMapTexts::high; ++k)
        panel.button(k).ButtonCommand = KeyboardMap[k];
    if (!LoadPanelFile(panel, path))
        return;
    for (long k = KeyboardMapTexts::low; k <= KeyboardMapTexts::high; ++k)
        KeyboardMap[k] = panel.button(k).ButtonCommand;
}

} // namespace stagora
