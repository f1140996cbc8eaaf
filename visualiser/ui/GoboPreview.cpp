/*
 * Draws small line previews of gobos and gobo shapes into a rectangle given by its edges. Both
 * entry points build a frame that maps coordinates from -1 to 1 onto a centred circle, share the
 * face drawing, and save and restore the caller's painter state.
 */
#include "visualiser/ui/GoboPreview.h"

#include "visualiser/Gobo.h"

#include <QPainter>

#include <algorithm>

namespace stagora::vis {

namespace {

struct PreviewFrame {
    int cx = 0, cy = 0, r = 1;

    // For edges 0 and 101 both ways, the half size is 50, the centre (50, 50) and the radius 49,
    // one pixel inside. The radius never falls below 1, even for an empty rectangle.
    PreviewFrame(int left, int top, int right, int bottom)
    {
        const int h = (right - left - 1) / 2;
        const int v = (bottom - top - 1) / 2;
        cx = left + h;
        cy = top + v;
        r = std::max(std::min(h, v) - 1, 1);
    }

    // Points outside the unit square are pulled to its edge, and y is flipped because screen rows
    // grow downwards: in that frame (1, 1) lands on (99, 1).
    QPoint Map(const CVector3& p) const
    {
        return QPoint(int(cx + r * std::clamp(p.x, -1.0, 1.0)), int(cy - r * std::clamp(p.y, -1.0, 1.0)));
    }
};

QColor FromColour(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Each face from its last vertex through all of its vertices.
void DrawFaces(QPainter& painter, const CSceneMesh& mesh, const PreviewFrame& frame, const QColor* pen)
{
    for (const auto& face : mesh.Faces) {
        if (face.Indices.empty())
            continue;
        // Without a given pen, each face is drawn in its own colour.
        painter.setPen(pen ? *pen : FromColour(face.FaceColour));
        QPoint from = frame.Map(mesh.Vertices[std::size_t(face.Indices.back())]);
        for (std::int32_t index : face.Indices) {
            const QPoint to = frame.Map(mesh.Vertices[std::size_t(index)]);
            painter.drawLine(from, to);
            from = to;
        }
    }
}

} // namespace

void DrawPreview(QPainter& painter, const CGobo& gobo, int left, int top, int right, int bottom)
{
    const PreviewFrame frame(left, top, right, bottom);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPoint(frame.cx, frame.cy), frame.r, frame.r);
    // The black fill is for the disc only.
    painter.setBrush(Qt::NoBrush);
    DrawFaces(painter, gobo, frame, nullptr);
    painter.restore();
}

void DrawOutlinePreview(QPainter& painter, const CGoboShape& shape, int left, int top, int right, int bottom,
                        bool showMarks)
{
    const PreviewFrame frame(left, top, right, bottom);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Right and bottom are exclusive, but a QRect made from two points includes both, hence the
    // minus one.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::black);
    const QColor white(255, 255, 255);
    DrawFaces(painter, shape, frame, &white);
    if (showMarks) {
        painter.setPen(QColor(0, 255, 0));
        // Marks are the first MarkCount vertices, drawn as green spokes from the centre; the
        // smaller count keeps the index inside the vertex list.
        for (std::int32_t i = 0; i < std::min(shape.MarkCount, shape.VertexCount()); ++i)
            painter.drawLine(QPoint(frame.cx, frame.cy), frame.Map(shape.Vertices[std::size_t(i)]));
    }
    painter.restore();
}

} // namespace stagora::vis
