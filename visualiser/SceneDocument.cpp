/*
 * The scene document loads an archive into its containers, writes it back, and answers lookups,
 * picking and selection on the result. LoadScene drops the selection and the pick list, clears the
 * contents, runs ReadScene and then sorts the meshes; a failure at any step of the read empties
 * the document. Version governs which sections ReadScene and WriteScene handle, so the two must
 * change together. Picking and selection work on spot indices and on the screen rectangles stored
 * in the spots.
 */
#include "visualiser/SceneDocument.h"

#include <QResource>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace stagora::vis {

namespace {

// The least bytes a record of each kind takes, so a count the rest of the
// archive cannot hold is seen before anything is made for it.
constexpr std::size_t kMeshRecordMin = 16;
// These minimums are divisors in CountFits, so none may be zero, and one larger than the shortest
// real record would reject sound archives.
constexpr std::size_t kPatchRecordMin = 6;
// Body counts, two texts, position, matrix, angle, colour, address, mask, gobo name.
constexpr std::size_t kSpotRecordMin = 24 + 2 + 24 + 128 + 8 + 4 + 4 + 4 + 1;
// Every device record begins with its 40-byte name.
constexpr std::size_t kDeviceRecordMin = 40;

// Dividing what remains avoids the overflow a multiplication could bring: with 1000 bytes left and
// 40-byte records, 25 pass and 26 fail the archive. Zero and negative counts pass, and callers
// treat them as no records.
bool CountFits(CArchiveReader& in, std::int32_t count, std::size_t recordMin)
{
    if (count > 0 && std::size_t(count) > in.Remaining() / recordMin) {
        in.Fail();
        return false;
    }
    return in.Ok();
}

// count records of at least recordMin bytes, each handed to keep once read.
template <class Record, class Keep>
bool ReadRecords(CArchiveReader& in, std::int32_t count, std::size_t recordMin, Keep keep)
{
    if (!CountFits(in, count, recordMin))
        return false;
    // A record is handed over only once it has been read whole. After a failure the earlier ones
    // stay with the caller, who has to discard them.
    for (std::int32_t k = 0; k < count; ++k) {
        auto record = std::make_unique<Record>();
        if (!record->Serialize(in))
            return false;
        keep(std::move(record));
    }
    return in.Ok();
}

template <class Device>
bool ReadDevices(CArchiveReader& in, std::vector<std::unique_ptr<Device>>& devices, std::int32_t count)
{
    devices.clear();
    return ReadRecords<Device>(in, count, kDeviceRecordMin,
                               [&](std::unique_ptr<Device> device) { devices.push_back(std::move(device)); });
}

template <class Device>
void WriteDevices(CArchiveWriter& out, const std::vector<std::unique_ptr<Device>>& devices)
{
    for (const auto& device : devices)
        device->Serialize(out);
}

bool Finite(const std::vector<CVector3>& points)
{
    return std::all_of(points.begin(), points.end(), [](const CVector3& p) { return IsFinite(p); });
}

// A NaN or infinity is well-formed as bytes, so the archive's own state does not show it;
// ReadScene therefore tests the values after each mesh and spot.
bool Finite(const CSceneMesh& mesh)
{
    return Finite(mesh.Vertices) && std::all_of(mesh.Faces.begin(), mesh.Faces.end(), [](const CMeshFace& f) {
               return IsFinite(f.Normal) && std::isfinite(f.PlaneD);
           });
}

bool Finite(const CSpot& spot)
{
    return Finite(spot.FixedVertices) && Finite(spot.MovingVertices) && IsFinite(spot.Position) &&
           std::isfinite(spot.BeamAngle) &&
           std::all_of(std::begin(spot.BaseMatrix.m), std::end(spot.BaseMatrix.m),
                       [](double v) { return std::isfinite(v); });
}

} // namespace

// Starts the iteration that Next continues. There is one cursor per list, so two nested loops over
// the same list would disturb each other; Items() has no such limit.
CSpotPatch* CSpotPatchList::First()
{
    cursor_ = patches_.begin();
    return cursor_ == patches_.end() ? nullptr : cursor_->get();
}

CSpotPatch* CSpotPatchList::Next()
{
    // Stepping past the end of a std::list is undefined, so once the end is reached Next keeps
    // returning null until First is called again, even if a patch has been appended since.
    if (cursor_ == patches_.end())
        return nullptr;
    ++cursor_;
    return cursor_ == patches_.end() ? nullptr : cursor_->get();
}

