/*
 * Runs modal open and save dialogs on Qt's file dialog, with extra controls placed in a row below
 * the standard ones. Filters arrive as bar-separated text and are turned into Qt name filters. The
 * base class connects Qt's selection and folder signals to virtual handlers, and the first show
 * event calls the folder and start-up handlers once. The typed dialog builds its filter from a bit
 * mask and the file-type table, then shows or hides a bitmap preview as the selection changes,
 * growing or shrinking the window with it. Two prompt functions wrap a whole run and write the
 * path only on success.
 */
#include "visualiser/ui/FileDialogs.h"

#include "visualiser/FileTypes.h"
#include "visualiser/PathText.h"
#include "visualiser/formats/DibPreviewCtrl.h"
#include "visualiser/ui/AbbreviatePath.h"
#include "visualiser/ui/TemplateDialog.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace stagora::vis {

namespace {
// Paths are held as bytes in the file system's encoding; this and FromScreen are the only
// conversions to and from Qt's text here, so a path must pass through them and not through
// fromStdString, which assumes UTF-8.
QString OnScreen(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string FromScreen(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The dialog shows each description; Qt filters by the patterns in the last
// parentheses of a filter's text and hides them, so "Bitmap (*.bmp)" with
// "*.bmp;*.dib" keeps .dib files too. "*.*" means every file, dot or not.
QStringList NameFilters(const std::string& filter)
{
    QStringList filters;
    std::size_t at = 0;
    while (at < filter.size()) {
        const std::size_t bar = filter.find('|', at);
        // An empty description ends the list, which is how the closing "||" is recognised; text
        // with no bar left ends it too.
        if (bar == std::string::npos || bar == at)
            break;
        const std::size_t end = filter.find('|', bar + 1);
        const std::string description = filter.substr(at, bar - at);
        std::string patterns = filter.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
        QStringList list = QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts);
        for (QString& p : list)
            p = p.trimmed() == "*.*" ? QStringLiteral("*") : p.trimmed();
        // The patterns go into parentheses of their own at the end, so those inside the
        // description do no filtering: "Bitmap (*.bmp)|*.bmp;*.dib||" becomes "Bitmap (*.bmp)
        // (*.bmp *.dib)".
        filters << QString::fromStdString(description) + " (" + list.join(' ') + ")";
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return filters;
}

void ApplyFilter(QFileDialog& dialog, const std::string& filter, int index, const std::string& defaultExtension)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // The index counts from 1, the list from 0; an index outside the list leaves Qt's own
    // selection as it is.
    if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
    // "*" (all files) is no extension to add to a name.
    const bool wild = defaultExtension.find_first_of("*?") != std::string::npos;
    dialog.setDefaultSuffix(wild ? QString() : QString::fromStdString(defaultExtension));
}

void SetModes(QFileDialog& dialog, bool open, std::uint32_t flags)
{
    // The platform's native dialog would not show child widgets added to this one, so Qt's own is
    // required for the bottom area.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A name that does not exist yet is accepted unless an open dialog carries the must-exist
    // flag; when saving, that flag has no effect.
    dialog.setFileMode(open && (flags & kOfnFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & kOfnOverwritePrompt));
}

QLabel* NewText(QWidget* parent, int id)
{
    auto* text = new QLabel(parent);
    text->setObjectName(QString::number(id));
    // The label's text has no say in its width, so a long folder name cannot widen the dialog.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}
} // namespace

// Builds the dialog in an order that matters: modes and filter first, then the suggested file,
// then the bottom area, and the signals last, so that selecting the file here cannot call a
// handler that needs the area.
CFileDialogEx::CFileDialogEx(bool open, const std::string& defaultExtension, const std::string& fileName,
                             std::uint32_t flags, const std::string& filter, QWidget* parent, int templateId)
    : QFileDialog(parent), templateId_(templateId)
{
    SetModes(*this, open, flags);
    SetFilter(filter, 1, defaultExtension);
    if (!fileName.empty())
        selectFile(OnScreen(fileName));

    // The bottom area, below the standard controls.
    area_ = new QWidget(this);
    area_->setObjectName("0");
    auto* rows = new QVBoxLayout(area_);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* pathRow = new QHBoxLayout;
    const DialogUnits units = UnitsOf(font());
    auto* caption = new QLabel("Path :", area_);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFixedWidth(units.ToPixelsX(40));
    pathRow->addWidget(caption);
    pathRow->addWidget(NewText(area_, kFolderText), 1);
    rows->addLayout(pathRow);
    // Row rowCount() is one past the last, so the area lands below everything and spans all
    // columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(area_, grid->rowCount(), 0, 1, grid->columnCount());

    // The lambdas make virtual calls, so overrides in derived classes receive these events once
    // they are constructed.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnFileNameChange(FromScreen(path)); });
    connect(this, &QFileDialog::directoryEntered, this,
            [this](const QString& folder) { OnFolderChange(FromScreen(folder)); });
}

void CFileDialogEx::SetFilter(const std::string& filter, int index, const std::string& defaultExtension)
{
    ApplyFilter(*this, filter, index, defaultExtension);
}

// Every ending other than acceptance gives 2, so callers must compare with 1 and not test for
// non-zero.
int CFileDialogEx::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

std::string CFileDialogEx::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : FromScreen(files.first());
}

void CFileDialogEx::OnFileNameChange(const std::string&) {}

void CFileDialogEx::OnFolderChange(const std::string& folder)
{
    ShowAbbreviated(folder, TemplateItem(kFolderText), kFileSeparator);
}

void CFileDialogEx::OnInitDone() {}

// Controls are found by their number written as the object name, at any depth, so those nested in
// the preview row are found as well.
QWidget* CFileDialogEx::TemplateItem(int id) const
{
    return area_ ? area_->findChild<QWidget*>(QString::number(id)) : nullptr;
}

// Start-up work waits for the first show because virtual calls from the constructor would not
// reach a derived class. The flag is set before the handlers run, and later shows skip them. The
// starting folder is reported by hand, as no folder has been entered yet.
void CFileDialogEx::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (initDone_)
        return;
    initDone_ = true;
    OnFolderChange(FromScreen(directory().absolutePath()));
    OnInitDone();
}

