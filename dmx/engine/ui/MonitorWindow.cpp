/*
 * Shows the DMX output as one painted widget of number and level cells below rows of controls. The
 * Dmxtester model holds the state: user actions go to it, and it calls back through onCellsChanged
 * when cells need painting and onView when mirror must copy its options into the controls.
 * MonitorCells paints and hit-tests with the same rectangle functions, so what is drawn and what
 * reacts agree. The constructor installs the callbacks and the destructor clears them, so the
 * model must outlive the window.
 */
#include "dmx/engine/ui/MonitorWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/Controls.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/engine/ui/WindowTools.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace stagora {

namespace {
// The cells' fixed layout in twips: 32 to a row, rows 490 apart from 290 on,
// the level cell 210 below its number cell.
constexpr int kCellWidth = 370, kCellHeight = 230, kFirstRow = 290, kRowStep = 490, kLevelBelow = 210;
constexpr int kRepaintMs = 40;

} // namespace

// Turns pointer positions into cell numbers counted from 1, with 0 for no cell. Level and number
// cells go to different model calls, and only a level press is remembered for its release.
class MonitorCells : public QWidget {
public:
    MonitorCells(Dmxtester& model, std::function<Rgb(int)> highlight, QWidget* parent)
        : QWidget(parent), model_(model), highlight_(std::move(highlight))
    {
        QFont f("Small Fonts");
        f.setPointSizeF(6.75);
        f.setBold(true);
        setFont(f);
        setAcceptDrops(true);
        // Sixteen rows down to the bottom of the last level cell: 290 + 15 * 490 + 210 + 230 =
        // 8080 twips high and 32 * 370 = 11840 wide, which is 789 x 539 pixels at 15 twips per
        // pixel.
        setFixedSize(px(32 * kCellWidth), px(kFirstRow + 15 * kRowStep + kLevelBelow + kCellHeight));
    }

