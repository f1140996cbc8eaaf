// Meshes and their ray test, wireframe bodies, gobos and their library, the
// open gobo, and the outline composer that cuts beams.
#include "visualiser/FileTypes.h"
#include "visualiser/Gobo.h"
#include "visualiser/OutlineComposer.h"

#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace stagora::vis {
namespace {

// Checks the geometry that beams are made from, without a device or a picture: meshes and their
// ray test, the binary and text forms of meshes, bodies and gobos, the gobo library, and the
// clipping of outlines. Small hand-made shapes go in, so expected values can be worked out by
// hand. A gobo's faces become an outline of flagged points, and the composer cuts such an outline
// against a chain of clip lines, one stage per line. Readers are given damaged input too and must
// refuse it without leaving a half-read object. File types and the open gobo are shared state, so
// the tests that use them set them up first.
CSceneMesh Square(double z, std::uint32_t colour = 0x0000FF)
{
    CSceneMesh mesh;
    mesh.Vertices = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
    CMeshFace face;
    face.Indices = {0, 1, 2, 3};
    face.Normal = {0, 0, 1};
    face.PlaneD = -z;
    face.FaceColour = colour;
    mesh.Faces = {face};
    return mesh;
}

COutlinePoint P(double x, double y, std::uint32_t code = 0)
{
    COutlinePoint p;
    p.X = x;
    p.Y = y;
    p.Code = code;
    return p;
}

// Only the first point is flagged as the start of a polygon, with colour 0. The order of the
// points matters when the polygon is used for clipping, because the left side of each edge is
// kept.
COutline Polygon(std::initializer_list<std::pair<double, double>> points)
{
    COutline o;
    bool first = true;
    for (auto [x, y] : points) {
        o.AddPoint(P(x, y, first ? kOutlineStart | kOutlineColour : 0));
        first = false;
    }
    return o;
}

// Read off the table: the first number is held to 0 to 16 and gives the marks, the second is held
// to at most 32, and their product is the number of points. So 20 and 40 give 16 x 32 = 512 points
// with 16 marks. Without marks the second number alone counts, and a result too small for a
// polygon is raised to at least 3.
TEST(OpenGobo, CircleSizesMarksAndOrder)
{
    const struct {
        std::int32_t a, b, points, marks;
    } cases[] = {{6, 3, 18, 6}, {0, 1, 3, 0}, {1, 1, 4, 1}, {20, 40, 512, 16}, {2, 1, 4, 2}, {3, 0, 3, 3},
                 {0, 99, 32, 0}, {-4, 5, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        CGoboShape shape;
        // Set before the build to show that rebuilding replaces the circle but leaves colour and
        // layer alone.
        shape.MeshColour = 0x123456;
        shape.Layer = 4;
        shape.BuildOpenGobo(c.a, c.b);
        ASSERT_EQ(shape.VertexCount(), c.points);
        ASSERT_EQ(shape.FaceCount(), 1);
        EXPECT_EQ(shape.MarkCount, c.marks);
        EXPECT_EQ(shape.MeshColour, 0x123456u);
        EXPECT_EQ(shape.Layer, 4);
        const CMeshFace& face = shape.Faces[0];
        EXPECT_EQ(face.FaceColour, 0xFFFFFFu);
        EXPECT_EQ(face.Normal.z, 1.0);
        ASSERT_EQ(face.IndexCount(), c.points);
        // The face runs counter-clockwise from the bottom, every point once.
        for (int k = 0; k < c.points; ++k) {
            // Goes through the face's indices, because the vertices themselves are not in circle
            // order: the marked ones are stored first.
            const CVector3& v = shape.Vertices[std::size_t(face.Indices[std::size_t(k)])];
            // Point 0 is at (0, -1), and a quarter of the way round the circle reaches (1, 0).
            const double angle = 2 * M_PI * k / c.points;
            EXPECT_NEAR(v.x, std::sin(angle), 1e-9) << k;
            EXPECT_NEAR(v.y, -std::cos(angle), 1e-9) << k;
            EXPECT_EQ(v.z, -1.0);
        }
    }
    CGoboShape six;
    six.BuildOpenGobo(6, 3);
    // Marked vertex i is point 3i: 0, 3, 6, 9, 12, 15 of 18.
    for (int i = 0; i < 6; ++i) {
        // For i = 1 this is point 3 of 18, or 60 degrees, which gives (0.866, -0.5).
        const double angle = 2 * M_PI * (3 * i) / 18;
        EXPECT_NEAR(six.Vertices[std::size_t(i)].x, std::sin(angle), 1e-9);
        EXPECT_NEAR(six.Vertices[std::size_t(i)].y, -std::cos(angle), 1e-9);
    }
    EXPECT_NEAR(six.Vertices[0].x, 0.0, 1e-12);
    EXPECT_NEAR(six.Vertices[0].y, -1.0, 1e-12);
}

// OpenGobo and OpenOutline return shared objects that RebuildOpenGobo replaces together; 6 x 3
// gives 18 points, and 0 with 8 gives 8.
TEST(OpenGobo, OutlineIsRebuiltWithTheSettings)
{
    RebuildOpenGobo(6, 3);
    EXPECT_EQ(OpenGobo().ShapeName, "< OPEN >");
    EXPECT_EQ(OpenOutline().GetCount(), 18);
    RebuildOpenGobo(0, 8);
    EXPECT_EQ(OpenOutline().GetCount(), 8);
}

TEST(GoboOutline, FacesBecomePolygonsWithColourAndRayFlags)
{
    CGoboShape shape;
    shape.Vertices = {{0.5, 0, -1}, {0, 0.5, -1}, {-0.5, 0, -1}, {0, -0.5, -1}, {0.25, 0.25, -1}};
    CMeshFace a, b, empty;
    a.Indices = {0, 1, 2};
    a.FaceColour = 0x00FF00;
    b.Indices = {3, 4, 2};
    b.FaceColour = 0x0000FF;
    // The face without points adds nothing: 3 + 0 + 3 points come out, and the second polygon
    // starts at index 3.
    shape.Faces = {a, empty, b};
    // Vertices 0 and 1 are the marked ones. The ray flag goes by vertex number and not by place in
    // the face, so the second face gets none.
    shape.MarkCount = 2;

    COutline copy;
    shape.AddToOutline(copy, 1, 0);
    ASSERT_EQ(copy.GetCount(), 6);
    const std::uint32_t start = kOutlineStart | kOutlineColour;
    const std::uint32_t codes[] = {0x00FF00 | start | kOutlineRay, 0x00FF00 | kOutlineRay, 0x00FF00,
                                   0x0000FF | start, 0x0000FF, 0x0000FF};
    // Vertex 2 belongs to both faces and is written out once for each.
    const int vertex[] = {0, 1, 2, 3, 4, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(copy.PointAt(i).Code, codes[i]) << i;
        EXPECT_EQ(copy.PointAt(i).X, shape.Vertices[std::size_t(vertex[i])].x) << i;
        EXPECT_EQ(copy.PointAt(i).Y, shape.Vertices[std::size_t(vertex[i])].y) << i;
        EXPECT_EQ(copy.PointAt(i).Z, -1.0);
    }
    // A quarter turn: (x, y) goes to (-y, x); (2, 0) doubles.
    COutline turned, doubled;
    // The two numbers act as a scaled cosine and sine: x' = a x - b y and y' = b x + a y. With 0
    // and 1, (0.5, 0) goes to (0, 0.5).
    shape.AddToOutline(turned, 0, 1);
    shape.AddToOutline(doubled, 2, 0);
    EXPECT_NEAR(turned.PointAt(0).X, 0.0, 1e-12);
    EXPECT_NEAR(turned.PointAt(0).Y, 0.5, 1e-12);
    EXPECT_NEAR(turned.PointAt(1).X, -0.5, 1e-12);
    EXPECT_NEAR(doubled.PointAt(4).X, 0.5, 1e-12);
}

TEST(MeshRay, HitsStopShortAndMustBeatTheBestSoFar)
{
    const CSceneMesh floor = Square(0.0);
    const CVector3 origin {0, 0, 10}, down {0, 0, -1};
    // A negative value means that nothing has been hit yet; otherwise a hit has to be nearer than
    // this.
    double best = -1;
    CVector3 hit;
    // Returns the index of the face hit, or -1. The plane is 10 away and the hit is pulled back by
    // 0.025, so best becomes 9.975 and the point lies just above the floor.
    EXPECT_EQ(floor.IntersectRay(origin, down, best, hit, 0), 0);
    EXPECT_NEAR(best, 9.975, 1e-12);
    EXPECT_NEAR(hit.x, 0, 1e-12);
    EXPECT_NEAR(hit.y, 0, 1e-12);
    EXPECT_NEAR(hit.z, 0.025, 1e-12);

    // A farther mesh cannot beat it; a nearer one does.
    EXPECT_EQ(Square(-2.0).IntersectRay(origin, down, best, hit, 0), -1);
    EXPECT_NEAR(best, 9.975, 1e-12);
    // From z = 10 to z = 3 is 7, less 0.025 gives 6.975, which beats 9.975.
    EXPECT_EQ(Square(3.0).IntersectRay(origin, down, best, hit, 0), 0);
    EXPECT_NEAR(best, 6.975, 1e-12);

    const struct {
        const char* what;
        CVector3 origin, direction;
    } misses[] = {
        {"parallel", {0, 0, 10}, {1, 0, 0}},
        {"in the plane", {0, 0, 0}, {1, 0, 0}},
        {"closer than 0.025", {0, 0, 0.02}, {0, 0, -1}},
        {"behind", {0, 0, -5}, {0, 0, -1}},
        {"beside the square", {1.5, 0, 10}, {0, 0, -1}},
        {"first face out of range", {3, 3, 10}, {0, 0, -1}},
    };
    for (const auto& m : misses) {
        double b = -1;
        // The last argument names the face to try first. The mesh has a single face, so 7 is out
        // of range and must do no harm.
        EXPECT_EQ(floor.IntersectRay(m.origin, m.direction, b, hit, 7), -1) << m.what;
        // A miss leaves the best distance as it was, so a search over several meshes can carry it
        // along.
        EXPECT_EQ(b, -1) << m.what;
    }
}

TEST(MeshRay, NearestOfSeveralFacesWins)
{
    CSceneMesh mesh = Square(0.0);
    CSceneMesh upper = Square(2.0);
    mesh.Vertices.insert(mesh.Vertices.end(), upper.Vertices.begin(), upper.Vertices.end());
    CMeshFace top = upper.Faces[0];
    // The second square's vertices were appended behind the first four, so its indices move up by
    // 4.
    top.Indices = {4, 5, 6, 7};
    mesh.Faces.push_back(top);
    // Whichever face is tried first, the upper one at z = 2 has to win: the first face only sets a
    // distance for the other to beat.
    for (std::int32_t first : {0, 1}) {
        double best = -1;
        CVector3 hit;
        EXPECT_EQ(mesh.IntersectRay({0.5, 0.5, 10}, {0, 0, -1}, best, hit, first), 1) << first;
        EXPECT_NEAR(hit.z, 2.025, 1e-12);
    }
}

TEST(MeshRecords, ReadBackAndRefuseIndicesBeyondTheVertices)
{
    CSceneMesh mesh = Square(1.5);
    mesh.MeshColour = 0x102030;
    mesh.Layer = 6;
    mesh.Faces[0].FaceFlag = 3;
    CArchiveWriter out;
    mesh.Serialize(out);
    // A 16-byte head, four vertices of three doubles, 41 bytes for the face and four 32-bit
    // indices: 16 + 96 + 41 + 16 = 169 bytes.
    ASSERT_EQ(out.Bytes().size(), 16u + 4 * 24 + 41 + 4 * 4);
    CSceneMesh back;
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(back.Serialize(in));
    ASSERT_EQ(back.VertexCount(), 4);
    ASSERT_EQ(back.FaceCount(), 1);
    EXPECT_EQ(back.MeshColour, 0x102030u);
    EXPECT_EQ(back.Layer, 6);
    EXPECT_EQ(back.Faces[0].FaceFlag, 3);
    EXPECT_EQ(back.Faces[0].PlaneD, -1.5);
    EXPECT_EQ(back.Faces[0].Indices, (std::vector<std::int32_t> {0, 1, 2, 3}));

    // 4 is the first index past the four vertices, and -1 covers the negative side.
    for (std::int32_t bad : {4, -1}) {
        auto bytes = out.Bytes();
        // The record ends with the face's last index, which the loop overwrites low byte first.
        const std::size_t lastIndex = bytes.size() - 4;
        for (int i = 0; i < 4; ++i)
            bytes[lastIndex + std::size_t(i)] = std::uint8_t(std::uint32_t(bad) >> (8 * i));
        // Starts with a valid square, so the zero counts below show that a refused record empties
        // the mesh.
        CSceneMesh damaged = Square(0);
        CArchiveReader din(bytes);
        EXPECT_FALSE(damaged.Serialize(din)) << bad;
        EXPECT_EQ(damaged.VertexCount(), 0);
        EXPECT_EQ(damaged.FaceCount(), 0);
    }

    CWireframeBody body;
    body.FixedVertices = {{0, 0, 0}, {1, 0, 0}};
    body.FixedEdges = {{0, 1}};
    body.MovingVertices = {{0, 0, 1}};
    body.BodyColour = 0x808080;
    CArchiveWriter bodyOut;
    body.Serialize(bodyOut);
    // A 24-byte head, two fixed vertices, an edge of two 32-bit indices and one moving vertex: 24
    // + 48 + 8 + 24 = 104 bytes.
    ASSERT_EQ(bodyOut.Bytes().size(), 24u + 2 * 24 + 8 + 24);
    CWireframeBody bodyBack;
    CArchiveReader bodyIn(bodyOut.Bytes());
    ASSERT_TRUE(bodyBack.Serialize(bodyIn));
    EXPECT_EQ(bodyBack.FixedEdges.size(), 1u);
    EXPECT_EQ(bodyBack.MovingVertices.size(), 1u);
    auto bad = bodyOut.Bytes();
    bad[24 + 48 + 4] = 2; // second end of the fixed edge: vertex 2 of 2
    CArchiveReader badIn(bad);
    EXPECT_FALSE(bodyBack.Serialize(badIn));
    EXPECT_TRUE(bodyBack.FixedVertices.empty());
}

TEST(MeshText, FormsReadWithTheirDefaults)
{
    // One face, four vertices and the colour as red, green, blue. No layer follows, so it becomes
    // 1, and the face line stops after its indices, so it has no colour of its own.
    std::istringstream meshText("1,4,255,0,0\r\n"
                                "-1,-1,0.5\n1,-1,0.5\n1,1,0.5\n-1,1,0.5\n"
                                "4,1,0,0,1,-0.5,0,1,2,3\n");
    CTextLineReader meshLines(meshText);
    CSceneMesh mesh;
    ASSERT_TRUE(mesh.ReadText(meshLines));
    EXPECT_EQ(mesh.Layer, 1);
    EXPECT_EQ(mesh.MeshColour, 0x0000FFu);
    ASSERT_EQ(mesh.FaceCount(), 1);
    EXPECT_EQ(mesh.Faces[0].FaceColour, 0x0000FFu); // the mesh's when absent
    EXPECT_EQ(mesh.Faces[0].PlaneD, -0.5);
    EXPECT_EQ(mesh.Vertices[2].z, 0.5);

    // A gobo's text begins with the number of marks. Here the head has a sixth number, the layer,
    // and the face line ends with its own colour, which wins over the mesh's 1, 2, 3.
    std::istringstream shapeText("2\n1,3,1,2,3,8\n0,0,0\n1,0,0\n0,1,0\n"
                                 "3,0,0,0,1,0,0,1,2,0,255,0\n");
    CTextLineReader shapeLines(shapeText);
    CGobo gobo;
    // Set beforehand to show that the text form, which names no file, clears it.
    gobo.GoboFile = "x.bmp";
    ASSERT_TRUE(gobo.ReadText(shapeLines));
    EXPECT_EQ(gobo.ShapeName, "Gobo");
    EXPECT_EQ(gobo.MarkCount, 2);
    EXPECT_EQ(gobo.Layer, 8);
    EXPECT_EQ(gobo.Vertices[2].y, 1.0);
    EXPECT_EQ(gobo.Faces[0].FaceColour, 0x00FF00u);
    EXPECT_EQ(gobo.GoboFile, "");

    // Lines missing at the end: zeros and a face without points.
    std::istringstream cut("1,2,0,0,0\n5,5,5\n");
    CTextLineReader cutLines(cut);
    // Reads into the mesh filled above: the old content is replaced, and what the text lacks is
    // zero.
    ASSERT_TRUE(mesh.ReadText(cutLines));
    EXPECT_EQ(mesh.Vertices[1].x, 0.0);
    EXPECT_EQ(mesh.Faces[0].IndexCount(), 0);

    // Two vertices, but the triangle asks for vertex 2. The mesh is refused and left without
    // faces.
    std::istringstream badIndex("1,2,0,0,0\n0,0,0\n1,1,1\n3,0,0,0,1,0,0,1,2\n");
    CTextLineReader badLines(badIndex);
    EXPECT_FALSE(mesh.ReadText(badLines));
    EXPECT_EQ(mesh.FaceCount(), 0);

    std::istringstream empty("");
    CTextLineReader none(empty);
    // With no first line at all the read fails before anything is replaced, so the old square
    // survives, unlike after a bad index.
    CSceneMesh kept = Square(0);
    EXPECT_FALSE(kept.ReadText(none));
    EXPECT_EQ(kept.VertexCount(), 4);

    std::istringstream bodyText("2,1,0,0,10,20,30\n0,0,0\n0,0,1.25\n0,1\n");
    CTextLineReader bodyLines(bodyText);
    CWireframeBody body;
    ASSERT_TRUE(body.ReadText(bodyLines));
    EXPECT_EQ(body.Layer, 1);
    // 10, 20, 30 are red, green and blue; red goes into the low byte, giving 0x1E140A.
    EXPECT_EQ(body.BodyColour, 0x1E140Au);
    EXPECT_EQ(body.FixedVertices[1].z, 1.25);
    ASSERT_EQ(body.FixedEdges.size(), 1u);
    EXPECT_EQ(body.FixedEdges[0].to, 1);
    EXPECT_TRUE(body.MovingVertices.empty());
}

// Gives each test an empty library and its own gobo folder. The file types are shared, so they are
// freed before being set up and again at the end.
class GoboLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeFileTypes();
        InitVisualiserFileTypes(kVisualiserFileTypes);
        SetTypeFolder(kGoboFileType, folder.path());
    }
    void TearDown() override { FreeFileTypes(); }

