/*
 * Each DMXPTCHSD call goes on to the next definition in library search order, and its result is
 * copied if the output pointer is the one given to Start. Start, Taken and the hook share one
 * record under its mutex, so sends and test code may be on different threads.
 */
#include "DriverFrameTap.h"

#include "driver/stagora_driver.h"

#include <dlfcn.h>

#include <mutex>

namespace stagora::test::sent_frames {
namespace {

constexpr int kChannels = 64;

struct Kept {
    std::mutex mutex;
    const std::uint8_t* output = nullptr;
    std::vector<Frame> frames;
};

Kept& kept()
{
    // Built on first use, so a send that comes before Start finds it ready.
    static Kept k;
    return k;
}

} // namespace

void Start(const std::uint8_t* output)
{
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    k.output = output;
    k.frames.clear();
}

std::vector<Frame> Taken()
{
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    return k.frames;
}

} // namespace stagora::test::sent_frames

extern "C" void DMXPTCHSD(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                          const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                          const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                          const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                          const int32_t* group, const int32_t* patch, const int32_t* proportional,
                          const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                          const uint8_t* overrideLevels, uint8_t* output)
{
    using Send = decltype(&DMXPTCHSD);
    // RTLD_NEXT skips this definition; a default lookup could find it again and recurse without
    // end.
    static const Send library = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "DMXPTCHSD"));
    library(port, grandMaster, crossfade, chaser1, chaser2, chaser3, chaser4, chaser5, chaser6, chaser7, chaser8,
            external, group, patch, proportional, type, curves, overrideFlags, overrideLevels, output);
    using namespace stagora::test::sent_frames;
    Kept& k = kept();
    // Taken after the library returns, so a slow send doesn't block Start or Taken.
    std::lock_guard lock(k.mutex);
    // Before Start the kept pointer is null, and a null output would match it.
    if (output != nullptr && output == k.output)
        k.frames.emplace_back(output, output + kChannels);
}
