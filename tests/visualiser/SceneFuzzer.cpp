// libFuzzer entry for the scene archive (built with clang and STAGORA_FUZZ):
// a fresh document per input; what loads runs one update of every spot.
#include "visualiser/SceneDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    stagora::vis::CfollowDoc doc;
    if (doc.LoadScene(data, size))
        for (std::int32_t k = 0; k < doc.GetSpotCount(); ++k) {
            stagora::vis::CSpot& spot = *doc.SpotAt(k);
            spot.UpdateSceneObject();
            spot.FindBeamEnd(spot.Position, {0, -1, 0}, &doc);
        }
    return 0;
}