    int px(double twips) const { return int(std::lround(twips / TwipsPerPixelX(this))); }
    QRect numberRect(int i) const
    {
        const int col = (i - 1) % 32, row = (i - 1) / 32;
        // The width is the distance to the next column's rounded left edge, so neighbours meet
        // without gaps. At 15 twips per pixel the columns start at 0, 25 and 49, which makes the
        // first two 25 and 24 pixels wide.
        const int left = px(col * kCellWidth), top = px(kFirstRow + row * kRowStep);
        return QRect(left, top, px((col + 1) * kCellWidth) - left, px(kCellHeight));
    }
    // At 15 twips per pixel the shift is 14 pixels and a cell is 15 high, so the two cells share
    // one pixel row.
    QRect levelRect(int i) const { return numberRect(i).translated(0, px(kLevelBelow)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        for (int i = 1; i <= Dmxtester::kCells; ++i) {
            const Rgb c = highlight_ ? highlight_(i) : Rgb{0, 255, 255};
            const QRect n = numberRect(i), l = levelRect(i);
            // A colour equal to a default Rgb is not painted as it stands but replaced by light
            // cyan.
            p.fillRect(n, c == Rgb{} ? QColor(0x80, 0xFF, 0xFF) : QColor(c.r, c.g, c.b));
            // Filled after the number cell, so the level cell covers the row they share.
            p.fillRect(l, QColor(0xFF, 0xFF, 0x00));
            p.setPen(Qt::black);
            p.drawText(n, Qt::AlignCenter, QString::fromStdString(model_.NumberCell(i)));
            p.drawText(l, Qt::AlignCenter, QString::fromStdString(model_.LevelCell(i)));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        const MouseButton b = ButtonOf(e->button());
        if (const int i = levelAt(at)) {
            pressedLevel_ = i;
            model_.MonitorCellPress(i, b);
            return;
        }
        if (const int i = numberAt(at)) {
            // The selection is read back from the cell's colour: pure red means selected, so the
            // highlight function must keep to that colour. It is read before the model gets the
            // press, so the drag depends on the state the user clicked on.
            const bool selected = highlight_ && highlight_(i) == Rgb{255, 0, 0};
            model_.ChannelCellPress(i, b, selected);
            // An unselected channel goes with the pointer to the other windows;
            // the cells it passes over extend the selection.
            if (b == MouseButton::Left && !selected) {
                // Zeroed before and after the drag, so the first cell passed over is reported even
                // when an earlier drag ended on it. StartDrag returns only when the drag is over.
                lastOver_ = 0;
                StartDrag(this, DragCode::Channels, DragPicture(36), Qt::CopyAction | Qt::MoveAction);
                lastOver_ = 0;
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release belongs to the cell that was pressed, wherever the pointer is.
        if (pressedLevel_)
            model_.MonitorCellRelease(pressedLevel_, ButtonOf(e->button()));
        pressedLevel_ = 0;
    }
    void dragEnterEvent(QDragEnterEvent* e) override { dragOver(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { dragOver(e); }
    // A drop here changes nothing: the cells only collect the channels passed over.
    void dropEvent(QDropEvent* e) override { e->ignore(); }

private:
    // Searches the painted rectangles in order; a point in a gap between rows gives 0.
    int cellAt(const QPoint& at, bool level) const
    {
        for (int i = 1; i <= Dmxtester::kCells; ++i)
            if ((level ? levelRect(i) : numberRect(i)).contains(at))
                return i;
        return 0;
    }
    void dragOver(QDropEvent* e)
    {
        if (!ConsoleDragEvent(e))
            return;
        e->acceptProposedAction();
        const int i = numberAt(e->position().toPoint());
        // A cell is reported once while the pointer stays in it. Moving over 5, 6 and back to 5
        // reports three times, but leaving 5 for a gap and returning does not report it again.
        if (i != 0 && i != lastOver_) {
            lastOver_ = i;
            model_.ChannelCellDragOver(i);
        }
    }
    // The level cell lies over the lower edge of its number cell: it wins there.
    int levelAt(const QPoint& at) const { return cellAt(at, true); }
    int numberAt(const QPoint& at) const { return cellAt(at, false); }

    Dmxtester& model_;
    std::function<Rgb(int)> highlight_;
    int pressedLevel_ = 0;
    int lastOver_ = 0; // the number cell a channel drag last passed over
};

MonitorWindow::MonitorWindow(Dmxtester& model, std::function<Rgb(int)> highlight, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Dmxtester");
    setWindowTitle("DMX Output");
    // The window is deleted when it closes, so it has to be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);

    combo1_ = new QComboBox(this);
    QPalette green = combo1_->palette();
    green.setColor(QPalette::Text, QColor(0, 128, 0));
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    combo1_->setPalette(green);
    for (int k = 0; k < Dmxtester::kSources; ++k)
        combo1_->addItem(Dmxtester::SourceName(k));
    check1_ = new QCheckBox("Auto &Refresh", this);
    grab_ = new QPushButton("&Grab on B", this);
    clear_ = new QPushButton("&Clear", this);
    clear_->setToolTip("Set all channels on Preset A to zero");
    // Watched through eventFilter, because clicked() comes only for the left button.
    clear_->installEventFilter(this);
    bank_ = new QPushButton("513 -> 1024", this);
    check3_ = new QCheckBox("Always On &Top", this);
    formats_ = new QButtonGroup(this);
    auto* percent = new QRadioButton("Percentage ", this);
    auto* hex = new QRadioButton("Hexadecimal", this);
    auto* dec = new QRadioButton("Decimal", this);
    // The ids are MonitorFormat values: idClicked casts an id back to the enum and mirror finds
    // the button by it, so the two must stay in step.
    formats_->addButton(dec, 0);
    formats_->addButton(hex, 1);
    formats_->addButton(percent, 2);
    cells_ = new MonitorCells(model_, std::move(highlight), this);

    auto* row = new QHBoxLayout;
    row->addWidget(combo1_, 1);
    row->addWidget(check1_);
    row->addWidget(grab_);
    row->addWidget(clear_);
    row->addWidget(bank_);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(check3_);
    row2->addStretch();
    row2->addWidget(percent);
    row2->addWidget(hex);
    row2->addWidget(dec);
    // Too large for an 800 x 600 screen: there it shrinks and scrolls.
    QWidget* contents = ContentsThatScroll(this);
    auto* layout = new QVBoxLayout(contents);
    KeepWindowMargins(layout, this);
    layout->addLayout(row);
    layout->addLayout(row2);
    layout->addWidget(cells_);
    // Holds the contents at the layout's size hint, so a window smaller than that scrolls instead
    // of squeezing the controls.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OpenAtContentsSize(this, contents, contents->sizeHint());
    GrowWithContents(this, contents);

    repaint_ = new QTimer(this);
    repaint_->setSingleShot(true);
    connect(repaint_, &QTimer::timeout, cells_, qOverload<>(&QWidget::update));

    // activated comes only from the user's choice, not from setCurrentIndex, so mirror does not
    // send the model its own source back.
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            model_.SelectSource(e);
    });
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) { model_.AutoRefreshClick(on); });
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) { model_.AlwaysOnTopClick(on); });
    connect(grab_, &QPushButton::clicked, this, [this] { model_.GrabMonitorToPresetB(); });
    connect(bank_, &QPushButton::clicked, this, [this] { model_.BankButtonClick(); });
    connect(formats_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_)
            model_.SelectFormat(MonitorFormat(id));
    });

    // The model has one slot for each callback, so only one monitor window per model may exist at
    // a time.
    model_.onCellsChanged = [this] { cellsChanged(); };
    model_.onView = [this] { mirror(); };
    model_.hooks.SetTopmost = [this](bool on) { on ? SetFormTopmost(this) : ClearFormTopmost(this); };
}

