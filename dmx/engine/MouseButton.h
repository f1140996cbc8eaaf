#pragma once
// The mouse button a press on a console control was made with.

namespace stagora {

enum class MouseButton { Left, Right, Middle };

} // namespace stagora