    void Add(const std::string& name)
    {
        auto gobo = std::make_unique<CGobo>();
        gobo->ShapeName = name;
        // The library owns the gobo from here on and puts it in its sorted place.
        library.Insert(std::move(gobo));
    }

    test::TempFolder folder;
    CGoboLibrary library;
};

TEST_F(GoboLibraryTest, UniqueNames)
{
    Add("Star");
    Add("Star.01");
    // The name is trimmed first; as "Star" and "Star.01" are both taken, the next free number is
    // 02. The name is only returned and not added, so the later calls see the same library.
    EXPECT_EQ(library.MakeUniqueName("  Star  "), "Star.02");
    EXPECT_EQ(library.MakeUniqueName("star"), "star"); // case counts here
    EXPECT_EQ(library.MakeUniqueName("Moon"), "Moon");
    EXPECT_EQ(library.MakeUniqueName(""), "- New Gobo");
    Add("- New Gobo");
    // A blank name trims to nothing and gets the default name, which now needs a number as well.
    EXPECT_EQ(library.MakeUniqueName(" "), "- New Gobo.01");
    EXPECT_EQ(library.FindByName("STAR"), nullptr);
    ASSERT_NE(library.FindByName("Star.01"), nullptr);
}

TEST_F(GoboLibraryTest, SortedByNameWithoutRegardToCase)
{
    for (const char* name : {"beta", "Alpha", "alpha", "Gamma", "Beta"})
        Add(name);
    std::vector<std::string> order;
    for (auto* e = library.Head(); e; e = e->Next())
        order.push_back(static_cast<CGobo*>(e)->ShapeName);
    // Names that differ only in case still have a fixed order, capitals first: "Beta" comes before
    // "beta" although it was added last.
    EXPECT_EQ(order, (std::vector<std::string> {"Alpha", "alpha", "Beta", "beta", "Gamma"}));
}

