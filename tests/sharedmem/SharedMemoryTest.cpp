#include "platform/sharedmem/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using stagora::SharedMemory;
using stagora::ShmError;

namespace {

// A name no other test run uses, so suites may run side by side.
std::string uniqueName(const char* what)
{
    static int serial = 0;
    return std::string("TEST_") + what + "_" + std::to_string(::getpid()) + "_" +
           std::to_string(++serial);
}

bool nameExists(const std::string& name)
{
    const int fd = ::shm_open(SharedMemory::systemName(name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Reads 8 bytes at `offset` of the object the name leads to now.
std::uint64_t readThroughName(const std::string& name, std::size_t offset)
{
    std::uint64_t value = 0;
    const int fd = ::shm_open(SharedMemory::systemName(name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return value;
    void* view = ::mmap(nullptr, offset + 8, PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
        std::memcpy(&value, static_cast<char*>(view) + offset, 8);
        ::munmap(view, offset + 8);
    }
    ::close(fd);
    return value;
}

// Nobody holds the name any more: a reader finds nothing and the next opener
// creates a fresh, zero-filled block.
void expectFreshOnNextOpen(const std::string& name, std::size_t size)
{
    auto reader = SharedMemory::openExisting(name, size);
    EXPECT_FALSE(reader);
    EXPECT_EQ(reader.error(), ShmError::NotFound);
    auto fresh = SharedMemory::create(name, size);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh.created());
    for (std::size_t i = 0; i < fresh.size(); ++i)
        ASSERT_EQ(fresh.data()[i], 0) << i;
}

// Runs body in a child process; its result is the child's exit status
// (0 = every check in the child held).
int inChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Child and parent meet in a pipe: the child writes one byte when ready and
// waits for one byte before it goes on.
struct Handshake {
    int toParent[2];
    int toChild[2];
    Handshake()
    {
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            std::abort();
    }
    ~Handshake()
    {
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            ::close(fd);
    }
    void childReady() { char c = 1; (void)!::write(toParent[1], &c, 1); }
    void childWait() { char c; (void)!::read(toChild[0], &c, 1); }
    void parentWait() { char c; (void)!::read(toParent[0], &c, 1); }
    void parentGo() { char c = 1; (void)!::write(toChild[1], &c, 1); }
};

}  // namespace

TEST(SharedMemory, SystemNameIsPerUserAndNamespace)
{
    const std::string saved = std::getenv("STAGORA_SHM_NAMESPACE") ? std::getenv("STAGORA_SHM_NAMESPACE") : "";
    ::unsetenv("STAGORA_SHM_NAMESPACE");
    EXPECT_EQ(SharedMemory::systemName("DISCOLUX_EXTERNALMAP"),
              "/stagora." + std::to_string(::geteuid()) + ".DISCOLUX_EXTERNALMAP");
    ::setenv("STAGORA_SHM_NAMESPACE", "run1", 1);
    EXPECT_EQ(SharedMemory::systemName("BANDTRAP"), "/stagora." + std::to_string(::geteuid()) + ".run1.BANDTRAP");
    if (saved.empty())
        ::unsetenv("STAGORA_SHM_NAMESPACE");
    else
        ::setenv("STAGORA_SHM_NAMESPACE", saved.c_str(), 1);
}

TEST(SharedMemory, FirstOpenerCreatesZeroFilledLaterOnesShare)
{
    const auto name = uniqueName("share");
    auto first = SharedMemory::create(name, 6144);
    ASSERT_TRUE(first) << int(first.error());
    EXPECT_TRUE(first.created());
    EXPECT_EQ(first.size(), 6144u);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first.data()[i], 0) << i;

    first.data()[4095 + 10] = 200;
    auto second = SharedMemory::create(name, 6144);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.created());
    EXPECT_EQ(second.data()[4095 + 10], 200);
    second.data()[8] = 1;
    EXPECT_EQ(first.data()[8], 1);
}

TEST(SharedMemory, WriteInOneProcessIsSeenInTheOther)
{
    const auto name = uniqueName("fork");
    auto console = SharedMemory::create(name, 6144);
    ASSERT_TRUE(console);
    Handshake hs;

    // The visualiser, started after the console, reads what the console writes
    // and writes an override the console sees.
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto viewer = SharedMemory::openExisting(name, 6144);
        if (!viewer || viewer.created())
            ::_exit(1);
        hs.childReady();
        hs.childWait();
        if (viewer.data()[4096] != 77 || viewer.data()[6143] != 99)
            ::_exit(2);
        viewer.data()[9] = 1;
        viewer.data()[2057] = 200;
        ::_exit(0);
    }
    hs.parentWait();
    console.data()[4096] = 77;
    console.data()[6143] = 99;
    hs.parentGo();
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(console.data()[9], 1);
    EXPECT_EQ(console.data()[2057], 200);
}

TEST(SharedMemory, ViewerStartedFirstCreatesAndConsoleAttaches)
{
    const auto name = uniqueName("viewerfirst");
    Handshake hs;
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto viewer = SharedMemory::create(name, 6144);
        if (!viewer || !viewer.created())
            ::_exit(1);
        hs.childReady();
        hs.childWait();  // the console has written
        const int seen = viewer.data()[4096 + 4];
        ::_exit(seen == 123 ? 0 : 2);
    }
    hs.parentWait();
    auto console = SharedMemory::create(name, 6144);
    ASSERT_TRUE(console);
    EXPECT_FALSE(console.created());
    console.data()[4096 + 4] = 123;
    hs.parentGo();
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The viewer that created the name has ended: the console's block must
    // still be the one a new viewer finds.
    EXPECT_TRUE(nameExists(name));
    auto again = SharedMemory::openExisting(name, 6144);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.data()[4096 + 4], 123);
}

