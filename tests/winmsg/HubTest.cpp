#include "platform/winmsg/Frame.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/RuntimeDir.h"
#include "platform/winmsg/WindowRecords.h"

#include "platform/winmsg/QtPump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace stagora::winmsg;

namespace {

std::int64_t msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

// Starts the command-line sender and keeps our hub pumping until it ends, so
// that its synchronous sends to our windows are answered.
ToolRun runTool(Hub& hub, const std::vector<std::string>& args) {
  int pipeFds[2];
  EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  std::vector<std::string> all{WINMSG_SEND_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, WINMSG_SEND_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ToolRun run;
  if (rc != 0) {
    ::close(pipeFds[0]);
    ADD_FAILURE() << "cannot start " << WINMSG_SEND_PATH;
    return run;
  }
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  const auto t0 = std::chrono::steady_clock::now();
  int status = 0;
  char buf[4096];
  for (bool done = false; !done;) {
    hub.pump(10);
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) run.out.append(buf, n);
    done = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!done && msSince(t0) > 15000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "sender hung";
      done = true;
    }
  }
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) run.out.append(buf, n);
  ::close(pipeFds[0]);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A forked process that registers one window. mode "pump" answers
// messages, "idle" never looks at them.
using ChildHandler = std::function<std::int32_t(Hub&, const Message&)>;

struct Child {
  pid_t pid = 0;
  Handle handle = 0;

  Child(const char* cls, const char* title, bool pump, ChildHandler handler = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      {
        Hub hub;
        Handle h = hub.createWindow(cls, title, [&](const Message& m) {
          return handler ? handler(hub, m) : m.wParam * 2;
        });
        [[maybe_unused]] ssize_t w = ::write(fds[1], &h, sizeof h);
        for (;;) {
          if (pump) hub.pump(1000);
          else ::pause();
        }
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    if (::read(fds[0], &handle, sizeof handle) != sizeof handle) handle = 0;
    ::close(fds[0]);
  }
  void kill() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = 0;
    }
  }
  ~Child() { kill(); }
};

int rawConnect(const std::string& dir, Handle h) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = socketPath(dir, h);
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void pumpFor(Hub& hub, int ms) {
  const auto t0 = std::chrono::steady_clock::now();
  while (msSince(t0) < ms) hub.pump(5);
}

// Pumps until done() holds; false when it has not after seconds.
bool pumpUntil(Hub& hub, const std::function<bool()>& done, int seconds = 30) {
  const auto t0 = std::chrono::steady_clock::now();
  while (!done()) {
    if (msSince(t0) > seconds * 1000) return false;
    hub.pump(10);
  }
  return true;
}

int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace

TEST(WinmsgRecords, RoundTripKeepsAnyBytes) {
  const WindowInfo cases[] = {
      {17, "ThunderRT6TextBox", "OEM Message", 42, 1000, false},
      {32767, "a%b\nc", std::string("t\r\n\x01\x7f\xe9%", 8), 1, 0, true},
      {1, "", "", 5, 5, true},
  };
  for (const WindowInfo& in : cases) {
    WindowInfo out;
    long long seq = 0;
    ASSERT_TRUE(parseRecord(formatRecord(in, 99), out, &seq));
    EXPECT_EQ(out.handle, in.handle);
    EXPECT_EQ(out.className, in.className);
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.pid, in.pid);
    EXPECT_EQ(out.uid, in.uid);
    EXPECT_EQ(out.topLevel, in.topLevel);
    EXPECT_EQ(seq, 99);
  }
  WindowInfo out;
  long long seq = 0;
  EXPECT_FALSE(parseRecord("stagora-window 1\nhandle 5\n", out, &seq));
  EXPECT_FALSE(parseRecord("garbage", out, &seq));
  std::string broken = formatRecord(cases[0], 1);
  broken.replace(broken.find("OEM"), 1, "%G");
  EXPECT_FALSE(parseRecord(broken, out, &seq));
}

TEST(WinmsgRuntimeDir, RefusesFoldersOthersCanReach) {
  const std::string base = std::string(std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "/tmp") +
                           "/dircheck-" + std::to_string(::getpid());
  std::filesystem::create_directories(base);
  const std::string open = base + "/open", link = base + "/link", good = base + "/good";
  ::mkdir(open.c_str(), 0755);
  ::chmod(open.c_str(), 0755);
  ::symlink(good.c_str(), link.c_str());
  std::string why;
  EXPECT_FALSE(preparePrivateDir(open, &why));
  EXPECT_NE(why.find("other users"), std::string::npos) << why;
  EXPECT_TRUE(preparePrivateDir(good, &why)) << why;
  EXPECT_FALSE(preparePrivateDir(link, &why));
  EXPECT_FALSE(preparePrivateDir("relative/dir", &why));

  HubOptions opts;
  opts.dir = open;
  Hub hub(opts);
  EXPECT_FALSE(hub.ready());
  EXPECT_EQ(hub.createWindow("C", "T", [](const Message&) { return 0; }), 0);
  std::filesystem::remove_all(base);

  const std::string dir = runtimeDir(&why);
  ASSERT_FALSE(dir.empty()) << why;
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(WinmsgHub, FindsWindowsByClassAndCaption) {
  Hub hub;
  ASSERT_TRUE(hub.ready()) << hub.error();
  auto none = [](const Message&) { return 0; };
  const Handle a = hub.createWindow("FormA", "Stagora Console", none);
  const Handle b = hub.createWindow("FormB", "OVLClient", none);
  const Handle box = hub.createWindow("TextBox", "OEM Message", none, false);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_NE(box, 0);
  EXPECT_GT(a, 0);
  EXPECT_LE(a, kMaxHandle);

  EXPECT_EQ(hub.findWindow("forma", std::nullopt), a);  // FindWindow ignores case
  EXPECT_EQ(hub.findWindow(std::nullopt, "ovlclient"), b);
  EXPECT_EQ(hub.findWindow("FormB", "OVLClient"), b);
  EXPECT_EQ(hub.findWindow("FormA", "OVLClient"), 0);
  EXPECT_EQ(hub.findWindow(std::nullopt, "OVLClient "), 0);  // exact, not a prefix
  EXPECT_EQ(hub.findWindow(std::nullopt, "OEM Message"), 0);  // controls are not top-level

  const auto all = hub.enumerateWindows();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].handle, b);  // newest first
  EXPECT_EQ(all[1].handle, a);
  EXPECT_EQ(all[1].pid, ::getpid());

  auto info = hub.windowInfo(box);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->className, "TextBox");
  EXPECT_EQ(info->uid, ::geteuid());
  EXPECT_FALSE(hub.windowInfo(4).has_value() && hub.windowInfo(4)->handle != 4);
  EXPECT_FALSE(hub.windowInfo(0));
  EXPECT_FALSE(hub.windowInfo(-5));

  ASSERT_TRUE(hub.setTitle(a, "Stagora - show.asc"));
  EXPECT_EQ(hub.findWindow(std::nullopt, "Stagora - show.asc"), a);
  hub.destroyWindow(b);
  EXPECT_EQ(hub.findWindow(std::nullopt, "OVLClient"), 0);
  EXPECT_FALSE(hub.windowInfo(b));
}

