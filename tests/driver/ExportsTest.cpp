// The shared library as a caller loads it: by name, through C symbols.
#include "driver/stagora_driver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

const char* const kExports[] = {
    "DMXINIT", "DMXDRIVE", "DMXDRIVE2", "DMXSENSE", "DMXDEMO", "DMXCAPTURE", "DMXCAPTURE2",
    "DMXSEND", "DMXSEND2", "DMXPTCSND", "DMXPTCSND2", "DMXPTCHSD", "DMXPTCHSD2", "DMXDELTACAP",
    "DMXDELTACAP2", "DMXIDENT", "DMXREV", "DMXSTANDARD", "DMXRELAX", "LIBVER",
};

struct Library {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call, and
    // RTLD_LOCAL keeps the symbols out of the global scope, so the tests reach them through dlsym.
    Library() : handle(dlopen(STAGORA_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        // Runs with a null handle too, when ASSERT_NE leaves the test after a failed load.
        if (handle)
            dlclose(handle);
    }
    void* handle;
};

TEST(Exports, EveryFunctionResolvesByItsName)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
}

TEST(Exports, CallsReachTheSimulatedInterfacesByDefault)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    // decltype takes only the type from the header, so this use of LIBVER does not need the
    // library at link time.
    auto libver = reinterpret_cast<decltype(&LIBVER)>(dlsym(lib.handle, "LIBVER"));
    auto init = reinterpret_cast<decltype(&DMXINIT)>(dlsym(lib.handle, "DMXINIT"));
    auto ident = reinterpret_cast<decltype(&DMXIDENT)>(dlsym(lib.handle, "DMXIDENT"));
    int32_t version = 0;
    libver(&version);
    EXPECT_EQ(version, 0x37312E31);
    for (int32_t port : {888, 3352}) {
        int32_t channels = 512, mode = 1, status = -1, type = -1, id1 = 0, id2 = 0, serial = 0;
        init(&port, &channels, &mode);
        ident(&port, &status, &type, &id1, &id2, &serial);
        EXPECT_EQ(status, 0);
        // 888 is a parallel port and answers as type 3; 3352 is a card value and answers as type
        // 4.
        EXPECT_EQ(type, port == 888 ? 3 : 4);
    }
}

} // namespace
