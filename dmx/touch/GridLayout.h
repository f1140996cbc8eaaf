#pragma once
// The grid build's geometry, in twips and single precision as the panel
// window computes it: rows share the window's height less its frame (and
// the status strip), columns share its width, and the template button sits
// just outside the visible area.

#include "dmx/showfile/PanelModel.h"

#include <vector>

namespace stagora {

struct TwipsRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The status strip as designed: left 0, top -15, 690 high.
constexpr float kStripLeft = 0;
constexpr float kStripTop = -15;
constexpr float kStripHeight = 690;
// The height a title bar takes; a window without one gives it to the rows.
constexpr float kTitleExtra = 310;
// Frame and title the window height includes.
constexpr float kWindowChrome = 400;

struct GridLayout {
    int ButtonCount = 0; // buttons 1..ButtonCount are built
    float RowHeight = 0;
    float ColumnWidth = 0;
    float GridTop = 0;
    bool StripVisible = false;
    float StripWidth = 0;
    bool TitleBar = true;
    std::vector<TwipsRect> Buttons; // 0 the template, then 1..ButtonCount
};

// windowWidth and windowHeight are the window's outer size in twips.
GridLayout ComputeGridLayout(const Panel& panel, float windowWidth, float windowHeight);

} // namespace stagora
