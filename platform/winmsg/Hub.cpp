#include "platform/winmsg/Hub.h"

#include "platform/winmsg/ExitCleanup.h"
#include "platform/winmsg/Frame.h"
#include "platform/winmsg/RuntimeDir.h"
#include "platform/winmsg/WindowRecords.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace stagora::winmsg {
namespace {

constexpr std::uint64_t kTagListen = 1ull << 32;
constexpr std::uint64_t kTagIncoming = 2ull << 32;
constexpr std::uint64_t kTagWake = 3ull << 32;
constexpr std::uint64_t kTagOutgoing = 4ull << 32;
constexpr std::size_t kMaxIncoming = 256;
// What one read of a connection takes at most, so that one busy peer cannot
// hold the loop; the rest waits for the next round.
constexpr std::size_t kReadBudget = 1 << 20;
constexpr int kReplyWriteMs = 2000;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerCred(int fd, uid_t& uid, pid_t& pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  uid = cred.uid;
  pid = cred.pid;
  return true;
}

bool peerGone(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP)) != 0;
}

// Reads what the socket has, up to budget bytes. False on end of stream or
// error.
bool drain(int fd, FrameReader& reader, std::size_t budget = kReadBudget) {
  char buf[8192];
  while (budget > 0) {
    const ssize_t n = ::recv(fd, buf, std::min(budget, sizeof buf), MSG_DONTWAIT);
    if (n > 0) {
      budget -= static_cast<std::size_t>(n);
      if (!reader.feed(std::string_view(buf, static_cast<std::size_t>(n)))) return false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

const char* toString(SendStatus status) {
  switch (status) {
    case SendStatus::Ok: return "ok";
    case SendStatus::NoWindow: return "no window";
    case SendStatus::Timeout: return "timeout";
    case SendStatus::Failed: return "failed";
  }
  return "failed";
}

struct Hub::LocalWindow {
  WindowInfo info;
  Handler handler;
  int listenFd = -1;
  int lockFd = -1;
  int exitSlot = -1;
  int dispatching = 0;
  bool doomed = false;  // destroyed from inside its own handler
  std::optional<std::int32_t> earlyAnswer;
  bool held = false;
};

struct Hub::Incoming {
  int fd = -1;
  Handle window = 0;
  uid_t uid = 0;
  pid_t pid = 0;
  FrameReader reader;
  bool busy = false;
  bool closeAfter = false;  // no answer can reach its sender: close once read
  bool unwatched = false;   // taken out of the epoll set while its handler ran
  bool paused = false;      // left unread while the post queue is full
};

struct Hub::Outgoing {
  int fd = -1;
  FrameReader reader;
  // The rest of a frame the receiver took only in part: it goes before
  // anything else, or the stream would break.
  std::string unsent;
  // The epoll set it is in and what it waits for there (0: not in it). Left
  // there, a process forked meanwhile holding the socket would keep a closed
  // connection reported for good.
  int epollFd = -1;
  std::uint32_t watching = 0;
  ~Outgoing() {
    if (watching != 0) ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    if (fd >= 0) ::close(fd);
  }
  // Lets go what the receiver sent back that nobody waits for (answers to
  // sends that timed out). False once the receiver has gone (its window
  // or its process) or sent garbage: the connection is of no more use.
  bool settle() {
    const bool open = drain(fd, reader);
    for (Frame stale; reader.next(stale);) {
    }
    return open && !reader.failed();
  }
};

Hub::Hub(HubOptions options) : options_(std::move(options)) {
  if (!options_.peerCredentials) options_.peerCredentials = peerCred;
  if (options_.dir.empty()) {
    dir_ = runtimeDir(&error_);
  } else if (preparePrivateDir(options_.dir, &error_)) {
    dir_ = options_.dir;
  }
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kTagWake;
  if (epollFd_ < 0 || wakeFd_ < 0 || ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev) != 0) {
    error_ = std::string("epoll: ") + std::strerror(errno);
    if (epollFd_ >= 0) ::close(epollFd_);
    epollFd_ = -1;
  }
}

void Hub::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

Hub::~Hub() {
  while (!windows_.empty()) {
    auto it = windows_.begin();
    it->second->dispatching = 0;
    destroyWindow(it->first);
  }
  for (auto& [fd, in] : incoming_) ::close(fd);
  incoming_.clear();
  outgoing_.clear();
  if (epollFd_ >= 0) ::close(epollFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool Hub::credentials(int fd, uid_t& uid, pid_t& pid) const {
  try {
    return options_.peerCredentials(fd, uid, pid);
  } catch (...) {
    return false;
  }
}

Handle Hub::createWindow(const std::string& className, const std::string& title, Handler handler,
                         bool topLevel) {
  if (!ready() || !handler) return 0;
  int lockFd = -1;
  const Handle handle = claimHandle(dir_, &lockFd);
  if (handle == 0) {
    error_ = "no free window handle";
    return 0;
  }
  // Before the socket and the record exist: an ending signal at any moment
  // after a reader can find the window must take its files along.
  const int exitSlot = rememberWindowFiles(dir_, handle);
  sockaddr_un addr{};
  const std::string path = socketPath(dir_, handle);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kTagListen | static_cast<std::uint32_t>(handle);
  auto win = std::make_unique<LocalWindow>();
  win->info = {handle, className, title, ::getpid(), ::geteuid(), topLevel};
  if (fd < 0 || !fillAddress(path, addr) ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 64) != 0 ||
      ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0 || !writeRecord(dir_, win->info)) {
    error_ = std::string("window socket: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    forgetWindowFiles(exitSlot);
    releaseHandle(dir_, handle, lockFd);
    return 0;
  }
  win->handler = std::move(handler);
  win->listenFd = fd;
  win->lockFd = lockFd;
  win->exitSlot = exitSlot;
  windows_[handle] = std::move(win);
  return handle;
}

void Hub::destroyWindow(Handle handle) {
  auto it = windows_.find(handle);
  if (it == windows_.end()) return;
  LocalWindow& w = *it->second;
  if (w.dispatching > 0) {
    w.doomed = true;
    return;
  }
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, w.listenFd, nullptr);
  ::close(w.listenFd);
  std::vector<int> conns;
  for (auto& [fd, in] : incoming_)
    if (in->window == handle) conns.push_back(fd);
  for (int fd : conns) closeIncoming(fd);
  heldPosts_.erase(handle);
  forgetWindowFiles(w.exitSlot);
  releaseHandle(dir_, handle, w.lockFd);
  windows_.erase(it);
}

bool Hub::setTitle(Handle handle, const std::string& title) {
  auto it = windows_.find(handle);
  if (it == windows_.end()) return false;
  it->second->info.title = title;
  return writeRecord(dir_, it->second->info);
}

void Hub::setEarlyAnswer(Handle window, std::optional<std::int32_t> result) {
  if (auto it = windows_.find(window); it != windows_.end()) it->second->earlyAnswer = result;
}

void Hub::holdWindow(Handle window, bool held) {
  auto it = windows_.find(window);
  if (it == windows_.end() || it->second->held == held) return;
  it->second->held = held;
  if (held) return;
  // What waited for it goes first, in the order it came.
  if (auto p = heldPosts_.find(window); p != heldPosts_.end()) {
    for (auto m = p->second.rbegin(); m != p->second.rend(); ++m) posted_.emplace_front(window, std::move(*m));
    heldPosts_.erase(p);
    wake();
  }
  if (posted_.size() < kMaxPosted) resumeReading();
}

std::size_t Hub::unread(Handle to) const {
  auto it = outgoing_.find(to);
  if (it == outgoing_.end() || it->second->fd < 0) return 0;
  int queued = 0;
  if (::ioctl(it->second->fd, SIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  return it->second->unsent.size() + static_cast<std::size_t>(queued);
}

std::size_t Hub::unsent(Handle to) const {
  auto it = outgoing_.find(to);
  return it == outgoing_.end() || it->second->fd < 0 ? 0 : it->second->unsent.size();
}

Handle Hub::findWindow(const std::optional<std::string>& className,
                       const std::optional<std::string>& title) const {
  if (!ready()) return 0;
  for (const WindowInfo& w : liveRecords(dir_)) {
    if (!w.topLevel) continue;
    if (className && !sameText(*className, w.className)) continue;
    if (title && !sameText(*title, w.title)) continue;
    return w.handle;
  }
  return 0;
}

std::vector<WindowInfo> Hub::enumerateWindows() const {
  std::vector<WindowInfo> out;
  if (!ready()) return out;
  for (WindowInfo& w : liveRecords(dir_))
    if (w.topLevel) out.push_back(std::move(w));
  return out;
}

std::vector<WindowInfo> Hub::enumerateAllWindows() const {
  std::vector<WindowInfo> out;
  if (!ready()) return out;
  for (WindowInfo& w : liveRecords(dir_))
    if (w.uid == ::geteuid()) out.push_back(std::move(w));
  return out;
}

std::optional<WindowInfo> Hub::windowInfo(Handle handle) const {
  if (!ready()) return std::nullopt;
  if (auto it = windows_.find(handle); it != windows_.end()) return it->second->info;
  auto rec = liveRecord(dir_, handle);
  if (rec && rec->uid != ::geteuid()) return std::nullopt;
  return rec;
}

std::int32_t Hub::dispatch(Handle to, Message& message) {
  auto it = windows_.find(to);
  if (it == windows_.end() || it->second->doomed) return 0;
  LocalWindow* w = it->second.get();
  ++w->dispatching;
  std::int32_t result = 0;
  try {
    result = w->handler(message);
  } catch (...) {
    result = 0;
  }
  --w->dispatching;
  if (w->doomed && w->dispatching == 0) destroyWindow(to);
  return result;
}

bool Hub::deliverLocal(Handle to, Message message, std::int32_t* result) {
  message.from = {::geteuid(), ::getpid(), isLocal(message.from.handle) ? message.from.handle : 0};
  if (message.posted) {
    if (posted_.size() >= kMaxPosted) return false;
    posted_.emplace_back(to, std::move(message));
    wake();
  } else {
    *result = dispatch(to, message);
  }
  return true;
}

Hub::Outgoing* Hub::connectTo(Handle to, SendStatus* why) {
  *why = SendStatus::NoWindow;
  if (auto it = outgoing_.find(to); it != outgoing_.end()) {
    // A cached connection that reads as ready holds late answers (of a send
    // that timed out), an end of stream or garbage. Late answers are let go
    // and the connection kept: a fresh one could overtake what this one
    // still carries.
    Outgoing& c = *it->second;
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, 0) == 0 || c.settle()) return &c;
    outgoing_.erase(it);
  }
  sockaddr_un addr{};
  if (!ready() || to <= 0 || to > kMaxHandle || !fillAddress(socketPath(dir_, to), addr)) return nullptr;
  auto conn = std::make_unique<Outgoing>();
  conn->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (conn->fd < 0) {
    *why = SendStatus::Failed;
    return nullptr;
  }
  if (::connect(conn->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == EAGAIN) {
      *why = SendStatus::Failed;  // the window's queue is full
    } else {
      liveRecord(dir_, to);  // clears a dead window's files on the way
    }
    return nullptr;
  }
  uid_t uid = 0;
  pid_t pid = 0;
  if (!credentials(conn->fd, uid, pid) || uid != ::geteuid()) {
    *why = SendStatus::Failed;
    return nullptr;
  }
  Outgoing* raw = conn.get();
  outgoing_[to] = std::move(conn);
  return raw;
}

void Hub::dropOutgoing(Handle to) { outgoing_.erase(to); }

void Hub::keepOutgoing(Handle to, std::unique_ptr<Outgoing> conn) {
  if (outgoing_.count(to)) return;  // a send nested in this one opened another
  Outgoing& c = *conn;
  outgoing_[to] = std::move(conn);
  watchOutgoing(to, c);
}

// A kept connection is watched for its receiver's end, so that it is closed
// then, not when a write to it next fails: a console asked by one short-lived
// reply box after another would otherwise run out of descriptors. While part
// of a frame waits, it is watched for room to write that on too.
void Hub::watchOutgoing(Handle to, Outgoing& conn) {
  const std::uint32_t wanted = EPOLLIN | EPOLLRDHUP | (conn.unsent.empty() ? 0u : std::uint32_t(EPOLLOUT));
  if (conn.watching == wanted) return;
  epoll_event ev{};
  ev.events = wanted;
  ev.data.u64 = kTagOutgoing | static_cast<std::uint32_t>(to);
  if (::epoll_ctl(epollFd_, conn.watching != 0 ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, conn.fd, &ev) != 0) return;
  conn.epollFd = epollFd_;
  conn.watching = wanted;
}

void Hub::unwatchOutgoing(Outgoing& conn) {
  if (conn.watching != 0) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, conn.fd, nullptr);
  conn.watching = 0;
}

void Hub::readOutgoing(Handle to) {
  auto it = outgoing_.find(to);
  if (it != outgoing_.end() && !it->second->settle()) outgoing_.erase(it);
}

std::size_t Hub::writeSome(int fd, std::string_view bytes, int timeoutMs, bool* broken) {
  const std::int64_t deadline = nowMs() + timeoutMs;
  std::size_t done = 0;
  *broken = false;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const std::int64_t left = deadline - nowMs();
      pollfd p{fd, POLLOUT, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return done;
      continue;
    }
    *broken = true;
    return done;
  }
  return done;
}

bool Hub::writeAll(int fd, const std::string& bytes, int timeoutMs) {
  bool broken = false;
  return writeSome(fd, bytes, timeoutMs, &broken) == bytes.size();
}

bool Hub::flushUnsent(Outgoing& conn, int timeoutMs, bool* broken) {
  *broken = false;
  if (conn.unsent.empty()) return true;
  conn.unsent.erase(0, writeSome(conn.fd, conn.unsent, timeoutMs, broken));
  return conn.unsent.empty();
}

Hub::Put Hub::putFrame(Outgoing& conn, const std::string& bytes, int timeoutMs) {
  bool broken = false;
  if (!flushUnsent(conn, timeoutMs, &broken)) return broken ? Put::Broken : Put::None;
  const std::size_t done = writeSome(conn.fd, bytes, timeoutMs, &broken);
  if (broken) return Put::Broken;
  if (done == 0) return Put::None;
  if (done == bytes.size()) return Put::Whole;
  // Begun: the receiver gets the rest as it reads (pump() writes it on,
  // once the connection is watched again).
  conn.unsent.assign(bytes, done);
  return Put::Begun;
}

void Hub::writeOn(Handle to) {
  auto it = outgoing_.find(to);
  if (it == outgoing_.end()) return;
  bool broken = false;
  if (!flushUnsent(*it->second, 0, &broken) && broken) {
    outgoing_.erase(it);
    return;
  }
  watchOutgoing(to, *it->second);
}

Frame Hub::outgoingFrame(int kind, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam, Handle from,
                         std::string_view text) {
  Frame frame;
  frame.kind = static_cast<Frame::Kind>(kind);
  frame.seq = nextSeq_++;
  frame.msg = msg;
  frame.wParam = wParam;
  frame.lParam = lParam;
  frame.from = isLocal(from) ? from : 0;  // only a window of ours may be named
  frame.text = std::string(text);
  return frame;
}

SendResult Hub::sendMessage(Handle to, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam,
                            std::string_view text, Handle from, int timeoutMs) {
  if (text.size() > kMaxText) return {SendStatus::Failed, 0};
  if (timeoutMs < 0) timeoutMs = options_.sendTimeoutMs;
  Message local{msg, wParam, lParam, std::string(text), {0, 0, from}, false};
  if (isLocal(to)) {
    std::int32_t result = 0;
    deliverLocal(to, std::move(local), &result);
    return {SendStatus::Ok, result};
  }

  SendStatus why = SendStatus::NoWindow;
  // A connection is taken out of the cache while in use, so that a send
  // nested inside this one (from a handler run while we wait) opens its own.
  // It is waited on here alone: the hub's own watch would report its
  // answer to every nested pump.
  std::unique_ptr<Outgoing> conn;
  if (connectTo(to, &why)) conn = std::move(outgoing_[to]);
  outgoing_.erase(to);
  if (!conn) return {why, 0};
  unwatchOutgoing(*conn);

  const Frame frame = outgoingFrame(Frame::Send, msg, wParam, lParam, from, text);
  const std::int64_t deadline = nowMs() + timeoutMs;
  const Put put = putFrame(*conn, encodeFrame(frame), timeoutMs);
  if (put == Put::Broken) return {SendStatus::Failed, 0};
  if (put != Put::Whole) {
    // Not taken in time (nothing of it sent: failed), or taken in part (the
    // rest follows: it may yet be handled). Either way the connection keeps
    // its place, so that later frames stay behind.
    keepOutgoing(to, std::move(conn));
    return {put == Put::Begun ? SendStatus::Timeout : SendStatus::Failed, 0};
  }

  ++waiting_;
  SendResult result{SendStatus::Timeout, 0};
  for (bool done = false; !done;) {
    const std::int64_t left = deadline - nowMs();
    if (left <= 0) break;
    pollfd fds[2] = {{conn->fd, POLLIN, 0}, {epollFd_, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(left));
    if (n < 0 && errno != EINTR) {
      result.status = SendStatus::Failed;
      break;
    }
    if (fds[0].revents != 0) {
      const bool open = drain(conn->fd, conn->reader);
      Frame reply;
      while (!done && conn->reader.next(reply)) {
        if (reply.kind == Frame::Reply && reply.seq == frame.seq) {
          result = {SendStatus::Ok, reply.result};
          done = true;
        }
      }
      if (!done && !open) {
        result.status = SendStatus::Failed;
        break;
      }
    }
    if (!done && fds[1].revents != 0) processEvents(0);
  }
  if (--waiting_ == 0 && !posted_.empty()) wake();
  // This wait may have taken the wake-up meant for a sender that is to be
  // answered early.
  for (const EarlyAnswer& e : early_)
    if (!e.answered) wake();
  // A connection that timed out is kept too (its late answer is let go when
  // it is next used): the frame may still be handled, and what is sent
  // after it must not overtake it on a fresh connection.
  if (result.status != SendStatus::Failed) keepOutgoing(to, std::move(conn));
  return result;
}

SendResult Hub::setText(Handle to, std::string_view text, Handle from, int timeoutMs) {
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  return sendMessage(to, WM_SETTEXT, 0, 0, text, from, timeoutMs);
}

bool Hub::postMessage(Handle to, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam, Handle from) {
  return post(to, msg, wParam, lParam, from, {}, kReplyWriteMs);
}

bool Hub::postText(Handle to, std::string_view text, Handle from, int writeMs) {
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.size() > kMaxText) return false;
  return post(to, WM_SETTEXT, 0, 0, from, text, writeMs < 0 ? kReplyWriteMs : writeMs);
}

bool Hub::post(Handle to, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam, Handle from,
               std::string_view text, int writeMs) {
  Message local{msg, wParam, lParam, std::string(text), {0, 0, from}, true};
  if (std::int32_t unused = 0; isLocal(to)) return deliverLocal(to, std::move(local), &unused);
  SendStatus why;
  Outgoing* conn = connectTo(to, &why);
  if (!conn) return false;
  const Frame frame = outgoingFrame(Frame::Post, msg, wParam, lParam, from, text);
  const Put put = putFrame(*conn, encodeFrame(frame), writeMs);
  if (put == Put::Broken) {
    dropOutgoing(to);
    return false;
  }
  watchOutgoing(to, *conn);
  // None: nothing of it left, so the caller may post it again.
  return put != Put::None;
}

bool Hub::closeWindowByTitle(const std::string& title) {
  const Handle h = findWindow(std::nullopt, title);
  return h != 0 && postMessage(h, WM_CLOSE, 0, 0);
}

void Hub::pump(int timeoutMs) {
  if (!ready()) return;
  // A handler that lets messages run has taken its message: its sender
  // need not wait for the rest.
  answerEarly();
  if ((!posted_.empty() && waiting_ == 0) || !toRead_.empty()) timeoutMs = 0;
  processEvents(timeoutMs);
  if (waiting_ == 0) dispatchPosted();
}

void Hub::answerEarly() {
  for (EarlyAnswer& e : early_) {
    if (e.answered) continue;
    e.answered = true;
    Frame reply;
    reply.kind = Frame::Reply;
    reply.seq = e.seq;
    reply.msg = e.msg;
    reply.result = e.result;
    if (!writeAll(e.fd, encodeFrame(reply), kReplyWriteMs))
      if (auto it = incoming_.find(e.fd); it != incoming_.end()) it->second->closeAfter = true;
  }
}

void Hub::dispatchPosted() {
  // Only what is queued now: posts that handlers add wait for the next pump.
  for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
    auto [to, message] = std::move(posted_.front());
    posted_.pop_front();
    if (auto it = windows_.find(to); it != windows_.end() && it->second->held) {
      heldPosts_[to].push_back(std::move(message));
      continue;
    }
    dispatch(to, message);
  }
  if (posted_.size() < kMaxPosted) resumeReading();
}

