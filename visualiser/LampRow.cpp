/*
 * Holds the lamps' state and answers with the lamps to redraw. ViewFlags is the wanted state and
 * ViewFlagsShown the state the lamps display; comparing the two bit by bit tells what is out of
 * date. A click runs through Press, Move and Release, tied together by PressedLamp and
 * PressedRect. LayoutLampRow has to run before clicks can hit, because a new lamp's square is
 * empty and contains no point.
 */
#include "visualiser/LampRow.h"

#include <algorithm>
#include <new>

namespace stagora::vis {

std::int32_t CLampRow::SetLampCount(std::int32_t n)
{
    const std::uint16_t count = std::min<std::uint16_t>(static_cast<std::uint16_t>(n), kMaxLamps);
    if (count == LampCount)
        return 1;
    if (count == 0) {
        LampArray.reset();
        LampCount = 0;
        return 1;
    }
    // The new array is complete before the old one is replaced, so a failed allocation returns 0
    // with the lamps and their count intact.
    std::unique_ptr<CStatusLamp[]> lamps(new (std::nothrow) CStatusLamp[count]);
    if (!lamps)
        return 0;
    // The smaller count bounds the copy: going from 3 to 5 lamps copies 3, going from 5 to 2
    // copies 2.
    for (std::uint16_t i = 0; i < std::min(count, LampCount); ++i)
        lamps[i] = LampArray[i];
    LampArray = std::move(lamps);
    LampCount = count;
    return 1;
}

void CLampRow::SetLampColour(std::int32_t lamp, std::int32_t index, std::uint32_t colour)
{
    if (lamp >= 0 && lamp < LampCount && index >= 0 && index < 4)
        LampArray[lamp].Colours[index] = colour;
}

LampRect CLampRow::GetLampRect(std::int32_t lamp) const
{
    const CStatusLamp* l = Lamp(lamp);
    return l ? l->Rect : LampRect{};
}

const CStatusLamp* CLampRow::Lamp(std::int32_t lamp) const
{
    return lamp >= 0 && lamp < LampCount ? &LampArray[lamp] : nullptr;
}

std::int32_t CLampRow::HitTest(std::int32_t x, std::int32_t y) const
{
    for (std::int32_t i = 0; i < LampCount; ++i)
        if (LampArray[i].Rect.Contains(x, y))
            return i;
    return -1;
}

std::int32_t CLampRow::CalcLampPaneWidth(std::int32_t height) const
{
    // The 2 is the one-pixel margin on both sides that LayoutLampRow takes off. Height 20 with 4
    // lamps gives 18 * 4 + 2 = 74; a row without lamps still gets one cell.
    return std::max(1, height - 2) * std::max<std::int32_t>(1, LampCount) + 2;
}

void CLampRow::LayoutLampRow(LampRect r)
{
    if (LampCount == 0)
        return;
    const auto shrink = [](LampRect& s) { s = {s.left + 1, s.top + 1, s.right - 1, s.bottom - 1}; };
    shrink(r);
    const std::int32_t h = std::max(1, r.bottom - r.top);
    // The cell width must be taken before r is narrowed to the first lamp. A pane of 74 by 20 with
    // 4 lamps shrinks to 1..73 by 1..19, giving cells and squares of 18; after the second shrink
    // the first lamp spans 2..18 and the next 20..36.
    const std::int32_t cell = (r.right - r.left) / LampCount;
    const std::int32_t size = std::min(h, cell);
    r.left += (cell - size) >> 1;
    r.top += ((r.bottom - r.top) - size) >> 1;
    r.right = r.left + size;
    r.bottom = r.top + size;
    shrink(r);
    for (std::int32_t i = 0; i < LampCount; ++i)
        LampArray[i].Rect = {r.left + i * cell, r.top, r.right + i * cell, r.bottom};
}

std::int32_t CLampRow::Press(std::int32_t x, std::int32_t y, bool otherButtonDown)
{
    if (otherButtonDown || PressedLamp != -1)
        return -1;
    PressedLamp = HitTest(x, y);
    if (PressedLamp == -1)
        return -1;
    // A copy, so the rest of the click is judged by the square as it was at the press, even if the
    // row is laid out again meanwhile.
    PressedRect = LampArray[PressedLamp].Rect;
    LampArray[PressedLamp].State |= kLampPressed;
    return PressedLamp;
}

bool CLampRow::Move(std::int32_t x, std::int32_t y)
{
    // SetLampCount can shrink the row during a press, so the index is checked again here.
    if (PressedLamp < 0 || PressedLamp >= LampCount)
        return false;
    std::uint8_t& state = LampArray[PressedLamp].State;
    const std::uint8_t was = state;
    state = PressedRect.Contains(x, y) ? (state | kLampPressed) : (state & ~kLampPressed);
    return state != was;
}

std::int32_t CLampRow::Release(std::int32_t x, std::int32_t y)
{
    if (PressedLamp == -1)
        return -1;
    const std::int32_t lamp = PressedLamp;
    // Cleared before the range check, so the press ends even when its lamp no longer exists.
    PressedLamp = -1;
    if (lamp < 0 || lamp >= LampCount)
        return -1;
    LampArray[lamp].State &= ~kLampPressed;
    if (!PressedRect.Contains(x, y))
        return lamp;
    // Lamp 2 has bit 4: ViewFlags 1 becomes 5, and if ViewFlagsShown is still 1 that bit differs
    // and is flipped too.
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << lamp);
    ViewFlags ^= bit;
    if ((ViewFlagsShown & bit) == (ViewFlags & bit))
        return -1;
    ViewFlagsShown ^= bit;
    ShowFlag(lamp);
    return lamp;
}

std::uint16_t CLampRow::SyncLampRow()
{
    if (LampCount == 0 || ViewFlagsShown == ViewFlags)
        return 0;
    std::uint16_t drawn = 0;
    for (std::int32_t i = 0; i < LampCount; ++i) {
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << i);
        if ((ViewFlagsShown & bit) != (ViewFlags & bit)) {
            // The two bits differ, so flipping makes them equal. It has to come before ShowFlag,
            // which reads ViewFlagsShown.
            ViewFlagsShown ^= bit;
            ShowFlag(i);
            drawn |= bit;
        }
    }
    // Also takes over bits that have no lamp. Without this, flag 16 with three lamps would defeat
    // the early return on each call.
    ViewFlagsShown = ViewFlags;
    return drawn;
}

void CLampRow::ShowFlag(std::int32_t lamp)
{
    std::uint8_t& state = LampArray[lamp].State;
    // Only the on bit changes, so a lamp held down keeps its pressed look.
    state = (ViewFlagsShown >> lamp) & 1 ? (state | kLampOn) : (state & ~kLampOn);
}

void CLampRow::Reset()
{
    InstanceCount = 0;
    ViewFlags = 0;
    LampArray.reset();
    LampCount = 0;
    PressedLamp = -1;
}

CLampRow& LampRow()
{
    static CLampRow row;
    return row;
}

} // namespace stagora::vis
