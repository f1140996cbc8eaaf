#pragma once
// Synthetic keys on an X11 display through XTest, read against the
// display's own keyboard map: which key (and whether Shift or the third
// level) types a character, and the key of a named keysym.
//
// Safe from any thread (the delayed key send types from a timer thread).

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;

struct xcb_connection_t;

namespace stagora::x11 {

struct CharacterKey {
    std::uint8_t keycode = 0;
    bool shift = false;
    bool levelThree = false; // AltGr
};

class Keyboard {
public:
    explicit Keyboard(const std::string& displayName = {});
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool ready() const { return keymap_ != nullptr; }
    const std::string& error() const { return error_; }

    // The key that types this Unicode character; none when the map has none.
    std::optional<CharacterKey> keyForCharacter(char32_t codepoint);
    // The first key whose unshifted symbol is this keysym.
    std::optional<std::uint8_t> keyForKeysym(std::uint32_t keysym);
    // Presses or releases one key; sent at once.
    void press(std::uint8_t keycode, bool down);
    // Returns once the server has taken every key sent so far.
    void sync();

private:
    std::optional<std::uint8_t> findKeysym(std::uint32_t keysym, unsigned level);

    std::mutex mutex_;
    xcb_connection_t* conn_ = nullptr;
    xkb_context* ctx_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::string error_;
};

} // namespace stagora::x11
