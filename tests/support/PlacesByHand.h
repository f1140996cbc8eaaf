#pragma once
// What the window tests under a window manager say of a frame and do to a
// window by the operator's hand: a frame as text, a window framed at a
// place, dragged there by its title bar, closed by Alt+F4 or its close
// button. Header only, for GoogleTest window tests on the xcb platform.

#include "support/OperatorHand.h"
#include "support/WindowFrames.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stagora::test {

inline std::string Text(const std::optional<QRect>& r)
{
    return r ? std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) + "x" +
                   std::to_string(r->height())
             : "no frame";
}

inline bool FramedAt(const QWidget* w, QPoint at)
{
    const auto frame = ManagerFrame(w);
    return w->isVisible() && frame && frame->topLeft() == at;
}

// Closed by the operator: Alt+F4 to the active window, or its close button.
inline void CloseByHand(QWidget* w, bool byKeys)
{
    const QPointer<QWidget> closing(w);
    if (byKeys) {
        ASSERT_TRUE(WaitSettled([w] { return w->isActiveWindow(); })) << "not active before Alt+F4";
        ASSERT_TRUE(TypeAltF4());
    } else {
        ASSERT_TRUE(ClickCloseButton(w));
    }
    ASSERT_TRUE(WaitSettled([closing] { return !closing || !closing->isVisible(); }))
        << (byKeys ? "Alt+F4" : "the close button") << " did not close it";
}

// Drawn in its frame, as the operator finds a window to take in hand; a
// panel opened from the console need not take the keyboard.
inline bool Drawn(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
           hand::FrameAndTop(w).has_value();
}

// Dragged to `to` by its title bar, shown there.
inline void DragTo(QWidget* w, QPoint to)
{
    ASSERT_TRUE(WaitSettled([w] { return Drawn(w); })) << Text(ManagerFrame(w));
    ASSERT_TRUE(DragByTitleBar(w, to)) << "not following a drag to " << to.x() << "," << to.y() << ": "
                                              << Text(ManagerFrame(w));
    ASSERT_TRUE(WaitSettled([w, to] { return FramedAt(w, to); }))
        << "dragged to " << to.x() << "," << to.y() << ": " << Text(ManagerFrame(w));
}

} // namespace stagora::test
