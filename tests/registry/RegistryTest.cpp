// The registry file: its text form, names without case, the read-only
// machine root, key trees, and two writers at once.

#include "platform/registry/Registry.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>

using namespace stagora::registry;
using stagora::test::TempFolder;

namespace {
const Key kUser = Key::RootKey(Root::CurrentUser);
const Key kClasses = Key::RootKey(Root::ClassesRoot);
const Key kMachine = Key::RootKey(Root::LocalMachine);

// Every test gets a folder and a Registry of its own, so no keys pass from one test to the next.
// The members are built in this order because file needs the folder's path and reg needs file.
class RegistryFile : public ::testing::Test {
protected:
    TempFolder dir;
    std::string file = dir.file("win/registry.reg");
    Registry reg{file};

    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the test goes on with the key as CreateKey left it.
    Key Create(const Key& parent, const std::string& path)
    {
        Key key;
        EXPECT_EQ(reg.CreateKey(parent, path, key), kSuccess) << path;
        return key;
    }
    // Reads the disk and not reg, so a change that was never saved shows up.
    std::string Text() const { return dir.read("win/registry.reg"); }
};
} // namespace

TEST_F(RegistryFile, WrittenInTheRegFormAndReadBackExactly)
{
    Key app = Create(kUser, "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv");
    // The length must be given, as a plain literal would end at its first zero. The lowest byte
    // comes first: 2a 00 00 00 is written as dword:0000002a.
    ASSERT_EQ(reg.SetValue(app, "Answer", kDword, std::string("\x2a\0\0\0", 4)), kSuccess);
    // The 14 bytes are 13 characters and the closing zero. The quoted form leaves that zero out
    // and puts a backslash before each quote and backslash.
    ASSERT_EQ(reg.SetValue(app, "Name", kString, std::string("say \"hi\" c:\\x\0", 14)), kSuccess);
    ASSERT_EQ(reg.SetValue(app, "Position", kNone, std::string("\x2c\0\xff", 3)), kSuccess);
    ASSERT_EQ(reg.SetValue(app, "", kString, std::string("default\0", 8)), kSuccess);
    Key cls = Create(kClasses, ".osf");
    ASSERT_EQ(reg.SetValue(cls, "", kString, std::string("dezizuduzive\0", 13)), kSuccess);

    // Each level of a path has a section, even without values. The classes root comes first
    // although its key was made last, while values keep the order in which they were set, so the
    // default one, "@", ends its section.
    const std::string expected = "REGEDIT4\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\.osf]\r\n"
                                 "@=\"dezizuduzive\"\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SoftWare]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SoftWare\\Halden]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT\\4.0]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv]\r\n"
                                 "\"Answer\"=dword:0000002a\r\n"
                                 "\"Name\"=\"say \\\"hi\\\" c:\\\\x\"\r\n"
                                 "\"Position\"=hex(0):2c,00,ff\r\n"
                                 "@=\"default\"\r\n\r\n";
    EXPECT_EQ(Text(), expected);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves the permission bits: the owner may read and write, and nobody else may do
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Values that the plain forms cannot carry keep their type and bytes.
    const struct {
        // A quoted string cannot tell a missing closing zero from a present one, nor hold a line
        // break or an inner zero, and dword needs exactly four bytes. Such data has to go out as
        // hex bytes with the type number beside them.
        const char* name;
        std::uint32_t type;
        std::string data;
    } values[] = {
        {"no end", kString, std::string("abc")},
        {"two lines", kString, std::string("a\r\nb\0", 5)},
        {"inner zero", kString, std::string("a\0b\0", 4)},
        {"short number", kDword, std::string("\1\2\3", 3)},
        {"list", kMultiString, std::string("a#\0#\0b#\0\0\0", 10)},
        {"binary", kBinary, std::string()},
        {"odd type", 0x12345, std::string("\x80", 1)},
        {"", kExpandString, std::string("%x%\0", 4)},
    };
    // The empty name replaces the default value set above, so a change of type on an existing
    // value is covered too.
    for (const auto& v : values)
        ASSERT_EQ(reg.SetValue(app, v.name, v.type, v.data), kSuccess) << v.name;
    Registry again(file); // another program reading the same file
    Key key;
    ASSERT_EQ(again.OpenKey(kUser, "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv", key), kSuccess);
    for (const auto& v : values) {
        // Starts at a number that no row uses, so a query that succeeds without setting the type
        // fails the comparison.
        std::uint32_t type = 99;
        std::string data;
        ASSERT_EQ(again.QueryValue(key, v.name, &type, &data), kSuccess) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(data, v.data) << v.name;
    }
    // The number in parentheses is the type. All ten bytes are listed, with the zeros inside and
    // at the end, and the line break right after them shows that nothing was added.
    EXPECT_NE(Text().find("\"list\"=hex(7):61,23,00,23,00,62,23,00,00,00\r\n"), std::string::npos);
}

