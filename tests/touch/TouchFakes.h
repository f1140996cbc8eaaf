#pragma once
// Fakes of the panel model's ports and a panel on them in a temporary
// program folder (with the hand-off folder beside it).

#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/PanelFile.h"
#include "dmx/touch/TouchPanel.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace stagora::test {

class FakeWindow : public PanelWindow {
public:
    TwipsRect rect{105, 105, 11685, 1800};
    float screenLeft = 0, screenTop = 0, screenW = 19200, screenH = 14400;
    std::string title = "Form1";
    int builds = 0;
    GridLayout built;
    std::set<std::pair<int, bool>> pictures; // (button, toggle) whose list holds an image
    std::vector<std::string> backgrounds;
    bool topmost = false;
    int topmostCalls = 0, raises = 0, focus = 0, closes = 0, menus = 0, stripShows = 0;
    bool repeating = false;
    std::vector<int> statusSoon;
    bool numericShown = false;
    int numericCloses = 0, placementOpens = 0;
    std::function<void()> onClose;

    TwipsRect windowRect() const override { return rect; }
    void setWindowRect(const TwipsRect& r) override { rect = r; }
    TwipsRect screenArea() const override { return {screenLeft, screenTop, screenW, screenH}; }
    void setTitle(const std::string& t) override { title = t; }
    void buildGrid(const GridLayout& layout) override
    {
        ++builds;
        built = layout;
    }
    bool pictureLoaded(int button, bool toggle) const override { return pictures.count({button, toggle}) != 0; }
    void showButton(int) override {}
    void showStrip() override { ++stripShows; }
    void setBackground(const std::string& path) override { backgrounds.push_back(path); }
    void setTopmost(bool on) override
    {
        topmost = on;
        ++topmostCalls;
    }
    void raiseTopmost() override { ++raises; }
    void takeFocus() override { ++focus; }
    void closeWindow() override
    {
        ++closes;
        if (onClose)
            onClose();
    }
    void popupEditorMenu() override { ++menus; }
    void startRepeat() override { repeating = true; }
    void stopRepeat() override { repeating = false; }
    void requestStatusSoon(int ms) override { statusSoon.push_back(ms); }
    void showNumericWindow() override { numericShown = true; }
    void numericTextChanged() override {}
    void closeNumericWindow() override
    {
        numericShown = false;
        ++numericCloses;
    }
    void openPlacementDialog() override { ++placementOpens; }
    // Answers of the colour dialog in turn; nothing (Cancel) when none is left.
    std::deque<std::optional<std::int32_t>> colors;
    std::optional<std::int32_t> colorDialog() override
    {
        if (colors.empty())
            return std::nullopt;
        auto c = colors.front();
        colors.pop_front();
        return c;
    }
};

class FakeLink : public ConsoleLink {
public:
    std::set<long> inboxes;
    long box = 1234;
    LinkResult result = LinkResult::Ok;
    std::vector<std::pair<long, std::string>> sent;
    std::vector<int> timeouts;
    // The console's answer to a status request, delivered inside the send.
    std::function<void(const std::string& text)> answer;

    bool isConsoleInbox(long handle) const override { return inboxes.count(handle) != 0; }
    LinkResult putText(long handle, const std::string& text, int timeoutMs) override
    {
        sent.emplace_back(handle, text);
        timeouts.push_back(timeoutMs);
        if (result == LinkResult::Ok && answer)
            answer(text);
        return result;
    }
    long callbackHandle() const override { return box; }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : sent)
            out.push_back(s.second);
        return out;
    }
};

class FakeTransport : public PanelTransport {
public:
    bool serialAvailable = true;
    int openedPort = 0;
    std::string openedSettings;
    std::string serialOut;
    int clears = 0;
    int state = 0;
    std::vector<std::string> tcpLog; // "close", "connect host:port", "send ..."
    bool pending = false;

