#pragma once
// What a drag between the console's windows shows. A drag carries only its
// code (the targets read DragSource); its picture is the pointer, and a
// target it passes over may change that picture for the rest of the drag.

#include <QPixmap>
#include <Qt>

class QDropEvent;
class QEvent;
class QWidget;

namespace stagora {

// Picture `index` of the main window's picture list, as a drag shows it:
// 8 a cue list taking the drop, 9 the trash, 13 a group, 36 a channel
// number. Any other index gives an empty picture.
QPixmap DragPicture(int index);

// Starts a drag of `code` from `source` showing `picture`; returns when the
// drag ends, with the action the target took.
Qt::DropAction StartDrag(QWidget* source, int code, const QPixmap& picture, Qt::DropActions actions);

// The event as a drag of the console entering, passing over or dropped on
// a target; null for any other event or drag.
QDropEvent* ConsoleDragEvent(QEvent* event);

// A target shows picture `index` on the running drag, from now until another
// target changes it; without a running drag only the record changes.
void ShowDragPicture(int index);
// The picture a target last asked for (0 before any).
int ShownDragPicture();

} // namespace stagora
