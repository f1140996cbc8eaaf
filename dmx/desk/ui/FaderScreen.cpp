/*
 * Draws the fader desk and turns mouse, focus and drop events into calls on FaderDesk or signals
 * for the owner. The constructor builds the widgets and hangs sync methods on the desk's view
 * hooks, so a change in the model repaints its widgets; layoutPanel gives them their places,
 * computed in twips. syncing_ is raised while a sync method writes to widgets whose signals lead
 * back to the desk, so that the value is not echoed. What plain Qt signals cannot tell, such as
 * the right button or a press on a label, arrives through eventFilter, which looks for drags
 * first.
 */
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/engine/ui/WindowTools.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/Encoding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QStyle>
#include <QFrame>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stagora {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Text turns white on a background whose lightness, on a scale to 255, is under 80: a blue of 0,
// 0, 128 has 64 and gets white, full blue has 127 and keeps black.
void SetBackground(QWidget* widget, const QColor& c)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::WindowText, c.lightness() < 80 ? Qt::white : Qt::black);
    widget->setPalette(p);
}

// The button face is the style's own colour: only other colours are painted.
void SetFace(QWidget* widget, Rgb c)
{
    if (c == kButtonFace) {
        // Going back to the default palette matters: a widget painted earlier would otherwise keep
        // that colour.
        widget->setAutoFillBackground(false);
        widget->setPalette(QPalette());
    } else {
        SetBackground(widget, ToQColor(c));
    }
}

QString FromModel(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// The crossfade control buttons: caption and tool tip.
const char* const kCommand8[8][2] = {{"", ""},
                                     {"+", "Speed-up crossfade"},
                                     {"-", "Slow-down crossfade"},
                                     {"/", "Break crossfade at this level"},
                                     {"\xC2\xBB", "Break crossfade at final level"},
                                     {"Pause", "Pause Crossfadel"},
                                     {"Back", "Break and go to previous cuel"},
                                     {"Goto Next", "Break and go to next cue"}};
} // namespace

