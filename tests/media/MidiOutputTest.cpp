// MIDI output: MOU's hexadecimal pairs, control change 44 at GO in type
// 10, and the choice of the device that type sends to.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/MidiOutput.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct OutRig {
    OutRig(std::vector<std::string> names = {"Synth A", "Synth B"})
        : ports(std::move(names)), out(*mem, prompts, clock, status)
    {
        out.setOutputs(&ports);
    }
    void mou(const std::string& line)
    {
        mem->CommandLine = line;
        out.RunMidiOutCommand();
    }
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    test::FakeClock clock;
    StatusTexts status;
    midi::MemoryOutputs ports;
    MidiOutput out;
};

TEST(MidiOutput, MouSendsItsPairsToTheNamedDevice)
{
    const struct {
        const char* line;
        int port;
        Bytes bytes;
    } cases[] = {
        {"MOUT1 904060", 1, {0x90, 0x40, 0x60}},
        {"MOUT0 90406", 0, {0x90, 0x40, 0x00}}, // the odd last digit is dropped
        {"MOUT0 FA", 0, {0xFA}},
        {"MOUT0 C005", 0, {0xC0, 0x05}},
        {"  mout1 b0517f  ", 1, {0xB0, 0x51, 0x7F}},
        {"MOUT12 904060", 1, {0x90, 0x40, 0x60}}, // a two-digit device is read as its first digit
        {"MOUTx 904060", 0, {0x90, 0x40, 0x60}},  // no digit: device 0
    };
    for (const auto& c : cases) {
        OutRig r;
        r.mou(c.line);
        ASSERT_EQ(r.ports.sent[c.port].size(), 1u) << c.line;
        EXPECT_EQ(r.ports.sent[c.port][0], c.bytes) << c.line;
        EXPECT_EQ(r.ports.openNow, 0) << c.line;
        EXPECT_NEAR(r.clock.monotonicSeconds() - 1000.0, 0.001, 1e-9) << c.line;
    }
}

TEST(MidiOutput, MouWithNothingToSendOrNoDeviceSendsNothing)
{
    for (const char* line : {"MOUT0", "MOUT0 ", "MOUT0 zz", "MOUT5 904060", "MOUT0 4060", "MOUT 904060"}) {
        OutRig r;
        r.mou(line);
        EXPECT_TRUE(r.ports.sent.empty()) << line;
    }
}

TEST(MidiOutput, GoInTypeTenSendsTwoControlChangesThenWaits)
{
    OutRig r;
    r.out.SendGoControlChange();
    const std::vector<Bytes> expected{{0xB0, 0x2C, 0x01}, {0xB0, 0x2C, 0x63}};
    EXPECT_EQ(r.ports.sent[0], expected);
    EXPECT_NEAR(r.clock.monotonicSeconds() - 1000.0, 0.1, 1e-9);
    EXPECT_EQ(r.ports.openNow, 0);
}

TEST(MidiOutput, TheDeviceQuestionListsTheDevicesAndHoldsTheChoice)
{
    const struct {
        std::optional<std::string> answer;
        int device;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 1}, {"-1", 1}, {"", 0}, {std::nullopt, 1}, {"x", 0}, {" 1 ", 1}};
    for (const auto& c : cases) {
        OutRig r;
        r.out.MidiOutDevice = 1;
        r.prompts.inputs.push_back(c.answer);
        r.out.SelectMidiOutDevice();
        ASSERT_EQ(r.prompts.log.size(), 1u);
        EXPECT_EQ(r.prompts.log[0].text, " 0 = Synth A\r 1 = Synth B\r");
        EXPECT_EQ(r.prompts.log[0].title, "Select Midi Out Device");
        EXPECT_EQ(r.out.MidiOutDevice, c.device) << c.answer.value_or("(cancel)");
        EXPECT_EQ(r.ports.openNow, 1);
        EXPECT_EQ(r.ports.openedPorts.back(), c.device);
        // The GO goes to the chosen device, through the held port.
        r.out.SendGoControlChange();
        EXPECT_EQ(r.ports.sent[c.device].size(), 2u);
        EXPECT_EQ(r.ports.opened, 1);
    }
}

TEST(MidiOutput, TheQuestionComesOnlyWhileNoChosenDeviceIsOpen)
{
    OutRig r;
    r.prompts.inputs = {std::string("1"), std::string("0")};
    r.out.SelectMidiOutDevice();
    r.out.SelectMidiOutDevice(); // a second activation
    EXPECT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.ports.openNow, 1);
    // Closed at the fader screen's unload; the next application asks again
    // and the held device is let go before the new one opens.
    r.out.CloseMidiOut();
    EXPECT_EQ(r.ports.openNow, 0);
    r.out.SelectMidiOutDevice();
    EXPECT_EQ(r.prompts.log.size(), 2u);
    EXPECT_EQ(r.ports.openNow, 1);
    EXPECT_EQ(r.out.MidiOutDevice, 0);

    // The question's own window activates the fader screen again.
    OutRig nested;
    struct Nested : test::FakePrompts {
        MidiOutput* out = nullptr;
        std::optional<std::string> inputBox(const std::string& p, const std::string& t, const std::string& i) override
        {
            out->SelectMidiOutDevice();
            return FakePrompts::inputBox(p, t, i);
        }
    } prompts;
    MidiOutput asked(*nested.mem, prompts, nested.clock, nested.status);
    asked.setOutputs(&nested.ports);
    prompts.out = &asked;
    prompts.inputs.push_back(std::string("1"));
    asked.SelectMidiOutDevice();
    EXPECT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(asked.MidiOutDevice, 1);

    OutRig none(std::vector<std::string>{});
    none.out.SelectMidiOutDevice();
    EXPECT_TRUE(none.prompts.log.empty());
    none.out.SendGoControlChange();
    EXPECT_TRUE(none.ports.sent.empty());
}

