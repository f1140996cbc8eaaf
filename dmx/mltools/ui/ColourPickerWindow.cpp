#include "dmx/mltools/ui/ColourPickerWindow.h"

#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/ColourPicker.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

namespace stagora {

namespace {

int ButtonMask(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

ColourPickerWindow::ColourPickerWindow(Color20& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      model_(model)
{
    setObjectName("Color20");
    setWindowTitle(Color20::kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    setFixedSize(int(8580 / tx), int(5550 / ty));

    tabs_ = new QTabBar(this);
    for (int t = 1; t <= 3; ++t)
        tabs_->addTab(Color20::kTabs[t]);
    PlaceTwips(tabs_, 45, 90, 7080, 400);
    // A click on another tab runs once the bar has moved to it, so that the
    // tab the model comes back to (tab 1 after the palette dialog) stays
    // selected; a click on the tab shown runs at once.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        if (!mirroring_ && i >= 0)
            model_.ColourTabClick(i + 1);
    });
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (!mirroring_ && i >= 0 && i == tabs_->currentIndex())
            model_.ColourTabClick(i + 1);
    });
    picture_ = new QLabel(this);
    picture_->setObjectName("Picture1");
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setCursor(Qt::CrossCursor);
    picture_->setMouseTracking(true);
    picture_->installEventFilter(this);
    PlaceTwips(picture_, 225, 540, 6045, 4695);
    // The button is narrower than its caption on one line: two lines fit its
    // height, and a face wider still is drawn smaller.
    newPicture_ = new QPushButton("New\nPicture", this);
    newPicture_->setObjectName("Command1");
    newPicture_->setAccessibleName("New Picture");
    PlaceTwips(newPicture_, 6345, 540, 735, 600);
    ShrinkCaptionToFit(newPicture_);
    connect(newPicture_, &QPushButton::clicked, this, [this] { model_.ChooseColourPicture(); });
    add_ = new QPushButton("Add to Filter Library", this);
    PlaceTwips(add_, 7200, 2250, 1275, 510);
    GrowToCaption(add_);
    connect(add_, &QPushButton::clicked, this, [this] { model_.AddToFilterLibrary(); });
    static const char* const kColours[] = {"red", "green", "palette(highlight)"};
    for (int k = 0; k < 6; ++k) {
        auto* l = new QLabel(QString::fromStdString(model_.Label1[std::size_t(k)]), this);
        l->setObjectName(QString("Label1_%1").arg(k));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        if (k < 3)
            l->setStyleSheet(QString("color: %1;").arg(kColours[k]));
        PlaceTwips(l, k < 3 ? 7200 : 7785, 450 + 315 * (k % 3), k < 3 ? 585 : 700, 300);
        GrowToCaption(l);
        labels_[std::size_t(k)] = l;
    }
    // The values stand right of the longest colour name.
    for (int k = 3; k < 6; ++k) {
        QLabel* name = labels_[std::size_t(k - 3)];
        QLabel* value = labels_[std::size_t(k)];
        value->move(std::max(value->x(), name->geometry().right() + 1), value->y());
    }
    swatch_ = new QLabel(this);
    swatch_->setObjectName("Label2");
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setAutoFillBackground(true);
    PlaceTwips(swatch_, 7200, 1395, 1275, 735);
    // The window widens where a grown control reaches past its right edge.
    int right = 0;
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        right = std::max(right, c->geometry().right() + 1);
    setFixedSize(std::max(width(), right + int(105 / tx)), height());

    model_.LoadPicture = [this](const std::string& path) { return load(QString::fromStdString(path)); };
    model_.onView = [this] { mirror(); };
    model_.Create();
    mirror();
}

ColourPickerWindow::~ColourPickerWindow()
{
    model_.LoadPicture = nullptr;
    model_.onView = nullptr;
}

bool ColourPickerWindow::load(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return false;
    image_ = image.convertToFormat(QImage::Format_RGB32);
    picture_->setPixmap(QPixmap::fromImage(image_));
    return true;
}

int ColourPickerWindow::pixelAt(QPoint at) const
{
    if (!image_.valid(at))
        return -1;
    const QRgb p = image_.pixel(at);
    return int(Color20::Join(Rgb{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p))}));
}

void ColourPickerWindow::mirror()
{
    mirroring_ = true;
    tabs_->setCurrentIndex(model_.selectedTab - 1);
    mirroring_ = false;
    newPicture_->setVisible(model_.newPictureVisible);
    picture_->setVisible(model_.pictureVisible);
    for (int k = 3; k < 6; ++k)
        labels_[std::size_t(k)]->setText(QString::fromStdString(model_.Label1[std::size_t(k)]));
    QPalette p = swatch_->palette();
    p.setColor(QPalette::Window, QColor(model_.Label2.r, model_.Label2.g, model_.Label2.b));
    swatch_->setPalette(p);
}

bool ColourPickerWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        model_.Activate();
    return QWidget::event(e);
}

bool ColourPickerWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == picture_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const int buttons = ButtonMask(m->buttons());
        if (buttons != 0)
            model_.PickPictureColour(buttons, pixelAt(m->position().toPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace stagora
