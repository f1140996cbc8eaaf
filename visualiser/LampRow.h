#pragma once
// The row of lamp buttons in the status bar: each lamp shows one bit of the
// program's flag word and a click toggles it. Bit 0 is the follow switch: while
// it is set the spots take their state from the console's output. The lamps
// and the flags are process-wide, shared by every bar that shows them; the
// operations here say which lamps need drawing, the bar draws them.

#include <cstdint>
#include <memory>

namespace stagora::vis {

// Left and top inside, right and bottom outside.
struct LampRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool Contains(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const LampRect&) const = default;
};

constexpr std::uint8_t kLampOn = 0x01;
constexpr std::uint8_t kLampPressed = 0x02;
constexpr std::uint8_t kLampSquare = 1;

class CStatusLamp {
public:
    virtual ~CStatusLamp() = default;

    std::uint8_t State = 0;
    std::uint8_t Shape = 0; // kLampSquare, anything else an ellipse
    LampRect Rect;
    // 0x00BBGGRR by State: off, on, off and pressed, on and pressed.
    std::uint32_t Colours[4] = {0x003F00, 0x00DF00, 0x0F5F0F, 0x5FFF5F};
};

class CLampRow {
public:
    static constexpr std::uint16_t kMaxLamps = 8;

    // n of 8 or more gives 8; 0 deletes the lamps. Kept lamps keep their
    // state, shape, square and colours; new ones have the defaults.
    std::int32_t SetLampCount(std::int32_t n);
    // A lamp or colour slot out of range is ignored.
    void SetLampColour(std::int32_t lamp, std::int32_t index, std::uint32_t colour);
    // The lamp's square; an empty one for no such lamp.
    LampRect GetLampRect(std::int32_t lamp) const;
    const CStatusLamp* Lamp(std::int32_t lamp) const;
    // The first lamp whose square holds the point, or -1.
    std::int32_t HitTest(std::int32_t x, std::int32_t y) const;

    // Room for one square lamp of the pane's height per lamp.
    std::int32_t CalcLampPaneWidth(std::int32_t height) const;
    // Spreads the lamps evenly over the pane, each a square of its height.
    void LayoutLampRow(LampRect pane);

    // The left button went down at the point (ignored while another button
    // is down or a lamp is already pressed): the lamp to draw, or -1.
    std::int32_t Press(std::int32_t x, std::int32_t y, bool otherButtonDown);
    // While a lamp is pressed: whether it needs drawing (it shows pressed
    // only while the point is in its square).
    bool Move(std::int32_t x, std::int32_t y);
    // Releasing inside the pressed lamp's square toggles its flag: the lamp to
    // draw, or -1.
    std::int32_t Release(std::int32_t x, std::int32_t y);
    // Brings every lamp in line with ViewFlags; bit i set for each lamp to draw.
    std::uint16_t SyncLampRow();

    // Back to no lamps and no flags (the last bar is gone).
    void Reset();

    std::int32_t LampPane = 0;
    std::uint16_t LampCount = 0;
    std::unique_ptr<CStatusLamp[]> LampArray;
    std::uint16_t ViewFlags = 0;
    std::uint16_t ViewFlagsShown = 0;
    std::int32_t PressedLamp = -1;
    LampRect PressedRect;
    std::int32_t InstanceCount = 0;

private:
    // Sets the lamp's on bit from bit i of ViewFlagsShown.
    void ShowFlag(std::int32_t lamp);
};

// The program's one lamp row.
CLampRow& LampRow();

// Bit 0: follow incoming DMX.
constexpr std::uint16_t kFollowDmx = 0x0001;
inline std::uint16_t& ViewFlags() { return LampRow().ViewFlags; }

} // namespace stagora::vis
