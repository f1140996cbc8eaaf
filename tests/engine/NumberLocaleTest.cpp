// Numbers keep "." whatever decimal sign the user's locale gives.

#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/TextUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

namespace stagora {

TEST(NumberLocale, ACommaLocaleNeverReachesTheNumbers)
{
    // A locale whose decimal sign is ",", compiled into a private folder.
    test::TempFolder dir;
    std::ofstream(dir.file("comma")) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                        "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\n"
                                        "END LC_NUMERIC\n";
    const std::string build = "localedef -c -i '" + dir.file("comma") + "' -f ANSI_X3.4-1968 '" +
                              dir.file("xx_XX") + "' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build a locale here";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "xx_XX"), nullptr);
    // What the user's locale does to the C library, as a Qt program starts.
    EXPECT_EQ(LeadingNumber("2.5"), 2.0);

    KeepNumbersInCLocale();
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    EXPECT_EQ(StrForm(2.5), " 2.5");
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
}

} // namespace stagora
