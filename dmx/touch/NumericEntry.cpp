/*
 * Turns typed text into button presses: SetText returns a complete number at once, while TimerTick
 * later presses a lone digit or just closes the window.
 */
#include "dmx/touch/NumericEntry.h"

#include "dmx/engine/TextUtil.h"

namespace stagora {

void NumericEntry::Load()
{
    Text = "--";
    TimeCounter = 0;
    TimeOut = 4;
    Loaded = true;
}

int NumericEntry::SetText(const std::string& text)
{
    Text = text;
    if (!Text.empty() && Text[0] == '-')
        return 0;
    TimeOut = 1;
    const double n = LeadingNumber(Text);
    return n > 0 ? int(n) : 0;
}

NumericEntry::Tick NumericEntry::TimerTick()
{
    Tick t;
    // Counting comes before the comparison, so a TimeOut of 4 fires on the fifth tick and 1 on the
    // second.
    if (++TimeCounter <= TimeOut)
        return t;
    TimeCounter = 0;
    if (Text.size() == 2 && Text[0] == '-' && Text[1] >= '1' && Text[1] <= '9') {
        t.press = Text[1] - '0';
        t.unload = true;
    } else if (!Text.empty() && Text[0] != '-' && LeadingNumber(Text) > 0) {
        // The complete number was pressed when it appeared.
        t.unload = true;
    }
    return t;
}

} // namespace stagora
