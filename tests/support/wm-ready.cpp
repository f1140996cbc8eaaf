// Waits until the window manager on $DISPLAY takes new windows in. A
// manager names itself on the root window before it has begun to handle the
// requests of programs; a window mapped in between may never be framed. A
// small window is mapped and looked at until the manager has put it in a
// frame, its map asked for again where the manager has not answered; then
// it goes. Exit status 0 once a window was framed, 1 when none was within
// the bound, 2 without a display.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Whether the manager has given `window` a parent of its own.
bool Framed(xcb_connection_t* c, xcb_window_t window, xcb_window_t root)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return false;
    const bool framed = tree->parent != root;
    std::free(tree);
    return framed;
}

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wm-ready: no display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const char title[] = "wm-ready";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                        title);
    using Clock = std::chrono::steady_clock;
    const auto bound = Clock::now() + std::chrono::seconds(120);
    bool framed = false;
    while (!framed && Clock::now() < bound) {
        // A map request the manager dropped is asked again.
        xcb_unmap_window(c, window);
        xcb_map_window(c, window);
        xcb_flush(c);
        const auto retry = Clock::now() + std::chrono::seconds(1);
        while (!(framed = Framed(c, window, screen->root)) && Clock::now() < retry)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    xcb_disconnect(c);
    if (!framed)
        std::fprintf(stderr, "wm-ready: the window manager framed no window\n");
    return framed ? 0 : 1;
}
