#pragma once
#include "dmx/engine/Output.h"

namespace stagora::test {

// Counts the sends the model asks for.
class CountingOutput : public Output {
public:
    void SendOutput() override { ++sends; }
    int sends = 0;
};

} // namespace stagora::test
