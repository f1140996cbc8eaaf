/*
 * Mirrors the cue store as a list of texts in which position stands for cue index, passes a picked
 * position on as a delete request, then rebuilds the list.
 */
#include "dmx/cues/DeletePanel.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

namespace stagora {

DeletePanel::DeletePanel(ShowMemory& mem, CueStore& cues, ConsoleViews& views)
    : mem_(mem), cues_(cues), views_(views)
{
}

std::string DeletePanel::EntryText(const ShowMemory& mem, int k)
{
    // The cut does not pad: a 4-character number puts the description at offset 12, a 13-character
    // one at 21.
    return StrForm(mem.CueNumbers[k]).substr(0, 13) + std::string(8, ' ') + mem.CueTexts[k];
}

void DeletePanel::RefreshDeleteList()
{
    entries_.clear();
    for (int k = 1; k <= mem_.CueCount; ++k)
        entries_.push_back(EntryText(mem_, k));
    if (onListChanged)
        onListChanged();
}

void DeletePanel::DeleteClickedCue(int entry)
{
    // Only an entry of the list names a cue; anything else deletes nothing.
    if (entry >= 0 && entry < int(entries_.size()))
        cues_.AskDeleteCue(entry + 1);
    // Rebuilt even when nothing was deleted, since entry + 1 names the right cue only while list
    // and store match.
    RefreshDeleteList();
}

void DeletePanel::Ok()
{
    views_.WriteConfig();
    cues_.ShowCueStatus();
    cues_.RefreshCueLists();
    close();
}

void DeletePanel::Exit() { close(); }

void DeletePanel::close()
{
    // Calling an empty std::function would throw.
    if (onClose)
        onClose();
}

} // namespace stagora
