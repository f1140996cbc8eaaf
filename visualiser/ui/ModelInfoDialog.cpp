/*
 * Shows the parameters of one spot model with their offsets, chosen from a list of the models in
 * the document. Opening the dialog fills the model list, selects the picked spot's model and lists
 * its parameters; a new choice lists them again, and a click on a heading sorts them. SelectedSpot
 * links the two halves: the combo box sets it and the parameter list is built from it. The combo
 * entries hold plain pointers to the document's spots, so the document must outlive the dialog and
 * keep its spots while it is open.
 */
#include "visualiser/ui/ModelInfoDialog.h"

#include "visualiser/SceneDocument.h"
#include "visualiser/SpotParameters.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>

#include <cstdio>

namespace stagora::vis {

namespace {
constexpr std::uint32_t kPushButton = 0x50010001, kGroupBox = 0x50000007, kText = 0x50000000,
                        kReportList = 0x50A10001, kDropList = 0x50A10143;
} // namespace

CModelInfoDialog::CModelInfoDialog(QWidget* parent, const CfollowDoc& document, const CSpotDepthRef* picked)
    : CSpotListDialog(parent, picked), Document(document)
{
    EnsureBuilt();
    BindList();
    if (QComboBox* combo = Combo())
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { OnModelChanged(); });
    if (CListView* list = List())
        connect(list->Control()->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
}

void CModelInfoDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "Dialog Box";
    t.style = 0x90C800C4;
    t.fontFamily = "MS Sans Serif";
    t.x = 0, t.y = 0, t.cx = 210, t.cy = 155;
    t.items = {
        {"button", -1, kGroupBox, 5, 1, 200, 25, "Spot"},
        {"static", -1, kText, 10, 12, 32, 8, "Model\t:"},
        {"SysListView32", kPatchList, kReportList, 5, 30, 200, 100, "Patch List View"},
        {"button", 1, kPushButton, 80, 135, 50, 14, "&Close"},
        {"combobox", kModelCombo, kDropList, 49, 9, 152, 83, ""},
    };
}

QComboBox* CModelInfoDialog::Combo() const { return qobject_cast<QComboBox*>(Item(kModelCombo)); }

// Compares model names and not pointers, so any spot of a model finds the entry made for the first
// one.
int CModelInfoDialog::FindModelItem(const CSpot* spot) const
{
    const QComboBox* combo = Combo();
    if (!spot || !combo)
        return -1;
    for (int k = 0; k < combo->count(); ++k) {
        const auto* other = static_cast<const CSpot*>(combo->itemData(k).value<const void*>());
        if (other && other->ModelName == spot->ModelName)
            return k;
    }
    return -1;
}

int CModelInfoDialog::SelectModel(const CSpot* spot)
{
    QComboBox* combo = Combo();
    if (!combo)
        return 0;
    const int found = FindModelItem(spot);
    // Without a match the current choice stays, or else the first entry is taken. In an empty list
    // entry 0 is not below the count, so SelectedSpot becomes null.
    const int entry = found >= 0 ? found : combo->currentIndex() >= 0 ? combo->currentIndex() : 0;
    combo->setCurrentIndex(entry);
    SelectedSpot = entry < combo->count() ? static_cast<const CSpot*>(combo->itemData(entry).value<const void*>())
                                          : nullptr;
    return found >= 0 ? 1 : 0;
}

void CModelInfoDialog::FillModelList()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    combo->clear();
    for (const auto& spot : Document.Spots) {
        // One entry per model: later spots with the same name are skipped, and the first one
        // stands for them.
        if (FindModelItem(spot.get()) != -1)
            continue;
        // Entries stand sorted by name.
        const QString name = QString::fromStdString(spot->ModelName);
        int at = 0;
        // Passing equal names too keeps arrival order: beam, Arc, BEAM ends as Arc, beam, BEAM.
        // Names that differ only in case are separate models, as FindModelItem compares exactly.
        while (at < combo->count() && QString::compare(combo->itemText(at), name, Qt::CaseInsensitive) <= 0)
            ++at;
        combo->insertItem(at, name, QVariant::fromValue(static_cast<const void*>(spot.get())));
    }
    // A freshly filled list has no choice yet (the box picks its first entry
    // by itself).
    combo->setCurrentIndex(-1);
    SelectModel(Picked ? Picked->GetSpot(Document) : nullptr);
}

void CModelInfoDialog::OnInitDialog()
{
    // Comes first because it sets SelectedSpot. The columns must also exist before the rows are
    // listed, or the offset text would be refused.
    FillModelList();
    CListView* list = List();
    if (!list)
        return;
    const int w = ListWidth();
    // Seven tenths, rounded down; the second column takes the remainder, so the two fill the width
    // exactly. A width of 205 gives 143 and 62.
    const int description = int(w / 10.0 * 7.0);
    list->InsertColumn(0, "Description", description, -1, CListView::kLeft);
    list->InsertColumn(1, "Offset", w - description, -1, CListView::kLeft);
    ListSelectedSpot();
    OnColumnClick(0);
}

void CModelInfoDialog::ListSelectedSpot()
{
    CListView* list = List();
    if (!list)
        return;
    list->Control()->clear();
    NextRow = 0;
    // Cleared together with the rows, so the map holds offsets only for the keys now in the list.
    offsets_.clear();
    if (SelectedSpot)
        ListParameters(*SelectedSpot, *this);
}

void CModelInfoDialog::AddParameterRow(std::int32_t index, const void*, std::int32_t offset, std::int32_t address)
{
    CListView* list = List();
    if (!list)
        return;
    const int row = list->InsertItem(NextRow, ParameterName(index));
    if (row < 0)
        return;
    char text[16] = "---";
    // An offset of -1 means there is none and shows as dashes; 7 shows as 007.
    if (offset != -1)
        std::snprintf(text, sizeof text, "%03d", offset);
    list->SetItemText(row, 1, text);
    NextRow = row + 1;
    const std::uint32_t key = ParameterRowKey(index, offset, address);
    list->SetItemData(row, key);
    // Keeps the whole offset for sorting, since the row's value cannot hold it.
    offsets_[key] = offset;
}

void CModelInfoDialog::OnModelChanged()
{
    const QComboBox* combo = Combo();
    if (!combo || combo->currentIndex() < 0)
        return;
    SelectedSpot = static_cast<const CSpot*>(combo->currentData().value<const void*>());
    ListSelectedSpot();
}

void CModelInfoDialog::OnColumnClick(int column)
{
    CListView* list = List();
    if (!list)
        return;
    // The direction is fixed, so a second click on the same heading leaves the order as it is.
    if (column == 0) {
        list->SortItems([](std::uint32_t a, std::uint32_t b) { return CompareParameterRows(a, b, kSortByName); });
    } else if (column == 1) {
        // By the whole offset (the key keeps only its low byte), -1 first;
        // equal offsets by name.
        list->SortItems([this](std::uint32_t a, std::uint32_t b) {
            // Offsets 5 and 261 share the low byte 5 and could not be told apart by the keys
            // alone. Each listed row has its entry here, put in by AddParameterRow.
            const std::int32_t oa = offsets_[a], ob = offsets_[b];
            return oa != ob ? (oa < ob ? -1 : 1) : CompareParameterRows(a, b, kSortByName);
        });
    }
}

void RunModelInfo(QWidget* parent, const CfollowDoc& document, const CSpotDepthRef* picked)
{
    // Without spots there is no model to show, so no dialog opens.
    if (document.Spots.empty())
        return;
    CModelInfoDialog dialog(parent, document, picked);
    dialog.DoModal();
}

} // namespace stagora::vis
