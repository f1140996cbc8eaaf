/*
 * Keeps a registry of windows as files in one folder, where a locked file per handle decides who
 * owns it. claimHandle() takes the lock and hands it to the caller, writeRecord() publishes the
 * window's data, and releaseHandle() removes the files before it lets the lock go. Lookups ask
 * ownerAlive() first, which also clears what dead owners left, and only then parse the record.
 * Left-overs are removed under the handle's lock, so a cleanup cannot hit a handle that was just
 * claimed.
 */
#include "platform/winmsg/WindowRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <random>
#include <sstream>

namespace stagora::winmsg {
namespace {

std::string pathOf(const std::string& dir, Handle handle, const char* suffix) {
  return dir + "/" + std::to_string(handle) + suffix;
}

// Keeps each field of a record on its own line: "50%" followed by a newline becomes "50%25%0A".
// Bytes from 0x80 up pass unchanged, so 8-bit titles stay as they are.
std::string escape(const std::string& in) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool unescape(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must lie inside the string: "%4" is refused, while "%41" at the very end gives
    // "A".
    if (i + 2 >= in.size()) return false;
    const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

template <typename T>
bool toNumber(const std::string& s, T& out) {
  // The whole string must be used up, so "12x", " 12" and an empty value fail; "12x" still leaves
  // 12 in out.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Tells whether the path still names the open file. Between open() and flock() the owner may have
// unlinked the lock file and somebody else made a new one; a lock on the old inode would then
// guard nothing.
bool samePathInode(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
         a.st_dev == b.st_dev;
}

// The lock file goes last: once its name is free, another process can create and lock a new one,
// and by then the old socket and record must be gone.
void unlinkWindowFiles(const std::string& dir, Handle handle) {
  ::unlink(socketPath(dir, handle).c_str());
  ::unlink(pathOf(dir, handle, ".rec").c_str());
  ::unlink(pathOf(dir, handle, ".rec.tmp").c_str());
  ::unlink(pathOf(dir, handle, ".lock").c_str());
}

// True while the owner of the handle holds its lock. A free lock means the
// owner is gone: its files are removed on the way. A record or socket left
// without its lock is stale too; the lock is made to remove them under it, so
// that nobody claims the handle meanwhile.
bool ownerAlive(const std::string& dir, Handle handle) {
  const std::string lockPath = pathOf(dir, handle, ".lock");
  int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT &&
      (::access(pathOf(dir, handle, ".rec").c_str(), F_OK) == 0 ||
       ::access(socketPath(dir, handle).c_str(), F_OK) == 0))
    fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool alive = false;
  // An flock() lock belongs to the open file description, not to the process, so this fresh
  // descriptor is refused for our own windows too, and they count as alive.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    alive = (errno == EWOULDBLOCK);
  } else if (samePathInode(fd, lockPath)) {
    unlinkWindowFiles(dir, handle);  // still under our lock: nobody claims it meanwhile
  }
  ::close(fd);
  return alive;
}

bool readFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor, so the file judged is the file read; 263168 bytes or more are
  // refused.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_size < 4 * 65536 + 1024;
  out.clear();
  char buf[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

long long nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<std::pair<WindowInfo, long long>> readRecord(const std::string& dir, Handle handle) {
  std::string text;
  if (!readFile(pathOf(dir, handle, ".rec"), text)) return std::nullopt;
  WindowInfo info;
  long long seq = 0;
  // A record that names another handle than its file name does is treated as missing.
  if (!parseRecord(text, info, &seq) || info.handle != handle) return std::nullopt;
  return std::make_pair(std::move(info), seq);
}

}  // namespace

std::string socketPath(const std::string& dir, Handle handle) { return pathOf(dir, handle, ".sock"); }

Handle claimHandle(const std::string& dir, int* lockFd) {
  // Start somewhere random so a handle that just died is not reused at once.
  std::random_device rd;
  std::uniform_int_distribution<int> pick(1, kMaxHandle);
  int candidate = pick(rd);
  // Tries each handle at most once and wraps at the top: 32766 % 32767 + 1 is 32767, then 32767 %
  // 32767 + 1 is 1.
  for (int tries = 0; tries < kMaxHandle; ++tries, candidate = candidate % kMaxHandle + 1) {
    const std::string lockPath = pathOf(dir, candidate, ".lock");
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !samePathInode(fd, lockPath)) {
      ::close(fd);
      continue;
    }
    // Left-overs of a dead owner go before the handle is used again.
    ::unlink(socketPath(dir, candidate).c_str());
    ::unlink(pathOf(dir, candidate, ".rec").c_str());
    *lockFd = fd;
    return candidate;
  }
  return 0;
}

// The files go while the lock is still held; closing it first would let another process claim the
// handle and then lose its new files. Handle 0 removes nothing, and a negative lockFd is not
// closed.
void releaseHandle(const std::string& dir, Handle handle, int lockFd) {
  if (handle != 0) unlinkWindowFiles(dir, handle);
  if (lockFd >= 0) ::close(lockFd);
}

std::string formatRecord(const WindowInfo& info, long long sequence) {
  std::ostringstream out;
  out << "stagora-window 1\n"
      << "handle " << info.handle << "\n"
      << "pid " << info.pid << "\n"
      << "uid " << info.uid << "\n"
      << "seq " << sequence << "\n"
      << "toplevel " << (info.topLevel ? 1 : 0) << "\n"
      << "class " << escape(info.className) << "\n"
      << "title " << escape(info.title) << "\n";
  return out.str();
}

bool parseRecord(const std::string& text, WindowInfo& info, long long* sequence) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "stagora-window 1") return false;
  int seen = 0;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) return false;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    bool ok = true;
    if (key == "handle") ok = toNumber(value, info.handle), seen |= 1;
    else if (key == "pid") ok = toNumber(value, info.pid), seen |= 2;
    else if (key == "uid") ok = toNumber(value, info.uid), seen |= 4;
    else if (key == "seq") ok = toNumber(value, *sequence), seen |= 8;
    else if (key == "toplevel") info.topLevel = value == "1", seen |= 16;
    else if (key == "class") ok = unescape(value, info.className), seen |= 32;
    else if (key == "title") ok = unescape(value, info.title), seen |= 64;
    if (!ok) return false;
  }
  // The seven bits add up to 127, so a record that lacks a field is refused. A repeated key
  // overwrites the earlier value, and unknown keys are skipped.
  return seen == 127;
}

