#pragma once
// The view's drawing context: a back surface that is shown, a background
// surface holding the static scene, and the depth buffer, all of the view's
// size; and the picture of one surface for printing.

#include "visualiser/PixelImage.h"
#include "visualiser/ZBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace stagora::vis {

struct SnapshotPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool filled = false; // false: the row buffers could not be had
    std::vector<std::uint32_t> colours; // row by row, 0x00BBGGRR
};

class CDDDC {
public:
    CDDDC() = default;
    ~CDDDC() { Destroy(); }
    CDDDC(const CDDDC&) = delete;
    CDDDC& operator=(const CDDDC&) = delete;

    std::int32_t Resize(std::int32_t width, std::int32_t height);
    void ClearAll();
    void Release();
    void Destroy();

    // The colours of the back (fromBack not 0) or the background surface,
    // scaled to width x height (the context's size when 0); where nothing was
    // drawn, backgroundMode 1 gives black and 2 white. None on failure.
    std::optional<SnapshotPicture> Picture(std::int32_t width, std::int32_t height, std::int32_t fromBack,
                                           std::int32_t backgroundMode);

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BeamBack = -1;
    CZBuffer ZBuffer;
    std::unique_ptr<CDDSurface> BackSurface;
    std::unique_ptr<CDDSurface> BackgroundSurface;
};

} // namespace stagora::vis
