#pragma once
// The direct access server's model (the main window Form1 without its
// controls): start-up, the settings, the Mode menu and the transport each
// mode opens, the console's inbox handle, the command box and the exit
// sequence. The Qt window shows txtOutput and the menu and calls these
// operations; tests drive it through fakes of its ports.

#include "dmx/engine/Ports.h"
#include "dmx/touch/OVLClient6/ServerAccess.h"
#include "dmx/touch/OVLClient6/ServerExecutor.h"
#include "dmx/touch/OVLClient6/ServerPorts.h"
#include "dmx/touch/OVLClient6/ServerSettings.h"
#include "dmx/touch/PanelPorts.h"

#include <array>
#include <string>

namespace stagora {

namespace mci {
class Mci;
}

struct ServerServices {
    Clock& clock;
    Prompts& prompts;
    ServerWindow& window;
    // The console's inbox, reached from two boxes of the server so that
    // the console can tell the operator's lines from those of peers.
    ConsoleLink& localLink;
    ConsoleLink& remoteLink;
    ServerTransport& transport;
    mci::Mci& mci;
    Launcher& launcher;
};

struct ServerModeItem {
    int item;             // index of the Mode menu entry
    std::int16_t mode;    // ServerMode it selects
    const char* caption;
};

class DirectAccessServer {
public:
    static constexpr const char* kTitle = "OVLClient";
    static constexpr const char* kCaption = "Direct Access Server";
    static constexpr const char* kInitialText = "Command to Execute";
    static constexpr const char* kSerialSettings = "9600,n,8,1";
    // While no console is known its handle is read again every this many
    // ticks of Timer1 (1 s each).
    static constexpr int kHandleRereadTicks = 5;

    // The eight receive modes in menu order.
    static const std::array<ServerModeItem, 8>& ModeItems();

    DirectAccessServer(ServerServices services, std::string appFolder, std::string windowsFolder,
                       std::string programsFolder);

    ServerSettings settings;
    ServerAccess access;
    long ConsoleInboxHandle = 0;
    std::string txtOutput = kInitialText;

    // ---- start-up, menu, timer, exit ----
    // The window's Load: hand-off file, settings, the saved mode's
    // transport. False when that transport could not be opened (after
    // saying so); the window stays and a mode can be picked.
    bool OpenServerTransport();
    void LoadServerSettings();
    void SelectServerMode(int item);
    // Check marks of the eight mode items (ModeItems() order), set as the
    // menu opens; left as they are in mode 0.
    void ModeMenuChecks(std::array<bool, 8>& marks) const;
    void ReadConsoleHandle();
    // Timer1, every second.
    void Timer1();
    // The window's Unload: closes every transport and saves the settings.
    void Unload();

    // ---- commands ----
    // Runs the text of txtOutput (the hidden button's Click, or a click in
    // the box); failures inside end that command only.
    void Command1Click(CommandOrigin origin = CommandOrigin::LocalUi);
    // A receiver's command: shown in txtOutput, then run as by the click.
    void RunReceived(const std::string& text, CommandOrigin origin);

    ServerExecutor& executor() { return executor_; }
    const std::string& appFolder() const { return appFolder_; }

private:
    bool Listen(int port);
    bool OpenSerial(SerialId line, const std::string& portText);
    std::optional<std::string> AskPort(const std::string& title, const std::string& prompt, const std::string& stored,
                                       const std::string& fallback);
    void Forward(const std::string& text, CommandOrigin origin);

    ServerServices s_;
    std::string appFolder_;
    std::string windowsFolder_;
    ServerExecutor executor_;
    int timer1Ticks_ = 0;
};

// A port number typed as text: its leading number, or `fallback` when that
// is below 1.
int PortNumberOf(const std::string& text, int fallback);

} // namespace stagora
