/*
 * Shows an about box that switches between a picture and groups of text lines, with rows of web
 * and mail links below. The constructor only prepares the picture and the background tile;
 * OnInitDialog builds the template, swaps in the box's own controls, fills the texts and then
 * sizes the dialog to the picture. From then on, clicks arrive at OnCommand, which toggles the
 * view or opens a link. A derived class supplies its texts through the members and GetNoticeText
 * before OnInitDialog reads them.
 */
#include "visualiser/ui/AboutBox.h"

#include "dmx/engine/Ports.h"
#include "platform/process/ProgramStart.h"
#include "visualiser/ui/BackgroundPicture.h"

#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QPainter>
#include <QScreen>

#include <initializer_list>

namespace stagora::vis {

// Kept outside the box, so that a box opened later hands its buttons the same marks. OnInitDialog
// indexes both arrays up to kRows, which therefore cannot exceed two unless they grow.
std::int32_t WebLinkMarks[2] = {0, 0};
std::int32_t MailLinkMarks[2] = {0, 0};

namespace {
constexpr std::uint32_t kBoxStyle = 0x900800C0;
constexpr std::uint32_t kDefaultButton = 0x50010001, kPushButton = 0x50010000, kPane = 0x50010007;
constexpr std::uint32_t kGroupBox = 0x50020007, kCentred = 0x50000001, kLeft = 0x50000000, kRight = 0x50000002;
constexpr std::uint32_t kOwnerDrawn = 0x5001000B;

// The ids that are shown, hidden and moved together. A text control added to the template in the
// picture's area belongs in one of these, or it would stay visible along with the picture.
constexpr int kGroup1[] = {3012, 3001, 3002, 3003, 3004};
constexpr int kGroup2[] = {3041, 3010, 3005, 3006};
constexpr int kGroup3[] = {3040, 3011, 3007};

// Link colours: blue, dark blue once opened, medium blue while pressed.
constexpr std::uint32_t kLinkNormal = 0xFF0000, kLinkMarked = 0x800000, kLinkActive = 0xC04040;
} // namespace

CAboutBox::CAboutBox(const QString& pictureName, const QString& pictureType, QWidget* parent,
                     std::int32_t tileBitmapId, bool tileDeskColours)
    : CTemplateDialog(parent), TileBitmapId(tileBitmapId), TileDeskColours(tileDeskColours ? 1 : 0)
{
    PictureCtrl.SetImageResource(pictureName, pictureType);
    // Without a tile id, or when loading fails, tilePicture_ stays unset and paintEvent leaves the
    // background to the base class.
    if (TileBitmapId > 0 && tileDib_.LoadFromResource(QString::number(TileBitmapId), "BITMAP"))
        tilePicture_ = DeskColoured(tileDib_, TileDeskColours != 0, tileCopy_);
}

CAboutBox::~CAboutBox()
{
    // The bound controls are members: take them out of the dialog's children first.
    for (QWidget* child : std::initializer_list<QWidget*>{&PictureCtrl, &WebButtons[0], &WebButtons[1],
                                                          &MailButtons[0], &MailButtons[1]})
        child->setParent(nullptr);
}

// An empty notice leaves its label blank; derived boxes override this.
std::string CAboutBox::GetNoticeText() const { return {}; }

void CAboutBox::BuildTemplate(DialogTemplate& t)
{
    // Each link row adds 10 units of height and pushes the two buttons down by as much: two rows
    // give a height of 190 and buttons at 170. LinkCount has to be set before the template is
    // built.
    const int n = LinkCount;
    t.title = "About";
    t.style = kBoxStyle;
    t.x = 10;
    t.y = 35;
    t.cx = 190;
    t.cy = 170 + 10 * n;
    t.items = {
        {"button", 1, kDefaultButton, 110, 150 + 10 * n, 50, 15, "&OK"},
        {"button", kInfoButton, kPushButton, 30, 150 + 10 * n, 50, 15, "&Info"},
        {"static", kPicture, kPane, 1, 1, 188, 119, ""},
        {"button", 3012, kGroupBox, 5, 2, 180, 50, ""},
        {"static", 3001, kCentred, 10, 10, 170, 10, ""},
        {"static", 3002, kCentred, 10, 20, 170, 10, ""},
        {"static", 3003, kCentred, 10, 30, 170, 10, ""},
        {"static", 3004, kCentred, 10, 40, 170, 10, ""},
        {"button", 3010, kGroupBox, 5, 58, 180, 30, ""},
        {"static", 3005, kCentred, 10, 66, 170, 10, ""},
        {"static", 3006, kCentred, 10, 76, 170, 10, ""},
        {"static", 3041, kLeft, 10, 53, 60, 8, ""},
        {"button", 3011, kGroupBox, 5, 95, 180, 20, ""},
        {"static", 3007, kCentred, 10, 102, 170, 10, ""},
        {"static", 3040, kLeft, 10, 90, 60, 8, ""},
        {"static", kNotice, kCentred, 5, 125, 180, 20, ""},
        {"static", kWebLabel, kRight, 5, 145, 20, 10, "Web:"},
        {"static", kMailLabel, kRight, 90, 145, 20, 10, "Mail:"},
    };
    for (int i = 0; i < n; ++i) {
        t.items.push_back({"button", kWebButton + i, kOwnerDrawn, 27, 145 + 10 * i, 58, 10, ""});
        t.items.push_back({"button", kMailButton + i, kOwnerDrawn, 112, 145 + 10 * i, 73, 10, ""});
    }
}

// The pane and the link buttons are the box's own controls in the places the
// template gave them.
void CAboutBox::BindControls()
{
    // Runs once, since the placeholders are deleted as they are replaced and a second connect
    // would make each click run OnCommand twice.
    if (bound_)
        return;
    bound_ = true;
    auto bind = [this](int id, QWidget& control) {
        QWidget* placeholder = Item(id);
        if (!placeholder)
            return false;
        // Setting a parent hides a widget in Qt, so visibility is set again afterwards. It is
        // taken from isHidden because isVisible is false for every child while the dialog itself
        // is not yet on screen.
        control.setParent(this);
        control.setGeometry(placeholder->geometry());
        control.setFocusPolicy(placeholder->focusPolicy());
        control.setVisible(!placeholder->isHidden());
        // Needs the placeholder alive, as it takes over its place in the stacking order; the
        // deletion has to follow.
        control.stackUnder(placeholder);
        delete placeholder;
        control.setObjectName(QString::number(id));
        return true;
    };
    if (bind(kPicture, PictureCtrl)) {
        PictureCtrl.ControlId = kPicture;
        PictureCtrl.SetStyle(kPane);
    }
    for (int i = 0; i < kRows && i < LinkCount; ++i) {
        if (bind(kWebButton + i, WebButtons[i]))
            QObject::connect(&WebButtons[i], &QAbstractButton::clicked, this, [this, i] { OnCommand(kWebButton + i); });
        if (bind(kMailButton + i, MailButtons[i]))
            QObject::connect(&MailButtons[i], &QAbstractButton::clicked, this,
                             [this, i] { OnCommand(kMailButton + i); });
    }
}

void CAboutBox::SetText(int id, const std::string& text)
{
    // The text goes wherever the widget's class keeps it. A missing item, or one of another class,
    // fails all three casts and is left alone.
    QWidget* item = Item(id);
    const QString shown = QString::fromStdString(text);
    if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(shown);
    else if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(shown);
}

void CAboutBox::ShowItem(int id, bool shown)
{
    if (QWidget* item = Item(id))
        item->setVisible(shown);
}

void CAboutBox::SetTexts()
{
    SetText(3001, InfoLine1);
    SetText(3002, ProductName);
    SetText(3003, InfoLine3);
    SetText(3004, InfoLine4);
    // The group boxes carry no titles; the captions of the second and third are the separate
    // labels 3041 and 3040.
    SetText(3012, {});
    SetText(3041, Group2Caption);
    SetText(3010, {});
    SetText(3005, Group2Line1);
    SetText(3006, Group2Line2);
    SetText(3040, Group3Caption);
    SetText(3011, {});
    SetText(3007, Group3Line);
    SetText(kNotice, GetNoticeText());
    for (int i = 0; i < LinkCount && i < kRows; ++i) {
        if (Item(kWebButton + i))
            SetText(kWebButton + i, WebTexts[i]);
        if (Item(kMailButton + i))
            SetText(kMailButton + i, MailTexts[i]);
    }
}

// A link button shows only if its text is filled in, and the Web and Mail labels only if at least
// one button beside them does.
void CAboutBox::ShowLinks()
{
    bool anyWeb = false, anyMail = false;
    for (int i = 0; i < LinkCount && i < kRows; ++i) {
        const bool web = !WebTexts[i].empty(), mail = !MailTexts[i].empty();
        ShowItem(kWebButton + i, web);
        ShowItem(kMailButton + i, mail);
        anyWeb = anyWeb || web;
        anyMail = anyMail || mail;
    }
    ShowItem(kWebLabel, anyWeb);
    ShowItem(kMailLabel, anyMail);
}

void CAboutBox::OnInitDialog()
{
    EnsureBuilt();
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromStdString(ProductName)));
    BindControls();
    PictureCtrl.Refresh();
    for (int i = 0; i < kRows; ++i) {
        WebButtons[i].SetColours(kLinkNormal, kLinkMarked, kLinkActive);
        MailButtons[i].SetColours(kLinkNormal, kLinkMarked, kLinkActive);
        WebButtons[i].SetMarkSource(&WebLinkMarks[i]);
        MailButtons[i].SetMarkSource(&MailLinkMarks[i]);
    }
    // Version 2.4 and the suffix for Linux become "Version 2.4, for Linux". This alters the member
    // itself, so it counts on one call per box, and it has to come before SetTexts.
    if (!InfoLine3Suffix.empty()) {
        if (!InfoLine3.empty())
            InfoLine3 += ", ";
        InfoLine3 += InfoLine3Suffix;
    }
    pictureSize_ = QSize(PictureCtrl.imageWidth, PictureCtrl.imageHeight);
    // Still no size after Refresh: loading the picture into a throwaway bitmap lets the control
    // fill in its width and height.
    if (pictureSize_.isNull()) {
        vis::CDib probe;
        if (PictureCtrl.LoadImage(probe))
            pictureSize_ = QSize(PictureCtrl.imageWidth, PictureCtrl.imageHeight);
    }
    ShowLinks();
    SetTexts();
    // With no picture drawn, the text view is all there is: the Info button goes, OK moves to the
    // middle, and groups without content are hidden by the same tests as in ToggleInfo.
    if (!PictureCtrl.drawn) {
        for (int id : kGroup2)
            if (Group2Caption.empty())
                ShowItem(id, false);
        for (int id : kGroup3)
            if (Group3Line.empty())
                ShowItem(id, false);
        ShowItem(kPicture, false);
        ShowItem(kInfoButton, false);
        CentreControl(1);
    } else {
        for (int id : kGroup1)
            ShowItem(id, false);
        for (int id : kGroup2)
            ShowItem(id, false);
        for (int id : kGroup3)
            ShowItem(id, false);
        QSize wanted = pictureSize_;
        PictureCtrl.AddFrameSize(wanted);
        const QRect pane = PictureCtrl.geometry();
        const bool widthFits = wanted.width() <= pane.width(), heightFits = wanted.height() <= pane.height();
        // A smaller picture shrinks the control around the pane's centre and the dialog keeps its
        // size.
        if (widthFits && heightFits) {
            QRect fitted(QPoint(0, 0), wanted);
            fitted.moveCenter(pane.center());
            PictureCtrl.setGeometry(fitted);
        } else {
            // Each axis grows only by what is lacking. A pane of 300 by 200 and a wanted size of
            // 340 by 180 give dx = 40 and dy = 0, and the control sits 10 lower to stay centred in
            // height.
            const int dx = widthFits ? 0 : wanted.width() - pane.width();
            const int dy = heightFits ? 0 : wanted.height() - pane.height();
            QRect grown(pane.topLeft(), wanted);
            if (widthFits)
                grown.moveLeft(pane.left() + (pane.width() - wanted.width()) / 2);
            if (heightFits)
                grown.moveTop(pane.top() + (pane.height() - wanted.height()) / 2);
            PictureCtrl.setGeometry(grown);
            GrowDialog(dx, dy);
            // Controls below the picture move down by the full growth to stay clear of it, while
            // the groups move by half and so stay centred over it.
            for (int id : {kNotice, kWebLabel, kMailLabel, kInfoButton, 1})
                MoveControl(id, dx, dy);
            for (int i = 0; i < LinkCount && i < kRows; ++i) {
                MoveControl(kWebButton + i, dx, dy);
                MoveControl(kMailButton + i, dx, dy);
            }
            for (int id : kGroup1)
                MoveControl(id, dx, dy / 2);
            for (int id : kGroup2)
                MoveControl(id, dx, dy / 2);
            for (int id : kGroup3)
                MoveControl(id, dx, dy / 2);
        }
    }
    // Comes last, because the dialog may have grown just before. The available area leaves out
    // panels and docks.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect box = frameGeometry();
        box.moveCenter(screen->availableGeometry().center());
        move(box.topLeft());
    }
}

