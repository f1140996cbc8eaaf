/*
 * Shows the cue editor's model in a Qt table and turns mouse presses into edits of that model. The
 * model owns the state: the constructor installs callbacks in it and loads it, and mirror() then
 * copies the marked cue's label, the check box and the current cell into the widgets whenever the
 * model asks for it. Presses go the other way through eventFilter(), which converts view rows to
 * model rows before the edit starts. Model texts are code page 1252 and are converted on their way
 * to Qt. The destructor clears the callbacks because the model outlives the window.
 */
#include "dmx/cues/ui/CueEditWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace stagora {

namespace {

// The grid's rows as the table view reads them: the model's row 0 is the
// view's header, its row r the view's row r - 1. Texts are converted only
// for the rows the view shows.
class CueGridRows final : public QAbstractTableModel {
public:
    // The editor model is held by reference and must outlive this object, which its QObject parent
    // deletes.
    CueGridRows(CueEdit& model, QObject* parent) : QAbstractTableModel(parent), model_(model) {}

    // The header row is not counted: 10 model rows give 9 view rows. A valid parent asks for
    // children of a cell, and a flat table has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : model_.RowCount() - 1; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : CueEdit::kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text is answered. The empty value returned for other roles leaves
        // fonts, colours and alignment to the view.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Row 1, empty in the model, carries what the grid says when it lists no cue.
        if (index.row() == 0 && index.column() == 0 && !model_.GridNote().empty())
            return QString::fromStdString(Cp1252ToUtf8(model_.GridNote()));
        // View row 0 reads model row 1, since model row 0 is given out by headerData().
        return QString::fromStdString(Cp1252ToUtf8(model_.Cell(index.row() + 1, index.column())));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return QString::fromStdString(Cp1252ToUtf8(model_.Cell(0, section)));
    }
    // Must be paired with changed(). The view drops its indexes during a reset, so the model's
    // rows may change only between the two calls.
    void aboutToChange() { beginResetModel(); }
    void changed() { endResetModel(); }
    // The row is the model's own: 0 repaints a header section, 5 repaints view row 4. Unlike a
    // reset, this leaves the selection and the scroll position alone.
    void cellChanged(int row, int column)
    {
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
            return;
        }
        const QModelIndex at = index(row - 1, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }

private:
    CueEdit& model_;
};

// Designed sizes in twips.
constexpr int kWindowWidth = 10440, kWindowHeight = 8040;
// A 0 means that the constructor sets no width, so columns 3 to 5 start at the header's default
// width.
constexpr int kColumnWidths[CueEdit::kColumns] = {300, 1300, 4000, 0, 0, 0, 800, 3200, 1500};

} // namespace

