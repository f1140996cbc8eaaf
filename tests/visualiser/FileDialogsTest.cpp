// The file dialogs on the file-type table, offscreen.

#include "QtApp.h"
#include "formats/BmpBuilder.h"
#include "visualiser/FileTypes.h"
#include "visualiser/ui/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace stagora::vis;

namespace {

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget exists, so this comes first.
        stagora::test::VisualiserApp();
        // The file-type table is global. It is filled for each test and freed in TearDown, so a
        // folder remembered by one test does not reach the next.
        InitVisualiserFileTypes(kVisualiserFileTypes);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { FreeFileTypes(); }

    // The file is closed when the QFile goes out of scope, so the bytes are on disk before a
    // dialog opens the returned path. The name is encoded the way the file system expects.
    std::string Write(const QString& name, const std::string& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return QFile::encodeName(file.fileName()).toStdString();
    }
    static QStringList Offered(QFileDialog& dialog)
    {
        QStringList texts;
        // Looks the box up by the object name Qt's own file dialog gives it; a native dialog has
        // no such child, and the list would then come back empty.
        const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; types && i < types->count(); ++i)
            texts << types->itemText(i);
        return texts;
    }
    // Runs work on the modal file dialog once it is up.
    static void WhenUp(std::function<void(QFileDialog&)> work)
    {
        // A zero timer fires once an event loop runs, which here is the one inside the modal
        // prompt. WhenUp must therefore be called before the prompt, and the work has to accept or
        // reject the dialog or the prompt never returns.
        QTimer::singleShot(0, [work] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                work(*dialog);
        });
    }

    QTemporaryDir folder;
};

TEST_F(FileDialogs, TheMaskPicksTheTypesAndTheDefaultItsEntry)
{
    // Each type is one bit: 4 is bit 2 and so entry 3 of the table, 32 is bit 5 and so entry 6.
    CTypedFileDialog dialog(true, 32, 4 | 32, "", 0, nullptr);
    EXPECT_EQ(dialog.filter, "Scene (*.scn)|*.scn|Bitmap (*.bmp)|*.bmp;*.dib|All Files (*.*)|*.*||");
    // Counts from 1 within the filter text, not within the table: the bitmap is second here though
    // it is entry 6. The combo box counts from 0, hence 1 below.
    EXPECT_EQ(dialog.filterIndex, 2);
    EXPECT_EQ(dialog.selectedType, 6);
    EXPECT_EQ(dialog.defaultExtension, "bmp");
    EXPECT_EQ(dialog.defaultSuffix(), "bmp");
    EXPECT_EQ(Offered(dialog), QStringList({"Scene (*.scn)", "Bitmap (*.bmp)", "All Files (*.*)"}));
    EXPECT_EQ(dialog.findChild<QComboBox*>("fileTypeCombo")->currentIndex(), 1);
    // The whole pattern filters, and "All Files" lists names without a dot.
    const auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->nameFilters(), QStringList({"*.bmp", "*.dib"}));
    dialog.selectNameFilter(dialog.nameFilters().last());
    EXPECT_EQ(files->nameFilters(), QStringList({"*"}));
}

TEST_F(FileDialogs, ADefaultOutsideTheMaskSelectsTheLastEntry)
{
    const struct {
        std::uint32_t defaultType, mask;
        const char* filter;
        int index;
        const char* extension;
    } cases[] = {
        {64, 4 | 32, "Scene (*.scn)|*.scn|Bitmap (*.bmp)|*.bmp;*.dib|All Files (*.*)|*.*||", 3, ""},
        {4 | 32, 4 | 32, "Scene (*.scn)|*.scn|Bitmap (*.bmp)|*.bmp;*.dib|All Files (*.*)|*.*||", 1, "scn"},
        {4, 1 | 4, "All Files (*.*)|*.*|Scene (*.scn)|*.scn||", 2, "scn"},
        {1, 1, "All Files (*.*)|*.*||", 1, "*"},
        {0x1000, 0x1000, "All Files (*.*)|*.*||", 1, ""}, // entry 13 is free
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        CTypedFileDialog dialog(false, c.defaultType, c.mask, "", 0, nullptr);
        EXPECT_EQ(dialog.filter, c.filter);
        EXPECT_EQ(dialog.filterIndex, c.index);
        EXPECT_EQ(dialog.defaultExtension, c.extension);
        EXPECT_EQ(dialog.findChild<QComboBox*>("fileTypeCombo")->currentIndex(), c.index - 1);
        EXPECT_EQ(dialog.defaultSuffix(), c.index == 1 && c.defaultType == 1 ? "" : c.extension); // "*" adds nothing
    }
    // With an empty table the mask matches nothing, and only the added "All Files" remains.
    // TearDown frees the table a second time, so that has to be harmless.
    FreeFileTypes();
    CTypedFileDialog bare(true, 32, 4 | 32, "", 0, nullptr);
    EXPECT_EQ(bare.filter, "All Files (*.*)|*.*||");
    EXPECT_EQ(Offered(bare), QStringList({"All Files (*.*)"}));
}

