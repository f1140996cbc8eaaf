// Sends and captures arrive with the next change; until then they do nothing.
#include "driver/DriverCore.h"

namespace stagora::driver {

// Supplies empty bodies for the plain, patched and delta members of DriverCore, so the exported
// functions that forward to them link and return at once. No argument is read, which is why the
// parameters have no names, and no interface is touched. The same members have full bodies in
// PatchedSend.cpp and SendCapture.cpp; a program may hold one definition of each, so this file is
// built in place of those two, not beside them.
void DriverCore::DMXSEND(const int32_t*, const int32_t*) {}
void DriverCore::DMXSEND2(const int32_t*, const int32_t*) {}
// The start code, count and levels keep the values the caller had in them; the count is not set to
// 0.
void DriverCore::DMXCAPTURE(const int32_t*, int32_t*, int32_t*, int32_t*) {}
void DriverCore::DMXCAPTURE2(const int32_t*, int32_t*, int32_t*, int32_t*) {}
// The output array stays as it was, for the merge-only port too.
void DriverCore::DMXPTCHSD(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*, const int32_t*, const uint8_t*, const uint8_t*, uint8_t*) {}
void DriverCore::DMXPTCHSD2(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                            const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                            const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                            const int32_t*, const int32_t*, const uint8_t*, const uint8_t*, uint8_t*) {}
void DriverCore::DMXPTCSND(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*) {}
void DriverCore::DMXPTCSND2(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                            const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                            const int32_t*) {}
void DriverCore::DMXDELTACAP(const int32_t*, int32_t*, int32_t*, int32_t*) {}
void DriverCore::DMXDELTACAP2(const int32_t*, int32_t*, int32_t*, int32_t*) {}

} // namespace stagora::driver
