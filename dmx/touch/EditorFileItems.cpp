// The editor's items on whole panels, the transport and the program: Open,
// Save, Export, the Mode list, Version and Exit.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/touch/PanelEditor.h"
#include "dmx/showfile/PanelFile.h"
#include "dmx/touch/TouchPanel.h"

#include <cmath>
#include <cstdlib>

namespace stagora {

namespace {

constexpr const char* kRestartMessage = "You may need to restart this application to validate changes";

// The answer as a port number, when the whole answer is one.
bool PortNumber(const std::string& answer, int& port)
{
    const std::string text = TrimBlanks(answer);
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so end must reach the end of the text:
    // "3x" is refused. It also accepts "inf" and "nan", which isfinite drops. The limits are those
    // of a signed 16-bit number and are tested before the conversion to int.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < -32768 || v > 32767)
        return false;
    // A fraction is rounded, not refused: "3.2" gives 3. port is written just here, so a refused
    // answer leaves the caller's value alone.
    port = int(RoundHalfEven(v));
    return true;
}

} // namespace

// The index is that of the "Gen" rows in the editor menu. The submenu headings 1, 2 and 7 and the
// separators have no case and do nothing.
void PanelEditor::Gen(int index)
{
    switch (index) {
    case 4: OpenItem(); break;
    case 5: SaveItem(false); break;
    case 6: SaveItem(true); break;
    case 8: VersionItem(); break;
    case 15: ExitItem(); break;
    default: break;
    }
}

// The name passes all its tests before the panel is touched, so a cancelled dialog or a wrong file
// keeps the current panel. Rebuild comes last, because the grid is to show what was just loaded.
void PanelEditor::OpenItem()
{
    FileDialogRequest request;
    request.filter = touch_.brand.BrandShortName + " Touch Screen Files (*.tsf)|*.tsf";
    const auto name = prompts_.fileDialog(request);
    if (!name || !FileExists(*name) || !EndsWithExtension(TrimBlanks(*name), ".TSF"))
        return;
    LoadPanelFile(touch_.panel, *name);
    touch_.StorePosi();
    Rebuild();
}

// Writes the panel as a touch screen file or, with exportWinCE, as a Windows CE file. The grid is
// rebuilt in either case, also after a cancelled dialog or a failed write.
void PanelEditor::SaveItem(bool exportWinCE)
{
    FileDialogRequest request;
    request.save = true;
    request.filter = exportWinCE ? std::string("Kestrapad Files for WindowsCE(*.kpf)|*.kpf")
                                 : touch_.brand.BrandShortName + " Touch Screen Files (*.tsf)|*.tsf";
    const auto name = prompts_.fileDialog(request);
    if (name && !name->empty()) {
        // The window's present size and place go into the settings before the write, so the file
        // carries them. They are kept as whole numbers: lround turns 4500.5 into 4501.
        PanelSettings& s = touch_.panel.Settings;
        const TwipsRect r = window_.windowRect();
        s.WindowWidth = std::int32_t(std::lround(r.width));
        s.WindowHeight = std::int32_t(std::lround(r.height));
        s.WindowTop = std::int32_t(std::lround(r.top));
        s.WindowLeft = std::int32_t(std::lround(r.left));
        // The name is written as given: no extension is added.
        const bool written = exportWinCE ? ExportWinCEPanel(touch_.panel, *name) : SavePanelFile(touch_.panel, *name);
        if (!written)
            Say("The file " + *name + " could not be written.", MsgIcon::Critical);
    }
    Rebuild();
}

void PanelEditor::VersionItem()
{
    const std::string& full = touch_.brand.BrandFullName;
    Say("You are running " + full + " Touch Screen Panel Version " + NumText(kPanelVersion), MsgIcon::None,
        " " + full + " Touch Screen Panel - part of the stagora lighting suite");
}

// A failed store is reported but does not hold up the exit: the window is closed either way.
void PanelEditor::ExitItem()
{
    if (!SaveTouchIni(touch_.panel, touch_.appFolder()))
        Say("The panel could not be stored as " + TouchIniPath(touch_.appFolder()) + ".", MsgIcon::Critical);
    window_.closeWindow();
}

// Indexes 0 to 2 choose the transport and equal the TransportMode they set; 11 and 12 change the
// address or the port and leave the mode alone.
void PanelEditor::EditTransportSettings(int index)
{
    PanelSettings& s = touch_.panel.Settings;
    switch (index) {
    case 0:
        // Whatever port or connection is open stays so until the next start.
        s.TransportMode = 0;
        Say(kRestartMessage);
        break;
    // A box turned down leaves the transport as it was.
    case 1:
        if (AskSerialPort(true))
            s.TransportMode = 1;
        break;
    case 2:
        if (AskServerAddress())
            s.TransportMode = 2;
        break;
    case 11:
        AskServerAddress();
        break;
    case 12:
        AskSerialPort(false);
        break;
    default:
        break;
    }
}

// Returns whether the box was answered, not whether the port opened. With a port that cannot be
// opened the result is still true, so item 1 of EditTransportSettings sets serial mode all the
// same.
bool PanelEditor::AskSerialPort(bool restartMessage)
{
    ClearFormTopmost();
    PanelSettings& s = touch_.panel.Settings;
    const std::optional<std::string> asked =
        prompts_.inputBox("Enter the number of the serial port to open", "Serial Setting", s.SerialPort);
    // Turned down, the port in use stays open.
    if (!asked)
        return false;
    // Closed only once there is an answer, and before OpenSerialPort below, so that the port is
    // opened anew with the number just entered.
    transport_.closeSerial();
    const std::string& answer = *asked;
    s.SerialPort = answer;
    // An answer that is no number leaves the port in use as it was.
    int port = 0;
    if (PortNumber(answer, port))
        touch_.CommPort = port;
    // On failure the user hears that the port is unavailable in place of the restart message.
    if (!touch_.OpenSerialPort()) {
        touch_.SayPortUnavailable();
        return true;
    }
    if (restartMessage)
        Say(kRestartMessage);
    return true;
}

// An empty answer keeps the stored address but still counts as answered, so item 2 of
// EditTransportSettings switches to mode 2 with the old address. Turning the box down returns
// false and changes nothing.
bool PanelEditor::AskServerAddress()
{
    ClearFormTopmost();
    PanelSettings& s = touch_.panel.Settings;
    const std::string prompt = "Enter the IP address of the Server Computer (the one running " +
                               touch_.brand.BrandProductName +
                               ")  (ex: 192.168.0.1) or the computer's Name\r To find your computer's name \r1   On "
                               "the Taskbar of your computer, click Start \r2   On the Settings item, click the "
                               "Control Panel.\r3   Double-click the Network icon.\r4   Click the Identification "
                               "tab.\r5   The name of your computer will be found in the Computer name box.";
    const auto answer = prompts_.inputBox(prompt, "TCP-IP Setting", s.ServerAddress);
    if (answer && !answer->empty())
        s.ServerAddress = *answer;
    return answer.has_value();
}

} // namespace stagora