// The hooks that repaint a single widget are set as soon as it exists. syncControls and syncPaging
// touch widgets made all through the constructor, so their hooks come at the end, followed by a
// first refresh.
FaderScreen::FaderScreen(FaderDesk& desk, QWidget* parent) : QWidget(parent), desk_(desk)
{
    setObjectName("fad");
    tabs_ = new QWidget(this);
    tabs_->setToolTip("Change channel's Page ");
    tabGroup_ = new QButtonGroup(this);
    tabGroup_->setExclusive(true);
    for (int t = 1; t <= 16; ++t) {
        auto* tab = new QPushButton(QString::fromStdString(desk_.tabCaption(t)), tabs_);
        tab->setCheckable(true);
        // NoFocus lets a click leave the keyboard focus where it is, for instance on a fader.
        tab->setFocusPolicy(Qt::NoFocus);
        // The id is the tab number from 1 to 16, which idClicked hands to SelectPageTab and
        // button() takes in syncPaging.
        tabGroup_->addButton(tab, t);
        tabButtons_[std::size_t(t)] = tab;
    }
    connect(tabGroup_, &QButtonGroup::idClicked, this, [this](int t) {
        if (!syncing_)
            desk_.SelectPageTab(t);
    });
    bankButton_ = new QPushButton("513 -> 1024", this);
    bankButton_->hide();
    connect(bankButton_, &QPushButton::clicked, this, [this] { desk_.BankButtonClick(); });

    frame4_ = new QGroupBox("Preset A", this);
    frame1_ = new QGroupBox("Preset B", this);
    combo1_ = new QComboBox(frame4_);
    combo2_ = new QComboBox(frame1_);
    combo2_->setToolTip("Cue List (Click on arrow)");
    // activated fires on a choice by the user and not on setCurrentIndex, so refilling the list
    // chooses no cue.
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            emit presetACueChosen(e);
    });
    connect(combo2_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            emit nextCueChosen(e);
    });
    record3_ = new QPushButton("&Record", frame4_);
    clear5_ = new QPushButton("&Clear", frame4_);
    lab9_ = new QPushButton("&Lab", frame1_);
    lab9_->setFocusPolicy(Qt::NoFocus);
    connect(lab9_, &QPushButton::clicked, this, [this] { desk_.LabelToggleClick(); });
    record4_ = new QPushButton("R&ecord", frame1_);
    clear6_ = new QPushButton("Cle&ar", frame1_);
    record3_->setToolTip("Store Preset A on a Cue");
    record4_->setToolTip("Store Preset B on a Cue");
    clear5_->setToolTip("Set all channels on Preset A to zero");
    clear6_->setToolTip("Set all channels on Preset B to zero ");
    connect(record3_, &QPushButton::clicked, this, [this] { desk_.RecordButtonClick(true); });
    connect(record4_, &QPushButton::clicked, this, [this] { desk_.RecordButtonClick(false); });
    connect(clear6_, &QPushButton::clicked, this, [this] { desk_.ClearPresetBButtonClick(); });
    // Preset A's Clear acts on the press and tells the buttons apart.
    clear5_->installEventFilter(this);
    unpatch_ = new QCheckBox("Unpa&tch to preset A", frame4_);
    connect(unpatch_, &QCheckBox::clicked, this, [this](bool ticked) { desk_.Check2.setValue(ticked); });
    desk_.Check2.onView = [this] {
        unpatch_->setChecked(desk_.Check2.value());
        unpatch_->setVisible(desk_.Check2.visible());
    };
    // The hook is run once by hand, so the box starts with the model's tick and visibility.
    desk_.Check2.onView();
    frame6_ = new QGroupBox("Groups", frame1_);
    for (int g = 1; g <= 32; ++g) {
        auto* button = new QPushButton(QString(), frame6_);
        button->setFocusPolicy(Qt::NoFocus);
        // Tracking sends moves with no button held, so the tool tip text is fetched afresh while
        // the pointer is over the button.
        button->setMouseTracking(true);
        button->setToolTip("Flash with right button");
        SetBackground(button, QColor(255, 0, 255));
        button->installEventFilter(this);
        groups_[std::size_t(g)] = button;
        desk_.Gruppo1[std::size_t(g)].onView = [this, g] { syncGroupButton(g); };
        syncGroupButton(g);
    }

    // Faders 1 to 32 and their labels are children of the Preset A frame, 33 to 64 of the Preset B
    // frame, so the rectangles layoutPanel gives them are relative to these parents.
    for (int i = 1; i <= 64; ++i) {
        QWidget* bank = i <= 32 ? static_cast<QWidget*>(frame4_) : static_cast<QWidget*>(frame1_);
        auto* fader = new QScrollBar(Qt::Vertical, bank);
        fader->setRange(0, 255);
        fader->setPageStep(12);
        // Set before the connection, so the starting value does not go to the desk. A vertical
        // QScrollBar has its maximum, 255, at the bottom.
        fader->setValue(255);
        faders_[std::size_t(i)] = fader;
        fader->installEventFilter(this);
        connect(fader, &QScrollBar::valueChanged, this, [this, i](int v) {
            if (!syncing_)
                desk_.VScroll1[std::size_t(i)].setValue(v);
        });
        auto* level = new QLabel(bank);
        level->setAlignment(Qt::AlignCenter);
        if (i <= 32)
            level->setToolTip("Flash with right button");
        levels_[std::size_t(i)] = level;
        level->installEventFilter(this);
        auto* number = new QLabel(bank);
        number->setAlignment(Qt::AlignCenter);
        SetBackground(number, ToQColor(i % 2 ? kNumberOdd : kNumberEven));
        number->setMouseTracking(true);
        number->installEventFilter(this);
        numbers_[std::size_t(i)] = number;

        desk_.VScroll1[std::size_t(i)].onView = [this, i] { syncFader(i); };
        desk_.level1[std::size_t(i)].onView = [this, i] { syncLevelLabel(i); };
        desk_.Numerofader1[std::size_t(i)].onView = [this, i] { syncNumberLabel(i); };
    }

    // Each text label takes the place of the Preset B fader numbered 32 higher and stays hidden
    // until syncControls swaps the two.
    for (int i = 1; i <= 32; ++i) {
        auto* texts = new QLabel(frame1_);
        texts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        texts->hide();
        label1_[std::size_t(i)] = texts;
    }
    hint_ = new QLabel(this);
    hint_->setFrameShape(QFrame::Box);
    SetBackground(hint_, QColor(255, 255, 225));
    hint_->hide();
    hintLine_ = new QFrame(this);
    hintLine_->setFrameShape(QFrame::VLine);
    hintLine_->hide();

    frame3_ = new QGroupBox(QString(), this);
    go_ = new QPushButton("Cross&fade", frame3_);
    QFont bold = go_->font();
    bold.setBold(true);
    go_->setFont(bold);
    // The GO button acts when it goes down, under any mouse button.
    connect(go_, &QPushButton::pressed, this, &FaderScreen::goPressed);
    // pressed is emitted for the left button; the filter adds the others.
    go_->installEventFilter(this);
    for (int b = 1; b <= 7; ++b) {
        auto* button = new QPushButton(QString::fromUtf8(kCommand8[b][0]), frame3_);
        button->setToolTip(kCommand8[b][1]);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, b] { emit crossfadeControlClicked(b); });
        command8_[std::size_t(b)] = button;
    }
    autoSeq_ = new QCheckBox("Auto Seq.", frame3_);
    autoSeq_->setToolTip("Auto Sequence (for manual crossfade)");
    connect(autoSeq_, &QCheckBox::clicked, this, [this](bool ticked) { desk_.AutoSeqClick(ticked); });
    slider4_ = new QScrollBar(Qt::Vertical, frame3_);
    slider4_->setRange(0, 100);
    slider4_->setPageStep(5);
    connect(slider4_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            desk_.Slider4.setValue(v);
    });
    gaugeLabelA_ = new QLabel(" A", frame3_);
    gaugeLabelB_ = new QLabel("    B", frame3_);
    // The loop goes over the addresses of the members, so that each new bar lands in gauge1_ or
    // gauge2_ itself and not in a copy.
    for (QProgressBar** g : {&gauge1_, &gauge2_}) {
        *g = new QProgressBar(frame3_);
        (*g)->setOrientation(Qt::Vertical);
        (*g)->setRange(0, 100);
        (*g)->setTextVisible(false);
    }

    frame2_ = new QGroupBox("Master", this);
    master_ = new QSlider(Qt::Vertical, frame2_);
    master_->setRange(0, 100);
    master_->setPageStep(5);
    master_->setInvertedAppearance(true);
    connect(master_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_)
            desk_.Slider1.setValue(v);
    });
    desk_.Slider1.onView = [this] {
        // setValue emits valueChanged, which would send the value back to the desk without the
        // flag.
        syncing_ = true;
        master_->setValue(desk_.Slider1.value());
        syncing_ = false;
    };
    blackout_ = new QPushButton("Black Out", frame2_);
    blackout_->setToolTip("Toggle Master 0/100");
    QFont small = blackout_->font();
    small.setPointSize(7);
    blackout_->setFont(small);
    blackout_->setFocusPolicy(Qt::NoFocus);
    connect(blackout_, &QPushButton::clicked, this, &FaderScreen::blackoutClicked);
    sync_ = new QPushButton("Sync", frame2_);
    sync_->setObjectName("Command10");
    sync_->setToolTip("Toggle Sync On/Off");
    sync_->setFont(small);
    sync_->setDefault(true);
    connect(sync_, &QPushButton::clicked, this, &FaderScreen::syncClicked);

    frame5_ = new QGroupBox("Chasers", this);
    auto* f5 = new QHBoxLayout(frame5_);
    f5->setSpacing(2);
    // The frame is narrow: its room goes to the eight numbers.
    f5->setContentsMargins(2, 2, 2, 2);
    // The numbers are labels, so clicks on them reach the owner through eventFilter, and tracking
    // lets the tool tip follow without a button held.
    for (int c = 1; c <= 8; ++c) {
        auto* label = new QLabel(QString::number(c), frame5_);
        label->setToolTip("Chaser On/Off");
        label->setAlignment(Qt::AlignCenter);
        SetBackground(label, QColor(0, 0, 255));
        chasers_[std::size_t(c)] = label;
        label->installEventFilter(this);
        label->setMouseTracking(true);
        f5->addWidget(label);
    }
    frame5_->installEventFilter(this);
    frame7_ = new QGroupBox("Fixture Group", this);
    frame7_->installEventFilter(this);
    auto* f7 = new QGridLayout(frame7_);
    f7->setSpacing(1);
    f7->setContentsMargins(2, 2, 2, 2);
    // Sixteen rows of four fit the frame's height.
    QFont tiny = font();
    tiny.setPointSize(6);
    for (int n = 1; n <= 64; ++n) {
        auto* button = new QLabel(QString::number(n), frame7_);
        button->setFont(tiny);
        // A label asks for at least the room of its text; a minimum of one pixel lets the grid
        // squeeze the 16 rows into the frame.
        button->setMinimumSize(1, 1);
        button->setAlignment(Qt::AlignCenter);
        SetBackground(button, QColor(0, 255, 255));
        button->installEventFilter(this);
        // Four to a row: number 10 goes to row 2, column 1.
        f7->addWidget(button, (n - 1) / 4, (n - 1) % 4);
        fixGr_[std::size_t(n)] = button;
    }
    trash_ = new QLabel(frame2_);
    trash_->setToolTip("Click here to delete a cue");
    trash_->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(24, 24));
    trash_->setAlignment(Qt::AlignCenter);
    trash_->installEventFilter(this);
    acceptDrops(trash_, DropTarget::Trash);
    acceptDrops(frame4_, DropTarget::PresetAFrame);
    acceptDrops(frame1_, DropTarget::PresetB);
    acceptDrops(combo1_, DropTarget::PresetA);
    acceptDrops(combo2_, DropTarget::PresetB);
    // A drag goes to the innermost widget that accepts drops. Registered by themselves, the Preset
    // A faders and numbers report PresetA, where the bare frame reports PresetAFrame.
    for (int i = 1; i <= 64; ++i) {
        const DropTarget t = i <= 32 ? DropTarget::PresetA : DropTarget::PresetB;
        acceptDrops(faders_[std::size_t(i)], t);
        acceptDrops(numbers_[std::size_t(i)], t);
    }
    // acceptDrops has already put this filter on frame1_; Qt keeps a single entry for a repeated
    // filter, so events still come once.
    frame1_->installEventFilter(this);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);

    desk_.onPagingView = [this] { syncPaging(); };
    // One repaint serves all these controls: a change in any of them redraws the whole set, the GO
    // height and the channel hint included.
    const auto controls = [this] { syncControls(); };
    desk_.onControlsView = controls;
    desk_.Slider4.onView = controls;
    for (LabelControl* l : {&desk_.Command9, &desk_.Label5, &desk_.Frame2, &desk_.Command1, &desk_.Command10})
        l->onView = controls;
    for (int i = 1; i <= 32; ++i)
        desk_.Label1[std::size_t(i)].onView = controls;
    refreshFromModel();
}

