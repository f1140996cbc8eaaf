// The exported calling interface: each function forwards to the process's core.
#include "driver/stagora_driver.h"

#include "driver/DriverCore.h"

namespace {

// Gives the library its C interface: each exported function passes its pointers unchanged to the
// member of the same name on one shared DriverCore. That core holds the state that must outlast a
// call, such as drive modes, merge memories and busy flags, so all callers in the process work on
// the same interfaces. The wrappers test nothing themselves; members such as DMXSEND check for
// null pointers and turn away overlapping calls.
stagora::driver::DriverCore& libraryCore()
{
    // A static local is built on first use, so loading the library does not yet construct the
    // core. The language makes this initialisation thread-safe: if two threads make the first call
    // together, one builds the core and the other waits.
    static stagora::driver::DriverCore core(stagora::ioport::processIoPort());
    return core;
}

} // namespace

extern "C" {

void DMXINIT(const int32_t* port, const int32_t* channels, const int32_t* driveMode)
{
    // Naming the object is what selects the member. A bare DMXINIT(...) here would call this
    // wrapper again without end, and the same goes for the other functions.
    libraryCore().DMXINIT(port, channels, driveMode);
}

void DMXSENSE(const int32_t* port, int32_t* status, int32_t* inputPresent)
{
    libraryCore().DMXSENSE(port, status, inputPresent);
}

void DMXIDENT(const int32_t* port, int32_t* status, int32_t* type, int32_t* ident1, int32_t* ident2,
              int32_t* serial)
{
    libraryCore().DMXIDENT(port, status, type, ident1, ident2, serial);
}

void DMXREV(const int32_t* port, int32_t* count, int32_t* characters)
{
    libraryCore().DMXREV(port, count, characters);
}

void DMXDEMO(const int32_t* port)
{
    libraryCore().DMXDEMO(port);
}

void LIBVER(int32_t* version)
{
    libraryCore().LIBVER(version);
}

void DMXDRIVE(const int32_t* port, const int32_t* startCode, int32_t* result)
{
    libraryCore().DMXDRIVE(port, startCode, result);
}

void DMXDRIVE2(const int32_t* port, const int32_t* startCode, int32_t* result)
{
    libraryCore().DMXDRIVE2(port, startCode, result);
}

void DMXSTANDARD(const int32_t* port)
{
    libraryCore().DMXSTANDARD(port);
}

void DMXRELAX(const int32_t* port)
{
    libraryCore().DMXRELAX(port);
}

// No length is passed, so the array must cover the channel count held for that port.
void DMXSEND(const int32_t* port, const int32_t* levels)
{
    libraryCore().DMXSEND(port, levels);
}

void DMXSEND2(const int32_t* port, const int32_t* levels)
{
    libraryCore().DMXSEND2(port, levels);
}

// On an adapter this also takes the interface out of transmit mode, so DMXDRIVE is needed before
// the next send to it.
void DMXCAPTURE(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    libraryCore().DMXCAPTURE(port, startCode, count, levels);
}

void DMXCAPTURE2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    libraryCore().DMXCAPTURE2(port, startCode, count, levels);
}

// The first seventeen parameters have the same type, so the compiler cannot notice two of them
// swapped. Keep their order identical here, in the header and in the member; a chaser passed in
// the place of patch would still compile.
void DMXPTCHSD(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade, const int32_t* chaser1,
               const int32_t* chaser2, const int32_t* chaser3, const int32_t* chaser4, const int32_t* chaser5,
               const int32_t* chaser6, const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
               const int32_t* group, const int32_t* patch, const int32_t* proportional, const int32_t* type,
               const int32_t* curves, const uint8_t* overrideFlags, const uint8_t* overrideLevels,
               uint8_t* output)
{
    libraryCore().DMXPTCHSD(port, grandMaster, crossfade, chaser1, chaser2, chaser3, chaser4, chaser5, chaser6,
                            chaser7, chaser8, external, group, patch, proportional, type, curves, overrideFlags,
                            overrideLevels, output);
}

// Takes the same arguments as DMXPTCHSD but addresses link 2, so it neither serves parallel
// adapters nor offers the merge-only port.
void DMXPTCHSD2(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3, const int32_t* chaser4,
                const int32_t* chaser5, const int32_t* chaser6, const int32_t* chaser7, const int32_t* chaser8,
                const int32_t* external, const int32_t* group, const int32_t* patch,
                const int32_t* proportional, const int32_t* type, const int32_t* curves,
                const uint8_t* overrideFlags, const uint8_t* overrideLevels, uint8_t* output)
{
    libraryCore().DMXPTCHSD2(port, grandMaster, crossfade, chaser1, chaser2, chaser3, chaser4, chaser5, chaser6,
                             chaser7, chaser8, external, group, patch, proportional, type, curves, overrideFlags,
                             overrideLevels, output);
}

// All eleven parameters share one type, so their order needs the same care. With no output array,
// the merged levels go to the interface only.
void DMXPTCSND(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1, const int32_t* layer2,
               const int32_t* layer3, const int32_t* layer4, const int32_t* layer5, const int32_t* layer6,
               const int32_t* patch, const int32_t* proportional, const int32_t* type)
{
    libraryCore().DMXPTCSND(port, grandMaster, layer1, layer2, layer3, layer4, layer5, layer6, patch,
                            proportional, type);
}

void DMXPTCSND2(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1, const int32_t* layer2,
                const int32_t* layer3, const int32_t* layer4, const int32_t* layer5, const int32_t* layer6,
                const int32_t* patch, const int32_t* proportional, const int32_t* type)
{
    libraryCore().DMXPTCSND2(port, grandMaster, layer1, layer2, layer3, layer4, layer5, layer6, patch,
                             proportional, type);
}

// A count of -1 is a valid answer from an adapter, meaning nothing to report, so callers must test
// for it before using the count as a length.
void DMXDELTACAP(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    libraryCore().DMXDELTACAP(port, startCode, count, levels);
}

// Parallel ports return with the results unwritten; on a card this reads link 2 as DMXCAPTURE2
// does.
void DMXDELTACAP2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    libraryCore().DMXDELTACAP2(port, startCode, count, levels);
}

} // extern "C"