TEST(WinmsgHub, LocalSendRunsHandlerBeforeReturnAndPostsWaitForPump) {
  Hub hub;
  std::vector<std::string> log;
  Handle callback = hub.createWindow("Box", "", [&](const Message& m) {
    log.push_back("callback:" + m.text);
    return 0;
  }, false);
  Handle inbox = hub.createWindow("Box", "", [&](const Message& m) {
    log.push_back((m.posted ? "post:" : "send:") + m.text + ":" + std::to_string(m.from.handle));
    if (m.msg == WM_SETTEXT && m.text.rfind("OCX ", 0) == 0)
      hub.setText(std::stoi(m.text.substr(4)), "status");
    return 41;
  }, false);
  const SendResult r = hub.setText(inbox, "OCX " + std::to_string(callback), callback);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.result, 41);
  EXPECT_EQ(log, (std::vector<std::string>{"send:OCX " + std::to_string(callback) + ":" + std::to_string(callback),
                                           "callback:status"}));
  log.clear();
  EXPECT_EQ(hub.setText(inbox, std::string("cut\0here", 8)).result, 41);
  EXPECT_EQ(log.back(), "send:cut:0");
  ASSERT_TRUE(hub.postMessage(inbox, WM_USER, 1, 2));
  EXPECT_EQ(log.size(), 1u);  // not yet
  hub.pump(0);
  EXPECT_EQ(log.back(), "post::0");
  EXPECT_EQ(hub.setText(inbox, std::string(kMaxText + 1, 'x')).status, SendStatus::Failed);
  EXPECT_EQ(hub.setText(12345 % kMaxHandle + 1 == inbox ? 1 : 12345 % kMaxHandle + 1, "x").status,
            SendStatus::NoWindow);
}

TEST(WinmsgHub, WindowMayCloseItselfFromItsHandler) {
  Hub hub;
  Handle self = 0;
  self = hub.createWindow("Form", "Closing", [&](const Message& m) {
    if (m.msg == WM_CLOSE) hub.destroyWindow(self);
    return 0;
  });
  ASSERT_TRUE(hub.closeWindowByTitle("closing"));
  hub.pump(0);
  EXPECT_FALSE(hub.isLocal(self));
  EXPECT_EQ(hub.findWindow(std::nullopt, "Closing"), 0);
  EXPECT_FALSE(hub.closeWindowByTitle("Closing"));
}

