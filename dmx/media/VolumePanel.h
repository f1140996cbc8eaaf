#pragma once
// The Volume Control panel: a strip per mixer line (the speakers line, then
// its sources) with balance, volume, mute and a ten-segment level meter.
// The meters are read by a timer, one pass a tick.

#include "dmx/engine/Controls.h"
#include "dmx/media/MixerAccess.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace stagora {

struct VolumeStrip {
    VolumeStrip() : SldrPan(-100, 100, 0), SldrVol(0, 65535, 0) {}
    SliderControl SldrPan;   // balance, -100 left .. 100 right
    SliderControl SldrVol;   // 65535 minus the volume
    int ChkMute = 0;
    bool panEnabled = true, volEnabled = true, muteEnabled = true;
    bool visible = false;
    bool meterShown = false;
    int volLeftTwips = 165;  // 390 (centred) without a meter
    int litSegments = 0;     // of the level meter, 0 blank
};

class FrmMxr {
public:
    explicit FrmMxr(MixerAccess& mixer);
    FrmMxr(const FrmMxr&) = delete;
    FrmMxr& operator=(const FrmMxr&) = delete;

    // Load: the panel's own discovery.
    void Load();
    // Every activation: the strips from the line table, the size and place
    // of the panel, and the meters' timer.
    void Activate(int screenWidthTwips, int screenHeightTwips, int twipsPerPixel);
    void SetLineVolume(int e);
    void MuteClick(int e, int value);
    // One pass over the meters; the timer calls it.
    void MeterTick();
    // The panel closes: the meters stop first.
    void Close();

    bool MeterTimerEnabled() const { return meterTimer_; }
    // The line's name on strip e ("Name" until discovery names it).
    const std::string& Name(int e) const { return mixer_.Strips[std::size_t(e)].name; }
    static constexpr int kMeterIntervalMs = 50;

    // Lit segments of a meter for an absolute peak value, 0 for a blank meter.
    static int LitSegments(long peak);
    // Left and top of strip e's frame, in twips.
    static std::pair<int, int> StripPlace(int e);

    std::array<VolumeStrip, kMixerStrips> strips;
    std::vector<std::pair<std::uint32_t, int>> PeakMeters;
    std::string Caption;
    int WidthTwips = 0, HeightTwips = 8250, LeftTwips = 0, TopTwips = 0;
    int WidthPixels = 0;

    // The window mirrors the strips (a value set in code included).
    std::function<void()> onView;

private:
    MixerLineEntry* entry(int e);

    MixerAccess& mixer_;
    bool meterTimer_ = false;
    bool ticking_ = false;
};

} // namespace stagora
