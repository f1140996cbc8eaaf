// The shared external map: creating or joining the named block, refusing a
// block too small, and the messages when there is none.
#include "OutputFixture.h"

#include "platform/sharedmem/SharedMemory.h"

namespace stagora::test {
namespace {

// Each test gets a block name under its own tag, so no test joins a block another one made. A
// second SharedMemory handle on that name plays the other program.
class ExternalMapTest : public ::testing::Test {
protected:
    FakePrompts prompts;
    ExternalMapModule map{prompts, "stagora"};
    // The test's own copy of the block: SetExternalMap carries it out to the shared memory and
    // GetExternalMap carries the shared bytes back in.
    ExternalMapBytes bytes;
};

TEST_F(ExternalMapTest, ConsoleFirstCreatesAZeroedBlockOthersShare)
{
    const std::string name = testMapName("first");
    map.CreateSharedMemory(name, kExternalMapSize);
    ASSERT_TRUE(map.isMapped());
    EXPECT_TRUE(map.created());
    bytes[kOutputBlock + 9] = 123;
    map.SetExternalMap(bytes);

    auto visualiser = SharedMemory::openExisting(name, kExternalMapSize);
    ASSERT_TRUE(visualiser.isOpen());
    EXPECT_EQ(visualiser.data()[4095 + 10], 123); // slot 10 at byte 4095 + 10
    // Written through the second handle, so the 1 can reach bytes[5] only if both sides share one
    // block.
    visualiser.data()[5] = 1;
    map.GetExternalMap(bytes);
    EXPECT_EQ(bytes[5], 1);
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(ExternalMapTest, ConsoleJoiningAnOpenBlockKeepsItsContents)
{
    const std::string name = testMapName("join");
    auto visualiser = SharedMemory::create(name, kExternalMapSize);
    ASSERT_TRUE(visualiser.isOpen());
    // Marks in two separate blocks, set before the console joins; a join that zeroed the memory
    // would lose the 7 and the 8.
    visualiser.data()[kOverrideLevelsBlock] = 7;
    visualiser.data()[kOutputBlock] = 8;
    map.CreateSharedMemory(name, kExternalMapSize);
    EXPECT_FALSE(map.created());
    map.GetExternalMap(bytes);
    EXPECT_EQ(bytes[kOverrideLevelsBlock], 7);
    EXPECT_EQ(bytes[kOutputBlock], 8);
}

TEST_F(ExternalMapTest, SmallerBlockIsRefusedAndEveryExchangeSaysSo)
{
    const std::string name = testMapName("small");
    // Held open for the whole test, so the name stays taken by a 100-byte block.
    auto squatter = SharedMemory::create(name, 100);
    ASSERT_TRUE(squatter.isOpen());
    map.CreateSharedMemory(name, kExternalMapSize);
    EXPECT_FALSE(map.isMapped());

    // A stale value: the failed read must clear it to 0, not leave the 9.
    bytes[3] = 9;
    map.GetExternalMap(bytes);
    EXPECT_EQ(bytes[3], 0);
    map.SetExternalMap(bytes);
    Byte raw[kExternalMapSize];
    EXPECT_FALSE(map.GetExternalMap(raw, sizeof raw, MapReport::Silent));
    // One message each from the create, the read and the write; the silent read adds none.
    ASSERT_EQ(prompts.log.size(), 3u);
    EXPECT_EQ(prompts.log[0].text, "SharedMemoryModule: CreateFileMapping Error");
    EXPECT_EQ(prompts.log[0].title, "stagora");
    EXPECT_EQ(prompts.log[1].text,
              "SharedMemoryModule(GetExternalMap): No SharedMemory defined - Use CreateSharedMemory");
    EXPECT_EQ(prompts.log[2].text,
              "SharedMemoryModule(SetExternalMap): No SharedMemory defined - Use CreateSharedMemory");
}

TEST_F(ExternalMapTest, ReleaseIsQuietAndTheNameGoesWithItsLastUser)
{
    const std::string name = testMapName("release");
    map.CreateSharedMemory(name, kExternalMapSize);
    bytes[0] = 5;
    map.SetExternalMap(bytes);
    map.DestroySharedMemory();
    EXPECT_FALSE(map.isMapped());
    EXPECT_TRUE(prompts.log.empty());
    // A block that outlived the release would be joined here with its 5 still in byte 0; a new one
    // starts at 0.
    auto later = SharedMemory::create(name, kExternalMapSize);
    ASSERT_TRUE(later.isOpen());
    EXPECT_EQ(later.data()[0], 0);
}

} // namespace
} // namespace stagora::test
