#pragma once
// The direct access server's model (the main window Form1 without its
// controls): start-up, the settings, the Mode menu and the transport each
// mode opens, the console's inbox handle, the command box and the exit
// sequence. The Qt window shows txtOutput and the menu and calls these
// operations; tests drive it through fakes of its ports.

#include "dmx/common/LineOutbox.h"
#include "dmx/common/SaidOnce.h"
#include "dmx/engine/Ports.h"
#include "dmx/touch/OVLClient6/CommandFraming.h"
#include "dmx/touch/OVLClient6/KeyboardDecoder.h"
#include "dmx/touch/OVLClient6/ServerAccess.h"
#include "dmx/touch/OVLClient6/ServerExecutor.h"
#include "dmx/touch/OVLClient6/ServerPorts.h"
#include "dmx/touch/OVLClient6/ServerSettings.h"
#include "dmx/touch/PanelPorts.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <optional>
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
    // Check marks of the eight mode items (ModeItems() order): the mode in
    // force, none while no mode is chosen (also after an item whose box was
    // turned down).
    std::array<bool, 8> ModeMenuChecks() const;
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

    // ---- receivers (the transport's events) ----
    // Modes 2 and 7 keep every connection, each with its own partial
    // command; modes 8 and 9 serve one connection at a time (later ones
    // wait their turn), take its first arrival and close it. Other modes
    // take no connection. At most kMaxConnectionsPerPeer connections of one
    // address and kMaxConnections in all are kept; later ones are closed.
    void AcceptClient(int id);
    // Modes 2 and 7 queue the commands cut from the bytes; they run in
    // RunQueuedCommands, so that one peer's flood never holds the others or
    // the window.
    void ReceiveClientData(int id, const std::string& bytes);
    void ClientClosed(int id);
    // Runs up to kCommandsPerPass queued commands, one connection's at a
    // time in turn; true when more wait and may run now (another pass is
    // then asked of the transport). A command stays at the head of its
    // connection's queue until the console has taken it: while the console
    // takes nothing, passes wait for the next service tick.
    bool RunQueuedCommands();
    // Commands waiting to run, over all connections.
    std::size_t queuedCommands() const;
    // At exit: gives the commands that wait for the console up to ms of
    // real time to go (none while no console runs); the number that did not.
    std::size_t DeliverBeforeExit(int ms);
    int ExitDeliveryMs = 2000;
    // Lines of other sources (the operator, macros, the serial line, the
    // keyboard, single commands) that the console could not take yet, or
    // that wait for a console to start.
    std::size_t unpostedLines() const { return unposted_.waiting(); }
    // MSComm1: mode 1 cuts at byte 26 and takes what follows the last one
    // until the line has been quiet for kSerialQuietSeconds; mode 6 cuts at
    // CR and byte 26.
    void ReceiveSerialCommand(const std::string& bytes);
    // MSComm2 in modes 3 and 4, a byte at a time.
    void ReceiveKeyboardPacket(const std::string& bytes);
    // Runs often from a timer: ends mode 1's quiet wait, closes a
    // connection of modes 8 and 9 that has sent nothing for a while, and
    // offers the console again what it could not take (every
    // kAbsentLookTicks-th call while no console runs: lines wait for the
    // next one).
    void ServiceTimers();
    // Fills KeyboardMap from the commands of the Touch.ini panel buttons.
    void LoadKeyboardMap();

    static constexpr double kSerialQuietSeconds = 0.1;
    static constexpr double kIdleConnectionSeconds = 6;
    static constexpr std::size_t kMaxConnectionsPerPeer = 32;
    static constexpr std::size_t kMaxConnections = 256;
    static constexpr int kCommandsPerPass = 32;
    // What one connection may have waiting to run; its surplus is dropped.
    static constexpr std::size_t kMaxBacklogCommands = 1000;
    static constexpr std::size_t kMaxBacklogBytes = 64 * 1024;
    // A connection of modes 2 and 7 that sends nothing for this long is
    // closed, so that dead panels do not hold their buffers for ever (a
    // live panel connects again for its next command).
    double IdleTimeoutSeconds = 300;
    // Refused peers, peers turned away for the caps and refused kinds of
    // remote lines are each said once;
    // this many of each are remembered, and one line says when more come.
    static constexpr std::size_t kRefusalsSaid = 256;
    // One line of the server's log (standard error unless set).
    std::function<void(const std::string&)> Log;

    KeyboardMapTexts KeyboardMap;
    KeyboardDecoder keyboard;
    // Mode 1's bytes waiting for the line to go quiet.
    const std::string& serialPending() const { return serialPending_; }
    std::size_t connections() const { return clients_.size(); }

    ServerExecutor& executor() { return executor_; }
    const std::string& appFolder() const { return appFolder_; }

