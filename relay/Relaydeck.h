#pragma once
// The show player server: one command from the command line, run against a
// serial device, another PC's direct access server, a parallel relay board,
// an infrared device, a home-automation bus or a camera, then the end.
//
// A handler that ends the program returns Outcome::Ended instead of leaving
// the process, so a command file stops there and tests go on in process.

#include "dmx/engine/Ports.h"
#include "relay/CommControl.h"
#include "relay/RelayWords.h"

#include <string>

namespace stagora::ioport {
class IoPort;
}

namespace stagora::relay {

enum class Outcome { Returned, Ended };

// Shows that a command is at work with no box open, in a window that holds
// the keyboard from begin to end: keys typed meanwhile reach no other program.
class WorkSign {
public:
    virtual ~WorkSign() = default;
    virtual void begin(const std::string& text) = 0;
    virtual void end() = 0;
};

struct RelayPorts {
    Clock& clock;
    EventPump& pump;
    Prompts& prompts;
    CommControl& comm;
    ioport::IoPort* parallel = nullptr; // the relay board's port; none: no port I/O
    std::string programFolder;          // with a trailing "/"
    WorkSign* work = nullptr;           // none: the work shows nothing
};

constexpr int kRelayVersion = 948;
// Files that run files: the run ends when this many are open and one more is asked.
constexpr int kMaxCommandFileDepth = 8;

class Relaydeck {
public:
    explicit Relaydeck(RelayPorts ports);

    // Runs the program's command line and returns when the program ends.
    void Main(const std::string& commandLine);
    Outcome DispatchRelayCommand(std::string command);
    void ShowCommandHelp();
    void ShowVersionBox();

    // Shared by the handlers, named as the commands' documentation names them.
    CommandWordTable CommandWords;
    std::string RelayCommandLine;
    bool RunningFromFile = false;
    std::string SerialPortText;

    // Where IRL keeps the code it learned.
    std::string LearnedCodeFile() const { return ports_.programFolder + "irrec.ir"; }

private:
    Outcome SendNetCommand();
    Outcome RunCommandFile();
    Outcome SendSerialText(bool withReturn);
    Outcome SendSerialByteValues();
    Outcome SendSerialHex();
    Outcome SendCom1Hex(const std::string& commandLine);
    Outcome SendDollarLine(const std::string& commandLine);
    Outcome SendBusCommand();
    Outcome SetRelayPort();
    Outcome SendInfraredCode();
    Outcome LearnInfraredCode();
    Outcome StoreViscaPreset();
    // The infrared device's and the camera's port: CommPort, PortOpen, then
    // the settings; false (and the box shown) when any failed.
    bool OpenDevicePort(const std::string& settings);
    // Opens the infrared device's port, raises RTS and writes the bytes twice.
    bool SendTwiceToInfraredDevice(const std::string& bytes);

    // Port text and settings text from word 2, as SER, SCR and SBH read it.
    void TakePortFromWord2(std::size_t portChars, int commasToDrop, std::string& settings);
    // Ports 1 to 9 only: the first character of word 2, "1" without one.
    void TakePortFromFirstCharacter();
    bool WriteCommPortFromText();
    // Settings, CommPort and PortOpen in this order, each written whatever
    // became of the one before; false when any failed.
    bool OpenPortInOrder(const std::string& settings);
    // DTR on, then the bus line's settings, port and opening.
    bool OpenBusPort();
    void ShowPortMessage();
    // The one write, the short pause, and the wait until it has all left.
    void SendOnce(const std::string& bytes);

    RelayPorts ports_;
    std::string currentCommand_;
    int fileDepth_ = 0;
};

} // namespace stagora::relay