void CAboutBox::OnCommand(int id)
{
    // Each link range spans kRows ids and the offset into it is the row. The rest, OK included,
    // goes to the base class.
    if (id == kInfoButton)
        ToggleInfo();
    else if (id >= kWebButton && id < kWebButton + kRows)
        OpenWebLink(id - kWebButton);
    else if (id >= kMailButton && id < kMailButton + kRows)
        OpenMailLink(id - kMailButton);
    else
        CTemplateDialog::OnCommand(id);
}

void CAboutBox::ToggleInfo()
{
    // Painting is held back so that the exchange of picture and texts appears in one step.
    setUpdatesEnabled(false);
    ShowingInfo = !ShowingInfo;
    // The button names the view that the next press brings up, not the current one.
    SetText(kInfoButton, ShowingInfo ? "&Image" : "&Info");
    ShowItem(kPicture, !ShowingInfo);
    for (int id : kGroup1)
        ShowItem(id, ShowingInfo);
    for (int id : kGroup2)
        ShowItem(id, ShowingInfo && !Group2Caption.empty());
    for (int id : kGroup3)
        ShowItem(id, ShowingInfo && !Group3Line.empty());
    setUpdatesEnabled(true);
    update();
}

// True means only that the opener was started; the callers mark a link as opened on that
// condition.
bool CAboutBox::OpenAddress(const std::string& address)
{
    // The address is one argument of the opener, never a shell's text.
    if (launcher_)
        return launcher_->start("xdg-open", {address});
    // Started here, the opener (and the browser it may start) holds none of
    // this program's descriptors; the toolkit's own start would pass them on,
    // so there is no falling back to it: no opener, no link opened.
    return process::StartDetached({"xdg-open", {address}, {}, false});
}

