#pragma once
// Finding a top-level window by a word of its title, front to back: the
// windows of our own programs on the message layer first, then every
// window on the display. Found windows are activated, moved, made
// translucent and asked to close; KIL closes one.

#include <cstdint>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class StatusPanels;

namespace winmsg {
class Hub;
}

// Other programs' windows on the display (X11 in the program). Titles are
// 8-bit text. Called on the window thread only.
class DesktopWindows {
public:
    struct Window {
        std::uint32_t id = 0;
        std::string title;
    };
    virtual ~DesktopWindows() = default;
    // Why windows cannot be reached here; empty when they can.
    virtual std::string unavailable() const = 0;
    // Top-level windows, the front-most first, hidden ones included.
    virtual std::vector<Window> windows() = 0;
    // Restores a minimised window and brings it to the front with the focus.
    virtual bool activate(std::uint32_t id) = 0;
    virtual bool move(std::uint32_t id, int left, int top, int width, int height) = 0;
    // 0 invisible .. 255 opaque; false where translucent windows are not possible.
    virtual bool setAlpha(std::uint32_t id, int alpha) = 0;
    virtual bool canSetAlpha() const = 0;
    // One colour of the window made transparent; false where that is not possible.
    virtual bool setColourKey(std::uint32_t id, std::uint32_t rgb) = 0;
    virtual bool canKeyColour() const = 0;
    virtual bool close(std::uint32_t id) = 0;
};

// A desktop with no windows to reach (no X11 display: Wayland, offscreen).
class NoDesktopWindows final : public DesktopWindows {
public:
    explicit NoDesktopWindows(std::string why) : why_(std::move(why)) {}
    std::string unavailable() const override { return why_; }
    std::vector<Window> windows() override { return {}; }
    bool activate(std::uint32_t) override { return false; }
    bool move(std::uint32_t, int, int, int, int) override { return false; }
    bool setAlpha(std::uint32_t, int) override { return false; }
    bool canSetAlpha() const override { return false; }
    bool setColourKey(std::uint32_t, std::uint32_t) override { return false; }
    bool canKeyColour() const override { return false; }
    bool close(std::uint32_t) override { return false; }

private:
    std::string why_;
};

struct FoundWindow {
    enum class Kind { None, Own, Desktop };
    Kind kind = Kind::None; // Own: a window of our programs on the message layer
    std::uint32_t id = 0;   // its message-layer handle or display window
    std::string title;
    explicit operator bool() const { return kind != Kind::None; }
};

// How a title matches the text sought.
enum class TitleMatch { StartsWith = 0, Contains = 1, Equals = 2 };

class WindowFinder {
public:
    WindowFinder(ShowMemory& mem, StatusPanels& status, winmsg::Hub& hub, DesktopWindows& desktop);
    WindowFinder(const WindowFinder&) = delete;
    WindowFinder& operator=(const WindowFinder&) = delete;

    void setDesktop(DesktopWindows& desktop) { desktop_ = &desktop; }
    DesktopWindows& desktop() { return *desktop_; }
    // The console's main window on the display; it is never closed, moved or
    // made transparent by a command.
    std::uint32_t consoleMainWindow = 0;

    // The first window whose title matches; caseFlag 0 compares without
    // regard to case. Moves nothing.
    FoundWindow EnumerateWindowsByTitle(const std::string& text, TitleMatch mode, int caseFlag);
    // The same, then restored and brought to the front.
    FoundWindow FindWindowByTitle(const std::string& text, TitleMatch mode, int caseFlag);
    bool IsConsoleMainWindow(const FoundWindow& window) const;

    bool Activate(const FoundWindow& window);
    bool Move(const FoundWindow& window, int left, int top, int width, int height);
    bool SetAlpha(const FoundWindow& window, int alpha);
    bool SetColourKey(const FoundWindow& window, std::uint32_t rgb);
    bool Close(const FoundWindow& window);

    // KIL: the window whose title holds the line's second word, in any case.
    void CloseWindowByTitle(const std::string& line);
    // The same for a given text (the player's earlier window).
    void CloseWindowByTitleText(const std::string& text);
    // Panel 1 says that windows of other programs cannot be reached here;
    // false when they can.
    bool SayWhenUnreachable(const std::string& head);

private:
    // The display's window of one of our own, found by its title.
    std::uint32_t desktopIdOf(const FoundWindow& window);
    void closeFound(const std::string& text);

    ShowMemory& mem_;
    StatusPanels& status_;
    winmsg::Hub& hub_;
    DesktopWindows* desktop_;
};

} // namespace stagora
