#pragma once
// What the X server shows of a program's own top-level windows under a
// window manager: the frame the manager put round a window, and moves made
// the way the operator makes them (through the manager). For window tests
// run on the xcb platform; header only, over the application's own
// connection to the server.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

namespace stagora::test {

inline xcb_connection_t* XConnection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A round trip: every request made before it has been handled by the server.
inline void SyncWithServer()
{
    if (xcb_connection_t* c = XConnection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The frame the window manager made round w's window, as the server has it
// now; none when w has no X window yet or the manager has not taken it in.
inline std::optional<QRect> ManagerFrame(const QWidget* w)
{
    if (!w->windowHandle() || !w->windowHandle()->handle())
        return std::nullopt;
    const auto f = x11::ManagerFrame(XConnection(), x11::WindowId(w->windowHandle()->winId()));
    return f ? std::optional<QRect>(QRect(f->x, f->y, f->width, f->height)) : std::nullopt;
}

// Asks the window manager to move or size w as the operator's drag does:
// `given` says which of x, y, width and height (bits 8 to 11) are asked for.
inline void MoveResizeAsTheOperator(const QWidget* w, std::uint32_t given, QRect to)
{
    xcb_connection_t* c = XConnection();
    if (!c || !w->windowHandle())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char name[] = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(w->windowHandle()->winId());
    e.type = atom->atom;
    std::free(atom);
    // North-west gravity, from the user (a pager or a drag).
    e.data.data32[0] = 1 | given | (2u << 12);
    e.data.data32[1] = std::uint32_t(to.x());
    e.data.data32[2] = std::uint32_t(to.y());
    e.data.data32[3] = std::uint32_t(to.width());
    e.data.data32[4] = std::uint32_t(to.height());
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// Asks the window manager to put w's frame with its top left corner at
// `at`, as the operator's drag does.
inline void MoveFrameAsTheOperator(const QWidget* w, QPoint at)
{
    MoveResizeAsTheOperator(w, (1u << 8) | (1u << 9), QRect(at, QSize()));
}

// Asks the window manager to size w (less its frame) as the operator's
// drag of its right and bottom edges does: the frame's corner stays where
// it is (asked for a size alone, the manager moves the frame by its edges).
inline void ResizeAsTheOperator(const QWidget* w, QSize size)
{
    const std::optional<QRect> frame = ManagerFrame(w);
    if (!frame) {
        MoveResizeAsTheOperator(w, (1u << 10) | (1u << 11), QRect(QPoint(), size));
        return;
    }
    MoveResizeAsTheOperator(w, (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11), QRect(frame->topLeft(), size));
}

// Runs the event loop until `done` holds and still holds once the server
// and the program have handled everything that came of it; false when that
// did not happen within `seconds`.
inline bool WaitSettled(const std::function<bool()>& done, int seconds = 30)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
        if (!done())
            continue;
        SyncWithServer();
        QApplication::processEvents();
        SyncWithServer();
        QApplication::processEvents();
        if (done())
            return true;
    }
    return false;
}

} // namespace stagora::test
