#pragma once
// The chaser and group status strip above the grid and the reading of the
// console's 136-character status text: characters 25-40 hold chaser c at
// 23+2c ("01" running), 41-136 group g's level caption at 39+2g ("FL" full).
// A shorter text gives empty fields: empty captions, level 0, stopped.

#include "dmx/touch/GridLayout.h"

#include <array>
#include <cstdint>
#include <string>

namespace stagora {

constexpr int kStatusGroups = 48;
constexpr int kStatusChasers = 8;
constexpr int kStripLabels = kStatusChasers + kStatusGroups; // elements 1..56

// A system colour (high bit set) stands for a colour of the window's theme.
constexpr std::int32_t kSystemColorFlag = std::int32_t(0x80000000u);
constexpr std::int32_t kButtonFaceColor = std::int32_t(0x8000000Fu);
constexpr std::int32_t kLightCyan = 16777088;

struct StripLabel {
    std::string Caption;
    std::int32_t BackColor = kButtonFaceColor;
    TwipsRect Place;
    bool Visible = false;
    bool bordered = false;
};

struct ConsoleStatusFields {
    std::array<std::string, kStatusGroups + 1> GroupCaptions; // 1..48
    std::array<std::int16_t, kStatusGroups + 1> GroupLevels{}; // 1..48, 0..100
    std::array<bool, kStatusChasers + 1> ChaserRunning{};      // 1..8
};

ConsoleStatusFields ReadConsoleStatus(const std::string& status);

// The strip's two label rows: element 0 of each as designed, 1..8 the
// chasers and 9..56 the groups once AttivazioneDisplay has built them.
struct StatusStrip {
    std::array<StripLabel, kStripLabels + 1> Label1;
    std::array<StripLabel, kStripLabels + 1> Label2;
    bool built = false;

    StatusStrip();
    void AttivazioneDisplay();
};

} // namespace stagora
