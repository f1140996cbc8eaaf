// Small command-line end of the message layer, for tests and for trying
// things by hand:
//   winmsg-send --list
//   winmsg-send [--class C] [--title T] [--handle N] --text "GRO 1 50"
//   winmsg-send --handle N --reply-box --text "OCX %h"   (%h: the reply box)
//   winmsg-send --handle N --send 1024,0,125             (prints the result)
//   winmsg-send --handle N --post 1025 --post 1024,1,2 --close
//   winmsg-send --serve CLASS TITLE                      (a window that prints
//                                                          what it gets; ends
//                                                          on WM_CLOSE)
// Exit status: 0 done, 1 usage or failure, 2 no such window, 3 timeout.

#include "platform/winmsg/Hub.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace stagora::winmsg;

namespace {

// One step of the command line. Only `Post` and `Send` use `msg`, `w` and `l`; a `Text` step goes
// out through `setText` with `text` alone, so the WM_SETTEXT stored in it is never read.
struct Action {
  enum Kind { Text, Send, Post } kind;
  std::uint32_t msg = 0;
  std::int32_t w = 0, l = 0;
  std::string text;
};

// Reads MSG[,W[,L]] into `a`, each number starting where the last one ended; parts left out keep
// their 0. "1024,0,125" gives msg 1024, w 0, l 125, and "1025" gives msg 1025 with both others 0.
// Base 0 also takes hex, so "0x400" is 1024.
bool parseTriple(const char* arg, Action& a) {
  char* end = nullptr;
  a.msg = static_cast<std::uint32_t>(std::strtoul(arg, &end, 0));
  if (end == arg) return false;
  if (*end == ',') a.w = static_cast<std::int32_t>(std::strtol(end + 1, &end, 0));
  if (*end == ',') a.l = static_cast<std::int32_t>(std::strtol(end + 1, &end, 0));
  // Anything left over refuses the whole argument, as the ",3" of "1024,1,2,3".
  return *end == '\0';
}

int exitCode(SendStatus s) {
  switch (s) {
    case SendStatus::Ok: return 0;
    case SendStatus::NoWindow: return 2;
    case SendStatus::Timeout: return 3;
    default: return 1;
  }
}

// Keeps each printed record on one line: a newline in a text comes out as \x0A, and a tab cannot
// split the columns of --list. The unsigned char matters: bytes from 0x80 up, as in UTF-8, would
// be negative in a signed char and be escaped too.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int serve(Hub& hub, const std::string& cls, const std::string& title) {
  bool closing = false;
  const Handle h = hub.createWindow(cls, title, [&](const Message& m) {
    std::printf("%s %u %d %d from %d pid %d: %s\n", m.posted ? "post" : "send", m.msg, m.wParam,
                m.lParam, m.from.handle, static_cast<int>(m.from.pid), printable(m.text).c_str());
    // Stdout into a pipe is buffered in blocks; without the flush a reading test would see the
    // line only much later.
    std::fflush(stdout);
    // Only sets the flag, so this message still gets its result; the loop below ends once `pump`
    // has returned.
    if (m.msg == WM_CLOSE) closing = true;
    return static_cast<std::int32_t>(m.wParam + m.lParam);  // a result a test can check
  });
  if (h == 0) {
    std::fprintf(stderr, "winmsg-send: cannot register: %s\n", hub.error().c_str());
    return 1;
  }
  // Tells the caller which handle to send to; by now the window is registered.
  std::printf("handle %d\n", h);
  std::fflush(stdout);
  while (!closing) hub.pump(1000);
  return 0;
}

