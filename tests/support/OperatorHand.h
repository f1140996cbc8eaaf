#pragma once
// The operator's hand on a window under a window manager: the pointer and
// the keys go through the X server (XTest), so the manager itself does what
// it does for a person: a press on the title bar and a drag, a drag of the
// frame's corner, a click on the close button, Alt+F4. Header only, for
// window tests run on the xcb platform under a window manager.

#include "platform/x11/X11Keyboard.h"
#include "support/WindowFrames.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace stagora::test {

namespace hand {

inline void Send(std::uint8_t type, std::uint8_t detail, QPoint at = {})
{
    xcb_connection_t* c = XConnection();
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE,
                        std::int16_t(at.x()), std::int16_t(at.y()), 0);
    SyncWithServer();
}

// Waits until no other client holds the pointer, as a hand's next press
// comes only once the manager has let go of the last one: a manager that
// moves or sizes a window holds the pointer until it has read the button's
// release, and a press that comes before then goes to that hold, not to
// what lies under the pointer. Tried by taking the pointer for a moment;
// false when it stays held for 30 s.
inline bool LetGo()
{
    xcb_connection_t* c = XConnection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (QDeadlineTimer deadline(30000);;) {
        xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
            c, xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                XCB_CURRENT_TIME),
            nullptr);
        const bool taken = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
        if (taken) {
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            SyncWithServer();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// w's frame and the height of its top edge (title bar and border), once the
// manager has framed it.
inline std::optional<std::pair<QRect, int>> FrameAndTop(const QWidget* w)
{
    const std::optional<QRect> frame = ManagerFrame(w);
    if (!frame || !w->windowHandle())
        return std::nullopt;
    const int top = w->windowHandle()->frameMargins().top();
    if (top <= 0)
        return std::nullopt;
    return std::make_pair(*frame, top);
}

// Presses the left button at `at` and drags to `to` in steps, as a hand
// does with an eye on the window: each step once the window has followed
// the one before (`follows`, given where the pointer is); then lets go. A
// manager takes the drag in from a move or two; where the window has not
// followed, the pointer stirs by one and comes back, as a hand's does.
// False when the window did not follow.
inline bool Drag(QPoint at, QPoint to, const std::function<bool(QPoint)>& follows)
{
    constexpr int kSteps = 8;
    // A loaded manager now and then takes no drag from a press that comes
    // just after another drag: where the window has not stirred at all, the
    // hand lets go, waits past a double click, and takes hold again.
    for (int hold = 1;; ++hold) {
        if (!LetGo())
            return false;
        Send(XCB_MOTION_NOTIFY, 0, at);
        Send(XCB_BUTTON_PRESS, 1);
        const QPoint first = at + (to - at) / kSteps;
        bool taken = false;
        for (QDeadlineTimer deadline(10000); !taken && !deadline.hasExpired();) {
            Send(XCB_MOTION_NOTIFY, 0, first);
            taken = WaitSettled([&follows, first] { return follows(first); }, 1);
            if (!taken)
                Send(XCB_MOTION_NOTIFY, 0, first + QPoint(1, 1));
        }
        if (taken || hold == 3)
            break;
        Send(XCB_MOTION_NOTIFY, 0, at);
        Send(XCB_BUTTON_RELEASE, 1);
        if (!WaitSettled([&follows, at] { return follows(at); }, 5))
            return false;
        WaitSettled([] { return false; }, 1);
    }
    bool followed = true;
    for (int i = 1; i <= kSteps && followed; ++i) {
        const QPoint pointer = at + (to - at) * i / kSteps;
        Send(XCB_MOTION_NOTIFY, 0, pointer);
        followed = false;
        for (QDeadlineTimer deadline(30000); !followed && !deadline.hasExpired();) {
            followed = WaitSettled([&follows, pointer] { return follows(pointer); }, 1);
            if (!followed) {
                Send(XCB_MOTION_NOTIFY, 0, pointer + QPoint(1, 1));
                Send(XCB_MOTION_NOTIFY, 0, pointer);
            }
        }
    }
    Send(XCB_BUTTON_RELEASE, 1);
    return followed;
}

} // namespace hand

