#pragma once
// Window, picture and status utilities for every console window: twips and
// pixels at the screen's real DPI, keeping a window on top, window opacity
// (the colour key has no X11 form: the capability says so), capturing a
// window's picture, printing a picture to fit the page, and the maker's home
// page and support mail in the desktop's own programs.

#include "dmx/engine/MouseButton.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;
class QAbstractItemView;
class QGroupBox;
class QTabBar;
class QHeaderView;
class QLayout;

namespace stagora {

class ControlLook;
struct Rgb;

// Visibility, enabled state and caption (buttons, frames, labels) of a
// widget from its model control.
void Look(QWidget* w, const ControlLook& c);
// A widget's background in the model's colour, its text black.
void PaintBackground(QWidget* w, Rgb c);
// The hourglass over every window of the program while busy, the arrow afterwards.
void SetWaitCursor(bool busy);

// The console's button of a Qt mouse button (any other than left and right is the middle).
MouseButton ButtonOf(Qt::MouseButton b);
// The button argument of a mouse event as the console's handlers take it:
// 1 left, 2 right, 4 middle, 0 another; a move passes the sum of those held.
int MouseButtonBit(Qt::MouseButton b);
int MouseButtonMask(Qt::MouseButtons held);

// Twips per pixel of the screen w is on, whole numbers (15 at 96 DPI).
int TwipsPerPixelX(const QWidget* w);
int TwipsPerPixelY(const QWidget* w);
// A control's place and size given in twips, as the form's design gives them.
void PlaceTwips(QWidget* w, long left, long top, long width, long height);
// Pixels across of a caption's widest line as w draws it, at w's font: a
// single "&" marks a mnemonic and shows nothing, nor do blanks at a line's end.
int CaptionAdvance(const QWidget* w, QString caption);
// The designed size is a minimum: a button, check box or label grows from
// the left to show its whole caption at its own font (a word-wrapped label
// grows downward). Call after the caption and font are set.
void GrowToCaption(QWidget* w);
// Where the window, not the caption, sets a control's room (a frame's
// title, tabs that share a fixed width): w's font shrinks, to a floor of
// 5 points, until the widest of the captions fits in `room` pixels.
void ShrinkFontToFit(QWidget* w, const QStringList& captions, int room);
// The counterpart of GrowToCaption for a one-line button, check box or
// label whose size the window sets: its font shrinks as above until the
// caption fits. Call after the caption, font and size are set.
void ShrinkCaptionToFit(QWidget* w);
// Where the style draws tab i's caption, inside its padding.
QRect TabCaptionRect(const QTabBar* bar, int i);
// Where the style draws a frame's title (text and its padding).
QRect GroupBoxTitleRect(const QGroupBox* box);
// A frame's title within the frame's width: its font shrinks as above.
void FitTitleToFrame(QGroupBox* box);
// The designed column widths of a grid or list are minimums too: a column
// widens to show its header caption and its cells' texts whole.
void GrowColumnsToContents(QAbstractItemView* view, QHeaderView* header);

// A window laid out wider or taller than a small screen fits it all the
// same: its controls go on the widget returned, inside a scroll area that
// fills the window, so the window shrinks to the screen and what does not
// fit scrolls. Lay the controls out on that widget, then size the window
// with OpenAtContentsSize.
QWidget* ContentsThatScroll(QWidget* window);
// The designed size, or the contents' own where they need more: scroll bars
// come only where the screen is too small for that.
void OpenAtContentsSize(QWidget* window, QWidget* contents, QSize designed);
// Once open, the window grows as its contents come to need more room, as
// far as its screen allows; beyond that they scroll.
void GrowWithContents(QWidget* window, QWidget* contents);
// A window's own layout moved onto those contents keeps the margins the
// style gives a window's layout (wider than a child's), and so its size.
void KeepWindowMargins(QLayout* layout, const QWidget* window);
// ContentsThatScroll and OpenAtContentsSize together, for a window of one designed size whose controls are placed by
// hand on the widget returned: the window opens at that size and grows no
// larger; on a smaller screen it shrinks and scrolls.
QWidget* FixedContentsThatScroll(QWidget* window, QSize designed);

// Above all other windows, or back into the normal order, at the same place
// and size and without taking the focus.
void SetFormTopmost(QWidget* w);
void ClearFormTopmost(QWidget* w);
// Shown in its normal state, brought forward and activated. Where the
// platform activates no window (offscreen), activated runs in place of the
// activation event, unless w was active already.
void ShowAndActivate(QWidget* w, const std::function<void()>& activated);

// What the windowing system can do with whole windows.
bool CanUseLayeredWindows(); // opacity
bool CanUseColorKey();       // one colour made transparent: not on X11

// Climbs from w to its parents while they are visible, up to its window.
QWidget* TopVisibleParent(QWidget* w);
// The opacity (low 8 bits of alpha, 255 opaque) of w's top visible parent;
// false when the system cannot.
bool SetWindowAlpha(QWidget* w, int alpha);
// A colour made transparent; false where the system cannot (X11).
bool SetWindowColorKey(QWidget* w, unsigned rgb);

// That rectangle (pixels) of w's client area, or of its whole window.
QPixmap CaptureWindowPicture(QWidget* w, bool clientArea, int left, int top, int width, int height);
QPixmap CaptureFormPicture(QWidget* w);
// Landscape when the picture is wider than tall; as large as the printable
// area allows, keeping its proportions, at the top left. Ends the document.
// Gives the rectangle drawn (printer pixels); empty when nothing was printed.
QRect PrintPictureToFit(QPrinter& printer, const QPixmap& picture);

} // namespace stagora