// The base is given no filter because BuildFilter needs typeMask, which is initialised only after
// the base; the real filter is set at the end.
CTypedFileDialog::CTypedFileDialog(bool open, std::uint32_t defaultType, std::uint32_t mask,
                                   const std::string& fileName, std::uint32_t flags, QWidget* parent)
    : CFileDialogEx(open, {}, fileName, flags, {}, parent, kTypedTemplate), typeMask(mask)
{
    QWidget* area = TemplateArea();
    previewRow_ = new QWidget(area);
    auto* row = new QHBoxLayout(previewRow_);
    row->setContentsMargins(0, 0, 0, 0);
    const DialogUnits units = UnitsOf(font());
    preview_ = new vis::CDibPreviewCtrl(previewRow_);
    preview_->setObjectName(QString::number(kPreview));
    preview_->setFixedSize(units.ToPixelsX(80), units.ToPixelsY(60));
    preview_->SetFile(QString());
    preview_->SetFrameStyle(0x70);
    row->addWidget(preview_);
    auto* lines = new QVBoxLayout;
    lines->addStretch(1);
    lines->addWidget(NewText(previewRow_, kTypeText));
    lines->addWidget(NewText(previewRow_, kSizeText));
    lines->addStretch(2);
    row->addLayout(lines, 1);
    // The preview row joins the base's column below the path row, which lets the dialog drop it by
    // shrinking from the bottom.
    if (auto* rows = qobject_cast<QVBoxLayout*>(area->layout()))
        rows->addWidget(previewRow_);
    BuildFilter(defaultType);
}

// Walks the 32 table positions, entry n owning bit n - 1, and offers those in the mask. With mask
// 0x6 and default 0xC the wanted bit is 0x4: entries 2 and 3 are offered if the table has them,
// and entry 3 gives selectedType 3 but filterIndex 2, its place among the offered ones.
void CTypedFileDialog::BuildFilter(std::uint32_t defaultType)
{
    const std::uint32_t wanted = defaultType & (~defaultType + 1); // the lowest set bit
    selectedType = 0;
    filter.clear();
    defaultExtension.clear();
    int count = 0;
    for (int entry = 1; entry <= 32; ++entry) {
        const std::uint32_t bit = 1u << (entry - 1);
        const FileTypeEntry* type = FileTypeAt(entry);
        // A row counts only when its own bit agrees with its position.
        if (!(typeMask & bit) || !type || type->bit != bit)
            continue;
        filter += type->description + "|" + type->pattern + "|";
        ++count;
        if (bit == wanted) {
            DefaultExtension(entry, defaultExtension);
            selectedType = std::uint8_t(entry);
            filterIndex = count;
        }
    }
    // Each entry already ends in one bar, so a single further bar closes the list. An "All Files"
    // entry is appended unless entry 1 already offers "*.*".
    const FileTypeEntry* all = FileTypeAt(1);
    if (all && (typeMask & 1) && all->pattern == "*.*")
        filter += "|";
    else
        filter += "All Files (*.*)|*.*||";
    // A default type of zero, or one not offered, matches no entry; the index then points just
    // past the typed ones, where the appended "All Files" stands.
    if (!selectedType) {
        defaultExtension.clear();
        filterIndex = count + 1;
    }
    SetFilter(filter, filterIndex, defaultExtension);
}

