#pragma once
// The base of the spot information dialogs: a list of parameter rows (control
// 3039) that a spot's parameter walk fills row by row, and the picked spot.

#include "visualiser/SpotDevices.h"
#include "visualiser/ui/ListView.h"
#include "visualiser/ui/TemplateDialog.h"

#include <memory>

namespace stagora::vis {

class CSpotDepthRef;

class CSpotListDialog : public CTemplateDialog, public CParameterRows {
public:
    static constexpr int kPatchList = 3039;

    CSpotListDialog(QWidget* parent, const CSpotDepthRef* picked);

    // The list wrapper, once the dialog is built.
    CListView* List() const { return list_.get(); }

protected:
    // Binds the list to control 3039; run after the template is built.
    void BindList();
    // The list's client width less a vertical scroll bar's.
    int ListWidth() const;

    const CSpotDepthRef* Picked;
    std::int32_t NextRow = 0;

private:
    std::unique_ptr<CListView> list_;
};

} // namespace stagora::vis
