/*
 * Supplies the decimal sign and list separator from a cached pair. ReadSeparators fills the pair
 * through ReadLocaleInfo, which asks whichever reader is installed. SetLocaleReader swaps the
 * reader and refills the cache.
 */
#include "visualiser/LocaleSeparators.h"

#include "dmx/engine/Encoding.h"

#include <QLocale>

namespace stagora::vis {

namespace {
std::optional<std::string> SystemLocaleItem(LocaleItem item)
{
    const QString point = QLocale().decimalPoint();
    if (point.isEmpty())
        return std::nullopt;
    const std::string decimal = Utf8ToCp1252(point.toStdString());
    if (item == LocaleItem::DecimalSign)
        return decimal;
    // Qt has no list separator of its own: where the comma is the decimal
    // sign lists take the semicolon.
    return decimal == "," ? ";" : ",";
}

LocaleReader& Reader()
{
    static LocaleReader reader = SystemLocaleItem;
    return reader;
}

LocaleSeparators ReadSeparators()
{
    LocaleSeparators s;
    ReadLocaleInfo(LocaleItem::DecimalSign, s.decimalSign, "#");
    ReadLocaleInfo(LocaleItem::ListSeparator, s.listSeparator, "*");
    return s;
}

LocaleSeparators& Current()
{
    static LocaleSeparators separators = ReadSeparators();
    return separators;
}
} // namespace

const LocaleSeparators& Separators() { return Current(); }

int ReadLocaleInfo(LocaleItem item, std::string& out, const char* def)
{
    // The default goes in first, so it is what remains when the locale gives nothing. With no
    // default, out keeps its old content.
    if (def)
        out = def;
    const std::optional<std::string> value = Reader() ? Reader()(item) : std::nullopt;
    // An empty text counts as unreadable, just like no value.
    if (!value || value->empty())
        return 0;
    out = *value;
    return 1;
}

void SetLocaleReader(LocaleReader reader)
{
    // The reader must be in place before the refill, which calls it. The cached object is assigned
    // to rather than replaced, so references from Separators() see the new values.
    Reader() = reader ? std::move(reader) : LocaleReader(SystemLocaleItem);
    Current() = ReadSeparators();
}

} // namespace stagora::vis
