#pragma once
// The edition names, picked once at start-up by the brand file
// "TESSALINE.INI" in the program folder and read by every window.

#include <string>

namespace stagora {

struct BrandNames {
    int BrandType = 0;
    std::string BrandFullName, BrandTitle, BrandShortName, BrandProductName;
    bool setsMainWindowIcon = true; // editions 0..3
};

// Reads the brand file of the program folder; no file gives edition 0.
BrandNames ReadBrandFile(const std::string& appFolder);
// The edition table for a digit and the custom name of edition 3.
BrandNames BrandForEdition(int digit, const std::string& customName);

} // namespace stagora
