#pragma once
// Emptying the show's stores, shared by the CLEAR lines of a show file and
// by opening a show. Tables keep their size; entries become 0 or empty.

namespace stagora {

struct ShowMemory;

// Numbers, texts, times, follow-on and levels of every cue slot (the
// running crossfade's slots included), optionally the strings and the
// effect parameters; no cue is left and none is on stage.
void ClearCueStore(ShowMemory& mem, bool strings, bool macroParameters);
// Group names and every row of group levels; all 48 groups in use.
void ClearGroupStore(ShowMemory& mem);
// Channel descriptions, plan positions and shapes, fixture objects and the
// channels' fixture marks.
void ClearChannelDescriptions(ShowMemory& mem);
// The same without the plan: descriptions, fixture objects and marks.
void ClearChannelData(ShowMemory& mem);
// The plan's spot positions and drawn shapes.
void ClearPlanPositions(ShowMemory& mem);
// Dimmer i driven by channel i at 100 % for channels 1..ChannelCount in the
// two stored patches, and in the active patch too when activeToo.
void SetIdentityPatches(ShowMemory& mem, bool activeToo);

} // namespace stagora