TEST_F(RegistryFile, NamesIgnoreCaseAndKeepTheFirstOne)
{
    std::uint32_t disposition = 0;
    Key first, second;
    ASSERT_EQ(reg.CreateKey(kUser, "SoftWare\\Halden", first, &disposition), kSuccess);
    EXPECT_EQ(disposition, kCreatedNewKey);
    // Both levels are spelled differently from the first call, so each step down the path has to
    // ignore case.
    ASSERT_EQ(reg.CreateKey(kUser, "Software\\HALDEN", second, &disposition), kSuccess);
    EXPECT_EQ(disposition, kOpenedExistingKey);
    ASSERT_EQ(reg.SetValue(first, "Gobo Folder", kString, std::string("a\0", 2)), kSuccess);
    // Both handles lead to one key: the new data replaces the old, but the spelling "Gobo Folder"
    // stays.
    ASSERT_EQ(reg.SetValue(second, "GOBO folder", kString, std::string("b\0", 2)), kSuccess);
    std::string data;
    // The type pointer may be null when just the data is wanted.
    ASSERT_EQ(reg.QueryValue(first, "gobo FOLDER", nullptr, &data), kSuccess);
    EXPECT_EQ(data, std::string("b\0", 2));
    const std::string text = Text();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SoftWare\\Halden]\r\n\"Gobo Folder\"=\"b\"\r\n"), std::string::npos)
        << text;
    // If the second spelling were found, the key or value would have been renamed or stored twice.
    EXPECT_EQ(text.find("Software"), std::string::npos);
    EXPECT_EQ(text.find("GOBO"), std::string::npos);
}

TEST_F(RegistryFile, MachineRootIsReadOnlyAndEmpty)
{
    Key key;
    // Changes under this root are refused with kAccessDenied, while reads answer kFileNotFound, so
    // a program that looks for its settings here finds none and can carry on.
    EXPECT_EQ(reg.CreateKey(kMachine, "Software\\Microsoft", key), kAccessDenied);
    EXPECT_FALSE(key.open);
    EXPECT_EQ(reg.OpenKey(kMachine, "Software", key), kFileNotFound);
    // The empty path means the root itself, and even that is not found.
    EXPECT_EQ(reg.OpenKey(kMachine, "", key), kFileNotFound);
    EXPECT_EQ(reg.SetValue(kMachine, "x", kString, std::string("1\0", 2)), kAccessDenied);
    EXPECT_EQ(reg.QueryValue(kMachine, "x", nullptr, nullptr), kFileNotFound);
    // The key does not exist, yet the answer is kAccessDenied: the root decides before the name is
    // looked up.
    EXPECT_EQ(reg.DeleteKey(kMachine, "Software"), kAccessDenied);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was written";
}

TEST_F(RegistryFile, KeysEnumeratedDeletedAndRefused)
{
    // The key b is made before A but listed after it below, so the index follows the names and not
    // the order of creation.
    Key a = Create(kUser, "Top\\b");
    Create(kUser, "Top\\A\\deep");
    Key top;
    ASSERT_EQ(reg.OpenKey(kUser, "top", top), kSuccess);
    std::string name;
    EXPECT_EQ(reg.EnumKey(top, 0, name), kSuccess);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(reg.EnumKey(top, 1, name), kSuccess);
    EXPECT_EQ(name, "b");
    // One past the last index gives kNoMoreItems, which is what ends a caller's loop.
    EXPECT_EQ(reg.EnumKey(top, 2, name), kNoMoreItems);

    // A tree has to be taken down from its deepest key upwards: first deep, then A.
    EXPECT_EQ(reg.DeleteKey(top, "A"), kAccessDenied) << "it has a subkey";
    EXPECT_EQ(reg.DeleteKey(top, "a\\DEEP"), kSuccess);
    EXPECT_EQ(reg.DeleteKey(top, "a"), kSuccess);
    EXPECT_EQ(reg.DeleteKey(top, "a"), kFileNotFound);
    EXPECT_EQ(reg.DeleteKey(top, "b"), kSuccess);
    // A handle to a deleted key.
    EXPECT_EQ(reg.SetValue(a, "x", kDword, std::string(4, '\0')), kKeyDeleted);
    EXPECT_EQ(reg.DeleteKey(kUser, ""), kAccessDenied) << "a root stays";

    Key closed;
    EXPECT_EQ(reg.CloseKey(top), kSuccess);
    // Closing marks the caller's Key as closed, so a second close is told apart from the first.
    EXPECT_EQ(reg.CloseKey(top), kInvalidHandle);
    EXPECT_EQ(reg.QueryValue(closed, "x", nullptr, nullptr), kInvalidHandle);
    // A parent that was never opened is reported as kInvalidHandle, unlike the handle to a deleted
    // key above, which gives kKeyDeleted.
    EXPECT_EQ(reg.CreateKey(closed, "x", a), kInvalidHandle);

    // The first three hold an empty name, in the middle, at the start and at the end; the last
    // holds a control character.
    const char* badPaths[] = {"a\\\\b", "\\a", "a\\", "x\ty"};
    for (const char* path : badPaths)
        EXPECT_EQ(reg.CreateKey(kUser, path, a), kBadPathname) << path;
    // A single name may have 255 characters; one more makes the path bad.
    EXPECT_EQ(reg.CreateKey(kUser, std::string(256, 'k'), a), kBadPathname);
    // This call also leaves a open on a living key, so the refusal below can only come from the
    // line break in the value name.
    EXPECT_EQ(reg.CreateKey(kUser, std::string(255, 'k'), a), kSuccess);
    EXPECT_EQ(reg.SetValue(a, "two\nlines", kDword, std::string(4, '\0')), kInvalidParameter);
}