// Starts in the folder last used for the default type and stores the final one there, after a
// cancel as well. Picking another filter in the dialog does not change which type remembers the
// folder.
int CTypedFileDialog::DoModal()
{
    FileTypeEntry* type = selectedType ? FileTypeAt(selectedType) : nullptr;
    if (type && !type->bit)
        type = nullptr;
    if (type && !type->lastFolder.empty())
        setDirectory(OnScreen(type->lastFolder));
    if (!title.empty())
        setWindowTitle(QString::fromStdString(title));
    const int result = CFileDialogEx::DoModal();
    endFolder = FromScreen(directory().absolutePath());
    if (type)
        type->lastFolder = endFolder;
    return result;
}

// Both heights are measured before the row is hidden, since hiding it changes the layout. With the
// row's top at 400 in a dialog 480 high, the collapsed height is 400 and the full height 480.
void CTypedFileDialog::OnInitDone()
{
    fullHeight = height();
    collapsedHeight = previewRow_ ? previewRow_->mapTo(this, QPoint(0, 0)).y() : fullHeight;
    if (previewRow_)
        previewRow_->setVisible(hasImage != 0);
    resize(width(), hasImage ? fullHeight : collapsedHeight);
}

// Lets the preview try the file and takes a type text as the sign of a bitmap. The window is
// resized only when that answer changes, so moving from one bitmap to another keeps the height.
void CTypedFileDialog::OnFileNameChange(const std::string& path)
{
    preview_->SetFile(OnScreen(path));
    QString type;
    const std::int32_t present = preview_->GetTypeText(type) ? 1 : 0;
    if (present != hasImage) {
        hasImage = present;
        previewRow_->setVisible(present != 0);
        resize(width(), present ? fullHeight : collapsedHeight);
    }
    auto* typeText = qobject_cast<QLabel*>(TemplateItem(kTypeText));
    auto* sizeText = qobject_cast<QLabel*>(TemplateItem(kSizeText));
    if (!typeText || !sizeText)
        return;
    if (present) {
        const QSize size = preview_->GetImageSize();
        typeText->setText("Type : " + type);
        // A 640 by 480 bitmap of 24 bits reads "Size : 640 x 480 (24)".
        sizeText->setText(QString::asprintf("Size : %d x %d (%d)", size.width(), size.height(), preview_->GetBitCount()));
    } else {
        typeText->clear();
        sizeText->clear();
    }
}

// The overwrite prompt is added whatever flags are passed. On cancel the path keeps its old value.
int PromptForTypedFile(std::string& path, const std::string& title, std::uint32_t flags, bool open,
                       std::uint32_t defaultType, std::uint32_t typeMask)
{
    CTypedFileDialog dialog(open, defaultType, typeMask, path, flags | kOfnHideReadOnly | kOfnOverwritePrompt,
                            nullptr);
    dialog.SetTitle(title);
    if (dialog.DoModal() != 1)
        return 0;
    path = dialog.GetPathName();
    return 1;
}

// Uses a plain QFileDialog with the same mode and filter helpers, without the bottom area or
// folder memory; path is both the suggestion and the result, and stays unchanged when false is
// returned.
bool PromptForFile(std::string& path, QWidget* parent, bool open, const std::string& defaultExtension,
                   const std::string& filter, std::uint32_t flags)
{
    QFileDialog dialog(parent);
    SetModes(dialog, open, flags);
    ApplyFilter(dialog, filter, 1, defaultExtension);
    const std::string folder = SplitPath(path, 0, kFileSeparator);
    if (!folder.empty())
        dialog.setDirectory(OnScreen(folder));
    const std::string name = SplitPath(path, 1, kFileSeparator);
    if (!name.empty())
        dialog.selectFile(OnScreen(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = FromScreen(dialog.selectedFiles().first());
    return true;
}

} // namespace stagora::vis