TEST(WinmsgCrossProcess, SendRunsHandlerAndReplyArrivesBeforeSendReturns) {
  Hub hub;
  std::vector<Message> got;
  const Handle inbox = hub.createWindow("ThunderRT6TextBox", "OEM Message", [&](const Message& m) {
    got.push_back(m);
    if (m.text.rfind("OCX", 0) == 0) {
      const Handle asker = std::atoi(m.text.c_str() + 4);
      // Only to a window of this user, as the inbox checks.
      if (hub.windowInfo(asker)) hub.setText(asker, "0000000000000000000003.5");
    }
    return 77;
  }, false);
  ASSERT_NE(inbox, 0);

  ToolRun run = runTool(hub, {"--handle", std::to_string(inbox), "--reply-box", "--text", "OCX  %h"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // The reply printed by the sender's box comes before its send returned.
  EXPECT_EQ(run.out, "reply: 0000000000000000000003.5\nsent ok 77\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, WM_SETTEXT);
  EXPECT_EQ(got[0].from.uid, ::geteuid());
  EXPECT_NE(got[0].from.pid, ::getpid());
  EXPECT_NE(got[0].from.handle, 0);  // the sender's own box, checked against its pid
  EXPECT_EQ(got[0].text, "OCX  " + std::to_string(got[0].from.handle));
  EXPECT_FALSE(got[0].posted);

  run = runTool(hub, {"--handle", std::to_string(inbox), "--send", "1024,5,125"});
  EXPECT_EQ(run.out, "sent ok 77\n");
  EXPECT_EQ(got.back().lParam, 125);
}

TEST(WinmsgCrossProcess, FindByClassAndCaptionFromAnotherProcess) {
  Hub hub;
  std::vector<std::string> texts;
  const Handle h = hub.createWindow("TBHMainForm", "Beamhost", [&](const Message& m) {
    texts.push_back(m.text);
    return 0;
  });
  EXPECT_EQ(runTool(hub, {"--class", "tbhmainform", "--text", "one"}).exitCode, 0);
  EXPECT_EQ(runTool(hub, {"--title", "Beamhost", "--text", "two"}).exitCode, 0);
  EXPECT_EQ(runTool(hub, {"--class", "TBHMainForm", "--title", "Beamhost", "--text", "three"}).exitCode, 0);
  EXPECT_EQ(runTool(hub, {"--class", "TBHMainForm", "--title", "Other", "--text", "four"}).exitCode, 2);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
  const ToolRun list = runTool(hub, {"--list"});
  EXPECT_NE(list.out.find(std::to_string(h) + "\t" + std::to_string(::getpid()) + "\tTBHMainForm\tBeamhost\n"),
            std::string::npos)
      << list.out;
}

TEST(WinmsgCrossProcess, PostedMessagesArriveInOrder) {
  Hub hub;
  std::vector<int> order;
  bool closed = false;
  const Handle h = hub.createWindow("Bandtrap", "Bandtrap", [&](const Message& m) {
    EXPECT_TRUE(m.posted);
    if (m.msg == WM_CLOSE) closed = true;
    else order.push_back(m.wParam);
    return 0;
  });
  std::vector<std::string> args{"--handle", std::to_string(h)};
  std::vector<int> expected;
  for (int i = 1; i <= 50; ++i) {
    args.push_back("--post");
    args.push_back(std::to_string(WM_USER + 1) + "," + std::to_string(i));
    expected.push_back(i);
  }
  args.push_back("--close");
  EXPECT_EQ(runTool(hub, args).exitCode, 0);
  pumpFor(hub, 100);
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(closed);
}

TEST(WinmsgCrossProcess, DeadEndpointIsMissingNotHung) {
  Child child("Doomed", "Doomed Window", true);
  ASSERT_NE(child.handle, 0);
  Hub hub;
  EXPECT_EQ(hub.findWindow(std::nullopt, "Doomed Window"), child.handle);
  SendResult r = hub.sendMessage(child.handle, WM_USER, 21, 0);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.result, 42);
  const std::string sock = socketPath(hub.dir(), child.handle);
  child.kill();

  const auto t0 = std::chrono::steady_clock::now();
  r = hub.setText(child.handle, "GRO 1 50", 0, 5000);
  EXPECT_EQ(r.status, SendStatus::NoWindow);
  EXPECT_FALSE(hub.postMessage(child.handle, WM_CLOSE));
  EXPECT_EQ(hub.findWindow(std::nullopt, "Doomed Window"), 0);
  EXPECT_FALSE(hub.windowInfo(child.handle));
  EXPECT_LT(msSince(t0), 1000);
  EXPECT_FALSE(std::filesystem::exists(sock));  // stale files cleaned
}

TEST(WinmsgCrossProcess, ReceiverThatNeverAnswersTimesOut) {
  Child child("Hung", "Hung Window", false);
  ASSERT_NE(child.handle, 0);
  Hub hub;
  const auto t0 = std::chrono::steady_clock::now();
  const SendResult r = hub.setText(child.handle, "hello", 0, 300);
  EXPECT_EQ(r.status, SendStatus::Timeout);
  EXPECT_GE(msSince(t0), 250);
  EXPECT_LT(msSince(t0), 2000);
}

TEST(WinmsgCrossProcess, ClaimedSenderHandleOfAnotherProcessIsNotBelieved) {
  Child child("Other", "Other", true);
  ASSERT_NE(child.handle, 0);
  Hub hub;
  std::vector<Message> got;
  const Handle h = hub.createWindow("Inbox", "", [&](const Message& m) {
    got.push_back(m);
    return 0;
  }, false);
  const int fd = rawConnect(hub.dir(), h);
  ASSERT_GE(fd, 0);
  Frame f;
  f.kind = Frame::Post;
  f.msg = WM_USER;
  f.from = child.handle;  // not ours
  const std::string bytes = encodeFrame(f);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  pumpFor(hub, 100);
  ::close(fd);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].from.handle, 0);
  EXPECT_EQ(got[0].from.pid, ::getpid());
}

TEST(WinmsgSecurity, PeerOfAnotherUserCannotDeliver) {
  // The forged source says every peer is somebody else.
  HubOptions forged;
  forged.peerCredentials = [](int, uid_t& uid, pid_t& pid) {
    uid = ::geteuid() + 1;
    pid = 1;
    return true;
  };
  Hub receiver(forged);
  int handled = 0;
  const Handle h = receiver.createWindow("Inbox", "Victim", [&](const Message&) { return ++handled; });
  ASSERT_NE(h, 0);
  const ToolRun run = runTool(receiver, {"--handle", std::to_string(h), "--text", "SHELL rm -rf /"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.out, "sent failed 0\n");
  runTool(receiver, {"--handle", std::to_string(h), "--post", "16"});  // may or may not see the refusal
  pumpFor(receiver, 50);
  EXPECT_EQ(handled, 0);

  // And a sender does not talk to a window served by another user.
  Child child("Real", "Real", true);
  ASSERT_NE(child.handle, 0);
  Hub sender(forged);
  EXPECT_EQ(sender.setText(child.handle, "x", 0, 2000).status, SendStatus::Failed);
  EXPECT_FALSE(sender.postMessage(child.handle, WM_CLOSE));
}

TEST(WinmsgFuzz, FrameReaderSurvivesRandomInput) {
  std::mt19937 rng(1234);
  Frame base;
  base.kind = Frame::Send;
  base.msg = WM_SETTEXT;
  base.text = "GRO 1 50";
  const std::string good = encodeFrame(base) + encodeFrame(base);
  for (int round = 0; round < 20000; ++round) {
    std::string data = good;
    const int edits = rng() % 6;
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % data.size();
      switch (rng() % 3) {
        case 0: data[at] = static_cast<char>(rng()); break;
        case 1: data.erase(at, 1 + rng() % 4); break;
        default: data.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng()))); break;
      }
      if (data.empty()) data = "x";
    }
    FrameReader reader;
    std::size_t pos = 0;
    while (pos < data.size()) {
      const std::size_t n = 1 + rng() % 40;
      reader.feed(std::string_view(data).substr(pos, n));
      pos += n;
    }
    Frame f;
    int frames = 0;
    while (reader.next(f)) {
      EXPECT_LE(f.text.size(), kMaxText);
      ++frames;
    }
    if (edits == 0) {
      EXPECT_EQ(frames, 2);
    }
  }
  // A length beyond the limit fails at once instead of waiting for 4 GB.
  std::string huge = encodeFrame(base);
  huge[32] = huge[33] = huge[34] = huge[35] = '\xff';
  FrameReader reader;
  EXPECT_FALSE(reader.feed(huge));
  EXPECT_TRUE(reader.failed());
}

