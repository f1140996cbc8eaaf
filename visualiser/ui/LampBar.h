#pragma once
// The status bar with the lamp row: one pane holds the lamps of the program's
// lamp row (visualiser/LampRow.h), each drawn filled in its state's colour
// with a light rim and a dark shadow on its upper left; a click on a lamp
// toggles its flag. The visualiser's bar has one lamp, the follow switch.

#include "visualiser/LampRow.h"

#include <QStatusBar>

namespace stagora::vis {

class CLampBar : public QStatusBar {
public:
    explicit CLampBar(QWidget* parent = nullptr);
    ~CLampBar() override;

    // Adds the lamp pane and configures it through SetPane; 1.
    std::int32_t Create(std::int32_t lampPane);
    // The pane's identifier and no lamps.
    virtual void SetPane(std::int32_t pane);
    virtual std::int32_t CalcLampPaneWidth(std::int32_t height) const;
    virtual void LayoutLampRow(LampRect pane);

    // Brings the lamps in line with the flags and draws those that changed;
    // called whenever the program updates its status panes.
    void SyncLampRow();
    void DrawLamp(std::int32_t lamp);
    void DrawLampRow();

    // The pane the lamps are drawn in (null before Create).
    QWidget* LampPaneWidget() const { return pane_; }

private:
    QWidget* pane_ = nullptr;
};

// The visualiser's bar: one lamp, red while holding and green while
// following, and following switched on.
class CfollowStatusBar : public CLampBar {
public:
    using CLampBar::CLampBar;
    void SetPane(std::int32_t pane) override;
};

} // namespace stagora::vis
