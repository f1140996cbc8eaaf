/*
 * Turns frames into bytes and a received byte stream back into frames. The encoder and the parser
 * share one layout: a 36-byte header with little-endian numbers, then the text. Received bytes
 * collect in a buffer, whole frames move to a queue, and a partial one waits for more input.
 */
#include "platform/winmsg/Frame.h"

#include "platform/winmsg/Messages.h"

#include <cstring>

namespace stagora::winmsg {
namespace {

constexpr char kMagic[4] = {'S', 'W', 'M', '1'};

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t get32(const char* p) {
  std::uint32_t v = 0;
  // Without the unsigned char cast, a byte of 0x80 or above could sign-extend and overwrite the
  // higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

}  // namespace

// The text must stay within kMaxText, or the receiving reader fails for good.
std::string encodeFrame(const Frame& frame) {
  std::string out;
  out.reserve(kFrameHeaderSize + frame.text.size());
  out.append(kMagic, 4);
  out.push_back(static_cast<char>(frame.kind));
  out.append(3, '\0');
  put32(out, frame.seq);
  put32(out, frame.msg);
  put32(out, static_cast<std::uint32_t>(frame.wParam));
  put32(out, static_cast<std::uint32_t>(frame.lParam));
  put32(out, static_cast<std::uint32_t>(frame.from));
  put32(out, static_cast<std::uint32_t>(frame.result));
  put32(out, static_cast<std::uint32_t>(frame.text.size()));
  out += frame.text;
  return out;
}

bool FrameReader::feed(std::string_view bytes) {
  if (failed_) return false;
  buffer_.append(bytes.data(), bytes.size());
  parse();
  return !failed_;
}

bool FrameReader::next(Frame& out) {
  if (ready_.empty()) return false;
  out = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

void FrameReader::parse() {
  std::size_t pos = 0;
  while (!failed_ && buffer_.size() - pos >= kFrameHeaderSize) {
    const char* h = buffer_.data() + pos;
    const auto kind = static_cast<unsigned char>(h[4]);
    const std::uint32_t textLen = get32(h + 32);
    // Checked before the text has arrived, so a bad header fails at once and textLen is bounded.
    if (std::memcmp(h, kMagic, 4) != 0 || kind < Frame::Send || kind > Frame::Reply || h[5] != 0 ||
        h[6] != 0 || h[7] != 0 || textLen > kMaxText) {
      failed_ = true;
      break;
    }
    // With 40 bytes left and textLen 10, 4 < 10: the header stays buffered and is parsed again
    // after the next feed.
    if (buffer_.size() - pos - kFrameHeaderSize < textLen) break;
    Frame f;
    f.kind = static_cast<Frame::Kind>(kind);
    f.seq = get32(h + 8);
    f.msg = get32(h + 12);
    f.wParam = static_cast<std::int32_t>(get32(h + 16));
    f.lParam = static_cast<std::int32_t>(get32(h + 20));
    f.from = static_cast<std::int32_t>(get32(h + 24));
    f.result = static_cast<std::int32_t>(get32(h + 28));
    f.text.assign(h + kFrameHeaderSize, textLen);
    ready_.push_back(std::move(f));
    pos += kFrameHeaderSize + textLen;
  }
  if (failed_) {
    buffer_.clear();
    // Frames parsed but not yet taken are dropped too.
    ready_.clear();
  } else {
    buffer_.erase(0, pos);
  }
}

}  // namespace stagora::winmsg
