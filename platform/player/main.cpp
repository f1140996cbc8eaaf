// The outside audio player stand-in: plays the file or play list given as its
// one argument, headless, and answers the console's player messages under a
// window of the player's class. Only this user's processes reach the window
// (the message layer checks every peer), and no message names a file: the
// player opens nothing but its argument or the entries of that list.

#include "platform/exitsignals/ExitSignals.h"
#include "platform/cli/HelpOption.h"
#include "platform/mci/MciErrors.h"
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
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace stagora;

namespace {

// Why the file cannot be read; empty when it can.
std::string Unreadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "no such file";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a file";
  if (::access(path.c_str(), R_OK) != 0) return "it cannot be read";
  return {};
}

void SayCannotPlay(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "AudioPlayer: cannot play %s: %s\n", path.c_str(), why.c_str());
}

// Loads what the file names, saying which entries cannot be played; false
// when nothing of it can be.
bool PlayableList(const std::string& file, player::PlayListPlayer& playList) {
  if (const std::string why = Unreadable(file); !why.empty()) {
    SayCannotPlay(file, why);
    return false;
  }
  const std::vector<std::string> entries = player::ReadPlayList(file);
  if (entries.empty()) {
    std::fprintf(stderr, "AudioPlayer: nothing to play in %s\n", file.c_str());
    return false;
  }
  bool any = false;
  for (const std::string& entry : entries) {
    const std::string why = Unreadable(entry);
    if (why.empty()) any = true;
    else SayCannotPlay(entry, why);
  }
  if (!any) return false;
  playList.load(entries);
  // A file the media layer cannot open is no sound to play.
  if (entries.size() == 1 && !playList.entryOpen()) {
    SayCannotPlay(entries.front(), mci::mciErrorText(mci::MCIERR_INVALID_FILE));
    return false;
  }
  return true;
}

}  // namespace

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

  mci::QtMediaBackend backend;
  const auto clock = mci::makeSteadyClock();
  player::PlayListPlayer playList(backend, *clock);
  // Given something it cannot play at all, the player says so and ends
  // before it takes over: what plays now goes on.
  if (!file.empty() && !PlayableList(file, playList)) return 1;

  // One player at a time: a newer start takes over from the one playing.
  if (const winmsg::Handle earlier = hub.findWindow(std::string(player::kWinampClass), std::nullopt))
    hub.postMessage(earlier, winmsg::WM_CLOSE);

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
