/*
 * Calling interface of the DMX interface driver library libstagora.so.
 *
 * Every argument is passed by pointer: to one 32-bit signed integer, or to the
 * first element of an array of them (or of bytes where noted). No function
 * returns a value; results come back through the pointers and through the
 * error bits that DMXSENSE and DMXIDENT report in their status. A call given a
 * null pointer for any of its arguments does nothing at all: it touches no
 * interface and writes no argument.
 *
 * Port values: 888, 632 and 956 name the parallel adapters at I/O base 0x378,
 * 0x278 and 0x3BC; 256 asks DMXPTCHSD to merge without sending; any other
 * value names a card whose memory window starts at byte value x 256.
 *
 * Status and error bits: 0x04 adapter not ready before a byte, 0x08 not ready
 * before a frame, 0x20 delta capture timed out, 0x40 command timed out, 0x80
 * identity exchange failed, 0x100 (reported by DMXSENSE only) no answer.
 *
 * DMXSENSE, DMXSEND, DMXSEND2, DMXCAPTURE, DMXCAPTURE2, DMXPTCHSD,
 * DMXPTCHSD2, DMXPTCSND and DMXPTCSND2 return at once, writing nothing, while
 * another call of the same function is still running.
 *
 * Array sizes: DMXREV characters 32; capture levels 512; send levels and
 * per-slot arrays the interface's channel count (at most 512); layers 2048
 * (console channels 1..2048, passed from channel 1; a patch value outside
 * 1..2048 reads level 0); curves 512; override and output bytes 512.
 * DMXPTCHSD and DMXPTCHSD2 keep the memory of their latest-change and
 * latest-non-zero dimmer types per interface and link for the life of the
 * process; through port 256 one per output array, so pass the same output
 * array for a universe on every call. Port 256 keeps eight such memories:
 * a ninth array takes the memory of the array used longest ago, emptied, as
 * if the library were just loaded. Past the first call, which sets the
 * library up, no export allocates memory.
 *
 * Hardware: the environment variable STAGORA_IOPORT chooses where the library
 * goes, read once at the first call:
 *   sim (default)  a simulated parallel adapter at 0x378 (888) and a
 *                  simulated card at port value 3352 (window 0xD1800);
 *   ppdev          real parallel ports through /dev/parport0, 1 and 2 for
 *                  888, 632 and 956; no card;
 *   anything else  nothing is present.
 * The library exports these twenty functions and nothing else. The machine it
 * drives is the process's own, stagora::ioport::processIoPort()
 * (platform/ioport/IoPort.h; a SimBus when the back-end is sim), where a C++
 * caller can look at the simulated interfaces. Tests of the library make
 * their own DriverCore over a SimBus instead.
 */
#ifndef STAGORA_DRIVER_H
#define STAGORA_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define STAGORA_EXPORT __attribute__((visibility("default")))
#else
#define STAGORA_EXPORT
#endif

/* Initialisation, identity and sensing. */
STAGORA_EXPORT void DMXINIT(const int32_t* port, const int32_t* channels, const int32_t* driveMode);
STAGORA_EXPORT void DMXSENSE(const int32_t* port, int32_t* status, int32_t* inputPresent);
STAGORA_EXPORT void DMXIDENT(const int32_t* port, int32_t* status, int32_t* type, int32_t* ident1,
                             int32_t* ident2, int32_t* serial);
STAGORA_EXPORT void DMXREV(const int32_t* port, int32_t* count, int32_t* characters);
STAGORA_EXPORT void DMXDEMO(const int32_t* port);
STAGORA_EXPORT void LIBVER(int32_t* version);

/* Transmit mode and timing. */
STAGORA_EXPORT void DMXDRIVE(const int32_t* port, const int32_t* startCode, int32_t* result);
STAGORA_EXPORT void DMXDRIVE2(const int32_t* port, const int32_t* startCode, int32_t* result);
STAGORA_EXPORT void DMXSTANDARD(const int32_t* port);
STAGORA_EXPORT void DMXRELAX(const int32_t* port);

/* Unpatched send and capture. */
STAGORA_EXPORT void DMXSEND(const int32_t* port, const int32_t* levels);
STAGORA_EXPORT void DMXSEND2(const int32_t* port, const int32_t* levels);
STAGORA_EXPORT void DMXCAPTURE(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);
STAGORA_EXPORT void DMXCAPTURE2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);

/* Patched merge and send: layers crossfade, chasers 1-8, external, group. */
STAGORA_EXPORT void DMXPTCHSD(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                              const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                              const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                              const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                              const int32_t* group, const int32_t* patch, const int32_t* proportional,
                              const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                              const uint8_t* overrideLevels, uint8_t* output);
STAGORA_EXPORT void DMXPTCHSD2(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                               const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                               const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                               const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                               const int32_t* group, const int32_t* patch, const int32_t* proportional,
                               const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                               const uint8_t* overrideLevels, uint8_t* output);

/* Older patched send: six layers, highest level wins. */
STAGORA_EXPORT void DMXPTCSND(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                              const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                              const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                              const int32_t* proportional, const int32_t* type);
STAGORA_EXPORT void DMXPTCSND2(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                               const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                               const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                               const int32_t* proportional, const int32_t* type);

/* Delta capture. */
STAGORA_EXPORT void DMXDELTACAP(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);
STAGORA_EXPORT void DMXDELTACAP2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* STAGORA_DRIVER_H */
