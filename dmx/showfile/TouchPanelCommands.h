#pragma once
// The console reads the command of every button of the touch panel's file
// "Touch.ini", so that DMX input and the joystick can fire the same
// commands as the panel. The console never writes that file.

namespace stagora {

struct ShowMemory;

inline constexpr const char* kTouchPanelFileName = "Touch.ini";

// Fills TouchButtonCommands 0..100 from AppFolder + Touch.ini; buttons the
// file does not reach (or no file) keep their commands.
void ReadTouchPanelCommands(ShowMemory& mem);

} // namespace stagora