void Hub::resumeReading() {
  for (auto& [fd, in] : incoming_) {
    if (!in->paused) continue;
    if (auto w = windows_.find(in->window); w != windows_.end() && w->second->held) continue;
    resumeConnection(fd);
  }
}

void Hub::resumeConnection(int fd) {
  auto it = incoming_.find(fd);
  if (it == incoming_.end()) return;
  it->second->paused = false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kTagIncoming | static_cast<std::uint32_t>(fd);
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
  // Frames read before the hold are handled without waiting for new bytes.
  if (it->second->reader.hasFrame()) {
    toRead_.push_back(fd);
    wake();
  }
}

void Hub::processEvents(int timeoutMs) {
  epoll_event events[32];
  const int n = ::epoll_wait(epollFd_, events, 32, timeoutMs);
  for (int i = 0; i < n; ++i) {
    const std::uint64_t tag = events[i].data.u64 & ~0xFFFFFFFFull;
    const auto id = static_cast<std::int32_t>(events[i].data.u64 & 0xFFFFFFFFull);
    if (tag == kTagListen) {
      if (auto it = windows_.find(id); it != windows_.end()) acceptOn(id, it->second->listenFd);
    } else if (tag == kTagIncoming) {
      // A connection whose handler runs listens for nothing, yet a hang-up
      // is always reported: leave it out until the handler ends, or every
      // nested pump (a box waiting with events) would spin on it. What its
      // sender wrote before it went is still read then.
      if (auto it = incoming_.find(id); it != incoming_.end() && it->second->busy) {
        ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, id, nullptr);
        it->second->unwatched = true;
        continue;
      }
      readIncoming(id);
    } else if (tag == kTagOutgoing) {
      // Its receiver answered late, hung up or went (read first: a
      // connection whose receiver has gone takes no more bytes).
      if ((events[i].events & ~std::uint32_t(EPOLLOUT)) != 0) readOutgoing(id);
      if ((events[i].events & EPOLLOUT) != 0) writeOn(id);
    } else if (tag == kTagWake) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
    }
  }
  std::vector<int> fds;
  fds.swap(toRead_);
  for (int fd : fds) readIncoming(fd);
}