void CAboutBox::OpenWebLink(int row)
{
    if (row < 0 || row >= kRows || WebTexts[row].empty())
        return;
    // The stored text is a bare address, because the scheme is put in front here and the button
    // shows the text as it stands.
    if (OpenAddress("http://" + WebTexts[row]))
        WebButtons[row].SetMark(1);
}

void CAboutBox::OpenMailLink(int row)
{
    if (row < 0 || row >= kRows || MailTexts[row].empty())
        return;
    if (OpenAddress("mailto:" + MailTexts[row]))
        MailButtons[row].SetMark(1);
}

void CAboutBox::CentreControl(int id)
{
    QWidget* item = Item(id);
    if (!item)
        return;
    QRect place = item->geometry();
    // Only the horizontal place changes: a control 80 wide in a dialog 300 wide moves to 110.
    place.moveLeft((width() - place.width()) / 2);
    item->move(place.topLeft());
}

void CAboutBox::MoveControl(int id, int dx, int dy)
{
    // Takes the dialog's whole growth in width and moves by half of it, which keeps a centred
    // control centred; dy is applied as given.
    if (QWidget* item = Item(id))
        item->move(item->pos() + QPoint(dx / 2, dy));
}

// Fixed again at the new size, so the user still cannot resize the box.
void CAboutBox::GrowDialog(int dx, int dy) { setFixedSize(size() + QSize(dx, dy)); }

