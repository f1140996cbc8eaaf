/*
 * Finds the list control by its number, wraps it for subclasses and measures the width its columns
 * can share.
 */
#include "visualiser/ui/SpotListDialog.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace stagora::vis {

CSpotListDialog::CSpotListDialog(QWidget* parent, const CSpotDepthRef* picked) : CTemplateDialog(parent), Picked(picked) {}

void CSpotListDialog::BindList()
{
    // If the control is missing or of another kind, list_ stays null and List() returns null.
    if (auto* control = qobject_cast<QTreeWidget*>(Item(kPatchList)))
        list_ = std::make_unique<CListView>(control);
}

int CSpotListDialog::ListWidth() const
{
    const QTreeWidget* control = list_ ? list_->Control() : nullptr;
    if (!control)
        return 0;
    return control->contentsRect().width() - control->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace stagora::vis
