/*
 * Loads and stores polygon meshes and wireframe bodies, as binary records or as text lines, and
 * finds the nearest face a ray meets. The readers size their arrays from the counts in the head,
 * then test each face or edge index against the vertices already loaded, so vertices have to come
 * first. A rejected count or index leaves the arrays empty. The ray test relies on this: it looks
 * vertices up by index with no test of its own, taking each face's plane first and the face's
 * outline after that.
 */
#include "visualiser/SceneMesh.h"

#include <algorithm>
#include <cmath>

namespace stagora::vis {

namespace {

constexpr std::size_t kMeshLine = 80;
constexpr std::size_t kFaceLine = 180;
// No more than a face line of 180 characters can name.
constexpr std::int32_t kMaxTextIndices = 90;
// Text counts beyond this are damage, not a scene: each item takes a line.
constexpr std::int32_t kMaxTextCount = 1 << 20;
// Bytes of a face without its indices: index count 4, flag 1, normal 24, plane distance 8, colour
// 4.
constexpr std::size_t kFaceHead = 41;

CVector3 FieldVector(const std::vector<std::string>& fields, std::size_t i)
{
    return {FieldNumber(fields, i), FieldNumber(fields, i + 1), FieldNumber(fields, i + 2)};
}

double Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A count of items of itemSize bytes that the record can still hold.
bool CountFits(CArchiveReader& in, std::int32_t count, std::size_t itemSize)
{
    // The sign is tested before the conversion, where -1 would turn into the largest size. Callers
    // resize only after this test, so a damaged count cannot ask for more memory than the record's
    // length justifies.
    if (count < 0 || !in.Has(std::size_t(count) * itemSize)) {
        in.Fail();
        return false;
    }
    return true;
}

bool IndexValid(std::int32_t index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// Reads count vertices, one a line; a line that cannot be read leaves zeros.
void ReadTextVertices(CTextLineReader& in, std::vector<CVector3>& vertices, std::int32_t count)
{
    // Assigning, unlike resizing, also zeroes slots left from earlier contents, which a failed
    // line would otherwise keep. A negative count gives an empty array.
    vertices.assign(std::size_t(std::max(count, 0)), CVector3 {});
    std::vector<std::string> fields;
    for (auto& v : vertices)
        if (in.ReadFields(fields, kMeshLine))
            v = FieldVector(fields, 0);
}

} // namespace

void CSceneMesh::Clear()
{
    Vertices.clear();
    Faces.clear();
    MeshColour = 0;
    Layer = -1;
}

// Gives every early return of ReadMeshRecord the same ending. A bad index is found by comparison,
// not by the reader, so the reader has to be told that the record failed.
bool CSceneMesh::Serialize(CArchiveReader& in)
{
    if (ReadMeshRecord(in))
        return true;
    in.Fail();
    Clear();
    return false;
}

// May return false with the mesh half filled; the caller has to clear it.
bool CSceneMesh::ReadMeshRecord(CArchiveReader& in)
{
    Clear();
    const std::int32_t faceCount = in.ReadI32();
    const std::int32_t vertexCount = in.ReadI32();
    MeshColour = in.ReadU32();
    Layer = in.ReadI32();
    if (!in.Ok() || !CountFits(in, vertexCount, 24))
        return false;
    Vertices.resize(std::size_t(vertexCount));
    for (auto& v : Vertices)
        v = ReadVector(in);
    // Tested after the vertices are consumed, so it measures what is left for faces. With 1000
    // bytes left, 24 faces (984 bytes) pass and 25 do not.
    if (!CountFits(in, faceCount, kFaceHead))
        return false;
    Faces.resize(std::size_t(faceCount));
    for (auto& f : Faces) {
        const std::int32_t indexCount = in.ReadI32();
        f.FaceFlag = in.ReadU8();
        f.Normal = ReadVector(in);
        f.PlaneD = in.ReadF64();
        f.FaceColour = in.ReadU32();
        if (!in.Ok() || !CountFits(in, indexCount, 4))
            return false;
        f.Indices.resize(std::size_t(indexCount));
        for (auto& index : f.Indices) {
            // The vertex array is complete by now, so its size is the true limit for an index.
            index = in.ReadI32();
            if (!IndexValid(index, Vertices.size()))
                return false;
        }
    }
    return in.Ok();
}

// The order of writes has to match ReadMeshRecord field for field. A single triangle takes 16
// bytes of head, 72 of vertices and 53 of face, 141 in all.
void CSceneMesh::Serialize(CArchiveWriter& out) const
{
    out.WriteI32(FaceCount());
    out.WriteI32(VertexCount());
    out.WriteU32(MeshColour);
    out.WriteI32(Layer);
    for (const auto& v : Vertices)
        WriteVector(out, v);
    for (const auto& f : Faces) {
        out.WriteI32(f.IndexCount());
        out.WriteU8(f.FaceFlag);
        WriteVector(out, f.Normal);
        out.WriteF64(f.PlaneD);
        out.WriteU32(f.FaceColour);
        for (std::int32_t index : f.Indices)
            out.WriteI32(index);
    }
}

bool CSceneMesh::ReadText(CTextLineReader& in) { return ReadMeshText(in); }

bool CSceneMesh::ReadMeshText(CTextLineReader& in)
{
    std::vector<std::string> fields;
    if (!in.ReadFields(fields, kMeshLine))
        return false;
    // Cleared after the head line is read, so that a failed read keeps the old mesh.
    Clear();
    const std::int32_t faceCount = FieldInt(fields, 0);
    const std::int32_t vertexCount = FieldInt(fields, 1);
    MeshColour = FieldColour(fields, 2);
    // Fields 2 to 4 belong to the colour. A head line too short to hold a layer puts the mesh on
    // layer 1, not on the -1 set by Clear.
    Layer = fields.size() > 5 ? FieldInt(fields, 5) : 1;
    if (faceCount > kMaxTextCount || vertexCount > kMaxTextCount) {
        Clear();
        return false;
    }
    ReadTextVertices(in, Vertices, vertexCount);
    Faces.resize(std::size_t(std::max(faceCount, 0)));
    for (auto& f : Faces) {
        // Set before the line is read: a face whose line fails or names no colour keeps the mesh's
        // colour.
        f.FaceColour = MeshColour;
        // The face stays in the array without indices, so later faces keep their numbers.
        // FaceInside answers false for it, and no ray can hit it.
        if (!in.ReadFields(fields, kFaceLine))
            continue;
        const std::int32_t indexCount = FieldInt(fields, 0);
        if (indexCount < 0 || indexCount > kMaxTextIndices) {
            Clear();
            return false;
        }
        f.FaceFlag = std::uint8_t(FieldInt(fields, 1));
        f.Normal = FieldVector(fields, 2);
        f.PlaneD = FieldNumber(fields, 5);
        f.Indices.resize(std::size_t(indexCount));
        for (std::int32_t k = 0; k < indexCount; ++k) {
            f.Indices[std::size_t(k)] = FieldInt(fields, std::size_t(6 + k));
            if (!IndexValid(f.Indices[std::size_t(k)], Vertices.size())) {
                Clear();
                return false;
            }
        }
        // Six head fields, the indices, then an optional colour of three fields. For a triangle
        // the colour starts at field 9 and needs at least 12 fields.
        if (fields.size() >= std::size_t(6 + indexCount + 3))
            f.FaceColour = FieldColour(fields, std::size_t(6 + indexCount));
    }
    return true;
}

std::int32_t CSceneMesh::CopyVertices(CVector3* destination, std::int32_t first, std::int32_t count) const
{
    if (first < 0 || first >= VertexCount())
        return 0;
    const std::int32_t available = VertexCount() - first;
    // Any negative count means the rest. With 10 vertices, first 7 and count 5, three are copied;
    // destination needs room for the number returned.
    if (count < 0 || count > available)
        count = available;
    std::copy_n(Vertices.begin() + first, count, destination);
    return count;
}

bool CSceneMesh::GetVertex(CVector3& out, std::int32_t index) const
{
    if (!IndexValid(index, Vertices.size()))
        return false;
    out = Vertices[std::size_t(index)];
    return true;
}

// Adds up the angles under which the edges are seen from point, which has to lie in the face's
// plane. Inside a convex face they make a full turn, about 6.2832; outside they make less. From
// the centre of a square each edge spans a quarter turn, and four of them pass the 6.28 limit,
// which leaves room for rounding.
bool CSceneMesh::FaceInside(const CMeshFace& face, const CVector3& point) const
{
    const std::size_t n = face.Indices.size();
    if (n == 0)
        return false;
    auto unitTo = [&](std::int32_t index, CVector3& u) {
        const CVector3& v = Vertices[std::size_t(index)];
        u = {v.x - point.x, v.y - point.y, v.z - point.z};
        const double length = std::sqrt(Dot(u, u));
        // The point sits on a vertex, where no direction exists; both callers below count that as
        // inside.
        if (length < 1e-10)
            return false;
        u = {u.x / length, u.y / length, u.z / length};
        return true;
    };
    // Starting from the last vertex brings the closing edge into the sum.
    CVector3 previous;
    if (!unitTo(face.Indices[n - 1], previous))
        return true;
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        CVector3 current;
        if (!unitTo(face.Indices[k], current))
            return true;
        // Rounding can push the product of two unit vectors just past 1, where acos gives no
        // number.
        sum += std::acos(std::clamp(Dot(previous, current), -1.0, 1.0));
        previous = current;
    }
    return sum >= 6.28;
}

// Distances are multiples of direction's length, so direction should be a unit vector for best and
// the 0.025 gap to be scene distances. A result of -1 also means that this mesh has nothing nearer
// than the best passed in; best and hit are then unchanged.
std::int32_t CSceneMesh::IntersectRay(const CVector3& origin, const CVector3& direction, double& best,
                                      CVector3& hit, std::int32_t firstFace) const
{
    const std::int32_t count = FaceCount();
    if (firstFace < 0 || firstFace >= count)
        firstFace = 0;
    std::int32_t result = -1;
    auto tryFace = [&](std::int32_t index) {
        const CMeshFace& face = Faces[std::size_t(index)];
        const double den = Dot(direction, face.Normal);
        double t = -1.0;
        if (std::fabs(den) >= 1e-10) {
            // For a floor with normal (0, 1, 0) and PlaneD 0, a ray from height 5 straight down
            // gives t = -(0 + 5) / -1 = 5, and d below is 4.975. A ray parallel to the plane skips
            // this and keeps t at -1.
            t = -(face.PlaneD + Dot(origin, face.Normal)) / den;
            if (t < 1e-10)
                t = -1.0;
        }
        const double d = t - 0.025;
        // Written as a negated test so that a d that is not a number is rejected too. The strict
        // comparison lets the face tried earlier win a tie.
        if (!(d > 0 && (d < best || best < 0)))
            return;
        // Uses the full t, since the inside test needs a point on the plane; hit is built from the
        // shortened d.
        const CVector3 onPlane {origin.x + t * direction.x, origin.y + t * direction.y,
                                origin.z + t * direction.z};
        if (!FaceInside(face, onPlane))
            return;
        best = d;
        hit = {origin.x + d * direction.x, origin.y + d * direction.y, origin.z + d * direction.z};
        result = index;
    };
    // Has to come before the first try, because firstFace is 0 even when there are no faces.
    if (count == 0)
        return -1;
    // A good first guess sets a small best at once, and farther faces then drop out before the
    // costlier inside test.
    tryFace(firstFace);
    for (std::int32_t i = 0; i < count; ++i)
        if (i != firstFace)
            tryFace(i);
    return result;
}

void CWireframeBody::Clear()
{
    FixedVertices.clear();
    FixedEdges.clear();
    MovingVertices.clear();
    MovingEdges.clear();
}

namespace {

bool ReadEdges(CArchiveReader& in, std::vector<CWireframeBody::Edge>& edges, std::int32_t count,
               std::size_t vertexCount)
{
    // An edge is two 32-bit indices, 8 bytes.
    if (!CountFits(in, count, 8))
        return false;
    edges.resize(std::size_t(count));
    for (auto& e : edges) {
        e.from = in.ReadI32();
        e.to = in.ReadI32();
        if (!IndexValid(e.from, vertexCount) || !IndexValid(e.to, vertexCount))
            return false;
    }
    return true;
}

bool ReadVertices(CArchiveReader& in, std::vector<CVector3>& vertices, std::int32_t count)
{
    if (!CountFits(in, count, 24))
        return false;
    vertices.resize(std::size_t(count));
    for (auto& v : vertices)
        v = ReadVector(in);
    return true;
}

bool ReadTextEdges(CTextLineReader& in, std::vector<CWireframeBody::Edge>& edges, std::int32_t count,
                   std::size_t vertexCount)
{
    edges.assign(std::size_t(std::max(count, 0)), CWireframeBody::Edge {});
    std::vector<std::string> fields;
    for (auto& e : edges) {
        if (!in.ReadFields(fields, kMeshLine))
            continue;
        e.from = FieldInt(fields, 0);
        e.to = FieldInt(fields, 1);
    }
    // Unread edges join vertex 0 to itself: only a body with vertices has them.
    for (const auto& e : edges)
        if (!IndexValid(e.from, vertexCount) || !IndexValid(e.to, vertexCount))
            return false;
    return true;
}

} // namespace

bool CWireframeBody::Serialize(CArchiveReader& in)
{
    Clear();
    const std::int32_t fixedVertices = in.ReadI32();
    const std::int32_t fixedEdges = in.ReadI32();
    const std::int32_t movingVertices = in.ReadI32();
    const std::int32_t movingEdges = in.ReadI32();
    BodyColour = in.ReadU32();
    Layer = in.ReadI32();
    // The chain runs in record order and stops at the first failure. Each edge list is tested
    // against the vertex array filled one step before it, so the steps cannot be swapped.
    const bool ok = in.Ok() && ReadVertices(in, FixedVertices, fixedVertices) &&
                    ReadEdges(in, FixedEdges, fixedEdges, FixedVertices.size()) &&
                    ReadVertices(in, MovingVertices, movingVertices) &&
                    ReadEdges(in, MovingEdges, movingEdges, MovingVertices.size());
    if (!ok) {
        in.Fail();
        Clear();
    }
    return ok;
}

// Counts go first because the reader needs all four before the arrays. A body of two fixed
// vertices and one fixed edge takes 24 + 48 + 8 = 80 bytes.
void CWireframeBody::Serialize(CArchiveWriter& out) const
{
    out.WriteI32(std::int32_t(FixedVertices.size()));
    out.WriteI32(std::int32_t(FixedEdges.size()));
    out.WriteI32(std::int32_t(MovingVertices.size()));
    out.WriteI32(std::int32_t(MovingEdges.size()));
    out.WriteU32(BodyColour);
    out.WriteI32(Layer);
    auto edges = [&](const std::vector<Edge>& list) {
        for (const auto& e : list) {
            out.WriteI32(e.from);
            out.WriteI32(e.to);
        }
    };
    for (const auto& v : FixedVertices)
        WriteVector(out, v);
    edges(FixedEdges);
    for (const auto& v : MovingVertices)
        WriteVector(out, v);
    edges(MovingEdges);
}

bool CWireframeBody::ReadText(CTextLineReader& in)
{
    std::vector<std::string> fields;
    if (!in.ReadFields(fields, kMeshLine))
        return false;
    Clear();
    std::int32_t counts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        counts[i] = FieldInt(fields, i);
        // Tested before any array is sized; the body has already been emptied here.
        if (counts[i] > kMaxTextCount)
            return false;
    }
    BodyColour = FieldColour(fields, 4);
    // The text head has no layer field, so text bodies go on layer 1.
    Layer = 1;
    ReadTextVertices(in, FixedVertices, counts[0]);
    bool ok = ReadTextEdges(in, FixedEdges, counts[1], FixedVertices.size());
    ReadTextVertices(in, MovingVertices, counts[2]);
    ok = ok && ReadTextEdges(in, MovingEdges, counts[3], MovingVertices.size());
    if (!ok)
        Clear();
    return ok;
}

} // namespace stagora::vis
