// The settings layer over a registry file in a temporary folder.

#include "visualiser/LocaleSeparators.h"
#include "visualiser/RegistrySettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

using namespace stagora::vis;
using namespace stagora::registry;

namespace {
// The tests see one registry from two sides: through the settings object, and through the store
// with its raw bytes. A write and a read that are wrong in the same way therefore cannot hide each
// other.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { reg.SetNames("VKT RurAruv", 0x2400, "VKT", "Halden"); }

    // The whole registry file as text; comparing it before and after a call shows whether anything
    // at all was written.
    std::string Text() const { return dir.read("registry.reg"); }
    // The raw value under the application key.
    std::string Raw(const std::string& name, std::uint32_t* type = nullptr)
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and GoogleTest
        // allows it only in void functions.
        Key key;
        std::string data;
        EXPECT_EQ(store.OpenKey(Key::RootKey(Root::CurrentUser), reg.ApplicationKey(), key), kSuccess);
        EXPECT_EQ(store.QueryValue(key, name, type, &data), kSuccess) << name;
        return data;
    }
    // Stores values of a shape that the typed writers do not produce, such as a number of three
    // bytes or a list without its closing zeros. A failed ASSERT leaves only this helper, and the
    // test goes on.
    void WriteRaw(const std::string& name, std::uint32_t type, const std::string& data)
    {
        Key key;
        ASSERT_EQ(store.CreateKey(Key::RootKey(Root::CurrentUser), reg.ApplicationKey(), key), kSuccess);
        ASSERT_EQ(store.SetValue(key, name, type, data), kSuccess);
    }
    // Goes back to the application key first, since a test may have moved the base key; the empty
    // path then means that key itself.
    bool OpenApp()
    {
        reg.UseApplicationKey();
        return reg.OpenUserKey("");
    }

    // The order of these three matters: members are constructed as declared, the store needs the
    // folder's path, and the settings refer to the store. They are destroyed the other way round.
    stagora::test::TempFolder dir;
    Registry store{dir.file("registry.reg")};
    CRegistrySettings reg{store};
};
} // namespace

TEST_F(Settings, KeyPathsFromTheNames)
{
    // A second object that was given no names shows the built-in ones.
    CRegistrySettings fresh(store);
    EXPECT_EQ(fresh.baseKey, "SoftWare\\Company\\Product\\1.0\\Application");
    // The version is read by hex digits: 0x2400 gives 4.0, and 0x1350 further down gives 3.5. The
    // leading 2 or 1 does not appear in the path. In 0x10000 the digits that count are zero, so it
    // leaves 4.0 alone.
    EXPECT_EQ(reg.ApplicationKey(), "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv");
    EXPECT_EQ(reg.ProductKey(), "SoftWare\\Halden\\VKT\\4.0");
    EXPECT_EQ(reg.baseKey, reg.ApplicationKey());
    // Empty names and a zero version keep what there is.
    reg.SetNames("", 0x10000, "", "");
    EXPECT_EQ(reg.ApplicationKey(), "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv");
    reg.SetNames("", 0x1350, "", "");
    EXPECT_EQ(reg.VersionText(), "3.5");
    // Without this the path would be built below the application key, and "VKT RurAruv" would
    // stand in front of "Settings". MakeKeyPath also resolves the ".." and "." parts.
    reg.UseProductKey();
    reg.MakeKeyPath("Settings\\..\\Settings\\.\\Paths");
    EXPECT_EQ(reg.keyPath, "SoftWare\\Halden\\VKT\\3.5\\Settings\\Paths");
}

