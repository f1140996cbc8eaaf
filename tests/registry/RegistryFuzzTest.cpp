// The registry file is read from disk: random and mutated files never break
// the reader, and what it keeps is written back in a form it reads the same.

#include "platform/registry/Registry.h"
#include "support/FuzzText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace stagora::registry;

namespace {
// The seed text for mutation holds a default value, typed hex data, a dword and a string with
// escaped quotes and backslashes, so small changes land close to valid syntax in each of these
// forms.
const char kSample[] = "REGEDIT4\r\n\r\n"
                       "[HKEY_CLASSES_ROOT\\.osf]\r\n@=\"dezizuduzive\"\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv]\r\n"
                       "\"Position\"=hex(0):2c,00,00,00,01,00,00,00,ff,ff,ff,ff\r\n"
                       "\"Count\"=dword:0000002a\r\n\"Name\"=\"a \\\"b\\\" c:\\\\d\"\r\n"
                       "\"List\"=hex(7):61,23,00,00,00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT\\4.0\\Settings\\Paths]\r\n"
                       "\"Gobos\"=\"/data/gobos\"\r\n";
constexpr std::string_view kAlphabet = "[]\\\"@=:,;()hexdword0123456789abcdefHKEY_CURRENT_USER \r\n\t\x80";
} // namespace

TEST(RegistryFuzz, ParsedFilesFormatStably)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 20000; ++round) {
        // Rounds 0, 3, 6 and so on use random text from the alphabet; the other two in three
        // damage the sample.
        const std::string text = round % 3 == 0 ? stagora::test::RandomText(rng, 300, kAlphabet)
                                                : stagora::test::Mutate(rng, kSample, 8);
        // The first pass may drop or rewrite what it cannot read, so its output is compared with a
        // second pass and not with the input.
        const std::string once = FormatTree(ParseTree(text));
        ASSERT_EQ(FormatTree(ParseTree(once)), once) << text;
    }
}

TEST(RegistryFuzz, AMutatedFileStillServesItsKeys)
{
    stagora::test::TempFolder dir;
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        dir.write("registry.reg", stagora::test::Mutate(rng, kSample, 4));
        Registry reg(dir.file("registry.reg"));
        Key key;
        const Key user = Key::RootKey(Root::CurrentUser);
        // The mutation may have spoiled this key's line or left it whole; creating it must succeed
        // in both cases.
        ASSERT_EQ(reg.CreateKey(user, "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv", key), kSuccess);
        ASSERT_EQ(reg.SetValue(key, "Written", kDword, std::string(4, '\7')), kSuccess);
        std::string data;
        // Asked for in lower case though set as "Written": value names are found whatever their
        // case.
        ASSERT_EQ(reg.QueryValue(key, "written", nullptr, &data), kSuccess);
        ASSERT_EQ(data, std::string(4, '\7'));
    }
}
