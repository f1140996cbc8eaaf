#pragma once
// What device and spot records need of the scene they are read into: the
// layout version of the archive, the scene's gobo library and fixture types,
// and the meshes beams end on. The scene document
// implements it and attaches itself to the archives it reads and writes.

#include "visualiser/ArchiveRecords.h"

#include <cstdint>
#include <string>

namespace stagora::vis {

class CGobo;
class CGoboShape;
class CSceneMesh;
class CSpotPatch;

class CSceneContext {
public:
    // The layout a new document has, and that of a record read on its own.
    static constexpr std::uint16_t kCurrentFormatVersion = 3;

    virtual ~CSceneContext() = default;

    virtual std::uint16_t FormatVersion() const = 0;
    // The first library gobo named so without regard to case, or none.
    virtual CGobo* FindGoboByName(const std::string& name) = 0;
    // A copy of source entered into the library under a name no entry has
    // yet; none when it cannot be entered.
    virtual CGobo* AddGobo(const std::string& name, const CGoboShape& source) = 0;
    // The fixture type named so (case counting); a new empty one entered
    // under that name when there is none. None only when it cannot be made.
    virtual CSpotPatch* FindOrAddSpotPatch(const std::string& name) = 0;
    // The meshes a beam can end on.
    virtual std::int32_t ActiveMeshCount() const = 0;
    virtual const CSceneMesh* ActiveMesh(std::int32_t index) const = 0;
};

inline std::uint16_t ArchiveFormatVersion(const CArchiveReader& in)
{
    return in.Document() ? in.Document()->FormatVersion() : CSceneContext::kCurrentFormatVersion;
}

inline std::uint16_t ArchiveFormatVersion(const CArchiveWriter& out)
{
    return out.Document() ? out.Document()->FormatVersion() : CSceneContext::kCurrentFormatVersion;
}

} // namespace stagora::vis
