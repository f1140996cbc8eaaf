#include "dmx/common/ui/ScreenPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace stagora {

namespace {

constexpr const char* kPlacementName = "stagoraScreenPlacement";

long long Overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : (long long)common.width() * common.height();
}

// Squared distance from the middle of r to the nearest point of area.
long long Distance(const QRect& r, const QRect& area)
{
    const QPoint c = r.center();
    const long long dx = c.x() < area.left() ? area.left() - c.x() : c.x() > area.right() ? c.x() - area.right() : 0;
    const long long dy = c.y() < area.top() ? area.top() - c.y() : c.y() > area.bottom() ? c.y() - area.bottom() : 0;
    return dx * dx + dy * dy;
}

// Where the window opens, from within the range of an int however far off
// the stored place was.
int Into(int start, int length, int areaStart, int areaLength)
{
    const long long last = (long long)areaStart + areaLength - length;
    return int(std::max<long long>(areaStart, std::min<long long>(start, last)));
}

// Menus, tool tips and drop-down lists are placed by the toolkit itself;
// only windows and dialogs come here.
bool Placeable(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen: break;
    default: return false;
    }
    // A maximised or full-screen window is the window system's to place;
    // a minimised one shows nothing.
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           !w->testAttribute(Qt::WA_DontShowOnScreen);
}

std::vector<ScreenArea> Screens()
{
    std::vector<ScreenArea> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back({s->geometry(), s->availableGeometry()});
    return screens;
}

class ScreenPlacement final : public QObject {
public:
    explicit ScreenPlacement(QObject* parent) : QObject(parent) { setObjectName(kPlacementName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && watched->isWindowType()) {
            // Drawn at last: the window manager has put it where it places
            // windows the program left to it, and its frame is known.
            if (QWidget* w = openingWidgetOf(static_cast<QWindow*>(watched)); w && w->windowHandle()->isExposed()) {
                opening_.removeAll(w);
                place(w);
            }
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type == QEvent::Hide) {
            opening_.removeAll(w);
            return false;
        }
        // A move or size the program makes while the window is shown; one
        // made while it is hidden is seen at its showing. What the window
        // system reports comes spontaneous: the operator's drag, which is
        // left alone, and while a window opens, the places a window manager
        // passes through, which are seen once it is drawn.
        if (event->spontaneous())
            return false;
        if (type == QEvent::Show) {
            if (!opening_.contains(w))
                opening_.append(w);
            place(w);
        } else if ((type == QEvent::Move || type == QEvent::Resize) && w->isVisible()) {
            place(w);
        }
        return false;
    }

private:
    void place(QWidget* w)
    {
        if (placing_.contains(w))
            return;
        placing_.append(w);
        KeepOnScreen(w);
        placing_.removeAll(w);
        placing_.removeAll(nullptr);
    }
    QWidget* openingWidgetOf(const QWindow* window)
    {
        opening_.removeAll(nullptr);
        for (const QPointer<QWidget>& w : opening_)
            if (w->windowHandle() == window)
                return w;
        return nullptr;
    }

    // The windows being moved now: their own move comes back here.
    QList<QPointer<QWidget>> placing_;
    // Shown and not yet drawn.
    QList<QPointer<QWidget>> opening_;
};

} // namespace

QRect AreaForWindow(const QRect& frame, const std::vector<ScreenArea>& screens)
{
    const ScreenArea* best = nullptr;
    long long bestOverlap = 0;
    for (const ScreenArea& s : screens) {
        const long long o = Overlap(frame, s.geometry);
        if (o > bestOverlap) {
            bestOverlap = o;
            best = &s;
        }
    }
    if (!best) {
        long long nearest = std::numeric_limits<long long>::max();
        for (const ScreenArea& s : screens) {
            const long long d = Distance(frame, s.geometry);
            if (d < nearest) {
                nearest = d;
                best = &s;
            }
        }
    }
    return best ? best->available : QRect();
}

QRect FitInside(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    return QRect(Into(frame.x(), width, area.x(), area.width()), Into(frame.y(), height, area.y(), area.height()),
                 width, height);
}

bool KeepOnScreen(QWidget* w)
{
    if (!w || !w->isWindow() || !Placeable(w))
        return false;
    const QRect frame = w->frameGeometry();
    const QRect area = AreaForWindow(frame, Screens());
    QRect fitted = FitInside(frame, area);
    if (fitted == frame)
        return false;
    if (fitted.size() != frame.size()) {
        // The frame's edges stay as they are; a window that cannot be made
        // that small keeps its least size, its top left corner in the area.
        w->resize(w->width() - (frame.width() - fitted.width()), w->height() - (frame.height() - fitted.height()));
        fitted = FitInside(QRect(fitted.topLeft(), w->frameGeometry().size()), area);
    }
    if (w->frameGeometry().topLeft() != fitted.topLeft())
        w->move(fitted.topLeft());
    return true;
}

void InstallScreenPlacement()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kPlacementName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ScreenPlacement(app));
}

} // namespace stagora