CueEditWindow::CueEditWindow(CueEdit& model, CollectiveCueOperations& operations, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      model_(model), operations_(operations)
{
    setObjectName("CueEdit");
    setWindowTitle(CueEdit::kCaption);
    // A close destroys the window, so no plain pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Keys aimed at the editor's controls stay with them: the console's shared
    // keys run only while the window itself has the focus.
    setProperty("keyPreview", false);
    // Dividing a designed size by these gives pixels: at 15 twips per pixel, 2000 twips become
    // 133.
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);

    auto* frame1 = new QGroupBox("Position and Color Preset", this);
    label1_ = new QLabel(this);
    label1_->setFrameShape(QFrame::Box);
    label1_->setAutoFillBackground(true);
    label1_->setStyleSheet("QLabel { background-color: #80c0ff; }");
    label1_->setMinimumWidth(2000 / tx);
    // A long text ("Cue 3 deleted: no Cue selected", a cue's description)
    // takes a second line rather than being cut where the strip is narrow.
    label1_->setWordWrap(true);
    // A QLabel has no click signal, so its presses are caught in eventFilter().
    label1_->installEventFilter(this);
    auto* strip = new QHBoxLayout(frame1);
    strip->addWidget(label1_, 1);
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(CueEdit::RecallCaption(i), frame1);
        b->setObjectName(QString("Command3_%1").arg(i));
        // Button 4 is built but stays hidden. That keeps the array index, the object name and the
        // argument of RecallCueParameters() the same number for each button.
        b->setVisible(i != 4);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.RecallCueParameters(i); });
        command3_[std::size_t(i)] = b;
        strip->addWidget(b);
    }
    check1_ = new QCheckBox("Al&ways on Top", frame1);
    command5_ = new QPushButton("Print This &Form", frame1);
    strip->addWidget(check1_);
    strip->addWidget(command5_);

    command2_ = new QPushButton("Select Cues for Collective modification on Cue &Text", this);
    command4_ = new QPushButton("Select Cues for Collective modification on Cue &Number", this);
    command6_ = new QPushButton("Select all Cues", this);
    command1_ = new QPushButton("O&K", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {command2_, command4_, command6_}) {
        b->setStyleSheet("text-align: left; padding: 2px 6px;");
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(command1_);

    combo1_ = new QListWidget(this);
    combo1_->setObjectName("combo1");
    QFont bold("MS Sans Serif", 8);
    bold.setBold(true);
    combo1_->setFont(bold);
    combo1_->setStyleSheet("QListWidget { background-color: #c0ffff; }");
    combo1_->setMinimumHeight(2790 / ty);
    // The entries must stay in index order, because the clicked row is passed on as the number of
    // the operation.
    for (int i = 0; i < CollectiveCueOperations::kEntries; ++i)
        combo1_->addItem(CollectiveCueOperations::Caption(i));
    auto* middle = new QHBoxLayout;
    middle->addLayout(buttons);
    middle->addWidget(combo1_, 1);

    auto* rows = new CueGridRows(model_, this);
    rows_ = rows;
    grid_ = new QTableView(this);
    grid_->setObjectName("Grid1");
    grid_->setModel(rows);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < CueEdit::kColumns; ++c)
        if (kColumnWidths[c] > 0)
            grid_->setColumnWidth(c, kColumnWidths[c] / tx);
    // A scroll area gets its mouse presses on the viewport, not on the view itself, so the filters
    // sit on the viewports of the grid and its header.
    grid_->viewport()->installEventFilter(this);
    grid_->horizontalHeader()->viewport()->installEventFilter(this);

    // Laid out, the window is wider than an 800 x 600 screen: it scrolls there.
    QWidget* contents = ContentsThatScroll(this);
    auto* layout = new QVBoxLayout(contents);
    layout->addWidget(frame1);
    layout->addLayout(middle);
    layout->addWidget(grid_, 1);

    // The clicked signal comes only from the user, so setChecked() in mirror() does not call back
    // into the model.
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) { model_.AlwaysOnTopClick(on); });
    connect(command5_, &QPushButton::clicked, this, [this] { model_.PrintClick(); });
    connect(command2_, &QPushButton::clicked, this, [this] { model_.SelectByText(); });
    connect(command4_, &QPushButton::clicked, this, [this] { model_.SelectByNumberRange(); });
    connect(command6_, &QPushButton::clicked, this, [this] { model_.SelectAllCues(); });
    connect(command1_, &QPushButton::clicked, this, [this] { model_.OkClick(); });
    // A click runs the entry; it stays selected afterwards.
    connect(combo1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { operations_.RunCollectiveCueOperation(combo1_->row(item)); });
    // Qt stacks override cursors: each true needs exactly one false after it, or the wait cursor
    // stays.
    operations_.ShowBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // This one has to run before the model's rows change, and onGridChanged after it.
    model_.onGridAboutToChange = [rows] { rows->aboutToChange(); };
    // The note's span and the column widths depend on the contents, so both are worked out again
    // after a reset.
    model_.onGridChanged = [this, rows] {
        rows->changed();
        showNote();
        GrowColumnsToContents(grid_, grid_->horizontalHeader());
    };
    model_.onCellChanged = [rows](int r, int c) { rows->cellChanged(r, c); };
    model_.onView = [this] { mirror(); };
    model_.hooks.SetTopmost = [this](bool on) { on ? SetFormTopmost(this) : ClearFormTopmost(this); };
    model_.hooks.PrintForm = [this] { print(); };
    model_.hooks.Close = [this] { close(); };

    // The load: at the place it was last closed (the top left corner the first time).
    OpenAtContentsSize(this, contents, QSize(kWindowWidth / tx, kWindowHeight / ty));
    move(int(std::lround(model_.CueEditLeft / tx)), int(std::lround(model_.CueEditTop / ty)));
    // The callbacks are already set here, so changes reported during the load reach the grid. The
    // calls after it bring the window up to date even when none are reported.
    model_.Load();
    showNote();
    mirror();
    GrowColumnsToContents(grid_, grid_->horizontalHeader());
}

