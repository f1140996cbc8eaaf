#include "dmx/touch/OVLClient6/DirectAccessServer.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/HandOffValues.h"
#include "platform/net/DirectAccess.h"

#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace stagora {

namespace {

constexpr char CR = '\r';

const std::string kSerialPortLine = "Select the correct serial  COM port (1 to 4) where your serial device is plugged.(Type "
                                    "just the port number 1 to 4 and not COM1)";

std::string TcpPrompt()
{
    return std::string("TCP-IP") + CR + CR + "Before the TCP-IP may be used it needs to be configured." + CR +
           "Select the TCP-IP port (Type just the port number ),";
}

std::string SerialPrompt(bool crMode)
{
    if (crMode)
        return std::string("RS-232 ") + CR + CR + "Before the RS-232 port may be used it needs to be configured." + CR +
               kSerialPortLine;
    return std::string("RS-232") + CR + CR + "Before the RS-232 may be used it needs to be configured." + CR +
           kSerialPortLine;
}

std::string KeyboardPrompt(bool custom)
{
    std::string p = std::string("Before the 7368 Direct Access Keyboard may be used it needs to be configured.") + CR +
                    "Select the correct serial  COM port (1 to 4) where your 7368 is plugged.(Type just the port "
                    "number 1 to 4 and not COM1)" +
                    CR + CR;
    if (custom)
        return p + "NOTE : The 7368 must have at least version 3.0 software in order to work. In this mode, you will "
                   "load commands trought the Touch screen file. Look at the Help on line for further informations";
    return p + "NOTE : The 7368 must have at least version 3.0 software in order to work .";
}

std::string PortText(int port) { return std::to_string(port); }

} // namespace

int PortNumberOf(const std::string& text, int fallback)
{
    const double n = LeadingNumber(text);
    if (!(n >= 1))
        return fallback;
    if (n > 65535)
        return -1;
    return int(RoundHalfEven(n));
}

const std::array<ServerModeItem, 8>& DirectAccessServer::ModeItems()
{
    static const std::array<ServerModeItem, 8> items = {{
        {10, 2, "TCP-IP Server of one or more remote Touch Screen  (TCP-IP) "},
        {15, 7, "TCP-IP Server of one or more remote Touch Screen  (TCP-IP) followed by a CR"},
        {18, 8, "TCP-IP Server of Relaydeck software  (TCP-IP)"},
        {19, 9, "TCP-IP Server of Relaydeck software  with custom TCP-IP port (TCP-IP)"},
        {20, 1, "Serial receiver of a remote Touch Screen or Relaydeck software (RS-232) "},
        {30, 6, "Serial receiver of a remote Touch Screen or Relaydeck software (RS-232) followed by a CR"},
        {40, 3, "Serial receiver of a Halden 7368 Direct Access Keyboard (fixed configuration)"},
        {50, 4,
         "Serial receiver of a Halden 7368 Direct Access Keyboard (custom configuration by the way of Touch Screen "
         "software)"},
    }};
    return items;
}

DirectAccessServer::DirectAccessServer(ServerServices services, std::string appFolder, std::string windowsFolder,
                                       std::string programsFolder)
    : s_(services), appFolder_(std::move(appFolder)), windowsFolder_(std::move(windowsFolder)),
      executor_({services.mci, services.launcher,
                 [this](const std::string& text, CommandOrigin origin) { Forward(text, origin); },
                 [this](const std::string& text, const std::string& why) { SayRefusedLine(text, why); }},
                access, appFolder_, std::move(programsFolder))
{
    Log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    ServerTransport& t = s_.transport;
    t.onConnection = [this](int id) { AcceptClient(id); };
    t.onClientData = [this](int id, const std::string& bytes) { ReceiveClientData(id, bytes); };
    t.onClientClosed = [this](int id) { ClientClosed(id); };
    t.onPeerRefused = [this](const std::string& peer) { SayRefusedPeer(peer); };
    t.onSerialData = [this](SerialId line, const std::string& bytes) {
        if (line == SerialId::Panel)
            ReceiveSerialCommand(bytes);
        else
            ReceiveKeyboardPacket(bytes);
    };
}

