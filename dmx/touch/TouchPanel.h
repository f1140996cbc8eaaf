#pragma once
// The panel program's model: start-up, the grid build, the window's events
// and timers, and the console status exchange. The Qt window shows what
// this holds (button looks, strip labels) and calls its operations; the
// tests drive it through fakes of its ports.

#include "dmx/common/LineOutbox.h"
#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Ports.h"
#include "dmx/common/Brand.h"
#include "dmx/touch/GridLayout.h"
#include "dmx/touch/NumericEntry.h"
#include "dmx/touch/PanelEditor.h"
#include "dmx/showfile/PanelModel.h"
#include "dmx/touch/PanelPorts.h"
#include "dmx/touch/StatusStrip.h"

#include <array>
#include <cstdio>
#include <cstdint>
#include <string>

namespace stagora {

struct ButtonLook {
    enum class Picture { None, Normal, Toggle };
    std::int32_t BackColor = 0;
    std::string Caption;
    Picture Shown = Picture::None;
    bool Visible = false;
    double PointSize = 10;
};

struct TouchPanelServices {
    Clock& clock;
    Prompts& prompts;
    PanelWindow& window;
    ConsoleLink& link;
    PanelTransport& transport;
};

class TouchPanel {
public:
    // A status request waits this long for the console, and no second one
    // goes out while one is unanswered (for at most kStatusHoldSeconds).
    static constexpr int kStatusTimeoutMs = 250;
    static constexpr double kStatusHoldSeconds = 1.0;
    static constexpr const char* kCallbackInitialText = "OEM CALLBACK";

    TouchPanel(TouchPanelServices services, std::string appFolder, std::string windowsFolder);

    // ---- the model and the window's runtime values ----
    Panel panel;
    long ConsoleInboxHandle = 0;
    int ButtonCount = 0;
    std::string ShownBackground;
    BrandNames brand = BrandForEdition(0, {});
    std::string ConsoleFolder;
    CheckedArray<ButtonLook, 0, kPanelLastButton> looks;
    GridLayout layout;
    StatusStrip strip;
    std::array<std::int16_t, kStatusGroups + 1> ReportedGroupLevels{};
    std::string CallbackText = kCallbackInitialText;

    // Repeat-stop flag of the current press (1 = stop) and the press state.
    int Nobeep = 0;
    bool PassedFromButton = false;
    int LastPressedButton = 0;
    int LastRadioButton = 0;
    int EditedButton = 0;
    int PanelReplaced = 0;
    // The serial port number in use; the Serial items of the editor may change it.
    int CommPort = 1;

    // ---- start-up and the grid ----
    // False when start-up stopped at the transport (a serial port that
    // cannot be opened).
    bool TouchPanelStartUp(const std::string& commandLine);
    void ReadConsoleHandle(bool atStartUp);
    void StorePosi();
    void Attivazione();

    // ---- window events and timers ----
    void Activate();
    void KeyUp();
    void WindowRightPress();
    void Resize();
    // Stores the panel as Touch.ini; false when it could not be written.
    bool Unload();
    // At exit: gives the lines that wait for the console, or for the remote
    // transport, up to ms of real time to go; the number that did not.
    std::size_t DeliverBeforeExit(int ms);
    // The line stderr gets for the `lost` taps, naming where they were
    // going: the console, the serial line or the direct access server.
    std::string NotDeliveredAtExit(std::size_t lost) const;
    int ExitDeliveryMs = 2000;
    void StripClick();
    void Timer1();
    void Timer2();

    // ---- console status ----
    void SendStatusRequest();
    // The callback box's text was set (by the console, or processed again).
    void ReceiveConsoleStatus(const std::string& text);
    void AttivazioneDisplay();

    // ---- presses and keys ----
    // Mouse button 1 left, 2 right; a left press asks, marks, applies radio,
    // toggle and matrix rules and starts the repeat, whose turns come from
    // the window's timer until the repeat-stop flag is set.
    void PressButton(int n, int mouseButton);
    void RepeatTurn();
    // Mouse up on a grid button.
    void ButtonReleased();
    // A button that gets the focus from the keyboard acts as pressed once.
    void ButtonFocus(int n);
    // Runs the command of button n once.
    void frecce(int n);
    // Commands not taken yet: by the console (busy or not running), or by
    // the serial line or TCP connection to the direct access server.
    std::size_t UnpostedCommands() const { return unposted_.waiting(); }
    // Key down on the panel or the numeric window (VB key code; Shift 1,
    // Ctrl 2, Alt 4).
    void ciclo(int keyCode, int shift);
    void keynumber(const std::string& digits);
    void SendIr(int n);
    void NumericTick();
    bool Pressing() const { return pressing_; }

    // The placement dialog's OK: the window takes the dialog's frame.
    void ApplyPlacement(const TwipsRect& dialogFrame, bool hideTitleBar);

    // ---- the transport ----
    // Opens the transport of TransportMode; false when the serial port
    // cannot be opened (after saying so).
    bool OpenTransport();
    // Opens CommPort at 9600,n,8,1; false when it is not available.
    bool OpenSerialPort();
    void SayPortUnavailable();

    NumericEntry numeric;
    // The editor behind the right button's menu.
    PanelEditor editor;

    const std::string& appFolder() const { return appFolder_; }

private:
    // Puts a text into the console inbox. A handle that no longer names a
    // live console inbox of this user becomes 0, so Timer1 reads it again.
    LinkResult PutIntoInbox(const std::string& text, int timeoutMs);
    // Hands a command to the console, or to the line or connection of a
    // remote transport, without waiting: one that cannot go now waits, with
    // every one after it, for a later turn (Timer2 offers it again).
    void PostCommand(const std::string& text);
    // Serial or TCP: the commands go to the direct access server.
    bool RemoteTransport() const;
    // Nothing waits and the line or connection can take a command now.
    bool RemoteKeepsUp() const;
    PostOutcome SendRemote(const std::string& command);
    void ConnectTcp();
    PostOutcome PostLine(const LineOutbox::Line& line);
    // True when a live console inbox is known, reading the hand-off file
    // again at once when none is.
    bool ConsoleReachable();
    void LoseConsole();
    // A panel that has lost its console takes, at each new line, the live
    // console the hand-off file names (a file naming none keeps the one it has).
    void FollowHandOff();
    void FlushUnposted();
    // True when the console has taken everything the panel gave it.
    bool ConsoleKeepsUp() const;
    // repeat: a later turn of a held button, sent only while the console
    // keeps up (the first turn of every press is always sent).
    void RunCommand(int n, const std::string& command, bool repeat = false);
    void FinishPress();
    void SetNumericText(const std::string& text);
    void RestoreColor(int n);

    TouchPanelServices s_;
    std::string appFolder_;
    std::string windowsFolder_;
    bool pressing_ = false;
    int pressButton_ = 0;
    int pressTurns_ = 0;
    // The console did not take this press's line in time: its later turns
    // no longer wait for it.
    bool pressOutpaced_ = false;
    static constexpr int kRepeatWaitMs = 100;
    std::string pressCommand_;
    // A connection that failed is tried again this often while commands wait.
    static constexpr double kReconnectSeconds = 1.0;
    double tcpAskedAt_ = 0;
    // Taps are few and each must reach the console, however long it is busy.
    static constexpr std::size_t kMaxUnposted = 4096;
    LineOutbox unposted_{kMaxUnposted, "Touch", [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }};
    bool followHandOff_ = false; // the console the panel was on has gone
    bool statusOut_ = false;
    double statusSince_ = 0;
};

} // namespace stagora