TEST_F(GoboLibraryTest, RecordsKeepTheFileRelativeToTheGoboFolder)
{
    CGobo star;
    star.BuildOpenGobo(0, 5);
    star.ShapeName = "Star";
    star.Category = "Shapes";
    // A leading folder of this form is dropped when the record is read back, and "star.bmp"
    // remains.
    star.GoboFile = "/HIGHLIGHT\\star.bmp";
    CGobo unnamed;
    unnamed.ShapeName = "";
    // A path inside the gobo folder is stored relative to it, so it becomes "sub/dots.bmp".
    unnamed.GoboFile = folder.path() + "/sub/dots.bmp";
    CArchiveWriter out;
    // A library record starts with the number of gobos, followed by the gobos themselves.
    out.WriteI32(2);
    star.Serialize(out);
    unnamed.Serialize(out);

    // Shows that reading replaces the library's content instead of adding to it.
    Add("old");
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(library.Serialize(in));
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.FindByName("old"), nullptr);
    CGobo* back = library.FindByName("Star");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GoboFile, "star.bmp");
    EXPECT_EQ(back->Category, "Shapes");
    EXPECT_EQ(back->VertexCount(), 5);
    // A gobo stored without a name comes back as "Gobo".
    CGobo* named = library.FindByName("Gobo");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GoboFile, "sub/dots.bmp");

    // A copy is whole and independent of its source.
    CGobo copy(*back);
    back->Vertices.clear();
    EXPECT_EQ(copy.VertexCount(), 5);
    EXPECT_EQ(copy.Category, "Shapes");
}

