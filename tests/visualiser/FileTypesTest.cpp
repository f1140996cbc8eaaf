// The file-type table, its folders in the registry and names relative to them.

#include "visualiser/FileTypes.h"
#include "visualiser/RegistrySettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace stagora::vis;

namespace {
// Runs each test against an empty file-type table and a registry kept in a temporary folder. The
// order of the members matters: store opens a path inside dir and reg works on store, so they are
// built top to bottom and torn down in reverse, the folder last.
class FileTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table belongs to the process, not to the fixture. It is freed here as well as in
        // TearDown because a second InitFileTypes keeps the entries it finds, so a leftover table
        // would show through in the next test.
        FreeFileTypes();
        reg.SetNames("VKT RurAruv", 0x2400, "VKT", "Halden");
    }
    void TearDown() override { FreeFileTypes(); }

    stagora::test::TempFolder dir;
    stagora::registry::Registry store{dir.file("registry.reg")};
    CRegistrySettings reg{store};
};
} // namespace

TEST_F(FileTypes, TheVisualisersTable)
{
    InitVisualiserFileTypes(kVisualiserFileTypes);
    // 0x2FFE is made of the bits 2 to 2048 plus 8192. Bit 1 lies outside the mask, yet entry 1 is
    // filled, as the first row shows.
    EXPECT_EQ(FileTypeMask(), 0x2FFEu);
    // Entry n carries bit 1 << (n - 1), so entry 10 has 1 << 9 = 512.
    struct {
        int entry;
        std::uint32_t bit;
        const char *description, *pattern, *keyName, *caption;
    } rows[] = {
        {1, 1, "All Files (*.*)", "*.*", "File Type 01", "All Files (*.*)"},
        {2, 2, "All files (*.*)", "*.*", "Other", "Misc. Files"},
        {3, 4, "Scene (*.scn)", "*.scn", "Scenes", "Scenes"},
        {6, 32, "Bitmap (*.bmp)", "*.bmp;*.dib", "Bitmaps", "Bitmaps"},
        {7, 64, "X-Files (*.x)", "*.x", "X", "DirectX Files"},
        {8, 128, "DXF (*.dxf)", "*.dxf", "DXF", "DXF Files"},
        {10, 512, "Gobo (*.bmp)", "*.bmp;*.dib", "Gobos", "Gobos"},
        {14, 8192, "Line Gobo Library (*.lgl)", "*.lgl", "LineGoboLib", "Line Gobo Libraries"},
    };
    for (const auto& r : rows) {
        const FileTypeEntry* e = FileTypeAt(r.entry);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->bit, r.bit) << r.entry;
        EXPECT_EQ(e->description, r.description);
        EXPECT_EQ(e->pattern, r.pattern);
        EXPECT_EQ(e->keyName, r.keyName);
        EXPECT_EQ(e->caption, r.caption);
    }
    EXPECT_EQ(FileTypeAt(13)->bit, 0u) << "bit 4096 stays free";
    EXPECT_EQ(FileTypeAt(0), nullptr);
    EXPECT_EQ(FileTypeAt(33), nullptr);

    // The extension runs from the dot to the next ";", so "*.bmp;*.dib" gives "bmp". A free entry
    // (13) and a number past the table (40) both return 0.
    struct {
        int entry;
        const char* extension;
        int result;
    } extensions[] = {{6, "bmp", 1}, {1, "*", 1}, {3, "scn", 1}, {13, "", 0}, {40, "", 0}};
    for (const auto& x : extensions) {
        // Starts filled so that the failing rows prove the output is overwritten even when the
        // result is 0.
        std::string out = "x";
        EXPECT_EQ(DefaultExtension(x.entry, out), x.result) << x.entry;
        EXPECT_EQ(out, x.extension) << x.entry;
    }
    ASSERT_EQ(DefineFileType(4096, "Odd", "a;b.c", "", "", ""), 1);
    std::string out;
    EXPECT_EQ(DefaultExtension(13, out), 1);
    EXPECT_EQ(out, "c") << "a \";\" before the \".\" does not end it";
    // A second start only changes the mask.
    SetTypeFolder(512, "/kept");
    InitFileTypes(0x200);
    EXPECT_EQ(FileTypeMask(), 0x200u);
    ASSERT_EQ(GetTypeFolder(512, out), 1);
    EXPECT_EQ(out, "/kept");
}

