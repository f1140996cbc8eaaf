#pragma once
// The user's decimal sign and list separator, read once from the locale. A
// locale that gives nothing leaves "#" and "*", which no number contains.

#include <functional>
#include <optional>
#include <string>

namespace stagora::vis {

enum class LocaleItem { DecimalSign, ListSeparator };

struct LocaleSeparators {
    std::string decimalSign;
    std::string listSeparator;
};

// The separators, read on first use.
const LocaleSeparators& Separators();

// out = def (when given); then, when the locale gives the item, out = the item
// and result 1, else result 0.
int ReadLocaleInfo(LocaleItem item, std::string& out, const char* def = nullptr);

// Where locale items come from: the system's locale unless a test sets its
// own; nothing (std::nullopt) means unreadable. Setting one reads the
// separators again; an empty function returns to the system's.
using LocaleReader = std::function<std::optional<std::string>(LocaleItem)>;
void SetLocaleReader(LocaleReader reader);

} // namespace stagora::vis
