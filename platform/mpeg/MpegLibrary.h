#pragma once
// The MPEG decoder board's library as the console calls it: every call with
// its arguments in the board library's order (boards and channels from 0).
// No driver for the board exists on this system, so the program's library is
// never found (NoMpegLibrary); a simulated board records the calls and
// answers positions for tests.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stagora::mpeg {

// The status record: 32-bit fields, the eighth the channel's playing position.
struct MpegStatusRecord {
  std::array<std::int32_t, 16> fields{};
  std::int32_t position() const { return fields[7]; }
};

class MpegLibrary {
 public:
  virtual ~MpegLibrary() = default;
  // Finds the library in the program folder; false when it is not there.
  virtual bool load(const std::string& appFolder) = 0;
  // The board works on this system.
  virtual bool boardSupported() const = 0;

  // Returns 1 when the driver cannot be opened.
  virtual std::int32_t mpgOpenDriver() = 0;
  virtual void mpgCards(std::int32_t& boards) = 0;
  virtual void mpgCloseDriver() = 0;
  virtual void mpgStatus(std::int32_t board, std::int32_t channel, MpegStatusRecord& record) = 0;
  virtual void mpgLoad(std::int32_t board, std::int32_t channel, const std::string& file) = 0;
  virtual void mpgLoadNext(std::int32_t board, std::int32_t channel, const std::string& file) = 0;
  virtual void mpgPlayAll() = 0;
  virtual void mpgStopAll() = 0;
  virtual void mpgSetInitOnOpen(std::int32_t value) = 0;
  // The calls of one channel: mpgPlay, mpgStop, mpgClose, mpgAutoRepeat,
  // mpgNoRepeat, mpgMute, mpgUnMute, mpgBlack, osdShow, osdHide.
  virtual void channelCall(const char* name, std::int32_t board, std::int32_t channel) = 0;
  // The calls of one channel and a number: mpgSeek, mpgSetStickyFrame, mpgSetCurrentFrame.
  virtual void channelNumberCall(const char* name, std::int32_t board, std::int32_t channel, std::int32_t n) = 0;
  virtual void osdLoadBMP(std::int32_t board, std::int32_t channel, const std::string& bitmap, std::int32_t a,
                          std::int32_t b, std::int32_t c, std::int32_t d) = 0;
  virtual void osdSetXYMix(std::int32_t board, std::int32_t channel, std::int32_t x, std::int32_t y,
                           std::int32_t mix) = 0;
};

// The program's library: there is no board driver here, so it is never found
// and every call does nothing (a status record stays all zero).
class NoMpegLibrary final : public MpegLibrary {
 public:
  bool load(const std::string&) override { return false; }
  bool boardSupported() const override { return false; }
  std::int32_t mpgOpenDriver() override { return 1; }
  void mpgCards(std::int32_t& boards) override { boards = 0; }
  void mpgCloseDriver() override {}
  void mpgStatus(std::int32_t, std::int32_t, MpegStatusRecord&) override {}
  void mpgLoad(std::int32_t, std::int32_t, const std::string&) override {}
  void mpgLoadNext(std::int32_t, std::int32_t, const std::string&) override {}
  void mpgPlayAll() override {}
  void mpgStopAll() override {}
  void mpgSetInitOnOpen(std::int32_t) override {}
  void channelCall(const char*, std::int32_t, std::int32_t) override {}
  void channelNumberCall(const char*, std::int32_t, std::int32_t, std::int32_t) override {}
  void osdLoadBMP(std::int32_t, std::int32_t, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t) override {}
  void osdSetXYMix(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
};

// A simulated board: found when present, each call written down as
// "name(arg, arg, ...)", positions by channel (board 0 numbering across boards).
class SimulatedMpegBoard final : public MpegLibrary {
 public:
  bool load(const std::string&) override { return present; }
  bool boardSupported() const override { return supported; }
  std::int32_t mpgOpenDriver() override;
  void mpgCards(std::int32_t& n) override;
  void mpgCloseDriver() override;
  void mpgStatus(std::int32_t board, std::int32_t channel, MpegStatusRecord& record) override;
  void mpgLoad(std::int32_t board, std::int32_t channel, const std::string& file) override;
  void mpgLoadNext(std::int32_t board, std::int32_t channel, const std::string& file) override;
  void mpgPlayAll() override;
  void mpgStopAll() override;
  void mpgSetInitOnOpen(std::int32_t value) override;
  void channelCall(const char* name, std::int32_t board, std::int32_t channel) override;
  void channelNumberCall(const char* name, std::int32_t board, std::int32_t channel, std::int32_t n) override;
  void osdLoadBMP(std::int32_t board, std::int32_t channel, const std::string& bitmap, std::int32_t a,
                  std::int32_t b, std::int32_t c, std::int32_t d) override;
  void osdSetXYMix(std::int32_t board, std::int32_t channel, std::int32_t x, std::int32_t y,
                   std::int32_t mix) override;

  bool present = true;
  bool supported = true;
  std::int32_t openResult = 0;
  std::int32_t boards = 1;
  std::vector<std::int32_t> positions;  // by channel; missing ones read 0
  std::vector<std::string> calls;
};

}  // namespace stagora::mpeg
