#pragma once
// Model of the parallel-port relay board: two banks of eight relays that
// take the eight data lines when the strobe bit of the control register
// rises, bank A (relays 1 to 8) while select-in is set and bank B (relays 9
// to 16) while it is clear.

#include <cstdint>

namespace stagora::ioport {

class SimRelayBoard {
public:
    uint8_t readData() const { return data_; }
    void writeData(uint8_t value) { data_ = value; }
    uint8_t readControl() const { return control_; }
    void writeControl(uint8_t value);
    // No status lines are wired.
    uint8_t readStatus() const { return 0xFF; }

    // Relay n of a bank is bit n - 1.
    uint8_t bankA() const { return bankA_; }
    uint8_t bankB() const { return bankB_; }

private:
    uint8_t data_ = 0;
    uint8_t control_ = 0x04;
    uint8_t bankA_ = 0;
    uint8_t bankB_ = 0;
};

} // namespace stagora::ioport
