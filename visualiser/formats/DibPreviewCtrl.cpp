/*
 * Loads a bitmap from a path and paints it centred and in proportion inside nested edges. Geometry
 * is kept apart from painting: a new path, style or size runs UpdateLayout, which derives the
 * stored rectangles from the outside in, and paintEvent draws from them. The first paint runs the
 * layout itself, so the setters may be called before the widget has its size. A separate helper at
 * the end pairs an image with a painter for off-screen drawing.
 */
#include "visualiser/formats/DibPreviewCtrl.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <qdrawutil.h>

#include <algorithm>

namespace stagora::vis {

namespace {

enum class Edge { None, Etched, Sunken, Bump, Raised };
// Must match what DrawEdge paints: a shade rectangle of line width 1 is one light and one dark
// line, and a Windows panel is two pixels wide.
constexpr int kEdgeWidth = 2;

Edge OuterEdge(unsigned style)
{
    switch (style & 0x0F) {
    case 5: return Edge::Etched;
    case 7: return Edge::Sunken;
    case 8: return Edge::Bump;
    case 9: return Edge::Raised;
    default: return Edge::None;
    }
}

Edge InnerEdge(unsigned style)
{
    switch (style & 0xF0) {
    case 0x50: return Edge::Etched;
    case 0x70: return Edge::Sunken;
    case 0x80: return Edge::Bump;
    case 0x90: return Edge::Raised;
    default: return Edge::None;
    }
}

// Draws the edge (when a painter is given) and shrinks the rectangle by its width.
void DrawEdge(QPainter* painter, QRect& rect, Edge edge, const QPalette& palette)
{
    if (edge == Edge::None)
        return;
    if (painter) {
        switch (edge) {
        case Edge::Etched: qDrawShadeRect(painter, rect, palette, true, 1, 0); break;
        case Edge::Bump: qDrawShadeRect(painter, rect, palette, false, 1, 0); break;
        case Edge::Sunken: qDrawWinPanel(painter, rect, palette, true); break;
        default: qDrawWinPanel(painter, rect, palette, false); break;
        }
    }
    // Shrinks with or without a painter, so layout and painting agree. A rectangle four pixels
    // wide or less ends with no positive width, which FitPicture tests for.
    rect.adjust(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth);
}

} // namespace

void DrawStyleEdge(QPainter* painter, QRect& rect, unsigned style, const QPalette& palette)
{
    DrawEdge(painter, rect, OuterEdge(style), palette);
}

CDibPreviewCtrl::CDibPreviewCtrl(QWidget* parent, unsigned style) : QWidget(parent), style_(style & 0x1FF) {}

CDibPreviewCtrl::~CDibPreviewCtrl() = default;

void CDibPreviewCtrl::SetFile(const QString& path)
{
    path_.clear();
    bitmap_.reset();
    // A null path just clears the preview; an empty one is stored but not loaded.
    if (!path.isNull()) {
        // Probing a file the user only pointed at: no box for what does not load.
        DibErrorReportsScope quiet(false);
        path_ = path;
        if (!path.isEmpty())
            bitmap_ = NewFromAnyFile(path);
    }
    UpdateLayout(false);
    update();
}

void CDibPreviewCtrl::SetFrameStyle(unsigned bits)
{
    const unsigned style = bits & 0x1FF;
    if (style == style_)
        return;
    style_ = style;
    // The outer edge may have appeared or gone, so frameRect_ is derived again too.
    UpdateLayout(true);
    update();
}

int CDibPreviewCtrl::GetTypeText(QString& text) const
{
    text = bitmap_ ? QStringLiteral("BMP") : QString();
    return bitmap_ ? 1 : 0;
}

QSize CDibPreviewCtrl::GetImageSize() const
{
    return bitmap_ ? QSize(bitmap_->width(), bitmap_->height()) : QSize(0, 0);
}

int CDibPreviewCtrl::GetBitCount() const { return bitmap_ ? bitmap_->bitCount() : 0; }

void CDibPreviewCtrl::UpdateLayout(bool newClientRect)
{
    if (newClientRect) {
        clientRect_ = rect();
        frameRect_ = clientRect_;
        DrawEdge(nullptr, frameRect_, OuterEdge(style_), palette());
    }
    // Both restart from the whole frame because FitPicture shrinks them in place; otherwise a
    // second fit would start from the first one's result.
    pictureFrameRect_ = frameRect_;
    pictureRect_ = frameRect_;
    DrawEdge(nullptr, pictureRect_, InnerEdge(style_), palette());
    FitPicture();
}

void CDibPreviewCtrl::FitPicture()
{
    if (!bitmap_)
        return;
    const int w = bitmap_->width(), h = bitmap_->height();
    const int W = pictureRect_.width(), H = pictureRect_.height();
    if (w < 1 || h < 1 || W < 1 || H < 1)
        return;
    const double ratio = double(w) / double(h);
    int slackX = 0, slackY = 0;
    // A 50x50 bitmap in a 200x100 area has ratio 1 against 2, so fitted is 100, slackX is 100 and
    // the picture starts 50 pixels in. The clamp keeps an extremely thin picture at least one
    // pixel across.
    if (double(W) / double(H) > ratio) {
        const int fitted = std::clamp(int(H * ratio), 1, W);
        slackX = W - fitted;
    } else {
        const int fitted = std::clamp(int(W / ratio), 1, H);
        slackY = H - fitted;
    }
    // Taking the same slack from both keeps the inner edge tight around the picture.
    for (QRect* r : {&pictureRect_, &pictureFrameRect_}) {
        r->translate(slackX / 2, slackY / 2);
        r->setSize(QSize(r->width() - slackX, r->height() - slackY));
    }
}

void CDibPreviewCtrl::resizeEvent(QResizeEvent*)
{
    UpdateLayout(true);
}

void CDibPreviewCtrl::changeEvent(QEvent* event)
{
    // Edge widths are fixed, so new colours need a repaint but no new layout.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

void CDibPreviewCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background: the face colour inside the outer edge, then the edge.
    if (!laidOut_) {
        UpdateLayout(true);
        laidOut_ = true;
    }
    painter.fillRect(frameRect_, palette().color(QPalette::Button));
    // DrawEdge shrinks the rectangle it gets, so it works on a copy and the stored layout
    // survives.
    QRect outer = clientRect_;
    DrawEdge(&painter, outer, OuterEdge(style_), palette());

    if (bitmap_)
        bitmap_->Draw(painter, pictureRect_, true);
    if (bitmap_ || (style_ & 0x100)) {
        QRect frame = pictureFrameRect_;
        DrawEdge(&painter, frame, InnerEdge(style_), palette());
    }
    if (!bitmap_ && (style_ & 0x100)) {
        const QRect& r = pictureRect_;
        const int right = r.x() + r.width(), bottom = r.y() + r.height();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawLine(r.topLeft(), QPoint(right, bottom));
        painter.drawLine(QPoint(r.x(), bottom - 1), QPoint(right, r.y() - 1));
    }
}

CMemoryDC::CMemoryDC(QPainter* templateDc, int width, int height, bool monochrome) : width_(width), height_(height)
{
    QSize size(std::max(width, 0), std::max(height, 0));
    QImage::Format format = QImage::Format_Mono;
    if (templateDc) {
        // The image covers the mapped area: 100x50 under a scale of 2 takes 200x100 pixels, while
        // width() and height() still report 100 and 50.
        size = templateDc->transform().mapRect(QRect(QPoint(0, 0), size)).size();
        const auto* device = templateDc->device();
        const auto* picture = device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)
                                                                              : nullptr;
        if (!monochrome)
            format = picture ? picture->format() : QImage::Format_RGB32;
    }
    image_ = QImage(size, format);
    // Tests the format and not the flag, because a monochrome template image leads here too.
    if (format == QImage::Format_Mono) {
        // A monochrome picture is filled by index: 1 is white in its table.
        image_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image_.fill(1);
    } else {
        image_.fill(Qt::white);
    }
    painter_.begin(&image_);
    if (templateDc)
        painter_.setTransform(templateDc->transform());
}

CMemoryDC::~CMemoryDC()
{
    // A zero width or height gives a null image, on which begin() fails, so the painter may be
    // inactive.
    if (painter_.isActive())
        painter_.end();
}

} // namespace stagora::vis