TEST(WinmsgFuzz, GarbageOnASocketDropsOnlyThatConnection) {
  Hub hub;
  int handled = 0;
  const Handle h = hub.createWindow("Inbox", "", [&](const Message&) { return ++handled; }, false);
  std::mt19937 rng(99);
  for (int i = 0; i < 200; ++i) {
    const int fd = rawConnect(hub.dir(), h);
    ASSERT_GE(fd, 0);
    std::string junk(1 + rng() % 200, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    if (i % 2) junk.replace(0, std::min<std::size_t>(4, junk.size()), "SWM1");
    [[maybe_unused]] ssize_t w = ::write(fd, junk.data(), junk.size());
    if (i % 3 == 0) ::close(fd);
    hub.pump(0);
    if (i % 3 != 0) ::close(fd);
  }
  pumpFor(hub, 50);
  Hub other;
  EXPECT_TRUE(hub.setText(h, "still fine").ok());
  EXPECT_EQ(handled, 1);
}

TEST(WinmsgCrossProcess, NestedSendsBackAndForthDoNotDeadlock) {
  // The other side answers "ping" by sending "pong" back to the asker's
  // window, and the asker's window answers "pong" with "inner": three
  // handlers deep across two processes, all before the first send returns.
  Hub hub;
  std::vector<std::string> log;
  Handle child = 0;
  Handle mine = 0;
  Child other("Other", "Other Side", true, [](Hub& h, const Message& m) -> std::int32_t {
    if (m.text == "ping" && m.from.handle != 0) return h.setText(m.from.handle, "pong", 0, 3000).result + 1;
    if (m.text == "inner") return 100;
    return 0;
  });
  child = other.handle;
  ASSERT_NE(child, 0);
  mine = hub.createWindow("Box", "", [&](const Message& m) -> std::int32_t {
    log.push_back(m.text);
    if (m.text == "pong") return hub.setText(child, "inner", 0, 3000).result + 10;
    return 0;
  }, false);
  const auto t0 = std::chrono::steady_clock::now();
  const SendResult r = hub.setText(child, "ping", mine, 3000);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.result, 111);
  EXPECT_EQ(log, std::vector<std::string>{"pong"});
  EXPECT_LT(msSince(t0), 1000);
}

TEST(WinmsgQt, EventLoopDrivesTheHub) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char arg0[] = "winmsg_tests";
    static char* argv[] = {arg0, nullptr};
    new QCoreApplication(argc, argv);
  }
  Hub hub;
  QtPump pump(hub);
  std::vector<std::string> got;
  const Handle h = hub.createWindow("Inbox", "Qt Inbox", [&](const Message& m) {
    got.push_back(m.posted ? "post" : m.text);
    return 5;
  });
  ASSERT_TRUE(hub.postMessage(h, WM_USER));  // our own post, handed on by the loop

  // The sender runs in another process while only the Qt loop runs here.
  pid_t pid = 0;
  std::string handleText = std::to_string(h);
  char* argv[] = {const_cast<char*>(WINMSG_SEND_PATH), const_cast<char*>("--handle"), handleText.data(),
                  const_cast<char*>("--text"), const_cast<char*>("CUE 5"), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, WINMSG_SEND_PATH, nullptr, nullptr, argv, environ), 0);
  int status = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (::waitpid(pid, &status, WNOHANG) == pid) QCoreApplication::quit();
  });
  poll.start(5);
  // Ours, so that it cannot outlive this test and end a later one's loop.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::quit(); });
  limit.start(10000);
  QCoreApplication::exec();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"post", "CUE 5"}));
}

TEST(WinmsgHub, PostQueueIsBounded) {
  Hub hub;
  int handled = 0;
  const Handle h = hub.createWindow("Box", "", [&](const Message&) { return ++handled; }, false);
  int accepted = 0;
  while (accepted < 20000 && hub.postMessage(h, WM_USER)) ++accepted;
  EXPECT_EQ(accepted, 10000);
  hub.pump(0);
  EXPECT_EQ(handled, 10000);
  EXPECT_TRUE(hub.postMessage(h, WM_USER));  // room again
}

