/*
 * Types a line of key text into a KeySink as key presses and releases, at once or after a delay.
 * SendKeyString reads the text from left to right, keeps a mask of the modifiers it holds down and
 * hands each key to SendVirtualKey or SendCharacterKey. KeySender queues delayed text in a map
 * ordered by deadline and starts a one-shot timer for each entry. The timer threads share that map
 * under one mutex, which keeps delayed sends in order and lets the sender go away while timers are
 * still running.
 */
#include "dmx/shell/KeyStrokes.h"

#include "dmx/engine/TextUtil.h"
#include "platform/mmtimer/MmTimer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace stagora {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Names are matched exactly and stand in capitals, so a new entry must be in capitals too; several
// names may share one code.
constexpr NamedKey kNamedKeys[] = {
    {"BACKSPACE", 8}, {"BS", 8},      {"BKSP", 8},   {"TAB", 9},     {"ENTER", 13},  {"ESC", 27},
    {"PGUP", 33},     {"PGDN", 34},   {"END", 35},   {"HOME", 36},   {"LEFT", 37},   {"UP", 38},
    {"RIGHT", 39},    {"DOWN", 40},   {"INSERT", 45}, {"INS", 45},   {"DELETE", 46}, {"DEL", 46},
};

// Returns 0 for a character that is no modifier, which SendKeyString takes as ordinary text.
int ModifierOf(char c)
{
    switch (c) {
    case '+': return keys::ShiftBit;
    case '^': return keys::CtrlBit;
    case '%': return keys::AltBit;
    default: return 0;
    }
}

// Expects a single bit: whatever is neither Shift nor Ctrl comes out as Alt.
int VirtualKeyOfBit(int bit) { return bit == keys::ShiftBit ? keys::Shift : bit == keys::CtrlBit ? keys::Ctrl : keys::Alt; }

// The count after the blank of "{name count}": its value rounded; a count
// too large for a number of presses is none.
long CountOf(std::string_view text)
{
    const double v = LeadingNumber(text);
    // Checked before the conversion, so long never receives a value it cannot hold. A negative
    // count passes, but the caller's loop then presses nothing.
    if (!std::isfinite(v) || v > 32767 || v < -32768)
        return 0;
    return long(RoundHalfEven(v));
}

} // namespace

// Expects the name in capitals and returns 0 when it names no key; the caller then falls back to
// typing a character.
int VirtualKeyOfName(std::string_view upperName)
{
    for (const NamedKey& k : kNamedKeys)
        if (upperName == k.name)
            return k.code;
    if (upperName.size() >= 2 && upperName.size() <= 3 && upperName[0] == 'F') {
        int n = 0;
        for (char c : upperName.substr(1)) {
            if (c < '0' || c > '9')
                return 0;
            n = n * 10 + (c - '0');
        }
        // F1 is code 112, so F5 gives 111 + 5 = 116. F0 and F13 fall through to 0.
        if (n >= 1 && n <= 12)
            return 111 + n;
    }
    return 0;
}

void SendVirtualKey(KeySink& sink, int code)
{
    sink.virtualKey(code, true);
    sink.virtualKey(code, false);
}

// Presses the modifiers the sink's layout asks for around one character and releases them
// afterwards.
void SendCharacterKey(KeySink& sink, unsigned char c)
{
    const auto key = sink.keyForCharacter(c);
    if (!key)
        return; // the layout cannot type it
    const bool shift = (key->shiftState & keys::ShiftBit) != 0;
    // Ctrl and Alt count only as a pair, the AltGr combination; a layout answer with just one of
    // them presses neither.
    const bool ctrlAlt = (key->shiftState & (keys::CtrlBit | keys::AltBit)) == (keys::CtrlBit | keys::AltBit);
    if (shift)
        sink.virtualKey(keys::Shift, true);
    if (ctrlAlt) {
        sink.virtualKey(keys::Alt, true);
        sink.virtualKey(keys::Ctrl, true);
    }
    sink.characterKey(key->key, true);
    sink.characterKey(key->key, false);
    if (shift)
        sink.virtualKey(keys::Shift, false);
    if (ctrlAlt) {
        sink.virtualKey(keys::Alt, false);
        sink.virtualKey(keys::Ctrl, false);
    }
}

// Clears each bit as its key goes up, so the caller's mask keeps matching what is really down and
// a second call releases nothing twice.
void ReleaseModifierKeys(KeySink& sink, int& mask)
{
    for (int bit : {keys::ShiftBit, keys::CtrlBit, keys::AltBit})
        if (mask & bit) {
            sink.virtualKey(VirtualKeyOfBit(bit), false);
            mask &= ~bit;
        }
}

