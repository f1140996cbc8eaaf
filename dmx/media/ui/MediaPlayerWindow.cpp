#include "dmx/media/ui/MediaPlayerWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/media/MediaPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>

namespace stagora {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

struct DeviceItem {
    int index;
    const char* caption;
};

// The Media Device menu; the hidden separator 8 and the missing 14 are left out.
constexpr DeviceItem kDeviceItems[] = {
    {0, "&CD Player"},
    {1, "&Wave File (.WAV)"},
    {2, "&Midi File (.MID)"},
    {3, "&AVI File (.AVI)"},
    {4, "M&peg Video File (.MPG)"},
    {5, "Ac&tive Movie File (.MOV)"},
    {6, "A&ll different Multimedia files (.*)"},
    {7, "Mpeg&3 Audio Files (.Mp3)"},
    {9, "Mpeg&2 (DVD) Files (.VOB)"},
    {10, "MPEG2 Video Files (*.Mp2)"},
    {11, "-"},
    {12, "&Close Active File"},
    {13, "&Open Active File"},
    {15, "-"},
    {16, "Find Winamp Software &Location on your computer"},
    {17, "CD Audio Or Video &File on Winamp"},
    {18, "Media File on Windows Media Player"},
    {19, "-"},
    {20, "E&xit Media Player"},
};

} // namespace

MediaPlayerWindow::MediaPlayerWindow(MediaPlayer& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Cdpl");
    setWindowTitle(Text(model_.Caption));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    const auto at = [tx, ty](QWidget* w, long left, long top, long width, long height) {
        w->setGeometry(int(left / tx), int(top / ty), int(width / tx), int(height / ty));
    };
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    dark.setColor(QPalette::WindowText, QColor(0, 255, 0));
    setPalette(dark);

    menus_ = new QMenuBar(this);
    menus_->setPalette(QApplication::palette());
    menus_->setAutoFillBackground(true);
    QMenu* device = menus_->addMenu("&Media Device");
    for (const DeviceItem& item : kDeviceItems) {
        if (std::string_view(item.caption) == "-") {
            device->addSeparator();
            continue;
        }
        const int index = item.index;
        device->addAction(item.caption, this, [this, index] {
            busy_ = true;
            model_.MediaDeviceMenuClick(index);
            busy_ = false;
            if (!model_.Loaded())
                hide();
        });
    }
    QMenu* syncro = menus_->addMenu("&Syncronization");
    syncro->addAction("Auto Select Syncro", this, [this] { model_.SyncMenuClick(1); });
    const int menuTwips = menus_->sizeHint().height() * ty;

    QFont code("Courier New");
    code.setPointSizeF(14.25);
    code.setBold(true);
    const auto heading = [&](const char* text, long left, long top, long width) {
        auto* l = new QLabel(text, this);
        at(l, left, menuTwips + top, width, 250);
        return l;
    };
    const auto display = [&](long left, long top) {
        auto* l = new QLabel(this);
        l->setFont(code);
        at(l, left, menuTwips + top, 2900, 400);
        return l;
    };
    heading("Time samples", 120, 60, 2900);
    heading("Total samples", 3200, 60, 2900);
    heading("Time SMPTE", 6300, 60, 2900);
    heading("Total Time SMPTE", 9400, 60, 2900);
    label1_ = display(120, 330);
    infotracks_ = display(3200, 330);
    label7_ = display(6300, 330);
    label8_ = display(9400, 330);
    label2_ = heading("", 120, 760, 2900);
    label3_ = heading("", 3200, 760, 2900);
    heading("HH:MM:SS:FR", 6300, 760, 2900);
    heading("HH:MM:SS:FR", 9400, 760, 2900);
    label4_ = heading("", 120, 1100, 12000);

    static constexpr const char* kOffsets[] = {"", "-5", "-4", "-3", "-2", "-1", "Now", "+1", "+2", "+3", "+4", "+5", "+6"};
    for (int i = 1; i <= 12; ++i) {
        const long left = 60 + (i - 1) * 1035;
        heading(kOffsets[i], left, 1500, 1005)->setAlignment(Qt::AlignCenter);
        frames_[std::size_t(i)] = new QLabel(this);
        frames_[std::size_t(i)]->setAlignment(Qt::AlignCenter);
        at(frames_[std::size_t(i)], left, menuTwips + 1800, 1005, 600);
    }
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setEnabled(false); // dragged by the transport, not yet here
    at(slider_, 120, menuTwips + 2700, 12000, 400);
    for (int i = 0; i <= 12; ++i) {
        ticks_[std::size_t(i)] = new QLabel(this);
        at(ticks_[std::size_t(i)], 120 + i * 719, menuTwips + 3150, 900, 250);
    }
    check2_ = new QCheckBox("Aut&o Fill Preset A", this);
    at(check2_, 120, menuTwips + 3600, 3000, 300);
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) { model_.Check2Click(on); });

    model_.onView = [this] { refresh(); };
    at(this, 0, 0, kMediaPlayerWidth, 8400);
    setFixedSize(size());
    refresh();
}

MediaPlayerWindow::~MediaPlayerWindow() { model_.onView = nullptr; }

bool MediaPlayerWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show: model_.Load(); break;
    case QEvent::WindowActivate:
        if (!busy_)
            model_.Activate();
        break;
    default: break;
    }
    return QWidget::event(e);
}

void MediaPlayerWindow::closeEvent(QCloseEvent* e)
{
    model_.Unload();
    QWidget::closeEvent(e);
}

void MediaPlayerWindow::refresh()
{
    const auto set = [](QLabel* l, const LabelControl& c) { l->setText(Text(c.caption())); };
    set(label1_, model_.Label1);
    set(label2_, model_.Label2);
    set(label3_, model_.Label3);
    set(label4_, model_.Label4);
    set(label7_, model_.Label7);
    set(label8_, model_.Label8);
    set(infotracks_, model_.infotracks);
    const int tx = TwipsPerPixelX(this);
    for (int i = 1; i <= 12; ++i) {
        const PlacedLabel& f = model_.Label5[std::size_t(i)];
        set(frames_[std::size_t(i)], f);
        PaintBackground(frames_[std::size_t(i)], f.color());
    }
    for (int i = 0; i <= 12; ++i) {
        const PlacedLabel& t = model_.Label12[std::size_t(i)];
        ticks_[std::size_t(i)]->setText(Text(t.caption()));
        ticks_[std::size_t(i)]->move(int(t.left / tx), ticks_[std::size_t(i)]->y());
    }
    const MediaSlider& s = model_.Slider1;
    slider_->setRange(int(s.min), int(std::max(s.min, s.max)));
    slider_->setTickInterval(int(s.tickFrequency));
    slider_->setTickPosition(s.tickFrequency > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    slider_->setValue(int(s.value));
    check2_->setChecked(model_.Check2);
}

} // namespace stagora
