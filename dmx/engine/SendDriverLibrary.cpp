// The only file of the engine that calls libstagora.so by name.
#include "dmx/engine/SendDriverLibrary.h"

#include "driver/stagora_driver.h"

namespace stagora {

// The leading :: picks the library's global function. Without it the name would resolve to this
// member, which would call itself without end; the same holds for each forwarder below.
void LibraryExports::DMXINIT(const Long* port, const Long* channels, const Long* driveMode)
{
    ::DMXINIT(port, channels, driveMode);
}
// The pointers pass straight through. senseInterface loads both results from the show memory
// first, so values left unwritten here go back unchanged.
void LibraryExports::DMXSENSE(const Long* port, Long* status, Long* inputPresent)
{
    ::DMXSENSE(port, status, inputPresent);
}
void LibraryExports::DMXIDENT(const Long* port, Long* status, Long* type, Long* ident1, Long* ident2, Long* serial)
{
    ::DMXIDENT(port, status, type, ident1, ident2, serial);
}
// No buffer size is passed: characters must have room for 32 elements, while count is a single
// value.
void LibraryExports::DMXREV(const Long* port, Long* count, Long* characters) { ::DMXREV(port, count, characters); }
void LibraryExports::DMXDEMO(const Long* port) { ::DMXDEMO(port); }
void LibraryExports::LIBVER(Long* version) { ::LIBVER(version); }
// DriverLibraryOver passes the addresses of its own by-value parameters for port and startCode, so
// these are valid only during the call.
void LibraryExports::DMXDRIVE(const Long* port, const Long* startCode, Long* result)
{
    ::DMXDRIVE(port, startCode, result);
}
void LibraryExports::DMXDRIVE2(const Long* port, const Long* startCode, Long* result)
{
    ::DMXDRIVE2(port, startCode, result);
}
void LibraryExports::DMXSTANDARD(const Long* port) { ::DMXSTANDARD(port); }
void LibraryExports::DMXRELAX(const Long* port) { ::DMXRELAX(port); }
void LibraryExports::DMXCAPTURE(const Long* port, Long* startCode, Long* count, Long* levels)
{
    ::DMXCAPTURE(port, startCode, count, levels);
}
void LibraryExports::DMXCAPTURE2(const Long* port, Long* startCode, Long* count, Long* levels)
{
    ::DMXCAPTURE2(port, startCode, count, levels);
}
// Most arguments share one pointer type, so the compiler won't catch a swap. For universe 2,
// patch, proportional and type start at slot 1 + 512 = 513 and the byte blocks at offset 512, but
// the layers still start at channel 1.
void LibraryExports::DMXPTCHSD(const Long* port, const Long* master, const Long* l0, const Long* l1, const Long* l2,
                               const Long* l3, const Long* l4, const Long* l5, const Long* l6, const Long* l7,
                               const Long* l8, const Long* l9, const Long* l10, const Long* patch,
                               const Long* proportional, const Long* type, const Long* curves, const Byte* flags,
                               const Byte* levels, Byte* output)
{
    ::DMXPTCHSD(port, master, l0, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, patch, proportional, type, curves, flags,
                levels, output);
}
// Universes 3 and 4 both go out with CardPort2, so only the choice of this export over DMXPTCHSD
// tells them apart.
void LibraryExports::DMXPTCHSD2(const Long* port, const Long* master, const Long* l0, const Long* l1, const Long* l2,
                                const Long* l3, const Long* l4, const Long* l5, const Long* l6, const Long* l7,
                                const Long* l8, const Long* l9, const Long* l10, const Long* patch,
                                const Long* proportional, const Long* type, const Long* curves, const Byte* flags,
                                const Byte* levels, Byte* output)
{
    ::DMXPTCHSD2(port, master, l0, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, patch, proportional, type, curves,
                 flags, levels, output);
}

} // namespace stagora
