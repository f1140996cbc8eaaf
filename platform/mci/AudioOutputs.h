#pragma once
// The system's audio outputs, as the media layer can play to them.

#include <string>
#include <vector>

namespace stagora::mci {

// Their descriptions (UTF-8), the default output's place kept as the system
// lists it; empty without any output.
std::vector<std::string> AudioOutputNames();

} // namespace stagora::mci
