/*
 * Plays a separate X11 program over its own xcb connection: it makes titled windows, sets their
 * properties and reads back what the server holds for them. Window creation, state and focus
 * changes end in sync(), so the server has handled them before another connection acts on the
 * window. Keys and close requests arrive as events, which take() removes from the queue one by one
 * and adds to a Received; collect() and collectUntil() loop around it and differ in when they
 * stop. An event read by one call is gone for the next.
 */
#pragma once
// Another program's windows on the test display: plain X11 windows with a
// title, that record the keys typed into them and the close requests they
// get, and tell their place, size and opacity.

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace stagora::test {

class XClient {
public:
    explicit XClient(const std::string& display)
    {
        conn_ = xcb_connect(display.c_str(), nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        protocols_ = atom("WM_PROTOCOLS");
        delete_ = atom("WM_DELETE_WINDOW");
        opacity_ = atom("_NET_WM_WINDOW_OPACITY");
        // The XKB extension has to be set up on the connection before a keymap can be read from
        // it. The keymap is the server's own, so key codes are decoded by the layout they were
        // typed with.
        xkb_x11_setup_xkb_extension(conn_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
        ctx_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        keymap_ = xkb_x11_keymap_new_from_device(ctx_, conn_, xkb_x11_get_core_keyboard_device_id(conn_),
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
        state_ = xkb_state_new(keymap_);
    }
    ~XClient()
    {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(ctx_);
        xcb_disconnect(conn_);
    }
    // The connection and the xkb objects are released in the destructor, so a copy would release
    // them twice.
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // xcb_connect returns an object even when it fails, so its error state is asked for as well.
    // Without a keymap no key could be turned into text.
    bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && keymap_; }

    // A mapped top-level window with this title, raised above the others.
    xcb_window_t window(const std::string& title)
    {
        const xcb_window_t w = xcb_generate_id(conn_);
        const std::uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                      XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // Tests that expect a window to stay untouched compare with this starting size, such as
        // the width of 300.
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, screen_->root, 10, 10, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, mask);
        // The type STRING means Latin-1, one byte a character; the title's bytes go out as they
        // are.
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.data());
        // Announces that the window wants to be asked to close by a message, which take() then
        // counts.
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, protocols_, XCB_ATOM_ATOM, 32, 1, &delete_);
        xcb_map_window(conn_, w);
        sync();
        return w;
    }
    // Replaces the window's _NET_WM_STATE by the named atoms, as a window
    // manager does.
    void setState(xcb_window_t w, std::initializer_list<const char*> names)
    {
        std::vector<xcb_atom_t> atoms;
        for (const char* name : names)
            atoms.push_back(atom(name));
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            std::uint32_t(atoms.size()), atoms.data());
        sync();
    }
    void focus(xcb_window_t w)
    {
        // The server refuses the focus to a window that is not viewable; window() has mapped it by
        // then.
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        sync();
    }
    xcb_window_t focused()
    {
        auto* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr);
        const xcb_window_t w = r ? r->focus : 0;
        std::free(r);
        return w;
    }
    // The server handles one connection's requests in order, so the reply to this one shows that
    // those before it are done. It also brings in the events sent before the reply. Requests of
    // other connections are not covered.
    void sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    // The server's time now, in its milliseconds: the stamp of a property
    // change on a window of our own. Call it while no other event comes.
    xcb_timestamp_t serverTime()
    {
        // Made on first use and kept. It is never mapped and asks for property events only.
        if (clock_ == 0) {
            clock_ = xcb_generate_id(conn_);
            const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
            xcb_create_window(conn_, XCB_COPY_FROM_PARENT, clock_, screen_->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);
        }
        // Appending nothing changes no content, yet the server still sends the property event with
        // its time.
        xcb_change_property(conn_, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(conn_);
        xcb_timestamp_t time = 0;
        // Events of other kinds are freed here and lost to collect(), which is why none should be
        // under way. A broken connection ends the loop with time 0.
        while (xcb_generic_event_t* e = xcb_wait_for_event(conn_)) {
            const bool mine = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(e)->window == clock_;
            if (mine)
                time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
            std::free(e);
            if (mine)
                break;
        }
        return time;
    }

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(xcb_window_t w)
    {
        auto* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        Geometry out;
        if (g)
            out = {g->x, g->y, g->width, g->height};
        std::free(g);
        return out;
    }
    // The opacity hint, -1 when none is set.
    long long opacity(xcb_window_t w)
    {
        auto* p = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, opacity_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long long v = -1;
        // A missing property has length 0 and leaves -1. The wider return type keeps a full hint
        // of 0xFFFFFFFF apart from that -1.
        if (p && xcb_get_property_value_length(p) == 4)
            v = *static_cast<const std::uint32_t*>(xcb_get_property_value(p));
        std::free(p);
        return v;
    }

    // What arrived within `ms`: key presses as text ("{Return}" for keys
    // without one), close requests counted, modifier keys still down.
    struct Received {
        std::string typed;
        int closes = 0;
        // Presses minus releases, so 0 once each modifier pressed in this collection is up again.
        int modifiersDown = 0;
        xcb_window_t lastKeyWindow = 0;
        xcb_window_t lastClosedWindow = 0;
        xcb_timestamp_t firstKeyTime = 0; // the server's time of the first key pressed
    };
    // Runs for the whole time whatever arrives, which suits a check that nothing comes.
    Received collect(int ms)
    {
        Received r;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
            if (!take(r))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return r;
    }
    // What arrived until `enough` held of it (for at most 30 s: another
    // process's events come later on a loaded machine), and with it what the
    // server had sent by then.
    Received collectUntil(const std::function<bool(const Received&)>& enough)
    {
        Received r;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!enough(r) && std::chrono::steady_clock::now() < end)
            if (!take(r))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Picks up what was sent beyond the expected: a surplus key after "hello{Return}" lands in
        // `typed` and fails the comparison. After a timeout the partial result is returned in the
        // same way.
        sync();
        while (take(r)) {
        }
        return r;
    }

    static std::function<bool(const Received&)> TypedAsMuchAs(const std::string& expected)
    {
        // Counts characters of the spelled text: "hello{Return}" needs 5 + 8 = 13. Modifiers must
        // be up too, since Shift is released only after the last capital has been counted.
        return [n = expected.size()](const Received& r) { return r.typed.size() >= n && r.modifiersDown == 0; };
    }
    static bool Closed(const Received& r) { return r.closes > 0; }

    xcb_connection_t* connection() { return conn_; }

