/*
 * Builds the window's controls in code and couples them to the MediaPlayer model in both
 * directions. Operator input goes to the model through signal handlers and, for plain labels,
 * through eventFilter(). The model answers by calling onView, which runs refresh() and copies its
 * captions, colours, ranges and lists into the widgets. Two flags keep the directions apart:
 * refreshing_ stops the slider from reporting values that refresh() itself set, and busy_ holds
 * back activation while a device menu item runs. The model must outlive the window, whose
 * destructor unhooks onView.
 */
#include "dmx/media/ui/MediaPlayerWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/media/MediaPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>

namespace stagora {

namespace {

// Model strings are Cp1252, so they pass through here before Qt shows them; plain fromStdString
// would garble bytes above 127.
QString Text(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

// The index goes unchanged to MediaDeviceMenuClick, so the numbers must stay as they are even
// where they skip. A caption of "-" becomes a separator, whose index is not used.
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

// Places everything in twips on a page below the menu bar. The hook to the model comes last,
// because refresh() touches nearly every widget made here and would meet null pointers if it ran
// earlier.
MediaPlayerWindow::MediaPlayerWindow(MediaPlayer& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Cdpl");
    setWindowTitle(Text(model_.Caption));
    // setWindowFlags replaces the whole set of flags, so Qt::Window has to be named again although
    // the base constructor already got it.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // The children inherit this palette, which gives the labels green text on dark grey without
    // setting each one.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    dark.setColor(QPalette::WindowText, QColor(0, 255, 0));
    setPalette(dark);

    // Too large for an 800 x 600 screen: there it shrinks and scrolls.
    QWidget* page = FixedContentsThatScroll(
        this, QSize(int(kMediaPlayerWidth / TwipsPerPixelX(this)), int(8400 / TwipsPerPixelY(this))));
    menus_ = new QMenuBar(page);
    // The menu bar would inherit the dark palette from the page, so it gets the application's own
    // back and paints its own background.
    menus_->setPalette(QApplication::palette());
    menus_->setAutoFillBackground(true);
    QMenu* device = menus_->addMenu("&Media Device");
    for (const DeviceItem& item : kDeviceItems) {
        if (std::string_view(item.caption) == "-") {
            device->addSeparator();
            continue;
        }
        const int index = item.index;
        // The index is copied into the handler because the loop variable is gone when the item is
        // clicked. If the command left the model unloaded, the window is only hidden: hide() sends
        // no close event, so Unload is not called a second time from closeEvent().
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
    // The menu bar lies inside the page and covers its top, so its height in twips is added to
    // every top below.
    const int menuTwips = menus_->sizeHint().height() * TwipsPerPixelY(this);

    QFont code("Courier New");
    code.setPointSizeF(14.25);
    code.setBold(true);
    // Callers give tops measured from under the menu bar; heading and display add menuTwips
    // themselves.
    const auto heading = [&](const char* text, long left, long top, long width) {
        auto* l = new QLabel(text, page);
        PlaceTwips(l, left, menuTwips + top, width, 250);
        return l;
    };
    const auto display = [&](long left, long top) {
        auto* l = new QLabel(page);
        l->setFont(code);
        PlaceTwips(l, left, menuTwips + top, 2900, 400);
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

    // Entry 0 is a filler so that the captions line up with the frames, which count from 1. Frame
    // 6 is "Now", at 60 + 5 x 1035 = 5235 twips.
    static constexpr const char* kOffsets[] = {"", "-5", "-4", "-3", "-2", "-1", "Now", "+1", "+2", "+3", "+4", "+5", "+6"};
    for (int i = 1; i <= 12; ++i) {
        const long left = 60 + (i - 1) * 1035;
        heading(kOffsets[i], left, 1500, 1005)->setAlignment(Qt::AlignCenter);
        frames_[std::size_t(i)] = new QLabel(page);
        frames_[std::size_t(i)]->setAlignment(Qt::AlignCenter);
        frames_[std::size_t(i)]->setAcceptDrops(true);
        // A QLabel has no click signal and does nothing with drops, so presses and drops on the
        // frames are picked up in eventFilter().
        frames_[std::size_t(i)]->installEventFilter(this);
        PlaceTwips(frames_[std::size_t(i)], left, menuTwips + 1800, 1005, 600);
    }
    slider_ = new QSlider(Qt::Horizontal, page);
    PlaceTwips(slider_, 120, menuTwips + 2700, 12000, 400);
    connect(slider_, &QSlider::sliderPressed, this, [this] { model_.SliderMouseDown(); });
    // valueChanged also fires when refresh() sets the range or value; without the guard the model
    // would take its own position for a move by the operator.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!refreshing_)
            model_.SliderScroll(v);
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] { model_.SliderMouseUp(slider_->value()); });
    // The thirteen tick labels start evenly spaced, but refresh() moves them sideways to the
    // places the model gives. Only the height set here lasts.
    for (int i = 0; i <= 12; ++i) {
        ticks_[std::size_t(i)] = new QLabel(page);
        PlaceTwips(ticks_[std::size_t(i)], 120 + i * 719, menuTwips + 3150, 900, 250);
    }
    static constexpr const char* kPages[6] = {"&Play 6 frames", "<< Page &Left", "&Page &Right >>", "< Fram&e Left",
                                              "Frame R&ight >", "&1 page before next cue"};
    for (int k = 0; k < 6; ++k) {
        pages_[std::size_t(k)] = new QPushButton(kPages[k], page);
        PlaceTwips(pages_[std::size_t(k)], 120 + k * 2050, menuTwips + 2400, 2000, 300);
        // The button's place in kPages is the number the model receives, so reordering the
        // captions would change what the buttons do.
        connect(pages_[std::size_t(k)], &QPushButton::clicked, this, [this, k] { model_.PositionPageClick(k); });
    }
    check2_ = new QCheckBox("Aut&o Fill Preset A", page);
    PlaceTwips(check2_, 120, menuTwips + 3600, 3000, 300);
    // clicked, unlike toggled, is not emitted by setChecked, so refresh() can set the three check
    // boxes without calling back into the model.
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) { model_.Check2Click(on); });
    check1_ = new QCheckBox("S&top Synchronization", page);
    PlaceTwips(check1_, 3300, menuTwips + 3600, 3000, 300);
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) { model_.Check1Click(on); });
    check3_ = new QCheckBox(" &On Top", page);
    PlaceTwips(check3_, 6500, menuTwips + 3600, 2000, 300);
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) {
        model_.Check3Click(on);
        if (on)
            SetFormTopmost(this);
        else
            ClearFormTopmost(this);
    });
    combo10_ = new QComboBox(page);
    PlaceTwips(combo10_, 120, menuTwips + 4100, 12000, 350);
    connect(combo10_, qOverload<int>(&QComboBox::activated), this, [this](int line) {
        // The model must learn the line before the drag starts, because a drop on a frame passes
        // on only the frame's number and not the dragged text.
        model_.Combo10Click(line);
        // The chosen cue is dragged onto a frame.
        auto* drag = new QDrag(combo10_);
        auto* data = new QMimeData;
        data->setText(combo10_->itemText(line));
        drag->setMimeData(data);
        // exec returns only when the drag has ended, so the drop on a frame is handled inside this
        // call.
        drag->exec(Qt::CopyAction);
    });
    // The transport toolbar at the bottom; 3, 8 and 11 part its groups.
    static constexpr const char* kTools[13] = {"", "Play", "Stop", "", "Previous Track/100 frames", "Fast Rewind",
                                               "Fast Forward", "Next Track/100 frames", "", "Make a new Reference Point",
                                               "Play From the beginning  ", "", "Pause"};
    static constexpr const char* kGlyphs[13] = {"", "\u25B6", "\u25A0", "", "|\u25C0\u25C0", "\u25C0\u25C0",
                                                "\u25B6\u25B6", "\u25B6\u25B6|", "", "+Ref", "|\u25C0", "",
                                                "||"};
    // Buttons stand 720 twips apart and a group gap adds 200: 1 and 2 at 120 and 840, 4 at 1760, 9
    // at 4840, 12 at 6480. x ends at 7200, which puts the reference point list at 7400.
    long x = 120;
    for (int b = 1; b <= 12; ++b) {
        if (b == 3 || b == 8 || b == 11) {
            x += 200;
            continue;
        }
        auto* button = new QToolButton(page);
        button->setText(QString::fromUtf8(kGlyphs[b]));
        button->setToolTip(kTools[b]);
        PlaceTwips(button, x, menuTwips + 4700, 700, 400);
        x += 720;
        // Places 0, 3, 8 and 11 of tools_ stay null, so transportButton() returns null for them.
        tools_[std::size_t(b)] = button;
        // For an ordinary click Qt emits pressed, released and then clicked, so the model gets
        // ToolbarMouseUp before MediaTransportClick. Letting go outside the button gives no
        // clicked.
        connect(button, &QToolButton::pressed, this, [this, b] { model_.ToolbarMouseDown(b); });
        connect(button, &QToolButton::released, this, [this] { model_.ToolbarMouseUp(); });
        connect(button, &QToolButton::clicked, this, [this, b] { model_.MediaTransportClick(b); });
    }
    combo1_ = new QComboBox(page);
    combo1_->setToolTip("Reference points");
    PlaceTwips(combo1_, x + 200, menuTwips + 4700, 2500, 400);
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int line) { model_.ReferencePointClick(line); });
    // The sample displays and the lines under them act as click areas through eventFilter().
    for (QLabel* l : {label1_, label2_, infotracks_, label3_})
        l->installEventFilter(this);

    model_.onView = [this] { refresh(); };
    refresh();
}

