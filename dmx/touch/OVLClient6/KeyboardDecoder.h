#pragma once
// The direct access keyboard's packets: the sync bytes 252 255 254 253 and
// six data bytes (cue row and column, chaser, group up, group down, control
// keys), one byte a pass. Held keys are told apart by edge flags and repeat
// counters that live as long as the program.

#include "dmx/engine/CheckedArray.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stagora {

using KeyboardMapTexts = CheckedArray<std::string, 0, 100>;

// A data byte's key number (one set bit), 0 for none.
int KeyOfCueRow(int value);
int KeyOfColumn(int value);   // cue column and chasers
int KeyOfGroup(int value);    // group up and group down

class KeyboardDecoder {
public:
    // A held group key repeats at every this many bytes.
    static constexpr int kGroupRepeatBytes = 30;

    std::int16_t StateReset = 0;
    std::int16_t StateData = 0;
    std::array<std::int16_t, 7> indata{};
    std::uint8_t OldCha = 0;
    std::int32_t OldGru = 0;
    std::int32_t OldGra = 0;
    std::int16_t Go = 0;
    std::int16_t Back = 0;
    std::int16_t Buio = 0;

    // One received byte in mode 3 (fixed commands) or 4 (cue and chaser
    // keys from the map); the commands it gives are added to `commands`
    // in order, for the caller to run once the byte is handled.
    void HandleByte(std::uint8_t b, int mode, const KeyboardMapTexts& map, std::vector<std::string>& commands);
};

} // namespace stagora