TEST_F(RegistryFile, ChangesOnlyWhenSomethingChanged)
{
    Key key = Create(kUser, "Settings");
    ASSERT_EQ(reg.SetValue(key, "n", kDword, std::string(4, '\1')), kSuccess);
    struct stat before{}, after{};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // This call and the next name what is already there in other letters, with the same data, so
    // neither may touch the file.
    Create(kUser, "settings");
    ASSERT_EQ(reg.SetValue(key, "N", kDword, std::string(4, '\1')), kSuccess);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Equal text would not reveal a rewrite, but a file that was replaced by a new one has another
    // inode.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the same contents were not written again";
    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("win")))
        EXPECT_TRUE(entry.path().filename() == "registry.reg" || entry.path().filename() == "registry.reg.lock")
            << entry.path();
}

TEST_F(RegistryFile, TwoWritersLoseNothing)
{
    constexpr int kEach = 30;
    Create(kUser, "Shared");
    const auto writer = [this](const std::string& prefix) {
        // With a Registry for each thread, the two have no object in common that could order their
        // writes, so they must meet through the file.
        Registry own(file); // as another program would
        Key key;
        ASSERT_EQ(own.OpenKey(kUser, "Shared", key), kSuccess);
        // Each call has to take in what the other thread saved in the meantime. A writer that
        // saved its older copy of the tree would drop the other's values.
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(own.SetValue(key, prefix + std::to_string(i), kDword, std::string(4, char(i))), kSuccess);
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    Key key;
    // reg was made before the threads ran, so it must read the file again to find the 60 values.
    ASSERT_EQ(reg.OpenKey(kUser, "Shared", key), kSuccess);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(reg.QueryValue(key, "a" + std::to_string(i), nullptr, nullptr), kSuccess) << i;
        EXPECT_EQ(reg.QueryValue(key, "b" + std::to_string(i), nullptr, nullptr), kSuccess) << i;
    }
}

TEST_F(RegistryFile, AFileThatCannotBeReadIsNeverOverwritten)
{
    std::filesystem::create_directories(file); // a folder where the file should be
    Key key;
    // A missing file counts as an empty registry, but one that fails to be read must not, or the
    // next save would replace contents nobody has seen.
    EXPECT_EQ(reg.CreateKey(kUser, "x", key), kIoFailed);
    EXPECT_EQ(reg.OpenKey(kUser, "x", key), kIoFailed);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(RegistryText, ReadsWhatOthersWriteAndSkipsTheRest)
{
    // The hex line goes on after its backslash and gives 01 02 03. FFFFFFFF just fits in 32 bits
    // and 1FFFFFFFF does not. LF and CR LF line ends are mixed on purpose.
    const std::string text = "REGEDIT4\n"
                             "; a comment\n"
                             "[HKEY_CURRENT_USER\\A]\n"
                             "\"bin\"=hex:01,02,\\\n"
                             "  03\n"
                             "\"word\"=dword:FFFFFFFF\n"
                             "\"bad word\"=dword:1FFFFFFFF\n"
                             "\"bad hex\"=hex(3):0g\n"
                             "\"unclosed=\"x\"\n"
                             "garbage line\n"
                             "\"text\"=\"t\"\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software]\n"
                             "\"kept out\"=\"1\"\n"
                             "[HKEY_CURRENT_USER\\bad\\\\path]\n"
                             "\"lost\"=\"1\"\n"
                             "[HKEY_CLASSES_ROOT\\.osf]\n"
                             "@=\"dezizuduzive\"\n";
    const Tree tree = ParseTree(text);
    const KeyNode* a = tree.currentUser.FindKey("a");
    ASSERT_NE(a, nullptr);
    // Of the seven entries under A, bin, word and text remain. The values below the machine root
    // and the bad path must not slip into A, the last good section before them.
    ASSERT_EQ(a->values.size(), 3u);
    EXPECT_EQ(a->values[0].type, kBinary);
    EXPECT_EQ(a->values[0].data, "\1\2\3");
    EXPECT_EQ(a->values[1].data, "\xff\xff\xff\xff");
    // The closing zero is not in the text; the reader adds it.
    EXPECT_EQ(a->values[2].data, std::string("t\0", 2));
    EXPECT_EQ(tree.currentUser.keys.size(), 1u) << "the bad section was skipped";
    ASSERT_NE(tree.classesRoot.FindKey(".OSF"), nullptr);
    // The text above is not in the written form, so the comparison starts from the first formatted
    // result.
    EXPECT_EQ(FormatTree(ParseTree(FormatTree(tree))), FormatTree(tree));
}