private:
    // When the port cannot listen a box says why and the listener in force
    // stays. typed: the port as the operator typed it, named in the box when
    // it gives no port number.
    bool Listen(int port, const std::string& typed = {});
    // why, when given, says what kept the port shut.
    bool OpenSerial(SerialId line, const std::string& portText, std::string* why = nullptr);
    // Opens the line on the port typed for a serial mode; when it cannot
    // open, says why in a box and leaves the lines as they were.
    bool SwitchSerialLine(SerialId line, const std::string& portText);
    // The port typed into the box; nothing when the box was turned down or
    // the answer, refused with a box, is no port number.
    std::optional<std::string> AskPort(const std::string& title, const std::string& prompt, const std::string& stored,
                                       const std::string& fallback, bool tcp);
    // Closes both serial lines: a mode chosen opens its own again.
    void CloseSerialLines();
    // A mode that takes no connection frees the port and lets go the
    // connections of the mode before it.
    void StopListening();
    void SayRefusedLine(const std::string& text, const std::string& why);
    void SayRefusedPeer(const std::string& peer);
    // line the first time key is noted; pastLimit once when said has no room left.
    void SayOnce(SaidOnce& said, const std::string& key, const std::string& line, const std::string& pastLimit);
    // True when a live console inbox is known, reading the hand-off file
    // again at once when none is (or the one known has ended).
    bool ConsoleRuns();
    void Forward(const std::string& text, CommandOrigin origin);
    PostOutcome PostLine(const LineOutbox::Line& line);
    bool FlushUnposted();
    void ReportOverlong(const std::string& from, CommandFramer& framer);
    void RunRemote(const std::string& text);
    void ServeWaitingConnection();
    void EndConnection(int id);
    // Mode 1's command in the making, taken out; nothing for an empty one
    // or one dropped for its length (which the log says).
    std::optional<std::string> TakeSerialPending();

    struct Client {
        std::string peer;        // the address it comes from
        double heard = 0;        // last arrival (monotonic seconds)
        std::deque<std::string> queue; // commands cut, waiting their turn
        std::size_t queuedBytes = 0;
        std::size_t dropped = 0; // surplus dropped since the queue last ran dry
        bool single = false;     // a connection of modes 8 and 9
        CommandFramer framer;    // mode 7's partial command
        bool hasFirst = false;   // a waiting connection's first arrival
        std::string first;
        bool gone = false;       // the peer has closed (its arrival still waits)
        double since = 0;        // accepted at (monotonic seconds)
    };
    void Enqueue(int id, Client& c, std::string command);
    void RunQueuedSoon();
    void WriteLog(const std::string& line) const;
    std::map<int, Client> clients_;
    std::deque<int> turns_; // connections with queued commands, in turn
    LineOutbox unposted_{kMaxBacklogCommands, kTitle, [this](const std::string& line) { WriteLog(line); }};
    // Set around a pass's peer command: a console that cannot take it
    // leaves it at the head of its queue (consoleBusy_ then holds the
    // passes until the next service tick).
    bool holdPeerLine_ = false;
    bool peerLineRefused_ = false;
    bool consoleBusy_ = false;
    bool running_ = false;
    bool passAsked_ = false;
    SaidOnce refusedLines_{kRefusalsSaid};
    SaidOnce refusedPeers_{kRefusalsSaid};
    SaidOnce cappedPeers_{kRefusalsSaid}; // addresses turned away for the connection caps
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::deque<int> waiting_;
    int serving_ = 0;
    CommandFramer serialFramer_;
    std::string serialPending_;
    std::map<SerialId, int> serialPorts_; // the port each open line is on
    bool serialOverlong_ = false; // mode 1's command outgrew kMaxCommand: dropped at its end
    double serialLastByte_ = 0;

    ServerServices s_;
    std::string appFolder_;
    std::string windowsFolder_;
    ServerExecutor executor_;
    int timer1Ticks_ = 0;
    static constexpr int kAbsentLookTicks = 5;
    int absentTicks_ = 0;
};

// A port number typed as text: its leading number, or `fallback` when that
// is below 1.
int PortNumberOf(const std::string& text, int fallback);

} // namespace stagora
