#pragma once
// The scene the visualiser shows: gobo library, fixture types, scenery
// meshes, spots, cameras, the two layer tables and the view's pick and
// selection. It is filled once from the scene built into the program
// (":/SCENE/DEMO"); the writer is the reader's mirror and authors that scene.

#include "visualiser/BeamDevice.h"
#include "visualiser/Camera.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/Gobo.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/LayerTable.h"
#include "visualiser/SceneContext.h"
#include "visualiser/SceneMesh.h"
#include "visualiser/Spot.h"
#include "visualiser/SpotPatch.h"
#include "visualiser/SpotRefs.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace stagora::vis {

// The scene's fixture types in file order, with one iteration cursor.
class CSpotPatchList {
public:
    using Node = std::list<std::unique_ptr<CSpotPatch>>::iterator;

    CSpotPatch* First();
    CSpotPatch* Next();
    CSpotPatch* Append(std::unique_ptr<CSpotPatch> patch);
    // Before the given patch; at the tail when it is not in the list.
    CSpotPatch* InsertBefore(const CSpotPatch* before, std::unique_ptr<CSpotPatch> patch);
    void RemoveAll();
    std::int32_t Count() const { return std::int32_t(patches_.size()); }
    const std::list<std::unique_ptr<CSpotPatch>>& Items() const { return patches_; }

private:
    std::list<std::unique_ptr<CSpotPatch>> patches_;
    Node cursor_ = patches_.end();
};

class CfollowDoc : public CSceneContext, public CSpotSource {
public:
    CfollowDoc() = default;
    CfollowDoc(const CfollowDoc&) = delete;
    CfollowDoc& operator=(const CfollowDoc&) = delete;

    // The scene built into the program; without it the document is left as
    // it is. A damaged scene leaves the document empty.
    void LoadDemoScene();
    // Replaces the contents by the archive's. False on a damaged archive:
    // the document is then empty and the damage logged.
    bool LoadScene(const std::uint8_t* data, std::size_t size);
    // Reads the archive into an empty document; false at the first damage.
    bool ReadScene(CArchiveReader& in);
    // The archive of the document in its FormatVersion (0-3).
    void WriteScene(CArchiveWriter& out) const;

    // Meshes, spots, fixture types, gobos and legacy devices; cameras and
    // layer tables stay.
    void Clear();
    // Meshes that stop beams (mask 1 of LayerNamesB) first.
    void SortMeshesByLayer();

    // CSceneContext
    std::uint16_t FormatVersion() const override { return Version; }
    CGobo* FindGoboByName(const std::string& name) override { return GoboLibrary.FindByNameNoCase(name); }
    CGobo* AddGobo(const std::string& name, const CGoboShape& source) override;
    CSpotPatch* FindOrAddSpotPatch(const std::string& name) override;
    std::int32_t ActiveMeshCount() const override { return activeMeshCount_; }
    const CSceneMesh* ActiveMesh(std::int32_t index) const override;

    // The type named exactly so (case counting); created says whether it is new.
    CSpotPatch* FindOrAddSpotPatch(const std::string& name, std::int32_t& created);

    // CSpotSource
    CSpot* SpotAt(std::int32_t index) const override;
    std::int32_t GetSpotCount() const override { return std::int32_t(Spots.size()); }

    // Fills the pick list with the spots whose screen rectangle holds the
    // point, nearest first; spots at or behind the camera never.
    void PickAt(std::int32_t x, std::int32_t y);
    // The selection's reference to the spot (a new one when it was not
    // selected); none when it cannot be entered.
    CSpotOutlineRef* AddSpotByIndex(std::int32_t index);
    // Selects the spots lying wholly inside rect (after emptying the
    // selection unless adding). 1 when any was added.
    std::int32_t SelectSpotsInRect(const SpotRect& rect, bool add);
    void RemoveSpotRef(CSpotOutlineRef* reference);

    std::int32_t GetMeshCount() const { return std::int32_t(SceneMeshes.size()); }

    std::vector<CSceneMesh> SceneMeshes;
    std::uint16_t Version = kCurrentFormatVersion;
    CGoboLibrary GoboLibrary;
    CSpotPatchList SpotPatches;
    std::vector<std::unique_ptr<CSpot>> Spots;
    CCameraList Cameras;
    CLayerTable LayerNamesA {1};
    CLayerTable LayerNamesB {2};
    CPickList PickList;
    CSelectionSet SelectionSet;
    SpotRect HighlightRect {};
    // Devices of layouts 0 and 1, kept as read.
    std::vector<std::unique_ptr<CScaledChannelDevice>> LegacyChannels;
    std::vector<std::unique_ptr<CBeamDevice>> LegacyBeams;
    std::vector<std::unique_ptr<CTriChromaDevice>> LegacyColourMixers;
    std::vector<std::unique_ptr<CScrollerDevice>> LegacyScrollers;
    std::vector<std::unique_ptr<CGoboDevice>> LegacyGobos;

private:
    void Empty();

    std::int32_t activeMeshCount_ = 0;
};

} // namespace stagora::vis
