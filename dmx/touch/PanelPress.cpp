// Presses of the grid buttons, the commands they run, the transports they
// go by, and the keyboard with its numeric window.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/GeneratedPanels.h"
#include "dmx/showfile/PanelFile.h"
#include "dmx/touch/TouchPanel.h"
#include "platform/net/DirectAccess.h"

#include <cmath>

namespace stagora {

namespace {

constexpr char kCommandEnd = 26;
constexpr const char* kSerialSettings = "9600,n,8,1";

std::string Mid(const std::string& text, std::size_t first, std::size_t count)
{
    return first - 1 < text.size() ? text.substr(first - 1, count) : std::string();
}

// Only a group level command repeats while its button is held; a group
// toggle or fade, or a toggle button, goes once. One rule for every
// transport.
bool StopsRepeating(const std::string& command, int toggleMode)
{
    if (ToUpperAscii(TrimBlanks(command).substr(0, 5)) != "GROUP")
        return true;
    const std::string u = ToUpperAscii(command);
    for (std::size_t first : {9u, 8u}) {
        const std::string word = Mid(u, first, 3);
        if (word == "FAD" || word == "TOG")
            return true;
    }
    return toggleMode == 1;
}

} // namespace

void TouchPanel::RestoreColor(int n)
{
    looks[n].BackColor = panel.button(n).ButtonColor;
    s_.window.showButton(n);
}

void TouchPanel::PressButton(int n, int mouseButton)
{
    if (n < 1 || n > kPanelLastButton)
        return;
    if (mouseButton == 2) {
        EditedButton = n;
        if (panel.Settings.EditMenuDisabled == 0)
            s_.window.popupEditorMenu();
        return;
    }
    if (mouseButton != 1)
        return;
    // A press still repeating ends before the next begins; one whose turn
    // never came (the panel was held while its events queued up) first
    // sends its command once.
    if (pressing_) {
        if (pressTurns_ == 0)
            RunCommand(pressButton_, pressCommand_);
        FinishPress();
    }
    const PanelButton b = panel.button(n);
    if (b.AskConfirmation > 0) {
        const std::string text = "Are you sure send this command?: " + b.ButtonCommand + "\r" + "From Button n. " +
                                 NumText(n) + " Text: " + b.ButtonText;
        if (s_.prompts.messageBox(text, "Ask confirmation before pressing Button", MsgButtons::YesNo,
                                  MsgIcon::Question) != MsgResult::Yes)
            return;
    }
    Nobeep = 0;
    PassedFromButton = true;
    if (panel.Settings.NoRedMarking == 0)
        RestoreColor(LastPressedButton);
    if (b.RadioButton) {
        for (int i = 1; i <= ButtonCount; ++i) {
            if (i == n || !panel.button(i).RadioButton)
                continue;
            looks[i].BackColor = b.ButtonColor;
            s_.window.showButton(i);
        }
        LastRadioButton = n;
    }
    std::string command = b.ButtonCommand;
    if (looks[n].BackColor == b.ButtonColor && b.ToggleMode == 1 && !IsUnsetToggleText(b.ToggleCommand))
        command = b.ToggleCommand;
    if (b.MatrixButton) {
        const std::size_t at = command.find("%1");
        if (at != std::string::npos)
            command.replace(at, 2, panel.button(LastRadioButton).ToggleCommand);
    }
    pressing_ = true;
    pressButton_ = n;
    pressTurns_ = 0;
    pressOutpaced_ = false;
    pressCommand_ = command;
    s_.window.startRepeat();
}

void TouchPanel::RepeatTurn()
{
    if (!pressing_) {
        s_.window.stopRepeat();
        return;
    }
    RunCommand(pressButton_, pressCommand_, pressTurns_++ > 0);
    if (Nobeep == 1)
        FinishPress();
}

void TouchPanel::FinishPress()
{
    pressing_ = false;
    s_.window.stopRepeat();
    const int n = pressButton_;
    if (PanelReplaced == 1) {
        // The buttons now belong to another panel.
        PanelReplaced = 0;
        return;
    }
    LastPressedButton = n;
    ButtonLook& look = looks[n];
    const PanelButton b = panel.button(n);
    if (panel.Settings.NoRedMarking == 0)
        look.BackColor = kColorRed;
    if (b.ToggleMode == 1) {
        if (look.BackColor == b.ToggleColor) {
            look.BackColor = b.ButtonColor;
            look.Caption = b.ButtonText;
            if (s_.window.pictureLoaded(n, false))
                look.Shown = ButtonLook::Picture::Normal;
        } else {
            look.BackColor = b.ToggleColor;
            if (s_.window.pictureLoaded(n, true))
                look.Shown = ButtonLook::Picture::Toggle;
            if (!IsUnsetToggleText(b.ToggleText))
                look.Caption = b.ToggleText;
        }
    }
    s_.window.showButton(n);
}

void TouchPanel::ButtonReleased()
{
    Nobeep = 1;
    PassedFromButton = false;
}

void TouchPanel::ButtonFocus(int n)
{
    if (PassedFromButton)
        return;
    // No mouse button is held: the press sends once.
    PressButton(n, 1);
    ButtonReleased();
}

void TouchPanel::frecce(int n) { RunCommand(n, panel.button(n).ButtonCommand); }

void TouchPanel::RunCommand(int n, const std::string& command, bool repeat)
{
    const std::string trimmed = TrimBlanks(command);
    const std::string head = ToUpperAscii(trimmed.substr(0, 4));
    if (head == "EXIT") {
        Nobeep = 1;
        s_.window.closeWindow();
        return;
    }
    if (head == "LOAD") {
        Nobeep = 1;
        const std::string file = TrimBlanks(trimmed.size() > 5 ? trimmed.substr(5) : std::string());
        if (FileExists(file) && EndsWithExtension(file, ".TSF")) {
            LoadPanelFile(panel, file);
            PanelReplaced = 1;
            StorePosi();
            Attivazione();
            if (panel.Settings.GroupLevelButtons == 1) {
                SendStatusRequest();
                ReceiveConsoleStatus(CallbackText);
            }
        }
        return;
    }
    if (RemoteTransport()) {
        // Each press goes once, in order: one that cannot leave now (the
        // line still busy with the last command, the connection closed by
        // the server after a quiet spell or not up yet) waits for it, as a
        // tap for the console on this machine waits for the console. A held
        // button's later turns go only while nothing waits.
        if (!repeat || RemoteKeepsUp())
            PostCommand(command);
    } else {
        // Posted, not sent: a console that is busy (or shows a box), or not
        // running yet, never holds the panel. Each press goes at least once,
        // in order; a held button's later turns go as fast as the console
        // takes its lines, waiting a moment for it, and not at all once it
        // falls behind.
        FlushUnposted();
        if (repeat && !ConsoleKeepsUp() && !pressOutpaced_ && unposted_.waiting() == 0 &&
            !s_.link.waitTaken(ConsoleInboxHandle, kRepeatWaitMs))
            pressOutpaced_ = true;
        if (!repeat || ConsoleKeepsUp())
            PostCommand(command);
        if (panel.Settings.ShowStatusStrip == 1)
            s_.window.requestStatusSoon(100);
    }
    if (StopsRepeating(command, panel.button(n).ToggleMode))
        Nobeep = 1;
    s_.window.takeFocus();
}

void TouchPanel::ciclo(int keyCode, int shift)
{
    Nobeep = 0;
    const bool ctrlAlt = (shift & 2) != 0 && (shift & 4) != 0;
    if (keyCode >= 112 && keyCode <= 123) {
        const int f = keyCode - 111;
        keynumber(std::string(1, char('0' + f / 10)) + char('0' + f % 10));
    } else if (keyCode >= 48 && keyCode <= 57) {
        keynumber(std::string(1, char('0' + keyCode - 48)));
    } else if (keyCode >= 96 && keyCode <= 105) {
        keynumber(std::string(1, char('0' + keyCode - 96)));
    } else if (ctrlAlt && keyCode == 73) {
        if (s_.prompts.messageBox("This action will destroy your Touch Screen Panel and load the Infrared Learn/Play "
                                  "Panel, Continue anyway?",
                                  "Warning", MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) {
            LearnIR(panel, brand.BrandFullName, s_.prompts);
            Attivazione();
        }
    } else if (ctrlAlt && keyCode == 84) {
        if (s_.prompts.messageBox("This action will activate the pop-up menu on the right button",
                                  "Warning you are deactivating the protection against editing", MsgButtons::YesNo,
                                  MsgIcon::Critical) == MsgResult::Yes)
            panel.Settings.EditMenuDisabled = 0;
    } else if (ctrlAlt && keyCode == 87) {
        if (s_.prompts.messageBox("This action will Toggle the touch screen On Top/Not On Top",
                                  "Warning you are deactivating the protection against editing", MsgButtons::YesNo,
                                  MsgIcon::Critical) == MsgResult::Yes) {
            panel.Settings.KeepOnTop = std::int16_t(1 - panel.Settings.KeepOnTop);
            s_.window.setTopmost(panel.Settings.KeepOnTop == 1);
        }
    } else if (ctrlAlt && keyCode == 67) {
        s_.window.openPlacementDialog();
    }
}

void TouchPanel::keynumber(const std::string& digits)
{
    Nobeep = 0;
    if (!numeric.Loaded)
        numeric.Load();
    s_.window.showNumericWindow();
    std::string candidate = (ButtonCount > 9 ? TrimBlanks(numeric.Text) : std::string("0")) + digits;
    if (candidate.size() > 2)
        candidate = candidate.substr(candidate.size() - 2);
    if (LeadingNumber(candidate) <= ButtonCount)
        SetNumericText(candidate);
}

void TouchPanel::SetNumericText(const std::string& text)
{
    const int press = numeric.SetText(text);
    s_.window.numericTextChanged();
    if (press > 0)
        SendIr(press);
}

void TouchPanel::NumericTick()
{
    if (!numeric.Loaded)
        return;
    const NumericEntry::Tick t = numeric.TimerTick();
    if (t.press > 0)
        SendIr(t.press);
    if (t.unload) {
        numeric.Loaded = false;
        s_.window.closeNumericWindow();
    }
}

void TouchPanel::SendIr(int n)
{
    if (n < 1 || n > kPanelLastButton)
        return;
    RestoreColor(LastPressedButton);
    frecce(n);
    LastPressedButton = n;
    looks[n].BackColor = kColorRed;
    s_.window.showButton(n);
}

void TouchPanel::ApplyPlacement(const TwipsRect& dialogFrame, bool hideTitleBar)
{
    PanelSettings& s = panel.Settings;
    if (hideTitleBar)
        s.MainWindowText.clear();
    // The dialog's outer frame, as it is: OK without a change keeps the size.
    s_.window.setWindowRect(dialogFrame);
    const TwipsRect actual = s_.window.windowRect();
    s.WindowWidth = std::int32_t(std::lround(actual.width));
    s.WindowHeight = std::int32_t(std::lround(actual.height));
    s.WindowTop = std::int32_t(std::lround(actual.top));
    s.WindowLeft = std::int32_t(std::lround(actual.left));
    Attivazione();
}

bool TouchPanel::OpenSerialPort()
{
    return CommPort >= 1 && CommPort <= 255 && s_.transport.openSerial(CommPort, kSerialSettings);
}

void TouchPanel::SayPortUnavailable()
{
    s_.prompts.messageBox("COM Port not available. Change the Serial Port setting to another port.", "Touch",
                          MsgButtons::Ok, MsgIcon::None);
}

bool TouchPanel::OpenTransport()
{
    PanelSettings& s = panel.Settings;
    const auto mode = TransportMode(s.TransportMode);
    if (mode == TransportMode::Serial || mode == TransportMode::Modem) {
        if (s.SerialPort.empty())
            s.SerialPort = "1";
        const double port = LeadingNumber(s.SerialPort);
        CommPort = port >= 1 && port <= 255 ? int(port) : 0;
        if (!OpenSerialPort()) {
            SayPortUnavailable();
            return false;
        }
        if (mode == TransportMode::Modem) {
            s_.transport.serialClearInput();
            s_.transport.serialWrite("ATDT" + s.PhoneNumber + "\r");
        }
    } else if (mode == TransportMode::Tcp) {
        ConnectTcp();
    }
    return true;
}

bool TouchPanel::RemoteTransport() const
{
    const auto mode = TransportMode(panel.Settings.TransportMode);
    return mode == TransportMode::Serial || mode == TransportMode::Tcp;
}

bool TouchPanel::RemoteKeepsUp() const
{
    if (unposted_.waiting() > 0 || s_.transport.outputPending())
        return false;
    return TransportMode(panel.Settings.TransportMode) != TransportMode::Tcp ||
           s_.transport.tcpState() == net::kConnected;
}

PostOutcome TouchPanel::SendRemote(const std::string& command)
{
    // One command at a time on the wire.
    if (s_.transport.outputPending())
        return PostOutcome::Busy;
    if (TransportMode(panel.Settings.TransportMode) == TransportMode::Serial) {
        s_.transport.serialWrite(command + kCommandEnd);
        return PostOutcome::Taken;
    }
    const int state = s_.transport.tcpState();
    if (state == net::kConnected) {
        s_.transport.tcpSend(command + kCommandEnd);
        return PostOutcome::Taken;
    }
    // One the server ended is made again at once, one that failed once a
    // second; in states 2 to 6 it is on its way.
    const bool ended = state == net::kPeerClosing || state == net::kOpen || state == net::kClosed;
    const bool failed = state == net::kError && s_.clock.monotonicSeconds() - tcpAskedAt_ >= kReconnectSeconds;
    if (ended || failed) {
        s_.transport.tcpClose();
        ConnectTcp();
    }
    return PostOutcome::Busy;
}

void TouchPanel::ConnectTcp()
{
    tcpAskedAt_ = s_.clock.monotonicSeconds();
    s_.transport.tcpConnect(panel.Settings.ServerAddress, net::DirectAccessPort());
}

} // namespace stagora
