// The main window's saved place on a desktop of two screens: a place on
// either screen there now is kept at the next start; one that no screen
// shows any more is not.

#include "visualiser/RegistrySettings.h"
#include "visualiser/ui/WindowPlacement.h"
#include "support/OffscreenScreens.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stagora::vis;
using namespace stagora::registry;

namespace {

// Builds the stored bytes by hand, apart from the code that loads them: ten 32-bit fields, then
// four bytes of which the first is 1, 44 in all. The rectangle is given by its edges and fills
// bytes 24 to 39.
std::string Record(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const std::int32_t fields[10] = {0, 1, -1, -1, -1, -1, left, top, right, bottom};
    std::string bytes(44, '\0');
    // Lowest byte first: 1500 is 0x5DC and is stored as DC 05 00 00. The unsigned cast lets
    // negative edges, such as a top of -700, be shifted as plain bit patterns.
    for (int i = 0; i < 10; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[std::size_t(4 * i + b)] = char((std::uint32_t(fields[i]) >> (8 * b)) & 0xFF);
    bytes[40] = 1;
    return bytes;
}

TEST(PlacementOnTwoScreens, APlaceOnEitherScreenIsKept)
{
    // The primary 1280 x 800; the second, 1920 x 1080, to its right.
    stagora::test::OffscreenScreens screens{{{0, 0, 1280, 800}, {1280, 0, 1920, 1080}}};
    // The screens are set up before the application, because Qt reads its platform's screens while
    // QApplication is constructed.
    int argc = 1;
    char name[] = "visualiser_placement_screens_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);

    stagora::test::TempFolder dir;
    Registry store{dir.file("registry.reg")};
    CRegistrySettings reg{store};
    reg.SetNames("VKT RurAruv", 0x2400, "VKT", "Halden");
    const auto setPosition = [&](const std::string& data) {
        Key key;
        store.CreateKey(Key::RootKey(Root::CurrentUser), reg.ApplicationKey(), key);
        store.SetValue(key, "Position", kNone, data);
    };
    // Some overlap with one screen is enough: at (3100, 1000) only 100 x 80 pixels are left on the
    // second, which ends at (3200, 1080). The place at (100, 900) lies within the rectangle around
    // both screens, yet on neither of them.
    struct Case {
        const char* what;
        QRect normal;
        int result;
    } cases[] = {
        {"on the primary", {100, 100, 800, 600}, 1},
        {"wholly on the second", {1500, 200, 800, 600}, 1},
        {"at the second's far corner", {3100, 1000, 800, 600}, 1},
        {"across both", {1000, 100, 800, 600}, 1},
        {"below the primary, beside the second", {100, 900, 800, 100}, 0},
        {"beyond the second", {3300, 100, 800, 600}, 0},
        {"above both", {1500, -700, 800, 600}, 0},
    };
    for (const Case& c : cases) {
        const QRect& r = c.normal;
        // QRect::right() is left + width - 1, so the edges are added up here: 100 + 800 gives 900,
        // not 899.
        setPosition(Record(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
        CWindowPlacement loaded;
        EXPECT_EQ(loaded.Load("Position", "", reg), c.result) << c.what;
        QWidget window;
        // A start geometry that no case uses, so a refused place shows as a window that did not
        // move.
        window.setGeometry(1, 2, 30, 40);
        CWindowPlacement restored;
        restored.Restore(window, "", "", reg);
        EXPECT_EQ(window.geometry(), c.result ? r : QRect(1, 2, 30, 40)) << c.what;
    }
}

} // namespace
