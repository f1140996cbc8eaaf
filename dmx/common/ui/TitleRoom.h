#pragma once
// A window's title shows whole in its title bar. A window sized to its
// contents alone (a question with two buttons, a mixer of one strip) can be
// narrower than its title, and the window manager then cuts the title short
// ("Select Chas... de or Snap"). For every window of a program the rule is
// one application filter: a window whose title needs more room than the
// window has is widened once it is shown, and again when its title changes
// while it is shown, never beyond the screen's width. Shown before any frame
// of the window manager's is known, a window of a fixed width is widened
// again once its own frame is.

#include <QMargins>

class QFont;
class QString;

namespace stagora {

// Installs the rule on the running application, once per program right
// after the QApplication is made. Without a QApplication and on a second
// call it does nothing.
void InstallTitleRoom();

// The width a window needs for `title` in its title bar: the text in the
// bold face of window titles, and beside it the bar's icon and buttons.
// `frame` is the window manager's frame round the window, whose title bar
// sets the buttons' size; without one (offscreen) they are sized from the
// face. 0 for an empty title.
int TitleRoom(const QString& title, const QFont& font, const QMargins& frame = {});

} // namespace stagora