private:
    // Adds the next event that has come to `r`; false when none has.
    bool take(Received& r)
    {
        xcb_generic_event_t* e = xcb_poll_for_event(conn_);
        if (!e)
            return false;
        // The top bit marks events sent by another client and is masked off, so both sorts compare
        // alike.
        const int type = e->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
            const bool down = type == XCB_KEY_PRESS;
            // The event carries the modifiers held just before it, so the state is set from each
            // event and not tracked. With Shift held, the key for a gives "A". The higher bits are
            // not modifiers and are cut off.
            xkb_state_update_mask(state_, k->state & 0xFF, 0, 0, 0, 0, 0);
            const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, k->detail);
            // Keysyms in this set change only the count and add no text.
            const bool modifier = (sym >= 0xFFE1 && sym <= 0xFFEE) || sym == 0xFE03;
            if (modifier)
                r.modifiersDown += down ? 1 : -1;
            else if (down)
                r.typed += text(sym);
            // A modifier counts as the first key too: for a capital, this is the time Shift went
            // down.
            if (down && r.firstKeyTime == 0)
                r.firstKeyTime = k->time;
            r.lastKeyWindow = k->event;
        } else if (type == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            // The window is not destroyed on the request, so tests can still query it, and a
            // second request would count again.
            if (m->type == protocols_ && m->data.data32[0] == delete_) {
                ++r.closes;
                r.lastClosedWindow = m->window;
            }
        }
        std::free(e);
        // True for ignored events as well, so the loops go on to the next one without sleeping.
        return true;
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 has the server create an atom it does not know yet, so a name need not have been
        // used before.
        auto* r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::uint16_t(std::strlen(name)), name),
                                        nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    static std::string text(xkb_keysym_t sym)
    {
        char buf[64] = {};
        // In this range a keysym equals its ASCII code. Others are spelled by name in braces,
        // while a typed brace stays a single "{".
        if (sym >= 0x20 && sym <= 0x7E)
            return std::string(1, char(sym));
        xkb_keysym_get_name(sym, buf, sizeof buf);
        return "{" + std::string(buf) + "}";
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t protocols_ = 0, delete_ = 0, opacity_ = 0;
    xcb_window_t clock_ = 0;
    xkb_context* ctx_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

} // namespace stagora::test