TEST_F(Settings, NumbersAndTexts)
{
    // Nothing is stored yet, so opening fails and the key is created, which the disposition then
    // confirms.
    ASSERT_TRUE(OpenApp() || reg.CreateUserKey(""));
    EXPECT_EQ(reg.disposition, kCreatedNewKey);
    EXPECT_TRUE(reg.WriteInt("Lamps", -2));
    // -2 in two's complement with the lowest byte first.
    EXPECT_EQ(Raw("Lamps"), std::string("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(reg.ReadInt("Lamps", 7), -2);
    EXPECT_EQ(reg.valueType, kDword);
    EXPECT_EQ(reg.ReadInt("Missing", 7), 7);
    // The returned 7 could also be a stored 7; the error code is what tells a missing value apart.
    EXPECT_EQ(reg.lastError, kFileNotFound);
    // Only exactly four bytes are a number.
    WriteRaw("Three", kBinary, std::string("\1\2\3", 3));
    WriteRaw("Five", kBinary, std::string("\1\0\0\0\5", 5));
    EXPECT_EQ(reg.ReadInt("Three", 7), 7);
    EXPECT_EQ(reg.ReadInt("Five", 7), 7);
    EXPECT_EQ(reg.GetValueSize("Five"), 5);
    EXPECT_EQ(reg.GetValueSize("Missing"), -1);

    EXPECT_TRUE(reg.WriteString("Title", "Stage"));
    // The closing zero is stored too, so five letters take six bytes.
    EXPECT_EQ(Raw("Title"), std::string("Stage\0", 6));
    int found = -1;
    EXPECT_EQ(reg.ReadString("Title", "x", &found), "Stage");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(reg.ReadString("Missing", "x", &found), "x");
    EXPECT_EQ(found, 0);
    // The result says whether the value was already there, not whether something was written: 1
    // leaves "Stage" in place, 0 means that "New" was stored.
    EXPECT_EQ(reg.WriteStringIfAbsent("Title", "Other"), 1);
    EXPECT_EQ(reg.WriteStringIfAbsent("Fresh", "New"), 0);
    EXPECT_EQ(reg.ReadString("Title", ""), "Stage");
    EXPECT_EQ(reg.ReadString("Fresh", ""), "New");

    // Doubles are texts with "." whatever the user's separators.
    SetLocaleReader([](LocaleItem item) -> std::optional<std::string> {
        return item == LocaleItem::DecimalSign ? "," : ";";
    });
    // A second source of decimal commas, the C library's own locale. setlocale returns null where
    // that locale is not installed, and the test then runs with the replaced reader alone.
    const bool commaNumbers = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_TRUE(reg.WriteDouble("Zoom", 1.5));
    EXPECT_TRUE(reg.WriteDouble("Big", 1e20));
    EXPECT_EQ(Raw("Zoom"), std::string("1.5\0", 4));
    EXPECT_EQ(Raw("Big"), std::string("1e+20\0", 6));
    EXPECT_EQ(reg.ReadDouble("Zoom", 0), 1.5);
    EXPECT_EQ(reg.ReadDouble("Missing", 0.25), 0.25);
    const float floats[] = {1, 2.5f, -3};
    EXPECT_TRUE(reg.WriteFloatList("Floats", 3, floats));
    EXPECT_EQ(reg.ReadString("Floats", ""), "1, 2.5, -3");
    // A count of 2 without an array is refused.
    EXPECT_FALSE(reg.WriteDoubleList("None", 2, nullptr));
    // The C locale and the reader are shared by the whole process, so both are put back before
    // other tests run.
    if (commaNumbers)
        std::setlocale(LC_NUMERIC, "C");
    SetLocaleReader({});
    reg.CloseKey();
}

TEST_F(Settings, NumberLists)
{
    ASSERT_TRUE(reg.CreateUserKey(""));
    reg.WriteString("Two", "1, 2");
    reg.WriteString("Trailing", "1,");
    reg.WriteString("Many", "1,2,3,4");
    // The count goes in as the number wanted and comes out as the number filled, and the result is
    // 1 only if the two agree. Surplus numbers are ignored: "1,2,3,4" with 2 wanted gives 1 and 2.
    // The float list takes an empty rest as 0, so "1," gives 1 and 0, and a missing value still
    // gives one 0.
    struct {
        const char* name;
        bool floats;
        int wanted;
        int result, count;
        std::vector<double> values;
    } cases[] = {
        {"Two", false, 3, 0, 2, {1, 2}},
        {"Trailing", true, 2, 1, 2, {1, 0}},
        {"Trailing", false, 2, 0, 1, {1}}, // the double list skips an empty rest
        {"Many", false, 2, 1, 2, {1, 2}},
        {"Two", true, 2, 1, 2, {1, 2}},
        {"Missing", true, 1, 1, 1, {0}},
        {"Missing", false, 1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.floats ? " floats" : " doubles"));
        int count = c.wanted;
        std::vector<double> got;
        if (c.floats) {
            // No case expects -9, so a slot that is counted but was never filled shows up in the
            // comparison.
            std::vector<float> values(std::size_t(c.wanted), -9);
            EXPECT_EQ(reg.ReadFloatList(c.name, count, values.data()), c.result);
            got.assign(values.begin(), values.begin() + count);
        } else {
            std::vector<double> values(std::size_t(c.wanted), -9);
            EXPECT_EQ(reg.ReadDoubleList(c.name, count, values.data()), c.result);
            got.assign(values.begin(), values.begin() + count);
        }
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(got, c.values);
    }
    // The count is passed by reference and needs a variable. No room and no array both give 0.
    int zero = 0, two = 2;
    double d[2];
    EXPECT_EQ(reg.ReadDoubleList("Two", zero, d), 0);
    EXPECT_EQ(reg.ReadDoubleList("Two", two, nullptr), 0);
}

TEST_F(Settings, TextLists)
{
    ASSERT_TRUE(reg.CreateUserKey(""));
    EXPECT_TRUE(reg.WriteStringList("Recent", {"a", "", "b"}));
    std::uint32_t type = 0;
    // Every entry is stored with a "#" behind it, so an empty one is not taken for the empty
    // string that ends such a list. The ten bytes are "a#", "#" and "b#", each with its zero, and
    // two closing zeros.
    EXPECT_EQ(Raw("Recent", &type), std::string("a#\0#\0b#\0\0\0", 10));
    EXPECT_EQ(type, kMultiString);
    // The old entry must be gone afterwards: reading replaces the list and does not add to it.
    std::vector<std::string> list = {"old"};
    EXPECT_EQ(reg.ReadStringList("Recent", list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b"}));
    // An empty list is stored as the two closing zeros alone and reads as found, with result 1,
    // unlike a missing one.
    EXPECT_TRUE(reg.WriteStringList("Empty", {}));
    EXPECT_EQ(Raw("Empty"), std::string(2, '\0'));
    EXPECT_EQ(reg.ReadStringList("Empty", list), 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(reg.ReadStringList("Missing", list), 0);
    // Closing zeros missing: the list ends with the value.
    WriteRaw("Cut", kMultiString, std::string("a#\0bc#", 6));
    EXPECT_EQ(reg.ReadStringList("Cut", list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "bc"}));

    reg.WriteStringList("Names", {"abc"});
    const std::string before = Text();
    // With false, case is ignored in the search and new text is stored in lower case, so "MiXed"
    // becomes "mixed". With true, the text must match exactly and is stored as given, so "ABC"
    // joins "abc". The result is 1 whether the entry was added or already present, and 0 for an
    // empty text.
    EXPECT_EQ(reg.AddToStringList("Names", "ABC", false), 1);
    EXPECT_EQ(Text(), before) << "nothing was written";
    EXPECT_EQ(reg.AddToStringList("Names", "MiXed", false), 1);
    EXPECT_EQ(reg.AddToStringList("Names", "ABC", true), 1);
    EXPECT_EQ(reg.AddToStringList("Names", "", false), 0);
    EXPECT_EQ(reg.AddToStringList("Fresh", "One", false), 1);
    reg.ReadStringList("Names", list);
    EXPECT_EQ(list, (std::vector<std::string>{"abc", "mixed", "ABC"}));
    reg.ReadStringList("Fresh", list);
    EXPECT_EQ(list, std::vector<std::string>{"one"});

    // The flag works the same way for removal: "MIXED" finds "mixed", while the exact "abc" leaves
    // "ABC" in the list. Here 0 means that no entry matched.
    EXPECT_EQ(reg.RemoveFromStringList("Names", "MIXED", false), 1);
    EXPECT_EQ(reg.RemoveFromStringList("Names", "abc", true), 1);
    EXPECT_EQ(reg.RemoveFromStringList("Names", "xyz", false), 0);
    reg.ReadStringList("Names", list);
    EXPECT_EQ(list, std::vector<std::string>{"ABC"});
}

TEST_F(Settings, DeletingValuesAndTrees)
{
    // The product key becomes the base, so the trees below are its direct children.
    reg.UseProductKey();
    ASSERT_TRUE(reg.CreateUserKey("Settings\\Paths"));
    reg.WriteString("Gobos", "/g");
    ASSERT_TRUE(reg.CreateUserKey("Settings\\Deep\\Deeper"));
    reg.WriteString("x", "1");
    reg.CloseKey();
    const std::string before = Text();
    // With an empty path there is nothing to delete: the base key itself and all below it stay.
    EXPECT_EQ(reg.DeleteUserEntry("", "Gobos"), 0);
    EXPECT_EQ(reg.DeleteUserEntry("", ""), 0);
    EXPECT_EQ(Text(), before);

    // With an entry name only that value goes. With an empty one the key goes together with
    // everything below it, here both "Paths" and "Deep\Deeper", while the product key above
    // remains.
    EXPECT_EQ(reg.DeleteUserEntry("Settings\\Paths", "Gobos"), 1);
    EXPECT_EQ(reg.DeleteUserEntry("Settings\\Paths", "Gobos"), 0);
    EXPECT_EQ(reg.DeleteUserEntry("Settings", ""), 1);
    EXPECT_FALSE(reg.OpenUserKey("Settings"));
    EXPECT_TRUE(reg.OpenUserKey(""));
    reg.CloseKey();
    EXPECT_EQ(reg.DeleteUserEntry("Settings", ""), 0);
    EXPECT_EQ(reg.DeleteMachineEntry("Software", ""), 0);
}

TEST_F(Settings, SystemKeysAnswerAsAbsent)
{
    const std::string before = Text();
    // The name is still appended to a folder that was not found, so the result is not empty and
    // does not reveal the failure. For the install path, the found flag does.
    EXPECT_EQ(reg.GetProgramFilesFolder("Halden"), "\\Halden");
    EXPECT_EQ(reg.GetCommonFilesFolder(""), "\\");
    int found = 1;
    EXPECT_EQ(reg.GetInstallPath("Halden\\VKT", "", &found), "\\Application");
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(reg.SetInstallPath("Halden\\VKT", "/opt"));
    EXPECT_EQ(reg.RegisterAppPath(dir.path(), "rurauv", ""), 0);
    EXPECT_EQ(reg.RegisterAppPath(dir.path(), "", ""), 0);
    EXPECT_EQ(reg.SetMachineRunOnce("Setup", "/bin/x", ""), 0);
    // Calls that look under system keys must leave the base key as it was, or later reads would go
    // to the wrong place.
    EXPECT_EQ(reg.baseKey, reg.ApplicationKey());
    EXPECT_EQ(Text(), before);

    EXPECT_EQ(reg.SetUserRunOnce("", "/bin/x", ""), 0);
    // The program and its argument are each put in quotes, so the blank in "/opt/a b/x" does not
    // split the command.
    EXPECT_EQ(reg.SetUserRunOnce("Setup", "/opt/a b/x", "scene one"), 1);
    // The entry lies outside the application's own key, so the base is moved there to read it
    // back.
    reg.SetBaseKey("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    ASSERT_TRUE(reg.OpenUserKey(""));
    EXPECT_EQ(reg.ReadString("Setup", ""), "\"/opt/a b/x\" \"scene one\"");
    reg.CloseKey();
}

TEST_F(Settings, SceneFilesRegisteredAtEveryStart)
{
    const std::string program = dir.file("RurAruv");
    dir.write("RurAruv", "");
    reg.RegisterFileTypes({SceneDocumentStrings()}, 1, "", program);
    const std::string first = Text();
    // Registering again must leave the file byte for byte the same, since it happens at each
    // start.
    reg.RegisterFileTypes({SceneDocumentStrings()}, 1, "", program);
    EXPECT_EQ(Text(), first);
    // The extension holds only the type identifier, and everything else hangs below that
    // identifier. The icon number follows the path after a comma, "%1" stays in the text as the
    // place for the file name, and "shell" and "open" are keys without values.
    const std::string expected = "[HKEY_CLASSES_ROOT\\.osf]\r\n@=\"dezizuduzive\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive]\r\n@=\"RurAruv Scene File\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive\\DefaultIcon]\r\n@=\"" +
                                 program + ",1\"\r\n\r\n" +
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive\\shell]\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive\\shell\\open]\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive\\shell\\open\\command]\r\n@=\"" +
                                 program + " %1\"\r\n\r\n" +
                                 "[HKEY_CLASSES_ROOT\\dezizuduzive\\shell\\open\\ddeexec]\r\n"
                                 "@=\"[open(\\\"%1\\\")]\"\r\n\r\n";
    EXPECT_EQ(first, "REGEDIT4\r\n\r\n" + expected);

    // An extension associated elsewhere keeps its association.
    std::filesystem::remove(dir.file("registry.reg"));
    // The file was removed just before, so the store starts empty again and this association is
    // the only entry.
    ASSERT_TRUE(reg.SetClassValue(".osf", "OtherProgram.Scene"));
    // An icon number of -1 means no icon key, even though an icon path is given.
    reg.RegisterFileTypes({SceneDocumentStrings()}, -1, "/icons/scene.ico", program);
    reg.SetBaseKey(".osf");
    ASSERT_TRUE(reg.OpenClassKey(""));
    EXPECT_EQ(reg.ReadString("", ""), "OtherProgram.Scene");
    reg.CloseKey();
    EXPECT_EQ(Text().find("DefaultIcon"), std::string::npos) << "no icon was asked for";
    // A template without a type identifier is left out.
    std::filesystem::remove(dir.file("registry.reg"));
    reg.RegisterFileTypes({{"a", "b", "c", "d", ".x"}}, 1, "", program);
    // Not even an empty registry file is created, which shows that nothing was written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("registry.reg")));
}