bool writeRecord(const std::string& dir, const WindowInfo& info) {
  static long long lastSeq = 0;
  // Rises with each write even if the clock steps back: after 100, a clock at 90 gives 101.
  // Wall-clock time lets records of different processes be ordered, and a rewritten record counts
  // as new again.
  lastSeq = std::max(lastSeq + 1, nowNanos());
  const std::string text = formatRecord(info, lastSeq);
  const std::string finalPath = pathOf(dir, info.handle, ".rec");
  const std::string tmpPath = finalPath + ".tmp";
  const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != text.size() || ::rename(tmpPath.c_str(), finalPath.c_str()) != 0) {
    ::unlink(tmpPath.c_str());
    return false;
  }
  return true;
}

std::optional<WindowInfo> liveRecord(const std::string& dir, Handle handle) {
  if (handle <= 0 || handle > kMaxHandle || !ownerAlive(dir, handle)) return std::nullopt;
  auto rec = readRecord(dir, handle);
  if (!rec) return std::nullopt;
  return rec->first;
}

std::vector<WindowInfo> liveRecords(const std::string& dir) {
  std::vector<std::pair<WindowInfo, long long>> found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      // The shortest name that fits is like "7.rec", five characters. "7.rec.tmp" fails the suffix
      // test, so half-written records are passed over.
      if (name.size() < 5 || name.compare(name.size() - 4, 4, ".rec") != 0) continue;
      Handle h = 0;
      if (!toNumber(name.substr(0, name.size() - 4), h) || h <= 0 || h > kMaxHandle) continue;
      if (!ownerAlive(dir, h)) continue;
      if (auto rec = readRecord(dir, h)) found.push_back(std::move(*rec));
    }
    ::closedir(d);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first.handle < b.first.handle;
  });
  std::vector<WindowInfo> out;
  for (auto& f : found) out.push_back(std::move(f.first));
  return out;
}

}  // namespace stagora::winmsg
