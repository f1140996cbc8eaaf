// libFuzzer entry for the capture program's WAV reader (clang, STAGORA_FUZZ).

#include "dmx/Durareza/bandtrap/BandAnalyser.h"
#include "dmx/Durareza/bandtrap/WavFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input bytes as a WAV and, only if that succeeds, runs the decoded samples through an
// analyser built for their sample rate.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto wav = stagora::bandtrap::ParseWav(std::string_view(reinterpret_cast<const char*>(data), size));
    if (wav) {
        stagora::bandtrap::BandAnalyser analyser(wav->sampleRate);
        analyser.processInterleaved(wav->samples.data(), wav->frames(), wav->channels);
        // The result is dropped; the call just runs this step on fuzzed samples.
        analyser.bars();
    }
    return 0;
}
