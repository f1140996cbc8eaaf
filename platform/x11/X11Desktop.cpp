/*
 * Works on top-level X11 windows over one XCB connection: lists and titles them, and activates,
 * moves, fades or closes them. The constructor opens the connection and interns the atoms; if it
 * fails, conn_ is not set, error_ says why, and the methods that take mutex_ return an empty or
 * false result. stacking() and activate() prefer the window manager's EWMH support and fall back
 * to plain X11 requests. hasWindowManager(), windowExists() and stacking() take no lock
 * themselves, so locked methods can call them. Methods that change a window finish with Sync().
 */
#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace stagora::x11 {

namespace {

// Replies are freed by one owner.
template <typename T>
struct Reply {
    // Null when the server answered with an error or the connection broke; free() accepts null, so
    // the destructor needs no test.
    T* p = nullptr;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the reply failed, not
// that the name was new.
xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Legacy titles are Latin-1.
std::string Latin1ToUtf8(const char* s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch == 0)
            break;
        if (ch < 0x80) {
            out += char(ch);
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 becomes 0xC0 | 3
            // = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += char(0xC0 | (ch >> 6));
            out += char(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

// Returns once the server has carried out every request sent so far, so
// that what the caller did is seen by every other client.
bool Sync(xcb_connection_t* c)
{
    // The server handles one client's requests in order, so the answer to this small one proves
    // the earlier ones were processed. It does not prove they succeeded: their errors arrive
    // separately, and false only means that no reply came.
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return bool(r);
}

} // namespace

// Climbs from parent to parent until it reaches the direct child of the root that holds the
// window. Gives nullopt when the window is itself that child, so nothing frames it, and when a
// reply fails, for instance because a window vanished during the climb.
std::optional<Frame> ManagerFrame(xcb_connection_t* c, WindowId window)
{
    if (!c)
        return std::nullopt;
    xcb_window_t at = window;
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root)
            break;
        at = tree->parent;
    }
    if (at == window)
        return std::nullopt;
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, at), nullptr));
    if (!g)
        return std::nullopt;
    // X11 sizes leave out the border: a width of 800 with a border of 2 gives 804. The position is
    // the border's outer corner, in root coordinates because the parent is the root.
    return Frame{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

// Atoms are looked up once per connection. ewmh may be used only while ewmhReady is true, and
// XCB_ATOM_NONE marks a name that could not be interned.
struct Desktop::Atoms {
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDelete = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t opacity = XCB_ATOM_NONE;
};

Desktop::Desktop(const std::string& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (c == nullptr || xcb_connection_has_error(c)) {
        if (c != nullptr)
            xcb_disconnect(c);
        const char* env = std::getenv("DISPLAY");
        error_ = displayName.empty() && (env == nullptr || *env == 0) ? "no X11 display"
                                                                        : "the X11 display cannot be opened";
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Walks to the screen the display name asks for: ":0.1" sets screenNumber to 1, which takes
    // one step.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        error_ = "the X11 display has no screen";
        return;
    }
    conn_ = c;
    root_ = it.data->root;
    atoms_ = std::make_unique<Atoms>();
    atoms_->ewmhReady = xcb_ewmh_init_atoms_replies(&atoms_->ewmh, xcb_ewmh_init_atoms(c, &atoms_->ewmh), nullptr) != 0;
    atoms_->wmProtocols = Intern(c, "WM_PROTOCOLS");
    atoms_->wmDelete = Intern(c, "WM_DELETE_WINDOW");
    atoms_->wmState = Intern(c, "WM_STATE");
    atoms_->opacity = Intern(c, "_NET_WM_WINDOW_OPACITY");
}

Desktop::~Desktop()
{
    if (conn_ == nullptr)
        return;
    // The wipe frees what the EWMH helper allocated but leaves the connection open, so that is
    // closed separately.
    if (atoms_->ewmhReady)
        xcb_ewmh_connection_wipe(&atoms_->ewmh);
    xcb_disconnect(conn_);
}

bool Desktop::hasWindowManager()
{
    if (conn_ == nullptr || !atoms_->ewmhReady)
        return false;
    xcb_window_t check = 0;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&atoms_->ewmh, xcb_ewmh_get_supporting_wm_check(&atoms_->ewmh, root_),
                                                &check, nullptr))
        return false;
    // The property can outlive a manager that crashed, so the window it names must still exist.
    return windowExists(check);
}

bool Desktop::windowExists(WindowId window)
{
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
    return bool(a);
}

// Returns the windows from top to bottom. Without a manager, or when neither list can be read, it
// takes the root's direct children, which may include unmapped windows. conn_ must be set;
// windows() checks that under the lock.
std::vector<WindowId> Desktop::stacking()
{
    std::vector<WindowId> out;
    if (hasWindowManager()) {
        xcb_ewmh_get_windows_reply_t list{};
        if (xcb_ewmh_get_client_list_stacking_reply(
                &atoms_->ewmh, xcb_ewmh_get_client_list_stacking(&atoms_->ewmh, 0), &list, nullptr) ||
            xcb_ewmh_get_client_list_reply(&atoms_->ewmh, xcb_ewmh_get_client_list(&atoms_->ewmh, 0), &list,
                                           nullptr)) {
            out.assign(list.windows, list.windows + list.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&list);
            std::reverse(out.begin(), out.end()); // the lists run bottom to top
            return out;
        }
    }
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
    if (!tree)
        return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.p);
    out.assign(kids, kids + xcb_query_tree_children_length(tree.p));
    std::reverse(out.begin(), out.end());
    return out;
}

