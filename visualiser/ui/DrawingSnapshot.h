#pragma once
// The picture of the drawing context in a memory drawing context, for printing.

#include "visualiser/DrawingContext.h"
#include "visualiser/formats/DibPreviewCtrl.h"

#include <QRect>

#include <memory>

namespace stagora::vis {

// rect null: the context's size. Null on failure.
std::unique_ptr<vis::CMemoryDC> Snapshot(CDDDC& context, QPainter* dc, const QRect* rect, std::int32_t fromBack,
                                           std::int32_t backgroundMode);

} // namespace stagora::vis