// The callbacks capture this window or its row model. Left in place, the next call from the
// surviving model would reach a destroyed object.
CueEditWindow::~CueEditWindow()
{
    model_.onGridAboutToChange = nullptr;
    model_.onGridChanged = nullptr;
    model_.onCellChanged = nullptr;
    model_.onView = nullptr;
    model_.hooks.SetTopmost = nullptr;
    model_.hooks.PrintForm = nullptr;
    model_.hooks.Close = nullptr;
    operations_.ShowBusy = nullptr;
}

// Gives null outside 0..6. Index 4 gives the hidden button.
QPushButton* CueEditWindow::recallButton(int index) const
{
    return index >= 0 && index < 7 ? command3_[std::size_t(index)] : nullptr;
}

void CueEditWindow::mirror()
{
    label1_->setText(QString::fromStdString(Cp1252ToUtf8(model_.MarkedCueLabel())));
    check1_->setChecked(model_.AlwaysOnTop());
    // Model row 0 is the header and has no view index, so only rows from 1 up to the last one move
    // the current cell: model row 3 selects view row 2.
    const int row = model_.CurrentRow();
    if (row >= 1 && row < model_.RowCount())
        grid_->setCurrentIndex(rows_->index(row - 1, model_.CurrentColumn()));
}

// Clearing first removes the span of an earlier note, so that the first row shows separate cells
// again once cues are listed.
void CueEditWindow::showNote()
{
    // The note runs across the row, whatever the columns' widths.
    grid_->clearSpans();
    if (!model_.GridNote().empty())
        grid_->setSpan(0, 0, 1, CueEdit::kColumns);
}

void CueEditWindow::print()
{
    // An empty result from the print call is taken as failure and reported to the operator.
    QPrinter printer;
    if (PrintPictureToFit(printer, CaptureFormPicture(this)).isEmpty())
        QMessageBox::warning(this, CueEdit::kCaption, "The window could not be printed: no printer is ready.");
}

// The frame's place is handed over in twips, top before left, the unit in which the constructor
// reads it back: 200 pixels at 15 twips per pixel become 3000.
void CueEditWindow::closeEvent(QCloseEvent* event)
{
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    const QPoint at = FramePlace(this);
    model_.Unload(double(at.y()) * ty, double(at.x()) * tx);
    QWidget::closeEvent(event);
}

// Returning true swallows a press, so label, grid and header do not handle it themselves. Events
// other than presses go on to the base class.
bool CueEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    const QPoint at = press->position().toPoint();
    if (watched == label1_) {
        model_.MarkedCueClick();
        return true;
    }
    int row = -1, column = -1;
    if (watched == grid_->viewport()) {
        const QModelIndex index = grid_->indexAt(at);
        // A press beside or below the cells changes nothing: it is swallowed and the current cell
        // stays.
        if (!index.isValid())
            return true;
        // The view does not get to see this press, so its current cell has to be set by hand.
        grid_->setCurrentIndex(index);
        row = index.row() + 1;
        column = index.column();
    } else if (watched == grid_->horizontalHeader()->viewport()) {
        // The result is negative to the right of the last column, where there is no header cell to
        // edit.
        column = grid_->horizontalHeader()->logicalIndexAt(at);
        if (column < 0)
            return true;
        row = 0;
    } else {
        return QWidget::eventFilter(watched, event);
    }
    // The press is the grid's own: the edit runs inside it, modal boxes included.
    model_.SetCurrentCell(row, column);
    // The edit receives only the button, so it relies on the cell set just before.
    model_.EditCueCell(ButtonOf(press->button()));
    return true;
}

} // namespace stagora