    bool serialOpen = false;
    int serialCloses = 0;
    bool openSerial(int port, const std::string& settings) override
    {
        serialOpen = serialAvailable;
        openedPort = port;
        openedSettings = settings;
        return serialAvailable;
    }
    void closeSerial() override
    {
        serialOpen = false;
        ++serialCloses;
    }
    void serialWrite(const std::string& bytes) override { serialOut += bytes; }
    void serialClearInput() override { ++clears; }
    int tcpState() const override { return state; }
    void tcpClose() override
    {
        tcpLog.push_back("close");
        state = 0;
    }
    void tcpConnect(const std::string& host, int port) override
    {
        tcpLog.push_back("connect " + host + ":" + std::to_string(port));
        state = 6;
    }
    void tcpSend(const std::string& bytes) override { tcpLog.push_back("send " + bytes); }
    bool outputPending() const override { return pending; }
};

// A panel in a fresh program folder; the hand-off folder is "win" beside it.
// The console link is the fake unless a live one is given.
struct PanelRig {
    TempFolder dir;
    std::string app = dir.folder() + "app/";
    std::string win = dir.folder() + "win/";
    FakeClock clock;
    FakePrompts prompts;
    FakeWindow window;
    FakeLink link;
    FakeTransport transport;
    TouchPanel touch;

    explicit PanelRig(ConsoleLink* live = nullptr)
        : touch({clock, prompts, window, live ? *live : link, transport}, app, win)
    {
        EnsureFolder(app, 0700);
        EnsureFolder(win, 0700);
        window.onClose = [this] { touch.Unload(); };
    }
    // The hand-off file as a console on the panel's own program folder writes it.
    void writeHandOff(long inbox) const { writeHandOff(app, inbox); }
    // The hand-off file as the console writes it, naming folder and inbox.
    void writeHandOff(const std::string& folder, long inbox) const
    {
        std::string text = "[T directory]\r\n" + folder + "\r\n[T software version]\r\n 979 \r\n"
                           "[Active MidiIn Device Handle]\r\n 0 \r\n[Reserved]\r\n 0 \r\n[OEM Message Handle]\r\n " +
                           std::to_string(inbox) + " \r\n[OEM Message Handle for 1St Instance]\r\n 0 \r\n";
        WriteFileAtomically(win + "stagora.ini", text);
    }
    // A Touch.ini in the program folder from a panel.
    void writeTouchIni(const Panel& p) const { SaveTouchIni(p, app); }
};

// A rows x columns panel in a 9000 x 6000 window at 600, 300 whose buttons
// are visible, captioned "B<n>" and coloured 100 + n.
inline Panel GridPanel(int rows, int columns, const std::string& title)
{
    Panel p;
    p.Settings.Rows = std::int16_t(rows);
    p.Settings.Columns = std::int16_t(columns);
    p.Settings.MainWindowText = title;
    p.Settings.WindowWidth = 9000;
    p.Settings.WindowHeight = 6000;
    p.Settings.WindowTop = 300;
    p.Settings.WindowLeft = 600;
    for (long n = 1; n <= kPanelLastButton; ++n) {
        p.button(n).ButtonText = "B" + std::to_string(n);
        p.button(n).ButtonVisible = true;
        p.button(n).ButtonColor = 100 + std::int32_t(n);
    }
    return p;
}

// A status text as the console builds it: cue, chasers "01"/"00", group captions.
inline std::string StatusText(const std::vector<std::pair<int, std::string>>& groups, std::set<int> runningChasers)
{
    std::string s(24, '0');
    for (int c = 1; c <= 8; ++c)
        s += runningChasers.count(c) ? "01" : "00";
    std::string g(96, ' ');
    for (const auto& [group, caption] : groups)
        g.replace(std::size_t(2 * (group - 1)), 2, std::string(2 - caption.size(), ' ') + caption);
    return s + g;
}

} // namespace stagora::test
