/*
 * Works out which brand names the program shows and builds the main window caption. ReadBrandFile
 * loads the brand file from the application folder, has ReadValues split off its first two values,
 * and passes the edition digit and the custom name to BrandForEdition, which fills the names.
 * MainCaption stands apart and works only on its arguments.
 */
#include "dmx/shell/Brand.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

namespace {

// Delimited sequential read: a value ends at a comma or the line end,
// surrounding blanks are dropped, quotes around a value are removed (a quoted
// value may hold commas).
std::vector<std::string> ReadValues(const std::string& data, std::size_t wanted)
{
    std::vector<std::string> values;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < data.size() && (data[pos] == ' ' || data[pos] == '\t'))
            ++pos;
    };
    while (values.size() < wanted) {
        // Line ends between values are passed over; past the end nothing is read.
        while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n' || data[pos] == ' ' || data[pos] == '\t'))
            ++pos;
        if (pos >= data.size())
            break;
        std::string value;
        if (data[pos] == '"') {
            ++pos;
            while (pos < data.size() && data[pos] != '"')
                value += data[pos++];
            if (pos < data.size())
                ++pos;
            // Whatever stands between the closing quote and the next comma or line end is dropped,
            // so it can't be taken for a value of its own.
            while (pos < data.size() && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n')
                ++pos;
        } else {
            while (pos < data.size() && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n')
                value += data[pos++];
            value = TrimBlanks(value);
            while (!value.empty() && value.back() == '\t')
                value.pop_back();
        }
        // One comma at most is taken here, so two in a row yield an empty value: 3,,X reads as 3,
        // an empty string and X when three values are wanted.
        if (pos < data.size() && data[pos] == ',')
            ++pos;
        skipBlanks();
        values.push_back(value);
    }
    return values;
}

} // namespace

BrandNames BrandForEdition(int digit, const std::string& customName)
{
    BrandNames b;
    b.BrandType = digit;
    switch (digit) {
    case 0:
        b.BrandFullName = "Halden Orvalume";
        b.BrandTitle = "Halden OrvalumeDMX";
        b.BrandShortName = "OVL";
        b.BrandProductName = "Orvalume";
        break;
    case 1:
        b.BrandFullName = b.BrandTitle = b.BrandShortName = b.BrandProductName = "Lumacast";
        break;
    case 2:
        b.BrandFullName = b.BrandTitle = b.BrandShortName = b.BrandProductName = "Tidewell";
        break;
    // Only this edition uses customName, which is empty when the file holds no second value.
    case 3:
        b.BrandFullName = b.BrandTitle = b.BrandShortName = b.BrandProductName = customName;
        break;
    // Other digits set no names, so those keep whatever BrandNames starts with.
    default:
        b.setsMainWindowIcon = false;
        break;
    }
    return b;
}

BrandNames ReadBrandFile(const std::string& appFolder)
{
    const std::string path = FindInFolder(appFolder, "TESSALINE.INI");
    std::string data;
    // A missing or unreadable file is no error: it selects edition 0.
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return BrandForEdition(0, {});
    const auto values = ReadValues(data, 2);
    const std::string first = values.empty() ? std::string() : TrimBlanks(values[0]);
    // A first value that does not end in a digit is taken as no brand file.
    if (first.empty() || first.back() < '0' || first.back() > '9')
        return BrandForEdition(0, {});
    // Only the last character picks the edition: a first value of 3 or AB3 gives '3' - '0' = 3
    // either way.
    return BrandForEdition(first.back() - '0', values.size() > 1 ? values[1] : std::string());
}

std::string MainCaption(const std::string& productName, int softwareVersion, const std::string& showFileName)
{
    std::string v = std::to_string(softwareVersion);
    // Splits the number as the about box does, so 512 reads 5.12 in both places.
    std::string version = v.size() >= 3 ? v.substr(0, 1) + "." + v.substr(v.size() - 2) : v;
    return productName + " Ver. " + version + "     File: " + showFileName;
}

} // namespace stagora
