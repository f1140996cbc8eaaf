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
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace stagora;

namespace {

// Why the file cannot be read, in the player's words; empty when it can.
std::string Unreadable(const std::string& path) {
  switch (mci::unreadableFileError(path)) {
    case mci::MCI_OK: return {};
    case mci::MCIERR_FILE_NOT_FOUND: return "no such file";
    case mci::MCIERR_FILE_IS_FOLDER: return "it is a folder";
    case mci::MCIERR_NOT_A_FILE: return "it is not a file";
    default: return "it cannot be read";
  }
}

// Each file is named once, however often a list comes back to it.
void SayCannotPlay(const std::string& path, const std::string& why) {
  static std::set<std::string> said;
  if (said.insert(path).second)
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
  std::vector<int> readable;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string why = Unreadable(entries[k]);
    if (why.empty()) readable.push_back(static_cast<int>(k));
    else SayCannotPlay(entries[k], why);
  }
  if (readable.empty()) return false;
  playList.load(entries);
  // A file the media layer cannot open is no sound to play: a list none of
  // whose entries opens is refused as one such file is.
  const bool anyOpens = std::any_of(readable.begin(), readable.end(), [&](int k) {
    playList.goTo(k);
    return playList.entryOpen();
  });
  playList.goTo(0);
  if (!anyOpens) {
    for (const int k : readable)
      SayCannotPlay(entries[static_cast<std::size_t>(k)], mci::mciErrorText(mci::MCIERR_INVALID_FILE));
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
  // A list plays what it can: an entry that does not open is named and passed over.
  playList.onPassedOver = [](const std::string& entry) {
    const std::string why = Unreadable(entry);
    SayCannotPlay(entry, why.empty() ? mci::mciErrorText(mci::MCIERR_INVALID_FILE) : why);
  };
  // Given something it cannot play at all, the player says so and ends
  // before it takes over: what plays now goes on.
  if (!file.empty() && !PlayableList(file, playList)) return 1;
  // Nor can it play anything where no sound server runs: the audio layer
  // would only warn and leave it sitting silent.
  if (!file.empty() && QMediaDevices::audioOutputs().isEmpty()) {
    SayCannotPlay(file, "no sound output (no sound server runs)");
    return 1;
  }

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