TEST_F(GoboLibraryTest, MutatedRecordsNeverCrash)
{
    CGobo gobo;
    gobo.BuildOpenGobo(3, 2);
    gobo.ShapeName = "Ring";
    gobo.GoboFile = "ring.bmp";
    CArchiveWriter out;
    out.WriteI32(1);
    gobo.Serialize(out);
    const std::string good(out.Bytes().begin(), out.Bytes().end());
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 rng(74);
    for (int i = 0; i < 3000; ++i) {
        const std::string bad = test::MutateBytes(good, rng);
        const std::vector<std::uint8_t> bytes(bad.begin(), bad.end());
        CArchiveReader in(bytes);
        // Either answer is accepted. If a damaged record is taken, its gobos must still be usable,
        // so each is turned into an outline, which follows the face indices into the vertices.
        if (library.Serialize(in)) {
            for (auto* e = library.Head(); e; e = e->Next()) {
                COutline outline;
                static_cast<CGobo*>(e)->AddToOutline(outline, 1, 0);
            }
        }
    }
}

// Going from a to b, the side on the left stays, and points on the line itself count as kept. So
// (-1, -1) to (1, -1) keeps y >= -1, and (1, 0) to (-1, 0) keeps y <= 0.
TEST(OutlineComposer, SingleEdgesKeepTheirLeftSide)
{
    const struct {
        COutlinePoint a, b;
        double y;
        bool kept;
    } cases[] = {
        {P(-1, -1), P(1, -1), -1.0, true},  {P(-1, -1), P(1, -1), -0.5, true},
        {P(-1, -1), P(1, -1), -1.5, false}, {P(1, 0), P(-1, 0), -0.5, true},
        {P(1, 0), P(-1, 0), 0.0, true},     {P(1, 0), P(-1, 0), 0.5, false},
    };
    for (const auto& c : cases) {
        COutlineComposer composer;
        composer.AddClipLine(c.a, c.b);
        // The three points share one y, so the polygon is kept or dropped as a whole and
        // CutOutline returns 3 or 0.
        COutline input = Polygon({{0.1, c.y}, {0.2, c.y}, {0.15, c.y}}), output;
        EXPECT_EQ(composer.CutOutline(input, output) == 3, c.kept) << c.a.Y << " " << c.y;
    }
}

