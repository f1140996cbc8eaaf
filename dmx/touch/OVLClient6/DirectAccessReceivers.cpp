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
    if (MultiClientMode(mode)) {
        clients_[id] = Client{};
    } else if (SingleClientMode(mode)) {
        Client& c = clients_[id];
        c.single = true;
        waiting_.push_back(id);
        ServeWaitingConnection();
    } else {
        s_.transport.closeClient(id);
    }
}

void DirectAccessServer::ReceiveClientData(int id, const std::string& bytes)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    Client& c = it->second;
    const int mode = settings.ServerMode;
    if (!c.single) {
        if (mode == 2) {
            RunRemote(WholeArrival(bytes));
        } else if (mode == 7) {
            for (const std::string& command : c.framer.feed(bytes))
                RunRemote(command);
        }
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

void DirectAccessServer::ClientClosed(int id)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    // A waiting connection that sent its command before closing is still served.
    if (it->second.single && it->second.hasFirst && id != serving_) {
        it->second.gone = true;
        return;
    }
    EndConnection(id);
    ServeWaitingConnection();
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
        it->second.since = s_.clock.monotonicSeconds();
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
    case 1:
        serialPending_.append(bytes, 0, kMaxCommand - std::min(kMaxCommand, serialPending_.size()));
        serialLastByte_ = s_.clock.monotonicSeconds();
        break;
    case 6:
        for (const std::string& command : serialFramer_.feed(bytes))
            RunRemote(command);
        break;
    default:
        break;
    }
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
    if (!serialPending_.empty() && now - serialLastByte_ >= kSerialQuietSeconds) {
        std::string command;
        command.swap(serialPending_);
        RunRemote(command);
    }
    if (serving_ != 0) {
        const auto it = clients_.find(serving_);
        if (it != clients_.end() && now - it->second.since >= kIdleConnectionSeconds) {
            EndConnection(serving_);
            ServeWaitingConnection();
        }
    }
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
