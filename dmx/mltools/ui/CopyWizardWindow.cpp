#include "dmx/mltools/ui/CopyWizardWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/CopyWizard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace stagora {

namespace {

QString Text(const std::string& s)
{
    QString t = QString::fromStdString(Cp1252ToUtf8(s));
    t.replace('\r', '\n');
    return t;
}

} // namespace

CopyWizardWindow::CopyWizardWindow(Howto& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), model_(model)
{
    setObjectName("Howto");
    setWindowTitle(Text(model_.Caption()));
    setAttribute(Qt::WA_DeleteOnClose);
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    setFixedSize(int(Howto::kWidth / tx), int(Howto::kHeight / ty));
    for (int i = 1; i <= 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("Command1_%1").arg(i));
        PlaceTwips(b, 60, 540 + 360 * (i - 1), 975, 315);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.CopyWizardAnswer(i); });
        buttons_[std::size_t(i)] = b;
    }
    auto* frame = new QLabel(this);
    frame->setStyleSheet("background-color: white;");
    PlaceTwips(frame, 1140, 480, 4215, 2715);
    label1_ = new QLabel(frame);
    label1_->setStyleSheet("background-color: white;");
    PlaceTwips(label1_, 540, 180, 2655, 255);
    lbl_ = new QLabel(frame);
    lbl_->setWordWrap(true);
    lbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_->setStyleSheet("background-color: rgb(255,255,192);");
    PlaceTwips(lbl_, 0, 540, 4155, 2115);
    ok_ = new QPushButton(">>", this);
    ok_->setObjectName("cmdOK");
    QFont f = ok_->font();
    f.setBold(true);
    ok_->setFont(f);
    ok_->setDefault(true);
    PlaceTwips(ok_, 540, 2820, 495, 375);
    connect(ok_, &QPushButton::clicked, this, [this] { model_.CopyWizardNext(); });

    model_.onView = [this] { mirror(); };
    model_.CloseWindow = [this] { close(); };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        model_.Load(long(screen->geometry().width()) * tx);
    else
        model_.Load(Howto::kWidth);
    move(int(model_.Left / tx), int(model_.Top / ty));
    mirror();
}

CopyWizardWindow::~CopyWizardWindow()
{
    model_.onView = nullptr;
    model_.CloseWindow = nullptr;
}

void CopyWizardWindow::mirror()
{
    for (int i = 1; i <= 4; ++i)
        Look(buttons_[std::size_t(i)], model_.Command1[std::size_t(i)]);
    label1_->setText(Text(model_.Label1.caption()));
    QFont f = label1_->font();
    f.setBold(model_.label1Bold);
    label1_->setFont(f);
    lbl_->setText(Text(model_.lbl));
    const int ty = TwipsPerPixelY(this);
    if (y() != int(model_.Top / ty))
        move(x(), int(model_.Top / ty));
}

// ">>" is both the default and the cancel button.
void CopyWizardWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        ok_->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CopyWizardWindow::closeEvent(QCloseEvent* e)
{
    if (model_.Loaded())
        model_.Unload();
    e->accept();
}

} // namespace stagora
