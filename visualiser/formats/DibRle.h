#pragma once
// The run-length decoder shared by expanding a bitmap and drawing a coded one.

#include <cstddef>
#include <cstdint>

namespace stagora::vis {

// Decodes RLE8 or RLE4 data into plain rows; never reads past srcLen nor
// writes past rowsLen. Overlong runs are reported while reports are on.
void DecodeRle(const uint8_t* src, size_t srcLen, bool rle4, int width, int height, uint32_t rowBytes,
               uint8_t* rows, size_t rowsLen);

} // namespace stagora::vis