// There are 1440 twips to the inch: at 96 dpi a pixel is 15 twips and 315 twips are 21 pixels.
int FaderScreen::px(double twips) const
{
    return int(std::lround(twips * logicalDpiX() / 1440));
}

QRect FaderScreen::rect(const TwipRect& r) const
{
    // Both edges are rounded, so columns of fractional width keep their gaps.
    const int left = px(r.left), top = px(r.top);
    // At 96 dpi two columns of 322 twips starting at 0 end at 21.47 and 42.93, so they become 21
    // and 22 pixels wide and touch. Rounding each width alone would give 21 twice and let the
    // error grow along the row.
    return QRect(left, top, std::max(0, px(r.right()) - left), std::max(0, px(r.bottom()) - top));
}

void FaderScreen::layoutPanel(int mainWindowWidthPx, int screenWidthPx, int startOnSecondMonitor)
{
    // A new layout puts the Preset B faders back.
    if (desk_.showingChannelTexts())
        desk_.LabelToggleClick();
    // The layout works in twips, so pixel sizes are converted on the way in and rect converts
    // back. The lower bound of 1 guards the division.
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    FaderLayoutInput in;
    in.faderScreenWidth = long(width() * toTwips);
    in.faderScreenHeight = long(height() * toTwips);
    in.mainWindowWidth = long(mainWindowWidthPx * toTwips);
    in.screenWidth = long(screenWidthPx * toTwips);
    in.numberLabelHeight = long(fontMetrics().height() * toTwips) + 30;
    in.startOnSecondMonitor = startOnSecondMonitor;
    layout_ = LayoutFaderPanel(in);
    const FaderPanelLayout& L = layout_;

    tabs_->setGeometry(rect(L.PAGINA));
    const int tabW = std::max(1, px(L.tabWidth));
    const int rowH = std::max(1, px(L.PAGINA.height) / 2);
    // Eight tabs to a row: tab 10 sits in the second column of the second row.
    for (int t = 1; t <= 16; ++t)
        tabButtons_[std::size_t(t)]->setGeometry(((t - 1) % 8) * tabW, ((t - 1) / 8) * rowH, tabW, rowH);
    bankButton_->setGeometry(rect(L.Command2));
    frame3_->setGeometry(rect(L.Frame3));
    frame2_->setGeometry(rect(L.Frame2));
    frame5_->setGeometry(rect(L.Frame5));
    frame7_->setGeometry(rect(L.Frame7));
    frame4_->setGeometry(rect(L.Frame4));
    frame1_->setGeometry(rect(L.Frame1));
    combo1_->setGeometry(rect(L.Combo1));
    record3_->setGeometry(rect(L.Command3));
    clear5_->setGeometry(rect(L.Command5));
    combo2_->setGeometry(rect(L.Combo2));
    lab9_->setGeometry(rect(L.Command9));
    record4_->setGeometry(rect(L.Command4));
    clear6_->setGeometry(rect(L.Command6));
    unpatch_->setGeometry(rect(L.Check2));
    frame6_->setGeometry(rect(L.Frame6));

    QFont numberFont("Arial", L.numberFontPt);
    QFont levelFont(L.levelFontSmall ? "Small Fonts" : "Arial", L.levelFontPt);
    for (int i = 1; i <= 64; ++i) {
        const FaderColumn& c = L.columns[std::size_t(i)];
        faders_[std::size_t(i)]->setGeometry(rect(c.fader));
        levels_[std::size_t(i)]->setGeometry(rect(c.level));
        levels_[std::size_t(i)]->setFont(levelFont);
        numbers_[std::size_t(i)]->setFont(numberFont);
        numbers_[std::size_t(i)]->setGeometry(rect(c.number));
    }
    for (int g = 1; g <= 32; ++g)
        groups_[std::size_t(g)]->setGeometry(rect(L.Gruppo1[std::size_t(g)]));
    for (int i = 1; i <= 32; ++i) {
        label1_[std::size_t(i)]->setGeometry(rect(L.columns[std::size_t(32 + i)].fader));
        label1_[std::size_t(i)]->setFont(levelFont);
    }
    hint_->setFont(levelFont);
    // The crossfade column: GO on top, the control buttons under the short
    // GO of a running fade, "Auto Seq." under the tall one, then the
    // crossfader with its two gauges.
    for (int b = 1; b <= 7; ++b) {
        // Buttons 1 to 4 share the first row at 315 twips each, 5 and 6 the second at 630, and 7
        // fills the third, so each row is 1260 wide. Button 6 starts at 60 + 630 = 690 from the
        // left and 580 + 330 = 910 from the top.
        const double row = b <= 4 ? 0 : b <= 6 ? 1 : 2;
        const double width = b <= 4 ? 315 : b <= 6 ? 630 : 1260;
        const double left = 60 + (b <= 4 ? (b - 1) * 315 : b <= 6 ? (b - 5) * 630 : 0);
        command8_[std::size_t(b)]->setGeometry(rect(TwipRect{left, 580 + row * 330, width, 315}));
    }
    autoSeq_->setGeometry(rect(TwipRect{90, 1160, 1230, 300}));
    // The banks' buttons and "Auto Seq." keep their designed widths: at a
    // face with wider letters their captions take a smaller font.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{record3_, clear5_, lab9_, record4_, clear6_, autoSeq_})
        ShrinkCaptionToFit(b);
    slider4_->setGeometry(rect(TwipRect{150, 1580, 300, 1800}));
    gaugeLabelA_->setGeometry(rect(TwipRect{560, 1500, 400, 240}));
    gaugeLabelB_->setGeometry(rect(TwipRect{760, 1500, 600, 240}));
    gauge1_->setGeometry(rect(TwipRect{600, 1760, 260, 1620}));
    gauge2_->setGeometry(rect(TwipRect{960, 1760, 260, 1620}));
    // The master column: the fader and the blackout button beside it.
    master_->setGeometry(rect(TwipRect{100, 240, 300, 1500}));
    blackout_->setGeometry(rect(TwipRect{440, 300, 850, 420}));
    trash_->setGeometry(rect(TwipRect{620, 900, 480, 480}));
    sync_->setGeometry(rect(TwipRect{440, 1260, 850, 420}));
    // Comes after the number labels have their places: it sets the GO button's height from the
    // model and places the channel hint by a number label's position.
    syncControls();
    const int sbHeight = px(FaderPanelLayout::statusBarHeight);
    statusBar_->setGeometry(0, height() - sbHeight, width(), sbHeight);
}