TEST_F(FileDialogs, TheNextDialogOfATypeOpensWhereTheLastEnded)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("scenes"));
    const QString scenes = folder.filePath("scenes");
    const QString working = QDir::currentPath();
    std::string path;
    WhenUp([&](QFileDialog& dialog) {
        // Moves the dialog away from where it opened, so the folder remembered afterwards can only
        // come from where it ended.
        dialog.setDirectory(scenes);
        dialog.selectFile(scenes + "/show.scn");
        static_cast<QDialog&>(dialog).accept(); // as the Open button does
    });
    EXPECT_EQ(PromptForTypedFile(path, "Open Scene", 0, false, 4, 4 | 32), 1);
    EXPECT_EQ(QString::fromStdString(path), scenes + "/show.scn");
    // A file dialog may change the process's working folder, which would break relative paths
    // elsewhere, so the prompt has to leave it as it was.
    EXPECT_EQ(QDir::currentPath(), working);
    EXPECT_EQ(QString::fromStdString(FileTypeAt(3)->lastFolder), scenes);
    EXPECT_EQ(FileTypeAt(3)->folder, ""); // the type's own folder stays

    QString openedIn, title, shownFolder;
    // The captured locals are safe to write to because the prompt does not return until this has
    // run and rejected the dialog.
    WhenUp([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        if (auto* shown = dialog.findChild<QLabel*>("501"))
            shownFolder = shown->text();
        dialog.reject();
    });
    std::string other = "untouched";
    EXPECT_EQ(PromptForTypedFile(other, "Save Scene", 0, false, 4, 4), 0);
    EXPECT_EQ(openedIn, scenes);
    EXPECT_EQ(title, "Save Scene");
    // A long path may be shortened with dots to fit the label, and the length of the temporary
    // folder varies, so both forms are accepted.
    EXPECT_TRUE(shownFolder == scenes || shownFolder.contains("...")) << shownFolder.toStdString();
    // Cancelling returns 0 and must not touch the caller's path.
    EXPECT_EQ(other, "untouched");
    EXPECT_EQ(QDir::currentPath(), working);
}

TEST_F(FileDialogs, APlainPromptStartsInThePathsFolder)
{
    // The file has to exist, since an open dialog will not accept a missing one.
    const std::string start = Write("cue.txt", "x");
    std::string path = start;
    QString openedIn;
    QStringList offered;
    WhenUp([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        offered = Offered(dialog);
        // Nothing is selected here: the dialog has already taken both folder and file name from
        // path, so accepting at once gives the same path back.
        static_cast<QDialog&>(dialog).accept(); // as the Open button does
    });
    EXPECT_TRUE(PromptForFile(path, nullptr, true, "txt", "Text (*.txt)|*.txt|All Files (*.*)|*.*||", 0));
    EXPECT_EQ(openedIn, folder.path());
    EXPECT_EQ(offered, QStringList({"Text (*.txt)", "All Files (*.*)"}));
    EXPECT_EQ(path, start);
}

TEST_F(FileDialogs, ThePreviewOpensForABitmapAndFoldsAwayOtherwise)
{
    stagora::vis::test::Bmp bmp;
    bmp.bitCount = 24;
    // Four pixels of 3 bytes make 12 bytes a row, already a multiple of 4, so the two rows need no
    // padding.
    bmp.rows = std::string(2 * 12, '\x40');
    const std::string bitmap = Write("red.bmp", bmp.file());
    // The extension matches but the content does not, so the preview must go by what is in the
    // file.
    const std::string text = Write("notes.bmp", "not a bitmap");

    CTypedFileDialog dialog(true, 32, 32, "", 0, nullptr);
    dialog.setDirectory(folder.path());
    dialog.show();
    // Lets the pending show and layout events run, so that the height measured below is the
    // settled one.
    QApplication::processEvents();
    QWidget* preview = dialog.TemplateItem(CTypedFileDialog::kPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_LT(dialog.collapsedHeight, dialog.fullHeight);
    const int collapsed = dialog.height();
    const auto line = [&](int id) { return qobject_cast<QLabel*>(dialog.TemplateItem(id))->text(); };

    // Called directly, so the test does not depend on when the dialog reports a selection.
    dialog.OnFileNameChange(bitmap);
    EXPECT_EQ(dialog.hasImage, 1);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_GT(dialog.height(), collapsed);
    EXPECT_EQ(line(CTypedFileDialog::kTypeText), "Type : BMP");
    EXPECT_EQ(line(CTypedFileDialog::kSizeText), "Size : 4 x 2 (24)");

    // Coming after a real bitmap, this also shows that the old type and size lines are cleared and
    // the height returns exactly to the folded one.
    dialog.OnFileNameChange(text);
    EXPECT_EQ(dialog.hasImage, 0);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(dialog.height(), collapsed);
    EXPECT_EQ(line(CTypedFileDialog::kTypeText), "");
    EXPECT_EQ(line(CTypedFileDialog::kSizeText), "");
    dialog.hide();
}

} // namespace