// Whether w is shown as the operator finds a window to take in hand: drawn
// in its frame, and active.
inline bool Handy(const QWidget* w)
{
    return w->isVisible() && w->isActiveWindow() && w->windowHandle() && w->windowHandle()->isExposed() &&
           hand::FrameAndTop(w).has_value();
}

namespace hand {

// A window that is still being put in its place as it opens can move
// under the hand: where a drag was not followed and the frame is no longer
// where the hand took it, the hand takes hold afresh where it now is.
inline bool DragFrame(const QWidget* w, const std::function<bool(const std::pair<QRect, int>&)>& drag)
{
    for (int grip = 1;; ++grip) {
        const auto frame = FrameAndTop(w);
        if (!frame)
            return false;
        if (drag(*frame))
            return true;
        if (grip == 3 || ManagerFrame(w) == frame->first)
            return false;
    }
}

} // namespace hand

// Drags w by the middle of its title bar until its frame's top left corner
// is at `to`; false when w has no frame or does not follow.
inline bool DragByTitleBar(const QWidget* w, QPoint to)
{
    return hand::DragFrame(w, [w, to](const std::pair<QRect, int>& frame) {
        const QPoint grip(frame.first.x() + frame.first.width() / 2, frame.first.y() + frame.second / 2);
        const QPoint from = frame.first.topLeft();
        return hand::Drag(grip, grip + (to - from), [w, grip, from](QPoint pointer) {
            const std::optional<QRect> now = ManagerFrame(w);
            return now && now->topLeft() == from + (pointer - grip);
        });
    });
}

// Drags the bottom right corner of w's frame until the frame is `size`;
// false when w has no frame or does not follow.
inline bool DragFrameCorner(const QWidget* w, QSize size)
{
    return hand::DragFrame(w, [w, size](const std::pair<QRect, int>& frame) {
        // Just inside the corner: the manager's handle there sizes both ways.
        const QPoint grip = frame.first.bottomRight() - QPoint(2, 2);
        const QRect from = frame.first;
        return hand::Drag(grip, grip + QPoint(size.width() - from.width(), size.height() - from.height()),
                          [w, grip, from](QPoint pointer) {
                              const std::optional<QRect> now = ManagerFrame(w);
                              return now && now->topLeft() == from.topLeft() &&
                                     now->size() ==
                                         from.size() + QSize(pointer.x() - grip.x(), pointer.y() - grip.y());
                          });
    });
}

// Clicks the close button at the right end of w's title bar; false when w
// has no frame or the manager keeps hold of the pointer.
inline bool ClickCloseButton(const QWidget* w)
{
    if (!hand::LetGo())
        return false;
    const auto frame = hand::FrameAndTop(w);
    if (!frame)
        return false;
    // The button is about as wide as the bar is high, its middle half a bar
    // in from the frame's right edge.
    const QPoint button(frame->first.right() - frame->second / 2, frame->first.y() + frame->second / 2);
    hand::Send(XCB_MOTION_NOTIFY, 0, button);
    hand::Send(XCB_BUTTON_PRESS, 1);
    hand::Send(XCB_BUTTON_RELEASE, 1);
    return true;
}

// Alt+F4 typed to the window that has the keyboard; false when the
// display's keyboard map has no such keys or the manager keeps hold of the
// pointer.
inline bool TypeAltF4()
{
    x11::Keyboard keys;
    const auto alt = keys.keyForKeysym(0xffe9); // Alt_L
    const auto f4 = keys.keyForKeysym(0xffc1);  // F4
    if (!keys.ready() || !alt || !f4 || !hand::LetGo())
        return false;
    keys.press(*alt, true);
    keys.press(*f4, true);
    keys.press(*f4, false);
    keys.press(*alt, false);
    keys.sync();
    return true;
}

} // namespace stagora::test
