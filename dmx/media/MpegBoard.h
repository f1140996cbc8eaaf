#pragma once
// The MPEG decoder board as the console drives it: its driver opened at
// start-up when the board library is found, the cue commands HAP (load and
// play a clip) and HAC (any library operation), the channels' positions for
// the media position timer, and the board stopped at exit.

#include "platform/mpeg/MpegLibrary.h"

#include <cstdint>
#include <string>

namespace stagora {

struct ShowMemory;
class Prompts;

class MpegBoard {
public:
    MpegBoard(ShowMemory& mem, Prompts& prompts, mpeg::MpegLibrary& library);

    // The library the board is reached through (before start-up).
    void SetLibrary(mpeg::MpegLibrary& library) { library_ = &library; }
    mpeg::MpegLibrary& library() { return *library_; }

    void LoadMpegCardDriver();                     // the last start-up step
    void RunMpegPlayCommand(const std::string& line);  // HAP
    void RunMpegCardCommand(const std::string& line);  // HAC
    // At exit: every channel stopped and the driver closed, when it is open.
    void StopMpegBoard();

    int MpegDriverOpen = 0;
    int MpegChannelCount = 0;

private:
    bool mayRun();

    ShowMemory& mem_;
    Prompts& prompts_;
    mpeg::MpegLibrary* library_;
};

} // namespace stagora
