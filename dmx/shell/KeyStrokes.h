#pragma once
// Typing into whatever window has the keyboard focus: keystroke strings
// ("+" Shift, "^" Ctrl, "%" Alt, "~" Enter, "{TAB 3}" named keys, "(abc)"
// groups) turned into key presses on a key sink, at once or from a one-shot
// timer thread some milliseconds later.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stagora {

class MmTimerService;

// Where synthetic keys go: the display's keyboard for other programs, the
// console's own windows for SEN. Called from the window thread or from a
// timer thread; an implementation that needs one thread hands the keys on.
class KeySink {
public:
    virtual ~KeySink() = default;
    struct CharacterKey {
        std::uint32_t key = 0; // the sink's own name of the key
        int shiftState = 0;    // modifiers the layout needs: 1 Shift, 2 Ctrl, 4 Alt
    };
    // The key that types this 8-bit character; none when the layout has none.
    virtual std::optional<CharacterKey> keyForCharacter(unsigned char c) = 0;
    virtual void characterKey(std::uint32_t key, bool down) = 0;
    // Virtual key codes: 8 Backspace, 9 Tab, 13 Enter, 16 Shift, 17 Ctrl,
    // 18 Alt, 27 Esc, 33-40 the page and arrow keys, 45 Insert, 46 Delete,
    // 112-123 F1-F12.
    virtual void virtualKey(int code, bool down) = 0;
};

namespace keys {
constexpr int Shift = 16, Ctrl = 17, Alt = 18, Enter = 13;
constexpr int ShiftBit = 1, CtrlBit = 2, AltBit = 4;
} // namespace keys

// The virtual key of a key name (upper case), 0 when the name is none of them.
int VirtualKeyOfName(std::string_view upperName);

// Types one keystroke string; every modifier it pressed is up again when it returns.
void SendKeyString(KeySink& sink, std::string_view keys);
void SendCharacterKey(KeySink& sink, unsigned char c);
void SendVirtualKey(KeySink& sink, int code);
void ReleaseModifierKeys(KeySink& sink, int& mask);

// The delayed send. Each delayed string has its own timer, and sends are
// typed whole, one after another, in the order of their deadlines (the same
// deadline: the order they were asked), even when a stall makes several due
// at once.
class KeySender {
public:
    explicit KeySender(MmTimerService& timers);
    // Pending sends that have not started never start; one under way ends first.
    ~KeySender();
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;

    // delayMs <= 0 types before returning; otherwise delayMs later from the
    // timer's thread. The sink must outlive this sender.
    void SendKeysLater(KeySink& sink, const std::string& keys, long delayMs);

private:
    struct Shared;
    MmTimerService& timers_;
    std::shared_ptr<Shared> shared_;
};

} // namespace stagora
