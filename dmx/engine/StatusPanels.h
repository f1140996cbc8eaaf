#pragma once
// The fader screen's status bar as the model sees it: panel 1 dialogue lines
// and the current cue, panel 2 prompts, progress and the next cue, panel 5 the
// output mode ("MST" / "SLV" with a number).

#include <string>

namespace stagora {

class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual void setText(int panel, const std::string& text) = 0;
    virtual const std::string& text(int panel) const = 0;
};

// Keeps the last text of each panel; the console's window mirrors it, tests read it.
class StatusTexts final : public StatusPanels {
public:
    void setText(int panel, const std::string& text) override
    {
        if (panel >= 1 && panel <= 5) {
            texts_[panel] = text;
            ++writes_[panel];
        }
    }
    const std::string& text(int panel) const override { return texts_[(panel >= 1 && panel <= 5) ? panel : 0]; }
    int writes(int panel) const { return (panel >= 1 && panel <= 5) ? writes_[panel] : 0; }

private:
    std::string texts_[6];
    int writes_[6] = {};
};

// The panel the show clock writes every second under a synchronisation
// type (its time, count-down or counter; 0: none), and the one that a note
// the operator must be able to read goes in: the other dialogue line.
inline int ClockPanel(int syncType)
{
    if (syncType > 100)
        return 2;
    return syncType == 1 || syncType == 11 || syncType == 14 || syncType == 15 ? 1 : 0;
}
inline int NotePanel(int syncType) { return ClockPanel(syncType) == 1 ? 2 : 1; }

// Both dialogue lines blanked: 37 blanks each, as wide as the panels' texts.
inline void ClearStatusLines(StatusPanels& status)
{
    const std::string blanks(37, ' ');
    status.setText(1, blanks);
    status.setText(2, blanks);
}

// A panel that still shows a message (one that begins with `shown`) which no
// longer holds is blanked; one that another message took since is left alone.
inline void ClearStatusTextIfShown(StatusPanels& status, int panel, const std::string& shown)
{
    if (status.text(panel).compare(0, shown.size(), shown) == 0)
        status.setText(panel, std::string(37, ' '));
}

} // namespace stagora
