#pragma once
// Small pictures of gobos for the lists and dialogs: a library gobo on a
// black disc with a grey ring, and a shape's outlines in white on black with
// its ray marks in green.

class QPainter;

namespace stagora::vis {

class CGobo;
class CGoboShape;

void DrawPreview(QPainter& painter, const CGobo& gobo, int left, int top, int right, int bottom);
void DrawOutlinePreview(QPainter& painter, const CGoboShape& shape, int left, int top, int right, int bottom,
                        bool showMarks);

} // namespace stagora::vis
