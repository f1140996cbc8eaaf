/*
 * Translates between the shell's 8-bit text and virtual key codes and the display's UTF-8 titles,
 * code points and keysyms. A character is typed in two steps: keyForCharacter packs keycode and
 * third level into one number, and characterKey takes it apart again to press the keys, so both
 * must agree on the bit layout.
 */
#include "dmx/shell/display/DisplayDesktop.h"

#include "dmx/engine/Encoding.h"

#include <algorithm>

namespace stagora {

namespace {

// Lies just above the eight bits of the keycode: keycode 24 on the third level travels as 0x118.
constexpr std::uint32_t kLevelThreeBit = 0x100;
constexpr std::uint32_t kLevelThreeShift = 0xFE03; // ISO_Level3_Shift

// The Unicode code point of one 8-bit character.
char32_t CodePointOf(unsigned char c)
{
    const std::string u = Cp1252ToUtf8(std::string(1, char(c)));
    // Through unsigned char first, since a signed char would spread its sign bit over the code
    // point.
    const auto b = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(u[i])); };
    if (u.size() == 1)
        return b(0);
    if (u.size() == 2)
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    // For example 0x80, the euro sign, is E2 82 AC in UTF-8: 0x2000 | 0x80 | 0x2C gives 0x20AC.
    if (u.size() == 3)
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return 0;
}

} // namespace

std::uint32_t KeysymOfVirtualKey(int code)
{
    // The function keys run in step in both numberings: 112 gives 0xFFBE and 123 gives 0xFFC9.
    if (code >= 112 && code <= 123)
        return 0xFFBE + std::uint32_t(code - 112); // F1 ..
    switch (code) {
    case 8: return 0xFF08;  // BackSpace
    case 9: return 0xFF09;  // Tab
    case 13: return 0xFF0D; // Return
    case 16: return 0xFFE1; // Shift_L
    case 17: return 0xFFE3; // Control_L
    case 18: return 0xFFE9; // Alt_L
    case 27: return 0xFF1B; // Escape
    case 33: return 0xFF55; // Prior
    case 34: return 0xFF56; // Next
    case 35: return 0xFF57; // End
    case 36: return 0xFF50; // Home
    case 37: return 0xFF51; // Left
    case 38: return 0xFF52; // Up
    case 39: return 0xFF53; // Right
    case 40: return 0xFF54; // Down
    case 45: return 0xFF63; // Insert
    case 46: return 0xFFFF; // Delete
    // Zero stands for no keysym, and virtualKey then presses nothing.
    default: return 0;
    }
}

DisplayWindows::DisplayWindows(const std::string& displayName) : desktop_(displayName) {}

std::string DisplayWindows::unavailable() const { return desktop_.connected() ? std::string() : desktop_.error(); }

std::vector<DesktopWindows::Window> DisplayWindows::windows()
{
    std::vector<Window> out;
    for (const x11::TopWindow& w : desktop_.windows())
        out.push_back({w.id, Utf8ToCp1252(w.title)});
    return out;
}

bool DisplayWindows::setAlpha(std::uint32_t id, int alpha)
{
    // Clamped before the narrowing, as 256 would otherwise wrap to 0 and hide the window.
    return desktop_.setOpacity(id, std::uint8_t(std::clamp(alpha, 0, 255)));
}

DisplayKeys::DisplayKeys(const std::string& displayName) : keyboard_(displayName) {}

std::optional<KeySink::CharacterKey> DisplayKeys::keyForCharacter(unsigned char c)
{
    // Enter and Tab as characters are their keys.
    const char32_t cp = c == '\r' || c == '\n' ? 0xFF0D : c == '\t' ? 0xFF09 : CodePointOf(c);
    std::optional<x11::CharacterKey> key;
    // Only the Enter and Tab keysyms set above reach this range; the code points of CP1252 all lie
    // below it.
    if (cp >= 0xFF00) {
        if (const auto k = keyboard_.keyForKeysym(cp))
            key = x11::CharacterKey{*k, false, false};
    } else {
        key = keyboard_.keyForCharacter(cp);
    }
    if (!key)
        return std::nullopt;
    // Shift is handed back as a modifier, while the third level stays hidden in the key for
    // characterKey to handle.
    return CharacterKey{key->keycode | (key->levelThree ? kLevelThreeBit : 0), key->shift ? keys::ShiftBit : 0};
}

void DisplayKeys::characterKey(std::uint32_t key, bool down)
{
    // The third level is the layout's business, not a modifier of the string.
    const auto levelThree = (key & kLevelThreeBit) ? keyboard_.keyForKeysym(kLevelThreeShift) : std::nullopt;
    // The third-level key goes down before the character's key and comes up after it, so it is
    // held for the whole stroke. If the layout has no such key, the character's key is pressed
    // alone.
    if (levelThree && down)
        keyboard_.press(*levelThree, true);
    keyboard_.press(std::uint8_t(key & 0xFF), down);
    if (levelThree && !down)
        keyboard_.press(*levelThree, false);
}

void DisplayKeys::virtualKey(int code, bool down)
{
    // A code without a keysym, or a keysym the layout has no key for, is passed over silently.
    if (const std::uint32_t sym = KeysymOfVirtualKey(code))
        if (const auto k = keyboard_.keyForKeysym(sym))
            keyboard_.press(*k, down);
}

} // namespace stagora