// A receiver held still (as by a show load) fills its socket: a post it
// cannot take is refused whole, so that the sender can post it again
// later; a frame it took in part is finished as it reads again; the
// connection is kept throughout. Every line arrives once, in order.
TEST(WinmsgCrossProcess, PostsToAReceiverHeldStillArriveOnceInOrder) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int report = fds[1];
  Child child("Inbox", "Held Inbox", true, [report](Hub&, const Message& m) {
    const std::string line = m.text.substr(0, m.text.find(' ')) + "\n";
    [[maybe_unused]] const ssize_t n = ::write(report, line.data(), line.size());
    return 0;
  });
  ::close(fds[1]);
  ASSERT_NE(child.handle, 0);
  Hub hub;
  // Lines of mixed lengths, so that the socket also fills part-way through one.
  constexpr int kLines = 1000;
  auto line = [](int n) { return std::to_string(n) + " " + std::string(std::size_t(n % 8) * 9000, 'x'); };
  ::kill(child.pid, SIGSTOP);
  int next = 1;
  int refused = 0;
  const auto t0 = std::chrono::steady_clock::now();
  // Until the socket is full (a loaded machine only takes longer to fill it).
  while (refused < 100 && next <= kLines && msSince(t0) < 60000) {
    if (hub.postText(child.handle, line(next), 0, 0)) ++next;
    else ++refused;
    hub.pump(0);
  }
  EXPECT_GT(refused, 0) << "the receiver's socket never filled";
  EXPECT_LT(next, kLines);
  ::kill(child.pid, SIGCONT);
  while (next <= kLines && msSince(t0) < 60000) {
    if (hub.postText(child.handle, line(next), 0, 0)) ++next;
    else hub.pump(1);
  }
  EXPECT_GT(next, kLines);
  std::string got;
  std::string expected;
  for (int n = 1; n <= kLines; ++n) expected += std::to_string(n) + "\n";
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  char buf[4096];
  while (got.size() < expected.size() && msSince(t0) < 90000) {
    hub.pump(5);
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  }
  ::close(fds[0]);
  EXPECT_EQ(got, expected);
}

// Posts that come while the receiver cannot handle them (it waits inside a
// send of its own) and outgrow its queue are left in the socket, not lost:
// the sender's further posts wait their turn, and all arrive in order.
TEST(WinmsgCrossProcess, PostsBeyondTheReceiversQueueWaitInsteadOfBeingLost) {
  // The lines beyond the queue must outgrow what the connection can carry,
  // or the poster finishes at once and nothing waits. A stream socket holds
  // less than its send buffer and one more write of half that; the receive
  // buffer is counted too, and a frame the receiver holds in part.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int sndbuf = 0;
  int rcvbuf = 0;
  socklen_t len = sizeof sndbuf;
  ASSERT_EQ(::getsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &sndbuf, &len), 0);
  len = sizeof rcvbuf;
  ASSERT_EQ(::getsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &rcvbuf, &len), 0);
  ::close(pair[0]);
  ::close(pair[1]);
  constexpr std::size_t kLong = 4000;  // text of each line beyond the queue
  const std::size_t carried = 2 * std::size_t(sndbuf) + std::size_t(rcvbuf) + 2 * (kFrameHeaderSize + kLong);
  const int lines = int(kMaxPosted + carried / kLong + 2);
  auto line = [](int n) {
    std::string text = std::to_string(n);
    if (n > int(kMaxPosted)) text += " " + std::string(kLong - text.size() - 1, 'x');
    return text;
  };
  Hub hub;
  std::vector<int> got;
  const Handle inbox = hub.createWindow("Inbox", "Busy Inbox", [&](const Message& m) {
    got.push_back(std::stoi(m.text));
    return 0;
  });
  ASSERT_NE(inbox, 0);
  int told[2];
  ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
  // Asked by a send, this one answers once told the queue is full.
  Child waiter("Waiter", "Waiter", true, [&told](Hub&, const Message&) {
    pollfd p{told[0], POLLIN, 0};
    char mark = 0;
    return ::poll(&p, 1, 60000) == 1 && ::read(told[0], &mark, 1) == 1 ? 1 : 0;
  });
  ASSERT_NE(waiter.handle, 0);
  // The bytes of the lines beyond the queue the poster has put in the socket.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* beyond = new (shared) std::atomic<std::size_t>(0);
  // Asked by a send, the child posts every line to our inbox before it
  // answers, offering each refused one again.
  Child child("Poster", "Poster", true, [inbox, lines, line, beyond](Hub& own, const Message&) {
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t posted = 0;
    int n = 1;
    while (n <= lines && msSince(t0) < 60000) {
      const std::string text = line(n);
      if (own.postText(inbox, text, 0, 0)) {
        if (n++ > int(kMaxPosted)) posted += kFrameHeaderSize + text.size();
      } else {
        own.pump(1);
      }
      *beyond = posted - std::min(posted, own.unsent(inbox));
    }
    return n - 1;
  });
  ASSERT_NE(child.handle, 0);
  // The queue is full once no more than those bytes wait in our end of the
  // poster's connections: every line it has room for was read.
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    const auto t0 = std::chrono::steady_clock::now();
    while (!stop && msSince(t0) < 60000) {
      const std::size_t ahead = *beyond;
      std::size_t waiting = 0;
      for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        ucred peer{};
        socklen_t size = sizeof peer;
        int queued = 0;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == child.pid &&
            ::ioctl(fd, SIOCINQ, &queued) == 0) {
          waiting += std::size_t(queued);
        }
      }
      if (ahead > 0 && waiting <= ahead) {
        [[maybe_unused]] ssize_t w = ::write(told[1], "!", 1);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Our send waits (posts are not handled meanwhile); the poster cannot
  // finish before we handle posts again, so the send gives up, however long
  // it is given.
  EXPECT_EQ(hub.sendMessage(child.handle, WM_USER, 0, 0, {}, 0, 2000).status, SendStatus::Timeout);
  // A loaded machine may not have let the poster fill the queue yet: keep
  // waiting inside a send until it has.
  const SendResult filled = hub.sendMessage(waiter.handle, WM_USER, 0, 0, {}, 0, 90000);
  stop = true;
  watcher.join();
  ::close(told[0]);
  ::close(told[1]);
  ::munmap(shared, sizeof(std::atomic<std::size_t>));
  EXPECT_TRUE(filled.ok() && filled.result == 1) << "the queue never filled";
  // The queue filled to its bound while we waited, and took no more.
  hub.pump(0);
  EXPECT_EQ(got.size(), kMaxPosted) << "the queue should have filled to its bound, and no further";
  const auto t0 = std::chrono::steady_clock::now();
  while (got.size() < std::size_t(lines) && msSince(t0) < 30000) hub.pump(5);
  std::vector<int> expected(std::size_t(lines), 0);
  for (int n = 1; n <= lines; ++n) expected[std::size_t(n - 1)] = n;
  EXPECT_EQ(got, expected);
}

