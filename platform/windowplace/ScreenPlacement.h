#pragma once
// Every window the program places lands on a screen. Windows are put at
// places remembered from another desktop (a wider screen, a second screen
// since unplugged) or worked out from other windows (to the right of this
// one); such a place may lie partly or wholly off the screen, where the
// operator cannot reach the window. For every window of a program the rule
// is one application filter: when a window is shown, and whenever the
// program moves or sizes a shown one, it is moved inside the available
// area of the screen it opens on, keeping its size where that fits and
// shrinking only where it does not. A window the program leaves to the
// window manager to place is held to the same rule where the manager first
// puts it. A place the operator dragged a window to is the operator's: it
// is left alone.

#include <QRect>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace stagora {

// Installs the rule on the running application, once per program right
// after the QApplication is made. Without a QApplication and on a second
// call it does nothing.
void InstallScreenPlacement();

// One screen: its whole area and the part left for windows (less panels
// and docks).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The available area of the screen a window at `frame` opens on: the one
// it covers most, or, when it covers none, the one nearest to it. Empty
// when there is no screen.
QRect AreaForWindow(const QRect& frame, const std::vector<ScreenArea>& screens);

// `frame` moved inside `area`, its size kept where it fits and cut to the
// area's where it does not; an empty area leaves it as it is.
QRect FitInside(const QRect& frame, const QRect& area);

// Applies the rule to one window now: false when it was left where it was.
bool KeepOnScreen(QWidget* window);

// Puts the window's own rectangle, inside its frame, at `rect`: the frame
// falls round it wherever the window manager draws one, also for a window
// whose frame is not known yet. (A move puts the frame's corner there.)
void PlaceWindowItself(QWidget* window, const QRect& rect);

// Puts the window's frame, its place and its size, at `rect`: the window's
// own rectangle is what the frame's edges leave of it, where the frame is
// known now, or once it is. Until then the window stands in for its frame.
// (A move and a size in turn put the frame's corner where the window system
// last had the window itself: the size carries that place along.)
void PlaceFrame(QWidget* window, const QRect& rect);

// The window's own rectangle, inside its frame where the window system has
// the frame now: the place to remember for a window put back by
// PlaceWindowItself.
QRect OwnPlace(const QWidget* window);

// Whether `event`, a move or size of the window, is the operator's own:
// reported by the window system for the shown window, drawn in its frame
// and neither minimised, maximised nor full screen. The program's own moves
// come unprompted by the window system, and those of the window manager
// taking the window in come before it is drawn.
bool OperatorsMove(const QWidget* window, const QEvent* event);

// Where the top left corner of the window's frame is now: the place to
// remember for it. The toolkit's own record of a window's place follows the
// window system's reports, which may still be on their way when the window
// closes, and then mixes the window's own corner with its frame's.
QPoint FramePlace(const QWidget* window);

// A size the program asked of a shown window, until the window system has
// given it. The window system reports a window's sizes in the order it took
// them; those it took before the one asked for (an earlier ask, or the
// window manager's own while it takes the window in) are steps on the way,
// not the operator's. Without a window system that reports so, nothing is
// ever on its way.
class SizeAsk {
public:
    explicit SizeAsk(const QWidget* window);
    ~SizeAsk();
    SizeAsk(const SizeAsk&) = delete;
    SizeAsk& operator=(const SizeAsk&) = delete;

    // The program has just asked the shown window for its present size.
    void asked();
    // The window's size reported now is one from before the ask.
    bool onItsWay() const;
    // The window was hidden: nothing it asked is on its way any more.
    void forget();

private:
    class Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace stagora
