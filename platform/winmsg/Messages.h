#pragma once
// Window messages between our own processes: the types every user of the
// message layer sees. Handles are plain numbers (they travel in text files
// and command lines), messages keep their classic numbers.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace stagora::winmsg {

using Handle = std::int32_t;  // 0 = no window

constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_USER = 0x0400;

// Handles are handed out below this bound so that they also fit the 16-bit
// fields some companions keep them in.
constexpr Handle kMaxHandle = 32767;

// The longest text a message may carry; longer texts are refused.
constexpr std::size_t kMaxText = 65536;

// Who sent a message, as the receiving process sees it. uid and pid come
// from the socket (the kernel's word), never from the message itself;
// handle is the sender's own window when it named one and that window
// really belongs to the sending process, else 0.
struct Sender {
  uid_t uid = 0;
  pid_t pid = 0;
  Handle handle = 0;
};

struct Message {
  std::uint32_t msg = 0;
  std::int32_t wParam = 0;
  std::int32_t lParam = 0;
  std::string text;  // WM_SETTEXT: the new text, bytes as sent (8-bit ANSI)
  Sender from;
  bool posted = false;  // true: PostMessage (nobody waits for the result)
};

// Runs on the receiving thread; the value is the message result that a
// synchronous sender gets back (ignored for posted messages).
using Handler = std::function<std::int32_t(const Message&)>;

struct WindowInfo {
  Handle handle = 0;
  std::string className;
  std::string title;
  pid_t pid = 0;
  uid_t uid = 0;
  bool topLevel = true;  // child controls are reached by handle only
};

enum class SendStatus {
  Ok,        // delivered and handled; result holds the handler's value
  NoWindow,  // no such window, or its process has gone
  Timeout,   // delivered but not handled in time
  Failed,    // refused or broken on the way
};

struct SendResult {
  SendStatus status = SendStatus::Failed;
  std::int32_t result = 0;
  bool ok() const { return status == SendStatus::Ok; }
};

const char* toString(SendStatus status);

}  // namespace stagora::winmsg
