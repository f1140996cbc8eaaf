#include "dmx/common/ui/TitleRoom.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

QMargins FrameMargins(const QWidget* w)
{
    const QRect frame = w->frameGeometry(), inside = w->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// The frame the window manager puts round w: its own once framed, before
// that the one round another shown window of the program (a manager frames
// them alike). None where no window has a frame (offscreen, no manager).
QMargins ManagerFrame(const QWidget* w)
{
    if (const QMargins own = FrameMargins(w); own.top() > 0)
        return own;
    // (A maximised window keeps its title bar.)
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible())
            if (const QMargins frame = FrameMargins(other); frame.top() > 0)
                return frame;
    return {};
}

// The room a window needs for its title, within its screen.
int RoomFor(const QWidget* w)
{
    // A window without a title of its own (an answer box asked with none)
    // shows the program's name in its bar.
    const QString shown = w->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : w->windowTitle();
    int room = TitleRoom(shown, QApplication::font(), ManagerFrame(w));
    if (const QScreen* screen = w->screen())
        room = std::min(room, screen->availableGeometry().width() - (w->frameGeometry().width() - w->width()));
    return room;
}

// Marks the room a box keeps in its layout for its title.
class TitleSpacer final : public QSpacerItem {
public:
    explicit TitleSpacer(int width) : QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum) {}
};

// A box sizes itself from its layout as it shows and again later (a message
// box from its layout's least width, allowing for a title in a smaller face
// than the window manager's; an answer box holds its layout's least width),
// undoing any widening from outside: the room goes into its layout instead,
// as a spacer across its whole width, which the box then keeps.
void RoomInLayout(QWidget* w)
{
    if (qobject_cast<QDialog*>(w) == nullptr || !HasTitleBar(w))
        return;
    QLayout* layout = w->layout();
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* column = qobject_cast<QBoxLayout*>(layout);
    if (column != nullptr && column->direction() != QBoxLayout::TopToBottom &&
        column->direction() != QBoxLayout::BottomToTop)
        column = nullptr;
    if (grid == nullptr && column == nullptr)
        return;
    const QMargins margins = layout->contentsMargins();
    const int width = std::max(0, RoomFor(w) - margins.left() - margins.right());
    for (int i = 0; i < layout->count(); ++i)
        if (auto* spacer = dynamic_cast<TitleSpacer*>(layout->itemAt(i))) {
            spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            layout->invalidate();
            return;
        }
    if (grid != nullptr)
        grid->addItem(new TitleSpacer(width), grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    else
        column->addItem(new TitleSpacer(width));
}

void Widen(QWidget* w)
{
    if (!w->isVisible() || !HasTitleBar(w))
        return;
    const int room = RoomFor(w);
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
        // What the window system reports of a window whose room was guessed:
        // to the toolkit's window, since the widget in it may hear nothing
        // of a report that changes nothing of its own.
        if (!guessed_.isEmpty() && watched->isWindowType() &&
            (type == QEvent::Expose || (event->spontaneous() && (type == QEvent::Move || type == QEvent::Resize)))) {
            roomOnceFramed(static_cast<QWindow*>(watched));
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type != QEvent::Show && type != QEvent::WindowTitleChange)
            return false;
        if (type == QEvent::Show || w->isVisible())
            RoomInLayout(w);
        if (type == QEvent::WindowTitleChange) {
            Widen(w);
            return false;
        }
        if (event->spontaneous())
            return false;
        // Where no frame of the manager's is known yet (the wheel shown as
        // the program starts), the room is guessed from the face, which can
        // fall short of the manager's bar: looked at again once the
        // window's own frame is known.
        guessed_.removeIf([w](const Guessed& g) { return !g.widget || g.widget == w; });
        if (ManagerFrame(w).top() <= 0)
            guessed_.append({w, RoomFor(w)});
        // Before the window system maps it: widened once it is mapped, the
        // window manager, still framing it, takes the new size with the
        // window's corner from before the frame and moves the frame up by
        // its title bar. A box sizes itself as it shows.
        if (qobject_cast<QDialog*>(w) == nullptr)
            Widen(w);
        // And after the window's own showing, which may size it (a message
        // box does so there).
        QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
            if (w)
                Widen(w);
        });
        return false;
    }

private:
    // A window shown before the program knew any frame of the manager's,
    // with the room guessed from the face, until its own frame is known.
    struct Guessed {
        QPointer<QWidget> widget;
        int room = 0;
    };

    // The window system has reported where `window` stands: where that
    // brings the window's own frame, a guessed room that fell short is made
    // the frame's.
    void roomOnceFramed(const QWindow* window)
    {
        guessed_.removeIf([](const Guessed& g) { return !g.widget || !g.widget->isVisible(); });
        const auto g = std::find_if(guessed_.begin(), guessed_.end(),
                                    [window](const Guessed& g) { return g.widget->windowHandle() == window; });
        if (g == guessed_.end())
            return;
        QWidget* w = g->widget;
        if (FrameMargins(w).top() <= 0)
            return;
        const int guessedRoom = g->room;
        guessed_.erase(g);
        if (RoomFor(w) <= guessedRoom)
            return;
        // After every other reader of the report: the window stands framed
        // where the manager put it, and a wider size keeps that corner.
        QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
            if (!w || !w->isVisible() || !HasTitleBar(w))
                return;
            RoomInLayout(w);
            // Only a window of a fixed width is widened again: the width it
            // has is the one it is meant to have. Another may be passing
            // through sizes the manager gives it on the way to its own.
            const int room = RoomFor(w);
            if (w->minimumWidth() != w->maximumWidth() || w->minimumWidth() >= room)
                return;
            w->setMaximumWidth(room);
            w->setMinimumWidth(room);
            w->resize(room, w->height());
        });
    }

    QList<Guessed> guessed_;
};

} // namespace

int TitleRoom(const QString& title, const QFont& font, const QMargins& frame)
{
    if (title.isEmpty())
        return 0;
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The text, with a gap at either end.
    const int text = metrics.horizontalAdvance(title) + 2 * metrics.averageCharWidth();
    // The manager's title bar: the frame's top less its border.
    const int managerBar = frame.top() - frame.left();
    if (managerBar <= 0) {
        // The icon and up to three buttons, each about as wide as a bar
        // for this face is high.
        return text + 4 * (metrics.height() + 8);
    }
    // The icon and up to three buttons stand in the bar, each about as wide
    // as the bar is high; a manager that centres the title keeps as much
    // room on the title's other side as the three buttons take on theirs.
    return text + 2 * 3 * managerBar;
}

void InstallTitleRoom()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kTitleRoomName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new TitleRoomFilter(app));
}

} // namespace stagora
