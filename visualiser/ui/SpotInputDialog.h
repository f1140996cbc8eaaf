#pragma once
// "Check DMX values": every parameter of the picked spot with its DMX
// channel, the value the console sends and what it means (an angle, a
// percentage, a speed, a colour). The dialog reads through its own copies of
// the spot's devices every 100 ms and rewrites only rows whose bytes changed.

#include "visualiser/ui/SpotListDialog.h"

#include <array>
#include <memory>
#include <vector>

class QTimer;

namespace stagora::vis {

class CDevice;
class CSpotSource;

class CSpotInputDialog : public CSpotListDialog {
public:
    static constexpr int kSlotCount = 13;
    static constexpr int kNameLabel = 3028;
    static constexpr int kModelLabel = 3035;

    CSpotInputDialog(QWidget* parent, const CSpotSource& scene, const CSpotDepthRef* picked);
    ~CSpotInputDialog() override;

    void OnInitDialog() override;
    void AddParameterRow(std::int32_t index, const void* device, std::int32_t offset, std::int32_t address) override;
    // Reads every row's channels; rewrites the rows that changed (all with force).
    void RefreshValues(std::int32_t force);
    void OnTimer(int id);
    void OnClose();
    // Column 0 by description, 1 by DMX channel.
    void OnColumnClick(int column);

    std::int32_t Running = 0;
    // Rows rewritten and list repaints asked for, for a look from outside.
    std::int32_t Rewrites = 0;
    std::int32_t Repaints = 0;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;

private:
    const CSpotSource& scene_;
    QTimer* timer_ = nullptr;
    std::array<std::unique_ptr<CDevice>, kSlotCount> copies_;
    // The colour devices behind a scroller copy, copied too so reading the
    // copy never touches the spot's own devices.
    std::vector<std::unique_ptr<CDevice>> chainCopies_;
};

// Slot of the device copy for parameter 1-18 (-1 for none).
int SlotOfParameter(std::int32_t index);

void RunSpotInput(QWidget* parent, const CSpotSource& scene, const CSpotDepthRef* picked);

} // namespace stagora::vis
