/*
 * Reads, writes and builds gobo shapes and keeps the library's entries under distinct names. Each
 * class in the chain handles its base's record first and then its own fields, so readers and
 * writers must keep the same order. Shapes reach the drawing side through AddToOutline, which
 * turns faces into flagged outline points. The open gobo follows the same path, with one shape and
 * one outline shared by the whole run.
 */
#include "visualiser/Gobo.h"

#include "visualiser/ColourLibrary.h"
#include "visualiser/FileTypes.h"
#include "visualiser/PathText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace stagora::vis {

namespace {

const char* const kHighlightPrefix = "/HIGHLIGHT";

// Old scenes name gobo files under a highlight folder that no longer exists.
std::string StripHighlightPrefix(const std::string& file)
{
    // The match is case-sensitive and takes one separator with it: "/HIGHLIGHT/star.bmp" becomes
    // "star.bmp".
    const std::string prefix = kHighlightPrefix;
    if (file.compare(0, prefix.size(), prefix) != 0)
        return file;
    std::size_t start = prefix.size();
    if (start < file.size() && (file[start] == '\\' || file[start] == '/'))
        ++start;
    return file.substr(start);
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast is needed because tolower is undefined for negative values, which plain char
        // can hold for accented letters.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    // With an equal beginning the shorter text sorts first, so "Star" comes before "Star2".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

} // namespace

bool CGoboShape::Serialize(CArchiveReader& in)
{
    if (!CSceneMesh::Serialize(in))
        return false;
    ShapeName = in.ReadString();
    MarkCount = in.ReadI32();
    if (ShapeName.empty())
        ShapeName = "Gobo";
    // Checked once after all fields; a record cut short leaves a cleared shape, not a partly read
    // one.
    if (!in.Ok()) {
        Clear();
        return false;
    }
    return true;
}

void CGoboShape::Serialize(CArchiveWriter& out) const
{
    CSceneMesh::Serialize(out);
    out.WriteString(ShapeName);
    out.WriteI32(MarkCount);
}

bool CGoboShape::ReadText(CTextLineReader& in)
{
    std::vector<std::string> fields;
    if (!in.ReadFields(fields, 80))
        return false;
    MarkCount = FieldInt(fields, 0);
    ShapeName = "Gobo";
    return CSceneMesh::ReadText(in);
}

void CGoboShape::AddToOutline(COutline& outline, double c, double s) const
{
    for (const auto& face : Faces) {
        if (face.Indices.empty())
            continue;
        const std::uint32_t pixel = ColourToPixel(face.FaceColour);
        bool first = true;
        for (std::int32_t index : face.Indices) {
            const CVector3& v = Vertices[std::size_t(index)];
            COutlinePoint p;
            // With (c, s) = (0, 1) the point (1, 0) moves to (0, 1), a quarter turn
            // counter-clockwise. Z is neither turned nor scaled.
            p.X = v.x * c - v.y * s;
            p.Y = v.y * c + v.x * s;
            p.Z = v.z;
            p.Pixel = pixel;
            p.Code = face.FaceColour & kOutlineColourBits;
            if (first)
                p.Code |= kOutlineStart | kOutlineColour;
            // The test is on the vertex index, not on the position in the face, so marked vertices
            // must come first in Vertices.
            if (index < MarkCount)
                p.Code |= kOutlineRay;
            first = false;
            outline.AddPoint(p);
        }
    }
}

void CGoboShape::BuildOpenGobo(std::int32_t lineCount, std::int32_t subdivisions)
{
    const std::int32_t a = std::clamp(lineCount, 0, 16);
    std::int32_t b = subdivisions;
    std::int32_t n = 0;
    if (a == 0) {
        n = std::clamp(b, 3, 32);
        b = n;
    } else {
        // The lower limits keep at least 3 points for every line count: 1 x 4, 2 x 2, 3 x 1. The
        // most is 16 x 32 = 512.
        b = std::clamp(b, a == 1 ? 4 : a == 2 ? 2 : 1, 32);
        n = a * b;
    }
    Vertices.assign(std::size_t(n), CVector3 {});
    Faces.assign(1, CMeshFace {});
    CMeshFace& face = Faces[0];
    face.FaceColour = 0xFFFFFF;
    face.Normal = {0.0, 0.0, 1.0};
    face.PlaneD = 0.0;
    face.Indices.resize(std::size_t(n));
    MarkCount = a;
    for (std::int32_t k = 0; k < n; ++k) {
        const double angle = 6.28318530718 * k / n;
        // Vertex j x a + i is point i x b + j: the first a vertices are the
        // points spread evenly around the circle.
        const std::int32_t vertex = a == 0 ? k : (k % b) * a + k / b;
        Vertices[std::size_t(vertex)] = {std::sin(angle), -std::cos(angle), -1.0};
        face.Indices[std::size_t(k)] = vertex;
    }
}

// The CListElement base is left alone, so an entry that is assigned to keeps its own place in its
// list.
CGobo& CGobo::operator=(const CGobo& other)
{
    CGoboShape::operator=(other);
    GoboFile = other.GoboFile;
    Category = other.Category;
    return *this;
}

bool CGobo::Serialize(CArchiveReader& in)
{
    if (!CGoboShape::Serialize(in))
        return false;
    Category = in.ReadString();
    const std::string file = StripHighlightPrefix(in.ReadString());
    if (!in.Ok()) {
        Clear();
        return false;
    }
    // Going through the absolute path brings full and relative names to one form. It uses the gobo
    // type's folder at this moment, so folders should be loaded before gobos are read.
    GoboFile = MakeRelativeToType(MakeAbsoluteForType(file, kGoboFileType), kGoboFileType);
    return true;
}

void CGobo::Serialize(CArchiveWriter& out) const
{
    CGoboShape::Serialize(out);
    out.WriteString(Category);
    out.WriteString(GoboFile);
}

bool CGobo::ReadText(CTextLineReader& in)
{
    const bool ok = CGoboShape::ReadText(in);
    // The text form has neither field, so values from an earlier gobo must not remain.
    Category.clear();
    GoboFile.clear();
    return ok;
}

int CGobo::Compare(const CListElement& other) const
{
    const auto& gobo = static_cast<const CGobo&>(other);
    const int noCase = CompareNoCase(ShapeName, gobo.ShapeName);
    // Names differing only in case still get a fixed order: "Star" sorts before "star".
    return noCase != 0 ? noCase : ShapeName.compare(gobo.ShapeName);
}

bool CGoboLibrary::Serialize(CArchiveReader& in)
{
    RemoveAll();
    const std::int32_t count = in.ReadI32();
    if (!in.Ok() || count < 0) {
        // A negative count is marked on the reader as well, so the caller's own check of it also
        // fails.
        in.Fail();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        auto gobo = std::make_unique<CGobo>();
        if (!gobo->Serialize(in)) {
            RemoveAll();
            return false;
        }
        Insert(std::move(gobo));
    }
    return true;
}

void CGoboLibrary::Serialize(CArchiveWriter& out) const
{
    out.WriteI32(Count());
    for (auto* e = Head(); e; e = e->Next())
        static_cast<const CGobo*>(e)->Serialize(out);
}

CGobo* CGoboLibrary::FindByName(const std::string& name) const
{
    for (auto* e = Head(); e; e = e->Next())
        if (auto* gobo = static_cast<CGobo*>(e); gobo->ShapeName == name)
            return gobo;
    return nullptr;
}

CGobo* CGoboLibrary::FindByNameNoCase(const std::string& name) const
{
    for (auto* e = Head(); e; e = e->Next())
        if (auto* gobo = static_cast<CGobo*>(e); CompareNoCase(gobo->ShapeName, name) == 0)
            return gobo;
    return nullptr;
}

CGobo* CGoboLibrary::AddCopy(const std::string& name, const CGoboShape& source)
{
    // The source is taken as a plain shape, so GoboFile and Category start empty even if it is a
    // library gobo.
    auto gobo = std::make_unique<CGobo>(source);
    // The name must be final before Insert, because the sorted place depends on it.
    if (std::string unique = MakeUniqueName(name); !unique.empty())
        gobo->ShapeName = std::move(unique);
    // Taken before the move, since the library owns the gobo afterwards.
    CGobo* entry = gobo.get();
    Insert(std::move(gobo));
    return entry;
}

std::string CGoboLibrary::MakeUniqueName(const std::string& name) const
{
    std::string base = TrimBlanks(name);
    if (base.empty())
        base = "- New Gobo";
    // Names are compared exactly, so "star" is free beside "Star". With "Star" and "Star.01" taken
    // the result is "Star.02"; from 100 on the suffix simply grows to three digits.
    if (!FindByName(base))
        return base;
    for (int n = 1; n <= 9999; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%02d", n);
        const std::string candidate = base + suffix;
        if (!FindByName(candidate))
            return candidate;
    }
    return {};
}

CGoboShape& OpenGobo()
{
    static CGoboShape open;
    return open;
}

COutline& OpenOutline()
{
    static COutline outline;
    return outline;
}

void RebuildOpenGobo(std::int32_t lineCount, std::int32_t subdivisions)
{
    OpenGobo().BuildOpenGobo(lineCount, subdivisions);
    // AddToOutline appends, so the old points have to go first; (1, 0) then adds the circle
    // unturned and at full size.
    OpenOutline().Truncate(0);
    OpenGobo().AddToOutline(OpenOutline(), 1.0, 0.0);
}

} // namespace stagora::vis
