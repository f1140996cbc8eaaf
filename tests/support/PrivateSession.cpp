// Every test program runs in a session of its own, however it is started:
// its own message-layer folder, shared-memory namespace, program folder and
// Windows folder, which the programs it starts inherit. Two test programs
// run side by side (by ctest, or by hand with the same settings) then never
// find each other's windows, consoles or shared map, nor those of the
// session they were started from: a console under test that closes "the"
// player or names "the other" console reaches only its own test's.
// The folders live under one temporary folder, removed at the end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& SessionRoot()
{
    static std::string root;
    return root;
}

pid_t& SessionOwner()
{
    static pid_t owner = 0;
    return owner;
}

void RemoveSession()
{
    // A forked child that exits normally leaves its parent's folders alone.
    if (SessionOwner() != ::getpid() || SessionRoot().empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(SessionRoot(), ignored);
}

// Before any test object is built, so every hub and map takes these.
__attribute__((constructor(101))) void EnterPrivateSession()
{
    // A test program started by another one (a re-run of itself, a helper)
    // belongs to its starter's session.
    if (const char* inherited = std::getenv("STAGORA_TEST_SESSION"); inherited && *inherited == '/') {
        std::error_code missing;
        if (std::filesystem::is_directory(inherited, missing))
            return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/stagora-tests-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return;
    SessionRoot() = pattern;
    SessionOwner() = ::getpid();
    for (const char* sub : {"/run", "/app", "/win"})
        ::mkdir((pattern + sub).c_str(), 0700);
    // The namespace ctest gives names the test; the process id keeps two
    // runs of one test program apart too.
    const char* given = std::getenv("STAGORA_SHM_NAMESPACE");
    const std::string space =
        std::string(given && *given ? given : "test") + "." + std::to_string(::getpid());
    ::setenv("STAGORA_SHM_NAMESPACE", space.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (pattern + "/run").c_str(), 1);
    ::setenv("STAGORA_HOME", (pattern + "/app").c_str(), 1);
    ::setenv("STAGORA_WINDIR", (pattern + "/win").c_str(), 1);
    ::setenv("STAGORA_TEST_SESSION", pattern.c_str(), 1);
    std::atexit(RemoveSession);
}

} // namespace
