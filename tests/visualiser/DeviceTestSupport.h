#pragma once
// What the device suites share: the console's output held in memory, a clock
// set by hand, and a scene with a gobo library, fixture types and meshes that
// device and spot records read into.
#include "visualiser/DmxInput.h"
#include "visualiser/FrameClock.h"
#include "visualiser/Gobo.h"
#include "visualiser/SceneContext.h"
#include "visualiser/SpotPatch.h"

#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace stagora::vis::test {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenExternalMap(prompts));
        std::fill(DmxInputMap().View(), DmxInputMap().View() + kDmxMapSize, 0);
        FrameClock() = CFrameClock {};
    }
    void TearDown() override { CloseExternalMap(); }

    static void Set(int channel, std::uint8_t value) { DmxInputMap().View()[4095 + channel] = value; }
    // A 16-bit value on two channels: fine on the first, coarse on the second.
    static void Set16(int fine, int coarse, std::uint16_t value)
    {
        Set(fine, std::uint8_t(value & 0xFF));
        Set(coarse, std::uint8_t(value >> 8));
    }

    stagora::test::FakePrompts prompts;
};

class FakeScene : public CSceneContext {
public:
    explicit FakeScene(std::uint16_t version = kCurrentFormatVersion) : Version(version) {}

    std::uint16_t FormatVersion() const override { return Version; }
    CGobo* FindGoboByName(const std::string& name) override { return Library.FindByNameNoCase(name); }
    CGobo* AddGobo(const std::string& name, const CGoboShape& source) override
    {
        ++Added;
        return Library.AddCopy(name, source);
    }
    CSpotPatch* FindOrAddSpotPatch(const std::string& name) override
    {
        for (auto& patch : Patches)
            if (patch->Name == name)
                return patch.get();
        Patches.push_back(std::make_unique<CSpotPatch>());
        Patches.back()->Name = name;
        return Patches.back().get();
    }
    std::int32_t ActiveMeshCount() const override { return std::int32_t(Meshes.size()); }
    const CSceneMesh* ActiveMesh(std::int32_t index) const override
    {
        return index >= 0 && index < ActiveMeshCount() ? &Meshes[std::size_t(index)] : nullptr;
    }

    std::uint16_t Version;
    CGoboLibrary Library;
    int Added = 0;
    std::vector<std::unique_ptr<CSpotPatch>> Patches;
    std::vector<CSceneMesh> Meshes;
};

// A gobo of one triangle whose first point lies at (0, -1).
inline CGoboShape Triangle(const char* name, std::uint32_t colour = 0xFFFFFF)
{
    CGoboShape shape;
    shape.ShapeName = name;
    shape.Vertices = {{0, -1, -1}, {0.5, 0.5, -1}, {-0.5, 0.5, -1}};
    CMeshFace face;
    face.Indices = {0, 1, 2};
    face.Normal = {0, 0, 1};
    face.FaceColour = colour;
    shape.Faces = {face};
    return shape;
}

inline void Name(char (&field)[40], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

} // namespace stagora::vis::test
