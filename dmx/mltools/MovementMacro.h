#pragma once
// The Movement Macro window (Gener) as a model: the generator that moves the
// pan and tilt of every selected fixture round an ellipse about its Preset A
// position, writing the external layer every 40 ms, with the window's
// controls (type list, five sliders, direction, display option), its preview
// as a draw list, and the settings that cues and groups capture and restore.
//
// The model lives from start-up: a capture or a restore reads and sets its
// controls without loading the window, so the fixture shown is not selected
// and the layer is not primed behind the operator's back. Load, Activate and
// Unload run when the window itself opens, comes forward and closes.

#include "dmx/engine/Controls.h"
#include "dmx/engine/CrossfadeViews.h"

#include <array>
#include <deque>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;

// A point of the preview, in its scale of 0..255 on both axes (y downward).
struct PreviewPoint {
    double x = 0, y = 0;
    bool operator==(const PreviewPoint&) const = default;
};

// What the preview shows: the cross-hair drawn after each clearing, the
// trail of points drawn since (a kept image: the newest last), and the
// white circle Shape1 at the current point.
struct MovementPreview {
    static constexpr std::size_t kTrailKept = 4096;
    long clears = 0;              // clearings so far; the window repaints from scratch on a new one
    bool crossHair = false;       // drawn since the last clearing
    std::deque<PreviewPoint> trail;
    long long trailTotal = 0;     // points drawn since the last clearing (older ones may be gone from trail)
    double shapeLeft = 122, shapeTop = 122, shapeWidth = 10.5, shapeHeight = 10.5;
};

class Gener {
public:
    static constexpr const char* kCaption = "OVL Movement Macro";
    static constexpr long kWidth = 5760, kHeight = 4125; // twips
    static constexpr int kTickMs = 40;
    static constexpr double kCountsPerRadian = 400;
    static constexpr double kRestartLimit = 2e14, kRestartValue = 1;
    static constexpr double kPhaseStep = 0.049542;       // radian per delay unit and fixture number
    static constexpr double kSixteenBitFactor = 127;
    static constexpr double kCentre = 127;
    static constexpr int kSliders = 5, kSliderMax = 127;
    enum Type { NoMacro = 0, Ellipse = 1, Ellipse2 = 2 };

    Gener(ShowMemory& mem, Output& output);
    Gener(const Gener&) = delete;
    Gener& operator=(const Gener&) = delete;

    // ---- Window life ----
    // The window opens: its remembered place, the shown fixture selected,
    // "CW" and "Fixture", and the type list on "No Macro" (priming the
    // external layer) - unless a restored movement runs, which it shows as is.
    void Load();
    // The window comes forward: the preview cleared, the timer on, on top.
    void Activate();
    // The window closes: its place is kept, the timer stops, the controls
    // go back to what a fresh window shows (the layer keeps its values).
    void Unload();
    bool Loaded() const { return loaded_; }
    void Moved(long left, long top);
    long Left() const { return MovementMacroLeft; }
    long Top() const { return MovementMacroTop; }

    // ---- Events of the window ----
    void OnTopClick();          // " &On Top"
    void MlSelectClick();       // "ML Select"
    void ClearImageClick();     // "Clear image"
    void DirectionClick(int index);      // 0 "CW", 1 "CCW"
    void DisplayOptionClick(int index);  // 0 "Fixture", 1 "Macro"
    // A choice in the type list (also run when code sets another type).
    void MovementMacroTypeClick();
    // Timer1: one step of the generator.
    void MovementMacroTick();
    // The cross-hair into the preview.
    void disegnalabel();

    // ---- Settings with cues and groups ----
    // Sliders 1..5, type index, direction, and whether the timer runs.
    MovementSettings Settings() const;
    // A cue's or group's stored movement: with run, sliders, direction,
    // timer on and type; without run but a type, sliders and direction with
    // the timer off and the type kept; with neither, timer off and "No Macro".
    void ShowMovementGenerator(const MovementSettings& s);

    // ---- Controls the window mirrors ----
    ListControl Combo1;                                // "No Macro", "Ellipse", "Ellipse 2"
    std::array<SliderControl, kSliders + 1> HScroll1;  // 1..5, 0..127
    std::array<ControlLook, kSliders + 1> HScroll1Look; // their visibility
    std::array<LabelControl, kSliders + 1> Label1;     // captions below the sliders
    std::array<ToggleControl, 2> Option1{ToggleControl(true), ToggleControl(true)}; // "CW", "CCW"
    std::array<ToggleControl, 2> Option2{ToggleControl(true), ToggleControl(true)}; // "Fixture", "Macro"
    ToggleControl Check3;                              // " &On Top"
    TimerControl Timer1;                               // the console's pulse runs it while enabled

    // ---- Generator state ----
    double Ang = 0, AngTilt = 0;
    int Direction = 0;     // 0 "CW", 1 "CCW"
    int DisplayMacro = 0;  // 0 centred on the fixture shown, 1 at 127, 127
    MovementPreview preview;

    // ---- Hooks ----
    // The engine's prime of a layer (9: the external layer), which sends.
    std::function<void(int layer)> PrimeLayerWithLtp;
    std::function<void()> ShowSelectionWindowOnTop;
    // Above all windows (true) or back into the normal order.
    std::function<void(bool)> SetTopmost;
    // The window mirrors the controls; the preview repaints.
    std::function<void()> onView, onPreview;

private:
    void buildControls();
    void clearPreview();
    void showSlider(int n, bool visible);
    void sliderChanged(int n);
    std::string sliderCaption(int n) const;
    void drawPoint(double x, double y);
    void writeFixtures(double a, double b);
    void view()
    {
        if (onView)
            onView();
    }

    ShowMemory& mem_;
    Output& output_;
    bool loaded_ = false;
    // The window's last place, kept until the console ends (twips).
    long MovementMacroTop = 0, MovementMacroLeft = 0;
};

} // namespace stagora
