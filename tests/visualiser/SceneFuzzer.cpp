// libFuzzer entry for the scene archive (built with clang and STAGORA_FUZZ):
// a fresh document per input; what loads runs one update of every spot and
// has its faces clipped from its current camera.
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stagora::vis;
    CfollowDoc doc;
    if (!doc.LoadScene(data, size))
        return 0;
    for (std::int32_t k = 0; k < doc.GetSpotCount(); ++k) {
        CSpot& spot = *doc.SpotAt(k);
        spot.UpdateSceneObject();
        spot.FindBeamEnd(spot.Position, {0, -1, 0}, &doc);
    }
    CSceneRenderer renderer;
    renderer.SetViewportSize(64, 48);
    if (const CCamera* camera = doc.Cameras.CurrentCamera())
        renderer.CopyFrom(*camera);
    renderer.FitRangeToScene(doc);
    CPointList polygon, clipped;
    for (const CSceneMesh& mesh : doc.SceneMeshes)
        for (const CMeshFace& face : mesh.Faces) {
            polygon.Empty();
            for (std::int32_t index : face.Indices) {
                const CVector3& v = mesh.Vertices[std::size_t(index)];
                polygon.Add({v.x, v.y, v.z, 1.0}, 0);
            }
            renderer.Clipper.ClipPolygon(polygon, clipped, renderer.ClipMatrix);
        }
    return 0;
}
