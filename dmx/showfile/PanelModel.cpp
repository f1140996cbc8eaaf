/*
 * Works out the size of the panel's grid and the number forms its captions need.
 */
#include "dmx/showfile/PanelModel.h"

#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {


int Panel::ButtonCount() const
{
    if (Settings.Rows <= 0 || Settings.Columns <= 0)
        return 0;
    // A grid of 12 by 10 would have 120 buttons; record 100 is the last, so the count stops at
    // 100.
    return int(std::min<long>(long(Settings.Rows) * Settings.Columns, kPanelLastButton));
}

std::string NumText(long value) { return StrForm(double(value)); }

double ButtonPointSize(const std::string& fontSize)
{
    const double size = LeadingNumber(fontSize);
    return size > 0 ? size : 10.0;
}

bool IsUnsetToggleText(const std::string& text) { return text.empty() || text == "0"; }

} // namespace stagora
