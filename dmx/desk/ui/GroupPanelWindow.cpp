/*
 * Draws the panel of 48 group faders with their levels, numbers and names, beside a column of
 * commands and tick boxes, as a view over GroupStore and gruppi. Operator input goes to those two
 * models, and their onView hooks call the sync methods that copy model state back into the
 * widgets. The constructor builds the widgets, sets the hooks, lets the model load and then pulls
 * the whole state once. The hooks capture this window, so the destructor has to clear them.
 * Positions are kept in twips and converted to pixels by px().
 */
#include "dmx/desk/ui/GroupPanelWindow.h"
#include "dmx/engine/ui/DragPictures.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"

#include <QApplication>
#include <QMimeData>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace stagora {

namespace {
// fromStdString expects UTF-8, so the text is converted first; a lone Cp1252 byte such as 0xE9
// would otherwise come out as a replacement character.
QString FromModel(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// Gives a widget a solid background and readable text on it. Lightness is the mean of the largest
// and smallest colour component: 255, 255, 225 gives 240 and black text, while 0, 0, 128 gives 64
// and white text.
void Paint(QWidget* widget, Rgb c)
{
    // Without this a child label does not fill its own background, and the Window colour set below
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    const QColor colour(c.r, c.g, c.b);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, colour.lightness() < 80 ? Qt::white : Qt::black);
    widget->setPalette(p);
}

// button() names the button that caused the event, so this suits presses and releases; a move
// event reports no button and would come out as Other.
gruppi::Button ButtonOf(const QMouseEvent* e)
{
    return e->button() == Qt::LeftButton    ? gruppi::Button::Left
           : e->button() == Qt::RightButton ? gruppi::Button::Right
                                            : gruppi::Button::Other;
}

// Places in twips: the faders from x 1465 about 240 apart, the level
// buttons above them, the number labels under them and the names below.
constexpr double kFaderLeft = 1465, kFaderPitch = 240, kFaderTop = 495, kFaderWidth = 230, kFaderHeight = 1000;
constexpr double kLevelTop = 255, kLevelSize = 225, kNumberTop = 1545, kNumberHeight = 225;
// Works out to a top of 2020 twips and a height of 2500, which leaves room for a name broken over
// many lines.
constexpr double kNameTop = kNumberTop + kNumberHeight + 250, kNameHeight = 2.5 * kFaderHeight;
// The buttons and boxes stand in a column left of the faders.
constexpr double kColumnLeft = 60, kColumnWidth = 1350, kRowHeight = 240, kRowPitch = 250;

// Entry 0 is a filler so that the index equals the command's number, which commands_ and the
// connections in the constructor rely on.
const char* const kCommands[8] = {"",
                                  "Store preset &A in a Group",
                                  "Store preset &B",
                                  "Black&0ut  Gr.",
                                  "&Chan->Groups",
                                  "&Cues->Groups",
                                  "Labels",
                                  "Midi Snapshot"};
const char* const kChecks[5] = {"", "Ra&dio", "&Insert Groups values recording a cue", "Always On &Top", "&LTP"};
// Top to bottom in the column.
constexpr int kCommandOrder[7] = {1, 2, 4, 5, 3, 6, 7};
} // namespace

