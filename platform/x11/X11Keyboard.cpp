/*
 * Finds the keycodes that type characters or keysyms in the display's own key map and sends
 * presses of them to the server. The constructor connects, then requires XTest, then XKB, and
 * compiles the map last, so a non-null keymap_ means that every step worked; the lookups and press
 * do nothing without it. A caller looks a key up, passes its keycode to press for down and again
 * for up, and calls sync when the server must have handled them.
 */
#include "platform/x11/X11Keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace stagora::x11 {

Keyboard::Keyboard(const std::string& displayName)
{
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    // A failed xcb_connect still returns an object that has to be disconnected. The pointer
    // reaches conn_ only after this test, so on later failures the destructor closes it.
    if (c == nullptr || xcb_connection_has_error(c)) {
        if (c != nullptr)
            xcb_disconnect(c);
        error_ = "no X11 display";
        return;
    }
    conn_ = c;
    xcb_test_get_version_reply_t* v = xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr);
    if (v == nullptr) {
        error_ = "the X11 display cannot take synthetic keys";
        return;
    }
    std::free(v);
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        error_ = "the X11 display has no keyboard map";
        return;
    }
    ctx_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    // The map is read only here; a layout changed afterwards is not seen by this object.
    if (ctx_ != nullptr && device >= 0)
        keymap_ = xkb_x11_keymap_new_from_device(ctx_, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ == nullptr)
        error_ = "the X11 keyboard map cannot be read";
}

Keyboard::~Keyboard()
{
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
    if (ctx_ != nullptr)
        xkb_context_unref(ctx_);
    if (conn_ != nullptr)
        xcb_disconnect(conn_);
}

// Takes no lock, because both callers already hold mutex_ and it is not recursive. Needs a
// non-null keymap_ and searches layout 0 only.
std::optional<std::uint8_t> Keyboard::findKeysym(std::uint32_t keysym, unsigned level)
{
    const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_), hi = xkb_keymap_max_keycode(keymap_);
    // X11 keycodes fit in one byte, so the bound of 255 keeps the cast below lossless.
    for (xkb_keycode_t k = lo; k <= hi && k <= 255; ++k) {
        if (level >= xkb_keymap_num_levels_for_key(keymap_, k, 0))
            continue;
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap_, k, 0, level, &syms);
        for (int i = 0; i < n; ++i)
            if (syms[i] == keysym)
                return std::uint8_t(k);
    }
    return std::nullopt;
}

std::optional<CharacterKey> Keyboard::keyForCharacter(char32_t codepoint)
{
    std::lock_guard lock(mutex_);
    if (keymap_ == nullptr)
        return std::nullopt;
    const xkb_keysym_t sym = xkb_utf32_to_keysym(codepoint);
    if (sym == XKB_KEY_NoSymbol)
        return std::nullopt;
    const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    const xkb_mod_index_t l3 = xkb_keymap_mod_get_index(keymap_, "Mod5");
    const xkb_mod_mask_t third = l3 == XKB_MOD_INVALID ? 0 : 1u << l3;
    // The fewest modifiers first: a level reached by Shift and the third
    // level only; one that needs Ctrl, Alt or Caps Lock is passed over.
    for (unsigned level = 0; level < 4; ++level) {
        const auto k = findKeysym(sym, level);
        if (!k)
            continue;
        xkb_mod_mask_t masks[8];
        const std::size_t n = xkb_keymap_key_get_mods_for_level(keymap_, *k, 0, level, masks, 8);
        // With Shift as bit 0 and Mod5 as bit 7, a mask of 0x01 gives shift alone and 0x81 gives
        // both flags, while 0x04 (Control) is rejected.
        for (std::size_t i = 0; i < n; ++i)
            if ((masks[i] & ~(shift | third)) == 0)
                return CharacterKey{*k, (masks[i] & shift) != 0, (masks[i] & third) != 0};
    }
    return std::nullopt;
}

std::optional<std::uint8_t> Keyboard::keyForKeysym(std::uint32_t keysym)
{
    std::lock_guard lock(mutex_);
    if (keymap_ == nullptr)
        return std::nullopt;
    return findKeysym(keysym, 0);
}

void Keyboard::press(std::uint8_t keycode, bool down)
{
    std::lock_guard lock(mutex_);
    if (keymap_ == nullptr || keycode == 0)
        return;
    xcb_test_fake_input(conn_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn_);
}

void Keyboard::sync()
{
    std::lock_guard lock(mutex_);
    if (conn_ == nullptr)
        return;
    // The server handles one connection's requests in order, so this reply proves the earlier keys
    // were processed; its content is unused.
    std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

} // namespace stagora::x11
