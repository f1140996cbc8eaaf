#pragma once
// A control that previews a bitmap file (plain or packed) scaled to fit,
// centred with its proportions kept, inside up to two edges its style picks.

#include "visualiser/formats/Dib.h"

#include <QRect>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace stagora::vis {

class CDibPreviewCtrl : public QWidget {
public:
    // Style bits: 0-3 the outer edge (5 etched, 7 sunken, 8 bump, 9 raised),
    // 4-7 the inner edge (0x50, 0x70, 0x80, 0x90), 0x100 a cross when empty.
    explicit CDibPreviewCtrl(QWidget* parent = nullptr, unsigned style = 0);
    ~CDibPreviewCtrl() override;

    void SetFile(const QString& path);
    void SetFrameStyle(unsigned bits);
    int GetTypeText(QString& text) const;
    QSize GetImageSize() const;
    int GetBitCount() const;

    unsigned frameStyle() const { return style_; }
    QRect clientRect() const { return clientRect_; }
    QRect frameRect() const { return frameRect_; }
    QRect pictureFrameRect() const { return pictureFrameRect_; }
    QRect pictureRect() const { return pictureRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateLayout(bool newClientRect);
    void FitPicture();

    QString path_;
    std::unique_ptr<CDib> bitmap_;
    unsigned style_ = 0;
    QRect clientRect_, frameRect_, pictureFrameRect_, pictureRect_;
    bool laidOut_ = false;
};

// The edge the low four bits of a window style pick (5 etched, 7 sunken,
// 8 bump, 9 raised, any other none), drawn when a painter is given; the
// rectangle shrinks by the edge's width.
void DrawStyleEdge(QPainter* painter, QRect& rect, unsigned style, const QPalette& palette);

// An off-screen drawing context with its own picture: in the template's
// format and transform, or monochrome when asked or without a template.
class CMemoryDC {
public:
    CMemoryDC(QPainter* templateDc, int width, int height, bool monochrome = false);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    QPainter& dc() { return painter_; }
    const QImage& image() const { return image_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    QImage image_;
    QPainter painter_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace stagora::vis
