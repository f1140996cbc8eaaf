/*
 * Takes a window's state and normal rectangle into a record, stores it as 44 bytes through the
 * registry settings and puts a window back from it. Save runs Take, Encode and the write; Restore
 * runs Take, Read, MeetsScreen and Apply, while Load reads and checks without touching a window.
 * These calls share placement and loaded; once set by Save or a complete read, loaded is cleared
 * by no method here.
 */
#include "visualiser/ui/WindowPlacement.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "visualiser/RegistrySettings.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace stagora::vis {

namespace {
constexpr int kVisibleByte = 40;

std::string Encode(const WindowPlacementRecord& p, bool visible)
{
    // This order is the stored layout, and Decode has to list the same one. Each number goes
    // lowest byte first: 300, which is 0x12C, becomes 2C 01 00 00.
    const std::int32_t fields[10] = {p.flags, p.showCommand, p.minX, p.minY, p.maxX,
                                     p.maxY,  p.left,        p.top,  p.right, p.bottom};
    std::string bytes(CWindowPlacement::kRecordSize, '\0');
    for (int i = 0; i < 10; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[std::size_t(4 * i + b)] = char((std::uint32_t(fields[i]) >> (8 * b)) & 0xFF);
    bytes[kVisibleByte] = visible ? 1 : 0;
    return bytes;
}

void Decode(const std::string& bytes, WindowPlacementRecord& p)
{
    std::int32_t* fields[10] = {&p.flags, &p.showCommand, &p.minX, &p.minY, &p.maxX,
                                &p.maxY,  &p.left,        &p.top,  &p.right, &p.bottom};
    for (int i = 0; i < 10; ++i) {
        std::uint32_t v = 0;
        // From the highest byte down. Without the unsigned cast a byte of FF could sign-extend and
        // set the bits above it.
        for (int b = 3; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes[std::size_t(4 * i + b)]);
        *fields[i] = std::int32_t(v);
    }
}

std::string ValueName(const std::string& name) { return name.empty() ? "Position" : name; }
} // namespace

void CWindowPlacement::Take(const QWidget& window)
{
    placement.flags = 0;
    // A Qt window can be maximised and minimised at once; it is then recorded as maximised.
    placement.showCommand = window.isMaximized()   ? kShowMaximised
                            : window.isMinimized() ? kShowMinimised
                                                   : kShowNormal;
    placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
    // The place a maximised or full-screen window returns to. A visible normal window is measured
    // by OwnPlace instead, and an invalid rectangle gives way to the current geometry.
    QRect normal = window.normalGeometry();
    if (window.isVisible() && placement.showCommand == kShowNormal && !window.isFullScreen())
        normal = OwnPlace(&window);
    else if (!normal.isValid())
        normal = window.geometry();
    placement.left = normal.left();
    placement.top = normal.top();
    // Right and bottom lie one past the last pixel: left 100 and width 640 give 740, where
    // QRect::right() would say 739.
    placement.right = normal.left() + normal.width();
    placement.bottom = normal.top() + normal.height();
}

void CWindowPlacement::Save(const QWidget& window, const std::string& valueName, const std::string& subkey,
                            CRegistrySettings& registry)
{
    Take(window);
    if (!registry.CreateUserKey(subkey))
        return;
    registry.WriteValue(ValueName(valueName), Encode(placement, window.isVisible()), registry::kNone);
    loaded = 1;
    registry.CloseKey();
}

int CWindowPlacement::Read(const std::string& valueName, const std::string& subkey, CRegistrySettings& registry)
{
    if (!registry.OpenUserKey(subkey))
        return -1;
    std::string bytes;
    // Any other size counts as no record.
    const bool whole = registry.ReadValue(ValueName(valueName), bytes) == kRecordSize;
    registry.CloseKey();
    if (!whole)
        return -1;
    Decode(bytes, placement);
    loaded = 1;
    // Unsigned, so a byte of FF gives 255 and is not taken for the -1 of a failed read.
    return static_cast<unsigned char>(bytes[kVisibleByte]);
}

// A place on any screen there now is kept: a window left on the second
// screen comes back there; only one that no screen shows any more is not.
bool CWindowPlacement::MeetsScreen() const
{
    const QRect normal = GetNormalRect();
    for (const QScreen* screen : QGuiApplication::screens())
        if (normal.intersects(screen->geometry()))
            return true;
    return false;
}

int CWindowPlacement::Load(const std::string& valueName, const std::string& subkey, CRegistrySettings& registry)
{
    Read(valueName, subkey, registry);
    return loaded && MeetsScreen();
}

int CWindowPlacement::Restore(QWidget& window, const std::string& valueName, const std::string& subkey,
                              CRegistrySettings& registry)
{
    // Filled first so that, without a record, the check and Apply below work on the window's
    // present place.
    Take(window);
    const int visible = Read(valueName, subkey, registry);
    if (!MeetsScreen())
        return 0;
    Apply(window);
    // Comes after Apply, whose show calls would undo it. Without a record visible is -1 and the
    // window stays as Apply left it.
    if (visible >= 0 && visible != 1)
        window.hide();
    return loaded;
}

void CWindowPlacement::Apply(QWidget& window) const
{
    // The record holds the window's own rectangle: the frame goes round it.
    PlaceWindowItself(&window, GetNormalRect());
    // The rectangle is set before the state, so that a maximised window has it to return to.
    switch (placement.showCommand) {
    case kHide: window.hide(); break;
    case kShowMaximised: window.showMaximized(); break;
    case kShowMinimised:
    case kMinimise:
    case kShowMinimisedInactive:
    case kForceMinimise:
        window.showMinimized();
        break;
    default: window.showNormal(); break;
    }
}

QRect CWindowPlacement::GetNormalRect() const
{
    // In 64 bits: a record from the file may hold any numbers.
    const long long width = (long long)placement.right - placement.left;
    const long long height = (long long)placement.bottom - placement.top;
    // Left -2147483648 and right 2147483647 give a width of 4294967295, which 32 bits would wrap
    // to -1; here it is refused as too wide.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return QRect(); // empty: meets no screen
    return QRect(placement.left, placement.top, int(width), int(height));
}

} // namespace stagora::vis
