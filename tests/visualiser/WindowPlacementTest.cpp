// The main window's place saved at close and restored at the next start
// (offscreen, registry in a temporary folder).

#include "visualiser/RegistrySettings.h"
#include "visualiser/ui/WindowPlacement.h"
#include "support/TempFolder.h"
#include "QtApp.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stagora::vis;
using namespace stagora::registry;

namespace {
// Follows a window's place through the registry: Save writes it as a 44-byte record, Load reads
// and judges that record, and Restore applies it to a window. Each test has its own registry file
// in a temporary folder, so no record passes from one test to another. Position and SetPosition
// reach the stored value without CWindowPlacement, and Record builds the bytes by hand, so the
// format is checked independently of the code that writes it. The member loaded tells that a
// record of the right size was read, the return value that its rectangle can also be used.
class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        reg.SetNames("VKT RurAruv", 0x2400, "VKT", "Halden");
    }
    std::string Position(std::uint32_t* type = nullptr)
    {
        Key key;
        std::string data;
        // The path is spelled out rather than taken from ApplicationKey(), so a change in how the
        // key is built from the names in SetUp would show.
        store.OpenKey(Key::RootKey(Root::CurrentUser), "SoftWare\\Halden\\VKT\\4.0\\VKT RurAruv", key);
        store.QueryValue(key, "Position", type, &data);
        return data;
    }
    void SetPosition(const std::string& data)
    {
        Key key;
        store.CreateKey(Key::RootKey(Root::CurrentUser), reg.ApplicationKey(), key);
        store.SetValue(key, "Position", kNone, data);
    }
    static std::string Record(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              bool visible)
    {
        const std::int32_t fields[10] = {0, 1, -1, -1, -1, -1, left, top, right, bottom};
        // Ten 32-bit fields take bytes 0 to 39, the visible flag byte 40, and the last three bytes
        // stay zero.
        std::string bytes(44, '\0');
        // Lowest byte first, whatever the machine's own order: left is field 6, so 50 puts 0x32 in
        // byte 24 and zeros in 25 to 27.
        for (int i = 0; i < 10; ++i)
            for (int b = 0; b < 4; ++b)
                bytes[std::size_t(4 * i + b)] = char((std::uint32_t(fields[i]) >> (8 * b)) & 0xFF);
        bytes[40] = visible;
        return bytes;
    }

    // The order matters: the store opens a file in this folder, and the settings refer to the
    // store.
    stagora::test::TempFolder dir;
    Registry store{dir.file("registry.reg")};
    CRegistrySettings reg{store};
};
} // namespace

TEST_F(Placement, FirstStartThenTheFirstClose)
{
    CWindowPlacement first;
    EXPECT_EQ(first.Load("Position", "", reg), 0);
    EXPECT_EQ(first.loaded, 0);

    QWidget window;
    window.setGeometry(30, 40, 300, 200);
    window.show();
    CWindowPlacement closing;
    closing.Save(window, "", "", reg);
    EXPECT_EQ(closing.loaded, 1);
    // Starts at a value no check expects, so kNone below must come from the query.
    std::uint32_t type = 99;
    const std::string saved = Position(&type);
    EXPECT_EQ(type, kNone);
    ASSERT_EQ(saved.size(), 44u);
    const QRect g = window.normalGeometry();
    // Right and bottom are stored as left + width and top + height, one more than QRect's own
    // right() and bottom(): left 30 with width 300 gives 330, not 329.
    EXPECT_EQ(saved, Record(g.left(), g.top(), g.left() + g.width(), g.top() + g.height(), true));

    CWindowPlacement next;
    EXPECT_EQ(next.Load("", "", reg), 1);
    EXPECT_EQ(next.GetNormalRect(), g);
}

TEST_F(Placement, RecordsThatDoNotCount)
{
    // Read at run time, so the row for the missing monitor lies off the screen whatever its size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Records of 43 and 45 bytes are not loaded at all. The others are loaded, but count only if
    // their rectangle has a size and touches the screen; the widest spans 4294967295, more than a
    // signed 32-bit width can hold.
    struct {
        std::string data;
        int loaded, result;
    } cases[] = {
        {Record(10, 10, 110, 110, true), 1, 1},
        {Record(screen.width() + 10, 0, screen.width() + 300, 200, true), 1, 0}, // monitor gone
        {Record(-500, -400, -100, -10, true), 1, 0},
        {Record(100, 100, 100, 300, true), 1, 0}, // no width
        {Record(INT32_MIN, 0, INT32_MAX, 10, true), 1, 0},
        {Record(10, 10, 110, 110, true).substr(0, 43), 0, 0},
        {Record(10, 10, 110, 110, true) + '\0', 0, 0},
    };
    for (const auto& c : cases) {
        SetPosition(c.data);
        CWindowPlacement p;
        EXPECT_EQ(p.Load("Position", "", reg), c.result) << c.data.size();
        EXPECT_EQ(p.loaded, c.loaded) << c.data.size();
    }
}

TEST_F(Placement, RestoredOntoTheWindow)
{
    SetPosition(Record(50, 60, 450, 360, true));
    QWidget window;
    CWindowPlacement p;
    EXPECT_EQ(p.Restore(window, "", "", reg), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(50, 60, 400, 300));

    // Saved hidden: restored hidden.
    SetPosition(Record(50, 60, 450, 360, false));
    QWidget hidden;
    CWindowPlacement q;
    EXPECT_EQ(q.Restore(hidden, "", "", reg), 1);
    EXPECT_FALSE(hidden.isVisible());

    // Nothing usable: the window is left alone.
    SetPosition(Record(-500, -400, -100, -10, true));
    QWidget untouched;
    untouched.setGeometry(1, 2, 30, 40);
    CWindowPlacement r;
    EXPECT_EQ(r.Restore(untouched, "", "", reg), 0);
    EXPECT_FALSE(untouched.isVisible());
    EXPECT_EQ(untouched.geometry(), QRect(1, 2, 30, 40));
}
