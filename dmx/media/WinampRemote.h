#pragma once
// The console's end of the outside audio player: its window found by class
// and kept until a send finds it gone, requests answered within a short bound
// (a player that hangs must not hold the 18 ms position timer), and every
// failure read as 0.

#include "platform/winmsg/Messages.h"

#include <cstdint>

namespace stagora {

namespace winmsg {
class Hub;
}

class WinampRemote {
public:
    static constexpr int kTimeoutMs = 200;

    explicit WinampRemote(winmsg::Hub& hub);

    // WM_USER with the request number in lParam; 0 when there is no answer.
    std::int32_t Request(std::int32_t request, std::int32_t wParam = 0);
    // WM_COMMAND with the command number; goes nowhere without a player.
    void Command(std::int32_t command);
    // The player's window, found again when the one kept has gone; 0 = none.
    winmsg::Handle Window();

private:
    winmsg::SendResult send(std::uint32_t msg, std::int32_t wParam, std::int32_t lParam);

    winmsg::Hub& hub_;
    winmsg::Handle window_ = 0;
};

} // namespace stagora
