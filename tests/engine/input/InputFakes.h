/*
 * Stands in for the hardware, desk, playback and services around the DMX input code, so that tests
 * can feed levels in and see what comes out. Input fakes hand out frames that a test has planted;
 * the others count calls or log them in public members. A few also change the show memory, because
 * the code under test reads the result on its next tick: toggling a chaser flips its running flag,
 * and building the reverse patch fills the unpatch map. Those fakes keep a reference to the
 * ShowMemory, which must outlive them.
 */
#pragma once
// Fakes of the ports that DMX input reaches, with logs the tests read.

#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/Ports.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

// What each link of each interface has received; captures copy it out.
class FakeDmxInput : public DmxInput {
public:
    struct Frame {
        std::vector<Long> levels; // slot 1 first
        Long startCode = 0;
    };
    struct Call {
        int link;
        Long port;
        // Shows which buffer the caller passed; it is kept for comparison, not for reading levels
        // later.
        const Long* target;
        bool sending = false; // by a console that goes on sending
    };

    void setFrame(int link, Long port, std::vector<Long> levels, Long startCode = 0)
    {
        frames[{link, port}] = Frame{std::move(levels), startCode};
    }

    void Capture(int link, Long port, Long& startCode, Long& count, Long* levels) override
    {
        calls.push_back({link, port, levels});
        // A busy capture is logged but leaves start code, count and levels as the caller had them,
        // unlike a missing frame, which sets count to 0.
        if (busy)
            return;
        startCode = 0;
        count = 0;
        auto it = frames.find({link, port});
        // Nothing received: count stays 0 and the level buffer is not touched, so the caller still
        // sees its old levels.
        if (it == frames.end())
            return;
        // A universe has at most 512 slots, so a longer planted frame is cut; a shorter one leaves
        // the rest of the buffer as it was.
        const auto n = std::min<std::size_t>(it->second.levels.size(), 512);
        std::copy_n(it->second.levels.begin(), n, levels);
        count = Long(n);
        startCode = it->second.startCode;
    }
    void CaptureWhileSending(Long port, Long& startCode, Long& count, Long* levels) override
    {
        Capture(1, port, startCode, count, levels);
        // Capture logs the call before its busy check, so there is an entry to mark even when it
        // returned early.
        calls.back().sending = true;
    }
    bool UsbUnitPresent(int unit) override { return unit >= 1 && unit <= 4 && usbPresent[std::size_t(unit)]; }
    void UsbReceive() override { ++usbSlaveReceives; }
    void ReceiveUsbFrame(int unit, Byte* frame) override
    {
        ++usbReceives[std::size_t(unit)];
        const auto& src = usbFrames[std::size_t(unit)];
        std::copy(src.begin(), src.end(), frame);
    }

    std::map<std::pair<int, Long>, Frame> frames;
    std::vector<Call> calls;
    bool busy = false;
    // Units count from 1 to 4, so index 0 of these arrays goes unused.
    std::array<bool, 5> usbPresent{};
    // Slot n sits at index n, which is why a frame has 513 bytes.
    std::array<std::array<Byte, 513>, 5> usbFrames{};
    std::array<int, 5> usbReceives{};
    int usbSlaveReceives = 0;
};

class FakeDesk : public InputDesk {
public:
    FakeDesk()
    {
        // Faders start at 255, the bottom of their travel, because value 0 stands for full.
        for (auto& g : groups)
            g = std::make_unique<SliderControl>(0, 255, 255);
        for (auto& f : presetA)
            f = std::make_unique<SliderControl>(0, 255, 255);
    }
    SliderControl* Crossfader() override { return &crossfader; }
    SliderControl* MasterFader() override { return &master; }
    // Null outside 1 to 48 tells the caller that there is no such fader; the array's entry 0 is
    // never handed out.
    SliderControl* GroupFader(int g) override { return (g >= 1 && g <= 48) ? groups[std::size_t(g)].get() : nullptr; }
    SliderControl* PresetAFader(int i) override
    {
        return (i >= 1 && i <= 32) ? presetA[std::size_t(i)].get() : nullptr;
    }
    void SetChaserIntervalCaption(int k, const std::string& caption) override { intervalCaptions[k] = caption; }
    std::string BlackoutCaption() override { return blackoutCaption; }
    void ResetUnpatchBox(bool visible) override
    {
        unpatchBoxVisible = visible;
        ++unpatchBoxResets;
    }
    void livellogr() override { ++redrawsA; }
    void livellogrB() override { ++redrawsB; }
    void manda() override { ++mixes; }