TEST_F(FileTypes, DefiningTypes)
{
    EXPECT_EQ(DefineFileType(16, "Material", "*.mtl", "", "", "/m"), 0) << "no table yet";
    InitFileTypes(0xFFFE);
    // The lowest set bit picks the entry, and 0 has none.
    EXPECT_EQ(DefineFileType(0, "Material", "*.mtl", "", "", "/m"), 0);
    // Entry 5 without a key name.
    ASSERT_EQ(DefineFileType(16, "Material", "*.mtl", "", "", "/m"), 1);
    // The default key name is built from the entry number with two digits, and the description
    // stands in for the caption.
    EXPECT_EQ(FileTypeAt(5)->keyName, "File Type 05");
    EXPECT_EQ(FileTypeAt(5)->caption, "Material");
    EXPECT_EQ(FileTypeAt(5)->lastFolder, "/m");
    // Several bits name the lowest.
    ASSERT_EQ(DefineFileType(16 | 64, "Material 2", "*.mt2", "Mat", "Mats", "/m2"), 1);
    EXPECT_EQ(FileTypeAt(5)->bit, 16u);
    EXPECT_EQ(FileTypeAt(5)->description, "Material 2");
    // An empty pattern leaves the entry free.
    EXPECT_EQ(DefineFileType(16, "Material", "", "Mat", "", "/m3"), 0);
    // The refused call still has an effect: it removes the definition made above.
    EXPECT_EQ(FileTypeAt(5)->bit, 0u);
    std::string out = "x";
    // Unlike DefaultExtension, a failing GetTypeFolder leaves the caller's string as it was.
    EXPECT_EQ(GetTypeFolder(16, out), 0);
    EXPECT_EQ(out, "x");
    EXPECT_EQ(SetTypeFolder(16, "/free"), 1) << "a free entry takes a folder too";
    EXPECT_EQ(FileTypeAt(5)->folder, "/free");
    EXPECT_EQ(SetTypeFolder(0, "/x"), 0);
}

TEST_F(FileTypes, FoldersInTheRegistry)
{
    InitFileTypes(0xFFFF);
    DefineFileType(16, "Material", "*.mtl", "", "", "/materials");
    DefineFileType(512, "Gobo (*.bmp)", "*.bmp;*.dib", "Gobos", "Gobos", "/data/gobos");
    // Gives All Files a folder, so that its absence from the registry text below is not for want
    // of a value.
    SetTypeFolder(1, "/all");
    ASSERT_EQ(WriteTypeFolders("Settings\\Paths", 0xFFFF, reg), 1);
    EXPECT_EQ(reg.baseKey, reg.ApplicationKey());
    const std::string text = dir.read("registry.reg");
    // Values are written in entry order: 2, 5, 10. Entry 2 was not defined in this test;
    // InitFileTypes provides it.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SoftWare\\Halden\\VKT\\4.0\\Settings\\Paths]\r\n"
                        "\"Other\"=\"\"\r\n\"File Type 05\"=\"/materials\"\r\n\"Gobos\"=\"/data/gobos\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("File Type 01"), std::string::npos) << "All Files is never written";

    // Read back into a fresh table; the current folder belongs to All Files.
    FreeFileTypes();
    InitVisualiserFileTypes(kVisualiserFileTypes);
    // Entry 7 was not defined when the folders were written, so the key holds no value named "X".
    SetTypeFolder(64, "/x files");
    EXPECT_EQ(ReadTypeFolders("Settings\\Paths", reg), "Settings\\Paths");
    std::string folder;
    ASSERT_EQ(GetTypeFolder(512, folder), 1);
    EXPECT_EQ(folder, "/data/gobos");
    EXPECT_EQ(FileTypeAt(10)->lastFolder, "/data/gobos");
    ASSERT_EQ(GetTypeFolder(64, folder), 1);
    EXPECT_EQ(folder, "/x files") << "a missing value leaves the folder";
    ASSERT_EQ(GetTypeFolder(1, folder), 1);
    EXPECT_EQ(folder, QDir::currentPath().toStdString());
    EXPECT_EQ(ReadTypeFolders("", reg), "Paths");
}

TEST_F(FileTypes, NamesRelativeToTheirTypesFolder)
{
    EXPECT_EQ(MakeAbsoluteForType("star.bmp", kGoboFileType), "star.bmp") << "no table yet";
    InitVisualiserFileTypes(kVisualiserFileTypes);
    SetTypeFolder(kGoboFileType, "/data/gobos");
    EXPECT_EQ(MakeAbsoluteForType("star.bmp", 0), "star.bmp");
    EXPECT_EQ(MakeRelativeToType("/data/gobos/star.bmp", 0), "/data/gobos/star.bmp");
    EXPECT_EQ(MakeAbsoluteForType("star.bmp", kGoboFileType), "/data/gobos/star.bmp");
    EXPECT_EQ(MakeAbsoluteForType("/other/star.bmp", kGoboFileType), "/other/star.bmp");
    EXPECT_EQ(MakeRelativeToType("/data/gobos/star.bmp", kGoboFileType), "star.bmp");
    // The folder is compared with regard to case, so "Gobos" does not match "gobos" and the full
    // path stays.
    EXPECT_EQ(MakeRelativeToType("/data/Gobos/star.bmp", kGoboFileType), "/data/Gobos/star.bmp");
}
