#pragma once
// The bytes of one message on a window's socket, and the reader that cuts a
// byte stream from a peer into frames. The reader treats its input as
// hostile: anything malformed puts it into a failed state for good.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace stagora::winmsg {

struct Frame {
  enum Kind : std::uint8_t { Send = 1, Post = 2, Reply = 3 };
  Kind kind = Send;
  std::uint32_t seq = 0;  // pairs a Reply with its Send
  std::uint32_t msg = 0;
  std::int32_t wParam = 0;
  std::int32_t lParam = 0;
  std::int32_t from = 0;    // the sender's window, 0 for none
  std::int32_t result = 0;  // Reply only
  std::string text;
};

constexpr std::size_t kFrameHeaderSize = 36;

std::string encodeFrame(const Frame& frame);

class FrameReader {
 public:
  // Appends received bytes; complete frames become available through next().
  // Returns false once the stream is known to be malformed.
  bool feed(std::string_view bytes);
  bool next(Frame& out);
  bool failed() const { return failed_; }
  std::size_t buffered() const { return buffer_.size(); }
  bool hasFrame() const { return !ready_.empty(); }

 private:
  void parse();
  std::string buffer_;
  std::deque<Frame> ready_;
  bool failed_ = false;
};

}  // namespace stagora::winmsg