GroupPanelWindow::GroupPanelWindow(GroupStore& store, gruppi& panel, int mainWindowHeightPx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store_(store), panel_(panel)
{
    setObjectName("gruppi");
    // Closing destroys the window, while the models it refers to are not its own; the destructor
    // therefore has to detach from them.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Group panel (SubMasters)");
    QFont small = font();
    small.setPointSize(7);
    setFont(small);

    for (int g = 1; g <= 48; ++g) {
        // Group 1 stands at 1465 twips and group 48 at 1465 + 47 * 240 = 12745, so its fader ends
        // at 12975, inside the 13065 that syncPlace() allows.
        const double x = kFaderLeft + (g - 1) * kFaderPitch;
        auto* f = new QScrollBar(Qt::Vertical, this);
        f->setRange(0, 255);
        f->setPageStep(13);
        f->setGeometry(px(x), px(kFaderTop), px(kFaderWidth), px(kFaderHeight));
        // Only the operator's moves are written to the store. When syncFader() sets the value,
        // syncing_ is true and the change is not echoed back to the model.
        connect(f, &QScrollBar::valueChanged, this, [this, g](int v) {
            if (!syncing_)
                store_.VScroll1[std::size_t(g)].setValue(v);
        });
        faders_[std::size_t(g)] = f;

        auto* level = new QLabel(this);
        level->setAlignment(Qt::AlignCenter);
        level->setGeometry(px(x), px(kLevelTop), px(kLevelSize), px(kLevelSize));
        level->installEventFilter(this);
        levels_[std::size_t(g)] = level;

        auto* number = new QLabel(this);
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(px(x), px(kNumberTop), px(kFaderWidth), px(kNumberHeight));
        // Makes the label send move events with no button held; eventFilter() needs them to ask
        // for the group's name hint.
        number->setMouseTracking(true);
        number->installEventFilter(this);
        numbers_[std::size_t(g)] = number;

        auto* name = new QLabel(this);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setGeometry(px(x), px(kNameTop), px(kFaderWidth), px(kNameHeight));
        names_[std::size_t(g)] = name;

        store_.VScroll1[std::size_t(g)].onView = [this, g] { syncFader(g); };
        store_.level1[std::size_t(g)].onView = [this, g] { syncLevel(g); };
        store_.Numerofader1[std::size_t(g)].onView = [this, g] { syncNumber(g); };
        panel_.Label1[std::size_t(g)].onView = [this, g] { syncName(g); };
    }
    for (int row = 0; row < 7; ++row) {
        // The row sets the height on screen, while n picks the caption and the slot: row 4 holds
        // command 3, at 60 + 4 * 250 = 1060 twips.
        const int n = kCommandOrder[row];
        auto* b = new QPushButton(kCommands[n], this);
        b->setGeometry(px(kColumnLeft), px(60 + row * kRowPitch), px(kColumnWidth), px(kRowHeight));
        commands_[std::size_t(n)] = b;
    }
    connect(commands_[1], &QPushButton::clicked, this, [this] { store_.StorePresetAInGroup(); });
    connect(commands_[2], &QPushButton::clicked, this, [this] { store_.StorePresetBInGroup(); });
    connect(commands_[3], &QPushButton::clicked, this, [this] { store_.BlackoutGroups(); });
    connect(commands_[4], &QPushButton::clicked, this, [this] { store_.ChannelsToGroups(); });
    connect(commands_[5], &QPushButton::clicked, this, [this] { store_.CuesToGroups(); });
    connect(commands_[6], &QPushButton::clicked, this, [this] { panel_.LabelsClick(); });
    connect(commands_[7], &QPushButton::clicked, this, [this] { panel_.MidiSnapshot(); });
    for (int n = 1; n <= 4; ++n) {
        auto* c = new QCheckBox(kChecks[n], this);
        // The boxes continue the same column below the seven commands, the first at 60 + 7 * 250 =
        // 1810 twips.
        c->setGeometry(px(kColumnLeft), px(60 + (7 + n - 1) * kRowPitch), px(kColumnWidth + 60), px(kRowHeight));
        checks_[std::size_t(n)] = c;
        // clicked comes from the user and not from setChecked(), so syncChecks() can update the
        // boxes without writing to the model again.
        connect(c, &QCheckBox::clicked, this, [this, n](bool ticked) {
            ToggleControl* model[5] = {nullptr, &panel_.Check1, &panel_.Check2, &panel_.Check3, &panel_.Check4};
            model[n]->setValue(ticked);
        });
    }
    // The column is as wide as its longest caption; the faders and the panel
    // move right by what it grew.
    int columnRight = px(kColumnLeft + kColumnWidth + 60);
    for (QWidget* w : std::initializer_list<QWidget*>{commands_[1], commands_[2], commands_[3], commands_[4],
                                                      commands_[5], commands_[6], commands_[7], checks_[1],
                                                      checks_[2], checks_[3], checks_[4]}) {
        GrowToCaption(w);
        // QRect::right() is the last pixel inside the rectangle, so the edge after it is one more.
        columnRight = std::max(columnRight, w->geometry().right() + 1);
    }
    // columnRight starts at the planned edge and can only grow, so the shift is never negative. At
    // 96 DPI the planned edge is 98 px; a widest caption ending at 120 px moves the faders right
    // by 22.
    faderShift_ = columnRight - px(kColumnLeft + kColumnWidth + 60);
    for (int g = 1; g <= 48; ++g)
        for (QWidget* w : std::initializer_list<QWidget*>{faders_[std::size_t(g)], levels_[std::size_t(g)],
                                                          numbers_[std::size_t(g)], names_[std::size_t(g)]})
            w->move(w->x() + faderShift_, w->y());
    hint_ = new QLabel(this);
    hint_->setFrameShape(QFrame::Box);
    Paint(hint_, Rgb{255, 255, 225});
    hint_->hide();
    hintLine_ = new QFrame(this);
    hintLine_->setFrameShape(QFrame::VLine);
    hintLine_->hide();

    panel_.Label5.onView = [this] { syncHint(); };
    panel_.Command7.onView = [this] { commands_[7]->setVisible(panel_.Command7.visible()); };
    panel_.onView = [this] { syncPlace(); };
    // Changing a window flag hides the window in Qt, so it has to be shown again.
    panel_.SetTopmost = [this](bool on) {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();
    };
    for (int n = 1; n <= 4; ++n)
        wireCheck(n);

    // At 96 DPI one pixel is 15 twips, so a main window 900 px high is passed on as 13500. The
    // lower bound of 1 rules out a division by zero.
    const double toTwips = 1440.0 / std::max(1, logicalDpiY());
    panel_.Load(long(mainWindowHeightPx * toTwips));
    // Pulls every group's state once, so the widgets are right whether or not Load() fired the
    // hooks.
    for (int g = 1; g <= 48; ++g) {
        syncFader(g);
        syncLevel(g);
        syncNumber(g);
        syncName(g);
    }
    syncChecks();
    commands_[7]->setVisible(panel_.Command7.visible());
    syncPlace();
}

// Each hook set by the constructor is emptied here; one left behind would call into a destroyed
// window at the model's next change.
GroupPanelWindow::~GroupPanelWindow()
{
    for (int g = 1; g <= 48; ++g) {
        store_.VScroll1[std::size_t(g)].onView = nullptr;
        store_.level1[std::size_t(g)].onView = nullptr;
        store_.Numerofader1[std::size_t(g)].onView = nullptr;
        panel_.Label1[std::size_t(g)].onView = nullptr;
    }
    for (ToggleControl* c : {&panel_.Check1, &panel_.Check2, &panel_.Check3, &panel_.Check4})
        c->onView = nullptr;
    panel_.Label5.onView = nullptr;
    panel_.Command7.onView = nullptr;
    panel_.onView = nullptr;
    panel_.SetTopmost = nullptr;
}

void GroupPanelWindow::wireCheck(int n)
{
    ToggleControl* model[5] = {nullptr, &panel_.Check1, &panel_.Check2, &panel_.Check3, &panel_.Check4};
    model[n]->onView = [this] { syncChecks(); };
}

// Rounds to the nearest pixel. At 96 DPI the 240 twip pitch is 16 px and a 230 twip fader 15 px,
// which leaves a gap of one pixel.
int GroupPanelWindow::px(double twips) const { return int(std::lround(twips * logicalDpiX() / 1440)); }

void GroupPanelWindow::syncFader(int g)
{
    // setValue() emits valueChanged before it returns, so holding the flag around this one call is
    // enough.
    syncing_ = true;
    faders_[std::size_t(g)]->setValue(store_.VScroll1[std::size_t(g)].value());
    syncing_ = false;
}

void GroupPanelWindow::syncLevel(int g)
{
    const LabelControl& m = store_.level1[std::size_t(g)];
    levels_[std::size_t(g)]->setText(FromModel(m.caption()));
    Paint(levels_[std::size_t(g)], m.color());
}

void GroupPanelWindow::syncNumber(int g)
{
    const LabelControl& m = store_.Numerofader1[std::size_t(g)];
    numbers_[std::size_t(g)]->setText(FromModel(m.caption()));
    Paint(numbers_[std::size_t(g)], m.color());
    numbers_[std::size_t(g)]->setVisible(m.visible());
}

void GroupPanelWindow::syncName(int g)
{
    const LabelControl& m = panel_.Label1[std::size_t(g)];
    // Carriage returns in the model's caption become line feeds, which QLabel shows as line
    // breaks.
    names_[std::size_t(g)]->setText(FromModel(m.caption()).replace('\r', '\n'));
    Paint(names_[std::size_t(g)], m.color());
    names_[std::size_t(g)]->setVisible(m.visible());
}

// Any of the four hooks refreshes all four boxes, so a change that touches several of them in the
// model still shows correctly.
void GroupPanelWindow::syncChecks()
{
    const ToggleControl* model[5] = {nullptr, &panel_.Check1, &panel_.Check2, &panel_.Check3, &panel_.Check4};
    for (int n = 1; n <= 4; ++n)
        checks_[std::size_t(n)]->setChecked(model[n]->value());
}

void GroupPanelWindow::syncHint()
{
    const int g = panel_.hintGroup;
    // A group outside 1 to 48 has no number label to hang the hint from, so it is treated like a
    // hidden hint.
    if (!panel_.Label5.visible() || g < 1 || g > 48) {
        hint_->hide();
        hintLine_->hide();
        return;
    }
    // The hint hangs 200 twips under the number label's top, a line leading to it.
    const QLabel* n = numbers_[std::size_t(g)];
    hint_->setText(FromModel(panel_.Label5.caption()));
    hint_->adjustSize();
    hint_->move(n->x(), n->y() + px(200));
    // At 96 DPI the line starts 7 px below the label's top and is 7 px long, just reaching the
    // hint, which starts at 13 px. The lower bound keeps it visible at a very low DPI.
    hintLine_->setGeometry(n->x() + px(80) - 1, n->y() + px(100), 3, std::max(1, px(100)));
    hint_->show();
    hintLine_->show();
    // Raised in this order, the hint covers the neighbouring labels and the line stays on top of
    // the hint.
    hint_->raise();
    hintLine_->raise();
}

// Applies the model's place and height. The width is fixed except for faderShift_, so that has to
// be computed before the first call.
void GroupPanelWindow::syncPlace()
{
    resize(px(13065) + faderShift_, px(panel_.Height));
    move(px(panel_.Left), px(panel_.Top));
}

// Handles the mouse for the level and number labels. Level labels pass presses and releases to the
// model as group buttons; number labels start a drag or ask for the name hint. Returning true ends
// the event here, false lets the label have it.
bool GroupPanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt sends a double click in place of the second press, so counting it as a press keeps fast
    // repeated clicks from being lost.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // Only mouse events are read below; every other event goes on untouched.
    if (!press && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    for (int g = 1; g <= 48; ++g) {
        if (watched == levels_[std::size_t(g)]) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (press) {
                const bool shift =
                    (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
                panel_.GroupButtonPress(g, ButtonOf(mouse), shift);
                return true;
            }
            if (type == QEvent::MouseButtonRelease) {
                panel_.GroupButtonRelease(g, ButtonOf(mouse));
                return true;
            }
            return false;
        }
        if (watched == numbers_[std::size_t(g)]) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (press) {
                // The model decides whether this press may become a drag; the position is kept to
                // measure how far the pointer then moves.
                dragging_ = panel_.GroupNumberPress(g, ButtonOf(mouse));
                pressAt_ = mouse->position().toPoint();
                return true;
            }
            // The drag waits until the pointer has travelled the system's drag distance, so a
            // slightly shaky click does not start one. dragging_ is cleared before StartDrag(), so
            // later moves cannot start it again even if no release arrives here.
            if (type == QEvent::MouseMove && dragging_ &&
                (mouse->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
                // The group goes with the pointer; the targets read CurrentGroup.
                dragging_ = false;
                StartDrag(numbers_[std::size_t(g)], DragCode::Group, DragPicture(13), Qt::CopyAction);
                return true;
            }
            if (type == QEvent::MouseButtonRelease) {
                dragging_ = false;
                return true;
            }
            // The hint is asked for only while no drag is pending; a move still short of the drag
            // distance falls through to the label.
            if (type == QEvent::MouseMove && !dragging_) {
                panel_.GroupNameHint(g);
                return true;
            }
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GroupPanelWindow::closeEvent(QCloseEvent* event)
{
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    const QPoint at = FramePlace(this);
    // Hands the place back in twips, top first and then left, while the window still exists. At 96
    // DPI a left edge of 100 px is passed as 1500.
    panel_.Unload(long(std::lround(at.y() * toTwips)), long(std::lround(at.x() * toTwips)));
    QWidget::closeEvent(event);
}

} // namespace stagora
