/*
 * Carries values both ways between the panel's strips and the mixer's line table, where strip e
 * and table entry e stand for the same line. Load fills the table, Activate copies it into the
 * strips, and slider moves and mute clicks write back to the table and the mixer. MeterTick reads
 * the meters that Activate registered, until Close.
 */
#include "dmx/media/VolumePanel.h"

#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <cstdlib>

namespace stagora {

FrmMxr::FrmMxr(MixerAccess& mixer) : mixer_(mixer)
{
    // Either slider recomputes the line from both, so the value passed in is ignored.
    for (int e = 0; e < kMixerStrips; ++e) {
        strips[std::size_t(e)].SldrVol.onChange = [this, e](int) { SetLineVolume(e); };
        strips[std::size_t(e)].SldrPan.onChange = [this, e](int) { SetLineVolume(e); };
    }
}

MixerLineEntry* FrmMxr::entry(int e)
{
    return e >= 0 && e < int(mixer_.MixerLines.size()) ? &mixer_.MixerLines[std::size_t(e)] : nullptr;
}

void FrmMxr::Load()
{
    if (mixer_.MixerPresent() && mixer_.OpenMixer() && mixer_.ReadMixerCaps())
        mixer_.LoadMixerLines();
}

std::pair<int, int> FrmMxr::StripPlace(int e)
{
    // Strips 0 to 10 run left to right; from 11 on the second row runs back from the right, so
    // strip 12 lies at 13755 - 1365 = 12390.
    if (e <= 10)
        return {120 + 1365 * e, 30};
    return {13755 - 1365 * (e - 11), 3765};
}

void FrmMxr::Activate(int screenWidthTwips, int screenHeightTwips, int twipsPerPixel)
{
    // Filled anew, or a second activation would list each meter twice.
    PeakMeters.clear();
    for (int a = 0; a <= mixer_.MixerLineCount && a < kMixerStrips; ++a) {
        VolumeStrip& s = strips[std::size_t(a)];
        const MixerStripLook& look = mixer_.Strips[std::size_t(a)];
        s.volEnabled = look.volumeEnabled;
        s.muteEnabled = look.muteEnabled;
        if (const MixerLineEntry* line = entry(a)) {
            if (line->LineChannels <= 1)
                s.panEnabled = false;
            s.SldrVol.setValue(line->SliderPosition);
            s.ChkMute = line->MuteState;
            if (line->MeterControl != 0) {
                s.meterShown = true;
                PeakMeters.emplace_back(line->MeterControl, a);
            } else {
                s.volLeftTwips = 390;
            }
        }
        s.visible = true;
    }
    Caption = "Volume Control - (" + mixer_.MixerProductName + ")";
    // MixerLineCount leaves out strip 0: a count of 4 gives five strips, 5 * 92 + 15 = 475 pixels.
    WidthPixels = (mixer_.MixerLineCount + 1) * 92 + 15;
    WidthTwips = WidthPixels * twipsPerPixel;
    HeightTwips = 8250;
    LeftTwips = (screenWidthTwips - WidthTwips) / 2;
    TopTwips = (screenHeightTwips - HeightTwips) / 3;
    meterTimer_ = !PeakMeters.empty();
    if (onView)
        onView();
}

void FrmMxr::SetLineVolume(int e)
{
    MixerLineEntry* line = entry(e);
    if (!line)
        return;
    const VolumeStrip& s = strips[std::size_t(e)];
    // Slider 15535 gives volume 50000; with balance -40 the left side keeps 50000 and the right
    // gets 50000 - 20000 = 30000. A line without exactly two channels takes a single value and
    // ignores the balance.
    if (line->LineChannels == 2) {
        const double pan = s.SldrPan.value();
        const double vol = 65535.0 - s.SldrVol.value();
        // The louder side keeps the slider's volume.
        if (pan < 0) {
            line->LeftVolume = std::int32_t(vol);
            line->RightVolume = std::int32_t(RoundHalfEven(vol + vol * pan / 100.0));
        } else {
            line->RightVolume = std::int32_t(vol);
            line->LeftVolume = std::int32_t(RoundHalfEven(vol - vol * pan / 100.0));
        }
        mixer_.SetLineValues(line->VolumeControl, {line->LeftVolume, line->RightVolume});
    } else {
        line->SliderPosition = s.SldrVol.value();
        mixer_.SetLineValues(line->VolumeControl, {65535 - s.SldrVol.value()});
    }
}

void FrmMxr::MuteClick(int e, int value)
{
    if (e < 0 || e >= kMixerStrips)
        return;
    strips[std::size_t(e)].ChkMute = value;
    MixerLineEntry* line = entry(e);
    if (!line)
        return;
    line->MuteState = value;
    mixer_.SetLineValues(line->MuteControl, {line->MuteState});
}

int FrmMxr::LitSegments(long peak)
{
    static const long kUpTo[] = {6445, 9768, 13029, 16143, 19494, 22677, 25978, 29435, 30260};
    // Only the size of the peak counts: -10000 is above 9768 but not above 13029, so 3 segments
    // light. Beyond 30260 all ten do.
    const long v = std::labs(peak);
    if (v == 0)
        return 0;
    for (int i = 0; i < 9; ++i)
        if (v <= kUpTo[i])
            return i + 1;
    return 10;
}

void FrmMxr::MeterTick()
{
    // A tick never runs inside another, and none runs once the panel closes.
    if (!meterTimer_ || ticking_)
        return;
    ticking_ = true;
    for (const auto& [control, strip] : PeakMeters) {
        // A meter that returns no value reads as 0 and goes blank instead of keeping its last
        // level.
        const auto values = mixer_.device().get(control, 1);
        strips[std::size_t(strip)].litSegments = LitSegments(values.empty() ? 0 : values[0]);
    }
    ticking_ = false;
    if (onView)
        onView();
}

void FrmMxr::Close() { meterTimer_ = false; }

} // namespace stagora
