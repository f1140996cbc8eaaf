/*
 * Turns one window message into calls on the play list player and a 32-bit answer.
 * AnswerWinampMessage picks by message kind: requests go to Request, whose result is returned,
 * while commands go to Command and answer 0. Nothing is kept between calls; quitting is only
 * reported through the caller's flag, and the caller has to act on it.
 */
#include "platform/player/WinampProtocol.h"

#include "platform/player/PlayListPlayer.h"

#include <limits>

namespace stagora::player {
namespace {

// Pins instead of wrapping: a position past 2147483647 ms, about 24.8 days, answers 2147483647 and
// not a negative number.
std::int32_t Clamp32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int32_t Request(PlayListPlayer& p, std::int32_t request, std::int32_t wParam) {
  switch (request) {
    case kRequestEntry: return p.index();
    case kRequestEntryCount: return p.entryCount();
    case kRequestPosition:
      if (wParam == 0) return Clamp32(p.positionMs());
      // Whole seconds, the rest dropped: 61999 ms answers 61.
      if (wParam == 1) return Clamp32(p.lengthMs() / 1000);
      return 0;
    case kRequestSeek: p.seek(wParam); return 0;
    default: return 0;
  }
}

void Command(PlayListPlayer& p, std::int32_t command, bool* quit) {
  switch (command) {
    case kCommandPlay: p.play(); break;
    case kCommandPause: p.pause(); break;
    case kCommandStop: p.stop(); break;
    case kCommandPrevious: p.previous(); break;
    case kCommandNext: p.next(); break;
    case kCommandWindBack: p.wind(-kWindStepMs); break;
    case kCommandWindOn: p.wind(kWindStepMs); break;
    case kCommandFirstEntry:
      p.goTo(0);
      p.seek(0);
      p.play();
      break;
    case kCommandQuit: *quit = true; break;
    default: break;  // the other numbers are accepted and change nothing here
  }
}

}  // namespace

std::int32_t AnswerWinampMessage(PlayListPlayer& player, const winmsg::Message& message, bool* quit) {
  switch (message.msg) {
    case winmsg::WM_USER: return Request(player, message.lParam, message.wParam);
    case winmsg::WM_COMMAND: Command(player, message.wParam, quit); return 0;
    // The flag is set but never cleared here, so the caller starts it as false.
    case winmsg::WM_CLOSE: *quit = true; return 0;
    default: return 0;
  }
}

}  // namespace stagora::player
