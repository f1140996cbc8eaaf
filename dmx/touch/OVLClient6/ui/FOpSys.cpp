/*
 * Builds the about box: a frame with operating system details in two columns, a frame with the
 * software text, and an OK button. The constructor does all the work, first creating the widgets,
 * then filling in the texts, then sizing the columns from the font. The version details are read
 * once, when the box is made.
 */
#include "dmx/touch/OVLClient6/ui/FOpSys.h"

#include "dmx/touch/OVLClient6/DirectAccessServer.h"
#include "dmx/touch/OVLClient6/OpSysInfo.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace stagora {

namespace {

constexpr double kTwipsPerPixel = 15.0;

// Rounds to the nearest pixel for sizes that are not negative: 5730 twips become 382 pixels and
// 6030 become 402.
int Px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

QString Shown(std::string text)
{
    // CR LF and a lone CR both end a line on screen.
    QString s = QString::fromStdString(text);
    // The pairs must go first; otherwise the CR of each pair would become a line end of its own
    // and leave an empty line between rows.
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

} // namespace

FOpSys::FOpSys(const VersionSource& versions, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(DirectAccessServer::kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the children are placed, since their positions are worked out from width() and
    // height().
    setFixedSize(Px(5730), Px(6030));
    if (owner)
        setWindowIcon(owner->windowIcon());

    frame1_ = new QGroupBox("Operating System", this);
    frame1_->setGeometry(8, 8, width() - 16, 250);
    label1_ = new QLabel(frame1_);
    label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    text1_ = new QPlainTextEdit(frame1_);
    text1_->setReadOnly(true);
    text1_->setFrameStyle(QFrame::NoFrame);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a margin the first row starts at the top of the box, level with the label beside it.
    text1_->document()->setDocumentMargin(0);
    QPalette p = text1_->palette();
    // The text box takes the button colour as its background, so it does not stand out as an input
    // field.
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    text1_->setPalette(p);

    frame2_ = new QGroupBox("Software", this);
    frame2_->setGeometry(8, 266, width() - 16, 80);
    label2_ = new QLabel(frame2_);
    label2_->setGeometry(12, 22, frame2_->width() - 24, 50);

    command1_ = new QPushButton("OK", this);
    command1_->setGeometry(width() / 2 - 40, height() - 40, 80, 28);
    command1_->setDefault(true);
    // OK is also the cancel button: Esc presses it.
    connect(command1_, &QPushButton::clicked, this, &QDialog::close);

    const COpSysInfo info(versions);
    const AboutTexts texts = AboutBoxTexts(info, DirectAccessServer::kTitle);
    label1_->setText(Shown(texts.Label1));
    text1_->setPlainText(Shown(texts.Text1));
    label2_->setText(Shown(texts.Label2));

    const QFontMetrics fm(font());
    const int labelLeft = 12;
    const int labelWidth = int(1.1 * fm.horizontalAdvance("Major Version:"));
    // Room for nine rows; label and text share this height and the same top, so their rows run
    // side by side.
    const int labelHeight = 9 * fm.height();
    label1_->setGeometry(labelLeft, 24, labelWidth, labelHeight);
    // The width follows the version text alone, with a tenth to spare; wrapping and scroll bars
    // are off, so a wider row is cut off on screen.
    const int textWidth = int(1.1 * fm.horizontalAdvance(QString::fromStdString(info.Version())));
    text1_->setGeometry(labelLeft + labelWidth + 5, 24, textWidth, labelHeight);

    if (owner)
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

} // namespace stagora
