#pragma once
// Every frame of universe 1 as the console hands it to the driver library,
// from whichever thread sends it: the test program's own DMXPTCHSD stands
// before the library's, forwards each call and keeps the levels the library
// returned for channels 1..64.

#include <cstdint>
#include <vector>

namespace stagora::test::sent_frames {

using Frame = std::vector<int>; // channels 1..64, index 0 = channel 1

// Keeps the frames written into output (the output block of universe 1)
// from now on, dropping any kept before.
void Start(const std::uint8_t* output);
// The frames kept since Start, in the order sent.
std::vector<Frame> Taken();

} // namespace stagora::test::sent_frames
