/*
 * Prefix tests that upper-case only the text under test, so a prefix holding lower-case letters
 * never matches.
 */
#include "dmx/engine/LabelPrefixes.h"

#include "dmx/engine/TextUtil.h"

#include <string>

namespace stagora {

bool LabelBegins(std::string_view label, std::string_view prefix)
{
    const std::string trimmed = TrimBlanks(label);
    if (trimmed.size() < prefix.size())
        return false;
    return ToUpperAscii(std::string_view(trimmed).substr(0, prefix.size())) == prefix;
}

bool LabelBeginsWithAny(std::string_view label, std::initializer_list<std::string_view> prefixes)
{
    // The explicit template argument selects the header's template; a plain call would choose this
    // overload again and recurse without end.
    return LabelBeginsWithAny<std::initializer_list<std::string_view>>(label, prefixes);
}

bool UntrimmedBeginsIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ToUpperAscii(text.substr(0, prefix.size())) == prefix;
}

bool IsIntensityLabel(std::string_view label) { return LabelBegins(label, "DIM") || LabelBegins(label, "INT"); }

} // namespace stagora
