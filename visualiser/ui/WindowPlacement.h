#pragma once
// A window's place on the screen, saved at close and restored at the next
// start as the 44-byte "Position" record: placement flags, show command,
// minimised and maximised positions, the normal rectangle (left, top, right,
// bottom) as little-endian 32-bit numbers, then a visible byte and three
// reserved bytes.

#include <cstdint>
#include <string>

class QRect;
class QWidget;

namespace stagora::vis {

class CRegistrySettings;

struct WindowPlacementRecord {
    std::int32_t flags = 0;
    std::int32_t showCommand = 1; // 0 hidden, 1 normal, 2 minimised, 3 maximised
    std::int32_t minX = -1, minY = -1;
    std::int32_t maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CWindowPlacement {
public:
    static constexpr int kRecordSize = 44;
    enum ShowCommand {
        kHide = 0,
        kShowNormal = 1,
        kShowMinimised = 2,
        kShowMaximised = 3,
        kMinimise = 6,
        kShowMinimisedInactive = 7,
        kForceMinimise = 11,
    };

    WindowPlacementRecord placement;
    int loaded = 0;

    // valueName "Position" when empty; subkey below the registry's base key.
    void Save(const QWidget& window, const std::string& valueName, const std::string& subkey,
              CRegistrySettings& registry);
    // 1 when a record was read and its normal rectangle meets a screen.
    int Load(const std::string& valueName, const std::string& subkey, CRegistrySettings& registry);
    // Load applied to the window (hidden when it was saved hidden); the loaded flag.
    int Restore(QWidget& window, const std::string& valueName, const std::string& subkey,
                CRegistrySettings& registry);
    void Apply(QWidget& window) const;
    QRect GetNormalRect() const;

private:
    // The visible byte of the record last read; -1 when none was read.
    int Read(const std::string& valueName, const std::string& subkey, CRegistrySettings& registry);
    void Take(const QWidget& window);
    bool MeetsScreen() const;
};

} // namespace stagora::vis
