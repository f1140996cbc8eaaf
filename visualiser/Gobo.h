#pragma once
// Gobos: flat coloured faces inside the unit circle. A gobo shape is a mesh
// with a name and its ray marks; a library gobo adds the file it came from and
// its category; the library keeps them sorted by name. The open gobo is the
// circle a spot shows when no gobo is in the beam.

#include "visualiser/ObjectList.h"
#include "visualiser/Outline.h"
#include "visualiser/SceneMesh.h"

#include <string>

namespace stagora::vis {

class CGoboShape : public CSceneMesh {
public:
    CGoboShape() = default;
    CGoboShape(const CGoboShape&) = default;
    CGoboShape& operator=(const CGoboShape&) = default;

    // The mesh record, ShapeName, MarkCount; a name read empty is "Gobo".
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;
    // A line holding MarkCount, then the mesh text; the name is "Gobo".
    bool ReadText(CTextLineReader& in) override;

    // Appends every face as a polygon turned by (c, s) = (cos, sin); (k, 0)
    // scales by k. A face's first point starts its polygon and carries its
    // colour; points of marked vertices carry the ray flag.
    void AddToOutline(COutline& outline, double c, double s) const;
    // A circle of lineCount x subdivisions points (lineCount 0: subdivisions
    // points) starting at the bottom, counter-clockwise, in one white face;
    // its first lineCount vertices are spread evenly and marked for rays.
    void BuildOpenGobo(std::int32_t lineCount, std::int32_t subdivisions);

    std::int32_t MarkCount = 0; // vertices below it are marked for rays
    std::string ShapeName = "< OPEN >";
};

class CGobo : public CGoboShape, public CListElement {
public:
    CGobo() = default;
    CGobo(const CGobo& other) : CGoboShape(other), CListElement(), GoboFile(other.GoboFile), Category(other.Category) {}
    CGobo& operator=(const CGobo& other);
    explicit CGobo(const CGoboShape& shape) : CGoboShape(shape) {}

    // The shape record, Category, GoboFile (kept relative to the gobo folder).
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;
    bool ReadText(CTextLineReader& in) override;

    // By name without regard to case, then exactly.
    int Compare(const CListElement& other) const override;

    std::string GoboFile;
    std::string Category;
};

class CGoboLibrary : public CObjectList {
public:
    // An int32 count, then the gobos; the old entries go first. False on a
    // damaged record (the library is then empty).
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // The first entry named exactly name, or none.
    CGobo* FindByName(const std::string& name) const;
    // The first entry named name without regard to case, or none.
    CGobo* FindByNameNoCase(const std::string& name) const;
    // A copy of source at its sorted place, named MakeUniqueName(name) (the
    // source's name when every such name is taken).
    CGobo* AddCopy(const std::string& name, const CGoboShape& source);
    // name without blanks around it ("- New Gobo" for none), or with ".01",
    // ".02" ... added until no entry has it; empty when all are taken.
    std::string MakeUniqueName(const std::string& name) const;
};

// The open gobo of the whole run and its outline.
CGoboShape& OpenGobo();
COutline& OpenOutline();
// Builds the open gobo from the user's settings and refills its outline.
void RebuildOpenGobo(std::int32_t lineCount, std::int32_t subdivisions);

} // namespace stagora::vis
