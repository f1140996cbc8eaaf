#pragma once
// The rules every window of a program keeps, installed at once: the wheel
// makes no choice, a window the program places lands on a screen, and a
// window's title shows whole in its title bar.

namespace stagora {

// Once per program right after the QApplication is made; without a
// QApplication and on a second call it does nothing.
void InstallWindowRules();

} // namespace stagora