TEST(OutlineComposer, SquareCutThroughItsCentre)
{
    COutlineComposer composer;
    composer.AddClipLine(P(1, 0), P(-1, 0)); // keeps y <= 0
    COutline square = Polygon({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}), output;
    // Marks the corner (0.5, -0.5). The edge leaving it is cut at (0.5, 0), and that new point
    // takes over the mark; the crossing at (-0.5, 0) has none.
    square.PointAt(1).Code |= kOutlineRay;
    ASSERT_EQ(composer.CutOutline(square, output), 4);
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(output.PointAt(i).Y, 1e-12);
        if (std::fabs(output.PointAt(i).Y) < 1e-12) {
            ++crossings;
            EXPECT_NEAR(std::fabs(output.PointAt(i).X), 0.5, 1e-12);
            // The crossing after the ray-marked corner carries its mark.
            EXPECT_EQ(bool(output.PointAt(i).Code & kOutlineRay), output.PointAt(i).X > 0);
        }
    }
    EXPECT_EQ(crossings, 2);
    // Cutting must leave a well-formed polygon: a single start flag, on the first point that comes
    // out.
    EXPECT_EQ(output.PointAt(0).Code & (kOutlineStart | kOutlineColour), kOutlineStart | kOutlineColour);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(output.PointAt(i).Code & kOutlineStart, 0u) << i;

    // The same chain again: a second polygon outside is dropped, the first kept.
    COutline two = Polygon({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    // The second polygon starts at x = 0 and has y >= 0.5 throughout, wholly on the dropped side.
    for (auto [x, y] : {std::pair {0.0, 0.5}, {0.5, 0.9}, {-0.5, 0.9}})
        two.AddPoint(P(x, y, x == 0.0 ? kOutlineStart : 0));
    EXPECT_EQ(composer.CutOutline(two, output), 4);
    COutline outside = Polygon({{0.0, 0.5}, {0.5, 0.9}, {-0.5, 0.9}});
    // The output still holds four points from the last cut and has to come back empty.
    EXPECT_EQ(composer.CutOutline(outside, output), 0);
    EXPECT_EQ(output.GetCount(), 0);
}

TEST(OutlineComposer, ScaledOutlinesAndEmptyChains)
{
    COutlineComposer composer;
    COutline input = Polygon({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), output;
    output.AddPoint(P(9, 9));
    // A composer without stages yields nothing instead of passing the input through, and the point
    // left in output is removed.
    EXPECT_EQ(composer.CutOutline(input, output), 0);
    EXPECT_EQ(output.GetCount(), 0);

    // Two points enclose no area, so no stage is added.
    composer.AddScaledOutline(Polygon({{0, 0}, {1, 0}}), 0.5);
    EXPECT_EQ(composer.StageCount(), 0);

    CGoboShape open;
    open.BuildOpenGobo(6, 3);
    COutline openOutline;
    open.AddToOutline(openOutline, 1, 0);
    composer.AddScaledOutline(openOutline, 0.5);
    // Each edge of the 18-sided outline becomes one clip line.
    EXPECT_EQ(composer.StageCount(), 18);
    // The square reaches out to 2 and encloses the whole clip shape, so the result is that shape
    // itself: 18 corners at radius 1 x 0.5.
    ASSERT_EQ(composer.CutOutline(input, output), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_NEAR(std::hypot(output.PointAt(i).X, output.PointAt(i).Y), 0.5, 1e-9) << i;

    composer.Clear();
    EXPECT_EQ(composer.StageCount(), 0);
    EXPECT_EQ(composer.CutOutline(input, output), 0);
}

} // namespace
} // namespace stagora::vis