bool DirectAccessServer::OpenServerTransport()
{
    ReadConsoleHandle();
    LoadServerSettings();
    switch (settings.ServerMode) {
    case 1:
    case 6:
    case 3:
    case 4: {
        const bool keyboard = settings.ServerMode == 3 || settings.ServerMode == 4;
        const std::string& stored = keyboard ? settings.KeyboardPort : settings.PanelPort;
        const std::string text = stored.empty() ? "1" : stored;
        if (!OpenSerial(keyboard ? SerialId::Keyboard : SerialId::Panel, text)) {
            s_.prompts.messageBox("Port " + text + " is already opened", kTitle, MsgButtons::Ok);
            return false;
        }
        if (settings.ServerMode == 4)
            LoadKeyboardMap();
        break;
    }
    case 2:
    case 7:
    case 8:
        return Listen(net::DirectAccessPort());
    case 9:
        // The custom port was saved for this: listen on it again.
        return Listen(PortNumberOf(settings.CustomPort, net::DirectAccessPort()), settings.CustomPort);
    default:
        break;
    }
    return true;
}

void DirectAccessServer::LoadServerSettings()
{
    // Macro files and the key map are found in the program folder.
    [[maybe_unused]] const int ignored = ::chdir(appFolder_.c_str());
    stagora::LoadServerSettings(settings, FindInFolder(appFolder_, kServerSettingsName));
    LoadServerAccess(access, FindInFolder(appFolder_, kServerAccessName));
    // A name or a range among the peers would let nobody in, unsaid.
    if (const std::vector<std::string> wrong = PeersThatAreNoAddress(access); !wrong.empty()) {
        std::string names;
        for (const std::string& w : wrong)
            names += (names.empty() ? "" : " ") + LogQuoted(w);
        WriteLog(std::string("OVLClient: Allowed Peers of ") + kServerAccessName + " holds " + names + ", " +
                 (wrong.size() == 1 ? "which is no address and matches" : "which are no addresses and match") +
                 " no peer: list each peer by its address (such as 127.0.0.1 or ::1)");
    }
}

std::optional<std::string> DirectAccessServer::AskPort(const std::string& title, const std::string& prompt,
                                                        const std::string& stored, const std::string& fallback,
                                                        bool tcp)
{
    const std::string initial = TrimBlanks(stored).empty() ? fallback : stored;
    const auto answer = s_.prompts.inputBox(prompt, title, initial);
    // An empty answer is what Cancel gave: the box turned down.
    if (!answer || TrimBlanks(*answer).empty())
        return std::nullopt;
    // Anything but a port number would be kept and opened as port 1.
    if (!ReadWholeNumber(*answer, 1, 65535)) {
        const std::string name = PrintableValue(TrimBlanks(*answer));
        s_.prompts.messageBox(tcp ? "The TCP-IP port " + name + " cannot be opened: it is not a TCP-IP port number."
                                  : "The serial port " + name + " cannot be opened: it is not a COM port number.",
                              kTitle, MsgButtons::Ok);
        return std::nullopt;
    }
    return answer;
}

void DirectAccessServer::CloseSerialLines()
{
    // A line the mode no longer reads would hold its port (and its lock)
    // from every other program until the server ends.
    for (const SerialId line : {SerialId::Panel, SerialId::Keyboard})
        if (s_.transport.serialOpen(line))
            s_.transport.closeSerial(line);
    serialPorts_.clear();
}

bool DirectAccessServer::SwitchSerialLine(SerialId line, const std::string& portText)
{
    // The lines of the mode in force are let go first (the new port may be
    // one of them), and taken back when the new port cannot open.
    const std::map<SerialId, int> before = serialPorts_;
    CloseSerialLines();
    std::string why;
    if (OpenSerial(line, portText, &why))
        return true;
    std::string text = "The serial port " + PrintableValue(TrimBlanks(portText)) + " cannot be opened: " + why + ".";
    for (const auto& [held, port] : before) {
        std::string lost;
        if (!OpenSerial(held, PortText(port), &lost))
            text += std::string(1, CR) + "The port " + PortText(port) + " of the mode in force could not be opened again: " +
                    lost + ".";
    }
    s_.prompts.messageBox(text, kTitle, MsgButtons::Ok);
    return false;
}