    SliderControl crossfader{0, 100, 100};
    // Starts at 0, which is the master at full.
    SliderControl master{0, 100, 0};
    std::array<std::unique_ptr<SliderControl>, 49> groups;
    std::array<std::unique_ptr<SliderControl>, 33> presetA;
    std::map<int, std::string> intervalCaptions;
    std::string blackoutCaption = "Black Out";
    bool unpatchBoxVisible = false;
    int unpatchBoxResets = 0, redrawsA = 0, redrawsB = 0, mixes = 0;
};

// Logs every action as a short word: "GO", "CUE 12007", "BLACKOUT",
// "CHASER 3", "CHASERCMD Chaser1 Tog".
class FakeActions : public PlaybackActions {
public:
    explicit FakeActions(ShowMemory& mem) : mem_(mem) {}
    void StartCrossfade() override { log.push_back("GO"); }
    void GoToCue(double cue) override
    {
        char text[64];
        // %g prints whole cue numbers without decimals, up to six digits, so 12007 reads "CUE
        // 12007".
        std::snprintf(text, sizeof text, "CUE %g", cue);
        log.emplace_back(text);
    }
    void ToggleBlackout() override { log.push_back("BLACKOUT"); }
    void ToggleChaser(int k) override
    {
        log.push_back("CHASER " + std::to_string(k));
        // -1 means running and 0 stopped. Without this flip the remote would see a stopped chaser
        // on its next tick and toggle it again.
        mem_.ChaserRunning[k] = mem_.ChaserRunning[k] == -1 ? 0 : -1;
    }
    // The command is not an argument but waits in CommandLine, so the caller has to fill that
    // first.
    void DriveChaserFromCommand() override { log.push_back("CHASERCMD " + mem_.CommandLine); }

    std::vector<std::string> take()
    {
        auto out = std::move(log);
        // A moved-from vector has no guaranteed content, so it is cleared before the next tick
        // logs into it.
        log.clear();
        return out;
    }
    std::vector<std::string> log;

private:
    ShowMemory& mem_;
};

class FakeCommands : public CommandRunner {
public:
    void RunCommand(const std::string& line, CommandOrigin origin) override { runs.emplace_back(line, origin); }
    std::vector<std::pair<std::string, CommandOrigin>> runs;
};

class FakeInputServices : public InputServices {
public:
    explicit FakeInputServices(ShowMemory& mem) : mem_(mem) {}
    void StartOutputDrive() override { ++drives; }
    void BuildReversePatch() override
    {
        ++reversePatches;
        // The last dimmer, in ascending order, patched to each channel.
        mem_.UnpatchMap.clear();
        // Later dimmers overwrite earlier ones: with dimmers 3 and 8 both on channel 5, the map
        // gives 8. Dimmers with channel 0 are unpatched and skipped.
        for (long d = 1; d <= kMaxChannels; ++d)
            if (mem_.PatchChannel[d] > 0)
                mem_.UnpatchMap[mem_.PatchChannel[d]] = Long(d);
    }
    void ReadTouchPanelCommands() override { ++touchReads; }
    void ReloadNextCue() override { ++nextCueReloads; }
    int drives = 0, reversePatches = 0, touchReads = 0, nextCueReloads = 0;

private:
    ShowMemory& mem_;
};

class FakeMapReader : public ExternalMapReader {
public:
    bool GetExternalMap(Byte* map) override
    {
        ++reads;
        // Copies the complete map, so the caller's buffer must hold kExternalMapSize bytes. This
        // fake reports success in every case.
        std::copy(shared.begin(), shared.end(), map);
        return true;
    }
    std::array<Byte, kExternalMapSize> shared{};
    int reads = 0;
};

// Counts sends without looking at the levels, which the tests read from the show memory instead.
class CountingSender : public UniverseSender {
public:
    void SendUniverses() override { ++sends; }
    int sends = 0;
};

} // namespace stagora::test
