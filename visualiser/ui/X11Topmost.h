#pragma once
// Whether the window system keeps a top-level window above the others, as
// it tells on X11 (so a change made by another program is seen too); none
// where it tells nothing (other platforms, offscreen).

#include <optional>

class QWidget;

namespace stagora::vis {

std::optional<bool> X11WindowAbove(const QWidget& window);

} // namespace stagora::vis
