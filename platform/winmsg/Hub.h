#pragma once
// One process's end of the message layer: its windows, and the sending,
// posting and finding of windows of any process of the same user.
//
// A Hub is used from one thread. It needs no event loop of its own: a
// program hands pollFd() to its loop (QtPump does this for Qt) and calls
// pump() when it is readable; a test calls pump() itself. While a
// synchronous send waits for its answer, messages sent to this process's
// windows are handled (so a reply sent back from inside the receiver's
// handler arrives before the send returns); posted messages wait for the
// next pump().
//
// Make one Hub per process and share it: two hubs of one thread cannot wait
// for each other. After fork() a child must make its own Hub and never
// touch the parent's.

#include "platform/winmsg/Messages.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::winmsg {

// Posts waiting for pump() at most. Beyond it a receiver leaves its
// senders' bytes unread until the queue has gone down: their posts wait in
// the socket, then the sender (a post refused), never lost or reordered.
constexpr std::size_t kMaxPosted = 10000;

class FrameReader;
struct Frame;

struct HubOptions {
  std::string dir;  // runtime folder; empty = runtimeDir()
  // Reads the peer's uid and pid of a connected socket (SO_PEERCRED by
  // default). Tests put in a forged one.
  std::function<bool(int fd, uid_t& uid, pid_t& pid)> peerCredentials;
  int sendTimeoutMs = 30000;  // default bound of a synchronous send
};

class Hub {
 public:
  explicit Hub(HubOptions options = {});
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  bool ready() const { return !dir_.empty() && epollFd_ >= 0; }
  const std::string& error() const { return error_; }
  const std::string& dir() const { return dir_; }

  // Registers a window; returns its handle, 0 on failure. Top-level windows
  // are found by class and title; child controls only by handle.
  Handle createWindow(const std::string& className, const std::string& title, Handler handler,
                      bool topLevel = true);
  void destroyWindow(Handle handle);
  bool setTitle(Handle handle, const std::string& title);
  bool isLocal(Handle handle) const { return windows_.count(handle) != 0; }

  // A synchronous send to this window is answered with result as soon as
  // its handler lets other messages run (pump() called inside it: a box, a
  // wait with events), not only when the handler returns: the sender waits
  // until the window has taken the message, not until what it started ends.
  // A handler that answers by sending back (and so pumps nothing) still
  // answers on return. nullopt: the sender waits for the return (default).
  void setEarlyAnswer(Handle window, std::optional<std::int32_t> result);
  // While held, this window takes nothing more: its connections are left
  // unread (their senders' posts wait in the socket, their sends wait for
  // their answer) and posts already queued for it wait, in order, until it
  // is let go again. A receiver whose own queue is full holds itself.
  void holdWindow(Handle window, bool held);
  // Bytes sent or posted from here to that window that its process has not
  // read yet: 0 once it has taken everything.
  std::size_t unread(Handle to) const;
  // The part of it still held here, not yet written to the receiver.
  std::size_t unsent(Handle to) const;

  // Finding (FindWindow: exact, case-insensitive; an empty optional matches
  // any). Only top-level windows of this user whose process lives.
  Handle findWindow(const std::optional<std::string>& className,
                    const std::optional<std::string>& title) const;
  std::vector<WindowInfo> enumerateWindows() const;  // newest first
  // The same with child controls, of this user only.
  std::vector<WindowInfo> enumerateAllWindows() const;
  // Any live window of this user, child controls included.
  std::optional<WindowInfo> windowInfo(Handle handle) const;