// Understands + ^ % as Shift, Ctrl and Alt, ~ as Enter, {name count} as a repeated key and (text)
// as a group under the held modifiers. On a layout that types a and b unshifted, "+(ab)" gives
// Shift down, a, b, Shift up.
void SendKeyString(KeySink& sink, std::string_view text)
{
    int held = 0;
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        bool releaseAfter = false;
        if (c == '{') {
            const std::size_t close = text.find('}', p + 1);
            // A brace without its partner ends the typing; the rest of the text is dropped, but
            // the modifiers are still released below.
            if (close == std::string_view::npos)
                break;
            const std::string_view keyText = text.substr(p + 1, close - p - 1);
            std::string_view name = keyText;
            long count = 1;
            if (const std::size_t blank = keyText.find(' '); blank != std::string_view::npos) {
                name = keyText.substr(0, blank);
                count = CountOf(keyText.substr(blank + 1));
            }
            // "{left 3}" becomes LEFT, code 37, pressed three times. "{+}" names no key, so its
            // first character is typed, which is how a plus sign itself is sent. That character
            // comes from name, not upper, to keep its case.
            const std::string upper = ToUpperAscii(name);
            const int code = VirtualKeyOfName(upper);
            // "{}" names no key at all.
            for (long i = 0; i < count && (code != 0 || !name.empty()); ++i) {
                if (code != 0)
                    SendVirtualKey(sink, code);
                else
                    SendCharacterKey(sink, static_cast<unsigned char>(name[0]));
            }
            p = close + 1;
        } else if (const int bit = ModifierOf(c); bit != 0) {
            // A modifier already down is not pressed twice: one release must free it.
            if (!(held & bit))
                sink.virtualKey(VirtualKeyOfBit(bit), true);
            held |= bit;
            ++p;
        } else if (c == '~') {
            SendVirtualKey(sink, keys::Enter);
            ++p;
        } else if (c == '(') {
            const std::size_t close = text.find(')', p + 1);
            if (close == std::string_view::npos)
                break;
            // Inside parentheses each character is typed as it stands: + or { has no special
            // meaning here.
            for (std::size_t i = p + 1; i < close; ++i)
                SendCharacterKey(sink, static_cast<unsigned char>(text[i]));
            p = close + 1;
            releaseAfter = true;
        } else {
            SendCharacterKey(sink, static_cast<unsigned char>(c));
            ++p;
            releaseAfter = true;
        }
        if (releaseAfter && held != 0)
            ReleaseModifierKeys(sink, held);
    }
    // Text may end with a modifier still down, as "^" alone does; without this the key would stay
    // pressed in the receiving window.
    if (held != 0)
        ReleaseModifierKeys(sink, held);
}

// Held by the sender and by each timer callback through a shared_ptr, so a callback that fires
// after the sender is destroyed still finds a valid mutex and the open flag.
struct KeySender::Shared {
    std::mutex mutex;
    bool open = true;
    // Sends not typed yet, by deadline and then by the order they were asked.
    using Key = std::pair<TimerClock::time_point, std::uint64_t>;
    // The sink is a bare pointer: it must outlive its pending send or the sender, whichever ends
    // first.
    std::map<Key, std::pair<KeySink*, std::string>> pending;
    std::uint64_t nextOrder = 0;
};

KeySender::KeySender(MmTimerService& timers) : timers_(timers), shared_(std::make_shared<Shared>()) {}

KeySender::~KeySender()
{
    // Waits for a send under way; later ones find the sender gone.
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
    shared_->pending.clear();
}

void KeySender::SendKeysLater(KeySink& sink, const std::string& keys, long delayMs)
{
    // No delay means typing on the calling thread, ahead of sends still pending.
    if (delayMs <= 0) {
        SendKeyString(sink, keys);
        return;
    }
    // The delay is a 16-bit count of milliseconds: a longer one fails, and nothing is typed.
    if (delayMs > std::numeric_limits<std::int16_t>::max())
        return;
    const auto due = timers_.clock().now() + std::chrono::milliseconds(delayMs);
    Shared::Key key;
    {
        std::lock_guard lock(shared_->mutex);
        // The running number separates sends with the same deadline, which would otherwise collide
        // as map keys.
        key = {due, shared_->nextOrder++};
        // Queued before the timer starts, so the callback cannot run before its entry exists.
        shared_->pending.emplace(key, std::make_pair(&sink, keys));
    }
    // Every one-shot has its own thread, so after a stall a later send's
    // thread may run first: it types each earlier send before its own, and
    // the earlier send's timer then finds nothing left.
    const MmTimerId id = timers_.startOnce(std::uint32_t(delayMs), [shared = shared_, key](const MmTimerTick&) {
        // Held while typing, so delayed sends never mix their keys. The mutex is not recursive: a
        // sink must not queue another delayed send from within a key call.
        std::lock_guard lock(shared->mutex);
        // With sends due at 100 and 150 ms, the second thread running first types both in order;
        // the first then finds no entry up to its own key.
        while (shared->open && !shared->pending.empty() && shared->pending.begin()->first <= key) {
            auto send = shared->pending.extract(shared->pending.begin());
            SendKeyString(*send.mapped().first, send.mapped().second);
        }
    });
    // Without a timer the entry must go, or a later send's callback would type it after all.
    if (id == 0) {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.erase(key);
    }
}

} // namespace stagora