const char kUsage[] =
    "usage: winmsg-send --list\n"
    "       winmsg-send [--class C] [--title T] [--handle N] [--timeout MS] [--reply-box] ACTION...\n"
    "       winmsg-send --serve CLASS TITLE\n"
    "actions, done in order:\n"
    "  --text TEXT        set the window's text (%h: the reply box's handle)\n"
    "  --send MSG[,W[,L]] send a message and print its result\n"
    "  --post MSG[,W[,L]] post a message\n"
    "  --close            post WM_CLOSE\n"
    "--serve registers a window that prints what it gets and ends on WM_CLOSE.\n"
    "exit status: 0 done, 1 usage or failure, 2 no such window, 3 timeout\n";

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> cls, title;
  Handle handle = 0;
  bool list = false, replyBox = false;
  int timeout = -1;
  std::vector<Action> actions;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value fails this test and falls through to the error at the end of
    // the chain.
    const bool more = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--list") list = true;
    else if (a == "--reply-box") replyBox = true;
    else if (a == "--class" && more) cls = argv[++i];
    else if (a == "--title" && more) title = argv[++i];
    else if (a == "--handle" && more) handle = static_cast<Handle>(std::atoi(argv[++i]));
    else if (a == "--timeout" && more) timeout = std::atoi(argv[++i]);
    else if (a == "--text" && more) actions.push_back({Action::Text, WM_SETTEXT, 0, 0, argv[++i]});
    else if (a == "--close") actions.push_back({Action::Post, WM_CLOSE, 0, 0, {}});
    else if ((a == "--send" || a == "--post") && more) {
      Action act{a == "--send" ? Action::Send : Action::Post, 0, 0, 0, {}};
      if (!parseTriple(argv[++i], act)) {
        std::fprintf(stderr, "winmsg-send: bad message %s\n", argv[i]);
        return 1;
      }
      actions.push_back(act);
    } else if (a == "--serve" && i + 2 < argc) {
      // Serving starts at once: options before it have no effect and those after TITLE are not
      // read.
      Hub hub;
      return serve(hub, argv[i + 1], argv[i + 2]);
    } else {
      std::fprintf(stderr, "winmsg-send: unknown or incomplete option %s\n", a.c_str());
      return 1;
    }
  }

  // Made only after the whole line has parsed, so a bad option late in it means that no earlier
  // action was sent.
  Hub hub;
  if (!hub.ready()) {
    std::fprintf(stderr, "winmsg-send: %s\n", hub.error().c_str());
    return 1;
  }
  if (list) {
    for (const WindowInfo& w : hub.enumerateWindows())
      std::printf("%d\t%d\t%s\t%s\n", w.handle, static_cast<int>(w.pid), printable(w.className).c_str(),
                  printable(w.title).c_str());
    // With actions as well, the list is printed first and the run goes on to them.
    if (actions.empty()) return 0;
  }
  // A handle given outright wins over class and title.
  if (handle == 0 && (cls || title)) handle = hub.findWindow(cls, title);
  if (handle == 0) {
    std::fprintf(stderr, "winmsg-send: no such window\n");
    return 2;
  }

  // Stays 0 without --reply-box; it is then passed on as 0 and "%h" becomes "0".
  Handle box = 0;
  if (replyBox) {
    box = hub.createWindow("WinmsgSendReply", "", [](const Message& m) {
      std::printf("reply: %s\n", printable(m.text).c_str());
      std::fflush(stdout);
      return 0;
    }, false);
    if (box == 0) return 1;
  }
  // The first action that fails ends the run, and the ones after it are not tried.
  for (Action& act : actions) {
    if (act.kind == Action::Post) {
      if (!hub.postMessage(handle, act.msg, act.w, act.l, box)) {
        std::printf("post failed\n");
        return 2;
      }
      continue;
    }
    // The number put in holds no "%h", so the search ends after the last one.
    for (auto pos = act.text.find("%h"); pos != std::string::npos; pos = act.text.find("%h"))
      act.text.replace(pos, 2, std::to_string(box));
    const SendResult r = act.kind == Action::Text ? hub.setText(handle, act.text, box, timeout)
                                                  : hub.sendMessage(handle, act.msg, act.w, act.l, {}, box, timeout);
    std::printf("sent %s %d\n", toString(r.status), r.result);
    std::fflush(stdout);
    if (!r.ok()) return exitCode(r.status);
  }
  return 0;
}
