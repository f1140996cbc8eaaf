/*
 * Turns a wheel position into the outline of the gobo in the beam. GetGoboOutline asks
 * IsGoboChanged first and calls DrawGobo when something changed, so an idle wheel costs no
 * drawing. Both keep CurrentSlot up to date, and DrawGobo also advances RotationAngle and
 * LastTime, from which the next check works out whether a rotating gobo has turned. A second wheel
 * is reached through NextWheel by the same calls and draws into the same outline.
 */
#include "visualiser/GoboDevice.h"

#include "visualiser/FrameClock.h"
#include "visualiser/Gobo.h"
#include "visualiser/MultiRampDevice.h"
#include "visualiser/SceneContext.h"

#include <cmath>

namespace stagora::vis {

CGoboDevice::CGoboDevice() : CDevice("Default Gobo Device") {}

CGoboDevice::CGoboDevice(const CGoboDevice& other) : CTableDmxChannel(other), CDevice(), Slots(other.Slots) {}

bool CGoboDevice::Serialize(CArchiveReader& in)
{
    if (!ReadName(in))
        return false;
    CSceneContext* scene = in.Document();
    const bool named = ArchiveFormatVersion(in) >= 1;
    return ReadDeviceTable(*this, Slots, in, [&](CArchiveReader& r, CGoboSlot& slot) {
        if (named)
            slot.Flags = r.ReadU32();
        r.ReadBytes(slot.Name, sizeof slot.Name);
        // The name is a fixed 40-byte field that may be filled to its end, so the last byte is
        // forced to zero and at most 39 characters remain.
        slot.Name[sizeof slot.Name - 1] = 0;
        slot.Present = r.ReadI32();
        if (named) {
            const std::string name = r.ReadString();
            // A name the library lacks leaves the gobo null, and HasGobo then treats the slot as
            // open whatever its present word says.
            if (r.Ok() && scene)
                slot.Gobo = scene->FindGoboByName(name);
            return r.Ok();
        }
        // The shape is read even when it is not used, because the next slot's data starts after
        // it.
        CGoboShape shape;
        if (!shape.Serialize(r))
            return false;
        if (scene) {
            slot.Gobo = scene->FindGoboByName(shape.ShapeName);
            // A gobo already in the library wins over the one just read under the same name.
            if (!slot.Gobo)
                slot.Gobo = scene->AddGobo(shape.ShapeName, shape);
        }
        return true;
    });
}

void CGoboDevice::Serialize(CArchiveWriter& out) const
{
    const bool named = ArchiveFormatVersion(out) >= 1;
    WriteName(out);
    CTableDmxChannel::Serialize(out);
    if (BreakpointCount() < 1 || !Slots)
        return;
    for (const auto& slot : *Slots) {
        if (named)
            out.WriteU32(slot.Flags);
        out.WriteBytes(slot.Name, sizeof slot.Name);
        out.WriteI32(slot.Present);
        // In layout 0 an empty slot still writes a default shape, since the reader expects one for
        // each slot.
        if (named)
            out.WriteString(slot.Gobo ? slot.Gobo->ShapeName : std::string());
        else if (slot.Gobo)
            slot.Gobo->CGoboShape::Serialize(out);
        else
            CGoboShape().Serialize(out);
    }
}

std::int32_t CGoboDevice::SlotAt(double position) const
{
    const std::int32_t n = DeviceTableCount(*this, Slots);
    if (n < 1)
        return -1;
    // Written as a negation so that NaN also lands on slot 0.
    if (!(position >= 1.0))
        return 0;
    // Comparing before the cast keeps the conversion within the integer's range. With four slots,
    // 2.7 gives slot 1 and 4.5 falls through to the last slot, 3.
    if (position <= n)
        return std::int32_t(position) - 1;
    return n - 1;
}

const CGoboSlot* CGoboDevice::SlotEntry(std::int32_t slot) const
{
    if (slot < 0 || slot >= DeviceTableCount(*this, Slots))
        return nullptr;
    return &(*Slots)[std::size_t(slot)];
}

double CGoboDevice::RotationStep() const
{
    // Works out the turn since LastTime without moving LastTime, so IsGoboChanged can ask without
    // using up the time DrawGobo will add. An elapsed 40 at a speed of 2.0 gives 40 * 0.001 * 2.0
    // = 0.08 radians.
    std::int32_t own = 0;
    double perSecond = 0.0;
    RotationRamp->GetValue(perSecond, own);
    return FrameClock().Since(LastTime) * 0.001 * perSecond;
}

bool CGoboDevice::IsGoboChanged()
{
    std::int32_t moved = 0;
    const double position = ReadPosition(moved);
    if (moved) {
        const std::int32_t s = SlotAt(position);
        const CGoboSlot* slot = SlotEntry(s);
        // Open holes all count as -1, so moving from one open slot to another is no change.
        if (!(slot && slot->HasGobo())) {
            if (CurrentSlot != -1) {
                CurrentSlot = -1;
                return true;
            }
        } else if (CurrentSlot != s) {
            CurrentSlot = s;
            return true;
        }
    }
    // An open wheel has CurrentSlot -1, which finds no entry, so its index and rotation are not
    // looked at.
    if (const CGoboSlot* slot = SlotEntry(CurrentSlot)) {
        if (IndexChannel && (slot->Flags & kGoboIndexed)) {
            std::int32_t indexMoved = 0;
            IndexChannel->ReadScaled(indexMoved);
            if (indexMoved)
                return true;
        }
        if (RotationRamp && (slot->Flags & kGoboRotates) && RotationStep() != 0.0)
            return true;
    }
    return NextWheel && NextWheel->IsGoboChanged();
}

void CGoboDevice::DrawGobo(COutline& outline, std::int32_t& open)
{
    std::int32_t moved = 0;
    const double position = ReadPosition(moved);
    // The second wheel draws before this one can return early, so an open slot here does not hide
    // its gobo.
    if (NextWheel)
        NextWheel->DrawGobo(outline, open);
    const std::int32_t s = SlotAt(position);
    const CGoboSlot* slot = SlotEntry(s);
    if (!(slot && slot->HasGobo())) {
        CurrentSlot = -1;
        return;
    }
    // The flag is cleared here and not set on the open path, which keeps what the second wheel
    // reported.
    open = 0;
    CurrentSlot = s;
    double index = 0.0;
    if (IndexChannel && (slot->Flags & kGoboIndexed)) {
        std::int32_t indexMoved = 0;
        index = IndexChannel->ReadScaled(indexMoved);
    }
    double step = 0.0;
    if (RotationRamp && (slot->Flags & kGoboRotates)) {
        step = RotationStep();
        LastTime = FrameClock().FrameTime;
    }
    // The angle carries over when the slot changes. A gobo that does not rotate adds a step of 0
    // but is still drawn at the angle reached so far.
    RotationAngle += step;
    const double angle = index + RotationAngle;
    slot->Gobo->AddToOutline(outline, std::cos(angle), std::sin(angle));
}

const COutline* CGoboDevice::GetGoboOutline(std::int32_t& changed)
{
    if (!IsGoboChanged())
        return OpenShown ? nullptr : &Outline;
    // The flag is set here and not cleared on the other path, so the caller has to zero it
    // beforehand.
    changed = 1;
    Outline.Truncate(0);
    std::int32_t open = 1;
    DrawGobo(Outline, open);
    // Cleared again once a gobo shows, so an unchanged wheel answers with
    // what it shows now.
    OpenShown = open;
    return open ? nullptr : &Outline;
}

} // namespace stagora::vis
