#pragma once
// What the panel model asks of the outside: its window (the program's Qt
// window, a fake in tests), the console's command inbox on this machine, and
// the remote transports (serial line and TCP to the direct access server).

#include "dmx/touch/GridLayout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace stagora {

class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    // The window's outer place and size, and the screen's available area
    // (less its panels and docks), in twips.
    virtual TwipsRect windowRect() const = 0;
    virtual void setWindowRect(const TwipsRect& rect) = 0;
    virtual TwipsRect screenArea() const = 0;

    // An empty title means a window without a title bar.
    virtual void setTitle(const std::string& title) = 0;
    // Removes every grid button and creates 1..ButtonCount with their two
    // image lists, loaded from the records' picture paths; places the
    // template and the strip. Looks follow through showButton().
    virtual void buildGrid(const GridLayout& layout) = 0;
    // Whether button n's normal (or toggle) image list holds its picture.
    virtual bool pictureLoaded(int button, bool toggle) const = 0;
    virtual void showButton(int button) = 0;
    virtual void showStrip() = 0;
    // An empty path removes the background picture.
    virtual void setBackground(const std::string& path) = 0;

    // Above all other windows (once, on a change of the setting), and
    // raised there again by the 100 ms timer.
    virtual void setTopmost(bool on) = 0;
    virtual void raiseTopmost() = 0;
    virtual void takeFocus() = 0;
    // Closes the window (which stores the panel) and ends the program.
    virtual void closeWindow() = 0;
    virtual void popupEditorMenu() = 0;

    // The press loop turns from a timer; the status request after a local
    // command comes from a one-shot timer, once however many are asked.
    virtual void startRepeat() = 0;
    virtual void stopRepeat() = 0;
    virtual void requestStatusSoon(int milliseconds) = 0;

    // The numeric window: shown (loaded if needed), its text redrawn,
    // closed; and the window placement dialog.
    virtual void showNumericWindow() = 0;
    virtual void numericTextChanged() = 0;
    virtual void closeNumericWindow() = 0;
    virtual void openPlacementDialog() = 0;
    // The colour dialog (0x00BBGGRR), starting from the colour it returned
    // last; nothing on Cancel.
    virtual std::optional<std::int32_t> colorDialog() = 0;
};

enum class LinkResult { Ok, NoWindow, Timeout, Failed };

// The console's command inbox through the message layer, and the panel's
// own hidden callback box to which the console sends its status.
class ConsoleLink {
public:
    virtual ~ConsoleLink() = default;
    // True when handle is a live console command inbox of this user.
    virtual bool isConsoleInbox(long handle) const = 0;
    // Sets the inbox's text; returns once the console has handled it (a
    // status it sends back has then been received). timeoutMs < 0: the
    // layer's default.
    virtual LinkResult putText(long handle, const std::string& text, int timeoutMs) = 0;
    // Hands the text to the inbox without waiting for the console to handle
    // it (a line that needs no answer). Ok once the console's queue took it;
    // Failed when the console cannot take it now (nothing of it was sent:
    // post it again later, before anything after it).
    virtual LinkResult postText(long handle, const std::string& text) { return putText(handle, text, -1); }
    // Bytes sent to the inbox that the console has not read yet (0: it has
    // taken everything).
    virtual std::size_t unread(long /*handle*/) const { return 0; }
    // Waits, without letting events run, until the console has read all it
    // was given or timeoutMs of real time have passed; true when it has.
    virtual bool waitTaken(long handle, int /*timeoutMs*/) { return unread(handle) == 0; }
    // The callback box's handle; 0 when it could not be made.
    virtual long callbackHandle() const = 0;
    // Lets the layer go on writing what it was given, for up to timeoutMs.
    virtual void pump(int timeoutMs) { (void)timeoutMs; }
    // True while part of a line given for the inbox is not written yet: it
    // would be lost with the program.
    virtual bool partlySent(long /*handle*/) const { return false; }
};

class PanelTransport {
public:
    virtual ~PanelTransport() = default;
    // Sets the COM port and opens it; false when it is not available.
    virtual bool openSerial(int port, const std::string& settings) = 0;
    virtual void closeSerial() = 0;
    virtual void serialWrite(const std::string& bytes) = 0;
    virtual void serialClearInput() = 0;
    // Socket states 0 to 9.
    virtual int tcpState() const = 0;
    virtual void tcpClose() = 0;
    virtual void tcpConnect(const std::string& host, int port) = 0;
    virtual void tcpSend(const std::string& bytes) = 0;
    // True while the last command written has not left yet.
    virtual bool outputPending() const = 0;
    // Where no event loop runs (at exit): lets the line and the connection
    // work for up to ms (a connection coming up, bytes leaving).
    virtual void pump(int ms) { (void)ms; }
};

} // namespace stagora
