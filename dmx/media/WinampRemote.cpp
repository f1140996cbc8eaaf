/*
 * Sends numbered requests and commands to the player's window, both through send, which looks the
 * window up when none is kept and replaces a handle that has gone.
 */
#include "dmx/media/WinampRemote.h"

#include "platform/player/WinampProtocol.h"
#include "platform/winmsg/Hub.h"

#include <optional>
#include <string>

namespace stagora {

WinampRemote::WinampRemote(winmsg::Hub& hub) : hub_(hub) {}

winmsg::Handle WinampRemote::Window()
{
    if (window_ == 0)
        window_ = hub_.findWindow(std::string(player::kWinampClass), std::nullopt);
    return window_;
}

winmsg::SendResult WinampRemote::send(std::uint32_t msg, std::int32_t wParam, std::int32_t lParam)
{
    // Noted before Window() can fill it in: only a handle kept from an earlier call earns a second
    // search and send. A timeout is returned at once, so a hung player costs one wait.
    const winmsg::Handle kept = window_;
    if (Window() == 0)
        return {winmsg::SendStatus::NoWindow, 0};
    winmsg::SendResult r = hub_.sendMessage(window_, msg, wParam, lParam, {}, 0, kTimeoutMs);
    if (r.status != winmsg::SendStatus::NoWindow)
        return r;
    // The player kept has gone: a player started since answers in its place.
    window_ = 0;
    if (kept == 0 || Window() == 0)
        return r;
    return hub_.sendMessage(window_, msg, wParam, lParam, {}, 0, kTimeoutMs);
}

std::int32_t WinampRemote::Request(std::int32_t request, std::int32_t wParam)
{
    const winmsg::SendResult r = send(winmsg::WM_USER, wParam, request);
    return r.ok() ? r.result : 0;
}

void WinampRemote::Command(std::int32_t command) { send(winmsg::WM_COMMAND, command, 0); }

} // namespace stagora