CSpotPatch* CSpotPatchList::Append(std::unique_ptr<CSpotPatch> patch)
{
    patches_.push_back(std::move(patch));
    return patches_.back().get();
}

// A null or unknown before makes the search stop at end(), and inserting there appends. List
// iterators survive insertion, so the cursor stays on its patch.
CSpotPatch* CSpotPatchList::InsertBefore(const CSpotPatch* before, std::unique_ptr<CSpotPatch> patch)
{
    auto at = std::find_if(patches_.begin(), patches_.end(), [&](const auto& p) { return p.get() == before; });
    return patches_.insert(at, std::move(patch))->get();
}

void CSpotPatchList::RemoveAll()
{
    patches_.clear();
    // Clearing invalidates an iterator to an element, so the cursor must be set back before Next
    // can compare it.
    cursor_ = patches_.end();
}

void CfollowDoc::LoadDemoScene()
{
    const QResource resource(QStringLiteral(":/SCENE/DEMO"));
    if (!resource.isValid())
        return;
    // The bytes live only in this function, which suffices because LoadScene finishes reading
    // before it returns.
    const QByteArray bytes = resource.uncompressedData();
    LoadScene(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

bool CfollowDoc::LoadScene(const std::uint8_t* data, std::size_t size)
{
    // Selected and picked entries refer to spots by index and would name different spots after the
    // reload.
    SelectionSet.RemoveAll();
    PickList.RemoveAll();
    Clear();
    CArchiveReader in(data, size);
    if (!ReadScene(in)) {
        qWarning("Scene archive damaged near byte %zu of %zu: the scene is left empty", in.Position(), size);
        // Clear alone would not do here: the failed read may already have changed Version, the
        // cameras or a layer table.
        Empty();
        return false;
    }
    // The sort needs the masks of LayerNamesB, which come after the meshes in the archive, so it
    // can only run once the read is complete.
    SortMeshesByLayer();
    return true;
}

bool CfollowDoc::ReadScene(CArchiveReader& in)
{
    // Records find the layout version and the scene's library through the attached document, so
    // this comes before any of them, as does setting Version.
    in.SetDocument(this);
    const std::uint32_t header = in.ReadU32();
    std::int32_t meshCount = 0;
    // A high half of 0xFFFF marks a versioned header: 0xFFFF0003 means version 3, with the mesh
    // count in the next word. Any other first word is itself the mesh count of a version 0
    // archive, so 12 means twelve meshes.
    if ((header >> 16) == 0xFFFF) {
        Version = std::uint16_t(header & 0xFFFF);
        meshCount = in.ReadI32();
    } else {
        Version = 0;
        meshCount = std::int32_t(header);
    }
    const std::int32_t spotCount = in.ReadI32();
    std::int32_t legacyCounts[5] = {};
    if (Version <= 1)
        for (auto& count : legacyCounts)
            count = in.ReadI32();
    if (!in.Ok())
        return false;

    // The gobo library and the fixture types are read ahead of the spots, which point into both.
    if (Version >= 1 && !GoboLibrary.Serialize(in))
        return false;
    if (Version >= 2) {
        const std::int32_t patchCount = in.ReadI32();
        if (!ReadRecords<CSpotPatch>(in, patchCount, kPatchRecordMin,
                                     [&](std::unique_ptr<CSpotPatch> patch) { SpotPatches.Append(std::move(patch)); }))
            return false;
    }

    if (!CountFits(in, meshCount, kMeshRecordMin))
        return false;
    // A negative count passes CountFits and would become a huge size here without the lower bound.
    SceneMeshes.resize(std::size_t(std::max(meshCount, 0)));
    for (auto& mesh : SceneMeshes)
        if (!mesh.Serialize(in) || !Finite(mesh))
            return false;

    if (Version <= 1) {
        if (!ReadDevices(in, LegacyChannels, legacyCounts[0]) || !ReadDevices(in, LegacyBeams, legacyCounts[1]) ||
            !ReadDevices(in, LegacyColourMixers, legacyCounts[2]) ||
            !ReadDevices(in, LegacyScrollers, legacyCounts[3]) || !ReadDevices(in, LegacyGobos, legacyCounts[4]))
            return false;
    }

    if (!CountFits(in, spotCount, kSpotRecordMin))
        return false;
    // All spots are made before the first is read, so GetSpotCount already gives the full number
    // while their records load.
    for (std::int32_t k = 0; k < spotCount; ++k)
        Spots.push_back(std::make_unique<CSpot>());
    for (auto& spot : Spots)
        if (!spot->SerializeSpot(in) || !Finite(*spot))
            return false;

    if (!LayerNamesA.Serialize(in) || !LayerNamesB.Serialize(in) || !Cameras.Serialize(in))
        return false;
    return in.Ok();
}

// Sections follow the exact order of ReadScene. Meshes go out in their present order, which after
// SortMeshesByLayer need not be that of the archive they came from.
void CfollowDoc::WriteScene(CArchiveWriter& out) const
{
    out.SetDocument(this);
    const auto meshCount = std::int32_t(SceneMeshes.size());
    if (Version == 0) {
        out.WriteI32(meshCount);
    } else {
        // The marker in the high half is what ReadScene tells a version from a bare mesh count by;
        // version 3 gives 0xFFFF0003.
        out.WriteU32(0xFFFF0000u | Version);
        out.WriteI32(meshCount);
    }
    out.WriteI32(std::int32_t(Spots.size()));
    if (Version <= 1) {
        out.WriteI32(std::int32_t(LegacyChannels.size()));
        out.WriteI32(std::int32_t(LegacyBeams.size()));
        out.WriteI32(std::int32_t(LegacyColourMixers.size()));
        out.WriteI32(std::int32_t(LegacyScrollers.size()));
        out.WriteI32(std::int32_t(LegacyGobos.size()));
    }
    if (Version >= 1)
        GoboLibrary.Serialize(out);
    if (Version >= 2) {
        out.WriteI32(SpotPatches.Count());
        for (const auto& patch : SpotPatches.Items())
            patch->Serialize(out);
    }
    for (const auto& mesh : SceneMeshes)
        mesh.Serialize(out);
    if (Version <= 1) {
        WriteDevices(out, LegacyChannels);
        WriteDevices(out, LegacyBeams);
        WriteDevices(out, LegacyColourMixers);
        WriteDevices(out, LegacyScrollers);
        WriteDevices(out, LegacyGobos);
    }
    for (const auto& spot : Spots)
        spot->SerializeSpot(out);
    LayerNamesA.Serialize(out);
    LayerNamesB.Serialize(out);
    Cameras.Serialize(out);
}

// Version is left alone too, so a caller that does not go on to read a scene should use Empty to
// get a fresh document.
void CfollowDoc::Clear()
{
    // Spots first: they point into the fixture types and the gobo library.
    Spots.clear();
    SceneMeshes.clear();
    // Keeps ActiveMesh from indexing the emptied vector; the count stays zero until the next sort.
    activeMeshCount_ = 0;
    SpotPatches.RemoveAll();
    LegacyChannels.clear();
    LegacyBeams.clear();
    LegacyColourMixers.clear();
    LegacyScrollers.clear();
    LegacyGobos.clear();
    GoboLibrary.RemoveAll();
}

void CfollowDoc::Empty()
{
    Clear();
    Cameras.Clear();
    LayerNamesA = CLayerTable(1);
    LayerNamesB = CLayerTable(2);
    Version = kCurrentFormatVersion;
}

// Moves the matching meshes to the front and records how many there are, so the active ones are
// simply the first activeMeshCount_. The partition does not keep relative order, so mesh indices
// held from before are stale. It has to run again when a mesh's Layer, the mask or the set of
// meshes changes.
void CfollowDoc::SortMeshesByLayer()
{
    const std::int32_t beamMask = LayerNamesB.Masks[1];
    const auto stopsBeams = [beamMask](const CSceneMesh& mesh) { return (mesh.Layer & beamMask) != 0; };
    const auto end = std::partition(SceneMeshes.begin(), SceneMeshes.end(), stopsBeams);
    activeMeshCount_ = std::int32_t(end - SceneMeshes.begin());
}

CGobo* CfollowDoc::AddGobo(const std::string& name, const CGoboShape& source)
{
    return GoboLibrary.AddCopy(name, source);
}

CSpotPatch* CfollowDoc::FindOrAddSpotPatch(const std::string& name)
{
    std::int32_t created = 0;
    return FindOrAddSpotPatch(name, created);
}

// The returned pointer stays valid as more types are added, since each is owned through its own
// unique_ptr. It ends with SpotPatches.RemoveAll.
CSpotPatch* CfollowDoc::FindOrAddSpotPatch(const std::string& name, std::int32_t& created)
{
    for (const auto& patch : SpotPatches.Items())
        if (patch->Name == name) {
            created = 0;
            return patch.get();
        }
    auto patch = std::make_unique<CSpotPatch>();
    patch->Name = name;
    created = 1;
    return SpotPatches.Append(std::move(patch));
}

const CSceneMesh* CfollowDoc::ActiveMesh(std::int32_t index) const
{
    return index >= 0 && index < activeMeshCount_ ? &SceneMeshes[std::size_t(index)] : nullptr;
}

CSpot* CfollowDoc::SpotAt(std::int32_t index) const
{
    return index >= 0 && index < GetSpotCount() ? Spots[std::size_t(index)].get() : nullptr;
}

// Uses the rectangles and distances left by the last ComputeScreenRect, so a spot moved since then
// is still picked at its old place.
void CfollowDoc::PickAt(std::int32_t x, std::int32_t y)
{
    PickList.RemoveAll();
    for (std::int32_t k = 0; k < GetSpotCount(); ++k) {
        const CSpot& spot = *Spots[std::size_t(k)];
        // A distance of practically zero means the spot sits at the viewpoint or has not been
        // measured.
        if (spot.CameraDistance >= 1e-10 && RectContains(spot.ScreenRect, x, y))
            PickList.Insert(std::make_unique<CSpotDepthRef>(k, spot.CameraDistance));
    }
    // The list is kept nearest first, so its head is the spot in front; with no hit there is
    // nothing picked.
    PickList.Picked = static_cast<CSpotDepthRef*>(PickList.Head());
}

// Asking for a spot that is already selected returns its entry and leaves the selection rectangle
// unchanged.
CSpotOutlineRef* CfollowDoc::AddSpotByIndex(std::int32_t index)
{
    if (CSpotOutlineRef* existing = SelectionSet.FindIndex(index))
        return existing;
    const CSpot* spot = SpotAt(index);
    if (!spot)
        return nullptr;
    auto owned = std::make_unique<CSpotOutlineRef>(index);
    // The plain pointer is taken first because Insert takes over the ownership.
    CSpotOutlineRef* reference = owned.get();
    if (!SelectionSet.Insert(std::move(owned)))
        return nullptr;
    SelectionSet.SelectionRect = RectEmpty(SelectionSet.SelectionRect)
                                     ? spot->ScreenRect
                                     : RectUnion(SelectionSet.SelectionRect, spot->ScreenRect);
    return reference;
}

std::int32_t CfollowDoc::SelectSpotsInRect(const SpotRect& rect, bool add)
{
    if (!add)
        SelectionSet.RemoveAll();
    std::int32_t added = 0;
    for (std::int32_t k = 0; k < GetSpotCount(); ++k) {
        // A spot is wholly inside when cutting its rectangle to the band changes nothing. One of
        // {10, 10, 20, 20} against a band of {0, 0, 15, 30} is cut to {10, 10, 15, 20}, which
        // differs, so it is skipped. Spots already selected are passed over and do not count as
        // added.
        const SpotRect& own = Spots[std::size_t(k)]->ScreenRect;
        // A spot out of view has no rectangle and lies inside no band.
        if (RectEmpty(own) || RectIntersection(own, rect) != own || SelectionSet.FindIndex(k))
            continue;
        if (AddSpotByIndex(k))
            added = 1;
    }
    return added;
}

void CfollowDoc::RemoveSpotRef(CSpotOutlineRef* reference)
{
    if (!reference)
        return;
    SelectionSet.Remove(reference); // the unique_ptr handed back destroys it
    // A union cannot be shrunk by taking one member out, so the rectangle is built anew from the
    // spots that remain. The caller's pointer is no longer valid by now.
    SelectionSet.SelectionRect = {};
    for (CListElement* e = SelectionSet.Head(); e; e = e->Next())
        if (const CSpot* spot = static_cast<CSpotOutlineRef*>(e)->GetSpot(*this))
            SelectionSet.SelectionRect = RectUnion(SelectionSet.SelectionRect, spot->ScreenRect);
}

} // namespace stagora::vis
