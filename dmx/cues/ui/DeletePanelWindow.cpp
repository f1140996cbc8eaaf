/*
 * Lists the entries of the delete panel's model in a two-column drop-down and passes the
 * operator's pick back as an entry index. open() loads the model and shows the window, and
 * showEntries() rebuilds the rows whenever the model reports a changed list. The callbacks stay
 * set from construction to destruction.
 */
#include "dmx/cues/ui/DeletePanelWindow.h"

#include "dmx/cues/DeletePanel.h"
#include "dmx/engine/Encoding.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace stagora {

DeletePanelWindow::DeletePanelWindow(DeletePanel& panel, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      panel_(panel)
{
    setObjectName("delet");
    setWindowTitle(DeletePanel::kCaption);
    label5_ = new QLabel(DeletePanel::kHeading, this);
    combo1_ = new QComboBox(this);
    combo1_->setEditable(false);
    combo1_->setMinimumContentsLength(40);
    // The cue numbers in a column of their own: with blanks after them, as
    // the entries are made, the texts would start further right from cue 10
    // on in the window's proportional font.
    auto* columns = new QTreeView(combo1_);
    columns->setHeaderHidden(true);
    columns->setRootIsDecorated(false);
    columns->setItemsExpandable(false);
    columns->setAllColumnsShowFocus(true);
    columns->setUniformRowHeights(true);
    columns->header()->setStretchLastSection(true);
    combo1_->setModel(new QStandardItemModel(0, 2, combo1_));
    combo1_->setView(columns);
    command1_ = new QPushButton("OK", this);
    command2_ = new QPushButton("Exit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label5_);
    layout->addWidget(combo1_);
    layout->addLayout(buttons);

    // Only the operator's pick deletes; the list's own refills do not.
    connect(combo1_, &QComboBox::activated, this, [this](int entry) { panel_.DeleteClickedCue(entry); });
    connect(command1_, &QPushButton::clicked, this, [this] { panel_.Ok(); });
    connect(command2_, &QPushButton::clicked, this, [this] { panel_.Exit(); });
    panel_.onListChanged = [this] { showEntries(); };
    panel_.onClose = [this] { close(); };
}

// The panel is only referenced and may live longer than this window, so its callbacks into the
// window are removed.
DeletePanelWindow::~DeletePanelWindow()
{
    panel_.onListChanged = nullptr;
    panel_.onClose = nullptr;
}

// Loading comes first, so the list is asked for before the window appears. The calls after it also
// restore a minimised window and bring one that is already open to the front.
void DeletePanelWindow::open()
{
    panel_.Load();
    showNormal();
    raise();
    activateWindow();
}

void DeletePanelWindow::showEntries()
{
    const QSignalBlocker quiet(combo1_);
    // The cast relies on the model type installed by the constructor.
    auto* model = static_cast<QStandardItemModel*>(combo1_->model());
    model->removeRows(0, model->rowCount());
    for (const std::string& entry : panel_.entries()) {
        // The number, then the text after the blanks that follow it.
        const QString text = QString::fromStdString(Cp1252ToUtf8(entry));
        // Eight blanks separate number and text: "12", eight blanks and "Sunset" give position 2,
        // so the columns read "12" and, from position 10, "Sunset". An entry without the blanks
        // goes whole into the first column.
        const qsizetype blanks = text.indexOf(QLatin1String("        "));
        QList<QStandardItem*> row{new QStandardItem(blanks < 0 ? text : text.left(blanks).trimmed()),
                                  new QStandardItem(blanks < 0 ? QString() : text.mid(blanks + 8))};
        model->appendRow(row);
    }
    auto* columns = static_cast<QTreeView*>(combo1_->view());
    columns->resizeColumnToContents(0);
    columns->setColumnWidth(0, columns->columnWidth(0) + columns->fontMetrics().horizontalAdvance(QLatin1String("    ")));
    // No entry is preselected, so the box shows no cue that the operator has not picked.
    combo1_->setCurrentIndex(-1);
}

} // namespace stagora
