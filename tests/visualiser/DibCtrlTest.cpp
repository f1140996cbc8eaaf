// The bitmap controls: canvas, frame, sources and typed words (offscreen).

#include "QtApp.h"
#include "formats/BmpBuilder.h"
#include "visualiser/ui/DibCtrl.h"

#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stagora::vis;

namespace {

// 4 x 2 pixels of pure red, 24 bits.
std::string RedBmp()
{
    stagora::vis::test::Bmp bmp;
    bmp.bitCount = 24;
    // A pixel is stored as blue, green, red, so 00 00 FF is red. Four pixels make 12 bytes,
    // already a multiple of four, so the row needs no padding. The length must be given because
    // the literal holds zero bytes and would otherwise end at the first.
    for (int row = 0; row < 2; ++row)
        bmp.rows += std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF", 12);
    return bmp.file();
}

// Gives each test a folder of its own with the red bitmap in it; the folder is deleted along with
// the fixture.
class DibControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        ASSERT_TRUE(folder.isValid());
        redPath = folder.filePath("red.bmp");
        QFile file(redPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = RedBmp();
        // The file is closed when SetUp returns, which puts its bytes on disk before a test reads
        // them.
        file.write(bytes.data(), qint64(bytes.size()));
    }
    static QRgb At(const CDibCtrl& control, int x, int y)
    {
        // The mask drops the alpha byte, so colours compare as plain 0xRRGGBB. Canvas() is null
        // until a canvas has been made, so Refresh has to come first.
        return control.Canvas()->image().pixel(x, y) & 0xFFFFFF;
    }

    QTemporaryDir folder;
    QString redPath;
};

TEST_F(DibControls, ACanvasIsAtLeastSixteenSquare)
{
    CDibCtrl control;
    // The rectangle has a starting size even though no canvas exists yet.
    EXPECT_EQ(control.canvasRect, QRect(0, 0, 256, 256));
    EXPECT_EQ(control.Canvas(), nullptr);
    control.resize(10, 5);
    control.Refresh();
    // Both sides, 10 and 5, are below the minimum and are raised to 16.
    EXPECT_EQ(control.canvasRect, QRect(0, 0, 16, 16));
    EXPECT_EQ(control.frameRect, QRect(0, 0, 16, 16));
    EXPECT_EQ(control.Canvas()->image().size(), QSize(16, 16));
    EXPECT_EQ(control.drawn, 0); // no source
}

TEST_F(DibControls, TheImageSitsInsideTheFrameAndOneMorePixel)
{
    QWidget parent;
    QPalette palette = parent.palette();
    // The parent's window colour shows in the gap between frame and image, so a strong blue tells
    // that gap from the red image and from the frame's own shades.
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.setPalette(palette);
    auto* control = new CDibCtrl(&parent);
    control->sourceKind = CDibCtrl::FromFile;
    control->sourcePath = redPath;
    control->SetStyle(7); // sunken: two pixels
    control->resize(40, 30);
    control->Refresh();
    EXPECT_EQ(control->drawn, 1);
    EXPECT_EQ(control->imageWidth, 4);
    EXPECT_EQ(control->imageHeight, 2);
    // Two pixels of frame and one of gap on each side take 6 from both lengths: 40 - 6 = 34 and 30
    // - 6 = 24, starting at 3.
    EXPECT_EQ(control->innerRect, QRect(3, 3, 34, 24));
    const QRgb red = 0xFF0000, blue = 0x0000FF;
    // The 4 x 2 bitmap is stretched over the whole inner area: (3, 3) and (36, 26) are its
    // opposite corners, while x = 2, x = 37 and y = 27 lie in the gap around it.
    for (const auto& [x, y, colour] : {std::tuple {3, 3, red}, {36, 26, red}, {20, 15, red}, {2, 10, blue},
                                       {37, 10, blue}, {20, 27, blue}}) {
        EXPECT_EQ(At(*control, x, y), colour) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair {0, 10}, {1, 10}, {39, 10}, {20, 29}}) {
        EXPECT_NE(At(*control, x, y), red) << x << "," << y; // the edge
        EXPECT_NE(At(*control, x, y), blue) << x << "," << y;
    }
    QSize size(100, 50);
    // The result is what was added to each length, 2 * (2 + 1) = 6, and the size passed in is
    // enlarged in place.
    EXPECT_EQ(control->AddFrameSize(size), 6);
    EXPECT_EQ(size, QSize(106, 56));
    const auto inner = control->CopyInner();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->image().size(), QSize(34, 24));
    // The copy starts at the inner area's corner, so its (0, 0) is (3, 3) on the canvas.
    EXPECT_EQ(inner->image().pixel(0, 0) & 0xFFFFFF, red);

    // Without a frame the image moves out to one pixel from the edge.
    control->SetStyle(0x20);
    // No Refresh is called here: SetStyle alone has laid out and redrawn the canvas. One pixel of
    // gap on each side leaves 38 by 28.
    EXPECT_EQ(control->innerRect, QRect(1, 1, 38, 28));
    EXPECT_EQ(At(*control, 1, 10), red);
    EXPECT_EQ(At(*control, 0, 10), blue);
}

