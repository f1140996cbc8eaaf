/*
 * Lays out a fixed-size dialog once, in its constructor, from content that BuildAboutContent works
 * out there, so later changes in the console do not reach an open box. The labels kept as members
 * serve later calls: two queries read them back, and the event filter knows the clicked logo by
 * its pointer. The link and that logo both end in openMakerPage, which hands the address to the
 * console's menus. The box deletes itself on closing, so it has to be created with new, and the
 * console has to outlive it.
 */
#include "dmx/shell/ui/AboutWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/shell/AboutBox.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/MainMenus.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace stagora {

namespace {
const char* kMakerPage = "https://stagora.example";
// Console strings hold one byte for each character: 0xE9, for example, becomes the UTF-8 bytes C3
// A9 before Qt reads it.
QString Screen(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }
// Twips to pixels at 96 dots per inch.
int Px(int twips) { return twips / 15; }
} // namespace

AboutWindow::AboutWindow(Console& console, QWidget* parent) : QDialog(parent), console_(console)
{
    setObjectName("frmAbout");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // 5805 / 15 = 387 by 6705 / 15 = 447 pixels.
    setFixedSize(Px(5805), Px(6705));
    setStyleSheet("QDialog { background: black; } QLabel { color: white; font-weight: bold; }");
    const AboutContent about = BuildAboutContent(console.mem(), console.brand, console.windowsFolder());

    auto* logo = new QLabel(this);
    logo->setObjectName("Image1");
    logo->setGeometry(Px(1935), Px(30), Px(1830), Px(2130));
    logo->setScaledContents(true);
    const QString logoFile = QString::fromStdString(FindInFolder(console.mem().AppFolder, "ovllogo.jpg"));
    // Without the picture file the label stays empty and the box opens all the same.
    if (QFile::exists(logoFile))
        logo->setPixmap(QPixmap(logoFile));

    setWindowTitle(Screen(about.caption));
    if (parent)
        setWindowIcon(parent->windowIcon());
    // Needs the final size set above: on a screen 1920 wide the left edge is (1920 - 387) / 2 =
    // 766.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move((s->geometry().width() - width()) / 2, (s->geometry().height() - height()) / 2);

    info_ = new QLabel(Screen(about.text).replace('\r', '\n'), this);
    info_->setObjectName("lblAbout");
    // Starts at 3 and is 385 wide, so it would end at 388 in a box of 387; the resize below cuts
    // it to 384.
    info_->setGeometry(Px(45), Px(3105), Px(5775), Px(2445));
    info_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    info_->setWordWrap(true);
    // Designed a pixel past the right edge; a face with wider letters needs
    // another line below.
    info_->resize(std::min(info_->width(), width() - info_->x()), info_->height());
    GrowToCaption(info_);

    firm_ = new QLabel("Made for the stagora project - stagora.example", this);
    firm_->setObjectName("Label1_1");
    firm_->setGeometry(Px(1020), Px(2130), Px(3675), Px(630));
    firm_->setAlignment(Qt::AlignCenter);
    firm_->setStyleSheet("color: rgb(255, 255, 0); font-size: 12pt;");
    // At this size the line is wider than its designed place: it takes the
    // box's whole width, on as many lines as it needs.
    firm_->setWordWrap(true);
    firm_->setGeometry(0, firm_->y(), width(), firm_->height());
    // Comes after the font, the wrapping and the full width are set, since these decide how many
    // lines the text takes.
    GrowToCaption(firm_);
    firm_->setVisible(about.firmLineVisible);

    auto* developed = new QLabel("Developed by:", this);
    developed->setObjectName("Label1_0");
    developed->move(Px(285), Px(5835));

    makerLogo_ = new QLabel("stagora", this);
    makerLogo_->setObjectName("Image2");
    makerLogo_->setGeometry(Px(2070), Px(5625), Px(1695), Px(675));
    makerLogo_->setAlignment(Qt::AlignCenter);
    makerLogo_->setStyleSheet("font-size: 14pt; color: rgb(255, 160, 0);");
    // A QLabel has no clicked signal, so eventFilter catches the mouse release instead.
    makerLogo_->installEventFilter(this);

    auto* link = new QLabel(QString("<a href=\"%1\" style=\"color: rgb(0, 255, 255)\">%1</a>").arg(kMakerPage), this);
    link->setObjectName("Label2");
    link->setGeometry(Px(1395), Px(6330), Px(3375), Px(345));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Qt opens no link by itself unless told to, so the click arrives here as a signal.
    connect(link, &QLabel::linkActivated, this, [this] { openMakerPage(); });

    auto* exit = new QPushButton("&Exit", this);
    exit->setObjectName("Command1");
    exit->setGeometry(Px(4635), Px(5625), Px(1050), Px(675));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // The load ends with one send.
    console.output().SendOutput();
}

QString AboutWindow::infoText() const { return info_->text(); }
// Reads the label's own flag: isVisible would also be false while the box itself is not yet shown.
bool AboutWindow::firmLineVisible() const { return !firm_->isHidden(); }

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == makerLogo_ && event->type() == QEvent::MouseButtonRelease) {
        if (onMakerLogo)
            onMakerLogo();
        // Uses the box again after the callback, so onMakerLogo must not delete it.
        openMakerPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::openMakerPage() { console_.menus().OpenDocument(kMakerPage); }

} // namespace stagora
