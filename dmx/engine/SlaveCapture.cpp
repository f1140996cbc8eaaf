#include "dmx/engine/SlaveCapture.h"

#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <mutex>

namespace stagora {

namespace {

constexpr int kModePanel = 5;

} // namespace

SlaveCapture::SlaveCapture(ShowMemory& mem, DmxInput& input, StatusPanels& status, InputDesk& desk,
                           InputServices& services)
    : mem_(mem), input_(input), status_(status), desk_(desk), services_(services)
{
}

void SlaveCapture::CaptureSlaveInput()
{
    if (mem_.SlaveMode == 1) {
        const long total = captureIntoPresetB();
        desk_.livellogrB();
        if (total != mem_.ShownInputCount) {
            status_.setText(kModePanel, "SLV" + StrForm(double(total)));
            mem_.ShownInputCount = int(total);
        }
    }
    if (mem_.UnpatchToPresetA == -1)
        unpatchToPresetA();
}

long SlaveCapture::captureIntoPresetB()
{
    if (input_.UsbUnitPresent(1))
        return captureUsb();
    // With the external merge on, the step thread writes Preset B too.
    long total = 0;
    FillBesideStep(mem_, mem_.PresetB, [&](LevelLayer& presetB) { total = captureCards(presetB); });
    return total;
}

long SlaveCapture::captureUsb()
{
    // The count is a full universe whatever the units deliver.
    mem_.CaptureCount = 512;
    input_.UsbReceive();
    return mem_.CaptureCount;
}

long SlaveCapture::captureCards(LevelLayer& presetB)
{
    Long startCode = Long(mem_.DmxStartCode);
    Long count1 = Long(mem_.CaptureCount);
    Long count2 = 0, count3 = 0, count4 = 0; // live for this tick only
    const Long port1 = Long(mem_.CardPort1);
    const Long port2 = Long(mem_.CardPort2);
    const long channels = mem_.ChannelCount;
    const bool dual = mem_.DualInputOutput != 0;
    auto capture = [&](int link, Long port, Long& count, long from) {
        input_.Capture(link, port, startCode, count, presetB.at(from));
    };

    if (mem_.DualLinkCard == 0) {
        if (channels > 512) {
            if (!dual)
                capture(1, port2, count2, 513);
            else
                capture(2, port1, count2, 513);
        }
        if (channels > 1024) {
            capture(1, port2, count3, 1025);
            capture(2, port2, count4, 1537);
        }
        capture(1, port1, count1, 1);
    } else {
        // A dual-link card's first link serves the higher universe of each
        // pair when both links of an interface are read.
        if (channels <= 512) {
            capture(1, port1, count1, 1);
        } else if (!dual) {
            capture(1, port1, count1, 1);
            capture(1, port2, count2, 513);
        } else {
            capture(2, port1, count2, 1);
            capture(1, port1, count1, 513);
        }
        if (channels > 1024) {
            capture(1, port2, count3, 1537);
            capture(2, port2, count4, 1025);
        }
    }
    mem_.DmxStartCode = startCode;
    mem_.CaptureCount = count1;
    return long(count1) + count2 + count3 + count4;
}

void SlaveCapture::unpatchToPresetA()
{
    services_.BuildReversePatch();
    {
        // Each channel takes the input of its highest patched dimmer; with
        // the external merge on, the step thread writes Preset B too.
        std::lock_guard lock(mem_.OutputLock);
        for (long c = 1; c <= mem_.ChannelCount; ++c)
            mem_.PresetA[c] = mem_.PresetB[mem_.UnpatchMap[c]];
    }
    desk_.manda();
    desk_.livellogr();
}

} // namespace stagora