void Hub::acceptOn(Handle window, int listenFd) {
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    uid_t uid = 0;
    pid_t pid = 0;
    // Only this user's processes may deliver messages.
    if (incoming_.size() >= kMaxIncoming || !credentials(fd, uid, pid) || uid != ::geteuid()) {
      ::close(fd);
      continue;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kTagIncoming | static_cast<std::uint32_t>(fd);
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      continue;
    }
    auto in = std::make_unique<Incoming>();
    in->fd = fd;
    in->window = window;
    in->uid = uid;
    in->pid = pid;
    incoming_[fd] = std::move(in);
  }
}

Handle Hub::verifiedSender(Handle claimed, pid_t peerPid) const {
  if (claimed <= 0) return 0;
  auto rec = liveRecord(dir_, claimed);
  return rec && rec->pid == peerPid ? claimed : 0;
}

void Hub::readIncoming(int fd) {
  auto it = incoming_.find(fd);
  if (it == incoming_.end() || it->second->busy || it->second->paused) return;
  Incoming* in = it->second.get();
  auto held = [this, in] {
    auto w = windows_.find(in->window);
    return w != windows_.end() && w->second->held;
  };
  if ((posted_.size() >= kMaxPosted || held()) && !in->paused) {
    // Its bytes stay in the socket, so its sender's later posts wait
    // rather than being lost here.
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    in->paused = true;
    return;
  }
  // Every frame is at least a header long: reading no more than the queue's
  // room in headers can never take a post the queue has no room for, so
  // what does not fit stays in the socket and its sender waits. Frames left
  // from before (a hold) go first, with nothing read behind them.
  const std::size_t room = kMaxPosted - posted_.size();
  const bool open =
      drain(fd, in->reader, in->reader.hasFrame() ? 0 : std::min(kReadBudget, room * kFrameHeaderSize));
  // While its handler runs, the connection is left alone by nested pumps.
  in->busy = true;
  epoll_event quiet{};
  quiet.data.u64 = kTagIncoming | static_cast<std::uint32_t>(fd);
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &quiet);
  Frame frame;
  // A window that holds itself from inside a handler takes no further frame:
  // the rest stay in the reader until it is let go. Frames read from a
  // sender that can no longer be answered (gone, or not reading) are still
  // handled: it posted them before it went.
  while (!held() && in->reader.next(frame)) {
    if (frame.kind == Frame::Reply) continue;
    Message message{frame.msg,   frame.wParam, frame.lParam, std::move(frame.text),
                    {in->uid, in->pid, verifiedSender(frame.from, in->pid)},
                    frame.kind == Frame::Post};
    if (message.posted) {
      posted_.emplace_back(in->window, std::move(message));
      wake();
      continue;
    }
    Frame reply;
    reply.kind = Frame::Reply;
    reply.seq = frame.seq;
    reply.msg = frame.msg;
    std::optional<std::int32_t> earlyResult;
    if (auto w = windows_.find(in->window); w != windows_.end()) earlyResult = w->second->earlyAnswer;
    if (earlyResult) {
      early_.push_back({fd, frame.seq, frame.msg, *earlyResult, false});
      // A nested event loop then pumps at once, and answers.
      wake();
    }
    const std::size_t mark = early_.size();
    reply.result = dispatch(in->window, message);
    bool answered = false;
    if (earlyResult && early_.size() >= mark) {
      answered = early_[mark - 1].answered;
      early_.resize(mark - 1);
    }
    if (!answered && !in->closeAfter && !writeAll(fd, encodeFrame(reply), kReplyWriteMs)) in->closeAfter = true;
  }
  in->busy = false;
  const bool unwatched = std::exchange(in->unwatched, false);
  // Frames a hold left in the reader wait for the window to be let go; a
  // sender that has gone is read to its end.
  if (!in->reader.hasFrame() && (!open || in->reader.failed() || (in->closeAfter && !peerGone(fd)))) {
    closeIncoming(fd);
    return;
  }
  if (held()) {
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    in->paused = true;
    return;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kTagIncoming | static_cast<std::uint32_t>(fd);
  ::epoll_ctl(epollFd_, unwatched ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev);
}

void Hub::closeIncoming(int fd) {
  auto it = incoming_.find(fd);
  if (it == incoming_.end()) return;
  if (it->second->busy) {
    it->second->closeAfter = true;
    return;
  }
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  incoming_.erase(it);
}

}  // namespace stagora::winmsg
