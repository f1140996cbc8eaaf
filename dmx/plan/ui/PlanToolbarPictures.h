#pragma once
// The pictures of the plan toolbar's buttons, drawn here at 20 x 20 pixels.

#include <QIcon>

namespace stagora {

// Button index's picture; null for the buttons the user never sees.
QIcon PlanButtonPicture(int index);

} // namespace stagora
