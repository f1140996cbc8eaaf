// The outside audio player stand-in: plays the file or play list given as its
// one argument, headless, and answers the console's player messages under a
// window of the player's class. Only this user's processes reach the window
// (the message layer checks every peer), and no message names a file: the
// player opens nothing but its argument or the entries of that list.

#include "platform/exitsignals/ExitSignals.h"
#include "platform/cli/HelpOption.h"
#include "platform/mci/QtMediaBackend.h"
#include "platform/player/PlayList.h"
#include "platform/player/PlayListPlayer.h"
#include "platform/player/WinampProtocol.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>

using namespace stagora;

int main(int argc, char** argv) {
  ExitSignals::HoldFromStart();
  if (stagora::cli::AnswerHelp(argc, argv, "usage: AudioPlayer [FILE]  (a sound file or a .m3u/.asx play list)")) return 0;
  QCoreApplication app(argc, argv);
  // Ended from outside (logout, kill, Ctrl+C), the player closes as on the
  // console's close message: playing stopped, its window taken away.
  ExitSignals exitSignals;
  QObject::connect(&exitSignals, &ExitSignals::received, &app, [] { QCoreApplication::quit(); });
  // The whole argument is the file, whatever it begins with.
  const std::string file = argc > 1 ? std::string(argv[1]) : std::string();

  winmsg::Hub hub;
  if (!hub.ready()) {
    std::fprintf(stderr, "AudioPlayer: the message layer did not start: %s\n", hub.error().c_str());
    return 1;
  }
  winmsg::QtPump pump(hub);

  // One player at a time: a newer start takes over from the one playing.
  if (const winmsg::Handle earlier = hub.findWindow(std::string(player::kWinampClass), std::nullopt))
    hub.postMessage(earlier, winmsg::WM_CLOSE);

  mci::QtMediaBackend backend;
  const auto clock = mci::makeSteadyClock();
  player::PlayListPlayer playList(backend, *clock);
  playList.load(player::ReadPlayList(file));
  if (!file.empty() && playList.entryCount() == 0)
    std::fprintf(stderr, "AudioPlayer: nothing to play in %s\n", file.c_str());

  bool quit = false;
  const winmsg::Handle window = hub.createWindow(
      player::kWinampClass, "AudioPlayer", [&](const winmsg::Message& m) {
        const std::int32_t result = player::AnswerWinampMessage(playList, m, &quit);
        if (quit) QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        return result;
      });
  if (window == 0) {
    std::fprintf(stderr, "AudioPlayer: no window: %s\n", hub.error().c_str());
    return 1;
  }

  // Moves on to the next entry when one has played out.
  QTimer follow;
  QObject::connect(&follow, &QTimer::timeout, [&] { playList.update(); });
  follow.start(50);
  playList.play();
  const int code = app.exec();
  playList.stop();
  hub.destroyWindow(window);
  return code;
}
