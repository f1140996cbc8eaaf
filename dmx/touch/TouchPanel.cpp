#include "dmx/touch/TouchPanel.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/HandOffValues.h"
#include "dmx/showfile/PanelFile.h"

#include <algorithm>
#include <cmath>

namespace stagora {

TouchPanel::TouchPanel(TouchPanelServices services, std::string appFolder, std::string windowsFolder)
    : editor(*this, services.prompts, services.window, services.transport), s_(services),
      appFolder_(std::move(appFolder)), windowsFolder_(std::move(windowsFolder))
{
}

bool TouchPanel::TouchPanelStartUp(const std::string& commandLine)
{
    const std::string named = TrimBlanks(commandLine);
    ReadConsoleHandle(true);
    brand = ConsoleFolder.empty() ? BrandForEdition(0, {}) : ReadBrandFile(ConsoleFolder);
    LoadTouchIni(panel, appFolder_, brand.BrandFullName);
    if (!named.empty()) {
        // The operator asked for another panel: one that cannot be had is
        // said, never silently replaced by the panel of Touch.ini.
        const char* why = !FileExists(named)    ? " cannot be found"
                          : !IsPanelFile(named) ? " is not a Touch Screen panel file"
                                                : nullptr;
        if (why)
            s_.prompts.messageBox("The file " + named + why + ". The panel of Touch.ini opens instead.", "Touch",
                                  MsgButtons::Ok, MsgIcon::Warning);
        else
            LoadPanelFile(panel, named);
    }
    StorePosi();
    Attivazione();
    if (panel.Settings.KeepOnTop == 1)
        s_.window.setTopmost(true);
    if (!OpenTransport())
        return false;
    if (panel.Settings.GroupLevelButtons == 1)
        Nobeep = 1;
    return true;
}

void TouchPanel::ReadConsoleHandle(bool atStartUp)
{
    const HandOffValues v = ReadHandOffValues(windowsFolder_);
    if (!v.found)
        return;
    if (atStartUp && v.hasFolder)
        ConsoleFolder = v.ConsoleFolder;
    if (!v.hasInbox)
        return;
    // The number comes from a file: only a live console inbox of this user
    // on this program folder is taken; anything else leaves 0, and Timer1
    // reads the file again.
    const long inbox = InboxOnFolder(v, appFolder_);
    ConsoleInboxHandle = inbox > 0 && s_.link.isConsoleInbox(inbox) ? inbox : 0;
}

void TouchPanel::StorePosi()
{
    PanelSettings& s = panel.Settings;
    TwipsRect r = s_.window.windowRect();
    const TwipsRect area = s_.window.screenArea();
    if (s.WindowWidth <= 500 || s.WindowHeight <= 500) {
        r.width = area.width;
        r.height = area.height;
        s.WindowWidth = std::int32_t(std::lround(r.width));
        s.WindowHeight = std::int32_t(std::lround(r.height));
    } else {
        r.width = float(s.WindowWidth);
        r.height = float(s.WindowHeight);
    }
    if (s.WindowTop < 0 || s.WindowLeft < 0) {
        r.left = area.left;
        r.top = area.top;
    } else {
        r.left = float(s.WindowLeft);
        r.top = float(s.WindowTop);
    }
    // A panel file made for a larger screen (or a damaged one) never gives
    // a window beyond the screen, nor one placed out of reach. The stored
    // size stays, for the screen it was made for.
    if (area.width > 0 && area.height > 0) {
        r.width = std::min(r.width, area.width);
        r.height = std::min(r.height, area.height);
        r.left = std::clamp(r.left, area.left, area.left + area.width - r.width);
        r.top = std::clamp(r.top, area.top, area.top + area.height - r.height);
    }
    s_.window.setWindowRect(r);
    const TwipsRect actual = s_.window.windowRect();
    s.WindowTop = std::int32_t(std::lround(actual.top));
    s.WindowLeft = std::int32_t(std::lround(actual.left));
}

void TouchPanel::Attivazione()
{
    const PanelSettings& s = panel.Settings;
    const TwipsRect window = s_.window.windowRect();
    layout = ComputeGridLayout(panel, window.width, window.height);
    ButtonCount = layout.ButtonCount;
    s_.window.setTitle(s.MainWindowText);
    if (layout.StripVisible)
        AttivazioneDisplay();
    s_.window.buildGrid(layout);
    ButtonLook& templ = looks[0];
    templ.Visible = true;
    templ.Caption = panel.button(0).ButtonText;
    for (int n = 1; n <= ButtonCount; ++n) {
        const PanelButton& b = panel.button(n);
        ButtonLook& look = looks[n];
        look = ButtonLook{};
        look.Shown = FileExists(b.ButtonPicture) && s_.window.pictureLoaded(n, false) ? ButtonLook::Picture::Normal
                                                                                     : ButtonLook::Picture::None;
        look.Caption = b.ButtonText;
        look.PointSize = ButtonPointSize(b.ButtonFontSize);
        look.BackColor = b.ButtonColor;
        look.Visible = b.ButtonVisible;
        s_.window.showButton(n);
    }
    s_.window.showStrip();
    // The background is loaded only when its path changed.
    if (s.BackgroundPicture != ShownBackground) {
        s_.window.setBackground(FileExists(s.BackgroundPicture) ? s.BackgroundPicture : std::string());
        ShownBackground = s.BackgroundPicture;
    }
}

void TouchPanel::Activate()
{
    if (panel.Settings.GroupLevelButtons != 1)
        return;
    SendStatusRequest();
    ReceiveConsoleStatus(CallbackText);
}

void TouchPanel::KeyUp() { PassedFromButton = false; }

void TouchPanel::WindowRightPress()
{
    EditedButton = 0;
    if (panel.Settings.EditMenuDisabled == 0)
        s_.window.popupEditorMenu();
}

void TouchPanel::Resize() { Attivazione(); }

bool TouchPanel::Unload() { return SaveTouchIni(panel, appFolder_); }

void TouchPanel::StripClick() { SendStatusRequest(); }

void TouchPanel::Timer1()
{
    if (ConsoleInboxHandle == 0)
        ReadConsoleHandle(false);
}

void TouchPanel::Timer2()
{
    FlushUnposted();
    if (panel.Settings.KeepOnTop == 1)
        s_.window.raiseTopmost();
    if (panel.Settings.GroupLevelButtons == 1)
        SendStatusRequest();
}

LinkResult TouchPanel::PutIntoInbox(const std::string& text, int timeoutMs)
{
    if (ConsoleInboxHandle <= 0)
        return LinkResult::NoWindow;
    if (!s_.link.isConsoleInbox(ConsoleInboxHandle)) {
        LoseConsole();
        return LinkResult::NoWindow;
    }
    const LinkResult r = s_.link.putText(ConsoleInboxHandle, text, timeoutMs);
    if (r == LinkResult::NoWindow)
        LoseConsole();
    return r;
}

void TouchPanel::PostCommand(const std::string& text)
{
    if (followHandOff_ && !RemoteTransport())
        FollowHandOff();
    unposted_.post({text, 0}, [this](const LineOutbox::Line& l) { return PostLine(l); });
}

bool TouchPanel::ConsoleReachable()
{
    if (ConsoleInboxHandle > 0 && !s_.link.isConsoleInbox(ConsoleInboxHandle))
        LoseConsole();
    // With no console known the hand-off file may already name one started
    // since (or after the one that ended): looked at now, not in 5 s.
    if (ConsoleInboxHandle <= 0)
        ReadConsoleHandle(false);
    return ConsoleInboxHandle > 0;
}

void TouchPanel::LoseConsole()
{
    ConsoleInboxHandle = 0;
    followHandOff_ = true;
}

void TouchPanel::FollowHandOff()
{
    // The console the panel was on has gone: the one the file names now on
    // this program folder is its console (its own, restarted, once that has
    // written the file), even while another it took meanwhile still runs.
    const long inbox = InboxOnFolder(ReadHandOffValues(windowsFolder_), appFolder_);
    if (inbox > 0 && inbox != ConsoleInboxHandle && s_.link.isConsoleInbox(inbox))
        ConsoleInboxHandle = inbox;
}

PostOutcome TouchPanel::PostLine(const LineOutbox::Line& line)
{
    if (RemoteTransport())
        return SendRemote(line.text);
    // Whether the console has gone or has not started yet, the line waits
    // for the next one, as every tap does, in order.
    if (!ConsoleReachable())
        return PostOutcome::Busy;
    switch (s_.link.postText(ConsoleInboxHandle, line.text)) {
    case LinkResult::Ok: return PostOutcome::Taken;
    case LinkResult::NoWindow:
        LoseConsole();
        if (ConsoleReachable() && s_.link.postText(ConsoleInboxHandle, line.text) == LinkResult::Ok)
            return PostOutcome::Taken;
        break;
    case LinkResult::Timeout:
    case LinkResult::Failed: break;
    }
    return PostOutcome::Busy;
}

std::size_t TouchPanel::DeliverBeforeExit(int ms)
{
    if (RemoteTransport()) {
        // The line or the server gets the time to take what waits.
        DeliverWithin(
            ms,
            [this] {
                FlushUnposted();
                return unposted_.waiting() == 0 && !s_.transport.outputPending();
            },
            [this](int wait) { s_.transport.pump(wait); });
        return unposted_.waiting() + (s_.transport.outputPending() ? 1 : 0);
    }
    DeliverWithin(
        ms,
        [this] {
            FlushUnposted();
            // With no console running there is nobody to wait for.
            return ConsoleInboxHandle <= 0 ||
                   (unposted_.waiting() == 0 && s_.link.unread(ConsoleInboxHandle) == 0);
        },
        [this](int wait) { s_.link.pump(wait); });
    // What the console's socket holds reaches it; a line half written goes with the panel.
    const bool partial = ConsoleInboxHandle > 0 && s_.link.partlySent(ConsoleInboxHandle);
    return unposted_.waiting() + (partial ? 1 : 0);
}

std::string TouchPanel::NotDeliveredAtExit(std::size_t lost) const
{
    const auto mode = TransportMode(panel.Settings.TransportMode);
    const char* target = mode == TransportMode::Serial ? "the serial line"
                         : mode == TransportMode::Tcp  ? "OVLClient"
                                                       : "the console";
    return NotDeliveredLine("Touch", lost, target);
}

void TouchPanel::FlushUnposted()
{
    if (unposted_.waiting() > 0)
        unposted_.flush([this](const LineOutbox::Line& l) { return PostLine(l); });
}

bool TouchPanel::ConsoleKeepsUp() const
{
    return unposted_.waiting() == 0 && (ConsoleInboxHandle <= 0 || s_.link.unread(ConsoleInboxHandle) == 0);
}

void TouchPanel::SendStatusRequest()
{
    if (ConsoleInboxHandle <= 0)
        return;
    // A console that has not taken the panel's last lines would not answer
    // in time either: asking would only hold the panel.
    if (!ConsoleKeepsUp())
        return;
    const long box = s_.link.callbackHandle();
    if (box == 0)
        return;
    const double now = s_.clock.monotonicSeconds();
    if (statusOut_ && now - statusSince_ < kStatusHoldSeconds)
        return;
    statusOut_ = true;
    statusSince_ = now;
    // The console answers from inside its handling: the reply has arrived
    // when this returns, unless the console was too busy to answer in time.
    const LinkResult r = PutIntoInbox("OCX " + NumText(box), kStatusTimeoutMs);
    if (r != LinkResult::Timeout)
        statusOut_ = false;
}

void TouchPanel::AttivazioneDisplay() { strip.AttivazioneDisplay(); }

void TouchPanel::ReceiveConsoleStatus(const std::string& text)
{
    CallbackText = text;
    statusOut_ = false;
    const PanelSettings& s = panel.Settings;
    if (s.GroupLevelButtons == 1)
        AttivazioneDisplay();
    const ConsoleStatusFields f = ReadConsoleStatus(text);
    for (int g = 1; g <= kStatusGroups; ++g) {
        strip.Label1[std::size_t(kStatusChasers + g)].Caption = f.GroupCaptions[std::size_t(g)];
        ReportedGroupLevels[std::size_t(g)] = f.GroupLevels[std::size_t(g)];
    }
    // Toggle buttons 1-48 follow their groups, but never during a press.
    if (Nobeep == 1 && s.GroupLevelButtons == 1) {
        for (int g = 1; g <= kStatusGroups; ++g) {
            const PanelButton& b = panel.button(g);
            if (b.ToggleMode != 1)
                continue;
            ButtonLook& look = looks[g];
            const bool toggled = ReportedGroupLevels[std::size_t(g)] >= 50;
            look.BackColor = toggled ? b.ToggleColor : b.ButtonColor;
            look.Caption = toggled ? b.ToggleText : b.ButtonText;
            if (g <= ButtonCount)
                s_.window.showButton(g);
        }
    }
    for (int c = 1; c <= kStatusChasers; ++c)
        strip.Label1[std::size_t(c)].BackColor = f.ChaserRunning[std::size_t(c)] ? kColorGreen : kColorBlue;
    s_.window.showStrip();
}


} // namespace stagora
