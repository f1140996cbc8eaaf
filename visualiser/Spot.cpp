/*
 * Reads and writes a spot's record, runs its per-frame update and helps to draw its beam.
 * UpdateSceneObject turns the devices' channels into intensity, spread, outline, colour and
 * matrices, and leaves dirty flags behind; RecolourBeam uses up ColourDirty. GoboOutline and
 * ActiveOutline are bare pointers into the open outline, the spot's own gobo, a wheel or the
 * composed outline, so RestartOutlines has to run once their owners have been replaced.
 * FindBeamEnd keeps the last mesh and face hit as the starting point for the next ray.
 */
#include "visualiser/Spot.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/ColourLibrary.h"
#include "visualiser/Gobo.h"
#include "visualiser/LampRow.h"
#include "visualiser/SceneContext.h"
#include "visualiser/SpotPatch.h"
#include "visualiser/UserSettings.h"

#include <cmath>
#include <numbers>

namespace stagora::vis {

namespace {

// Lit from 3 on; the channel gives a whole number 0-255.
constexpr std::int32_t kLampThreshold = 3;

// Cuts off the fraction, so 2.9 becomes 2 and stays below the lamp threshold. The negated test
// also turns a NaN into 0.
std::int32_t WholeIntensity(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return std::int32_t(value);
}

CVector3 Along(const CVector3& start, const CVector3& direction, double length)
{
    return {start.x + direction.x * length, start.y + direction.y * length, start.z + direction.z * length};
}

} // namespace

CSpot::CSpot()
{
    BaseMatrix.SetIdentity();
    HeadMatrix.SetIdentity();
    YokeMatrix.SetIdentity();
    BeamMatrix.SetIdentity();
    ConeMatrix.SetIdentity();
    ColourPixel* colours = DisplayColours();
    for (std::int32_t k = 0; k < kDisplayColourCount; ++k)
        colours[k].Pixel = ColourToPixel(colours[k].Colour);
    // Filled just while it is empty, so that building another spot does not add the open gobo to
    // it again.
    if (OpenOutline().GetCount() == 0)
        OpenGobo().AddToOutline(OpenOutline(), 1.0, 0.0);
    GoboOutline = &OpenOutline();
    ActiveOutline = &OpenOutline();
    UpdateSceneObject();
}

bool CSpot::SerializeSpot(CArchiveReader& in)
{
    if (!CWireframeBody::Serialize(in))
        return false;
    ModelName = in.ReadString();
    Label = in.ReadString();
    // A braced list is evaluated from left to right, so x, y and z are read in the order they are
    // written. Function arguments would not promise that.
    Position = {in.ReadF64(), in.ReadF64(), in.ReadF64()};
    for (double& v : BaseMatrix.m)
        v = in.ReadF64();
    BeamAngle = in.ReadF64();
    OwnColour = in.ReadU32();
    DmxAddress = in.ReadI32();
    // Tested before the lookup below, which would otherwise add a fixture type under the name from
    // a damaged record.
    if (!in.Ok())
        return false;

    // The fixture type's devices first, so the spot's own replace them.
    Patch = in.Document() ? in.Document()->FindOrAddSpotPatch(ModelName) : nullptr;
    if (Patch)
        Patch->ApplyToSpot(*this, std::uint16_t(DmxAddress));

    DeviceMask = in.ReadU32();
    // Devices may already have been replaced when a record fails, so the outline pointers are
    // restarted on this way out too.
    if (!in.Ok() || !ReadRecords(DeviceMask, kSpotRecordOrder, std::size(kSpotRecordOrder), in)) {
        RestartOutlines();
        return false;
    }

    GoboName = in.ReadString();
    if (!in.Ok())
        return false;
    // GoboOutline and ActiveOutline may still point at the outline freed here, so nothing may use
    // them until RestartOutlines below has set them again. A name the scene does not know leaves
    // the spot without a gobo of its own.
    OwnGoboOutline.reset();
    if (!GoboName.empty() && in.Document()) {
        if (const CGobo* gobo = in.Document()->FindGoboByName(GoboName)) {
            OwnGoboOutline = std::make_unique<COutline>();
            gobo->AddToOutline(*OwnGoboOutline, 1.0, 0.0);
        }
    }
    RestartOutlines();
    return true;
}

void CSpot::RestartOutlines()
{
    GoboOutline = OwnGoboOutline ? OwnGoboOutline.get() : &OpenOutline();
    // A wheel kept from before goes on showing what it drew.
    if (GoboWheel && !GoboWheel->OpenShown && GoboWheel->Outline.GetCount() > 0)
        GoboOutline = &GoboWheel->Outline;
    ActiveOutline = GoboOutline;
    Masked = 0;
    ComposedOutline.Truncate(0);
}

void CSpot::SerializeSpot(CArchiveWriter& out) const
{
    CWireframeBody::Serialize(out);
    out.WriteString(ModelName);
    out.WriteString(Label);
    out.WriteF64(Position.x);
    out.WriteF64(Position.y);
    out.WriteF64(Position.z);
    for (double v : BaseMatrix.m)
        out.WriteF64(v);
    out.WriteF64(BeamAngle);
    out.WriteU32(OwnColour);
    out.WriteI32(DmxAddress);
    out.WriteU32(DeviceMask);
    WriteRecords(DeviceMask, kSpotRecordOrder, std::size(kSpotRecordOrder), out);
    out.WriteString(GoboName);
}

// Half the full opening in radians when there is no zoom channel: 30 degrees give about 0.262. In
// that case changed is left as it was.
double CSpot::Spread(std::int32_t& changed)
{
    if (ZoomChannel)
        return ZoomChannel->ReadScaled(changed);
    return BeamAngle * std::numbers::pi / 360.0;
}

std::int32_t CSpot::UpdateSceneObject()
{
    // Returns before Changed is cleared, so the last result stays in it while following is off.
    if ((ViewFlags() & 1) == 0)
        return 0;
    Changed = 0;
    // A disabled moving head still goes through the update; the other types stop here.
    if (Enabled == 0 && Type != 1)
        return 0;

    LampOn = 1;
    std::int32_t intensity = 255;
    std::int32_t intensityChanged = 0;
    if (IntensityChannel) {
        intensity = WholeIntensity(IntensityChannel->ReadScaled(intensityChanged));
        if (intensity < kLampThreshold)
            LampOn = 0;
    }

    double s = 0.0;
    std::int32_t spreadChanged = 0;
    std::int32_t goboChanged = 0;
    std::int32_t shutterChanged = 0;
    std::int32_t irisChanged = 0;
    std::int32_t colourChanged = 0;
    // A dark lamp skips the zoom, gobo, shutter, iris and colour devices; the beam's movement
    // below is still followed.
    if (LampOn) {
        std::int32_t zoomChanged = 0;
        s = Spread(zoomChanged);
        spreadChanged = zoomChanged;

        const COutline* wheelOutline = nullptr;
        if (GoboWheel) {
            wheelOutline = GoboWheel->GetGoboOutline(goboChanged);
            // Without a change GoboOutline keeps what it had, even if the wheel returned nothing,
            // so the spot's own gobo stays until the wheel reports one.
            if (goboChanged)
                GoboOutline = wheelOutline ? wheelOutline : &OpenOutline();
        }

        bool rebuild = false;
        bool bladeIn = false;
        if (Shutter) {
            Shutter->UpdateShutters(shutterChanged);
            bladeIn = Shutter->AnyInserted != 0;
            if (shutterChanged)
                rebuild = true;
        }

        bool irisActive = false;
        double iris = 1.0;
        if (IrisChannel) {
            iris = IrisChannel->ReadScaled(irisChanged);
            if (!wheelOutline && !bladeIn) {
                // Nothing to cut: the iris only narrows the beam.
                s *= iris;
                // The iris is part of the spread here: a spread of 0.26 with the iris at 0.5 gives
                // 0.13. A gobo change counts too, because taking the gobo away moves the iris from
                // the mask into the spread.
                if (zoomChanged || irisChanged || goboChanged)
                    spreadChanged = 1;
            } else {
                irisActive = iris < 0.999;
                // Masked still holds the previous frame's state. On the first masked frame the
                // iris no longer narrows s, so the cone has to be scaled again as well as the
                // outline cut.
                if ((irisActive || bladeIn) && !Masked) {
                    rebuild = true;
                    spreadChanged = 1;
                }
                if (irisChanged)
                    rebuild = true;
            }
        }

        Masked = (bladeIn || irisActive) ? 1 : 0;
        ActiveOutline = Masked ? &ComposedOutline : GoboOutline;

        if (rebuild) {
            OutlineComposer.Clear();
            if (irisActive)
                OutlineComposer.AddScaledOutline(OpenOutline(), iris);
            if (bladeIn)
                Shutter->AddBlades(OutlineComposer);
            if (Masked)
                OutlineComposer.CutOutline(*GoboOutline, ComposedOutline);
        } else if (goboChanged && Masked) {
            // The composer still holds the iris and blades of the last rebuild, so a new gobo
            // alone just needs another cut.
            OutlineComposer.CutOutline(*GoboOutline, ComposedOutline);
        }

        if (CColourDevice* chain = ColourChain()) {
            const std::uint32_t colour = chain->GetColour(colourChanged);
            if (colourChanged || intensityChanged) {
                Colour = ScaleColour(colour, std::uint32_t(intensity));
                ColourDirty = 1;
            }
        } else {
            Colour = ScaleColour(OwnColour, std::uint32_t(intensity));
            ColourDirty = intensityChanged;
        }
    }

    std::int32_t beamChanged = 0;
    if (Beam) {
        Beam->UpdateBeam(beamChanged, BeamMatrix, YokeMatrix);
        if (beamChanged && Type == 1) {
            // Both products start from the matrices UpdateBeam has just written. The yoke is
            // source and target at once, which Multiply has to allow; BeamMatrix stays free of the
            // base because the cone below starts from it.
            BaseMatrix.Multiply(YokeMatrix, YokeMatrix);
            BaseMatrix.Multiply(BeamMatrix, HeadMatrix);
        }
    }

    if (spreadChanged || beamChanged) {
        // s is still 0 for a dark lamp, and a moving beam would otherwise get a cone of no width.
        if (!LampOn) {
            std::int32_t zoomChanged = 0;
            s = Spread(zoomChanged);
        }
        ConeMatrix = BeamMatrix;
        // The first two columns are scaled before the base is applied, so the widening acts across
        // the beam and not along the base's axes.
        for (int r = 0; r < 4; ++r) {
            ConeMatrix.At(r, 0) *= s;
            ConeMatrix.At(r, 1) *= s;
        }
        BaseMatrix.Multiply(ConeMatrix, ConeMatrix);
        GeometryDirty = 1;
    }
    if (goboChanged || irisChanged || shutterChanged)
        GeometryDirty = 1;

    Changed = (intensityChanged || spreadChanged || beamChanged || colourChanged || goboChanged || irisChanged ||
               shutterChanged)
                  ? 1
                  : 0;
    return Changed;
}

void CSpot::RecolourBeam()
{
    // A dark lamp leaves ColourDirty set, so the lines get their new colour once it is lit.
    if (!ColourDirty || !LampOn)
        return;
    ColourDirty = 0;
    const COutline* outline = ActiveOutline ? ActiveOutline : &OpenOutline();
    bool haveLast = false;
    std::int32_t lastTag = 0;
    ColourPixel last;
    for (std::int32_t k = 0; k < BeamLines.Count; ++k) {
        LineSegment& segment = BeamLines.Items[std::size_t(k)];
        // Neighbouring segments with the same tag share one computed colour; a new tag looks up
        // its own point in the outline.
        if (!haveLast || segment.Tag != lastTag) {
            // A tag beyond the outline (drawn from another one) keeps its colour.
            if (segment.Tag < 0 || segment.Tag >= outline->GetCount())
                continue;
            const std::uint32_t own = outline->PointAt(segment.Tag).Code & kOutlineColourBits;
            last.Colour = MultiplyColours(own, Colour);
            last.Pixel = ColourToPixel(last.Colour);
            lastTag = segment.Tag;
            haveLast = true;
        }
        segment.Colour = last;
    }
}

CVector3 CSpot::FindBeamEnd(const CVector3& start, const CVector3& direction, const CSceneContext* scene)
{
    const double open = UserSettings().OpenBeamLength;
    const std::int32_t count = scene ? scene->ActiveMeshCount() : 0;
    if (count < 1)
        return Along(start, direction, open);
    // The scene may hold fewer meshes than when the last hit was stored, so a stale index starts
    // again at 0.
    if (HitMesh >= count || HitMesh < 0)
        HitMesh = 0;
    double best = -1.0;
    CVector3 end;
    bool hit = false;
    auto tryMesh = [&](std::int32_t index, std::int32_t firstFace) {
        const CSceneMesh* mesh = scene->ActiveMesh(index);
        if (!mesh)
            return;
        // best and end pass from mesh to mesh and the last reported face wins, so IntersectRay
        // must report a face just for a hit nearer than best. The -1 it starts with means no hit
        // yet.
        const std::int32_t face = mesh->IntersectRay(start, direction, best, end, firstFace);
        if (face >= 0) {
            HitFace = face;
            HitMesh = index;
            hit = true;
        }
    };
    // Kept apart from HitMesh, which tryMesh may change, so the loop skips exactly the mesh
    // already tried.
    const std::int32_t first = HitMesh;
    tryMesh(first, HitFace);
    for (std::int32_t index = 0; index < count; ++index)
        if (index != first)
            tryMesh(index, 0);
    return hit ? end : Along(start, direction, open);
}

void CSpot::GrowNewRect(const ScreenPoint& point)
{
    // A spot with no body in view starts from no rectangle: its first line
    // end is the rectangle, not the corner of the picture.
    if (NewRect.right <= NewRect.left || NewRect.bottom <= NewRect.top) {
        NewRect = {point.x, point.y, point.x + 1, point.y + 1};
        return;
    }
    // The right and bottom edges lie one past the point: {10, 10, 11, 11} widened by (15, 8)
    // becomes {10, 8, 16, 11}.
    if (point.x < NewRect.left)
        NewRect.left = point.x;
    if (point.x >= NewRect.right)
        NewRect.right = point.x + 1;
    if (point.y < NewRect.top)
        NewRect.top = point.y;
    if (point.y >= NewRect.bottom)
        NewRect.bottom = point.y + 1;
}

} // namespace stagora::vis