void DirectAccessServer::SelectServerMode(int item)
{
    switch (item) {
    case 10:
    case 15:
    case 18:
        // A port that cannot listen (another program holds it, say) is
        // refused with a box: the mode in force keeps its line or listener,
        // and the mode saved stays what it was.
        if (!Listen(net::DirectAccessPort()))
            break;
        CloseSerialLines();
        settings.ServerMode = item == 10 ? 2 : item == 15 ? 7 : 8;
        break;
    case 19: {
        // A box turned down, an answer that is no port, or a port that
        // cannot listen leaves the mode, the port and what listens as they were.
        const std::string tcpDefault = PortText(net::DirectAccessPort());
        const auto answer = AskPort("TCP-IP Setting", TcpPrompt(), settings.CustomPort, tcpDefault, true);
        if (!answer || !Listen(PortNumberOf(*answer, net::DirectAccessPort()), *answer))
            break;
        CloseSerialLines();
        settings.CustomPort = *answer;
        settings.ServerMode = 9;
        break;
    }
    case 20:
    case 30: {
        const auto answer = AskPort("Serial Setting", SerialPrompt(item == 30), settings.PanelPort, "1", false);
        if (!answer || !SwitchSerialLine(SerialId::Panel, *answer))
            break;
        settings.PanelPort = *answer;
        settings.ServerMode = item == 20 ? 1 : 6;
        StopListening();
        break;
    }
    case 40:
    case 50: {
        const auto asked =
            AskPort("7368 Direct Access keyboard", KeyboardPrompt(item == 50), settings.KeyboardPort, "1", false);
        if (!asked || !SwitchSerialLine(SerialId::Keyboard, *asked))
            break;
        const std::string& answer = *asked;
        // The custom mode works on the answer now but keeps the stored port.
        if (item == 40)
            settings.KeyboardPort = answer;
        settings.ServerMode = item == 40 ? 3 : 4;
        StopListening();
        if (item == 50)
            LoadKeyboardMap();
        break;
    }
    case 95:
        s_.window.showAbout();
        break;
    case 100:
        s_.window.closeWindow();
        break;
    default:
        break;
    }
}

std::array<bool, 8> DirectAccessServer::ModeMenuChecks() const
{
    std::array<bool, 8> marks{};
    const auto& items = ModeItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        marks[i] = items[i].mode == settings.ServerMode;
    return marks;
}

bool DirectAccessServer::Listen(int port, const std::string& typed)
{
    if (port >= 1 && s_.transport.listeningPort() == port)
        return true;
    std::string why;
    if (port < 1 || port > 65535)
        why = "it is not a TCP-IP port number";
    else if (s_.transport.listen(access.ListenAddress, port, access.AllowedPeers, why))
        return true;
    // A number that is no port is named as it was typed.
    const std::string name = port < 1 && !typed.empty() ? PrintableValue(TrimBlanks(typed)) : PortText(port);
    std::string text = "The TCP-IP port " + name + " cannot be opened: " + why + ".";
    if (port >= 1 && port < 1024)
        text += std::string(1, CR) + "Ports below 1024 need privilege: choose a custom port, or move the direct access "
                                     "port with STAGORA_DIRECT_ACCESS_PORT.";
    s_.prompts.messageBox(text, kTitle, MsgButtons::Ok);
    return false;
}

bool DirectAccessServer::OpenSerial(SerialId line, const std::string& portText, std::string* why)
{
    std::string reason;
    const int port = PortNumberOf(portText, 1);
    if (port < 1)
        reason = "it is not a COM port number";
    else if (s_.transport.openSerial(line, port, reason)) {
        serialPorts_[line] = port;
        return true;
    }
    serialPorts_.erase(line);
    if (why)
        *why = reason.empty() ? "the device did not open" : reason;
    return false;
}

void DirectAccessServer::ReadConsoleHandle()
{
    const HandOffValues v = ReadHandOffValues(windowsFolder_);
    if (!v.found || !v.hasInbox)
        return;
    // A number from a file: only a live console inbox of this user on this
    // program folder counts (another folder's console is another server's).
    const long inbox = InboxOnFolder(v, appFolder_);
    ConsoleInboxHandle = inbox > 0 && s_.localLink.isConsoleInbox(inbox) ? inbox : 0;
}

void DirectAccessServer::Timer1()
{
    ++timer1Ticks_;
    if (timer1Ticks_ == 1 || (ConsoleInboxHandle == 0 && (timer1Ticks_ - 1) % kHandleRereadTicks == 0))
        ReadConsoleHandle();
}

std::size_t DirectAccessServer::DeliverBeforeExit(int ms)
{
    const auto waiting = [this] { return queuedCommands() + unposted_.waiting(); };
    DeliverWithin(
        ms,
        [&] {
            consoleBusy_ = false;
            if (FlushUnposted())
                while (RunQueuedCommands()) {
                }
            // With no console running there is nobody to wait for.
            if (!ConsoleRuns())
                return true;
            const long h = ConsoleInboxHandle;
            return waiting() == 0 && s_.localLink.unread(h) == 0 && s_.remoteLink.unread(h) == 0;
        },
        [this](int wait) { s_.localLink.pump(wait); });
    // What the console's socket holds reaches it; a line half written goes with the server.
    const long h = ConsoleInboxHandle;
    const bool partial = h > 0 && (s_.localLink.partlySent(h) || s_.remoteLink.partlySent(h));
    return waiting() + (partial ? 1 : 0);
}