std::string Desktop::title(WindowId window)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr)
        return {};
    if (atoms_->ewmhReady) {
        xcb_ewmh_get_utf8_strings_reply_t name{};
        if (xcb_ewmh_get_wm_name_reply(&atoms_->ewmh, xcb_ewmh_get_wm_name(&atoms_->ewmh, window), &name, nullptr)) {
            std::string t(name.strings, name.strings_len);
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            if (const auto nul = t.find('\0'); nul != std::string::npos)
                t.resize(nul);
            if (!t.empty())
                return t;
        }
    }
    Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    // A missing property comes back with format 0, so this test also covers windows without a
    // title.
    if (!p || p->format != 8)
        return {};
    return Latin1ToUtf8(static_cast<const char*>(xcb_get_property_value(p.p)), xcb_get_property_value_length(p.p));
}

std::vector<TopWindow> Desktop::windows()
{
    std::vector<WindowId> ids;
    {
        // The lock ends with this block because title() takes mutex_ itself. A window that closes
        // in between stays in the result with an empty title.
        std::lock_guard lock(mutex_);
        if (conn_ == nullptr)
            return {};
        ids = stacking();
    }
    std::vector<TopWindow> out;
    out.reserve(ids.size());
    for (WindowId id : ids)
        out.push_back({id, title(id)});
    return out;
}

bool Desktop::activate(WindowId window)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr || !windowExists(window))
        return false;
    if (hasWindowManager()) {
        // An iconic window is restored by mapping it; the manager then
        // raises and focuses what a pager asks for.
        Reply<xcb_get_property_reply_t> st(xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, atoms_->wmState, atoms_->wmState, 0, 2), nullptr));
        if (st && xcb_get_property_value_length(st.p) >= 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(st.p)) == 3 /* IconicState */)
            xcb_map_window(conn_, window);
        xcb_ewmh_request_change_active_window(&atoms_->ewmh, 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(conn_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
        // Only a viewable window can take the focus.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    return Sync(conn_);
}

bool Desktop::move(WindowId window, int left, int top, int width, int height)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr || width <= 0 || height <= 0 || !windowExists(window))
        return false;
    // The values must follow the order of the mask bits, lowest first. A negative position wraps
    // in the cast: -10 becomes 0xFFFFFFF6, whose low 16 bits the server reads as -10 again.
    const std::uint32_t values[] = {std::uint32_t(left), std::uint32_t(top), std::uint32_t(width),
                                    std::uint32_t(height)};
    xcb_configure_window(conn_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    return Sync(conn_);
}

// Sets a hint that a compositor has to act on: alpha 128 is stored as 0x80808080 and 255 as
// 0xFFFFFFFF.
bool Desktop::setOpacity(WindowId window, std::uint8_t alpha)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr || atoms_->opacity == XCB_ATOM_NONE || !windowExists(window))
        return false;
    // The hint spreads 0..255 over the whole 32-bit range.
    const std::uint32_t value = std::uint32_t(alpha) * 0x01010101u;
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, atoms_->opacity, XCB_ATOM_CARDINAL, 32, 1, &value);
    return Sync(conn_);
}

// Asks the window to close and does not kill its program, which may ignore the request or ask the
// user first; true does not mean that the window has gone. A window that does not list
// WM_DELETE_WINDOW is left to the manager, and without one nothing is sent.
bool Desktop::close(WindowId window)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr || !windowExists(window))
        return false;
    bool deletable = false;
    Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, window, atoms_->wmProtocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (p && p->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.p));
        // The length is in bytes, so 8 bytes are two atoms.
        const int n = xcb_get_property_value_length(p.p) / 4;
        deletable = std::find(atoms, atoms + n, atoms_->wmDelete) != atoms + n;
    }
    if (deletable) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = atoms_->wmProtocols;
        ev.data.data32[0] = atoms_->wmDelete;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    } else if (hasWindowManager()) {
        xcb_ewmh_request_close_window(&atoms_->ewmh, 0, window, XCB_CURRENT_TIME, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    } else {
        return false;
    }
    return Sync(conn_);
}

// nullopt means the state could not be read, which is not the same as a window known not to be
// kept above.
std::optional<bool> Desktop::keptAbove(WindowId window)
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr || !atoms_->ewmhReady)
        return std::nullopt;
    xcb_ewmh_get_atoms_reply_t state {};
    if (!xcb_ewmh_get_wm_state_reply(&atoms_->ewmh, xcb_ewmh_get_wm_state(&atoms_->ewmh, window), &state, nullptr))
        return std::nullopt;
    // Worked out before the wipe, which frees the array that state.atoms points into.
    const bool above = std::find(state.atoms, state.atoms + state.atoms_len, atoms_->ewmh._NET_WM_STATE_ABOVE) !=
                       state.atoms + state.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&state);
    return above;
}

} // namespace stagora::x11
