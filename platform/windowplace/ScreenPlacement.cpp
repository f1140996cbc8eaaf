#include "platform/windowplace/ScreenPlacement.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef STAGORA_WINDOW_PLACE_X11
#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace stagora {

namespace {

constexpr const char* kPlacementName = "stagoraScreenPlacement";
// Where the program last asked a window not yet framed to have its own top
// left corner (PlaceWindowItself).
constexpr const char* kOwnCornerName = "stagoraOwnCorner";
// The size the program last asked a window not yet framed to have with its
// frame (PlaceFrame).
constexpr const char* kFrameSizeName = "stagoraFrameSize";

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

// A size report of the window system: the window and its new size.
struct SizeReport {
    std::uint32_t window = 0;
    QSize size;
};

// The size report `message` holds, if it is one.
std::optional<SizeReport> SizeReportIn(const QByteArray& type, const void* message)
{
#ifdef STAGORA_WINDOW_PLACE_X11
    if (type != "xcb_generic_event_t")
        return std::nullopt;
    // Sent by the server or, for an ask it answers without a change, by the
    // window manager.
    if ((static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
        return std::nullopt;
    const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
    return SizeReport{configure->window, QSize(configure->width, configure->height)};
#else
    Q_UNUSED(type);
    Q_UNUSED(message);
    return std::nullopt;
#endif
}

// The window `w` stands in, as the window system names and sizes it, where
// that is X.
std::optional<SizeReport> NativeSize(const QWidget* w)
{
#ifdef STAGORA_WINDOW_PLACE_X11
    const QWindow* window = w ? w->windowHandle() : nullptr;
    if (!window || !window->handle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return SizeReport{std::uint32_t(window->winId()),
                      QSize(int(std::lround(w->width() * ratio)), int(std::lround(w->height() * ratio)))};
#else
    Q_UNUSED(w);
    return std::nullopt;
#endif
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

// The frame round the window where the program last put it: the frame's
// edges as the window system has them now. The window's own record of its
// edges is brought up to date only by its next move, and a window manager
// gives a window its frame only after it is shown.
QRect FrameOf(const QWidget* w)
{
    const QWindow* window = w->windowHandle();
    return window && window->handle() ? w->geometry().marginsAdded(window->frameMargins()) : w->frameGeometry();
}

// A frame is known once the window system reports its edges; a window
// without decoration, and any window where no window manager frames them
// (the offscreen platform), has none to wait for.
bool FrameKnown(const QWidget* w)
{
    const QWindow* window = w->windowHandle();
    if (!window || !window->handle() || (w->windowFlags() & Qt::FramelessWindowHint) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    // While the manager reparents the window, the edges read from the
    // window system can be those of a passing state: a frame round the
    // window it does not hold.
    const QMargins edges = window->frameMargins();
    return !edges.isNull() && edges.left() >= 0 && edges.top() >= 0 && edges.right() >= 0 && edges.bottom() >= 0;
}

// w's frame as the window system has it now. The toolkit's record of a
// window's place reads as the place last asked for until the server's
// answer comes back, and the window manager may yet move the window.
std::optional<QRect> ServerFrame(const QWidget* w)
{
#ifdef STAGORA_WINDOW_PLACE_X11
    const auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x)
        return FrameOf(w);
    const auto f = x11::ManagerFrame(x->connection(), x11::WindowId(w->windowHandle()->winId()));
    return f ? std::optional<QRect>(QRect(f->x, f->y, f->width, f->height)) : std::nullopt;
#else
    return FrameOf(w);
#endif
}

// Puts w's frame with its top left corner at `corner`. A framed window is
// put there itself, inside its frame's edges: the toolkit leaves where a
// frame's corner goes to the window manager, which may take it for the
// window's own; and while the window manager frames a window, what the
// window system reports of its place passes through steps on the way.
void MoveFrameTo(QWidget* w, QPoint corner, std::optional<QSize> size = std::nullopt)
{
    QWindow* window = w->windowHandle();
    const QMargins edges = window && window->handle() ? window->frameMargins() : QMargins();
    // The size goes with the place: the window system's record of the
    // size may still be one the program has since changed, and a move
    // carrying it would undo that change unseen.
    if (w->isVisible() && !edges.isNull())
        window->setGeometry(QRect(corner + QPoint(edges.left(), edges.top()), size.value_or(w->size())));
    else
        w->move(corner);
}

// Whether the place the window was last asked for is its own corner rather
// than its frame's: asked by PlaceWindowItself, and not moved since. Asked
// once: the ask is forgotten here.
bool TakeOwnCornerAsk(QWidget* w)
{
    const QVariant corner = w->property(kOwnCornerName);
    if (!corner.isValid())
        return false;
    w->setProperty(kOwnCornerName, QVariant());
    return corner.toPoint() == w->geometry().topLeft();
}

// The size of frame and window together last asked by PlaceFrame, while
// the window stands in for its frame at that size. Asked once: the ask is
// forgotten here.
std::optional<QSize> TakeFrameSizeAsk(QWidget* w)
{
    const QVariant size = w->property(kFrameSizeName);
    if (!size.isValid())
        return std::nullopt;
    w->setProperty(kFrameSizeName, QVariant());
    return size.toSize() == w->size() ? std::optional<QSize>(size.toSize()) : std::nullopt;
}

class ScreenPlacement final : public QObject {
public:
    explicit ScreenPlacement(QObject* parent) : QObject(parent) { setObjectName(kPlacementName); }

    // The window's own corner w is on its way to, while it opens from a
    // place asked for the window itself: until the frame is known and the
    // window put there, the window system reads out passing places.
    std::optional<QPoint> ownCornerOnTheWay(const QWidget* w) const
    {
        for (const Opening& o : opening_)
            if (o.widget == w && o.asked && o.ownCorner)
                return o.asked;
        return std::nullopt;
    }
    ~ScreenPlacement() override
    {
        if (watching_ && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(&sizes_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && watched->isWindowType()) {
            // Drawn at last: the window manager has put it where it places
            // windows the program left to it, and has framed it.
            if (Opening* o = openingOf(static_cast<QWindow*>(watched)); o && o->widget->windowHandle()->isExposed())
                framed(*o);
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type == QEvent::Hide) {
            forget(w);
            return false;
        }
        // What the window system reports comes spontaneous: the operator's
        // drag, which is left alone, and while a window opens, the places a
        // window manager passes through as it frames the window, which are
        // looked at again until the frame is known.
        if (event->spontaneous()) {
            if (type == QEvent::Move || type == QEvent::Resize)
                if (Opening* o = openingOf(w->windowHandle()))
                    framed(*o);
            return false;
        }
        // A move or size the program makes while the window is shown; one
        // made while it is hidden is seen at its showing.
        if (type == QEvent::Show) {
            forget(w);
            // One whose frame is still to come is placed once it is known.
            const bool ownCorner = TakeOwnCornerAsk(w);
            const std::optional<QSize> frameSize = TakeFrameSizeAsk(w);
            if (!FrameKnown(w))
                opening_.append({w, w->testAttribute(Qt::WA_Moved) ? std::optional<QPoint>(w->pos()) : std::nullopt,
                                 ownCorner, frameSize});
            else
                placeFramed(w, frameSize);
        } else if ((type == QEvent::Move || type == QEvent::Resize) && w->isVisible()) {
            if (type == QEvent::Resize && !placing_.contains(w))
                resizing(w);
            // Before the frame is known the toolkit puts the window itself
            // where the frame's corner was asked for; the frame goes there
            // once it is known.
            if (Opening* o = openingOf(w->windowHandle())) {
                if (type == QEvent::Move && !placing_.contains(w)) {
                    o->asked = w->pos();
                    o->ownCorner = TakeOwnCornerAsk(w);
                    o->frameSize.reset();
                } else if (type == QEvent::Resize && !placing_.contains(w)) {
                    o->frameSize = TakeFrameSizeAsk(w);
                }
            } else {
                place(w);
            }
        }
        return false;
    }

private:
    struct Opening {
        QPointer<QWidget> widget;
        // Where the program asked the frame's top left corner to be, or,
        // with ownCorner, the window's own corner inside the frame.
        std::optional<QPoint> asked;
        bool ownCorner = false;
        // The size asked of frame and window together (PlaceFrame).
        std::optional<QSize> frameSize;
    };

    // A size the program asked of a shown window, until the window system
    // reports that size. The toolkit sends a size with the place it last
    // had for the window itself, which can be a place the window has left
    // since (a report that crossed a move, or, as the window manager takes
    // the window in, the frame's corner taken for the window's own): the
    // window would be put back there, off the screen as like as not; and a
    // window sized while it opens is not fitted to the screen by the rule
    // that puts its frame at its place. Once the size has come, the window
    // is held to the screen where it stands.
    struct Resizing {
        QPointer<QWidget> widget;
        std::uint32_t id = 0;
        QSize size;
        // The size asked, as the program counts it.
        QSize asked;
    };

    // The size w is to keep as the rule places it while it opens: the size
    // last asked that the window system has not reported yet, since a
    // report that crossed the ask says otherwise; else the size its window
    // was last given. The widget's record of it can lag: now and then a
    // report reaches the toolkit's window and not the widget in it.
    QSize sizeToKeep(const QWidget* w) const
    {
        for (const Resizing& r : resizing_)
            if (r.widget == w)
                return r.asked;
        const QWindow* window = w->windowHandle();
        return window && window->handle() ? window->geometry().size() : w->size();
    }

    void resizing(QWidget* w)
    {
        const std::optional<SizeReport> native = NativeSize(w);
        if (!native || !Placeable(w))
            return;
        if (!watching_) {
            QCoreApplication::instance()->installNativeEventFilter(&sizes_);
            watching_ = true;
        }
        resizing_.removeIf([native](const Resizing& r) { return !r.widget || r.id == native->window; });
        resizing_.append({w, native->window, native->size, w->size()});
    }
    // The window system has reported `size` for the window `id`.
    void sizeCame(std::uint32_t id, QSize size)
    {
        for (qsizetype i = 0; i < resizing_.size(); ++i) {
            if (resizing_[i].id != id || resizing_[i].size != size)
                continue;
            const QPointer<QWidget> widget = resizing_[i].widget;
            resizing_.removeAt(i);
            // Looked at once the report is handled: the window manager
            // moves the frame as it gives the size.
            QMetaObject::invokeMethod(this, [this, widget] { keepResizedOnScreen(widget); }, Qt::QueuedConnection);
            return;
        }
    }
    void keepResizedOnScreen(QWidget* w)
    {
        if (!w || !w->isVisible() || placing_.contains(w) || !Placeable(w))
            return;
        const std::optional<QRect> frame = ServerFrame(w);
        if (!frame)
            return;
        const QRect fitted = FitInside(*frame, AreaForWindow(*frame, Screens()));
        if (fitted == *frame)
            return;
        placing_.append(w);
        // Larger than the screen: smaller by what the frame stands out.
        if (fitted.size() != frame->size())
            w->resize(w->width() - (frame->width() - fitted.width()), w->height() - (frame->height() - fitted.height()));
        MoveFrameTo(w, fitted.topLeft());
        placing_.removeAll(w);
    }

    class SizeReports final : public QAbstractNativeEventFilter {
    public:
        explicit SizeReports(ScreenPlacement& rule) : rule_(rule) {}
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            if (!rule_.resizing_.isEmpty())
                if (const std::optional<SizeReport> report = SizeReportIn(type, message))
                    rule_.sizeCame(report->window, report->size);
            return false;
        }

    private:
        ScreenPlacement& rule_;
    };

    void framed(Opening& o)
    {
        QWidget* w = o.widget;
        if (!FrameKnown(w))
            return;
        const std::optional<QRect> frame = ServerFrame(w);
        if (!frame)
            return;
        if (o.asked) {
            QPoint corner = *o.asked;
            if (o.ownCorner) {
                const QMargins edges = w->windowHandle()->frameMargins();
                corner -= QPoint(edges.left(), edges.top());
            }
            const QRect asked(corner, o.frameSize.value_or(frame->size()));
            const QRect fitted = FitInside(asked, AreaForWindow(asked, Screens()));
            const QPoint want = fitted.topLeft();
            if (frame->topLeft() != want || o.frameSize) {
                // Looked at again at the window system's next report, until
                // the frame is where it was asked to be. A size asked with
                // the frame is what its edges leave, given once.
                QSize own = sizeToKeep(w);
                if (o.frameSize) {
                    const QMargins edges = w->windowHandle()->frameMargins();
                    own = fitted.size().shrunkBy(edges).expandedTo(QSize(1, 1));
                    o.frameSize.reset();
                }
                placing_.append(w);
                MoveFrameTo(w, want, own);
                placing_.removeAll(w);
                return;
            }
        }
        // The window's own place, which the rule and the window's owner read,
        // is brought to the frame by the report of it that is still to come;
        // until then a move is the window manager's, not the operator's.
        if (FrameOf(w).topLeft() != frame->topLeft()) {
            // Now and then the report reaches the toolkit's window and not
            // the widget in it, which would wait for it for good: the
            // widget is told where its window is.
            // Told in the window's own terms: the widget's record of its
            // frame may not be known yet.
            const QMargins edges = w->windowHandle()->frameMargins();
            const QRect own(frame->topLeft() + QPoint(edges.left(), edges.top()), sizeToKeep(w));
            if (w->windowHandle()->geometry().topLeft() != own.topLeft())
                return;
            placing_.append(w);
            w->setGeometry(own);
            placing_.removeAll(w);
            if (FrameOf(w).topLeft() != frame->topLeft())
                return;
        }
        forget(w);
        place(w);
    }
    // Shown with its frame known at once: a size asked with the frame is
    // what its edges leave.
    void placeFramed(QWidget* w, std::optional<QSize> frameSize)
    {
        const QMargins edges = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        if (frameSize && !edges.isNull()) {
            placing_.append(w);
            w->resize(frameSize->shrunkBy(edges).expandedTo(QSize(1, 1)));
            placing_.removeAll(w);
        }
        place(w);
    }
    void place(QWidget* w)
    {
        if (placing_.contains(w))
            return;
        placing_.append(w);
        KeepOnScreen(w);
        placing_.removeAll(w);
        placing_.removeAll(nullptr);
    }
    Opening* openingOf(const QWindow* window)
    {
        opening_.removeIf([](const Opening& o) { return !o.widget; });
        for (Opening& o : opening_)
            if (window && o.widget->windowHandle() == window)
                return &o;
        return nullptr;
    }
    void forget(const QWidget* w)
    {
        opening_.removeIf([w](const Opening& o) { return !o.widget || o.widget == w; });
    }

    // The windows being moved now: their own move comes back here.
    QList<QPointer<QWidget>> placing_;
    // Shown, and their frame not known yet.
    QList<Opening> opening_;
    // Sized by the program, the size not reported yet.
    QList<Resizing> resizing_;
    SizeReports sizes_{*this};
    bool watching_ = false;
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
    const QRect frame = FrameOf(w);
    const QRect area = AreaForWindow(frame, Screens());
    QRect fitted = FitInside(frame, area);
    if (fitted == frame)
        return false;
    if (fitted.size() != frame.size()) {
        // The frame's edges stay as they are; a window that cannot be made
        // that small keeps its least size, its top left corner in the area.
        w->resize(w->width() - (frame.width() - fitted.width()), w->height() - (frame.height() - fitted.height()));
        fitted = FitInside(QRect(fitted.topLeft(), FrameOf(w).size()), area);
    }
    if (FrameOf(w).topLeft() != fitted.topLeft())
        MoveFrameTo(w, fitted.topLeft());
    return true;
}

void PlaceWindowItself(QWidget* w, const QRect& rect)
{
    // Where the frame is known, the toolkit puts the window itself there;
    // until it is, the rule does once it is. Noted before the move, which
    // the rule sees at once when the window is shown.
    if (!w->isVisible() || !FrameKnown(w))
        w->setProperty(kOwnCornerName, rect.topLeft());
    w->setGeometry(rect);
}

void PlaceFrame(QWidget* w, const QRect& rect)
{
    const QWindow* window = w->windowHandle();
    const bool framed = window && window->handle() && FrameKnown(w);
    if (framed && (!window->frameMargins().isNull() || w->isVisible())) {
        const QRect own = rect.marginsRemoved(window->frameMargins());
        PlaceWindowItself(w, QRect(own.topLeft(), own.size().expandedTo(QSize(1, 1))));
        return;
    }
    // Noted before the size, which the rule sees at once while the window
    // opens; shown, the rule takes the frame's edges off once they are known.
    w->setProperty(kFrameSizeName, rect.size());
    w->move(rect.topLeft());
    w->resize(rect.size());
}

QRect OwnPlace(const QWidget* w)
{
    if (const auto* rule = QCoreApplication::instance()
                               ? QCoreApplication::instance()->findChild<const ScreenPlacement*>(
                                     kPlacementName, Qt::FindDirectChildrenOnly)
                               : nullptr)
        if (const std::optional<QPoint> corner = rule->ownCornerOnTheWay(w))
            return QRect(*corner, w->size());
    // The frame's edges as the window has them: the widget's record of its
    // frame is brought up to date only by a later move, and until then can
    // read as no frame at all (a window put back where it was, unmoved).
    const QWindow* window = w->windowHandle();
    const QPoint edges = window && window->handle()
                             ? QPoint(window->frameMargins().left(), window->frameMargins().top())
                             : w->geometry().topLeft() - w->pos();
    return QRect(FramePlace(w) + edges, w->size());
}

bool OperatorsMove(const QWidget* w, const QEvent* event)
{
    const QWindow* window = w->windowHandle();
    return event->spontaneous() && w->isVisible() && window && window->isExposed() &&
           !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QPoint FramePlace(const QWidget* w)
{
    const QWindow* window = w->windowHandle();
    if (window && window->handle() && QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const std::optional<QRect> frame = ServerFrame(w))
            return frame->topLeft();
    return w->pos();
}

void InstallScreenPlacement()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kPlacementName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ScreenPlacement(app));
}

class SizeAsk::Watch final : public QAbstractNativeEventFilter {
public:
    explicit Watch(const QWidget* w) : widget_(w) {}
    ~Watch() override
    {
        if (installed_ && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void asked()
    {
        const std::optional<SizeReport> native = NativeSize(widget_);
        if (!native)
            return;
        if (!installed_) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            installed_ = true;
        }
        id_ = native->window;
        size_ = native->size;
    }
    bool onItsWay() const { return size_.has_value(); }
    void forget() { size_.reset(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (size_)
            if (const std::optional<SizeReport> report = SizeReportIn(type, message))
                if (report->window == id_ && report->size == *size_)
                    size_.reset();
        return false;
    }

private:
    QPointer<const QWidget> widget_;
    bool installed_ = false;
    std::uint32_t id_ = 0;
    std::optional<QSize> size_;
};

SizeAsk::SizeAsk(const QWidget* window) : watch_(std::make_unique<Watch>(window)) {}
SizeAsk::~SizeAsk() = default;

void SizeAsk::asked()
{
    watch_->asked();
}

bool SizeAsk::onItsWay() const
{
    return watch_->onItsWay();
}

void SizeAsk::forget()
{
    watch_->forget();
}

} // namespace stagora
