#include "dmx/touch/GridLayout.h"

namespace stagora {

GridLayout ComputeGridLayout(const Panel& panel, float windowWidth, float windowHeight)
{
    const PanelSettings& s = panel.Settings;
    GridLayout g;
    g.ButtonCount = panel.ButtonCount();
    g.TitleBar = !s.MainWindowText.empty();
    const float titleExtra = g.TitleBar ? 0.0f : kTitleExtra;
    // No rows or no columns builds no buttons; the sizes stay finite.
    const float rows = s.Rows > 0 ? float(s.Rows) : 0.0f;
    const float columns = s.Columns > 0 ? float(s.Columns) : 0.0f;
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
    // The records end at kPanelLastButton: a larger grid stops there.
    for (int r = 1; r <= s.Rows; ++r) {
        for (int c = 1; c <= s.Columns; ++c) {
            const long n = long(r - 1) * s.Columns + c;
            if (n > g.ButtonCount)
                return g;
            const float left = c == 1 ? 0.0f : g.Buttons.back().left + w;
            g.Buttons.push_back({left, g.GridTop + h * float(r - 1), w, h});
        }
    }
    return g;
}

} // namespace stagora