// The callback holds this; left in place, the model's next change would call into a destroyed
// window.
MediaPlayerWindow::~MediaPlayerWindow() { model_.onView = nullptr; }

// Load runs on each show, not just the first, and both calls are made before QWidget handles the
// event.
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

// Returning true keeps the event from the label itself; whatever is not handled here goes on to
// QWidget.
bool MediaPlayerWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == label1_ || watched == label2_) {
            model_.PositionEditClick();
            return true;
        }
        if (watched == infotracks_ || watched == label3_) {
            model_.ClickPosi();
            return true;
        }
    }
    for (int i = 1; i <= 12; ++i) {
        if (watched != frames_[std::size_t(i)])
            continue;
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // The model's button numbers are 1 for left, 2 for right and 0 for another one.
            const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 0;
            // The model decides whether the press begins a drag. The drop then arrives in this
            // same filter for the frame under the pointer, with that frame's number.
            if (model_.PositionFrameMouseDown(i, button)) {
                auto* drag = new QDrag(frames_[std::size_t(i)]);
                auto* data = new QMimeData;
                data->setText(frames_[std::size_t(i)]->text());
                drag->setMimeData(data);
                drag->exec(Qt::MoveAction);
            }
            return true;
        }
        if (e->type() == QEvent::DragEnter) {
            // Qt sends a Drop only to a widget that accepted the DragEnter, so this must come
            // first. The content is not examined.
            static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            static_cast<QDropEvent*>(e)->acceptProposedAction();
            model_.PositionFrameDrop(i);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MediaPlayerWindow::closeEvent(QCloseEvent* e)
{
    model_.Unload();
    QWidget::closeEvent(e);
}

// Copies the whole model state each time instead of tracking what changed, so the model may call
// onView after any change.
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
        // The model's left is in twips and is turned into pixels; the y set in the constructor is
        // kept.
        ticks_[std::size_t(i)]->move(int(t.left / tx), ticks_[std::size_t(i)]->y());
    }
    const MediaSlider& s = model_.Slider1;
    // Must be set before setRange, which may push the current value into the new range and so emit
    // valueChanged.
    refreshing_ = true;
    // A maximum below the minimum is raised to it: 5 and 0 give the range 5 to 5.
    slider_->setRange(int(s.min), int(std::max(s.min, s.max)));
    slider_->setTickInterval(int(s.tickFrequency));
    slider_->setTickPosition(s.tickFrequency > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    // While the operator holds the handle, the model's value is not written, or it would pull the
    // handle out of the hand.
    if (!slider_->isSliderDown())
        slider_->setValue(int(s.value));
    check1_->setChecked(model_.Check1);
    check2_->setChecked(model_.Check2);
    check3_->setChecked(model_.Check3);
    pages_[5]->setVisible(model_.Command1_5Visible);
    // The list is refilled only when its length or first line differs, so an ordinary refresh
    // leaves the operator's choice alone. front() is reached only when both counts are equal and
    // above zero, so the model's list is not empty there.
    if (combo10_->count() != int(model_.Combo10.size()) ||
        (combo10_->count() > 0 && combo10_->itemText(0).toStdString() != Cp1252ToUtf8(model_.Combo10.front()))) {
        combo10_->clear();
        for (const std::string& line : model_.Combo10)
            combo10_->addItem(Text(line));
        // Qt selects the first line added to an empty list; index -1 undoes that, and the
        // placeholder text shows only while nothing is selected.
        combo10_->setCurrentIndex(-1);
    }
    combo10_->setPlaceholderText(Text(model_.Combo10Text));
    if (combo1_->count() != int(model_.Combo1.size())) {
        combo1_->clear();
        for (const std::string& line : model_.Combo1)
            combo1_->addItem(Text(line));
    }
    refreshing_ = false;
}

} // namespace stagora
