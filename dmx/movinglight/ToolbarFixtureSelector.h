#pragma once
// The main window's toolbar fixture list (Combo1) and its "+" drag button
// (Command1). The list's rebuild finds and numbers every fixture of the show:
// it walks the channels, builds each fixture object and lists it; entry 0 is
// "All Scanners", entry k is fixture k. Picking an entry shows that fixture
// in the Moving Light Window; "+" carries the fixture, or all selected
// fixtures, to the fader screen by dragging, and marks or selects on a click.

#include <functional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class MovingLightViews;

class ToolbarFixtureSelector {
public:
    static constexpr const char* kAllScanners = "All Scanners";
    static constexpr const char* kPlusToolTip = "Drag Scanners on Preset B";
    // The Moving Light Window's size when a fixture is picked (twips).
    static constexpr long kLightWindowWidth = 9570, kLightWindowHeight = 6920;
    static constexpr int kLeftButton = 1;

    // views may be null: then nothing is shown, as before any window exists.
    explicit ToolbarFixtureSelector(ShowMemory& mem, MovingLightViews* views = nullptr);
    ToolbarFixtureSelector(const ToolbarFixtureSelector&) = delete;
    ToolbarFixtureSelector& operator=(const ToolbarFixtureSelector&) = delete;

    void setViews(MovingLightViews* views) { views_ = views; }
    MovingLightViews* views() const { return views_; }

    // Entries name the fixtures (Name) when the main window is full width,
    // else their first channel's beam text. Taken at the next rebuild.
    void SetFullWidth(bool fullWidth) { fullWidth_ = fullWidth; }
    bool FullWidth() const { return fullWidth_; }

    // DMXMAIN.aggiornacomboscanners: every fixture object and the list anew;
    // ends with entry 0 chosen and CurrentFixture 0.
    void aggiornacomboscanners();

    // The list's Click: entry index (-1 none). False for an index the list does not hold.
    bool SelectToolbarFixture(int index);

    // "+" pressed with a mouse button (1 left), dropped on itself, clicked.
    void PlusMouseDown(int button);
    void PlusDragDrop();
    void PlusClick();

    // What a drag from "+" carries, as the last press set it.
    int DragSource() const;

    const std::vector<std::string>& Entries() const { return entries_; }
    int ListIndex() const { return listIndex_; }

    // The window mirrors the entries and the chosen one.
    std::function<void()> onView;

private:
    MovingLightViews& lightViews() const;
    void view()
    {
        if (onView)
            onView();
    }
    ShowMemory& mem_;
    MovingLightViews* views_;
    bool fullWidth_ = false;
    std::vector<std::string> entries_;
    int listIndex_ = -1;
};

} // namespace stagora
