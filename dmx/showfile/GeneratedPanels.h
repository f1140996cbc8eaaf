#pragma once
// Ready-made panels. Each sets the grid size and the title, then six fields
// of every grid button (visible, no picture, font, command, text, colour);
// everything else, the template and the records beyond the grid included,
// keeps its value. The caller rebuilds the grid.

#include "dmx/showfile/PanelModel.h"

#include <string>

namespace stagora {

class Prompts;

// 10 x 8: cues 1-56, chaser toggles, group up and down buttons.
void DefaultPanel(Panel& panel, const std::string& brandFullName);
// 12 x 8: fixture groups and the presets of the moving-light window.
void PresetPanel(Panel& panel, const std::string& brandFullName);
// 10 x 10: play and learn buttons for 50 memories of an infrared expander on
// the serial port the user names. Cancelled, or answered without a whole
// number: false, and the panel stays as it was.
bool LearnIR(Panel& panel, const std::string& brandFullName, Prompts& prompts);

} // namespace stagora
