// The preview control's layout and painting, and the off-screen drawing context.

#include "BmpBuilder.h"
#include "DibFixture.h"
#include "support/TempFolder.h"
#include "visualiser/formats/DibPreviewCtrl.h"

#include <QImage>

using namespace stagora::vis;

namespace {

// Adds a folder of grey test pictures to the bitmap fixture. The control takes its picture by file
// name, so these tests write real files.
class DibPreviewTest : public test::DibFixture {
protected:
    QString bitmap(int width, int height)
    {
        test::Bmp b;
        b.width = width;
        b.height = height;
        b.bitCount = 24;
        // Each byte is 0x80, padding included, so the picture is an even mid grey that the grabbed
        // pixels can be compared with.
        b.rows = std::string(size_t(RowBytes(width, 24)) * size_t(height), '\x80');
        // The name comes from the size, so asking for the same size again rewrites the same file.
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + ".bmp";
        folder.write(name, b.file());
        return QString::fromStdString(folder.file(name));
    }
    stagora::test::TempFolder folder;
};

} // namespace

TEST_F(DibPreviewTest, PicturesFitCentredWithTheirProportions)
{
    CDibPreviewCtrl control;
    control.resize(100, 100);
    control.show();
    control.SetFile(bitmap(200, 100));
    // 200 x 100 is halved to 100 x 50 to fit the width, and the 50 spare rows are shared: 25 above
    // and 25 below.
    EXPECT_EQ(control.pictureRect(), QRect(0, 25, 100, 50));
    EXPECT_EQ(control.GetImageSize(), QSize(200, 100));
    EXPECT_EQ(control.GetBitCount(), 24);
    QString type;
    EXPECT_EQ(control.GetTypeText(type), 1);
    EXPECT_EQ(type, "BMP");

    control.SetFile(bitmap(100, 100));
    EXPECT_EQ(control.pictureRect(), QRect(0, 0, 100, 100));

    // A sunken inner edge hugs the fitted picture.
    control.SetFile(bitmap(200, 100));
    control.SetFrameStyle(0x70);
    // The edge takes two pixels on each side, leaving a width of 96 and so a height of 48. With
    // the edge that is 52 rows, centred from (100 - 52) / 2 = 24; the picture starts at 2,26.
    EXPECT_EQ(control.pictureFrameRect(), QRect(0, 24, 100, 52));
    EXPECT_EQ(control.pictureRect(), QRect(2, 26, 96, 48));
    const QImage shot = control.grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0x80, 0x80, 0x80));
    // Row 24 is the first row of the edge and must differ from the background; row 10 lies above
    // the frame and must still show it.
    EXPECT_NE(shot.pixelColor(50, 24), control.palette().color(QPalette::Button));
    EXPECT_EQ(shot.pixelColor(50, 10), control.palette().color(QPalette::Button));
}

TEST_F(DibPreviewTest, FilesThatAreNoBitmapShowNothingAndSayNothing)
{
    folder.write("notes.txt", "not a picture at all, but long enough to be read");
    CDibPreviewCtrl control(nullptr, 0x100);
    control.resize(40, 40);
    control.SetFile(QString::fromStdString(folder.file("notes.txt")));
    // Starts filled, so that an empty text afterwards shows that the failed call cleared it.
    QString type = "x";
    EXPECT_EQ(control.GetTypeText(type), 0);
    EXPECT_TRUE(type.isEmpty());
    EXPECT_EQ(control.GetImageSize(), QSize(0, 0));
    EXPECT_TRUE(prompts.log.empty());
    // The fixture switched reports on; a failed preview must stay silent and still leave them on.
    EXPECT_TRUE(DibErrorReports());
    // With bit 8 the empty picture area shows a cross: its diagonal is drawn.
    const QImage shot = control.grab().toImage();
    EXPECT_NE(shot.pixelColor(20, 20), control.palette().color(QPalette::Button));
    // In a 40 x 40 control the diagonals cross column 30 near rows 9 and 30, so row 5 lies clear
    // of both.
    EXPECT_EQ(shot.pixelColor(30, 5), control.palette().color(QPalette::Button));
}

TEST_F(DibPreviewTest, MemoryContextWithoutTemplateIsWhiteMonochrome)
{
    CMemoryDC dc(nullptr, 30, 20);
    EXPECT_EQ(dc.image().size(), QSize(30, 20));
    EXPECT_EQ(dc.image().format(), QImage::Format_Mono);
    // The last pixel of the image is checked, so a fill that stops short of the far corner is
    // caught.
    EXPECT_EQ(dc.image().pixelColor(29, 19), QColor(Qt::white));

    QImage screen(10, 10, QImage::Format_ARGB32);
    QPainter screenDc(&screen);
    screenDc.scale(2, 2);
    CMemoryDC colour(&screenDc, 30, 20);
    EXPECT_EQ(colour.image().format(), QImage::Format_ARGB32);
    // The size is given in the template's units: at a scale of 2, 30 x 20 becomes 60 x 40 pixels.
    // The transform is carried over too, so both contexts take the same coordinates.
    EXPECT_EQ(colour.image().size(), QSize(60, 40));
    EXPECT_EQ(colour.dc().transform(), screenDc.transform());
}
