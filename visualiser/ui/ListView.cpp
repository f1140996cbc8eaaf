/*
 * Keeps a flat table in a Qt tree widget, with each row's 32-bit value stored beside its
 * first-column text. Rows are addressed by their current position, so an index held by a caller
 * goes stale after an insertion before it or a sort. The control is watched through a QPointer:
 * once Qt has destroyed it, the calls here return their failure or empty results.
 */
#include "visualiser/ui/ListView.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace stagora::vis {

namespace {
constexpr int kValueRole = Qt::UserRole;
constexpr int kTextLimit = 255;
} // namespace

CListView::CListView(QTreeWidget* control) : control_(control)
{
    if (control_) {
        control_->setRootIsDecorated(false);
        control_->setColumnCount(0);
    }
}

// The pointer reads null if a parent widget has already deleted the control, and deleting null
// does nothing.
CListView::~CListView() { delete control_.data(); }

int CListView::InsertColumn(int index, const std::string& text, int width, int subItem, int format)
{
    if (!control_ || index < 0)
        return -1;
    QTreeWidgetItem* header = control_->headerItem();
    const int count = control_->columnCount();
    // An index past the end appends: with 2 columns, 7 becomes 2.
    index = std::min(index, count);
    // Later columns move one to the right, header and rows alike.
    control_->setColumnCount(count + 1);
    auto shift = [&](QTreeWidgetItem* row) {
        // Runs from the right so that no text is overwritten before it has been copied. With 3
        // columns and index 1, column 2 goes to 3 and then 1 to 2.
        for (int c = count; c > index; --c) {
            row->setText(c, row->text(c - 1));
            row->setTextAlignment(c, Qt::Alignment(row->textAlignment(c - 1)));
        }
    };
    shift(header);
    for (int r = 0; r < control_->topLevelItemCount(); ++r) {
        shift(control_->topLevelItem(r));
        control_->topLevelItem(r)->setText(index, QString());
    }
    const Qt::Alignment align = format == kRight ? Qt::AlignRight : format == kCentre ? Qt::AlignHCenter : Qt::AlignLeft;
    header->setText(index, QString::fromStdString(text));
    header->setTextAlignment(index, align | Qt::AlignVCenter);
    header->setData(index, kValueRole, subItem > 0 ? subItem : index);
    control_->setColumnWidth(index, width);
    return index;
}

int CListView::InsertItem(int item, const std::string& text)
{
    if (!control_ || item < 0)
        return -1;
    item = std::min(item, control_->topLevelItemCount());
    auto* row = new QTreeWidgetItem;
    row->setText(0, QString::fromStdString(text));
    row->setData(0, kValueRole, 0u);
    control_->insertTopLevelItem(item, row);
    return item;
}

bool CListView::SetItemText(int item, int subItem, const std::string& text)
{
    QTreeWidgetItem* row = control_ ? control_->topLevelItem(item) : nullptr;
    // Column 0 is accepted even before a column has been inserted; further columns must exist
    // first.
    if (!row || subItem < 0 || subItem >= std::max(1, control_->columnCount()))
        return false;
    row->setText(subItem, QString::fromStdString(text));
    return true;
}

bool CListView::SetItemData(int item, std::uint32_t value)
{
    QTreeWidgetItem* row = control_ ? control_->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    row->setData(0, kValueRole, value);
    return true;
}

std::uint32_t CListView::GetItemData(int item) const
{
    const QTreeWidgetItem* row = control_ ? control_->topLevelItem(item) : nullptr;
    // Zero is returned for a missing row as well as for a row whose value is zero.
    return row ? row->data(0, kValueRole).toUInt() : 0;
}

std::string CListView::GetItemText(int item) const
{
    const QTreeWidgetItem* row = control_ ? control_->topLevelItem(item) : nullptr;
    // The limit counts UTF-16 units, so the UTF-8 result can be longer than 255 bytes. FindItem
    // compares the full text, so a shortened text does not find its row.
    return row ? row->text(0).left(kTextLimit).toStdString() : std::string();
}

int CListView::GetItemCount() const { return control_ ? control_->topLevelItemCount() : 0; }

int CListView::FindItem(const std::string& text) const
{
    const QString wanted = QString::fromStdString(text);
    for (int i = 0; i < GetItemCount(); ++i)
        if (control_->topLevelItem(i)->text(0) == wanted)
            return i;
    return -1;
}

void CListView::SortItems(const std::function<int(std::uint32_t, std::uint32_t)>& compare)
{
    if (!control_)
        return;
    std::vector<QTreeWidgetItem*> rows;
    // Taking a row out hands its ownership to this function until it is added back below. Sorting
    // the bare pointers moves whole rows, with their texts and values.
    while (control_->topLevelItemCount() > 0)
        rows.push_back(control_->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(a->data(0, kValueRole).toUInt(), b->data(0, kValueRole).toUInt()) < 0;
    });
    for (QTreeWidgetItem* row : rows)
        control_->addTopLevelItem(row);
}

} // namespace stagora::vis
