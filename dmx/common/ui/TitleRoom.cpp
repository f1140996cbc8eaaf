#include "dmx/common/ui/TitleRoom.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace stagora {

namespace {

constexpr const char* kTitleRoomName = "stagoraTitleRoom";

bool HasTitleBar(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: break;
    default: return false;
    }
    return !(w->windowFlags() & Qt::FramelessWindowHint) &&
           !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           !w->testAttribute(Qt::WA_DontShowOnScreen);
}

void Widen(QWidget* w)
{
    if (!w->isVisible() || !HasTitleBar(w))
        return;
    int room = TitleRoom(w->windowTitle(), QApplication::font());
    if (const QScreen* screen = w->screen())
        room = std::min(room, screen->availableGeometry().width() - (w->frameGeometry().width() - w->width()));
    if (w->width() >= room)
        return;
    // A window of a fixed size (a message box sizes itself so) stays fixed,
    // at the new width.
    const bool fixed = w->minimumWidth() >= w->width();
    if (w->maximumWidth() < room)
        w->setMaximumWidth(room);
    if (fixed)
        w->setMinimumWidth(room);
    w->resize(room, w->height());
}

class TitleRoomFilter final : public QObject {
public:
    explicit TitleRoomFilter(QObject* parent) : QObject(parent) { setObjectName(kTitleRoomName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::WindowTitleChange) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type == QEvent::WindowTitleChange) {
            Widen(w);
            return false;
        }
        // After the window's own showing, which may size it (a message box
        // does so there).
        if (!event->spontaneous())
            QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
                if (w)
                    Widen(w);
            });
        return false;
    }
};

} // namespace

int TitleRoom(const QString& title, const QFont& font)
{
    if (title.isEmpty())
        return 0;
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon and up to three buttons, each about as wide as the bar is
    // high, and a gap at either end of the text.
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(title) + 4 * bar + 2 * metrics.averageCharWidth();
}

void InstallTitleRoom()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kTitleRoomName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new TitleRoomFilter(app));
}

} // namespace stagora
