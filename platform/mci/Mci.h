#pragma once
// The media command-string interface as the console's code sees it: one
// call that takes a command such as "open x.wav type waveaudio alias s" or
// "status s position" and gives back an error code (0 = success) and a
// return text, and one that turns a code into its English text.

#include <cstdint>
#include <string>
#include <string_view>

namespace stagora::mci {

class Mci {
 public:
  virtual ~Mci() = default;
  // Error code (0 on success); *reply (when given) receives the return text,
  // empty when the command returns none or fails.
  virtual std::uint32_t sendString(std::string_view command, std::string* reply) = 0;
  // The text of an error code; empty for an unknown code.
  virtual std::string errorText(std::uint32_t code) const = 0;
};

// The process-wide interpreter, playing through Qt Multimedia. Needs a
// QCoreApplication (or QApplication) to exist when media is opened.
Mci& systemMci();

class MediaBackend;
// The process-wide player of media files through Qt Multimedia, for users
// that keep positions themselves (the media-player control).
MediaBackend& systemMediaBackend();

// Shorthands on systemMci().
std::uint32_t mciSendString(std::string_view command, std::string* reply = nullptr);
std::string mciGetErrorString(std::uint32_t code);

}  // namespace stagora::mci
