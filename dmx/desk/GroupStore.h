#pragma once
// The 48 submaster groups: their faders, the merge of every group's scaled
// levels into the group layer (highest wins; in LTP mode the moving-light
// channels follow the group moved last), the group blackout, storing a
// preset into a group, the bulk assignments channel n / cue n to group n,
// and `aggiornaform`, which puts the faders where the stored percentages say.
// Row r of the group table is GroupLevels(ch, r): content g, scaled -g,
// merged 0; column kGroupPercentColumn (past every channel) holds a percentage.

#include "dmx/engine/Controls.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/Ports.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;
class CueStore;
class FaderDesk;
class Output;

// The level buttons' colour while a group is up.
inline constexpr Rgb kGroupUp = kMagenta;

class GroupStore {
public:
    GroupStore(ShowMemory& mem, Output& output, Prompts& prompts, ConsoleViews& views, CueStore& cues,
               FaderDesk& desk);
    GroupStore(const GroupStore&) = delete;
    GroupStore& operator=(const GroupStore&) = delete;

    // Group g's fader changed (by the operator or by code): scale, merge, send.
    void MergeGroups(int g);
    // "Black&0ut  Gr.": every scaled row and percentage to 0, the layer to 0,
    // a send, then every raised fader back to zero.
    void BlackoutGroups();
    // Every fader from its stored percentage; the number labels shown.
    void aggiornaform();
    void StorePresetAInGroup() { storePreset(true); }
    void StorePresetBInGroup() { storePreset(false); }
    // "&Chan->Groups" and "&Cues->Groups", each after a Yes.
    void ChannelsToGroups();
    void CuesToGroups();

    // A channel that follows the last moved group in LTP mode: a moving
    // light's channel (beam text "SCAN...") merged by last change.
    bool IsLtpChannel(long ch) const;
    // Fader factor (255 - value) / 255 in single precision.
    float FaderFactor(int g) const;
    SliderControl* Fader(int g) { return g >= 1 && g <= 48 ? &VScroll1[std::size_t(g)] : nullptr; }
    int FaderValue(int g) const { return g >= 1 && g <= 48 ? VScroll1[std::size_t(g)].value() : 255; }

    // Group faders 1..48: 0 full .. 255 zero.
    std::array<SliderControl, 49> VScroll1;
    // Level buttons above the faders: the level text while a group is up.
    std::array<LabelControl, 49> level1;
    // Group-number labels under the faders, hidden until aggiornaform.
    std::array<LabelControl, 49> Numerofader1;

    // The vertical name labels are the panel's: redrawn after aggiornaform.
    std::function<void()> DrawVerticalLabelsGR;
    // The movement generator window's settings when storing Preset A; an
    // unset hook or type 0 keeps the group's macro parameters.
    std::function<std::optional<MovementSettings>()> GeneratorSettings;

private:
    void mergeHtp(int g, float f);
    void mergeLtp(int g, float f);
    void showLevel(int g);
    void storePreset(bool presetA);
    bool askAssign(const std::string& line);
    std::string message(int n) const;

    ShowMemory& mem_;
    Output& output_;
    Prompts& prompts_;
    ConsoleViews& views_;
    CueStore& cues_;
    FaderDesk& desk_;
};

} // namespace stagora