// A left press on a Preset A number drags its channel to the other windows;
// the number labels the drag passes over extend the selection (dropEvent),
// the pressed one first.
bool FaderScreen::numberLabelEvent(int i, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        const FaderDesk::Button b = button == Qt::LeftButton    ? FaderDesk::Button::Left
                                    : button == Qt::RightButton ? FaderDesk::Button::Right
                                                                : FaderDesk::Button::Other;
        dragOver_ = 0;
        // The desk decides by its return value whether this press begins a drag.
        if (desk_.NumberLabelDown(i, b)) {
            // The pressed label is recorded before the drag, so that moves over it do not count it
            // again; dropEvent compares with this number.
            dragOver_ = i;
            desk_.NumberLabelDragOver(i);
            StartDrag(numbers_[std::size_t(i)], DragCode::Channels, DragPicture(36), Qt::CopyAction | Qt::MoveAction);
            dragOver_ = 0;
        }
        return true;
    }
    case QEvent::MouseMove:
        desk_.NumberLabelMove(i);
        return true;
    case QEvent::MouseButtonRelease: return true;
    default: return false;
    }
}

// dropEvent searches this list for the widget, so a widget has to be entered here for its drops to
// be reported.
void FaderScreen::acceptDrops(QWidget* w, DropTarget target)
{
    w->setAcceptDrops(true);
    w->installEventFilter(this);
    dropTargets_.emplace_back(w, target);
}

