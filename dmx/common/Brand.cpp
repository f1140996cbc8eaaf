#include "dmx/common/Brand.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"


namespace stagora {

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
    case 3:
        b.BrandFullName = b.BrandTitle = b.BrandShortName = b.BrandProductName = customName;
        break;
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
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return BrandForEdition(0, {});
    // Delimited sequential read: values end at a comma or a line end.
    const auto values = SplitFileFields(data);
    const std::string first = values.empty() ? std::string() : TrimBlanks(values[0]);
    // A first value that does not end in a digit is taken as no brand file.
    if (first.empty() || first.back() < '0' || first.back() > '9')
        return BrandForEdition(0, {});
    return BrandForEdition(first.back() - '0', values.size() > 1 ? values[1] : std::string());
}

} // namespace stagora