// A handler that waits with events (a message box) while its sender gives
// up: the sender's hang-up must not keep the hub readable, or every nested
// event loop would spin on it.
TEST(WinmsgCrossProcess, ASenderThatGivesUpDoesNotKeepTheHubBusy) {
  Hub hub;
  bool readableLate = false;
  int handled = 0;
  const Handle box = hub.createWindow("Slow", "Slow Box", [&](const Message&) -> std::int32_t {
    ++handled;
    const auto t0 = std::chrono::steady_clock::now();
    while (msSince(t0) < 700) {
      hub.pump(0);
      pollfd p{hub.pollFd(), POLLIN, 0};
      if (msSince(t0) > 500) readableLate = readableLate || ::poll(&p, 1, 0) > 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 1;
  });
  ASSERT_NE(box, 0);
  const ToolRun run = runTool(hub, {"--handle", std::to_string(box), "--timeout", "100", "--text", "hold"});
  EXPECT_EQ(run.exitCode, 3) << "the sender timed out";
  // A loaded machine may let the sender give up before the hub read its
  // line at all: it is handled all the same, its sender gone meanwhile.
  const auto t0 = std::chrono::steady_clock::now();
  while (handled < 1 && msSince(t0) < 60000) hub.pump(10);
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(readableLate);
  // The hub still serves a patient sender afterwards.
  EXPECT_EQ(runTool(hub, {"--handle", std::to_string(box), "--timeout", "3000", "--text", "x"}).exitCode, 0);
  EXPECT_EQ(handled, 2);
}

namespace {

// Sets STAGORA_SHM_NAMESPACE for one scope and puts the run's own back.
class NamespaceScope {
 public:
  explicit NamespaceScope(const std::string& space) {
    if (const char* v = std::getenv("STAGORA_SHM_NAMESPACE")) saved_ = v;
    ::setenv("STAGORA_SHM_NAMESPACE", space.c_str(), 1);
  }
  ~NamespaceScope() {
    if (saved_) ::setenv("STAGORA_SHM_NAMESPACE", saved_->c_str(), 1);
    else ::unsetenv("STAGORA_SHM_NAMESPACE");
  }

 private:
  std::optional<std::string> saved_;
};

bool windowFilesExist(const std::string& dir, Handle h) {
  for (const char* suffix : {".sock", ".rec", ".lock"})
    if (std::filesystem::exists(dir + "/" + std::to_string(h) + suffix)) return true;
  return false;
}

}  // namespace

TEST(WinmsgRuntimeDir, NamespaceKeepsSuitesApart) {
  const std::string longName(120, 'n');
  std::string dirA, dirB, dirLong;
  Handle a = 0;
  auto none = [](const Message&) { return 0; };
  NamespaceScope outer("suite-a");
  Hub hubA;
  ASSERT_TRUE(hubA.ready()) << hubA.error();
  a = hubA.createWindow("MIDI", "MIDI Monitor", none);
  ASSERT_NE(a, 0);
  dirA = hubA.dir();
  {
    NamespaceScope other("suite-b");
    Hub hubB;
    ASSERT_TRUE(hubB.ready()) << hubB.error();
    dirB = hubB.dir();
    EXPECT_EQ(hubB.findWindow(std::nullopt, "MIDI Monitor"), 0);
    EXPECT_FALSE(hubB.closeWindowByTitle("MIDI Monitor"));
  }
  {
    NamespaceScope tooLong(longName);
    Hub hubLong;  // a namespace too long for a socket path still gets a folder of its own
    ASSERT_TRUE(hubLong.ready()) << hubLong.error();
    dirLong = hubLong.dir();
    EXPECT_EQ(hubLong.findWindow(std::nullopt, "MIDI Monitor"), 0);
  }
  Hub again;  // same namespace: they meet
  EXPECT_EQ(again.findWindow(std::nullopt, "MIDI Monitor"), a);
  EXPECT_NE(dirA, dirB);
  EXPECT_NE(dirLong, dirA);
  EXPECT_NE(dirA.find("suite-a"), std::string::npos) << dirA;
}

// A program that does not handle SIGTERM or SIGINT itself is ended by it
// without leaving its window behind; one that ignores the signal keeps it.
TEST(WinmsgCrossProcess, EndingSignalLeavesNoRecordsBehind) {
  Hub hub;
  ASSERT_TRUE(hub.ready()) << hub.error();
  const struct {
    int sig;
    bool ignored;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}};
  for (const auto& c : cases) {
    const std::string title = "Ending " + std::to_string(c.sig) + (c.ignored ? " ignored" : "");
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, ignored;
    sigemptyset(&none);
    sigemptyset(&ignored);
    sigaddset(&ignored, c.sig);
    // What the test runner ignores must not leak into the program.
    posix_spawnattr_setsigdefault(&attr, c.ignored ? &none : &ignored);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    if (c.ignored) ::signal(c.sig, SIG_IGN);
    std::vector<std::string> args{WINMSG_SEND_PATH, "--serve", "Ender", title};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, WINMSG_SEND_PATH, nullptr, &attr, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attr);
    if (c.ignored) ::signal(c.sig, SIG_DFL);
    Handle h = 0;
    for (const auto t0 = std::chrono::steady_clock::now(); h == 0 && msSince(t0) < 10000;)
      if (!(h = hub.findWindow(std::nullopt, title))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(h, 0) << title;
    ASSERT_TRUE(windowFilesExist(hub.dir(), h));
    ::kill(pid, c.sig);
    int status = 0;
    if (c.ignored) {
      // The signal is pending before the message: a program it ended, or
      // whose handler ran, could not answer.
      const SendResult answer = hub.sendMessage(h, WM_USER, 2, 3, {}, 0, 30000);
      EXPECT_TRUE(answer.ok() && answer.result == 5) << title << ": " << toString(answer.status);
      EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << title;
      EXPECT_EQ(hub.findWindow(std::nullopt, title), h);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      continue;
    }
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << title << " status " << status;
    // Looked at on disk, not through a reader that would clean up.
    EXPECT_FALSE(windowFilesExist(hub.dir(), h)) << title;
  }
}

