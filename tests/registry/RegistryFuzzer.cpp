// libFuzzer entry for the registry file reader.

#include "platform/registry/RegistryTree.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stagora::registry;
    const std::string once = FormatTree(ParseTree(std::string_view(reinterpret_cast<const char*>(data), size)));
    // Only the second pass is compared, since the first may drop input it cannot read; text that
    // FormatTree wrote must come back byte for byte.
    if (FormatTree(ParseTree(once)) != once)
        __builtin_trap();
    return 0;
}