void DirectAccessServer::Unload()
{
    // The port is free at once for the server that starts next; connections
    // already made keep their moment.
    s_.transport.closeListener();
    // The peers' and the operator's lines the console has not taken yet get
    // a moment to go; those that cannot are counted in the log.
    if (const std::size_t lost = DeliverBeforeExit(ExitDeliveryMs); lost > 0)
        WriteLog(NotDeliveredLine(kTitle, lost));
    s_.transport.closeAllClients();
    s_.transport.closeSerial(SerialId::Panel);
    s_.transport.closeSerial(SerialId::Keyboard);
    serialPorts_.clear();
    SaveServerSettings(settings, FindInFolder(appFolder_, kServerSettingsName));
    // The access file is written once, so the operator finds the defaults.
    if (!FileExists(FindInFolder(appFolder_, kServerAccessName)))
        SaveServerAccess(access, JoinPath(appFolder_, kServerAccessName));
}

void DirectAccessServer::Command1Click(CommandOrigin origin)
{
    try {
        executor_.ExecuteServerCommand(txtOutput, origin);
    } catch (...) {
        // The rest of that command is dropped; the server goes on.
    }
}

void DirectAccessServer::RunReceived(const std::string& text, CommandOrigin origin)
{
    // A refused line is not shown as the command run.
    if (!executor_.Admits(text, origin))
        return;
    txtOutput = text;
    s_.window.showCommand(txtOutput);
    Command1Click(origin);
}

bool DirectAccessServer::ConsoleRuns()
{
    // A console that has gone (or was not there yet) is looked for again.
    if (ConsoleInboxHandle <= 0 || !s_.localLink.isConsoleInbox(ConsoleInboxHandle)) {
        ConsoleInboxHandle = 0;
        ReadConsoleHandle();
    }
    return ConsoleInboxHandle > 0;
}

void DirectAccessServer::Forward(const std::string& text, CommandOrigin origin)
{
    // Only a status request waits for the console (its answer comes back
    // inside the send); every other line is posted, so that a console busy
    // with a line, or showing a box, never holds the server.
    if (ToUpperAscii(std::string_view(text).substr(0, 3)) == "OCX") {
        // A status is asked of the console that runs now, or of none.
        if (!ConsoleRuns())
            return;
        ConsoleLink& link = origin == CommandOrigin::Remote ? s_.remoteLink : s_.localLink;
        if (link.putText(ConsoleInboxHandle, text, -1) != LinkResult::NoWindow)
            return;
        ConsoleInboxHandle = 0;
        ReadConsoleHandle();
        if (ConsoleInboxHandle > 0)
            link.putText(ConsoleInboxHandle, text, -1);
        return;
    }
    LineOutbox::Line line{text, int(origin)};
    if (holdPeerLine_ && origin == CommandOrigin::Remote) {
        // The peer's queue keeps it, and what it sent after it.
        if (unposted_.waiting() > 0 || PostLine(line) == PostOutcome::Busy)
            peerLineRefused_ = consoleBusy_ = true;
        return;
    }
    unposted_.post(std::move(line), [this](const LineOutbox::Line& l) { return PostLine(l); });
    if (unposted_.waiting() > 0)
        consoleBusy_ = true;
}

PostOutcome DirectAccessServer::PostLine(const LineOutbox::Line& line)
{
    // With no console (it has ended, or is starting again) the line waits,
    // with every line after it, for the next one the hand-off file names.
    if (!ConsoleRuns())
        return PostOutcome::Busy;
    ConsoleLink& link = CommandOrigin(line.tag) == CommandOrigin::Remote ? s_.remoteLink : s_.localLink;
    LinkResult r = link.postText(ConsoleInboxHandle, line.text);
    // Not taken: by a console that ended, it goes to the one running now.
    if (r != LinkResult::Ok && !s_.localLink.isConsoleInbox(ConsoleInboxHandle)) {
        ConsoleInboxHandle = 0;
        ReadConsoleHandle();
        r = ConsoleInboxHandle > 0 ? link.postText(ConsoleInboxHandle, line.text) : LinkResult::NoWindow;
    }
    return r == LinkResult::Ok ? PostOutcome::Taken : PostOutcome::Busy;
}

bool DirectAccessServer::FlushUnposted()
{
    if (unposted_.flush([this](const LineOutbox::Line& l) { return PostLine(l); }))
        return true;
    consoleBusy_ = true;
    return false;
}

} // namespace stagora
