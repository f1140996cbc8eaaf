#pragma once
// "Model info": one entry per fixture model among the scene's spots, and the
// parameters of the first spot of the chosen model with each one's channel
// offset inside the fixture type ("---" for devices the spot carries itself).

#include "visualiser/ui/SpotListDialog.h"

#include <map>

class QComboBox;

namespace stagora::vis {

class CfollowDoc;
class CSpot;

class CModelInfoDialog : public CSpotListDialog {
public:
    static constexpr int kModelCombo = 3035;

    CModelInfoDialog(QWidget* parent, const CfollowDoc& document, const CSpotDepthRef* picked);

    void OnInitDialog() override;
    void AddParameterRow(std::int32_t index, const void* device, std::int32_t offset, std::int32_t address) override;

    void FillModelList();
    // The first entry whose spot has spot's model name; -1 for none.
    int FindModelItem(const CSpot* spot) const;
    // Selects spot's model (1), else the current entry or the first (0).
    int SelectModel(const CSpot* spot);
    // Another model chosen: its rows in walk order, unsorted.
    void OnModelChanged();
    // Column 0 by description, 1 by offset.
    void OnColumnClick(int column);

    const CfollowDoc& Document;
    const CSpot* SelectedSpot = nullptr;

protected:
    void BuildTemplate(DialogTemplate& t) override;

private:
    QComboBox* Combo() const;
    void ListSelectedSpot();

    // The whole offset of every row by its key, which holds only 8 bits of it.
    std::map<std::uint32_t, std::int32_t> offsets_;
};

// Runs the dialog modally.
void RunModelInfo(QWidget* parent, const CfollowDoc& document, const CSpotDepthRef* picked);

} // namespace stagora::vis
