#pragma once
// Screens of given sizes and places (the first is the primary) for every
// application made while this lives, through the offscreen platform's
// screen configuration; the platform setting before it comes back
// afterwards.

#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace stagora::test {

struct ScreenPlace {
    int x, y, width, height;
    std::string name = {}; // "screen" and its number when empty
};

class OffscreenScreens {
public:
    explicit OffscreenScreens(const std::vector<ScreenPlace>& screens)
    {
        std::string json = "{\"windowFrameMargins\": false, \"screens\": [";
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const ScreenPlace& s = screens[i];
            json += (i ? ", " : "") + std::string("{\"name\": \"") +
                    (s.name.empty() ? "screen" + std::to_string(i + 1) : s.name) + "\", \"x\": " + std::to_string(s.x) + ", \"y\": " + std::to_string(s.y) +
                    ", \"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) + "}";
        }
        dir_.write("screens.json", json + "]}");
        if (const char* was = std::getenv("QT_QPA_PLATFORM"))
            was_ = was;
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + dir_.file("screens.json")).c_str(), 1);
    }
    ~OffscreenScreens()
    {
        if (was_)
            ::setenv("QT_QPA_PLATFORM", was_->c_str(), 1);
        else
            ::unsetenv("QT_QPA_PLATFORM");
    }
    OffscreenScreens(const OffscreenScreens&) = delete;
    OffscreenScreens& operator=(const OffscreenScreens&) = delete;

private:
    TempFolder dir_;
    std::optional<std::string> was_;
};

} // namespace stagora::test