  // Synchronous send: returns when the receiver's handler has returned, or
  // on timeout (timeoutMs < 0: the hub's default). from names the sending
  // window, if any, so the receiver can tell who asks.
  SendResult sendMessage(Handle to, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam,
                         std::string_view text = {}, Handle from = 0, int timeoutMs = -1);
  // WM_SETTEXT with an ANSI text (cut at its first NUL byte, as a C string).
  SendResult setText(Handle to, std::string_view text, Handle from = 0, int timeoutMs = -1);
  // PostMessage: queued at the receiver, which handles posts in the order
  // they were posted from this process. False when the window is missing.
  bool postMessage(Handle to, std::uint32_t msg, std::int32_t wParam = 0, std::int32_t lParam = 0,
                   Handle from = 0);
  // WM_SETTEXT posted rather than sent: the caller does not wait for the
  // receiver to handle it. A receiver that does not read gives writeMs at
  // most to take the frame; then the post fails and nothing of it was sent,
  // so the caller may post it again later (after it, nothing overtakes).
  // A frame the receiver took in part counts as posted: its rest goes out
  // ahead of anything else to that window as the receiver reads.
  bool postText(Handle to, std::string_view text, Handle from = 0, int writeMs = -1);
  // Posts WM_CLOSE to the first top-level window with exactly this title.
  bool closeWindowByTitle(const std::string& title);

  // Readable when something waits for pump().
  int pollFd() const { return epollFd_; }
  // Handles what has arrived; waits up to timeoutMs for the first event.
  void pump(int timeoutMs = 0);

 private:
  struct LocalWindow;
  struct Incoming;
  struct Outgoing;

  bool deliverLocal(Handle to, Message message, std::int32_t* result);
  Outgoing* connectTo(Handle to, SendStatus* why);
  void dropOutgoing(Handle to);
  void keepOutgoing(Handle to, std::unique_ptr<Outgoing> conn);
  void watchOutgoing(Handle to, Outgoing& conn);
  void unwatchOutgoing(Outgoing& conn);
  void readOutgoing(Handle to);
  enum class Put { Whole, Begun, None, Broken };
  std::size_t writeSome(int fd, std::string_view bytes, int timeoutMs, bool* broken);
  bool writeAll(int fd, const std::string& bytes, int timeoutMs);
  bool flushUnsent(Outgoing& conn, int timeoutMs, bool* broken);
  Put putFrame(Outgoing& conn, const std::string& bytes, int timeoutMs);
  void writeOn(Handle to);
  void resumeReading();
  void answerEarly();
  void resumeConnection(int fd);
  void processEvents(int timeoutMs);
  void acceptOn(Handle window, int listenFd);
  void readIncoming(int fd);
  void closeIncoming(int fd);
  void dispatchPosted();
  std::int32_t dispatch(Handle to, Message& message);
  bool credentials(int fd, uid_t& uid, pid_t& pid) const;
  Handle verifiedSender(Handle claimed, pid_t peerPid) const;
  void wake();
  bool post(Handle to, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam, Handle from,
            std::string_view text, int writeMs);
  Frame outgoingFrame(int kind, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam, Handle from,
                      std::string_view text);

  HubOptions options_;
  std::string dir_;
  std::string error_;
  int epollFd_ = -1;
  int wakeFd_ = -1;  // readable while posts wait in posted_
  std::uint32_t nextSeq_ = 1;
  int waiting_ = 0;  // depth of synchronous sends in progress
  std::map<Handle, std::unique_ptr<LocalWindow>> windows_;
  std::map<int, std::unique_ptr<Incoming>> incoming_;
  std::map<Handle, std::unique_ptr<Outgoing>> outgoing_;
  std::deque<std::pair<Handle, Message>> posted_;
  // Posts for held windows, in order, until they are let go.
  std::map<Handle, std::deque<Message>> heldPosts_;
  // Connections let go whose reader still holds frames: read on the next pump.
  std::vector<int> toRead_;
  // Synchronous sends being handled by windows that answer early.
  struct EarlyAnswer {
    int fd;
    std::uint32_t seq;
    std::uint32_t msg;
    std::int32_t result;
    bool answered;
  };
  std::vector<EarlyAnswer> early_;
};

}  // namespace stagora::winmsg
