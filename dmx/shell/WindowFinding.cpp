/*
 * Finds a window by its title and acts on it. A search gives a FoundWindow that records which list
 * it came from, and the actions on the display turn it back into a display id through desktopIdOf.
 * Activate, Move, SetAlpha, SetColourKey and Close do not test for the console's main window
 * themselves, so a caller must ask IsConsoleMainWindow first, as closeFound does.
 */
#include "dmx/shell/WindowFinding.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "platform/winmsg/Hub.h"

namespace stagora {

namespace {

// With caseFlag 0 only the title is folded here; sought must already be in upper case. An empty
// sought matches every title under StartsWith and Contains.
bool TitleMatches(std::string title, const std::string& sought, TitleMatch mode, int caseFlag)
{
    if (caseFlag == 0)
        title = ToUpperAscii(title);
    switch (mode) {
    // compare stops at the end of a shorter title, so "PO" against "POINT" is simply unequal.
    case TitleMatch::StartsWith: return title.compare(0, sought.size(), sought) == 0;
    case TitleMatch::Contains: return title.find(sought) != std::string::npos;
    case TitleMatch::Equals: return title == sought;
    }
    return false;
}

} // namespace

WindowFinder::WindowFinder(ShowMemory& mem, StatusPanels& status, winmsg::Hub& hub, DesktopWindows& desktop)
    : mem_(mem), status_(status), hub_(hub), desktop_(&desktop)
{
}

FoundWindow WindowFinder::EnumerateWindowsByTitle(const std::string& text, TitleMatch mode, int caseFlag)
{
    // Folded once, before the loops, as TitleMatches expects. Any other caseFlag compares the text
    // exactly.
    const std::string sought = caseFlag == 0 ? ToUpperAscii(text) : text;
    // Windows without a title are passed over; hidden ones count.
    for (const winmsg::WindowInfo& w : hub_.enumerateWindows())
        if (w.topLevel && !w.title.empty() && TitleMatches(w.title, sought, mode, caseFlag))
            return {FoundWindow::Kind::Own, std::uint32_t(w.handle), w.title};
    // Reached only when no window of our own matched, so one of ours wins even over a matching
    // display window in front of it.
    for (const DesktopWindows::Window& w : desktop_->windows())
        if (!w.title.empty() && TitleMatches(w.title, sought, mode, caseFlag))
            return {FoundWindow::Kind::Desktop, w.id, w.title};
    return {};
}

FoundWindow WindowFinder::FindWindowByTitle(const std::string& text, TitleMatch mode, int caseFlag)
{
    FoundWindow found = EnumerateWindowsByTitle(text, mode, caseFlag);
    // The result of Activate is ignored: a window that could not be brought to the front still
    // counts as found.
    if (found)
        Activate(found);
    return found;
}

bool WindowFinder::IsConsoleMainWindow(const FoundWindow& window) const
{
    // An Own id is a message-layer handle, so one that happened to equal consoleMainWindow would
    // mean nothing; hence the test of the kind. Zero means no main window has been set.
    return window.kind == FoundWindow::Kind::Desktop && consoleMainWindow != 0 && window.id == consoleMainWindow;
}

std::uint32_t WindowFinder::desktopIdOf(const FoundWindow& window)
{
    if (window.kind == FoundWindow::Kind::Desktop)
        return window.id;
    if (window.kind == FoundWindow::Kind::None)
        return 0;
    // An Own id means nothing to the display, so the window is looked up by its exact title as it
    // was when found. The front-most match wins, and 0 tells the callers there is none.
    for (const DesktopWindows::Window& w : desktop_->windows())
        if (w.title == window.title)
            return w.id;
    return 0;
}

bool WindowFinder::Activate(const FoundWindow& window)
{
    const std::uint32_t id = desktopIdOf(window);
    return id != 0 && desktop_->activate(id);
}

bool WindowFinder::Move(const FoundWindow& window, int left, int top, int width, int height)
{
    const std::uint32_t id = desktopIdOf(window);
    // False means either that the window has no display id or that the desktop did not move it.
    return id != 0 && desktop_->move(id, left, top, width, height);
}

bool WindowFinder::SetAlpha(const FoundWindow& window, int alpha)
{
    const std::uint32_t id = desktopIdOf(window);
    return id != 0 && desktop_->setAlpha(id, alpha);
}

bool WindowFinder::SetColourKey(const FoundWindow& window, std::uint32_t rgb)
{
    const std::uint32_t id = desktopIdOf(window);
    return id != 0 && desktop_->setColourKey(id, rgb);
}

bool WindowFinder::Close(const FoundWindow& window)
{
    // Our own programs take the close request on the message layer.
    if (window.kind == FoundWindow::Kind::Own)
        return hub_.postMessage(winmsg::Handle(window.id), winmsg::WM_CLOSE, 0, 0);
    // The id is used directly, without a search by title. An empty FoundWindow gives false.
    return window.kind == FoundWindow::Kind::Desktop && desktop_->close(window.id);
}

bool WindowFinder::SayWhenUnreachable(const std::string& head)
{
    // True means the reason was shown, so a caller can also use this as its test for giving up.
    const std::string why = desktop_->unavailable();
    if (why.empty())
        return false;
    status_.setText(1, "Command " + head + ": other programs' windows cannot be reached here (" + why + ")");
    return true;
}

void WindowFinder::closeFound(const std::string& text)
{
    const FoundWindow found = FindWindowByTitle(text, TitleMatch::Contains, 0);
    if (!found) {
        // Where the desktop can be reached, a title that is not found passes without a message.
        SayWhenUnreachable("KIL");
        return;
    }
    status_.setText(1, "Found: " + found.title);
    // The close goes to the window found, never to another of the same title,
    // and the console never closes itself this way.
    if (!IsConsoleMainWindow(found))
        Close(found);
}

void WindowFinder::CloseWindowByTitle(const std::string& line)
{
    TokeniseCommand(mem_, line);
    // Copied out, because the next TokeniseCommand refills CommandTokens.
    const std::string word = mem_.CommandTokens[1];
    // Without a word every title would match: the first window of the desktop
    // would close.
    if (word.empty())
        return;
    closeFound(word);
}

void WindowFinder::CloseWindowByTitleText(const std::string& text)
{
    TokeniseCommand(mem_, mem_.CommandLine);
    if (!text.empty())
        closeFound(text);
}

} // namespace stagora
