#include "visualiser/ui/X11Topmost.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef STAGORA_VISUALISER_X11
#include "platform/x11/X11Desktop.h"
#endif

namespace stagora::vis {

std::optional<bool> X11WindowAbove(const QWidget& window)
{
#ifdef STAGORA_VISUALISER_X11
    if (QGuiApplication::platformName() != "xcb" || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    static x11::Desktop desktop;
    if (!desktop.connected())
        return std::nullopt;
    return desktop.keptAbove(x11::WindowId(window.winId()));
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace stagora::vis
