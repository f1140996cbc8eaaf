#pragma once
// The GRO command: sets a submaster group (or all groups) by moving its fader
// on the group panel, as the user would: a level in percent, full or zero in
// turn, a timed fade, or small steps up and down.

#include <string>

namespace stagora {

struct ShowMemory;
class StatusPanels;

// The group panel as the command drives it.
class GroupPanel {
public:
    virtual ~GroupPanel() = default;
    // Fader of group g: 0 = full .. 255 = zero.
    virtual int FaderValue(int g) = 0;
    // Sets the fader; a new value runs its change handling (the group layer
    // is merged again and sent), the same value runs nothing.
    virtual void SetFaderValue(int g, int value) = 0;
    // Group g to zero. Unlike setting the fader to zero, a fader already
    // there still takes group g off the group layer, so that a level left
    // on it under a fader at zero goes too.
    virtual void ClearGroup(int g) { SetFaderValue(g, 255); }
    virtual void BlackoutGroups() = 0;
    virtual bool RadioMode() = 0;            // one group at a time
    virtual void SetFadeTime(int seconds) = 0;
    // A timed fade of group g (up from zero, else down from full) over the
    // fade time; returns when it is done.
    virtual void TimedFade(int g) = 0;
};

class GroupCommand {
public:
    // status: where a line that names no group is refused (none: silently).
    GroupCommand(ShowMemory& mem, GroupPanel& panel, StatusPanels* status = nullptr);

    // "GRO": reads the line from CommandLine.
    void SetGroupFromCommand();
    void RunGRO(const std::string& line);

private:
    void setFader(int group, int value);

    ShowMemory& mem_;
    GroupPanel& panel_;
    StatusPanels* status_;
};

} // namespace stagora
