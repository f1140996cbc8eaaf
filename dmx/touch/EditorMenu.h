#pragma once
// The tree of the panel editor's pop-up menu: every item belongs to a named
// item array and has a fixed index, which is how its handler tells it apart.
// The window builds its menu from this table; "-" is a separator.

#include <string_view>
#include <vector>

namespace stagora {

struct EditorMenuItem {
    std::string_view array;
    int index = 0;
    std::string_view caption;
    int depth = 0;        // 0 = on the menu itself; a deeper item belongs to the last item above it
    bool hidden = false;
    bool checkable = false;
};

// Depth-first, in menu order. An item followed by a deeper one is a submenu.
const std::vector<EditorMenuItem>& EditorMenuTree();

} // namespace stagora
