#include "dmx/engine/OutputModes.h"

#include "dmx/engine/Output.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <mutex>

namespace stagora {

namespace {

constexpr int kModePanel = 5;

bool validItem(int index) { return index >= 1 && index <= 8; }

} // namespace

void SetFreezeOutput(ShowMemory& mem, Output& output, int value)
{
    const bool released = mem.FreezeOutput > 0 && value <= 0;
    // A frame the step is sending goes out before this returns; none after.
    SetUnderSendLock(mem, mem.FreezeOutput, value);
    if (released)
        output.SendOutput();
}

OutputModes::OutputModes(ShowMemory& mem, Output& output, StatusPanels& status, InputDesk& desk,
                         InputServices& services)
    : mem_(mem), output_(output), status_(status), desk_(desk), services_(services)
{
    visible_.fill(true);
    visible_[kModeFullDuplex] = false;
}

const char* OutputModes::ItemCaption(int index)
{
    static const char* const kCaptions[9] = {
        "Mo&de",
        "&Master",
        "&Slave",
        "&Full Duplex",
        "&Map External Memory",
        "&Don't apply Patch to External Memory",
        "M&erge External Memory-In to DMX-Out",
        "-",
        "Free&ze DMX Output",
    };
    return (index >= 0 && index <= 8) ? kCaptions[index] : "";
}

bool OutputModes::ItemChecked(int index) const { return validItem(index) && checked_[std::size_t(index)]; }
bool OutputModes::ItemVisible(int index) const { return validItem(index) && visible_[std::size_t(index)]; }

void OutputModes::SetItemVisible(int index, bool visible) { setMenuFlag(visible_, index, visible); }
void OutputModes::setChecked(int index, bool checked) { setMenuFlag(checked_, index, checked); }

void OutputModes::setMenuFlag(std::array<bool, 9>& flags, int index, bool value)
{
    if (!validItem(index) || flags[std::size_t(index)] == value)
        return;
    flags[std::size_t(index)] = value;
    if (onMenuView)
        onMenuView();
}

bool OutputModes::toggleChecked(int index)
{
    setChecked(index, !ItemChecked(index));
    return ItemChecked(index);
}

bool OutputModes::Timer3Enabled() const { return mem_.MergeTimerEnabled.load() != 0; }

void OutputModes::SetTimer3Enabled(bool enabled)
{
    if (Timer3Enabled() == enabled)
        return;
    mem_.MergeTimerEnabled = enabled ? 1 : 0;
}

void OutputModes::setTimer1Interval(int ms)
{
    if (timer1Interval_ == ms)
        return;
    timer1Interval_ = ms;
}

void OutputModes::setTimer2(bool enabled, int intervalMs)
{
    if (timer2Enabled_ == enabled && timer2Interval_ == intervalMs)
        return;
    timer2Enabled_ = enabled;
    timer2Interval_ = intervalMs;
}

void OutputModes::UpdateModeMenuChecks()
{
    // The title click looks at the master/slave flag only, so with Full
    // Duplex selected "&Master" shows ticked as well.
    const bool slave = mem_.SlaveMode == 1;
    setChecked(kModeMaster, !slave);
    setChecked(kModeSlave, slave);
    setChecked(kModeMapExternal, mem_.MapExternalMemory == 1);
    setChecked(kModeFreeze, mem_.FreezeOutput == 1);
}

void OutputModes::ApplyModeMenuItem(int index)
{
    switch (index) {
    case kModeMaster:
    case kModeSlave: {
        const bool slave = index == kModeSlave;
        const bool leavingDuplex = Timer2Fires();
        setTimer2(false, timer2Interval_);
        if (mem_.SlaveMode == (slave ? 0 : 1))
            ToggleMasterSlave();
        setChecked(kModeMaster, !slave);
        setChecked(kModeSlave, slave);
        setChecked(kModeFullDuplex, false);
        SetUnderSendLock(mem_, mem_.FullDuplexActive, 0);
        if (leavingDuplex)
            dropRemoteInput();
        break;
    }
    case kModeFullDuplex:
        // Full duplex always runs as a master.
        if (mem_.SlaveMode == 1)
            ToggleMasterSlave();
        setTimer2(true, kTimer2RemoteMs);
        setChecked(kModeMaster, false);
        setChecked(kModeSlave, false);
        setChecked(kModeFullDuplex, true);
        SetUnderSendLock(mem_, mem_.FullDuplexActive, 1);
        // The button commands that modes 9, 17 and 18 run.
        services_.ReadTouchPanelCommands();
        break;
    case kModeMapExternal: {
        // The step's send reads the switch under the send lock.
        const int mapped = toggleChecked(kModeMapExternal) ? 1 : 0;
        {
            const std::lock_guard lock(mem_.OutputLock);
            mem_.MapExternalMemory = mapped;
        }
        // What is on stage shows in the shared map now, not at the next
        // change: a still stage would otherwise read dark to the programs
        // that follow it.
        if (mapped == 1)
            output_.PublishStage();
        break;
    }
    case kModeNoPatchExternal:
        services_.BuildReversePatch();
        mem_.NoPatchToExternalMemory = toggleChecked(kModeNoPatchExternal) ? 1 : 0;
        output_.SendOutput();
        break;
    case kModeMergeExternal:
        if (ItemChecked(kModeMergeExternal)) {
            setChecked(kModeMergeExternal, false);
            // Off on both carriers: a change of engine since the merge was
            // turned on may have moved it to the other one, and a carrier
            // left standing keeps the send routine out for good.
            SetTimer3Enabled(false);
            {
                // The step that merges writes the external layer under the
                // send lock: it merges whole before the clear, or not at all.
                const std::lock_guard lock(mem_.OutputLock);
                mem_.MergeInStepTimer = 0;
                mem_.ExternalLayer.clear();
            }
            // The outside levels leave Preset B as well: GO plays the cue
            // the list names, not the last levels merged.
            services_.ReloadNextCue();
            // The outside levels leave the stage now, not at the next change.
            output_.SendOutput();
        } else {
            setChecked(kModeMergeExternal, true);
            setChecked(kModeMapExternal, true);
            {
                const std::lock_guard lock(mem_.OutputLock);
                mem_.MapExternalMemory = 1;
                if (mem_.MmTimerEngine != 0)
                    mem_.MergeInStepTimer = -1;
            }
            if (mem_.MmTimerEngine == 0)
                SetTimer3Enabled(true);
        }
        break;
    case kModeFreeze: {
        // Freezing sends nothing: the interfaces keep transmitting the last output.
        const bool freeze = mem_.FreezeOutput < 1;
        setChecked(kModeFreeze, freeze);
        SetFreezeOutput(mem_, output_, freeze ? 1 : 0);
        break;
    }
    default:
        break;
    }
}

void OutputModes::dropRemoteInput()
{
    // Remote modes 2 and 3 merge the input as the external layer; once the
    // remote control ends it leaves the stage, unless the external merge,
    // which fills the same layer, runs.
    if (mem_.FullDuplexMode != 2 && mem_.FullDuplexMode != 3)
        return;
    {
        const std::lock_guard lock(mem_.OutputLock);
        if (Timer3Enabled() || mem_.MergeInStepTimer == -1)
            return;
        mem_.ExternalLayer.clear();
    }
    output_.SendOutput();
}

void OutputModes::ToggleMasterSlave()
{
    // The step's USB send reads the mode under the send lock.
    SetUnderSendLock(mem_, mem_.SlaveMode, 1 - mem_.SlaveMode);
    if (mem_.SlaveMode != 0) {
        if (mem_.InterfaceType > 1) {
            setTimer1Interval(kTimer1CaptureMs);
            desk_.ResetUnpatchBox(true);
        }
        mem_.ShownInputCount = 0;
        status_.setText(kModePanel, "SLV" + StrForm(0));
    } else {
        services_.StartOutputDrive();
        setTimer1Interval(0);
        desk_.ResetUnpatchBox(false);
        mem_.UnpatchToPresetA = 0;
        status_.setText(kModePanel,
                        mem_.InterfaceType < 2 ? std::string("MST OFF") : "MST" + StrForm(double(mem_.ChannelCount)));
    }
}

void OutputModes::SetDuplexFromCommand()
{
    // The value begins at the eighth character of the trimmed line (after a
    // command word such as "DUPLEX" and one blank).
    const std::string line = TrimBlanks(mem_.CommandLine);
    const double value = line.size() > 7 ? LeadingNumber(std::string_view(line).substr(7)) : 0.0;
    if (value > -32769.0 && value < 32768.0) {
        const long long rounded = RoundHalfEven(value);
        if (rounded >= -32768 && rounded <= 32767)
            SetUnderSendLock(mem_, mem_.FullDuplexActive, int(rounded));
    }
    ApplyModeMenuItem(mem_.FullDuplexActive != 0 ? kModeFullDuplex : kModeMaster);
}

} // namespace stagora
