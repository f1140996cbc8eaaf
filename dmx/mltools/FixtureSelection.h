#pragma once
// The Moving Light Selection Window (scann20) as a model: a check list of
// the show's fixtures whose ticks are the selection (each tick change runs
// the selection step at once), the seven whole-rig buttons, the 64 fixture
// groups recalled, stored and double-clicked by their labels, and the FGR
// command. The selection it keeps is the fixtures' Selected flags and the
// channels' marks; the window mirrors the model.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Prompts;
class Vozad;

class FixtureSelection {
public:
    static constexpr const char* kCaption = "Moving Light Selection Window";
    static constexpr int kGroups = 64;
    static constexpr Rgb kGroupCyan{0, 255, 255}, kGroupGreen{0, 255, 0};
    enum Button { SelectAll = 0, UnselectAll = 1, LightWindow = 2, Invert = 3, ActiveOnA = 4, ActiveOnB = 5,
                  FixturesToGroups = 6 };

    FixtureSelection(ShowMemory& mem, Prompts& prompts, Vozad& lightWindow);
    FixtureSelection(const FixtureSelection&) = delete;
    FixtureSelection& operator=(const FixtureSelection&) = delete;

    // Loaded by its first showing or the first call into it; unloaded by a
    // close and by the main window's fixture list rebuild.
    void Load();
    void Unload();
    bool Loaded() const { return loaded_; }

    // scann20.aggiornacomboscanners: the list from the fixtures' flags, the
    // group captions from their stored names.
    void aggiornacomboscanners();

    int lineCount() const { return int(lines_.size()); }
    bool ticked(int p) const { return p >= 0 && p < lineCount() && lines_[std::size_t(p)].ticked; }
    const std::string& lineText(int p) const;
    // A tick set by the user or by code: a change runs the selection step.
    void setTick(int p, bool ticked);
    // The selection step for the fixture at list position p.
    void selezione(int p);

    void FixtureSelectionButtonClick(int index);
    // Button 1 recalls, 2 stores; any other does nothing.
    void FixtureGroupMouseDown(int group, int button);
    void GroupDoubleClick(int group);
    // FGR: exactly the members of the group in CommandLine.
    void RunFixtureGroupCommand();

    const std::string& groupCaption(int g) const { return captions_[index(g)]; }
    Rgb groupColour(int g) const { return colours_[index(g)]; }
    static std::string DefaultGroupCaption(int g);

    // Hooks: the shell's escape and selection range, the plan's focus, the
    // fader screen's fixture-group buttons and the window.
    std::function<void()> EscapeAll, AddRangeToSelection, FocusPlan;
    std::function<void(int group, Rgb colour)> onFixGrColour;
    std::function<void()> onView;

private:
    struct Line {
        std::string text;
        bool ticked = false;
    };
    static std::size_t index(int g) { return std::size_t(g >= 1 && g <= kGroups ? g : 0); }
    void ensureLoaded()
    {
        if (!loaded_)
            Load();
    }
    // A line's tick and its fixture's selection, without showing the list:
    // loops show it once at their end. False when the tick stood already.
    bool tick(int p, bool on);
    void view()
    {
        if (onView)
            onView();
    }
    void escapeWhilePlanShown();
    void setGroupColour(int g, Rgb colour);
    void showFirstSelected();
    void recall(int g);
    void store(int g);

    ShowMemory& mem_;
    Prompts& prompts_;
    Vozad& lightWindow_;
    bool loaded_ = false;
    std::vector<Line> lines_;
    std::array<std::string, kGroups + 1> captions_;
    std::array<Rgb, kGroups + 1> colours_{};
};

} // namespace stagora
