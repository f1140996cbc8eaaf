/*
 * Draws the bars the core's record holds at the moment of painting; the window keeps no levels of
 * its own. It holds the core by reference, so the core must outlive it.
 */
#include "dmx/Durareza/bandtrap/BandtrapWindow.h"

#include <QPainter>

#include <algorithm>

namespace stagora::bandtrap {

BandtrapWindow::BandtrapWindow(const BandtrapCore& core, QWidget* parent) : QWidget(parent), core_(core)
{
    setWindowTitle("Bandtrap");
    resize(260, 140);
}

void BandtrapWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const auto bars = core_.Bars();
    const double slot = double(width()) / kBands;
    for (int b = 0; b < kBands; ++b) {
        // Full height at full scale; louder is clipped.
        const double share = double(bars[std::size_t(b)]) / kBandSpecs[std::size_t(b)].fullScaleBar;
        // A bar of 20 with full scale 40 fills 70 of 140 pixels.
        const int h = int(height() * std::min(share, 1.0));
        p.fillRect(QRectF(b * slot + 2, height() - h, slot - 4, h), core_.stopped() ? Qt::darkGray : Qt::green);
    }
}

} // namespace stagora::bandtrap
