/*
 * Holds the one background picture of the process and picks where it comes from.
 * LoadBackgroundSettings reads the choice from the registry and hands it to the resource or file
 * loader; both go through LoadWith, which frees the old picture, loads the new one and recolours
 * it if asked. The getters read the same shared state, so a pointer from BackgroundPicture must
 * not be kept past the next load or free.
 */
#include "visualiser/ui/BackgroundPicture.h"

#include "visualiser/RegistrySettings.h"
#include "visualiser/formats/DibRecolor.h"

#include <QFile>

#include <memory>

namespace stagora::vis {

namespace {
struct Background {
    vis::CDib dib;
    std::unique_ptr<vis::CDib> copy; // the recoloured copy, when one was made
    // Owns nothing: null, or a picture held by the two members above.
    vis::CDib* picture = nullptr;
    QString file;
    std::int32_t mode = 0;
    std::int32_t deskColours = 0;
    std::int32_t resource = 0;
};

Background& State()
{
    static Background state;
    return state;
}

// Loading and recolouring shared by the resource and the file.
template <typename Load> std::int32_t LoadWith(std::int32_t mode, bool deskColours, Load load)
{
    Background& b = State();
    FreeBackground();
    // Set after FreeBackground, which puts the mode back to 0.
    b.mode = mode;
    b.deskColours = deskColours ? 1 : 0;
    int loaded = 0;
    {
        const vis::DibErrorReportsScope quiet(false);
        loaded = load(b.dib);
    }
    // The mode stays at the requested source here, with a null picture; a failed recolour further
    // down clears both.
    if (!loaded)
        return 0;
    b.picture = DeskColoured(b.dib, deskColours, b.copy);
    if (b.picture)
        return 1;
    FreeBackground();
    return 0;
}
} // namespace

vis::CDib* DeskColoured(vis::CDib& picture, bool deskColours, std::unique_ptr<vis::CDib>& copy)
{
    if (!deskColours)
        return &picture;
    vis::CDibRecolor recolor;
    auto result = recolor.RecolorCopy(&picture);
    copy = std::move(result.copy);
    return result.bitmap;
}

std::int32_t BackgroundMode() { return State().mode; }
std::int32_t BackgroundDeskColours() { return State().deskColours; }
std::int32_t BackgroundResource() { return State().resource; }
QString BackgroundFile() { return State().file; }
vis::CDib* BackgroundPicture() { return State().picture; }

void FreeBackground()
{
    Background& b = State();
    // The file, resource and desktop-colour values are kept.
    b.mode = 0;
    b.picture = nullptr;
    b.copy.reset();
    b.dib.Clear();
}

std::int32_t LoadBackgroundSettings(std::int32_t resourceId)
{
    CRegistrySettings& registry = RegistrySettings();
    std::int32_t status = 0;
    std::string file;
    std::int32_t deskColours = 1;
    registry.UseProductKey();
    if (registry.OpenUserKey("Settings")) {
        status = registry.ReadInt("BackBMP status", 0);
        file = registry.ReadString("BackBMP file", "");
        deskColours = registry.ReadInt("BackBMP deskcolors", 1);
        registry.CloseKey();
    }
    // Switched back before the early return below, so every path leaves the application key
    // selected.
    registry.UseApplicationKey();
    if (status == 0) {
        FreeBackground();
        return 1;
    }
    if (status == 1)
        return LoadBackgroundResource(resourceId, deskColours != 0);
    // Any status other than 0 and 1 counts as a file.
    return LoadBackgroundFile(QFile::decodeName(QByteArray::fromStdString(file)), deskColours != 0);
}

std::int32_t LoadBackgroundResource(std::int32_t resourceId, bool deskColours)
{
    State().resource = resourceId;
    return LoadWith(1, deskColours, [resourceId](vis::CDib& dib) {
        return resourceId > 0 ? dib.LoadFromResource(QString::number(resourceId), "BITMAP") : 0;
    });
}

std::int32_t LoadBackgroundFile(const QString& path, bool deskColours)
{
    State().file = path;
    return LoadWith(2, deskColours, [&path](vis::CDib& dib) { return dib.LoadFile(path); });
}

} // namespace stagora::vis
