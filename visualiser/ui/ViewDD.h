#pragma once
// A view that draws its pictures itself instead of through the window
// system's painting. Its primary surface is the widget's own screen picture
// (32 bits per pixel, red, green and blue masks 0xFF0000, 0xFF00, 0xFF); a
// present copies a rectangle of an off-screen surface into it, clipped to the
// window, and repaints that rectangle. Displays here are never 8 bits deep,
// so the view never has a palette.

#include "visualiser/PixelImage.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/ui/PopupMenu.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::vis {

// What a lock of the primary surface tells of it.
struct SurfaceDescription {
    std::uint32_t size = 108;
    std::uint32_t flags = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

// The widget's screen picture as a surface the drawing layer can copy into.
class CScreenSurface : public CPixelImage {
public:
    static constexpr std::uint32_t kBitCount = 32;
    static constexpr std::uint32_t kRedMask = 0xFF0000, kGreenMask = 0xFF00, kBlueMask = 0xFF;

    CScreenSurface(std::int32_t width, std::int32_t height);
    const QImage& Picture() const { return picture_; }

private:
    QImage picture_;
};

// The wait cursor while an object of this lives (the view's long steps).
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Keeps every copy to the primary surface inside the view's window.
struct CWindowClipper {
    QWidget* Window = nullptr;
};

class CViewDD : public QWidget, public CPresentTarget, public MenuOwner {
public:
    explicit CViewDD(QWidget* parent = nullptr);
    ~CViewDD() override;

    // The primary surface and its clipper; false (and nothing kept) on failure.
    bool CreateSurfaces();
    void ReleaseSurfaces();
    bool GetSurfaceDescription(SurfaceDescription& description);
    // True without a palette, which is always so here.
    bool RealizeViewPalette();

    // Surfaces, then the window to the front and the view's update.
    virtual void OnInitialUpdate();
    // The platform view's update: repaint.
    virtual void OnUpdate();
    // A context-menu request at a screen point; nothing here.
    virtual void OnContextMenuAt(std::int32_t x, std::int32_t y);

    // Popup menus of the application's catalogue at a screen point; the
    // first works for this view, the second for the window it sits in.
    int ShowMenuByName(std::int32_t x, std::int32_t y, const std::string& name, int subIndex, bool update);
    int ShowMenuByNumber(std::int32_t x, std::int32_t y, int number, int subIndex, bool update);

    // MenuOwner: nothing here; a derived view adds its commands.
    void UpdateMenuItems(QMenu& menu) override;
    void OnMenuCommand(int command) override;

    // CPresentTarget: area (client pixels) of surface onto the screen picture.
    void Present(CDDSurface& surface, const SpotRect& area) override;

    std::int32_t SurfacesReady = 0;
    std::unique_ptr<CScreenSurface> PrimarySurface;
    CScreenSurface* PrimarySurface2 = nullptr;
    std::unique_ptr<CWindowClipper> WindowClipper;
    void* Palette = nullptr;
    // Presents made, for a look from outside.
    std::int32_t Presents = 0;

protected:
    // The primary surface of the window's size; none when it cannot be had.
    virtual std::unique_ptr<CScreenSurface> CreatePrimarySurface();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace stagora::vis
