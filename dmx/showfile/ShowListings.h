#pragma once
// The show as plain text for printing: the complete listing (patch, groups,
// cues with their levels and differences, chasers, channel descriptions
// with the load) and the cue list alone. Both are reports: they are laid out
// for reading and are not read back as a show.

#include "dmx/showfile/ShowFilePorts.h"

#include <string>

namespace stagora {

struct ShowMemory;

std::string ShowListingText(const ShowMemory& mem, const ShowFileServices& services);
std::string CueListText(const ShowMemory& mem, const ShowFileServices& services);

// Write the listing to path (used as given, its case kept), replacing an
// older file. False when it cannot be written; nothing is reported.
bool PrintShowListing(const ShowMemory& mem, const ShowFileServices& services, const std::string& path);
bool PrintCueList(const ShowMemory& mem, const ShowFileServices& services, const std::string& path);

} // namespace stagora
