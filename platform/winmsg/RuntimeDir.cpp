/*
 * Picks the folder for the sockets and refuses one that another user could open or swap.
 * runtimeDir() tries the XDG folder first and falls back to /tmp; a candidate gets its namespace
 * suffix, then goes through preparePrivateDir(), which creates it and checks what is really there.
 * Only the fallback's reason reaches the caller.
 */
#include "platform/winmsg/RuntimeDir.h"

#include "platform/session/SessionNamespace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace stagora::winmsg {
namespace {

// Socket paths must fit sockaddr_un (108 bytes) with "/32767.sock" added.
constexpr std::size_t kMaxDirLength = 90;

// Creates the missing levels one by one: "/run/user/1000" gives "/run", "/run/user", then the
// whole path. The search starts behind the leading slash, so that slash makes no empty level.
bool makeDirs(const std::string& path) {
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The parent of our folder must not let others swap our folder away.
bool safeParent(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  // Write access for group or others passes only with the sticky bit: 01777 is accepted, 0777
  // refused.
  return (st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// "<stem>" or "<stem>.<namespace>"; a namespace too long for a socket path
// is replaced by a hash of it, so it still keeps its suite apart.
std::string withNamespace(const std::string& stem) {
  const std::string space = SessionNamespace();
  if (space.empty()) return stem;
  if (stem.size() + 1 + space.size() <= kMaxDirLength) return stem + "." + space;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : space) hash = (hash ^ c) * 1099511628211ull;
  static const char* hex = "0123456789abcdef";
  std::string out = stem + ".";
  for (int shift = 60; shift >= 0; shift -= 4) out += hex[(hash >> shift) & 15];
  return out;
}

}  // namespace

bool preparePrivateDir(const std::string& dir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = dir + ": " + why;
    return false;
  };
  if (dir.empty() || dir[0] != '/') return fail("not an absolute path");
  if (dir.size() > kMaxDirLength) return fail("path too long for sockets");
  // An existing entry is no error here, because the checks below judge old and new alike.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fail("not a folder");
  if (st.st_uid != ::geteuid()) return fail("owned by another user");
  // Mode 0750 & 077 leaves 050, so group access alone is enough to refuse the folder.
  if ((st.st_mode & 077) != 0) return fail("open to other users");
  return true;
}

std::string runtimeDir(std::string* error) {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
    std::string base = xdg;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    makeDirs(base);
    std::string dir = withNamespace(base + "/stagora");
    if (safeParent(base) && preparePrivateDir(dir, nullptr)) return dir;
  }
  std::string dir = withNamespace("/tmp/stagora-" + std::to_string(::geteuid()));
  if (preparePrivateDir(dir, error)) return dir;
  return {};
}

}  // namespace stagora::winmsg
