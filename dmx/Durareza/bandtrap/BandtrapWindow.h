#pragma once
// The capture program's own window: its ten bars, for a look at what the
// analyser is given.

#include "dmx/Durareza/bandtrap/BandtrapCore.h"

#include <QWidget>

namespace stagora::bandtrap {

class BandtrapWindow final : public QWidget {
public:
    explicit BandtrapWindow(const BandtrapCore& core, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BandtrapCore& core_;
};

} // namespace stagora::bandtrap
