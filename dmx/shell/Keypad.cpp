/*
 * Turns typed characters into edits of the channel selection and of Preset A. HandleKeyPress
 * passes digits to digit(), which builds KeypadNumber and moves KeypadState on; the command
 * characters then read both, fill EditChannel and call the selection. After "at", digits build
 * KeypadLevel instead, and ApplyKeypadLevel writes it to the selected channels. States above 10
 * mean that EditChannel[0] already holds the start of a range, so the two groups of states must
 * stay apart.
 */
#include "dmx/shell/Keypad.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/ChannelSelection.h"

#include <algorithm>

namespace stagora {

namespace {
// Tested before a digit is stored: after 3276 a 7 gives 32767, while an 8 is ignored.
constexpr int kMaxNumber = 32767;
constexpr int kChannelMessage = 61, kThruMessage = 44, kAtMessage = 59;
} // namespace

Keypad::Keypad(ShowMemory& mem, ChannelSelection& selection, FaderDesk& desk, StatusPanels& status)
    : mem_(mem), selection_(selection), desk_(desk), status_(status)
{
}

std::string Keypad::message(int n) const { return mem_.Messages[n]; }

// An upper limit only: with 512 channels 600 becomes 512, but 0 stays 0.
long Keypad::clamped(long n) const { return std::min(n, mem_.ChannelCount); }

void Keypad::channelText() { status_.setText(1, message(kChannelMessage) + " " + StrForm(double(KeypadNumber))); }

void Keypad::rangeText()
{
    status_.setText(1, message(kChannelMessage) + " " + StrForm(double(mem_.EditChannel[0])) + " " +
                           message(kThruMessage) + " " + StrForm(double(KeypadNumber)));
}

void Keypad::blank()
{
    status_.setText(1, "");
    status_.setText(2, "");
}

void Keypad::digit(int d)
{
    // A channel number (states 2-4) or a range end (12-14): the fourth digit
    // counts only above 512 channels, and never past the number's limit.
    auto append = [this, d](int last, void (Keypad::*text)()) {
        const long next = long(KeypadNumber) * 10 + d;
        // In the last state three digits are in, so up to 512 channels 1, 2, 3, 4 stays at 123.
        // Above 512 the state stays at last and digits are taken until the limit.
        if ((KeypadState == last && mem_.ChannelCount <= 512) || next > kMaxNumber)
            return;
        KeypadNumber = int(next);
        (this->*text)();
        KeypadState = std::min(KeypadState + 1, last);
    };
    switch (KeypadState) {
    case 0:
    case 1:
        // "c" only sets state 1, so the old selection lasts until the first digit of the new one.
        if (KeypadState == 1 && mem_.SelectedChannels[0] != 0)
            selection_.Clear();
        KeypadNumber = d;
        channelText();
        KeypadState = 2;
        break;
    case 2:
    case 3:
    case 4:
        append(4, &Keypad::channelText);
        break;
    case 5:
        // A 0 is applied at once; state 6 still takes a second digit, so 0 then 5 ends at 5
        // percent.
        if (d == 0) {
            KeypadLevel = 0;
            KeypadNumber = 0;
            ApplyKeypadLevel();
        } else {
            KeypadNumber = d;
        }
        KeypadState = 6;
        break;
    case 6:
        // 7 then 5 gives 7 * 10 + 5 = 75 percent. From state 0 the next digit starts a new number
        // without clearing the selection.
        KeypadLevel = float(KeypadNumber * 10 + d);
        ApplyKeypadLevel();
        KeypadNumber = 0;
        KeypadState = 0;
        break;
    case 11:
        KeypadNumber = d;
        rangeText();
        KeypadState = 12;
        break;
    case 12:
    case 13:
    case 14:
        append(14, &Keypad::rangeText);
        break;
    default:
        break;
    }
}

void Keypad::HandleKeyPress(int& key)
{
    KeypadKey = std::string(1, char(key & 0xFF));
    const bool lightWindow = MovingLightWindowVisible && MovingLightWindowVisible();
    if (key == ' ' && NextCueSelected && NextCueSelected() && Go)
        Go();
    if (key >= '0' && key <= '9')
        digit(key - '0');
    switch (key) {
    case 'c':
    case 'C':
    case '*':
        KeypadState = 1;
        blank();
        status_.setText(1, message(kChannelMessage));
        break;
    case '+':
        if (lightWindow) {
            selection_.ShowSelection();
            status_.setText(1, message(kChannelMessage));
            break;
        }
        blank();
        // Read before the state is reset. Without a range the typed number is both ends; in states
        // 11 to 14 the start is kept, so "5/12+" gives 5 and 12.
        if (KeypadState < 10)
            mem_.EditChannel[0] = Integer(KeypadNumber);
        KeypadState = 0;
        mem_.EditChannel[0] = Integer(clamped(mem_.EditChannel[0]));
        mem_.EditChannel[1] = Integer(clamped(KeypadNumber));
        selection_.AddRangeToSelection();
        selection_.ShowChannelPage(mem_.EditChannel[0], true);
        selection_.ShowSelection();
        status_.setText(1, message(kChannelMessage));
        break;
    case '-':
    case '_':
        if (lightWindow)
            break;
        blank();
        if (KeypadState < 10)
            mem_.EditChannel[0] = Integer(KeypadNumber);
        KeypadState = 0;
        mem_.EditChannel[0] = Integer(clamped(mem_.EditChannel[0]));
        selection_.RemoveFromSelection();
        status_.setText(1, message(kChannelMessage));
        KeypadNumber = 0;
        break;
    case '.':
    case ';':
        if (ShowLevelWheel)
            ShowLevelWheel();
        // A second "." after "at" means 100 percent. The state stays 5, so digits typed next
        // replace that level.
        if (KeypadState == 5) {
            KeypadLevel = 100;
            ApplyKeypadLevel();
            break;
        }
        if (KeypadState < 10)
            mem_.EditChannel[0] = Integer(clamped(KeypadNumber));
        KeypadState = 5;
        mem_.EditChannel[1] = Integer(clamped(KeypadNumber));
        status_.setText(2, message(kAtMessage));
        selection_.AddRangeToSelection();
        selection_.ShowChannelPage(mem_.EditChannel[0], true);
        selection_.ShowSelection();
        break;
    case '/':
    case ':':
        KeypadState = 11;
        mem_.EditChannel[0] = Integer(KeypadNumber);
        status_.setText(1, message(kChannelMessage) + " " + StrForm(double(mem_.EditChannel[0])) + " " +
                               message(kThruMessage));
        // Both ends are equal, so the start channel is selected before the range end is typed.
        mem_.EditChannel[1] = Integer(KeypadNumber);
        selection_.AddRangeToSelection();
        selection_.ShowSelection();
        break;
    default:
        break;
    }
}

void Keypad::ApplyKeypadLevel()
{
    // 30 percent is 76.5 and rounds to 76; 50 percent is 127.5 and rounds to 128.
    const long level = std::clamp<long>(long(RoundHalfEven(double(KeypadLevel) * 255.0 / 100.0)), 0, 255);
    // Element 0 is the count; the channel numbers follow from element 1.
    const long n = std::clamp<long>(mem_.SelectedChannels[0], 0, 2048);
    for (long k = 1; k <= n; ++k)
        mem_.PresetA[mem_.SelectedChannels[k]] = Byte(level);
    desk_.manda();
    desk_.livellogr();
}

} // namespace stagora
