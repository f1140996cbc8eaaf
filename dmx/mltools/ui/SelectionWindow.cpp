/*
 * Presents the FixtureSelection model as a check list, a set of buttons and a grid of group
 * labels. Ticks, button indexes and mouse presses on the labels are passed to the model, which
 * does the selecting. Its onView callback runs showModel, which writes the texts, ticks and
 * colours back into the widgets. While that runs, showing_ marks the changes as the program's own,
 * so they are not returned as user ticks.
 */
#include "dmx/mltools/ui/SelectionWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace stagora {

namespace {

// fromStdString expects UTF-8, so the bytes are converted first; otherwise accented characters
// would come out wrong.
QString Text(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

// The index names the button, picks its slot in buttons_ and is the number the model receives on a
// click. The places are in twips.
struct ButtonPlace {
    int index;
    const char* caption;
    long left, top, width, height;
};
// Each row is listed from left to right, not by index, because the constructor compares a button
// with the one before it to keep them apart. A new entry must keep that order.
constexpr ButtonPlace kButtons[] = {
    {0, "&Select All", 120, 2685, 1095, 315},        {3, "&Invert Selection", 1320, 2685, 1470, 315},
    {4, "Select Active on &A", 2850, 2685, 1725, 315}, {2, "M.L. Window", 5490, 2685, 1365, 300},
    {1, "&Unselect All", 135, 3060, 1095, 315},      {6, "&Fixtures to Groups", 1305, 3060, 1500, 315},
    {5, "Select Active on &B", 2865, 3060, 1710, 315},
};
QFont GroupLabelFont()
{
    QFont small("Small Fonts");
    small.setPointSizeF(6.75);
    return small;
}

// The rows are not evenly spaced (360, 375 and 390 twips apart), hence a table. Group 10 has index
// 9: 9 / 8 = 1 gives top 600, and 9 % 8 = 1 gives left 960.
constexpr long kLabelTops[8] = {240, 600, 960, 1335, 1725, 2115, 2505, 2895};
constexpr long kLabelLefts[8] = {120, 960, 1800, 2640, 3480, 4320, 5160, 6000};

} // namespace

SelectionWindow::SelectionWindow(FixtureSelection& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("scann20");
    setWindowTitle(FixtureSelection::kCaption);
    setWindowIcon(QIcon(MovingLightPicture()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(px(6975), px(6855));

    list_ = new QListWidget(this);
    list_->setObjectName("combo1");
    list_->setGeometry(px(135), px(300), px(6810), px(2310));
    // itemChanged fires for text and flag changes as well as ticks, and for those made by code, so
    // the handler does nothing during a refresh. The row number is the model's line number.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!showing_)
            model_.setTick(list_->row(item), item->checkState() == Qt::Checked);
    });
    QPushButton* before = nullptr;
    for (const ButtonPlace& b : kButtons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(QString("Command1_%1").arg(b.index));
        button->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height));
        // A button grown for its caption pushes the rest of its row right.
        GrowToCaption(button);
        // Only a neighbour in the same row counts, which the equal y shows. At 15 twips per pixel
        // the second button starts at 88; if the first grew to 90 pixels from x = 8, its right
        // edge is 97, and the second moves to 97 + 4 = 101.
        if (before && before->y() == button->y() && before->geometry().right() + px(60) > button->x())
            button->move(before->geometry().right() + px(60), button->y());
        before = button;
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { model_.FixtureSelectionButtonClick(index); });
        buttons_[std::size_t(b.index)] = button;
    }
    onTop_ = new QCheckBox(" &On Top", this);
    onTop_->setObjectName("Check3");
    QFont bold = onTop_->font();
    bold.setBold(true);
    onTop_->setFont(bold);
    onTop_->setGeometry(px(5490), 0, px(1095), px(300));
    GrowToCaption(onTop_);
    // This box acts on the window directly and the model is not told, so showModel leaves it
    // alone.
    connect(onTop_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            SetFormTopmost(this);
        else
            ClearFormTopmost(this);
    });

    auto* frame = new QGroupBox(
        "Fiture groups: Click the left button to recall the selection, or the right buttton to store or modify", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(px(60), px(3465), px(6855), px(3315));
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, QColor(192, 192, 192));
    framePalette.setColor(QPalette::WindowText, Qt::red);
    frame->setPalette(framePalette);
    // Without this the frame would not fill its area with the grey set in the palette.
    frame->setAutoFillBackground(true);
    // The caption is longer than the frame at most faces: it takes a smaller
    // font rather than run past the window.
    FitTitleToFrame(frame);
    for (int g = 1; g <= FixtureSelection::kGroups; ++g) {
        auto* label = new QLabel(frame);
        label->setObjectName(QString("Label1_%1").arg(g));
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        // The table would give group 32 a left of 6000; it sits 15 twips further right.
        const long left = g == 32 ? 6015 : kLabelLefts[(g - 1) % 8];
        label->setGeometry(px(left), px(kLabelTops[(g - 1) / 8]), px(795), px(345));
        // The number travels with the label, so one event filter can serve the whole grid.
        label->setProperty("group", g);
        label->installEventFilter(this);
        labels_[std::size_t(g)] = label;
    }
    model_.onView = [this] { showModel(); };
    showModel();
}