TEST(MidiOutput, ADeviceThatCannotBeReachedIsReportedOnceUntilItAnswersAgain)
{
    OutRig r;
    r.mem->SyncType = 10;
    r.prompts.inputs.push_back(std::string("1"));
    r.out.SelectMidiOutDevice();
    EXPECT_EQ(r.status.text(1), "Sync. 10 with MIDI Out device 1");
    r.status = StatusTexts();
    r.ports.unreachable = {1};
    r.out.SendGoControlChange();
    r.out.SendGoControlChange();
    EXPECT_EQ(r.status.writes(1), 1);
    EXPECT_EQ(r.status.text(1), "MIDI Out device 1 cannot be reached");
    // Back: the GO reaches it, the message goes, and a later loss is told again.
    r.ports.unreachable.clear();
    r.out.SendGoControlChange();
    EXPECT_EQ(r.ports.sent[1].size(), 2u);
    EXPECT_EQ(r.status.text(1).find("cannot be reached"), std::string::npos) << r.status.text(1);
    EXPECT_EQ(r.status.writes(1), 2);
    r.ports.unreachable = {1};
    r.out.SendGoControlChange();
    EXPECT_EQ(r.status.writes(1), 3);

    // MOU to a device that is not there.
    r.mou("MOUT5 904060");
    r.mou("MOUT5 904060");
    EXPECT_EQ(r.status.writes(1), 4);
    EXPECT_EQ(r.status.text(1), "MIDI Out device 5 cannot be reached");
    // A line with no message to send says nothing about the device.
    r.mou("MOUT0 4060");
    EXPECT_EQ(r.status.writes(1), 4);
    // Device 1 answering again does not blank what device 5's loss says.
    r.ports.unreachable = {5};
    r.out.SendGoControlChange();
    EXPECT_EQ(r.status.text(1), "MIDI Out device 5 cannot be reached");
}

TEST(MidiPorts, TheHelpersInputsAreNoOutputsAndThePortsGoByName)
{
    const std::vector<std::string> helpers{"OVLMtc", "OVLMidi"};
    // JACK names: client:port, a second client of a name gets "-01".
    EXPECT_EQ(midi::OfferedPorts({"synth:midi_in", "OVLMtc:in", "OVLMidi:in", "OVLMidi-01:in", "a2j:Keys [20] (playback)"},
                                 helpers),
              (std::vector<std::string>{"a2j:Keys [20] (playback)", "synth:midi_in"}));
    // ALSA names end in the client's and the port's numbers.
    EXPECT_EQ(midi::OfferedPorts({"OVLMidi:in 129:0", "Midi Through:Midi Through Port-0 14:0", "OVLMtc:in 128:0",
                                  "FluidSynth:Synth input port (2051:0) 130:0"},
                                 helpers),
              (std::vector<std::string>{"FluidSynth:Synth input port (2051:0) 130:0",
                                        "Midi Through:Midi Through Port-0 14:0"}));
    // Only the helpers themselves: a client whose name merely begins alike stays.
    EXPECT_EQ(midi::OfferedPorts({"OVLMidiBox:in", "OVLMidi-x:in", "OVLMidi"}, helpers),
              (std::vector<std::string>{"OVLMidi-x:in", "OVLMidiBox:in"}));
    // The same ports in any order give the same numbers.
    const std::vector<std::string> a{"b:in", "OVLMtc:in", "a:in", "c:in"}, b{"c:in", "a:in", "b:in"};
    EXPECT_EQ(midi::OfferedPorts(a, helpers), midi::OfferedPorts(b, helpers));
}

TEST(MidiPorts, MessagesHaveTheLengthTheirStatusGives)
{
    const struct {
        std::uint32_t packed;
        Bytes bytes;
    } cases[] = {
        {0x603C90, {0x90, 0x3C, 0x60}}, {0x003C80, {0x80, 0x3C, 0x00}}, {0x7F40A0, {0xA0, 0x40, 0x7F}},
        {0x632CB0, {0xB0, 0x2C, 0x63}}, {0x7F05C0, {0xC0, 0x05}},       {0x7F05D3, {0xD3, 0x05}},
        {0x400000E0, {0xE0, 0x00, 0x00}}, {0x0012F1, {0xF1, 0x12}},    {0x0102F2, {0xF2, 0x02, 0x01}},
        {0x0003F3, {0xF3, 0x03}},       {0xF6, {0xF6}},                 {0x0102FA, {0xFA}},
        {0xFFFF90, {0x90, 0x7F, 0x7F}}, // data bytes keep seven bits
        {0x0F, {}}, {0x7F05F0, {}}, {0xF7, {}}, {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(midi::ShortMessageBytes(c.packed), c.bytes) << std::hex << c.packed;
    midi::MemoryOutputs ports({"a"});
    EXPECT_EQ(ports.setVolume(0, 0xFFFFFFFF), midi::VolumeAnswer::NotSupported);
    EXPECT_EQ(ports.setVolume(-1, 0xFFFFFFFF), midi::VolumeAnswer::NotSupported);
    EXPECT_EQ(ports.setVolume(3, 0), midi::VolumeAnswer::NoDevice);
    EXPECT_NE(ports.open(-1), nullptr);
    EXPECT_EQ(ports.open(1), nullptr);
}

} // namespace
