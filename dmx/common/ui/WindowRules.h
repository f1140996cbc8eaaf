#pragma once
// The rules every window of a program keeps, installed at once: the wheel
// makes no choice, and a window the program places lands on a screen.

namespace stagora {

// Once per program right after the QApplication is made; without a
// QApplication and on a second call it does nothing.
void InstallWindowRules();

} // namespace stagora