MonitorWindow::~MonitorWindow()
{
    // Otherwise the model would go on calling into a deleted window.
    model_.onCellsChanged = nullptr;
    model_.onView = nullptr;
    model_.hooks.SetTopmost = nullptr;
}

QWidget* MonitorWindow::cells() const { return cells_; }
QRect MonitorWindow::numberRect(int i) const { return cells_->numberRect(i); }
QRect MonitorWindow::levelRect(int i) const { return cells_->levelRect(i); }

void MonitorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changing the topmost flag hides and shows the window again; only the first show may place it
    // and load the model.
    if (loaded_)
        return;
    // Set before Load, so that a show event raised from inside it does not start loading again.
    loaded_ = true;
    // Where it was last closed in this run; the top left corner the first time.
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    move(int(std::lround(model_.MonitorLeft / tx)), int(std::lround(model_.MonitorTop / ty)));
    model_.Load();
    mirror();
    cells_->update();
}

void MonitorWindow::closeEvent(QCloseEvent* event)
{
    const QPoint at = FramePlace(this);
    // Top goes first, then left, both in twips: a frame 100 pixels from the left is kept as 1500
    // at 15 twips per pixel, and showEvent divides it back.
    model_.Unload(double(at.y()) * TwipsPerPixelY(this), double(at.x()) * TwipsPerPixelX(this));
    QWidget::closeEvent(event);
}

void MonitorWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes when activation is gained and when it is lost; the model hears only of the
    // gain, and not before the first load.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
        model_.Activate();
}

bool MonitorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // "&Clear" acts on the press: left and right buttons clear different things.
    if (watched == clear_ && event->type() == QEvent::MouseButtonPress)
        model_.ClearPress(ButtonOf(static_cast<QMouseEvent*>(event)->button()));
    // The press is passed on, so the button still goes down under the pointer.
    return QWidget::eventFilter(watched, event);
}

// The highlight colours are fetched while painting, so a changed selection needs only a repaint
// and shares the timer with level refreshes.
void MonitorWindow::selectionChanged() { cellsChanged(); }

void MonitorWindow::cellsChanged()
{
    // However many refreshes come, the cells are painted at most every 40 ms.
    if (!repaint_->isActive())
        repaint_->start(kRepaintMs);
}

void MonitorWindow::mirror()
{
    syncing_ = true;
    combo1_->setCurrentIndex(model_.source());
    check1_->setChecked(model_.AutoRefresh());
    check3_->setChecked(model_.AlwaysOnTop());
    // A format value without a button gives null, and the checked button then stays as it is.
    if (QAbstractButton* b = formats_->button(int(model_.format())))
        b->setChecked(true);
    bank_->setText(QString::fromStdString(model_.BankCaption()));
    bank_->setVisible(model_.BankButtonVisible());
    syncing_ = false;
}

} // namespace stagora