TEST(WinmsgRecords, ReaderRemovesRecordsWhoseOwnerIsGone) {
  Hub hub;
  ASSERT_TRUE(hub.ready()) << hub.error();
  // A killed owner leaves its lock free; a record may also have lost its lock.
  Child killed("Gone", "Killed Owner", true);
  ASSERT_NE(killed.handle, 0);
  killed.kill();
  const Handle orphan = kMaxHandle - 7;
  ASSERT_TRUE(writeRecord(hub.dir(), {orphan, "Gone", "Orphan Record", 1, ::geteuid(), true}));
  for (const Handle h : {killed.handle, orphan}) ASSERT_TRUE(windowFilesExist(hub.dir(), h)) << h;

  for (const WindowInfo& w : hub.enumerateWindows()) EXPECT_NE(w.className, "Gone") << w.title;
  for (const Handle h : {killed.handle, orphan}) EXPECT_FALSE(windowFilesExist(hub.dir(), h)) << h;

  // One looked up by handle goes the same way.
  ASSERT_TRUE(writeRecord(hub.dir(), {orphan, "Gone", "Orphan Record", 1, ::geteuid(), true}));
  EXPECT_FALSE(hub.windowInfo(orphan));
  EXPECT_FALSE(windowFilesExist(hub.dir(), orphan));
}

