#pragma once
// The cue editor's operation list: fourteen operations that change every cue
// of the editor's selection at once (levels of one channel, thresholds, sums
// of other cues, times, follow-on waits, pan and tilt only, deletion,
// recalibration of moving-light positions, number offsets, the presentation
// player's window offsets, copies between channels). Each runs to its end
// within the click, asking for its values with input boxes.

#include "dmx/engine/CrossfadeViews.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class CueEdit;
class CueStore;
class Prompts;
class Rng;
class StatusPanels;

class CollectiveCueOperations {
public:
    static constexpr int kEntries = 14;

    CollectiveCueOperations(ShowMemory& mem, CueStore& cues, CueEdit& edit, Prompts& prompts, Rng& rng,
                            StatusPanels& status, ConsoleViews& views);
    CollectiveCueOperations(const CollectiveCueOperations&) = delete;
    CollectiveCueOperations& operator=(const CollectiveCueOperations&) = delete;

    // Entry index of the list, in order; "" outside 0..13.
    static const char* Caption(int index);
    // A click on entry index (-1: none selected, nothing runs).
    void RunCollectiveCueOperation(int index);

    // The editor's pointer shows the hourglass while cues are deleted,
    // moved or copied, and while the changes reach the autosave.
    std::function<void(bool busy)> ShowBusy;

private:
    std::string message(int n) const;
    // A typed value by its leading number (an empty answer is 0); nothing on Cancel.
    std::optional<double> askValue(const std::string& prompt, const std::string& title = {},
                                   const std::string& initial = {});
    bool yes(const std::string& text, const std::string& title, bool warningIcon);
    void busy(bool on);
    // From the first change on, until the closing box, what the operation
    // journals is held for one write: the questions before come outside it,
    // so a cue stored elsewhere meanwhile is not held back by them.
    void beginRun();
    // The run's changes go to the autosave (under the hourglass).
    void endRun();
    // The cues were changed: each goes into the run's journal.
    void journal(const std::vector<int>& cues);
    // The run ends, then the closing box.
    void done();
    // Cue levels were changed: the views follow, then "Done".
    void levelsChanged();
    // Channel question of entries 0, 1 and 6; -1 after message 55; nothing on Cancel.
    std::optional<long> askChannel();
    // The selected cue indices as they are now, ascending.
    std::vector<int> selectedCues() const;
    // change(k) for each selected cue, with the engine's step held.
    void changeSelectedCues(const std::function<void(int)>& change);
    // A time answer by the cue editor's rule (not below minimum); nothing on
    // Cancel, or after the time warning for what that rule refuses. keep is
    // taken as typed, whatever the rule.
    std::optional<double> askTime(const std::string& prompt, double minimum, std::optional<double> keep = {});

    void newLevel();
    // Entries 1 and 6: the channel, a change from -100 to +100 (whole part)
    // and the new level of each selected cue from its level L and the change.
    void changeChannel(const std::string& prompt, double (*level)(double L, double change));
    void threshold();
    void addCues();
    void times();
    void followOn();
    void deleteSelected();
    void keepPanTilt();
    void recalibrate();
    void offsetNumbers(bool move);
    void presentationOffsets();
    void copyChannels();
    void refreshAll();

    ShowMemory& mem_;
    CueStore& cues_;
    CueEdit& edit_;
    Prompts& prompts_;
    Rng& rng_;
    StatusPanels& status_;
    ConsoleViews& views_;
    std::optional<JournalRun> run_;
    bool busy_ = false;
};

} // namespace stagora
