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
