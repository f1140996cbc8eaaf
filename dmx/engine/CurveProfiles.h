#pragma once
// The two user curves of dimmer types 5 and 6, read from profile files
// written by an outside curve editor.

#include <string>

namespace stagora {

struct ShowMemory;

// Loads profile5.prf and profile6.prf from the program folder; a missing
// file leaves that curve as the identity.
void LoadCurveProfiles(ShowMemory& mem);
// Fill CurveTable 0..255 (curve 5) or 256..511 (curve 6) from a profile
// file. Return false when the file cannot be opened (the curve is unchanged).
bool ReadProfile5(ShowMemory& mem, const std::string& path);
bool ReadProfile6(ShowMemory& mem, const std::string& path);

} // namespace stagora
