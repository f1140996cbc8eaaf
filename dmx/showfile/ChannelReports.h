#pragma once
// Where the channels are used and what they drive, shown in the grid window
// `infor10`: the cues and groups that use one channel, the use of every
// channel (also written to "channels.txt"), and the patch by channels.

#include "dmx/engine/Ports.h"

#include <string>

namespace stagora {

struct ShowMemory;
class infor10;

// The text of channels.txt for the show in memory: three lines per used channel.
std::string ChannelUsageText(const ShowMemory& mem);

class ChannelReports {
public:
    ChannelReports(ShowMemory& mem, Prompts& prompts, infor10& grid);

    // The Channels menu's "&Utilisation of channels in Cues and Groups":
    // the grid window in the usage mode, waiting for one of its buttons.
    void OpenUsageReport();
    // Asks for a channel and lists the cues and groups that use it.
    void ShowChannelInCues();
    // Lists every used channel and writes channels.txt in the current folder.
    void ShowChannelUsage();
    // The patch by channels: every channel's dimmers.
    void ShowPatchByChannels();

    // The folder channels.txt goes to: the dialogs' current folder.
    std::string UsageFilePath() const;

private:
    void keepTwoRows();

    ShowMemory& mem_;
    Prompts& prompts_;
    infor10& grid_;
};

} // namespace stagora