TEST_F(DibControls, SourcesThatLoadAndThoseThatDoNot)
{
    const std::string bytes = RedBmp();
    const struct {
        std::uint8_t kind;
        const char* path;
        bool drawn;
    } cases[] = {
        {CDibCtrl::FromMemory, nullptr, true},
        {CDibCtrl::FromFile, "red.bmp", true},
        {CDibCtrl::FromFile, "missing.bmp", false},
        {CDibCtrl::FromResource, nullptr, true},
        {7, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CDibCtrl control;
        control.sourceKind = c.kind;
        // Every control gets valid bytes in memory, so the kind alone must decide what is loaded:
        // with the missing file these bytes must not be drawn in its place.
        control.sourceMemory = QByteArray::fromStdString(bytes);
        if (c.path)
            control.sourcePath = folder.filePath(c.path);
        if (c.kind == CDibCtrl::FromResource)
            control.SetImageResource("CHECK", "DATA");
        control.SetStyle(9);
        control.resize(30, 30);
        control.Refresh();
        EXPECT_EQ(control.drawn, c.drawn ? 1 : 0);
        EXPECT_EQ(control.imageWidth > 0, c.drawn);
        if (c.kind == CDibCtrl::FromMemory) {
            EXPECT_EQ(QSize(control.imageWidth, control.imageHeight), QSize(4, 2));
        }
        if (c.kind == 7) {
            // A kind that names no source is set back to NoSource by Refresh.
            EXPECT_EQ(control.sourceKind, CDibCtrl::NoSource);
        }
        if (!c.drawn) { // background and frame only
            const QRgb background = control.palette().color(QPalette::Base).rgb() & 0xFFFFFF;
            // The middle of a 30 by 30 control, where an image would have been drawn.
            EXPECT_EQ(At(control, 15, 15), background);
            EXPECT_NE(At(control, 29, 15), background); // the raised edge's shadow
        }
    }
}

TEST_F(DibControls, CopiesBetweenCanvasAndOtherPictures)
{
    CDibCtrl control;
    control.resize(20, 20);
    control.Refresh();
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    QPainter from(&green);
    const QRect corner(0, 0, 5, 5);
    EXPECT_EQ(control.DrawFrom(&from, &corner), 1);
    // A null painter is refused with 0 and leaves the earlier copy standing, as the next checks
    // show.
    EXPECT_EQ(control.DrawFrom(nullptr, &corner), 0);
    EXPECT_EQ(At(control, 4, 4), 0x00FF00u);
    EXPECT_NE(At(control, 6, 6), 0x00FF00u);

    QImage out(20, 20, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        // The painter lives in a block of its own so that it has finished before the pixels of out
        // are read.
        QPainter to(&out);
        // This clip covers 2 to 5 in both directions and the green corner 0 to 4, so (5, 5) is
        // painted but not green.
        const QRect part(2, 2, 4, 4);
        control.Paint(to, &part);
    }
    EXPECT_EQ(out.pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(out.pixel(1, 1) & 0xFFFFFF, 0x000000u); // outside the clip
    EXPECT_EQ(out.pixel(5, 5) & 0xFFFFFF, At(control, 5, 5)); // inside the clip, outside the copied corner
    EXPECT_NE(out.pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(out.pixel(6, 6) & 0xFFFFFF, 0x000000u);
}

TEST_F(DibControls, WordsTakeOneLetterEachAndNeedTwoLetters)
{
    CDibCmdCtrl control;
    // The first letter is what a word takes, in either case: "word" holds W, so "Wax" is refused.
    EXPECT_EQ(control.AddWord(7, "word"), 1);
    EXPECT_EQ(control.AddWord(8, "Wax"), 0); // W is taken
    // Refused calls must leave nothing behind: Q, X and the id 4 are still free for "Quit" and
    // "xy" below.
    EXPECT_EQ(control.AddWord(-1, "quit"), 0);
    EXPECT_EQ(control.AddWord(3, ""), 0);
    EXPECT_EQ(control.AddWord(4, "x"), 0);
    EXPECT_EQ(control.AddWord(5, "1abc"), 0);
    EXPECT_EQ(control.AddWord(9, "Quit"), 1);
    EXPECT_EQ(control.AddWord(4, "xy"), 1);
    // Strong focus lets the control take the keyboard by click as well as by Tab.
    EXPECT_EQ(control.focusPolicy(), Qt::StrongFocus);
}

TEST_F(DibControls, TypedWordsAndSpecialKeysNotifyTheParent)
{
    QWidget parent;
    auto* control = new CDibCmdCtrl(&parent);
    control->ControlId = 1203;
    control->AddWord(7, "WORD");
    control->AddWord(9, "QUIT");
    QSignalSpy spy(control, &CDibCmdCtrl::Notified);
    // Qt's letter keys are numbered in sequence from Key_A, so the distance from 'A' picks the
    // key. The text may hold capital letters A to Z only.
    const auto type = [&](const char* keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(control, Qt::Key(Qt::Key_A + (*k - 'A')), modifiers);
    };
    const auto last = [&] {
        // takeLast also removes the entry, so the next count covers new notifications only.
        const QList<QVariant> args = spy.takeLast();
        return std::tuple {args[0].toInt(), args[1].toInt(), args[2].toInt()};
    };

    type("WOR");
    EXPECT_EQ(spy.count(), 0);
    type("D");
    ASSERT_EQ(spy.count(), 1);
    // The arguments are the control's id, 1 for a finished word, and the id given to AddWord.
    EXPECT_EQ(last(), std::tuple(1203, 1, 7));

    type("WOQ");      // the Q starts QUIT
    EXPECT_EQ(spy.count(), 0);
    type("UIT", Qt::ShiftModifier); // keys, not text
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(last(), std::tuple(1203, 1, 9));
    type("WWORD");    // the second W is a new start
    ASSERT_EQ(spy.count(), 1);
    // This notification was counted but not taken, so it is cleared before the next check.
    spy.clear();
    type("D");        // a finished word starts nothing
    EXPECT_EQ(spy.count(), 0);

    // Special keys notify with 2 in place of 1, and with the key's code where a word's id would
    // be.
    const struct {
        Qt::Key key;
        int code;
    } specials[] = {{Qt::Key_Print, 44}, {Qt::Key_ScrollLock, 145}, {Qt::Key_MediaPlay, 250}, {Qt::Key_Zoom, 251}};
    for (const auto& s : specials) {
        QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
        // sendEvent delivers the press before it returns, so the count can be checked straight
        // away.
        QCoreApplication::sendEvent(control, &press);
        ASSERT_EQ(spy.count(), 1) << s.code;
        EXPECT_EQ(last(), std::tuple(1203, 2, s.code));
    }
    // A digit is neither part of a word nor a special key.
    QTest::keyClick(control, Qt::Key_5);
    EXPECT_EQ(spy.count(), 0);

    CDibCmdCtrl alone;
    QSignalSpy aloneSpy(&alone, &CDibCmdCtrl::Notified);
    // Without a parent there is nobody to notify: the call returns 0 and no signal goes out.
    EXPECT_EQ(alone.Notify(2, 44), 0);
    EXPECT_EQ(aloneSpy.count(), 0);
}

} // namespace
