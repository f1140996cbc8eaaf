/*
 * Keeps a 32-bit picture the size of the widget, takes finished rectangles from the drawing layer
 * into it and paints the window from it. CreateSurfaces has to succeed first: until then Present
 * just counts and paintEvent draws nothing. Afterwards Present copies a clipped rectangle and asks
 * for a repaint, and paintEvent later puts those pixels on the window. PrimarySurface owns the
 * picture and PrimarySurface2 is the plain pointer the drawing paths test and use, so both change
 * together.
 */
#include "visualiser/ui/ViewDD.h"

#include "visualiser/DrawReports.h"
#include "visualiser/SpotRefs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace stagora::vis {

namespace {

void Report(const char* text, std::int32_t code) { ReportMessage("cviewdd", __LINE__, text, code, kLevelWarning); }

} // namespace

// Qt stacks override cursors, so these may nest, but each set needs exactly one restore; a copy
// would restore twice.
CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

// A side of 0 becomes 1, because a QImage without area is null and an empty widget would get no
// surface.
CScreenSurface::CScreenSurface(std::int32_t width, std::int32_t height)
    : CPixelImage(width, height, 0, 0), picture_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
    if (picture_.isNull())
        return;
    picture_.fill(Qt::black);
    Width = picture_.width();
    Height = picture_.height();
    BytesPerPixel = int(kBitCount / 8);
    Pitch = int(picture_.bytesPerLine());
    // These point into picture_'s own memory, so picture_ must not be replaced or resized while
    // the surface lives.
    Bits = Cursor = picture_.bits();
    Valid = 1;
}

CViewDD::CViewDD(QWidget* parent) : QWidget(parent)
{
    // The picture is always painted over completely: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CViewDD::~CViewDD() { ReleaseSurfaces(); }

std::unique_ptr<CScreenSurface> CViewDD::CreatePrimarySurface()
{
    auto surface = std::make_unique<CScreenSurface>(width(), height());
    if (!surface->Valid)
        return nullptr;
    return surface;
}

bool CViewDD::CreateSurfaces()
{
    ReleaseSurfaces();
    PrimarySurface = CreatePrimarySurface();
    if (!PrimarySurface) {
        Report("Create Surface failed.", kDrawOutOfVideoMemory);
        ReleaseSurfaces();
        return false;
    }
    PrimarySurface2 = PrimarySurface.get();
    WindowClipper = std::make_unique<CWindowClipper>();
    WindowClipper->Window = this;
    // A 32-bit display: no palette to build.
    SurfacesReady = 1;
    return true;
}

void CViewDD::ReleaseSurfaces()
{
    SurfacesReady = 0;
    Palette = nullptr;
    WindowClipper.reset();
    // Cleared before the owner below frees what it points at.
    PrimarySurface2 = nullptr;
    PrimarySurface.reset();
}

bool CViewDD::GetSurfaceDescription(SurfaceDescription& description)
{
    description = SurfaceDescription {};
    if (!PrimarySurface2 || !PrimarySurface2->Lock(0)) {
        Report("Lock failed.", kDrawInvalidParams);
        return false;
    }
    description.width = PrimarySurface2->Width;
    description.height = PrimarySurface2->Height;
    description.pitch = PrimarySurface2->Pitch;
    description.bitCount = CScreenSurface::kBitCount;
    description.redMask = CScreenSurface::kRedMask;
    description.greenMask = CScreenSurface::kGreenMask;
    description.blueMask = CScreenSurface::kBlueMask;
    // When the unlock fails the fields are already filled although false is returned.
    if (!PrimarySurface2->Unlock()) {
        Report("Unlock failed.", kDrawInvalidParams);
        return false;
    }
    return true;
}

bool CViewDD::RealizeViewPalette() { return true; }

void CViewDD::OnInitialUpdate()
{
    {
        CWaitCursor wait;
        CreateSurfaces();
    }
    activateWindow();
    OnUpdate();
}

void CViewDD::OnUpdate() { update(); }

void CViewDD::OnContextMenuAt(std::int32_t, std::int32_t) {}

void CViewDD::UpdateMenuItems(QMenu&) {}

void CViewDD::OnMenuCommand(int) {}

int CViewDD::ShowMenuByName(std::int32_t x, std::int32_t y, const std::string& name, int subIndex, bool update)
{
    CPopupMenu menu(name, subIndex);
    return menu.Show(this, x, y, update);
}

int CViewDD::ShowMenuByNumber(std::int32_t x, std::int32_t y, int number, int subIndex, bool update)
{
    CPopupMenu menu(number, subIndex);
    // The owner is null when there is no parent or the parent is no MenuOwner.
    return menu.Show(dynamic_cast<MenuOwner*>(parentWidget()), x, y, update);
}

void CViewDD::Present(CDDSurface& surface, const SpotRect& area)
{
    ++Presents;
    if (!PrimarySurface2 || RectEmpty(area))
        return;
    // The clipper: only what lies inside the window reaches the screen.
    const SpotRect shown = RectIntersection(area, {0, 0, PrimarySurface2->Width, PrimarySurface2->Height});
    if (RectEmpty(shown))
        return;
    // With a 100 by 80 picture, an area of 90, 70, 120, 100 is cut to 90, 70, 100, 80, so w and h
    // are 10.
    const std::int32_t w = shown.right - shown.left, h = shown.bottom - shown.top;
    // A failed copy asks for no repaint; update queues one, so nothing is painted inside this
    // call.
    if (surface.CopyTo(shown.left, shown.top, w, h, PrimarySurface2, shown.left, shown.top))
        update(shown.left, shown.top, w, h);
}

void CViewDD::paintEvent(QPaintEvent* event)
{
    if (!PrimarySurface2)
        return;
    QPainter dc(this);
    const QRect r = event->rect();
    dc.drawImage(r.topLeft(), PrimarySurface2->Picture(), r);
}

void CViewDD::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The screen picture follows the window; the view repaints it whole.
    if (SurfacesReady)
        if (auto surface = CreatePrimarySurface()) {
            // A failed creation keeps the old surface. This assignment frees it, so
            // PrimarySurface2 dangles until the next line. The new picture starts black and takes
            // over none of the old pixels.
            PrimarySurface = std::move(surface);
            PrimarySurface2 = PrimarySurface.get();
        }
}

void CViewDD::contextMenuEvent(QContextMenuEvent* event)
{
    // Screen coordinates stay signed: a screen left of or above the first
    // one gives negative numbers.
    OnContextMenuAt(event->globalPos().x(), event->globalPos().y());
}

void CViewDD::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        RealizeViewPalette();
}

} // namespace stagora::vis
