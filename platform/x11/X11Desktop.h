#pragma once
// Top-level windows of any program on an X11 display: listed front to back
// with their titles, activated, moved, made translucent and asked to close.
// With a window manager the list is its client stacking (EWMH); without one
// (a bare server) it is the root's children in stacking order.
//
// All calls are safe from any thread; none throws. Titles are UTF-8.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace stagora::x11 {

using WindowId = std::uint32_t;

struct TopWindow {
    WindowId id = 0;
    std::string title; // UTF-8, empty when the window has none
};

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window manager's frame round `window` is on the screen now, as
// the server has it: the root's child that holds the window, its border
// included. None while the window is itself the root's child (not framed
// yet, or no window manager) and when the server does not answer. Over the
// caller's own connection, so that it follows the caller's requests.
std::optional<Frame> ManagerFrame(xcb_connection_t* connection, WindowId window);

class Desktop {
public:
    // displayName empty: $DISPLAY.
    explicit Desktop(const std::string& displayName = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return conn_ != nullptr; }
    // Why there is no connection (empty when connected).
    const std::string& error() const { return error_; }
    bool hasWindowManager();

    // Top-level windows, the front-most first, hidden ones included.
    std::vector<TopWindow> windows();
    std::string title(WindowId window);
    // Restores a minimised window, raises it and gives it the focus.
    bool activate(WindowId window);
    bool move(WindowId window, int left, int top, int width, int height);
    // 255 opaque .. 0 invisible, as the compositor's opacity hint.
    bool setOpacity(WindowId window, std::uint8_t alpha);
    // The polite close request: the window's own delete protocol, or the
    // window manager's close. A window that takes neither is left alone.
    bool close(WindowId window);
    // Whether the window's state says it is kept above the others; none
    // when the display or the window tells nothing.
    std::optional<bool> keptAbove(WindowId window);

private:
    struct Atoms;
    std::vector<WindowId> stacking();
    bool windowExists(WindowId window);

    std::mutex mutex_;
    xcb_connection_t* conn_ = nullptr;
    std::uint32_t root_ = 0;
    std::unique_ptr<Atoms> atoms_;
    std::string error_;
};

} // namespace stagora::x11
