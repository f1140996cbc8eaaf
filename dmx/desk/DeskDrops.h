#pragma once
// What the fader screen does with a drop: a group onto Preset A or B,
// channels or fixtures from Preset A into the cue selected in Preset B's
// list (or every cue from the current one to it), and the trash, which
// deletes a channel's description, a fixture, a cue, a group or a
// channel's plan positions after a question. Also the fader screen's small
// buttons that hand over to other windows: the trash click, the group
// buttons' hover text and the fixture-group buttons.

#include "dmx/engine/Ports.h"

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class CueStore;
class FaderDesk;

class DeskDrops {
public:
    DeskDrops(ShowMemory& mem, Prompts& prompts, FaderDesk& desk, CueStore& cues);
    DeskDrops(const DeskDrops&) = delete;
    DeskDrops& operator=(const DeskDrops&) = delete;

    // Preset A's cue list, faders and number labels.
    void DragOnPresetA();
    // The Preset A frame itself: the same without a send.
    void DropOnPresetAFrame();
    // The Preset B frame, its cue list, faders and number labels.
    void DragOnPresetB();
    // A press on the Preset B frame starts a drag of Preset B's cue.
    void PresetBFrameMouseDown();
    void DropOnTrash();
    void TrashClick();

    // Tool tip texts of the fader screen's group button i and fixture-group button n.
    std::string GroupButtonTooltip(int i) const;
    std::string FixtureGroupTooltip(int n) const;
    void FixtureGroupClick(int n);
    void FixtureGroupDoubleClick(int n);
    // A press on the "Fixture Group" frame: left shows the selection window,
    // right also selects the fixtures active on Preset A.
    void FixtureFrameMouseDown(bool left, bool right);

    // ---- Other windows; an unset one is not built yet ----
    std::function<int()> ToolbarFixtureEntry;     // the toolbar list's chosen entry
    std::function<void()> RebuildFixtureList;     // the toolbar's aggiornacomboscanners
    std::function<void()> HideMovingLightWindow;
    std::function<void()> WriteConfig;            // configuration and the whole show autosaved
    std::function<void()> ShowDeletePanel;
    std::function<void()> ReopenPlan;             // the 2D plan closed and shown again
    // The fixture selection window.
    std::function<void()> ShowFixtureSelection;
    std::function<void()> MinimiseFixtureSelection;
    std::function<void(int group)> FixtureGroupMouseDown;
    std::function<void(int button)> FixtureSelectionButtonClick;

private:
    bool ask(const std::string& text);
    void addGroupTo(bool presetA);
    bool askAddGroup(char preset, bool withBreak);
    void clearDescription(long c);
    void clearPlanPositions(long c);
    bool isIntensity(long c) const;
    void writeChannel(int k, long c, bool intensityZero);
    void copyEffects(int k, int source);
    bool cueRange(int target, int& first, int& last) const;

    ShowMemory& mem_;
    Prompts& prompts_;
    FaderDesk& desk_;
    CueStore& cues_;
};

} // namespace stagora
