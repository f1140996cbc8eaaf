#pragma once
// The about box: a picture page (the splash picture in a bitmap pane) and an
// information page switched by one button, the maker's notice, rows of web
// and mail links and "&OK". It fits itself to the picture and can tile a
// background bitmap behind its controls.

#include "visualiser/formats/Dib.h"
#include "visualiser/ui/DibCtrl.h"
#include "visualiser/ui/OwnerDrawnButtons.h"
#include "visualiser/ui/TemplateDialog.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

namespace stagora {
class Launcher;
}

namespace stagora::vis {

// A link opened once stays marked in every later box of the run.
extern std::int32_t WebLinkMarks[2];
extern std::int32_t MailLinkMarks[2];

class CAboutBox : public CTemplateDialog {
public:
    static constexpr int kPicture = 3000, kInfoButton = 3009, kNotice = 3008;
    static constexpr int kWebLabel = 3013, kMailLabel = 3014, kWebButton = 3020, kMailButton = 3030;
    static constexpr int kRows = 2;

    CAboutBox(const QString& pictureName, const QString& pictureType, QWidget* parent, std::int32_t tileBitmapId,
              bool tileDeskColours);
    ~CAboutBox() override;

    CDibCmdCtrl PictureCtrl;
    std::string InfoLine1, ProductName, InfoLine3, InfoLine3Suffix, InfoLine4;
    std::string Group2Caption, Group2Line1, Group2Line2, Group3Caption, Group3Line;
    std::int32_t ShowingInfo = 0;
    std::int32_t LinkCount = kRows;
    std::string WebTexts[kRows], MailTexts[kRows];
    CTextButton WebButtons[kRows], MailButtons[kRows];
    std::int32_t TileBitmapId = 0;
    std::int32_t TileDeskColours = 0;
    vis::CDib* TilePicture() const { return tilePicture_; }
    // The picture's size as the box learnt it.
    QSize PictureSize() const { return pictureSize_; }

    // Links start through this (xdg-open and the address); none: Qt's URL opener.
    void SetLauncher(Launcher* launcher) { launcher_ = launcher; }

    virtual std::string GetNoticeText() const;
    void SetTexts();
    void ShowLinks();
    void ToggleInfo();
    void OpenWebLink(int row);
    void OpenMailLink(int row);
    // Shown before each run; public so a test sees the box without running it.
    void OnInitDialog() override;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

    void CentreControl(int id);
    void MoveControl(int id, int dx, int dy);
    void GrowDialog(int dx, int dy);

private:
    void BindControls();
    void SetText(int id, const std::string& text);
    void ShowItem(int id, bool shown);
    bool OpenAddress(const std::string& address);

    vis::CDib tileDib_;
    std::unique_ptr<vis::CDib> tileCopy_;
    vis::CDib* tilePicture_ = nullptr;
    Launcher* launcher_ = nullptr;
    QSize pictureSize_;
    bool bound_ = false;
};

// The visualiser's own box: the splash picture, its product name, version
// lines and notice.
class CfollowAboutBox : public CAboutBox {
public:
    explicit CfollowAboutBox(QWidget* parent = nullptr);
    std::string GetNoticeText() const override;
};

} // namespace stagora::vis
