// libFuzzer entry for the show file reader (built with clang and STAGORA_FUZZ).
// One show memory serves every input, so state carried over is fuzzed too.

#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/ShowReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto mem = std::make_unique<stagora::ShowMemory>();
    static const stagora::ShowFileServices services;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto mode = size % 2 ? stagora::ShowReadMode::Show : stagora::ShowReadMode::RestoreAutosave;
    stagora::ShowReader(*mem, services).ReadShowText(text, mode);
    return 0;
}