// Returns false for events that are no console drag and for widgets not in the list, and
// eventFilter then goes on with them. The dropped signal carries the target alone, not what was
// dragged.
bool FaderScreen::dropEvent(QObject* watched, QEvent* event)
{
    QDropEvent* drop = ConsoleDragEvent(event);
    if (!drop)
        return false;
    const QEvent::Type type = event->type();
    for (const auto& [w, target] : dropTargets_) {
        if (w != watched)
            continue;
        // Accepted on enter and on each move too, since Qt gives the drop only to a widget that
        // accepted the drag.
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            emit dropped(target);
            return true;
        }
        // A channel dragged across the Preset A numbers takes in each one it reaches.
        for (int i = 1; i <= 32; ++i)
            if (watched == numbers_[std::size_t(i)] && (type == QEvent::DragEnter || i != dragOver_)) {
                // Moves keep coming while the pointer stays on one label; remembering it makes
                // them count once, while a new DragEnter counts again.
                dragOver_ = i;
                desk_.NumberLabelDragOver(i);
            }
        // What passes over the trash shows the trash (all selected fixtures
        // excepted); channels and fixtures over Preset B's list show the list.
        const int code = dragSource ? dragSource() : -1;
        // The second test takes a range, so it depends on the order of the DragCode values: a code
        // placed between Channels and SelectedFixtures would show the list picture too.
        if (target == DropTarget::Trash && code != DragCode::SelectedFixtures)
            ShowDragPicture(9);
        else if (watched == combo2_ && code >= DragCode::Channels && code <= DragCode::SelectedFixtures)
            ShowDragPicture(8);
        return true;
    }
    return false;
}

