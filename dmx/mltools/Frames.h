#pragma once
// The Frames window (Frame) as a model: the four framing blades of the
// fixture the Moving Light Window shows, each set by two sliders, with the
// framing rotation, zoom and focus. It keeps no levels: each of its sliders
// stands for a slider of the Moving Light Window, found at load by the
// fixture's channel labels, and a change is written into that slider, whose
// own handling stores Preset A and sends. Blades can be locked together, the
// four blade previews are arranged per fixture (stored with the show), and
// the previews and the beam preview can be dragged with the mouse.
// Places and mouse positions are twips; previews are draw lists.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Vozad;

// A blade preview: white, the blade edge as a wide black line, and two blue
// guide lines cutting the edge into thirds (the zones of dragging).
struct BladePreview {
    long draws = 0;               // times drawn
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the edge's middle line
    int penWidth = 110;           // pixels; the band reaches o = 550 twips either side
    bool guidesVertical = true;   // x = W/3, 2W/3 (blades 1, 3), else y = W/3, 2W/3
};

// The beam preview: its background, and what the last drawing left on it.
struct BeamPreview {
    long clears = 0;
    bool circle = false, cross = false, box = false;
    double boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0;
    int penWidth = 1;
};

class Frames {
public:
    static constexpr const char* kCaption = "Frames  Window";
    static constexpr long kBladeSize = 1500;   // blade previews, twips
    static constexpr long kBeamSize = 3000;    // beam preview, twips
    static constexpr long kBandOffset = 550;   // o: five times the pen width
    static constexpr long kRowTops[5] = {0, 840, 2400, 3960, 5520}; // TOP, RIGHT, BOTTOM, LEFT
    static constexpr const char* kLockCaptions[7] = {"", "Unlock", "All Frames", "Horizontal", "Vertical", "1-2", "3-4"};
    static constexpr const char* kDisplayCaptions[7] = {"", "0 °", "90 °", "180 °", "270 °", "Flip H", "Filp V"};
    enum Button { Left = 1, Right = 2 };

    Frames(ShowMemory& mem, Vozad& lightWindow);
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // ---- Window life ----
    // Finds the fixture's frame, zoom and focus channels, clears the locks
    // and arranges the previews from the fixture's stored option.
    void Load();
    // Loads every slider from the Moving Light Window (no followers, no writes).
    void Activate();
    void Unload();
    bool Loaded() const { return loaded_; }

    int StartingFrameChannel = 0, ZoomChannel = 0, FocusChannel = 0;

    // ---- Sliders ----
    std::array<SliderControl, 5> HScroll1, HScroll2; // blade k, a and b (1..4)
    std::array<ControlLook, 5> HScroll1Look, HScroll2Look; // enabled state
    SliderControl HScroll3, HScroll7, HScroll9;      // rotation, zoom, focus
    std::array<LabelControl, 5> Label4;              // a values (1..4)
    std::array<LabelControl, 6> Label5;              // b values (1..4), rotation (5)
    LabelControl Label7, Label9;                     // zoom, focus

    // ---- Buttons and labels ----
    // "O P  E N" (open) or "C  L  O  S  E" of blade k: unlocks, then steps
    // a and b by 1 (left) or 5 (right).
    void BladeStepMouseDown(int k, bool close, int button);
    // Zoom or focus "IN" (in) or "OUT": a step of 1 (left) or 5 (right).
    void ZoomStepMouseDown(bool in, int button);
    void FocusStepMouseDown(bool in, int button);
    // A click on a value label: blade k's a or b label, the rotation label
    // (Label5(5)), the zoom or focus label.
    void BladeLabelClick(int k, bool b);
    void RotationLabelClick();
    void ZoomLabelClick();
    void FocusLabelClick();

    // ---- Locks ----
    std::array<ToggleControl, 5> Check1, Check2;     // lock boxes (1..4)
    std::array<ToggleControl, 7> Option1;            // lock modes 1..6
    void FrameLockOptionClick(int m);
    // A click on blade k's group box: both its boxes to the opposite of Check1(k).
    void FrameGroupClick(int k);

    // ---- Display arrangement ----
    std::array<ToggleControl, 7> Option2;            // display options 1..6
    ToggleControl Check3;                            // "Claypacky and similar spots (T, B, L, R)"
    void FrameDisplayOptionClick(int u);
    void Check3Click();
    // Top of blade k's preview and of its group box (twips).
    long previewTop(int k) const { return previewTop_[index(k)]; }
    long groupTop(int k) const { return groupTop_[index(k)]; }
    // The blade standing in row r (1 TOP, 2 RIGHT, 3 BOTTOM, 4 LEFT).
    int bladeInRow(int r) const;

    // ---- Previews ----
    void disegnapicture(int k);
    const BladePreview& bladePreview(int k) const { return blades_[index(k)]; }
    const BeamPreview& beamPreview() const { return beam_; }
    // Button: exactly 1 (the left button alone) acts; press and release run it too.
    void BladePictureMouseMove(int k, int button, double x, double y);
    void BeamPictureMouseDown(int button, double x, double y);
    void BeamPictureMouseMove(int button, double x, double y);
    int StartMovX = 0, StartMovY = 0;

    // ---- Hooks ----
    std::function<void()> onView;        // sliders, labels, options, places
    std::function<void(int k)> onBlade;  // preview k redrawn
    std::function<void()> onBeam;        // the beam preview redrawn

private:
    static std::size_t index(int k) { return std::size_t(k >= 1 && k <= 4 ? k : 0); }
    void FrameBladeSliderChanged(int k, bool b);
    void otherChanged(SliderControl& s, LabelControl& label, int slider);
    // The Moving Light Window's slider j: written, or read into v.
    void writeLight(int j, int value);
    bool readLight(int j, int& value);
    void label(LabelControl& l, int value);
    static void step(SliderControl& s, int delta);
    void placeRows(const std::array<int, 5>& bladeOfRow, bool groups);
    void view()
    {
        if (onView)
            onView();
    }

    ShowMemory& mem_;
    Vozad& light_;
    bool loaded_ = false;
    bool loading_ = false; // activation: the sliders take the window's values only
    std::array<long, 5> previewTop_{0, 840, 5520, 2400, 3960};
    std::array<long, 5> groupTop_{0, 825, 2385, 3945, 5505};
    std::array<BladePreview, 5> blades_;
    BeamPreview beam_;
};

} // namespace stagora
