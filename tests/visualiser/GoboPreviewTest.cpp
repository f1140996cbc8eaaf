// The two small pictures of a gobo, drawn into an image.
#include "visualiser/Gobo.h"
#include "visualiser/ui/GoboPreview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace stagora::vis {
namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(GoboPreview, LibraryGoboOnABlackDiscWithAGreyRing)
{
    CGobo gobo;
    gobo.Vertices = {{-0.5, 0, 0}, {0.5, 0, 0}, {0.5, 2, 0}};
    CMeshFace face;
    face.Indices = {0, 1, 2};
    face.FaceColour = 0x0000FF; // red
    gobo.Faces = {face};

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPreview(painter, gobo, 0, 0, 33, 33);
    painter.end();

    // Centre (16, 16), radius 15.
    EXPECT_EQ(At(image, 16, 20), 0x000000u);
    EXPECT_EQ(At(image, 16, 31), 0x808080u);
    EXPECT_EQ(At(image, 1, 16), 0x808080u);
    EXPECT_EQ(At(image, 16, 32), 0xFFFFFFu);
    EXPECT_EQ(At(image, 2, 2), 0xFFFFFFu);
    // The face: (-0.5, 0) to (0.5, 0) along y = 16; its far corner held to
    // the rim at y = 1.
    EXPECT_EQ(At(image, 16, 16), 0xFF0000u);
    EXPECT_EQ(At(image, 23, 1), 0xFF0000u);
}

TEST(GoboPreview, ShapeOutlineInWhiteWithGreenMarks)
{
    CGoboShape shape;
    shape.BuildOpenGobo(1, 4); // marked vertex 0 at the bottom
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    DrawOutlinePreview(painter, shape, 0, 0, 21, 21, true);
    painter.end();
    // Centre (10, 10), radius 9: a diamond through (10, 19), (18, 10), (9, 1)
    // and (1, 10): the circle's angle step is a hair short of a quarter turn,
    // and mapped points are truncated.
    EXPECT_EQ(At(image, 0, 0), 0x000000u);
    EXPECT_EQ(At(image, 18, 10), 0xFFFFFFu);
    EXPECT_EQ(At(image, 19, 10), 0x000000u);
    EXPECT_EQ(At(image, 9, 1), 0xFFFFFFu);
    EXPECT_EQ(At(image, 10, 14), 0x00FF00u); // the ray to the bottom point
    EXPECT_EQ(At(image, 10, 6), 0x000000u);
}

} // namespace
} // namespace stagora::vis
