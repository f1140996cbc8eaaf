#pragma once
// What the about box shows: its caption, the information text built at its
// load, and whether the line of the firm the console is made for shows.

#include "dmx/common/Brand.h"

#include <string>

namespace stagora {

struct ShowMemory;

struct AboutContent {
    std::string caption;
    std::string text;        // lines joined by CR
    bool firmLineVisible = true;
};

AboutContent BuildAboutContent(const ShowMemory& mem, const BrandNames& brand, const std::string& windowsFolder);

} // namespace stagora
