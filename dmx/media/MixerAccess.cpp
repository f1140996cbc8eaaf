/*
 * Finds the speakers line of the mixer and its sources, and fills the tables the console shows and
 * sets volumes by. MixerLineInfo is the shared current line: the searches and loops overwrite it,
 * and the control lookups read it, so it must be set before each lookup. Entry 0 of a table is the
 * speakers line, and source s is entry s + 1. ReadMixerCaps has to run before the lines are
 * loaded, because it sets how many destinations are searched.
 */
#include "dmx/media/MixerAccess.h"

#include <algorithm>

namespace stagora {

MixerAccess::MixerAccess() = default;

// Null brings back the built-in empty mixer, so mixer_ can be used everywhere without a check.
void MixerAccess::setMixer(mixer::Mixer* m) { mixer_ = m ? m : &none_; }

bool MixerAccess::MixerPresent() { return mixer_->deviceCount() >= 1; }

// One handle on device 0 serves every later call.
bool MixerAccess::OpenMixer() { return mixer_->open(); }

bool MixerAccess::ReadMixerCaps()
{
    const auto caps = mixer_->caps();
    if (!caps)
        return false;
    // A count becomes the last index: 3 destinations give 2, and none gives -1, which keeps the
    // search loop from running.
    MixerLastDestination = caps->destinations - 1;
    MixerProductName = caps->productName;
    return true;
}

// On success d is the speakers' destination number, which the source calls need, and MixerLineInfo
// is that line. On failure MixerLineInfo may be left on another destination.
bool MixerAccess::findSpeakers(int& d)
{
    for (d = 0; d <= MixerLastDestination; ++d) {
        if (const auto line = mixer_->destination(d)) {
            MixerLineInfo = *line;
            if (line->componentType == mixer::kSpeakers)
                return true;
        }
    }
    return false;
}

// Reads the controls of the current line into entry e, so the caller sets MixerLineInfo first. A
// missing volume or mute control leaves its id at 0 and disables that part of the strip.
void MixerAccess::readLineControls(int e)
{
    MixerLineEntry& entry = MixerLines[std::size_t(e)];
    MixerStripLook* strip = e < kMixerStrips ? &Strips[std::size_t(e)] : nullptr;
    const int channels = MixerLineInfo.channels;
    if (const std::uint32_t v = GetMixerLineControl(MixerLineInfo.componentType, mixer::kVolume)) {
        const auto values = mixer_->get(v, channels);
        // The slider runs upside down: volume 65535 gives position 0, and volume 0 gives 65535.
        // Only the first channel's value is used, and an unreadable volume counts as 0.
        entry.SliderPosition = 65535 - (values.empty() ? 0 : values[0]);
        entry.VolumeControl = v;
    } else if (strip) {
        strip->volumeEnabled = false;
    }
    if (const std::uint32_t m = GetMixerLineControl(MixerLineInfo.componentType, mixer::kMute)) {
        const auto values = mixer_->get(m, channels);
        entry.MuteState = values.empty() ? 0 : values[0];
        entry.MuteControl = m;
    } else if (strip) {
        strip->muteEnabled = false;
    }
    if (const std::uint32_t p = GetMixerLineControl(MixerLineInfo.componentType, mixer::kPeakMeter))
        entry.MeterControl = p;
}

void MixerAccess::LoadMixerLines()
{
    int d = 0;
    if (!findSpeakers(d))
        return;
    // The count is taken now because the loop below overwrites MixerLineInfo. With 25 connections
    // 20 are kept, making 21 entries, which fit the 22 strips.
    const int n = std::min(MixerLineInfo.connections, kMaxMixerSources);
    MixerLineCount = n;
    MixerLines.assign(std::size_t(n + 1), MixerLineEntry{});
    Strips.fill(MixerStripLook{});
    MixerLines[0].LineChannels = MixerLineInfo.channels;
    Strips[0].name = MixerLineInfo.name;
    readLineControls(0);
    for (int s = 0; s < n; ++s) {
        const auto line = mixer_->source(d, s);
        // A source that cannot be read keeps its default entry, so the later ones stay at their
        // own numbers.
        if (!line)
            continue;
        MixerLineInfo = *line;
        MixerLines[std::size_t(s + 1)].LineChannels = line->channels;
        Strips[std::size_t(s + 1)].name = line->name;
        readLineControls(s + 1);
    }
}

// Returns 0 when the mixer has no line of this type or the current line has no such control;
// callers take 0 as "no control".
std::uint32_t MixerAccess::GetMixerLineControl(std::uint32_t componentType, std::uint32_t controlType)
{
    if (!mixer_->lineOfType(componentType))
        return 0;
    // The control is looked for on the current line, not on the line found by type.
    return mixer_->control(MixerLineInfo.lineId, controlType);
}

void MixerAccess::ListMixerLines()
{
    OpenMixer();
    ReadMixerCaps();
    int d = 0;
    if (!findSpeakers(d))
        return;
    // Saved before the loop replaces the current line. The count is not capped here, so it can
    // exceed the number of names stored.
    const int n = MixerLineInfo.connections;
    AudioLineCount = n;
    AudioChannelNames[0] = MixerLineInfo.name + " Right";
    AudioChannelNames[1] = MixerLineInfo.name + " Left";
    for (int s = 0; s < n; ++s) {
        const auto line = mixer_->source(d, s);
        if (!line)
            continue;
        // Must precede the volume lookup, which searches the current line. Source 0 takes names 2
        // and 3, source 1 takes 4 and 5; one without a volume control gets empty names.
        MixerLineInfo = *line;
        // The table names the speakers line and 29 sources; later names are dropped.
        const std::size_t right = std::size_t(2 * s + 2), left = right + 1;
        const bool hasVolume = GetMixerLineControl(line->componentType, mixer::kVolume) != 0;
        if (right < AudioChannelNames.size())
            AudioChannelNames[right] = hasVolume ? line->name + " Right" : std::string();
        if (left < AudioChannelNames.size())
            AudioChannelNames[left] = hasVolume ? line->name + " Left" : std::string();
    }
}

void MixerAccess::SetLineValues(std::uint32_t control, const std::vector<std::int32_t>& values)
{
    if (control != 0)
        mixer_->set(control, values);
}

// Takes levels from 0 to 255 and stretches them to the mixer's 16 bits: 255 * 257 = 65535. Nothing
// is clamped. Before the lines are loaded the table is empty and every line number is refused.
void MixerAccess::SetMixerLineVolume(long left, long right, long line)
{
    if (line < 0 || line >= long(MixerLines.size()))
        return;
    MixerLineEntry& e = MixerLines[std::size_t(line)];
    if (e.LineChannels == 2) {
        e.RightVolume = std::int32_t(right * 257);
        e.LeftVolume = std::int32_t(left * 257);
        SetLineValues(e.VolumeControl, {e.LeftVolume, e.RightVolume});
    } else {
        // Lines without exactly two channels follow the left level alone. A level of 200 sets
        // 51400 and puts the slider at 14135.
        const std::int32_t value = std::int32_t(left * 257);
        e.SliderPosition = 65535 - value;
        SetLineValues(e.VolumeControl, {value});
    }
}

} // namespace stagora
