#pragma once
// Prefix tests of channel labels and beam texts. Callers differ in how they
// trim and compare, and the name of each test says which it does.

#include <initializer_list>
#include <string_view>

namespace stagora {

// The label, blanks trimmed at both ends, cut to the prefix's length and
// upper-cased, equals the prefix.
bool LabelBegins(std::string_view label, std::string_view prefix);

// LabelBegins for any of the prefixes.
bool LabelBeginsWithAny(std::string_view label, std::initializer_list<std::string_view> prefixes);
template <typename Prefixes>
bool LabelBeginsWithAny(std::string_view label, const Prefixes& prefixes)
{
    for (std::string_view prefix : prefixes)
        if (LabelBegins(label, prefix))
            return true;
    return false;
}

// The text as stored (nothing trimmed), upper-cased, begins with the prefix.
bool UntrimmedBeginsIgnoringCase(std::string_view text, std::string_view prefix);

// An intensity channel: its label begins "DIM" or "INT" (LabelBegins).
bool IsIntensityLabel(std::string_view label);

} // namespace stagora
