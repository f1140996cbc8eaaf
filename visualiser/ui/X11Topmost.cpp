#include "visualiser/ui/X11Topmost.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef STAGORA_VISUALISER_X11
#include "platform/x11/X11Desktop.h"
#endif

namespace stagora::vis {

std::optional<bool> X11WindowAbove(const QWidget& window)
{
#ifdef STAGORA_VISUALISER_X11
    // The platform window's own id: it may have been made again since the
    // widget learnt its id (a change of flags does that).
    const QWindow* handle = window.windowHandle();
    if (QGuiApplication::platformName() != "xcb" || !handle || !handle->handle())
        return std::nullopt;
    static x11::Desktop desktop;
    if (!desktop.connected())
        return std::nullopt;
    return desktop.keptAbove(x11::WindowId(handle->winId()));
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace stagora::vis