// The callback captures this window, so it must not stay in a model that lives on.
SelectionWindow::~SelectionWindow() { model_.onView = nullptr; }

int SelectionWindow::px(long twips) const { return int(std::lround(double(twips) / TwipsPerPixelX(this))); }

QPushButton* SelectionWindow::button(int index) const
{
    return index >= 0 && index <= 6 ? buttons_[std::size_t(index)] : nullptr;
}

// Groups count from 1, so slot 0 of the array stays empty; a number outside the range gives null.
QLabel* SelectionWindow::groupLabel(int g) const
{
    return g >= 1 && g <= FixtureSelection::kGroups ? labels_[std::size_t(g)] : nullptr;
}

// Refreshes all lines and groups on each call. The rows themselves are remade only when their
// number changes, since clearing the list would also lose its current row and scroll position.
void SelectionWindow::showModel()
{
    showing_ = true;
    const QSignalBlocker quiet(list_);
    if (list_->count() != model_.lineCount()) {
        list_->clear();
        for (int p = 0; p < model_.lineCount(); ++p)
            list_->addItem(new QListWidgetItem());
    }
    for (int p = 0; p < model_.lineCount(); ++p) {
        QListWidgetItem* item = list_->item(p);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(Text(model_.lineText(p)));
        item->setCheckState(model_.ticked(p) ? Qt::Checked : Qt::Unchecked);
    }
    for (int g = 1; g <= FixtureSelection::kGroups; ++g) {
        QLabel* label = labels_[std::size_t(g)];
        label->setText(Text(model_.groupCaption(g)));
        // The grid of groups is the frame's: a name takes a smaller font
        // rather than push its label over the next one.
        label->setFont(GroupLabelFont());
        // The full-size font is set again just before this, so a label that was shrunk for a long
        // name recovers when the name gets shorter.
        ShrinkCaptionToFit(label);
        const Rgb c = model_.groupColour(g);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
        pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label->setPalette(pal);
    }
    showing_ = false;
}

// Returning true consumes the event, so the label itself never sees it. Qt sends a press before a
// double click, so the model first gets FixtureGroupMouseDown and then GroupDoubleClick for the
// same group.
bool SelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !label->property("group").isValid())
        return false;
    const int g = label->property("group").toInt();
    if (event->type() == QEvent::MouseButtonDblClick) {
        model_.GroupDoubleClick(g);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // The model takes button codes: 1 for left, 2 for right, and 4 for any other button.
        model_.FixtureGroupMouseDown(g, button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
        return true;
    }
    return false;
}

// Only the model is told of the closing. onView stays set until the destructor, so a closed window
// that still exists keeps following the model.
void SelectionWindow::closeEvent(QCloseEvent* e)
{
    model_.Unload();
    e->accept();
}

} // namespace stagora