// Returning true ends the event here, returning false lets the widget handle it too. Drags go
// first, because several widgets, such as the number labels and the trash, are both drop targets
// and mouse targets.
bool FaderScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (dropEvent(watched, event))
        return true;
    const QEvent::Type t = event->type();
    if (watched == trash_ && t == QEvent::MouseButtonRelease) {
        emit trashClicked();
        return true;
    }
    // The frame takes the press, so that the release of the click comes back to it.
    if (watched == frame5_ && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease)) {
        if (t == QEvent::MouseButtonRelease)
            emit chasersFrameClicked();
        return true;
    }
    if (watched == frame7_ && t == QEvent::MouseButtonPress) {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
        // The button travels as a number: 0 left, 1 right, 2 any other.
        emit fixtureFramePressed(b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : 2);
        return true;
    }
    if (watched == frame1_ && t == QEvent::MouseButtonPress) {
        // Sent ahead of the drag, so the owner hears of the press first.
        emit presetBFramePressed();
        // The cue of Preset B's list goes with the pointer, with no picture of
        // its own until a target gives it one; targets read what it is.
        StartDrag(combo2_, DragCode::PresetBCue, QPixmap(), Qt::MoveAction);
        return true;
    }
    for (int n = 1; n <= 64; ++n) {
        if (watched != fixGr_[std::size_t(n)])
            continue;
        // Qt delivers a double click as press, release, double click, so fixtureGroupDoubleClicked
        // follows a fixtureGroupClicked for the same number.
        if (t == QEvent::MouseButtonPress)
            emit fixtureGroupClicked(n);
        else if (t == QEvent::MouseButtonDblClick)
            emit fixtureGroupDoubleClicked(n);
        else if ((t == QEvent::Enter || t == QEvent::MouseMove) && fixtureGroupTooltip)
            fixGr_[std::size_t(n)]->setToolTip(FromModel(fixtureGroupTooltip(n)));
        else
            return false;
        // A hover has only refreshed the tool tip text and must go on to the label; a click is
        // used up.
        return t != QEvent::Enter && t != QEvent::MouseMove;
    }
    // The left button is left out because it already arrives through the pressed signal and would
    // trigger GO twice.
    if (watched == go_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        emit goPressed();
        return true;
    }
    for (int i = 1; i <= 64; ++i) {
        if (watched == numbers_[std::size_t(i)])
            return numberLabelEvent(i, event);
        // No return here: the fader still needs the event to take the focus.
        if (watched == faders_[std::size_t(i)] && event->type() == QEvent::FocusIn)
            desk_.FaderFocused(i);
    }
    // The cast holds for mouse events alone, so the type is tested before each use.
    const auto buttonOf = [event] {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
        return b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : 2;
    };
    // Qt reports the second press of a quick pair as a double click; counting it keeps fast
    // repeated presses on the group and Clear buttons from being lost.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    for (int c = 1; c <= 8; ++c) {
        if (watched != chasers_[std::size_t(c)])
            continue;
        // A double click is a click, then the double click.
        if (event->type() == QEvent::MouseButtonPress)
            emit chaserClicked(c);
        else if (event->type() == QEvent::MouseButtonDblClick)
            emit chaserDoubleClicked(c);
        else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            desk_.ChaserButtonMove(c);
            chasers_[std::size_t(c)]->setToolTip(FromModel(desk_.chaserTooltip(c)));
            return false;
        } else
            return false;
        return true;
    }
    for (int g = 1; g <= 32; ++g) {
        if (watched != groups_[std::size_t(g)])
            continue;
        if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && groupButtonTooltip) {
            groups_[std::size_t(g)]->setToolTip(FromModel(groupButtonTooltip(g)));
            return false;
        }
        if (press) {
            const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
            // Any one of Shift, Ctrl or Alt sets the flag; which one it was is not passed on.
            emit groupButtonPressed(g, buttonOf(), (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0);
            return true;
        }
        // Press and release are both reported, so an owner can hold a state for as long as the
        // button is down.
        if (event->type() == QEvent::MouseButtonRelease) {
            emit groupButtonReleased(g, buttonOf());
            return true;
        }
        return false;
    }
    if (watched == clear5_ && press) {
        const int b = buttonOf();
        // The press is used up, so the push button neither goes down nor emits clicked.
        desk_.ClearPresetAButtonDown(b == 0   ? FaderDesk::Button::Left
                                     : b == 1 ? FaderDesk::Button::Right
                                              : FaderDesk::Button::Other);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 64; ++i) {
            if (watched != levels_[std::size_t(i)])
                continue;
            const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
            // Having taken the press, the label also gets the release when the pointer has left
            // it, so the desk hears both ends.
            if (event->type() == QEvent::MouseButtonPress)
                desk_.LevelButtonDown(i, right);
            else
                desk_.LevelButtonUp(i, right);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Refills both lists whole; the lines come in code page 1252. A selected index of -1 leaves a list
// with no entry shown.
void FaderScreen::showCueLists(const std::vector<std::string>& presetA, int selectedA,
                               const std::vector<std::string>& next, int selectedNext)
{
    syncing_ = true;
    auto fill = [](QComboBox* box, const std::vector<std::string>& lines, int selected) {
        box->clear();
        for (const auto& line : lines)
            box->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
        box->setCurrentIndex(selected);
    };
    fill(combo1_, presetA, selectedA);
    fill(combo2_, next, selectedNext);
    syncing_ = false;
}

void FaderScreen::showFixtureGroupColour(int n, Rgb colour)
{
    if (n >= 1 && n <= 64)
        SetBackground(fixGr_[std::size_t(n)], ToQColor(colour));
}

void FaderScreen::focusFirstFader() { fader(1)->setFocus(); }

void FaderScreen::showChaserRunning(int n, bool running)
{
    // Green while it runs, blue otherwise, the blue being the constructor's starting colour.
    if (n >= 1 && n <= 8)
        SetBackground(chasers_[std::size_t(n)], running ? QColor(0, 192, 0) : QColor(0, 0, 255));
}

void FaderScreen::syncGroupButton(int g)
{
    groups_[std::size_t(g)]->setText(FromModel(desk_.Gruppo1[std::size_t(g)].caption()));
}

void FaderScreen::syncFader(int i)
{
    // The flag is a plain bool, not a counter: a sync method called inside another's guarded part
    // would lower it too early.
    syncing_ = true;
    faders_[std::size_t(i)]->setValue(desk_.VScroll1[std::size_t(i)].value());
    syncing_ = false;
}

void FaderScreen::syncLevelLabel(int i)
{
    const LabelControl& m = desk_.level1[std::size_t(i)];
    QLabel* l = levels_[std::size_t(i)];
    l->setText(QString::fromStdString(m.caption()));
    SetBackground(l, ToQColor(m.color()));
    l->setVisible(m.visible());
}

void FaderScreen::syncNumberLabel(int i)
{
    const LabelControl& m = desk_.Numerofader1[std::size_t(i)];
    numbers_[std::size_t(i)]->setText(QString::fromStdString(m.caption()));
    // The selection highlight paints the Preset A labels; until then they keep their colours.
    if (i <= 32 && m.color() != kBlack)
        SetBackground(numbers_[std::size_t(i)], ToQColor(m.color()));
}

void FaderScreen::syncPaging()
{
    syncing_ = true;
    for (int t = 1; t <= 16; ++t)
        tabButtons_[std::size_t(t)]->setText(QString::fromStdString(desk_.tabCaption(t)));
    // Checking one button unchecks the rest, since the group is exclusive. A tab number without a
    // button gives null and leaves the choice as it is.
    if (QAbstractButton* b = tabGroup_->button(desk_.selectedTab()))
        b->setChecked(true);
    bankButton_->setText(QString::fromStdString(desk_.bankButtonCaption()));
    bankButton_->setVisible(desk_.bankButtonVisible());
    syncing_ = false;
}

void FaderScreen::syncControls()
{
    syncing_ = true;
    go_->setText(FromModel(desk_.goCaption));
    // The height changes with the state of the fade, so GO gets its place here and not in
    // layoutPanel.
    go_->setGeometry(rect(TwipRect{60, 150, 1260, double(desk_.goHeight)}));
    for (int b = 1; b <= 7; ++b)
        command8_[std::size_t(b)]->setVisible(desk_.command8Visible);
    autoSeq_->setVisible(desk_.check1Visible);
    autoSeq_->setChecked(desk_.autoSeqTicked());
    slider4_->setEnabled(desk_.slider4Enabled);
    slider4_->setValue(desk_.Slider4.value());
    // QProgressBar ignores a value outside its range, so 103 without the clamp would leave the old
    // bar standing instead of a full one.
    gauge1_->setValue(std::clamp(desk_.Gauge1, 0, 100));
    gauge2_->setValue(std::clamp(desk_.Gauge2, 0, 100));
    frame2_->setTitle(FromModel(desk_.Frame2.caption()));
    SetFace(frame2_, desk_.Frame2.color());
    blackout_->setText(FromModel(desk_.Command1.caption()));
    SetFace(blackout_, desk_.Command1.color());
    sync_->setText(FromModel(desk_.Command10.caption()));
    SetFace(sync_, desk_.Command10.color());
    lab9_->setText(FromModel(desk_.Command9.caption()));
    SetBackground(lab9_, ToQColor(desk_.Command9.color()));
    for (int i = 1; i <= 32; ++i) {
        const LabelControl& m = desk_.Label1[std::size_t(i)];
        QLabel* l = label1_[std::size_t(i)];
        // The texts stand in the Preset B faders' places.
        if (desk_.label1Created) {
            // A carriage return in the caption marks a new line; QLabel breaks at a line feed.
            l->setText(FromModel(m.caption()).replace('\r', '\n'));
            SetBackground(l, ToQColor(m.color()));
        }
        // Text and fader are switched in opposite senses, so the two do not show together in
        // column 32 + i.
        l->setVisible(m.visible());
        faders_[std::size_t(32 + i)]->setVisible(!m.visible());
    }
    placeHint();
    syncing_ = false;
}

void FaderScreen::placeHint()
{
    const int i = desk_.hintIndex;
    // The hint belongs to Preset A's number labels, so an index outside 1 to 32 hides it, as does
    // a hidden Label5.
    if (!desk_.Label5.visible() || i < 1 || i > 32) {
        hint_->hide();
        hintLine_->hide();
        return;
    }
    hint_->setText(FromModel(desk_.Label5.caption()));
    // Sized to the new text first, because the placement below uses the width and height.
    hint_->adjustSize();
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    const QLabel* n = numbers_[std::size_t(i)];
    // The number label's own position is relative to its frame, while the hint is a child of the
    // screen, so the point is mapped.
    const QPoint at = n->mapTo(this, QPoint(0, 0));
    const TwipRect label{at.x() * toTwips, at.y() * toTwips, n->width() * toTwips, n->height() * toTwips};
    const ChannelHintPlace p = PlaceChannelHint(label, hint_->width() * toTwips, hint_->height() * toTwips, i);
    hint_->move(px(p.hint.left), px(p.hint.top));
    // A line three pixels wide centred on lineX; the height is kept to at least one pixel.
    hintLine_->setGeometry(px(p.lineX) - 1, px(p.lineTop), 3, std::max(1, px(p.lineBottom) - px(p.lineTop)));
    hint_->show();
    hintLine_->show();
    // Frames created after the hint lie above it until it is raised.
    hint_->raise();
    hintLine_->raise();
}

// Brings faders, labels, paging and controls up to the model in one go. The flag goes up here only
// around the master, because the called methods raise and lower it themselves.
void FaderScreen::refreshFromModel()
{
    for (int i = 1; i <= 64; ++i) {
        syncFader(i);
        syncLevelLabel(i);
        syncNumberLabel(i);
    }
    syncPaging();
    syncing_ = true;
    master_->setValue(desk_.Slider1.value());
    syncing_ = false;
    syncControls();
}

} // namespace stagora
