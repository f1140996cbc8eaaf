#pragma once
// Polygon meshes of the scene (scenery and gobos), the ray test that tells
// where a beam ends, and the wireframe bodies spots are drawn with.
//
// Face and edge indices come from the scene's records: one that names no
// vertex makes the record damaged, and its read fails with the object left
// empty.

#include "visualiser/ArchiveRecords.h"
#include "visualiser/Matrix.h"
#include "visualiser/TextLines.h"

#include <cstdint>
#include <istream>
#include <vector>

namespace stagora::vis {

class CMeshFace {
public:
    double PlaneD = 0.0; // the plane: Normal . p + PlaneD = 0
    std::vector<std::int32_t> Indices;
    CVector3 Normal;
    std::uint32_t FaceColour = 0;
    std::uint8_t FaceFlag = 0;

    std::int32_t IndexCount() const { return std::int32_t(Indices.size()); }
};

class CSceneMesh {
public:
    virtual ~CSceneMesh() = default;
    CSceneMesh() = default;
    CSceneMesh(const CSceneMesh&) = default;
    CSceneMesh& operator=(const CSceneMesh&) = default;

    // The record: FaceCount, VertexCount, MeshColour, Layer, the vertices,
    // the faces (41 + 4n bytes each). False, and the mesh empty, on a damaged
    // record.
    virtual bool Serialize(CArchiveReader& in);
    virtual void Serialize(CArchiveWriter& out) const;
    // Frees both arrays; colour 0, layer -1 (every layer).
    virtual void Clear();
    // The text form. False when the head line cannot be read (the mesh is
    // unchanged) or the text is damaged (the mesh is emptied).
    virtual bool ReadText(CTextLineReader& in);
    // Copies vertices first .. first + count - 1 (count -1: up to the last)
    // and returns how many were copied.
    virtual std::int32_t CopyVertices(CVector3* destination, std::int32_t first, std::int32_t count) const;
    virtual bool GetVertex(CVector3& out, std::int32_t index) const;

    // Index of the face the ray from origin along direction meets first,
    // stopping 0.025 short of it, or -1. best carries the nearest distance
    // found so far (negative: none) across calls, so several meshes can be
    // tried in turn; firstFace is tried first.
    std::int32_t IntersectRay(const CVector3& origin, const CVector3& direction, double& best,
                              CVector3& hit, std::int32_t firstFace) const;

    std::int32_t VertexCount() const { return std::int32_t(Vertices.size()); }
    std::int32_t FaceCount() const { return std::int32_t(Faces.size()); }

    std::vector<CVector3> Vertices;
    std::vector<CMeshFace> Faces;
    std::uint32_t MeshColour = 0;
    std::int32_t Layer = -1;

protected:
    bool ReadMeshRecord(CArchiveReader& in);
    bool ReadMeshText(CTextLineReader& in);
    bool FaceInside(const CMeshFace& face, const CVector3& point) const;
};

class CWireframeBody {
public:
    virtual ~CWireframeBody() = default;

    struct Edge {
        std::int32_t from = 0, to = 0;
    };

    // Six words (the four counts, BodyColour, Layer), then fixed vertices,
    // fixed edges, moving vertices, moving edges.
    virtual bool Serialize(CArchiveReader& in);
    virtual void Serialize(CArchiveWriter& out) const;
    virtual bool ReadText(CTextLineReader& in);

    std::vector<CVector3> FixedVertices;
    std::vector<Edge> FixedEdges;
    std::vector<CVector3> MovingVertices;
    std::vector<Edge> MovingEdges;
    std::uint32_t BodyColour = 0;
    std::int32_t Layer = -1;

private:
    void Clear();
};

} // namespace stagora::vis
