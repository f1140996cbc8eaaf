#pragma once
// Re-recording a position or all-parameter preset carries the change into
// every cue built on it: a selected fixture that stands exactly at the old
// preset position in a cue (compared with PresetABackup) is moved to the new
// one (PresetA); the all-parameter form also carries the fixture's other
// non-intensity channels that still hold the old values. The autosaved show
// is copied to "OVLBackup.asc" first, and the operator hears the outcome.

namespace stagora {

struct ShowMemory;
class ConsoleViews;
class Prompts;

// Position presets: pan and tilt only.
void RecalibratePresets(ShowMemory& mem, Prompts& prompts, ConsoleViews& views);
// All-parameter presets: pan and tilt, then the fixture's other channels.
void RecalibrateAPPresets(ShowMemory& mem, Prompts& prompts, ConsoleViews& views);

} // namespace stagora
