#pragma once
// The HTML status page "OVLStatus.HTM" for an outside viewer: edition and
// version, the show file, the time, the cues on stage and next, the levels
// sent and the configuration. Rewritten whole by WRI and after every open.

#include <string>

namespace stagora {

struct ShowMemory;

struct StatusReportNames {
    std::string BrandProductName, BrandShortName, BrandTitle;
    std::string now;           // the local date and time as the host writes them
    std::string activeMemory;  // the fader screen's current-cue list text
    std::string nextMemory;    // its next-cue list text
};

// The page as bytes. Texts of the show (file names, cue lines) are escaped
// for HTML; the output levels are read from the third block of ExternalMap,
// which the caller refreshes first when MapExternalMemory is above 0.
std::string StatusReportText(const ShowMemory& mem, const StatusReportNames& names);
// Writes the page as "OVLStatus.HTM" in the program folder; false when it
// cannot be written (nothing is reported).
bool WriteStatusReportFile(const ShowMemory& mem, const std::string& page);

// & < > and " as HTML entities.
std::string HtmlEscape(const std::string& text);

} // namespace stagora
