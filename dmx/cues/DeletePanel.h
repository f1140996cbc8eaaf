#pragma once
// The delete panel: the recorded cues in a list; picking one deletes it
// after the cue store's question. "OK" saves the show and refreshes the
// console's cue lists, "Exit" only closes; deletions stay either way.

#include <functional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class ConsoleViews;
class CueStore;

class DeletePanel {
public:
    DeletePanel(ShowMemory& mem, CueStore& cues, ConsoleViews& views);

    static constexpr const char* kCaption = "Delete Panel";
    static constexpr const char* kHeading = "List of recorded cues, click on cue to delete ";

    // The window's load.
    void Load() { RefreshDeleteList(); }
    // One entry per cue, entry e = cue index e + 1, none selected; after
    // every change of the store, as the console's other cue lists.
    void RefreshDeleteList();
    // The operator picked list entry e (from 0).
    void DeleteClickedCue(int entry);
    // "OK" (Command1) and "Exit" (Command2): both close the window.
    void Ok();
    void Exit();

    // The list's entry for cue index k: its number cut to 13 characters,
    // eight blanks, its description.
    static std::string EntryText(const ShowMemory& mem, int k);
    const std::vector<std::string>& entries() const { return entries_; }

    // The window: the list changed; the panel closes.
    std::function<void()> onListChanged;
    std::function<void()> onClose;

private:
    void close();

    ShowMemory& mem_;
    CueStore& cues_;
    ConsoleViews& views_;
    std::vector<std::string> entries_;
};

} // namespace stagora
