#pragma once
// Moving-light presets are cues whose text begins with a family code and a
// preset number ("PP1 Center Stage"). This is how a preset is named, found
// and listed, and which channels each family takes from it.

#include <string>
#include <string_view>
#include <vector>

namespace stagora {

struct ShowMemory;

// The families in the order of the preset tabs (tab index 1..5).
enum PresetFamily { kPositionFamily = 1, kColourFamily, kGoboFamily, kFramingFamily, kAllFamily };

// The code a tab searches ("PP", "CP", "GP", "GP", "AP"); empty for another tab.
std::string PresetCode(int family);
// The text the preset list shows after a tab filled it.
std::string PresetListHeading(int family);
// The family a code names when a command gives it (PP, CP, GP, AP, any
// case); 0 for anything else.
int FamilyOfCode(std::string_view code);

// The key of preset n of a code: the code and the first two characters of
// n's digits followed by a blank ("PP1 ", "PP12").
std::string PresetKey(std::string_view code, long n);
// The cue text names the key: its first four characters, a blank added and
// upper-cased, equal it.
bool NamesPreset(std::string_view cueText, std::string_view key);
// The first cue (index 1..CueCount) naming preset n of the code; 0 when none.
long FindPresetCue(const ShowMemory& mem, std::string_view code, long n);
// The cues whose text begins with the code's two letters.
long FamilyCount(const ShowMemory& mem, std::string_view code);

struct PresetEntry {
    std::string text;
    long cue = 0;
};
// The preset list of a tab: the family's presets by number, then by cue
// index, followed for tabs 1..4 by the all-parameters presets.
std::vector<PresetEntry> PresetList(const ShowMemory& mem, int family);

// Channel c of the fixture shown takes the family's level (position is
// chosen by address, not here).
bool ShownFixtureTakes(int family, std::string_view label);
// A channel of a selected fixture takes the family's level: the label's
// length as stored first, then its trimmed, upper-cased head.
bool SelectedFixturesTake(int family, std::string_view label);

} // namespace stagora
