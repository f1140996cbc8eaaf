#pragma once
// The small pictures of the interface kinds, drawn rather than loaded: a
// parallel-port adapter, another adapter, a card and an ISA card.

#include <QPixmap>

namespace stagora::qdr {

// The picture of an image-list index (see PlayerView.h); a null pixmap for none.
QPixmap InterfacePicture(int picture);

} // namespace stagora::qdr
