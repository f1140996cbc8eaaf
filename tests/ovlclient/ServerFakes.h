#pragma once
// Fakes of the direct access server's ports and a server on them in a
// temporary program folder (with the hand-off folder beside it).

#include "dmx/engine/FileUtil.h"
#include "dmx/touch/OVLClient6/DirectAccessServer.h"
#include "platform/mci/Mci.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"
#include "touch/TouchFakes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace stagora::test {

// Prompts that also keep each input box's default answer.
class ServerPrompts : public FakePrompts {
public:
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override
    {
        defaults.push_back(initial);
        return FakePrompts::inputBox(prompt, title, initial);
    }
    std::vector<std::string> defaults;
};

class FakeServerWindow : public ServerWindow {
public:
    std::vector<std::string> shown;
    int abouts = 0, closes = 0;
    void showCommand(const std::string& text) override { shown.push_back(text); }
    void showAbout() override { ++abouts; }
    void closeWindow() override { ++closes; }
};

class FakeServerTransport : public ServerTransport {
public:
    // What happened, in order: "listen 127.0.0.1:5000", "serial 1:3",
    // "close serial 1", "close listener", "close client 4", "close clients".
    std::vector<std::string> log;
    std::set<int> refusedPorts;       // listen fails on these
    std::string refusal = "The address is protected";
    std::set<int> missingSerialPorts; // openSerial fails on these
    int listening = 0;
    std::map<SerialId, int> openPorts;

    bool listen(const std::string& address, int port, const std::vector<std::string>&, std::string& why) override
    {
        log.push_back("listen " + address + ":" + std::to_string(port));
        if (refusedPorts.count(port)) {
            why = refusal;
            return false;
        }
        listening = port;
        return true;
    }
    int listeningPort() const override { return listening; }
    void closeListener() override
    {
        log.push_back("close listener");
        listening = 0;
    }
    void closeClient(int id) override { log.push_back("close client " + std::to_string(id)); }
    void closeAllClients() override { log.push_back("close clients"); }
    bool openSerial(SerialId line, int port, std::string& why) override
    {
        log.push_back("serial " + std::to_string(int(line)) + ":" + std::to_string(port));
        openPorts.erase(line);
        if (missingSerialPorts.count(port)) {
            why = "no such device";
            return false;
        }
        openPorts[line] = port;
        return true;
    }
    void closeSerial(SerialId line) override
    {
        log.push_back("close serial " + std::to_string(int(line)));
        openPorts.erase(line);
    }
    bool serialOpen(SerialId line) const override { return openPorts.count(line) != 0; }
    void clearSerialInput(SerialId) override {}
};

// Media strings as sent; those listed in `failing` answer with error 263.
class FakeMci : public mci::Mci {
public:
    std::vector<std::string> sent;
    std::set<std::string> failing;
    std::uint32_t sendString(std::string_view command, std::string* reply) override
    {
        sent.emplace_back(command);
        if (reply)
            reply->clear();
        return failing.count(std::string(command)) ? 263 : 0;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
};

// A server in a fresh program folder "app/"; "win/" holds the hand-off file,
// "bin/" is where the suite's programs lie.
struct ServerRig {
    TempFolder dir;
    std::string app = dir.folder() + "app/";
    std::string win = dir.folder() + "win/";
    std::string bin = dir.folder() + "bin/";
    FakeClock clock;
    ServerPrompts prompts;
    FakeServerWindow window;
    FakeLink local;
    FakeLink remote;
    FakeMci mci;
    FakeLauncher launcher;

    // The console links are the fakes unless live ones are given.
    explicit ServerRig(ServerTransport& transport, ConsoleLink* liveLocal = nullptr, ConsoleLink* liveRemote = nullptr)
        : server_({clock, prompts, window, liveLocal ? *liveLocal : local, liveRemote ? *liveRemote : remote, transport,
                   mci, launcher},
                  app, win, bin)
    {
        EnsureFolder(app, 0700);
        EnsureFolder(win, 0700);
    }
    DirectAccessServer& server() { return server_; }

    // The hand-off file as the console writes it, naming its inbox and the
    // program folder it runs on (the server's own unless told).
    void writeHandOff(long inbox, const std::string& folder = {}) const
    {
        WriteFileAtomically(win + "stagora.ini", "[T directory]\r\n" + (folder.empty() ? app : folder) +
                                                     "\r\n[T software version]\r\n 979 \r\n"
                                                     "[Active MidiIn Device Handle]\r\n 0 \r\n[Reserved]\r\n 0 \r\n"
                                                     "[OEM Message Handle]\r\n " +
                                                     std::to_string(inbox) + " \r\n");
    }
    void writeApp(const std::string& name, const std::string& bytes) const
    {
        WriteFileAtomically(app + name, bytes);
    }
private:
    DirectAccessServer server_;
};

} // namespace stagora::test