TEST(SharedMemory, NameGoesWithItsLastUser)
{
    const auto name = uniqueName("last");
    {
        auto a = SharedMemory::create(name, 100);
        auto b = SharedMemory::create(name, 100);
        ASSERT_TRUE(a && b);
        a.data()[0] = 5;
        EXPECT_TRUE(a.close());
        EXPECT_TRUE(nameExists(name));
        EXPECT_EQ(b.data()[0], 5);
    }
    EXPECT_FALSE(nameExists(name));
    expectFreshOnNextOpen(name, 100);
}

TEST(SharedMemory, BlockLeftByADeadProgramIsReplacedByAFreshOne)
{
    const auto name = uniqueName("crash");
    const int rc = inChild([&] {
        auto shm = SharedMemory::create(name, 64);
        if (!shm)
            return 1;
        shm.data()[0] = 42;
        ::_exit(0);  // dies without closing
    });
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(nameExists(name));
    expectFreshOnNextOpen(name, 64);
}

TEST(SharedMemory, SizeRules)
{
    const auto name = uniqueName("size");
    auto owner = SharedMemory::create(name, 100);
    ASSERT_TRUE(owner);

    auto bigger = SharedMemory::create(name, 200);
    EXPECT_FALSE(bigger);
    EXPECT_EQ(bigger.error(), ShmError::TooSmall);
    EXPECT_EQ(SharedMemory::openExisting(name, 101).error(), ShmError::TooSmall);

    // A smaller request attaches and sees the whole object.
    auto smaller = SharedMemory::create(name, 17);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller.size(), 100u);

    EXPECT_EQ(SharedMemory::create(uniqueName("zero"), 0).error(), ShmError::BadSize);
}

TEST(SharedMemory, ObjectOfAnotherOwnerIsRefused)
{
    const auto name = uniqueName("owner");
    auto mine = SharedMemory::create(name, 64);
    ASSERT_TRUE(mine);
    stagora::ShmOptions stranger;
    stranger.expectedOwner = ::geteuid() + 1;
    auto created = SharedMemory::create(name, 64, stranger);
    EXPECT_FALSE(created);
    EXPECT_EQ(created.error(), ShmError::OtherOwner);
    auto opened = SharedMemory::openExisting(name, 64, stranger);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error(), ShmError::OtherOwner);
    // The refusal leaves the owner's block alone.
    EXPECT_TRUE(nameExists(name));
}

TEST(SharedMemory, CreatedObjectIsPrivateToItsUser)
{
    const auto name = uniqueName("mode");
    auto shm = SharedMemory::create(name, 64);
    ASSERT_TRUE(shm);
    const int fd = ::shm_open(SharedMemory::systemName(name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SharedMemory, BadNamesAreRefused)
{
    for (std::string bad : {std::string(), std::string("a/b"), std::string("../x"),
                            std::string(201, 'n'), std::string("a\0b", 3)}) {
        auto shm = SharedMemory::create(bad, 64);
        EXPECT_FALSE(shm);
        EXPECT_EQ(shm.error(), ShmError::BadName) << bad;
    }
}

TEST(SharedMemory, MoveKeepsOneOwnerOfTheMapping)
{
    const auto name = uniqueName("move");
    auto a = SharedMemory::create(name, 64);
    ASSERT_TRUE(a);
    SharedMemory b = std::move(a);
    EXPECT_FALSE(a.isOpen());
    ASSERT_TRUE(b);
    b.data()[1] = 9;
    SharedMemory c;
    c = std::move(b);
    EXPECT_EQ(c.data()[1], 9);
    EXPECT_TRUE(c.close());
    EXPECT_TRUE(c.close());
    EXPECT_FALSE(nameExists(name));
}

// Programs opening and closing the same name at the same moment never get an
// error and never take a block that is still in use away from its holder.
TEST(SharedMemory, ConcurrentOpenersShareOneBlock)
{
    const auto name = uniqueName("race");
    auto holder = SharedMemory::create(name, 64);
    ASSERT_TRUE(holder);
    auto* counter = reinterpret_cast<std::atomic<std::uint32_t>*>(holder.data());
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    constexpr int kChildren = 6;
    constexpr int kRounds = 200;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int r = 0; r < kRounds; ++r) {
                // Half the rounds on a name nobody holds, where creators and
                // last users race each other.
                auto loose = SharedMemory::create(name + "_loose", 64);
                if (!loose)
                    ::_exit(3);
                // What this child holds must be what the name leads to.
                const std::uint64_t token = (std::uint64_t(::getpid()) << 32) | unsigned(r);
                std::memcpy(loose.data() + 8 * c, &token, 8);
                if (readThroughName(name + "_loose", 8 * c) != token)
                    ::_exit(4);
                auto shm = SharedMemory::create(name, 64);
                if (!shm || shm.created())
                    ::_exit(1);
                reinterpret_cast<std::atomic<std::uint32_t>*>(shm.data())->fetch_add(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(counter->load(), std::uint32_t(kChildren * kRounds));
    EXPECT_FALSE(nameExists(name + "_loose"));
}
