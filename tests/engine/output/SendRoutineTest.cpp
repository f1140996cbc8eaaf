// The send routine over the driver library: gates, the patched send of each
// universe with its port and link, the exchange with the shared map.
#include "OutputFixture.h"

#include "platform/sharedmem/SharedMemory.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <vector>

namespace stagora::test {
namespace {

// Each carrier has its own door: the port every model holds has no step send,
// and what runs under the send lock cannot be called without one.
template <class T>
concept HasStepSend = requires(T& t) { t.SendAllUniverses(); };
template <class T>
concept HasUsbSendWithoutLock = requires(T& t) { t.PatchAndSend(); } || requires(T& t) { t.UsbSendAll(); };
template <class T>
concept HasUsbSendFromOutside = requires(T& t, const SendLock& held) { t.PatchAndSend(held); };
static_assert(!HasStepSend<Output> && HasStepSend<StepOutput>);
static_assert(!HasUsbSendWithoutLock<SendRoutine> && !HasUsbSendFromOutside<SendRoutine>);
static_assert(!std::is_copy_constructible_v<SendLock> && !std::is_default_constructible_v<SendLock>);

using Calls = std::vector<std::string>;

class SendRoutineTest : public OutputFixture {
protected:
    void SetUp() override { twoCards(); }
};

TEST_F(SendRoutineTest, UniversesGoToTheirPortsAndLinksInOrder)
{
    struct Case {
        long channels;
        long dual;
        Calls sends;
    };
    const Case cases[] = {
        {512, 0, {"DMXPTCHSD 3352"}},
        {1024, 0, {"DMXPTCHSD 3352", "DMXPTCHSD 3360"}},
        {1024, 1, {"DMXPTCHSD 3352", "DMXPTCHSD2 3352"}},
        {2048, 1, {"DMXPTCHSD 3352", "DMXPTCHSD2 3352", "DMXPTCHSD 3360", "DMXPTCHSD2 3360"}},
        // Universes 2 and 3 both on link 1 of the second card, universe 3 last.
        {2048, 0, {"DMXPTCHSD 3352", "DMXPTCHSD 3360", "DMXPTCHSD 3360", "DMXPTCHSD2 3360"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, dual " + std::to_string(c.dual));
        mem->ChannelCount = c.channels;
        mem->DualInputOutput = c.dual;
        sim.recorder->calls.clear();
        send.SendOutput();
        Calls expected{"DMXSENSE 3352"};
        expected.insert(expected.end(), c.sends.begin(), c.sends.end());
        EXPECT_EQ(sim.recorder->calls, expected);
    }
}

TEST_F(SendRoutineTest, EachUniverseCarriesItsOwnSlots)
{
    mem->ChannelCount = 2048;
    mem->DualInputOutput = 1;
    for (int u = 1; u <= 4; ++u)
        mem->OutputLayer[1 + 512 * (u - 1) + 9] = 10 * u; // slot 10 of universe u
    mem->ChaserLayers[3][1537 + 9] = 200;                 // a higher layer wins
    send.SendOutput();
    EXPECT_EQ(cardOut(kCard1, 1, 10), 10);
    EXPECT_EQ(cardOut(kCard1, 2, 10), 20);
    EXPECT_EQ(cardOut(kCard2, 1, 10), 30);
    EXPECT_EQ(cardOut(kCard2, 2, 10), 200);
    for (int u = 1; u <= 4; ++u)
        EXPECT_EQ(mem->ExternalMap[kOutputBlock + 512 * (u - 1) + 9], u == 4 ? 200 : 10 * u);
}

TEST_F(SendRoutineTest, GatesKeepEverythingOut)
{
    mem->MapExternalMemory = 1;
    mem->MonitorOpen = -1;
    int refreshes = 0;
    send.setHooks({[&] { ++refreshes; }, {}});
    const std::string name = testMapName("gates");
    map.CreateSharedMemory(name, kExternalMapSize);
    auto other = SharedMemory::openExisting(name, kExternalMapSize);
    ASSERT_TRUE(other.isOpen());
    mem->OutputLayer[1] = 99;

    struct Gate {
        const char* name;
        std::function<void(int)> set;
    };
    const Gate gates[] = {
        {"merge timer", [&](int on) { mem->MergeTimerEnabled = on; }},
        {"engine step", [&](int on) { mem->StepSendCount = on; }},
        {"merge in step", [&](int on) { mem->MergeInStepTimer = -on; }},
        {"chasers in step", [&](int on) { mem->ChasersActive = -on; }},
        {"freeze", [&](int on) { mem->FreezeOutput = on * 5; }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        sim.recorder->calls.clear();
        g.set(1);
        send.SendOutput();
        EXPECT_TRUE(sim.recorder->calls.empty());
        EXPECT_EQ(other.data()[kOutputBlock], 0);
        EXPECT_EQ(refreshes, 0);
        g.set(0);
    }
    send.SendOutput();
    EXPECT_EQ(other.data()[kOutputBlock], 99);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(SendRoutineTest, OverrideWrittenByAnotherMappingWins)
{
    const std::string name = testMapName("override");
    map.CreateSharedMemory(name, kExternalMapSize);
    auto other = SharedMemory::openExisting(name, kExternalMapSize);
    ASSERT_TRUE(other.isOpen());
    other.data()[kOverrideFlagsBlock + 9] = 1;
    other.data()[kOverrideLevelsBlock + 9] = 200;
    mem->OutputLayer[10] = 30;
    mem->OutputLayer[11] = 40;
    mem->MapExternalMemory = 1;

    send.SendOutput();
    EXPECT_EQ(cardOut(kCard1, 1, 10), 200);
    EXPECT_EQ(cardOut(kCard1, 1, 11), 40);
    EXPECT_EQ(other.data()[kOutputBlock + 9], 200); // published
    EXPECT_EQ(other.data()[kOutputBlock + 10], 40);

    // Without mapping the other program's override is not taken.
    mem->MapExternalMemory = 0;
    mem->ExternalMap.clear();
    send.SendOutput();
    EXPECT_EQ(cardOut(kCard1, 1, 10), 30);
}

TEST_F(SendRoutineTest, PublishedBlockInChannelOrder)
{
    const std::string name = testMapName("remap");
    map.CreateSharedMemory(name, kExternalMapSize);
    auto other = SharedMemory::openExisting(name, kExternalMapSize);
    mem->MapExternalMemory = 1;
    mem->NoPatchToExternalMemory = 1;
    mem->ChannelCount = 512;
    // Channel 3 drives dimmer 5 only; channel 5 drives no dimmer.
    mem->PatchChannel[3] = 0;
    mem->PatchChannel[5] = 3;
    for (long c = 1; c <= 512; ++c)
        mem->UnpatchMap[c] = c;
    mem->UnpatchMap[3] = 5;
    mem->UnpatchMap[5] = 0;
    mem->OutputLayer[1] = 11;
    mem->OutputLayer[3] = 77;

    send.SendOutput();
    EXPECT_EQ(cardOut(kCard1, 1, 5), 77);           // the wire stays in slot order
    EXPECT_EQ(other.data()[kOutputBlock + 2], 77);  // channel 3
    EXPECT_EQ(other.data()[kOutputBlock + 4], 11);  // no dimmer: dimmer 1's level
    EXPECT_EQ(other.data()[kOutputBlock + 0], 11);
    EXPECT_EQ(mem->UnpatchMap[5], 1);
}

TEST_F(SendRoutineTest, InterfaceStatusIsNotedAndTheSendGoesOn)
{
    mem->ChannelCount = 512;
    mem->CardPort1 = 3400; // registered, but no card answers there
    sim.library->DMXINIT(3400, 512, 1);
    send.SendOutput();
    EXPECT_EQ(mem->InterfaceStatus, 0x100);
    EXPECT_EQ(mem->InterfaceErrorSeen, 1);
    EXPECT_EQ(sim.recorder->only("DMXPTCHSD"), (Calls{"DMXPTCHSD 3400"}));

    // With the PCI driver the status left by the bring-up is tested, no sense.
    mem->PciCardDriver = 1;
    mem->InterfaceErrorSeen = 0;
    sim.recorder->calls.clear();
    send.SendOutput();
    EXPECT_TRUE(sim.recorder->only("DMXSENSE").empty());
    EXPECT_EQ(mem->InterfaceErrorSeen, 1);
}

TEST_F(SendRoutineTest, HooksAfterEverySend)
{
    int refreshes = 0, audio = 0;
    send.setHooks({[&] { ++refreshes; }, [&] { ++audio; }});
    send.SendOutput();
    EXPECT_EQ(refreshes + audio, 0);
    mem->MonitorOpen = -1;
    mem->AudioMixerOnLastChannels = 1;
    send.SendOutput();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(audio, 1);
}

TEST_F(SendRoutineTest, CarriersSendWhateverTheOwnershipGatesSayButNotWhenFrozen)
{
    mem->StepSendCount = 1;
    mem->ChasersActive = -1;
    mem->ChannelCount = 1024;
    send.SendAllUniverses();
    EXPECT_EQ(sim.recorder->calls, (Calls{"DMXSENSE 3352", "DMXPTCHSD 3352", "DMXPTCHSD 3360"}));

    sim.recorder->calls.clear();
    send.SendUniverses(); // the merge tick: no sense
    EXPECT_EQ(sim.recorder->calls, (Calls{"DMXPTCHSD 3352", "DMXPTCHSD 3360"}));

    // Frozen, neither carrier reaches the interface.
    mem->FreezeOutput = 2;
    sim.recorder->calls.clear();
    send.SendAllUniverses();
    send.SendUniverses();
    EXPECT_TRUE(sim.recorder->calls.empty());
    mem->FreezeOutput = 0;

    SendRoutine ntSend(*mem, *sim.recorder, map, HostTraits{true});
    sim.recorder->calls.clear();
    ntSend.SendAllUniverses();
    EXPECT_TRUE(sim.recorder->only("DMXSENSE").empty());
}

// Merging, block 3 is the other program's input on this carrier as on the
// merge timer: the step sends it through the master and writes nothing back.
TEST_F(SendRoutineTest, StepSendTakesTheMapMergesBlockThreeAndLeavesItToTheOtherProgram)
{
    const std::string name = testMapName("step");
    map.CreateSharedMemory(name, kExternalMapSize);
    auto other = SharedMemory::openExisting(name, kExternalMapSize);
    ASSERT_TRUE(other.isOpen());
    other.data()[kOutputBlock + 4] = 200; // another program's level for channel 5
    mem->ChannelCount = 512;
    mem->MapExternalMemory = 1;
    mem->MergeInStepTimer = -1;
    mem->GrandMaster = 50;
    send.SendAllUniverses();
    EXPECT_EQ(mem->ExternalLayer[5], 200);
    EXPECT_EQ(mem->PresetB[5], 200);
    EXPECT_EQ(cardOut(kCard1, 1, 5), 100);
    EXPECT_EQ(other.data()[kOutputBlock + 4], 200) << "the output written over the other program's level";
    mem->GrandMaster = 100;

    // Without the merge block 3 is the output, not an input.
    mem->MergeInStepTimer = 0;
    mem->ExternalLayer.clear();
    other.data()[kOutputBlock + 4] = 9;
    send.SendAllUniverses();
    EXPECT_EQ(mem->ExternalLayer[5], 0);
    EXPECT_EQ(other.data()[kOutputBlock + 4], 0);
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(SendRoutineTest, MappingWithoutSharedBlockSaysSoAndSendsZeroOverrides)
{
    mem->MapExternalMemory = 1;
    mem->ExternalMap[kOverrideFlagsBlock] = 1; // stale local override, cleared by the empty map
    mem->OutputLayer[1] = 50;
    send.SendOutput();
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_EQ(prompts.log[0].text,
              "SharedMemoryModule(GetExternalMap): No SharedMemory defined - Use CreateSharedMemory");
    EXPECT_EQ(prompts.log[1].text,
              "SharedMemoryModule(SetExternalMap): No SharedMemory defined - Use CreateSharedMemory");
    EXPECT_EQ(cardOut(kCard1, 1, 1), 50);

    // Said once for each change of state, not at every send.
    for (int i = 0; i < 3; ++i)
        send.SendOutput();
    EXPECT_EQ(prompts.log.size(), 2u);
    map.CreateSharedMemory(testMapName("comes_and_goes"), kExternalMapSize);
    send.SendOutput();
    map.DestroySharedMemory();
    send.SendOutput();
    send.SendOutput();
    ASSERT_EQ(prompts.log.size(), 4u);
    EXPECT_EQ(prompts.log[2].text, prompts.log[0].text);
    EXPECT_EQ(prompts.log[3].text, prompts.log[1].text);
}

// Answers every message box the way the console's window does: its nested
// event loop runs the timers, and the multimedia step thread sends meanwhile.
class PromptsThatSendMeanwhile final : public FakePrompts {
public:
    std::function<void()> meanwhile;
    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons b, MsgIcon i) override
    {
        if (meanwhile)
            meanwhile();
        return FakePrompts::messageBox(text, title, b, i);
    }
};

TEST(SendRoutinePrompts, NoMessageBoxWhileTheSendIsLocked)
{
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = 512;
    mem->MapExternalMemory = 1;
    PromptsThatSendMeanwhile prompts;
    ExternalMapModule map(prompts, "stagora");
    SimulatedDriver sim;
    SendRoutine send(*mem, *sim.library, map);
    int stepSendsDone = 0, windowSends = 0;
    std::vector<std::future<void>> stepSends; // kept: a blocked one finishes after the box
    prompts.meanwhile = [&] {
        // The step thread's send must not wait for the box to close.
        stepSends.push_back(std::async(std::launch::async, [&] { send.SendAllUniverses(); }));
        if (stepSends.back().wait_for(std::chrono::seconds(2)) != std::future_status::ready)
            return; // the lock is held: a send on this thread would never return
        ++stepSendsDone;
        // A timer of the box's event loop sends again on this thread.
        if (windowSends++ == 0)
            send.SendOutput();
    };
    send.SendOutput();
    EXPECT_EQ(stepSendsDone, int(prompts.log.size()));
    EXPECT_EQ(prompts.log.size(), 2u) << "the nested send says nothing more";
}

// Counts the patched sends that began while another was still running.
class OverlapDriver final : public DriverLibrary {
public:
    std::atomic<int> inside{0}, overlaps{0}, sends{0};

    void DMXINIT(Long, Long, Long) override {}
    void DMXSENSE(Long, Long&, Long&) override { enter(); }
    void DMXIDENT(Long, Long&, Long&, Long&, Long&, Long&) override {}
    void DMXREV(Long, Long&, Long*) override {}
    void DMXDEMO(Long) override {}
    void LIBVER(Long&) override {}
    void DMXDRIVE(Long, Long, Long&) override {}
    void DMXDRIVE2(Long, Long, Long&) override {}
    void DMXSTANDARD(Long) override {}
    void DMXRELAX(Long) override {}
    void DMXCAPTURE(Long, Long&, Long&, Long*) override {}
    void DMXCAPTURE2(Long, Long&, Long&, Long*) override {}
    void DMXPTCHSD(const PatchedSendArgs&) override { enter(); }
    void DMXPTCHSD2(const PatchedSendArgs&) override { enter(); }

private:
    // Stays a moment inside, giving way meanwhile, so that a send of the
    // other thread that is not kept out comes in while this one is here.
    void enter()
    {
        if (inside.fetch_add(1) != 0)
            ++overlaps;
        ++sends;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        do
            std::this_thread::yield();
        while (inside.load() == 1 && std::chrono::steady_clock::now() < until);
        inside.fetch_sub(1);
    }
};

TEST(SendRoutineThreads, WindowAndTimerThreadSendsNeverInterleave)
{
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = 2048;
    FakePrompts prompts;
    ExternalMapModule map(prompts, "stagora");
    OverlapDriver driver;
    SendRoutine send(*mem, driver, map);
    // Few rounds, begun together: each send gives way inside the driver,
    // which on a loaded single core costs a time slice of every other task.
    constexpr int kRounds = 200;
    std::atomic<bool> started{false};
    std::thread timer([&] {
        started = true;
        for (int i = 0; i < kRounds; ++i)
            send.SendAllUniverses();
    });
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i)
        send.SendOutput();
    timer.join();
    EXPECT_EQ(driver.sends, 2 * kRounds * 5);
    EXPECT_EQ(driver.overlaps, 0);
}

} // namespace
} // namespace stagora::test
