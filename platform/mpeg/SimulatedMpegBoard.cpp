/*
 * Stands in for a decoder board by recording the calls made to it and answering from values a test
 * has set. Each method appends one line of text to calls, in the order they come, and nothing here
 * empties that list. Only openResult, boards and positions flow back to the caller; loading,
 * playing or seeking changes none of them, so a test moves the positions itself.
 */
#include "platform/mpeg/MpegLibrary.h"

#include <initializer_list>

namespace stagora::mpeg {
namespace {

// The separator goes before each argument but the first, so an empty list gives "name()" and two
// arguments give "name(0, 2)". Texts such as file names go in without quotes.
std::string Call(const std::string& name, std::initializer_list<std::string> args) {
  std::string out = name + "(";
  bool first = true;
  for (const std::string& a : args) {
    if (!first) out += ", ";
    out += a;
    first = false;
  }
  return out + ")";
}

std::string N(std::int32_t v) { return std::to_string(v); }

}  // namespace

std::int32_t SimulatedMpegBoard::mpgOpenDriver() {
  calls.push_back("mpgOpenDriver()");
  return openResult;
}

void SimulatedMpegBoard::mpgCards(std::int32_t& n) {
  calls.push_back("mpgCards()");
  n = boards;
}

void SimulatedMpegBoard::mpgCloseDriver() { calls.push_back("mpgCloseDriver()"); }

void SimulatedMpegBoard::mpgStatus(std::int32_t board, std::int32_t channel, MpegStatusRecord& record) {
  calls.push_back(Call("mpgStatus", {N(board), N(channel)}));
  // The channel alone picks the position; the board is only recorded. With positions {0, 1500},
  // channel 1 reads 1500 and channels 2 and -1 read 0. The record's other fields keep what the
  // caller left there.
  record.fields[7] = channel >= 0 && std::size_t(channel) < positions.size() ? positions[std::size_t(channel)] : 0;
}

void SimulatedMpegBoard::mpgLoad(std::int32_t board, std::int32_t channel, const std::string& file) {
  calls.push_back(Call("mpgLoad", {N(board), N(channel), file}));
}

void SimulatedMpegBoard::mpgLoadNext(std::int32_t board, std::int32_t channel, const std::string& file) {
  calls.push_back(Call("mpgLoadNext", {N(board), N(channel), file}));
}

void SimulatedMpegBoard::mpgPlayAll() { calls.push_back("mpgPlayAll()"); }
void SimulatedMpegBoard::mpgStopAll() { calls.push_back("mpgStopAll()"); }
void SimulatedMpegBoard::mpgSetInitOnOpen(std::int32_t value) { calls.push_back(Call("mpgSetInitOnOpen", {N(value)})); }

void SimulatedMpegBoard::channelCall(const char* name, std::int32_t board, std::int32_t channel) {
  // The line bears the name passed in, so "mpgPlay" on board 0, channel 1 is recorded as
  // "mpgPlay(0, 1)".
  calls.push_back(Call(name, {N(board), N(channel)}));
}

void SimulatedMpegBoard::channelNumberCall(const char* name, std::int32_t board, std::int32_t channel,
                                           std::int32_t n) {
  calls.push_back(Call(name, {N(board), N(channel), N(n)}));
}

void SimulatedMpegBoard::osdLoadBMP(std::int32_t board, std::int32_t channel, const std::string& bitmap,
                                    std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  calls.push_back(Call("osdLoadBMP", {N(board), N(channel), bitmap, N(a), N(b), N(c), N(d)}));
}

void SimulatedMpegBoard::osdSetXYMix(std::int32_t board, std::int32_t channel, std::int32_t x, std::int32_t y,
                                     std::int32_t mix) {
  calls.push_back(Call("osdSetXYMix", {N(board), N(channel), N(x), N(y), N(mix)}));
}

}  // namespace stagora::mpeg
