#pragma once
// The mouse wheel never makes a choice. An operator rolls it over the desk
// all show long: over a drop-down list, a tab bar or a spin box it has not
// focused, a roll would load a cue, recall a preset or change a setting
// live. For every window of a program the rule is one application filter:
// over such a control the wheel is handed on to what lies beneath it (a
// surrounding scroll area still scrolls), and it never focuses one. A list
// opened by the operator, and keys on the focused control, still choose;
// a focused spin box still takes the wheel; faders, sliders and windows
// that read the wheel themselves keep it.

class QWidget;

namespace stagora {

// Installs the rule on the running application, once per program right
// after the QApplication is made. Without a QApplication (a program run
// without windows) and on a second call it does nothing.
void InstallWheelGuard();

// The control the wheel over w is kept from, or nullptr when w may take it:
// w itself or the control it is part of, within w's window.
QWidget* WheelKeptFrom(QWidget* w);

} // namespace stagora
