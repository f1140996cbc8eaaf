#include "dmx/touch/GridLayout.h"

#include <algorithm>

namespace stagora {

GridLayout ComputeGridLayout(const Panel& panel, float windowWidth, float windowHeight)
{
    const PanelSettings& s = panel.Settings;
    GridLayout g;
    g.ButtonCount = panel.ButtonCount();
    g.TitleBar = !s.MainWindowText.empty();
    const float titleExtra = g.TitleBar ? 0.0f : kTitleExtra;
    // The records end at kPanelLastButton: a grid larger than that keeps its
    // columns (all of them in one row at most) and only the rows its buttons
    // reach, so that they fill the window rather than its top.
    int gridRows = s.Rows, gridColumns = s.Columns;
    if (gridRows > 0 && gridColumns > 0 && long(gridRows) * gridColumns > kPanelLastButton) {
        gridColumns = int(std::min<long>(gridColumns, kPanelLastButton));
        gridRows = int((kPanelLastButton + gridColumns - 1) / gridColumns);
    }
    // No rows or no columns builds no buttons; the sizes stay finite.
    const float rows = gridRows > 0 ? float(gridRows) : 0.0f;
    const float columns = gridColumns > 0 ? float(gridColumns) : 0.0f;
    auto share = [](float length, float parts) { return parts > 0 ? length / parts : 0.0f; };
    if (s.ShowStatusStrip == 1) {
        g.StripVisible = true;
        g.RowHeight = share(windowHeight - kWindowChrome - kStripHeight + titleExtra, rows);
        g.StripWidth = windowWidth - 100.0f;
        g.GridTop = kStripHeight + 30.0f;
    } else {
        g.RowHeight = share(windowHeight - kWindowChrome + titleExtra, rows);
    }
    g.ColumnWidth = share(windowWidth, columns);
    const float w = g.ColumnWidth, h = g.RowHeight;
    g.Buttons.push_back({-w, -h, w, h});
    for (int r = 1; r <= gridRows; ++r) {
        for (int c = 1; c <= gridColumns; ++c) {
            const long n = long(r - 1) * gridColumns + c;
            if (n > g.ButtonCount)
                return g;
            const float left = c == 1 ? 0.0f : g.Buttons.back().left + w;
            g.Buttons.push_back({left, g.GridTop + h * float(r - 1), w, h});
        }
    }
    return g;
}

} // namespace stagora
