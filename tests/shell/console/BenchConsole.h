#pragma once
// The console started as the load bench starts it: its configuration (with
// the crossfade engine asked for) and its show of four universes, from the
// bench's folder (STAGORA_BENCH).

#include "ConsoleRig.h"

#include <gtest/gtest.h>

#include <string>

namespace stagora::test {

inline void StartOnBenchShow(TempFolder& dir, Console& console, int engine)
{
    std::string text;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_BENCH) + "/STAGORA.CFG", text));
    for (std::size_t at; (at = text.find("@ENGINE@")) != std::string::npos;)
        text.replace(at, 8, std::to_string(engine));
    dir.write("app/STAGORA.CFG", text);
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_BENCH) + "/four-universes.asc", text));
    dir.write("four-universes.asc", text);
    console.MainWindowLoad();
    console.FaderScreenLoad(dir.file("four-universes.asc"));
    console.FaderScreenActivate();
}

} // namespace stagora::test
