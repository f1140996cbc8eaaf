// libFuzzer entry for the clip decoder and the text clip converter (built
// with clang and STAGORA_FUZZ). Odd sizes go to the decoder, even ones to
// the converter.

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/TextClip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size % 2 == 1) {
        std::vector<std::int32_t> levels(stagora::kClipMaxChannels);
        const int channels = size >= 2 ? int(std::int16_t(data[0] | data[1] << 8)) : 0;
        std::istringstream in(input.size() >= 2 ? input.substr(2) : std::string());
        while (stagora::ReadFrameRecord(in, levels, channels / 8)) {
        }
        return 0;
    }
    static const std::string folder = [] {
        char templ[] = "/tmp/qdr2000-fuzz-XXXXXX";
        return std::string(::mkdtemp(templ) ? templ : "/tmp");
    }();
    std::ofstream(folder + "/t.qdr", std::ios::binary) << input;
    stagora::ConvertTextClip(folder + "/t.qdr", folder + "/w.qdz");
    return 0;
}
