#pragma once
// The class library's file dialogs on Qt's own file dialog: CFileDialogEx adds
// a bottom area with "Path :" and the current folder; CTypedFileDialog offers
// the types of a mask from the file-type table, starts in the last folder of
// its default type and remembers where it ended, and previews the selected
// bitmap. The program's working folder is never changed.

#include <QFileDialog>

#include <cstdint>
#include <string>

class QLabel;

namespace stagora::vis {

class CDibPreviewCtrl;

// Flags of the open and save dialogs.
constexpr std::uint32_t kOfnOverwritePrompt = 0x00000002;
constexpr std::uint32_t kOfnHideReadOnly = 0x00000004;
constexpr std::uint32_t kOfnFileMustExist = 0x00001000;

class CFileDialogEx : public QFileDialog {
public:
    static constexpr int kPlainTemplate = 201;
    static constexpr int kFolderText = 501;

    // filter: "description|pattern|...||" with ";" between a type's patterns.
    CFileDialogEx(bool open, const std::string& defaultExtension, const std::string& fileName, std::uint32_t flags,
                  const std::string& filter, QWidget* parent, int templateId = kPlainTemplate);

    // The dialog runs modally; 1 when the user confirmed a file.
    virtual int DoModal();
    // The chosen file.
    std::string GetPathName() const;

    virtual void OnFileNameChange(const std::string& path);
    // Shows the folder in the bottom area, shortened to its width.
    virtual void OnFolderChange(const std::string& folder);
    virtual void OnInitDone();

    // The bottom area's control, or none.
    QWidget* TemplateItem(int id) const;
    int TemplateId() const { return templateId_; }

protected:
    // Sets the filter (as above), which entry 1.. is selected (none outside
    // the list) and the default extension (none when empty).
    void SetFilter(const std::string& filter, int index, const std::string& defaultExtension);
    QWidget* TemplateArea() const { return area_; }
    void showEvent(QShowEvent* event) override;

private:
    int templateId_;
    QWidget* area_ = nullptr;
    bool initDone_ = false;
};

class CTypedFileDialog : public CFileDialogEx {
public:
    static constexpr int kTypedTemplate = 202;
    static constexpr int kPreview = 502;
    static constexpr int kTypeText = 503;
    static constexpr int kSizeText = 504;

    // defaultType: a type bit (its lowest set bit counts); typeMask: the types offered.
    CTypedFileDialog(bool open, std::uint32_t defaultType, std::uint32_t typeMask, const std::string& fileName,
                     std::uint32_t flags, QWidget* parent);

    void SetTitle(const std::string& text) { title = text; }
    int DoModal() override;
    void OnInitDone() override;
    void OnFileNameChange(const std::string& path) override;

    std::uint32_t typeMask;
    std::string filter;
    std::string defaultExtension;
    std::uint8_t selectedType = 0;
    int filterIndex = 0;
    std::string title;
    int collapsedHeight = 0;
    int fullHeight = 0;
    std::int32_t hasImage = 0;
    std::string endFolder;

private:
    void BuildFilter(std::uint32_t defaultType);

    vis::CDibPreviewCtrl* preview_ = nullptr;
    QWidget* previewRow_ = nullptr;
};

// A typed dialog with the flags and hidden read-only and overwrite prompts;
// path becomes the chosen file: 1, or 0 when the user cancelled.
int PromptForTypedFile(std::string& path, const std::string& title, std::uint32_t flags, bool open,
                       std::uint32_t defaultType, std::uint32_t typeMask);
// A plain dialog that starts in path's folder with path's name; path becomes
// the chosen file: whether one was chosen.
bool PromptForFile(std::string& path, QWidget* parent, bool open, const std::string& defaultExtension,
                   const std::string& filter, std::uint32_t flags);

} // namespace stagora::vis