namespace {

// Starts the command-line sender without waiting for it.
pid_t spawnTool(const std::vector<std::string>& args) {
  std::vector<std::string> all{WINMSG_SEND_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (::posix_spawn(&pid, WINMSG_SEND_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// A window that answers early: a sender whose message opens a box (a
// handler that lets events run until it is answered) is answered when the
// box opens, and the handler's work goes on after it. A handler that
// answers by sending back, and lets nothing else run, still has its answer
// in the asker's box before the send returns.
TEST(WinmsgCrossProcess, AnEarlyWindowAnswersItsSenderWhenItLetsEventsRun) {
  Hub hub;
  pid_t tool = -1;
  int toolStatus = -1;
  std::int64_t senderEndedAfterMs = -1;
  bool boxClosed = false;
  const Handle inbox = hub.createWindow("TextBox", "Early Inbox", [&](const Message& m) -> std::int32_t {
    if (m.text.rfind("OCX ", 0) == 0) {
      hub.setText(std::atoi(m.text.c_str() + 4), "status", 0, 2000);
      return 7;
    }
    // The box: events run until the operator answers, here 4 s at most.
    const auto t0 = std::chrono::steady_clock::now();
    while (msSince(t0) < 4000) {
      hub.pump(5);
      if (senderEndedAfterMs < 0 && tool > 0 && ::waitpid(tool, &toolStatus, WNOHANG) == tool)
        senderEndedAfterMs = msSince(t0);
    }
    boxClosed = true;
    return 1;
  }, false);
  ASSERT_NE(inbox, 0);
  hub.setEarlyAnswer(inbox, 1);
  tool = spawnTool({"--handle", std::to_string(inbox), "--text", "PREPP1"});
  ASSERT_GT(tool, 0);
  const auto t0 = std::chrono::steady_clock::now();
  while (!boxClosed && msSince(t0) < 60000) hub.pump(10);
  ASSERT_TRUE(boxClosed);
  ASSERT_GE(senderEndedAfterMs, 0) << "the sender still waits for the box";
  EXPECT_LT(senderEndedAfterMs, 1500);
  EXPECT_TRUE(WIFEXITED(toolStatus) && WEXITSTATUS(toolStatus) == 0) << "sent ok";

  // The status query's answer is in the asker's box when its send returns.
  const ToolRun run = runTool(hub, {"--handle", std::to_string(inbox), "--reply-box", "--text", "OCX %h"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "reply: status\nsent ok 7\n");
}

// A held window takes nothing: what is posted to it stays with the layer
// (the sender sees it unread), and once let go it all arrives once, in
// order, also when the window held itself in the middle of a batch.
TEST(WinmsgHub, AHeldWindowLeavesItsLinesUnreadAndTakesThemInOrderLater) {
  Hub receiver;
  Hub sender;
  std::vector<int> got;
  Handle inbox = 0;
  inbox = receiver.createWindow("TextBox", "Held", [&](const Message& m) {
    got.push_back(std::stoi(m.text));
    if (got.size() == 10) receiver.holdWindow(inbox, true);  // its queue is full
    return 1;
  }, false);
  ASSERT_NE(inbox, 0);
  constexpr int kLines = 50;
  for (int n = 1; n <= kLines; ++n) ASSERT_TRUE(sender.postText(inbox, std::to_string(n), 0, 1000));
  EXPECT_GT(sender.unread(inbox), 0u);
  pumpFor(receiver, 100);
  ASSERT_EQ(got.size(), 10u);
  pumpFor(receiver, 100);
  EXPECT_EQ(got.size(), 10u) << "held: nothing more is taken";
  receiver.holdWindow(inbox, false);
  pumpFor(receiver, 100);
  std::vector<int> expected(kLines);
  for (int n = 1; n <= kLines; ++n) expected[std::size_t(n - 1)] = n;
  EXPECT_EQ(got, expected);
  EXPECT_EQ(sender.unread(inbox), 0u);

  // Held before anything came: the sender's bytes stay unread.
  receiver.holdWindow(inbox, true);
  ASSERT_TRUE(sender.postText(inbox, "51", 0, 1000));
  pumpFor(receiver, 100);
  EXPECT_EQ(got.size(), std::size_t(kLines));
  EXPECT_GT(sender.unread(inbox), 0u);
  receiver.holdWindow(inbox, false);
  pumpFor(receiver, 100);
  EXPECT_EQ(got.back(), 51);
}

// What a sender posted is taken even when the sender has gone before the
// receiver read it (a send of its that gave up, then lines, then the end of
// the program): also when the receiver holds itself while handling that
// send and is let go later, and when its queue is so nearly full that it
// reads the sender's bytes a little at a time.
TEST(WinmsgHub, LinesOfASenderThatHasGoneAreStillTaken) {
  Hub receiver;
  std::vector<std::string> got;
  Handle inbox = 0;
  bool holdOnLoad = false;
  inbox = receiver.createWindow("TextBox", "Inbox", [&](const Message& m) {
    if (m.msg != WM_SETTEXT) return 0;
    got.push_back(m.text);
    if (m.text == "LOAD" && holdOnLoad) receiver.holdWindow(inbox, true);
    return 1;
  }, false);
  ASSERT_NE(inbox, 0);
  const std::vector<std::string> all{"LOAD", "CUE 1", "CUE 2"};
  struct Case {
    const char* name;
    bool hold;
    std::size_t queued;  // posts already waiting in the receiver's queue
  };
  for (const Case& c : {Case{"free", false, 0}, Case{"held by the send", true, 0},
                        Case{"queue nearly full", false, kMaxPosted - 2}}) {
    SCOPED_TRACE(c.name);
    got.clear();
    holdOnLoad = c.hold;
    {
      Hub sender;
      // The receiver is not pumped meanwhile: the send gives up, the lines follow it.
      EXPECT_EQ(sender.setText(inbox, "LOAD", 0, 50).status, SendStatus::Timeout);
      ASSERT_TRUE(sender.postText(inbox, "CUE 1", 0, 1000));
      ASSERT_TRUE(sender.postText(inbox, "CUE 2", 0, 1000));
    }
    receiver.pump(0);  // takes the connection; its bytes are read from the next pump on
    for (std::size_t n = 0; n < c.queued; ++n) ASSERT_TRUE(receiver.postMessage(inbox, WM_USER));
    if (c.hold) {
      pumpFor(receiver, 100);
      EXPECT_EQ(got, std::vector<std::string>{"LOAD"}) << "held: nothing more is taken";
      receiver.holdWindow(inbox, false);
    }
    const auto t0 = std::chrono::steady_clock::now();
    while (got.size() < all.size() && msSince(t0) < 60000) receiver.pump(5);
    pumpFor(receiver, 50);  // and nothing twice
    EXPECT_EQ(got, all);
  }
}

// A console posts to every window that asks it something. The connection it
// keeps to each is closed once that window goes, by its process ending or by
// itself: however many short-lived peers (reply boxes, helpers) come and go,
// its descriptors stay as they were, and a peer that lives on still gets
// what is posted to it.
TEST(WinmsgCrossProcess, ConnectionsToWindowsThatWentAreClosed) {
  Hub hub;
  std::vector<std::int32_t> echoes;
  const Handle asker = hub.createWindow("Asker", "Asker", [&](const Message& m) {
    if (m.msg == WM_USER + 2) echoes.push_back(m.wParam);
    return 0;
  });
  ASSERT_NE(asker, 0);
  // WM_USER opens a reply box, which echoes WM_USER + 1 to its sender and
  // goes on WM_CLOSE while its process runs on.
  Child boxes("Boxes", "Boxes", true, [](Hub& peer, const Message& m) -> std::int32_t {
    if (m.msg != WM_USER) return 0;
    auto self = std::make_shared<Handle>(0);
    *self = peer.createWindow("Reply", "Reply box", [&peer, self](const Message& b) {
      if (b.msg == WM_USER + 1) peer.postMessage(b.from.handle, WM_USER + 2, b.wParam);
      if (b.msg == WM_CLOSE) peer.destroyWindow(*self);
      return 0;
    });
    return *self;
  });
  ASSERT_NE(boxes.handle, 0);
  auto openBox = [&] {
    const SendResult r = hub.sendMessage(boxes.handle, WM_USER, 0, 0);
    return r.ok() ? r.result : 0;
  };
  const Handle stays = openBox();
  ASSERT_GT(stays, 0);
  ASSERT_TRUE(hub.postMessage(stays, WM_USER + 1, -1, 0, asker));
  ASSERT_TRUE(pumpUntil(hub, [&] { return echoes.size() == 1; }));
  const int before = openDescriptors();

  for (int i = 0; i < 200; ++i) {
    const Handle box = openBox();
    ASSERT_GT(box, 0) << "box " << i;
    ASSERT_TRUE(hub.postMessage(box, WM_USER + 1, i, 0, asker));
    ASSERT_TRUE(hub.postMessage(box, WM_CLOSE, 0, 0, asker));
  }
  for (int i = 0; i < 30; ++i) {
    Child helper("Helper", "Helper", true);
    ASSERT_NE(helper.handle, 0);
    ASSERT_TRUE(hub.postMessage(helper.handle, WM_USER, i));
  }  // each ends as it goes out of scope
  EXPECT_TRUE(pumpUntil(hub, [&] { return openDescriptors() <= before + 2; }))
      << openDescriptors() - before << " descriptors more than before";

  ASSERT_TRUE(hub.postMessage(stays, WM_USER + 1, 1000, 0, asker));
  ASSERT_TRUE(pumpUntil(hub, [&] { return !echoes.empty() && echoes.back() == 1000; }));
  EXPECT_EQ(echoes.size(), 202u) << "each box echoed once";
}
