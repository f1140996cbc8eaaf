#pragma once
// An analyser with scripted ports over a real band record: the test holds
// the capture program's side of the shared block and writes bar levels
// into it; the link records what would reach the console and the capture
// program.

#include "dmx/Durareza/Virarede.h"
#include "platform/sharedmem/SharedMemory.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

class RecordingLink : public AnalyserLink {
public:
    bool IsConsoleInbox(long handle) override { return inboxes.count(handle) != 0; }
    Delivery SendToConsole(long handle, const std::string& text) override
    {
        if (!IsConsoleInbox(handle))
            return Delivery::Refused;
        if (busy > 0) {
            --busy;
            return Delivery::Busy;
        }
        texts.push_back(text);
        sentTo.push_back(handle);
        return Delivery::Sent;
    }
    bool PostToCapture(long handle, std::uint32_t msg) override
    {
        if (captureWindows.count(handle) == 0)
            return false;
        posts.emplace_back(handle, msg);
        return true;
    }
    long CaptureOwner(long handle) override
    {
        if (captureWindows.count(handle) == 0)
            return 0;
        const auto owner = captureOwners.find(handle);
        return owner == captureOwners.end() ? kOwnCapture : owner->second;
    }

    void Pump(int) override
    {
        if (onPump)
            onPump();
    }

    std::function<void()> onPump;  // the layer working while the analyser waits at its close
    std::set<long> inboxes;        // handles that are console inboxes
    std::set<long> captureWindows; // handles that are capture-program windows
    static constexpr long kOwnCapture = 900;
    std::map<long, long> captureOwners; // their processes, where not kOwnCapture
    int busy = 0;                  // so many next sends find the console busy
    std::vector<std::string> texts;
    std::vector<long> sentTo;      // the inbox each of texts went to
    std::vector<std::pair<long, std::uint32_t>> posts;
};

// The capture program as the analyser starts and ends it.
class FakeCapture : public CaptureProcess {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) override
    {
        started.push_back({program, args, folder});
        running = true;
        return true;
    }
    long Id() override { return running ? id : 0; }
    void End() override
    {
        ++ended;
        running = false;
    }

    struct Started {
        std::string program;
        std::vector<std::string> args;
        std::string folder;
    };
    std::vector<Started> started;
    long id = 900; // its process
    bool running = false;
    int ended = 0; // times it was ended by its process
};

// The hand-off file as a console on program folder `folder` writes it,
// naming inbox `handle`.
inline std::string HandOffFileNaming(long handle, const std::string& folder)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/stagora_start.ini", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string inbox = " " + std::to_string(handle) + " ";
    text.replace(text.find(" 42 "), 4, inbox);
    text.replace(text.find("/opt/stagora/"), 13, folder);
    return text;
}

struct ViraredeRig {
    TempFolder home, windir;
    FakePrompts prompts;
    FakeCapture bandtrap;
    RecordingLink link;
    // The capture program's side, opened before the analyser when asked.
    SharedMemory capture;
    Virarede v{{prompts, bandtrap, link}, {home.folder(), windir.folder(), "/opt/stagora/bin"}};

    explicit ViraredeRig(bool captureFirst = true)
    {
        if (captureFirst)
            capture = SharedMemory::create(kBandRecordName, kBandRecordSize);
        v.StartVirarede();
        if (!captureFirst)
            capture = SharedMemory::create(kBandRecordName, kBandRecordSize);
    }

    void SetRaw(int bar, int raw) { capture.data()[RecordByteOfBar(bar)] = std::uint8_t(raw); }
    void SetAllRaw(int raw)
    {
        for (int k = 1; k <= kBarCount; ++k)
            SetRaw(k, raw);
    }
    void SetCaptureWindow(int high, int low)
    {
        capture.data()[16] = std::uint8_t(high);
        capture.data()[17] = std::uint8_t(low);
    }
    void WriteHandOff(long inbox) { windir.write("stagora.ini", HandOffFileNaming(inbox, home.folder())); }
    // A console with inbox `handle` is running and has written the file.
    void ConnectConsole(long handle = 77)
    {
        link.inboxes.insert(handle);
        WriteHandOff(handle);
        v.OpenIni();
    }
    // A console with inbox `handle` starts and writes the file; the
    // analyser has not read it yet.
    void ConnectConsoleLater(long handle)
    {
        link.inboxes.insert(handle);
        WriteHandOff(handle);
    }
    void SetGains(int gain)
    {
        for (auto& g : v.HScroll2)
            g.setValue(gain);
    }
    std::vector<std::string> TakeTexts() { return std::exchange(link.texts, {}); }
};

} // namespace stagora::test
