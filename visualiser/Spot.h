#pragma once
// A lighting fixture placed in the scene: a wireframe body, the devices its
// fixture type (spot patch) gives it and its own, and the beam they shape.
// While following is on, every frame turns the devices' channels into the
// spot's matrices, colour and beam outline.

#include "visualiser/LineList.h"
#include "visualiser/Matrix.h"
#include "visualiser/Outline.h"
#include "visualiser/OutlineComposer.h"
#include "visualiser/SceneMesh.h"
#include "visualiser/SpotDevices.h"

#include <memory>
#include <string>

namespace stagora::vis {

class CSceneContext;
class CSpotPatch;

// Left and top inside, right and bottom outside.
struct SpotRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SpotRect&) const = default;
};

class CSpot : public CWireframeBody, public CSpotDevices {
public:
    CSpot();
    CSpot(const CSpot&) = delete;
    CSpot& operator=(const CSpot&) = delete;

    using CWireframeBody::Serialize;
    // The spot record. Reading binds the spot to its fixture type through
    // the reader's scene before the spot's own devices are read; false on a
    // damaged record.
    bool SerializeSpot(CArchiveReader& in);
    void SerializeSpot(CArchiveWriter& out) const;

    // The per-frame update: 1 when anything changed. Does nothing while
    // following is off.
    std::int32_t UpdateSceneObject();
    // New colours for the beam lines when the colour changed and the lamp is lit.
    void RecolourBeam();
    // Where the beam from start along direction ends on the scene's meshes.
    CVector3 FindBeamEnd(const CVector3& start, const CVector3& direction, const CSceneContext* scene);
    // Widens NewRect to hold a screen point.
    void GrowNewRect(const ScreenPoint& point);
    // After its devices changed: the outline of the wheel's gobo, else the
    // spot's own gobo, else the open one, unmasked, so nothing points into a
    // replaced wheel; a new wheel's outline comes with the next update.
    void RestartOutlines();

    std::uint8_t Type = 0; // 1 moving head, else moving mirror
    std::string ModelName = "Unknown";
    std::string Label;
    std::int32_t GeometryDirty = 1;
    std::int32_t ColourDirty = 0;
    std::int32_t LampOn = 1;
    std::int32_t Enabled = 1;
    CLineList BeamLines;
    CLineList BodyLines;
    CVector3 Position;
    CMatrix4 BaseMatrix;
    double BeamAngle = 30.0; // full opening in degrees without a zoom channel
    std::uint32_t Colour = 0xFFFFFF;
    std::uint32_t OwnColour = 0xFFFFFF; // a lamp without colour devices is white
    CMatrix4 HeadMatrix;
    CMatrix4 YokeMatrix;
    CMatrix4 BeamMatrix;
    CMatrix4 ConeMatrix;
    std::int32_t HitMesh = 0;
    std::int32_t HitFace = 0;
    double CameraDistance = 1e20;
    SpotRect ScreenRect {-2, -2, -1, -1};
    SpotRect OldRect;
    SpotRect NewRect;
    std::int32_t Changed = 0;
    std::string GoboName;
    std::unique_ptr<COutline> OwnGoboOutline;
    std::uint32_t DeviceMask = 0; // the spot's own devices
    const COutline* GoboOutline = nullptr;
    COutline ComposedOutline;
    const COutline* ActiveOutline = nullptr;
    COutlineComposer OutlineComposer;
    std::int32_t Masked = 0;
    CSpotPatch* Patch = nullptr; // the scene owns it
    std::int32_t DmxAddress = 0;

private:
    double Spread(std::int32_t& changed);
};

} // namespace stagora::vis