void CAboutBox::paintEvent(QPaintEvent* event)
{
    // Static texts are transparent, so one tiling lines the pattern up behind them too.
    if (!tilePicture_) {
        CTemplateDialog::paintEvent(event);
        return;
    }
    QPainter dc(this);
    // Tiles the whole area from its corner, not just the part being repainted, so the pattern
    // always meets at the same origin.
    tilePicture_->Tile(dc, rect(), 0, 0);
}

// The texts are set after the base constructor has run, which is early enough because they are not
// read before OnInitDialog.
CfollowAboutBox::CfollowAboutBox(QWidget* parent) : CAboutBox("SPLASH", "DATA", parent, 509, true)
{
    InfoLine1 = "Halden Scenewright";
    ProductName = "VKT RurAruv";
    InfoLine3 = "Version 2.4";
    InfoLine3Suffix = "for Linux";
    InfoLine4 = "3D stage visualiser";
    Group2Caption = "Following";
    Group2Line1 = "Draws the rig from the console's DMX output";
    Group2Line2 = "while GO is on; HOLD freezes the picture";
    Group3Caption = "Suite";
    Group3Line = "A companion of the stagora lighting console";
}

// Reached through the virtual call in SetTexts; the line break gives the notice its two lines.
std::string CfollowAboutBox::GetNoticeText() const
{
    return "Copyright (C) Halden. All rights reserved.\nProvided as is, without warranty of any kind.";
}

} // namespace stagora::vis
