/*
 * Fills an empty document with a complete demo show: gobo shapes, fixture patches, stage meshes,
 * placed spots, layer names and cameras. AuthorDemoScene runs the steps, and the helpers above it
 * build plain values or fill devices that already exist. Gobos go in first because the patches'
 * wheels look them up in the document by name. Patches and spots are tied by text, since the model
 * name given to a spot repeats a patch's name exactly. Angles are in radians once past Polar, y
 * points up, and colours are written blue, green, red from the high byte down.
 */
#include "visualiser/demo/DemoSceneAuthor.h"

#include "visualiser/SceneDocument.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace stagora::vis {

namespace {

constexpr double kPi = std::numbers::pi;

// A point in the plane of the gobo; the depth of -1 is added when it becomes a vertex.
struct Flat {
    double x, y;
};

// Degrees run counter-clockwise from the +x axis, so Polar(0.9, 90) is the point straight up at
// (0, 0.9), apart from rounding.
Flat Polar(double r, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {r * std::cos(a), r * std::sin(a)};
}

// --- Gobos: flat faces in the unit gate at z = -1 -----------------------------

class GoboDrawing {
public:
    explicit GoboDrawing(const char* name) { shape_.ShapeName = name; }

    // Appends one outline as a face with its own vertices; corners are not shared between faces.
    // The outline may be concave, as the star and the cross are. The normal is fixed at +z, so the
    // direction in which the points are listed does not change it.
    GoboDrawing& Face(const std::vector<Flat>& points, std::uint32_t colour = 0xFFFFFF)
    {
        CMeshFace face;
        face.Normal = {0.0, 0.0, 1.0};
        face.FaceColour = colour;
        for (const Flat& p : points) {
            // The count is read before the vertex is pushed, so it is the index that vertex is
            // about to get. Swapping the two steps would make each index one too high.
            face.Indices.push_back(shape_.VertexCount());
            shape_.Vertices.push_back({p.x, p.y, -1.0});
        }
        shape_.Faces.push_back(face);
        return *this;
    }
    // r is the distance from centre to corner, not to a side, and the first corner lies at the
    // angle turn. Square uses r 0.8 and turn 45, which puts its corners at about 0.566 on both
    // axes and its sides level.
    GoboDrawing& RegularPolygon(double cx, double cy, double r, int n, double turn = 0.0,
                                std::uint32_t colour = 0xFFFFFF)
    {
        std::vector<Flat> points;
        for (int k = 0; k < n; ++k) {
            const Flat p = Polar(r, turn + 360.0 * k / n);
            points.push_back({cx + p.x, cy + p.y});
        }
        return Face(points, colour);
    }
    // Rays go to the first face's corners, at most eight of them.
    CGoboShape Done()
    {
        // The first face added decides the marks, so drawing order matters in shapes of several
        // faces: Dots starts with its centre dot and Sun with its disc. Star has ten corners and
        // gets 8 marks, Triangle gets 3, and a drawing without faces gets 0.
        shape_.MarkCount = shape_.Faces.empty() ? 0 : std::min(shape_.Faces[0].IndexCount(), 8);
        shape_.MeshColour = 0xFFFFFF;
        return shape_;
    }

private:
    CGoboShape shape_;
};

// A finished shape with the file name and category that AuthorDemoScene copies onto the gobo. Both
// pointers refer to string literals, so the entry needs no storage for them.
struct GoboEntry {
    CGoboShape shape;
    const char* file;
    const char* category;
};

// Builds the gobo list in the order it will enter the document. The names given here are the ones
// the wheel lists in the patch builders must use, letter for letter.
std::vector<GoboEntry> DrawGobos()
{
    std::vector<GoboEntry> gobos;
    // Takes a reference because the drawing calls return the drawing itself, which lets a whole
    // chain be passed. Done hands back a copy of the shape, so the local drawing can go out of
    // scope afterwards.
    auto add = [&](GoboDrawing& drawing, const char* file, const char* category) {
        gobos.push_back({drawing.Done(), file, category});
    };

    {
        std::vector<Flat> star;
        // Ten corners 36 degrees apart make one turn. Even k gives a tip at radius 0.9, starting
        // straight up, and odd k a notch at 0.38.
        for (int k = 0; k < 10; ++k)
            star.push_back(Polar(k % 2 ? 0.38 : 0.9, 90.0 + 36.0 * k));
        GoboDrawing g("Star");
        add(g.Face(star), "star.bmp", "Shapes");
    }
    {
        GoboDrawing g("Triangle");
        add(g.RegularPolygon(0, 0, 0.85, 3, 90.0), "triangle.bmp", "Shapes");
    }
    {
        GoboDrawing g("Square");
        add(g.RegularPolygon(0, 0, 0.8, 4, 45.0), "square.bmp", "Shapes");
    }
    {
        GoboDrawing g("Hexagon");
        add(g.RegularPolygon(0, 0, 0.85, 6), "hexagon.bmp", "Shapes");
    }
    {
        GoboDrawing g("Diamond");
        add(g.Face({{0, -0.9}, {0.5, 0}, {0, 0.9}, {-0.5, 0}}), "diamond.bmp", "Shapes");
    }
    {
        // w is half the width of an arm and l half the full length, so the arms are 0.28 wide and
        // 1.7 long from end to end.
        const double w = 0.14, l = 0.85;
        GoboDrawing g("Cross");
        add(g.Face({{-w, -l}, {w, -l}, {w, -w}, {l, -w}, {l, w}, {w, w}, {w, l}, {-w, l}, {-w, w}, {-l, w},
                    {-l, -w}, {-w, -w}}),
            "cross.bmp", "Shapes");
    }
    {
        GoboDrawing g("Bars");
        for (int k = 0; k < 4; ++k) {
            const double x = -0.7 + 0.4 * k;
            // The half-height follows a circle of radius 0.9 flattened to each bar's centre line,
            // x + 0.1. The centres are -0.6, -0.2, 0.2 and 0.6, so the outer bars reach 0.9 * 0.8
            // = 0.72 and the inner ones about 0.88.
            const double h = 0.9 * std::sqrt(1.0 - (x + 0.1) * (x + 0.1));
            g.Face({{x, -h}, {x + 0.2, -h}, {x + 0.2, h}, {x, h}});
        }
        add(g, "bars.bmp", "Patterns");
    }
    {
        GoboDrawing g("Dots");
        g.RegularPolygon(0, 0, 0.18, 8);
        for (int k = 0; k < 6; ++k) {
            // Neighbouring centres on this circle are 0.58 apart, the same as their distance to
            // the middle dot. With a radius of 0.18 that leaves at least 0.22 between dots.
            const Flat c = Polar(0.58, 60.0 * k);
            g.RegularPolygon(c.x, c.y, 0.18, 8);
        }
        add(g, "dots.bmp", "Patterns");
    }
    {
        GoboDrawing g("Ring");
        for (int k = 0; k < 12; ++k) {
            const double a = 30.0 * k;
            // Each segment covers 24 of its 30 degrees, which leaves a 6 degree bridge between
            // neighbours. The order is inner, outer, outer, inner so that the outline does not
            // cross itself.
            g.Face({Polar(0.6, a + 3), Polar(0.88, a + 3), Polar(0.88, a + 27), Polar(0.6, a + 27)});
        }
        add(g, "ring.bmp", "Patterns");
    }
    {
        GoboDrawing g("Window");
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks the column and the high bit the row. Panes run from -0.6 to
            // -0.05 and from 0.05 to 0.6, leaving glazing bars 0.1 wide.
            const double x = k % 2 ? 0.05 : -0.6, y = k / 2 ? 0.05 : -0.6;
            g.Face({{x, y}, {x + 0.55, y}, {x + 0.55, y + 0.55}, {x, y + 0.55}});
        }
        add(g, "window.bmp", "Patterns");
    }
    {
        GoboDrawing g("Flower");
        for (int petal = 0; petal < 6; ++petal) {
            std::vector<Flat> points;
            const double turn = 60.0 * petal * kPi / 180.0;
            for (int k = 0; k < 10; ++k) {
                const double t = 2.0 * kPi * k / 10.0;
                // The petal is first an ellipse lying along the x axis, from 0.07 to 0.83, and is
                // then rotated about the gate's centre. Rotating first and shifting afterwards
                // would stack the petals side by side instead of around the middle.
                const double u = 0.45 + 0.38 * std::cos(t), v = 0.16 * std::sin(t);
                points.push_back({u * std::cos(turn) - v * std::sin(turn), u * std::sin(turn) + v * std::cos(turn)});
            }
            g.Face(points, 0xFF80FF);
        }
        add(g, "flower.bmp", "Nature");
    }
    {
        std::vector<Flat> moon;
        for (int k = 0; k <= 10; ++k)
            moon.push_back(Polar(0.85, -100.0 + 20.0 * k));
        // The inner edge goes back over the same angles in reverse, so the two arcs form one loop.
        // It is the outer arc squeezed to 0.45 in x and moved by -0.05: at the middle the outer
        // edge is at 0.85 and the inner at about 0.33, while heights stay equal and the tips
        // nearly meet.
        for (int k = 10; k >= 0; --k) {
            const Flat p = Polar(0.85, -100.0 + 20.0 * k);
            moon.push_back({p.x * 0.45 - 0.05, p.y});
        }
        GoboDrawing g("Moon");
        add(g.Face(moon), "moon.bmp", "Nature");
    }
    {
        GoboDrawing g("Sun");
        g.RegularPolygon(0, 0, 0.35, 12, 0.0, 0x40E0FF);
        for (int k = 0; k < 8; ++k) {
            const double a = 45.0 * k;
            g.Face({Polar(0.45, a - 8), Polar(0.9, a), Polar(0.45, a + 8)}, 0x40E0FF);
        }
        add(g, "sun.bmp", "Nature");
    }
    {
        GoboDrawing g("Spiral");
        for (int arm = 0; arm < 3; ++arm) {
            std::vector<Flat> outer, inner;
            // Over nine steps an arm turns 200 degrees while its outer edge grows from 0.15 to
            // 0.87 and its inner edge from 0.05 to 0.67. The inner edge runs 12 degrees ahead.
            for (int k = 0; k <= 8; ++k) {
                const double t = k / 8.0;
                const double a = 120.0 * arm + 200.0 * t;
                outer.push_back(Polar(0.15 + 0.72 * t, a));
                inner.push_back(Polar(0.05 + 0.62 * t, a + 12.0));
            }
            // Appending the inner edge backwards closes the arm into a strip. In forward order the
            // outline would jump from the tip back to the centre and cross itself.
            outer.insert(outer.end(), inner.rbegin(), inner.rend());
            g.Face(outer);
        }
        add(g, "spiral.bmp", "Patterns");
    }
    {
        // Scattered leaves of light, placed by hand.
        const struct {
            double x, y, r, turn;
        } leaves[] = {{-0.45, -0.5, 0.2, 10},  {0.1, -0.62, 0.16, 40}, {0.55, -0.35, 0.18, 75},
                      {-0.65, 0.05, 0.15, 20}, {-0.15, -0.1, 0.22, 55}, {0.4, 0.12, 0.17, 5},
                      {-0.4, 0.5, 0.18, 65},   {0.12, 0.55, 0.2, 30},  {0.62, 0.45, 0.12, 80}};
        GoboDrawing g("Breakup");
        // A leaf is a crooked four-sided shape: its corners lie at turn, +100, +190 and +280
        // degrees, with two long radii and two shortened to 0.6 and 0.7 of r.
        for (const auto& leaf : leaves)
            g.Face({{leaf.x + Polar(leaf.r, leaf.turn).x, leaf.y + Polar(leaf.r, leaf.turn).y},
                    {leaf.x + Polar(leaf.r * 0.6, leaf.turn + 100).x, leaf.y + Polar(leaf.r * 0.6, leaf.turn + 100).y},
                    {leaf.x + Polar(leaf.r, leaf.turn + 190).x, leaf.y + Polar(leaf.r, leaf.turn + 190).y},
                    {leaf.x + Polar(leaf.r * 0.7, leaf.turn + 280).x, leaf.y + Polar(leaf.r * 0.7, leaf.turn + 280).y}});
        add(g, "breakup.bmp", "Nature");
    }
    {
        std::vector<Flat> heart;
        for (int k = 0; k < 24; ++k) {
            // The angle starts at the notch on top, (0, 0.35), and moves clockwise, first to the
            // right. The half-width is 0.05 * 16 = 0.8 and the bottom point is at -0.85 + 0.1 =
            // -0.75.
            const double t = 2.0 * kPi * k / 24.0;
            const double s = std::sin(t);
            heart.push_back({0.05 * 16.0 * s * s * s,
                             0.05 * (13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) -
                                     std::cos(4 * t)) +
                                 0.1});
        }
        GoboDrawing g("Heart");
        add(g.Face(heart, 0x4040FF), "heart.bmp", "Shapes");
    }
    {
        GoboDrawing g("Tricolour");
        const std::uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
        for (int k = 0; k < 3; ++k) {
            // The centre and seven rim points make eight corners, the full number of marks. A
            // sector ends where the next begins: the first spans 90 to 210 degrees and the second
            // starts at 210.
            std::vector<Flat> sector {{0, 0}};
            for (int j = 0; j <= 6; ++j)
                sector.push_back(Polar(0.85, 90.0 + 120.0 * k + 20.0 * j));
            g.Face(sector, colours[k]);
        }
        add(g, "tricolour.bmp", "Colour");
    }
    return gobos;
}

// --- Scenery ---------------------------------------------------------------------

class MeshDrawing {
public:
    MeshDrawing(std::uint32_t colour, std::int32_t layer)
    {
        mesh_.MeshColour = colour;
        mesh_.Layer = layer;
    }

    // A flat face through the points, in order.
    MeshDrawing& Face(const std::vector<CVector3>& points)
    {
        CMeshFace face;
        face.FaceColour = mesh_.MeshColour;
        const CVector3 &a = points[0], &b = points[1], &c = points[2];
        const CVector3 u {b.x - a.x, b.y - a.y, b.z - a.z}, v {c.x - a.x, c.y - a.y, c.z - a.z};
        CVector3 n {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        face.Normal = n;
        // Chosen so that normal · p + PlaneD is 0 for points on the face. The cyclorama, facing +z
        // at z = -7.6, gets 7.6.
        face.PlaneD = -(n.x * a.x + n.y * a.y + n.z * a.z);
        for (const CVector3& p : points) {
            face.Indices.push_back(mesh_.VertexCount());
            mesh_.Vertices.push_back(p);
        }
        mesh_.Faces.push_back(face);
        return *this;
    }
    // An upright box.
    MeshDrawing& Box(double x0, double x1, double y0, double y1, double z0, double z1)
    {
        Face({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}});
        Face({{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}});
        Face({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}});
        Face({{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}});
        Face({{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}});
        Face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}});
        return *this;
    }
    CSceneMesh Done() const { return mesh_; }

private:
    CSceneMesh mesh_;
};

// Layer bits, named in the second layer table.
enum : std::int32_t {
    kStage = 1 << 0,
    kCyclorama = 1 << 1,
    kFloor = 1 << 2,
    kWallFront = 1 << 3,
    kRoof = 1 << 4,
    kWallLeft = 1 << 5,
    kWallRight = 1 << 6,
    kRaised = 1 << 7,
    kBar = 1 << 8,
};

// The stage floor is at y = 0 and runs from z = 6 at the front to -8 at the back, with the
// audience beyond on the +z side. The front wall leaves an opening 20 wide and 8.8 high, and the
// ground before the stage lies 1.2 lower.
std::vector<CSceneMesh> BuildScenery()
{
    std::vector<CSceneMesh> meshes;
    meshes.push_back(MeshDrawing(0x404850, kFloor).Face({{-12, 0, 6}, {12, 0, 6}, {12, 0, -8}, {-12, 0, -8}}).Done());
    meshes.push_back(MeshDrawing(0x303030, kStage)
                         .Face({{-12, -1.2, 6}, {12, -1.2, 6}, {12, 0, 6}, {-12, 0, 6}})
                         .Face({{-14, -1.2, 16}, {14, -1.2, 16}, {14, -1.2, 6}, {-14, -1.2, 6}})
                         .Done());
    meshes.push_back(MeshDrawing(0xE0C8B0, kCyclorama).Face({{-11, 0, -7.6}, {11, 0, -7.6}, {11, 9, -7.6}, {-11, 9, -7.6}}).Done());
    meshes.push_back(MeshDrawing(0x202020, kWallFront)
                         .Face({{-15, 0, 6}, {-10, 0, 6}, {-10, 10, 6}, {-15, 10, 6}})
                         .Face({{10, 0, 6}, {15, 0, 6}, {15, 10, 6}, {10, 10, 6}})
                         .Face({{-10, 8.8, 6}, {10, 8.8, 6}, {10, 10, 6}, {-10, 10, 6}})
                         .Done());
    meshes.push_back(MeshDrawing(0x181818, kRoof).Face({{-12, 10, -8}, {12, 10, -8}, {12, 10, 6}, {-12, 10, 6}}).Done());
    meshes.push_back(MeshDrawing(0x383838, kWallLeft).Face({{-12, 0, -8}, {-12, 0, 6}, {-12, 10, 6}, {-12, 10, -8}}).Done());
    meshes.push_back(MeshDrawing(0x383838, kWallRight).Face({{12, 0, 6}, {12, 0, -8}, {12, 10, -8}, {12, 10, 6}}).Done());
    meshes.push_back(MeshDrawing(0x506070, kRaised).Box(-7, -3, 0, 0.6, -5, -3).Done());
    meshes.push_back(MeshDrawing(0x506070, kRaised).Box(3, 7, 0, 0.6, -5, -3).Done());
    // The underside at 7.95 is where the scanner housings end: they are placed at y 7.45 and reach
    // 0.5 above their origin. Moving a bar means moving the spots hung below it.
    meshes.push_back(MeshDrawing(0x909090, kBar).Box(-8, 8, 7.95, 8.25, 2.85, 3.15).Done());
    meshes.push_back(MeshDrawing(0x909090, kBar).Box(-8, 8, 7.95, 8.25, -4.15, -3.85).Done());
    return meshes;
}

// --- Fixture types ---------------------------------------------------------------

void NameDevice(CDevice& device, const char* name) { device.SetName(name); }

// One 8-bit channel, relative to the fixture's start.
void OneChannel(CDmxChannel& channel, std::int16_t relative)
{
    channel.Mode = 2;
    channel.FirstChannel = relative;
    channel.SecondChannel = -1;
}

// Coarse and fine as one 16-bit value.
void WideChannel(CDmxChannel& channel, std::int16_t coarse, std::int16_t fine)
{
    channel.Mode = 7;
    channel.FirstChannel = fine;
    channel.SecondChannel = coarse;
}

struct NamedColour {
    const char* name;
    std::uint32_t colour;
};

// Frames one step of DMX apart from 0 on.
void Scroller(CColourDevice* device, const char* name, std::int16_t relative, std::initializer_list<NamedColour> colours,
              std::uint16_t step)
{
    auto* wheel = static_cast<CScrollerDevice*>(device);
    NameDevice(*wheel, name);
    OneChannel(*wheel, relative);
    std::vector<std::uint16_t> points;
    std::vector<CColourFrame> frames;
    for (const NamedColour& c : colours) {
        CColourFrame frame;
        // At most one byte less than the field is copied, so a longer name is cut and the last
        // byte keeps what the new frame had there.
        std::strncpy(frame.Name, c.name, sizeof frame.Name - 1);
        frame.Colour = c.colour;
        // The size is read before the frame is added, so the first frame starts at 0. Eight
        // colours at step 16 start at 0, 16 and so on to 112; the correction wheel's four at step
        // 32 start at 0, 32, 64 and 96.
        points.push_back(std::uint16_t(step * frames.size()));
        frames.push_back(frame);
    }
    wheel->SetTable(std::move(points), std::move(frames));
}

void CorrectionWheel(CColourDevice* device, std::int16_t relative)
{
    Scroller(device, "Correction wheel", relative,
             {{"Open", 0xFFFFFF}, {"Warm", 0x60B0FF}, {"Cool", 0xFFD0A0}, {"Lavender", 0xFF80C0}}, 32);
}

// An empty name skips the lookup and gives a slot with no gobo. A name the document does not know
// ends the same way, not present and with flags 0, but keeps its text. The slot holds the pointer
// that the document returns, so the gobos must be added beforehand.
CGoboSlot Slot(CfollowDoc& scene, const char* name, std::uint32_t flags)
{
    CGoboSlot slot;
    std::strncpy(slot.Name, name, sizeof slot.Name - 1);
    slot.Gobo = name[0] ? scene.FindGoboByName(name) : nullptr;
    slot.Present = slot.Gobo ? 1 : 0;
    slot.Flags = slot.Gobo ? flags : 0;
    return slot;
}

void GoboWheel(CfollowDoc& scene, CGoboDevice& wheel, const char* name, std::int16_t relative,
               const std::vector<const char*>& gobos, std::uint32_t flags)
{
    NameDevice(wheel, name);
    OneChannel(wheel, relative);
    std::vector<std::uint16_t> points;
    std::vector<CGoboSlot> slots;
    for (std::size_t k = 0; k < gobos.size(); ++k) {
        // Slots start 18 DMX steps apart, so a wheel of seven begins its last one at 108.
        points.push_back(std::uint16_t(18 * k));
        slots.push_back(Slot(scene, gobos[k], flags));
    }
    wheel.SetTable(std::move(points), std::move(slots));
}

// Still below 64 and from 192 on; turning one way, then the other, in between.
void RotationRamp(CMultiRampDevice& ramp, std::int16_t relative)
{
    NameDevice(ramp, "Gobo rotation");
    OneChannel(ramp, relative);
    ramp.SetTable({0, 64, 128, 192, 255}, {{0, 0}, {-4, 4}, {0, 4}, {0, 0}, {0, 0}});
}

// atZero may be larger than atFull: the iris passes 1.0 and 0.1, so its value falls as the channel
// rises.
void ScaledChannel(CScaledChannelDevice& channel, const char* name, std::int16_t relative, double atZero,
                   double atFull)
{
    NameDevice(channel, name);
    OneChannel(channel, relative);
    channel.SetLinear(atZero, 0, atFull, 255);
}

// The intensity channel gives 0-255 itself, so the lamp lights from 3 on.
void Intensity(CScaledChannelDevice& channel, std::int16_t relative)
{
    NameDevice(channel, "Dimmer");
    OneChannel(channel, relative);
    channel.Scale = 1.0;
    channel.Offset = 0.0;
}

// Eight channels from first on: colour wheel, correction wheel, a gobo wheel
// with its rotation and index, a second gobo wheel, iris, dimmer.
void SpotOptics(CfollowDoc& scene, CSpotPatch& patch, std::int16_t first, const std::vector<const char*>& gobos,
                const std::vector<const char*>& effects)
{
    Scroller(patch.Colours[0].get(), "Colour wheel", first,
             {{"White", 0xFFFFFF}, {"Red", 0x0000FF}, {"Orange", 0x0080FF}, {"Yellow", 0x00FFFF},
              {"Green", 0x00FF00}, {"Cyan", 0xFFFF00}, {"Blue", 0xFF0000}, {"Magenta", 0xFF00FF}},
             16);
    CorrectionWheel(patch.Colours[1].get(), std::int16_t(first + 1));
    GoboWheel(scene, *patch.GoboWheel, "Rotating gobos", std::int16_t(first + 2), gobos, kGoboRotates | kGoboIndexed);
    RotationRamp(*patch.GoboRotation, std::int16_t(first + 3));
    ScaledChannel(*patch.GoboIndexing, "Gobo index", std::int16_t(first + 4), 0.0, 2.0 * kPi);
    GoboWheel(scene, *patch.SecondWheel, "Fixed gobos", std::int16_t(first + 5), effects, 0);
    ScaledChannel(*patch.IrisChannel, "Iris", std::int16_t(first + 6), 1.0, 0.1);
    Intensity(*patch.IntensityChannel, std::int16_t(first + 7));
}

// Creates the patch and a default device for each mask bit, from the lowest up to
// kGoboWheel2Device. Higher bits would stay in DeviceMask without a device being made here. The
// builders then name and tune the devices through the patch's pointers.
std::unique_ptr<CSpotPatch> NewPatch(const char* name, std::uint8_t type, std::uint32_t mask)
{
    auto patch = std::make_unique<CSpotPatch>();
    patch->Name = name;
    patch->Type = type;
    patch->DeviceMask = mask;
    for (std::uint32_t bit = 1; bit <= kGoboWheel2Device; bit <<= 1)
        if (mask & bit)
            patch->MakeDefault(bit);
    return patch;
}

// A mirror scanner: 8-bit pan and tilt, then the optics.
std::unique_ptr<CSpotPatch> ScannerPatch(CfollowDoc& scene)
{
    // This mask has nine bits set, as many as the devices filled afterwards: the beam, two colour
    // wheels, two gobo wheels, rotation, index, iris and dimmer.
    auto patch = NewPatch("Scanner 250", 2, 0x17D6);
    CBeamDevice& beam = *patch->Beam;
    NameDevice(beam, "Mirror");
    beam.Kind = 0;
    OneChannel(beam.Pan, 0);
    // The mirror swings half a radian, about 29 degrees, to each side. With 255 steps over one
    // radian, a step is roughly 0.004.
    beam.Pan.SetLinear(-0.5, 0, 0.5, 255);
    OneChannel(beam.Tilt, 1);
    beam.Tilt.SetLinear(-0.5, 0, 0.5, 255);
    beam.Speed = 0.01;
    SpotOptics(scene, *patch, 2, {"", "Star", "Dots", "Bars", "Cross", "Triangle", "Ring"},
               {"", "Breakup", "Flower", "Spiral", "Moon", "Sun"});
    // Relink is called when the devices have their settings, as in the other two patch builders.
    patch->Relink();
    return patch;
}

// Pan and tilt on coarse and fine channels, tilt a quarter turn at the
// middle: the beam then points away from the base.
void HeadBeam(CBeamDevice& beam)
{
    NameDevice(beam, "Yoke");
    beam.Kind = 1;
    WideChannel(beam.Pan, 0, 1);
    // Pan covers 540 degrees, 270 to each side of the middle.
    beam.Pan.SetLinear(-1.5 * kPi, 0, 1.5 * kPi, 65535);
    WideChannel(beam.Tilt, 2, 3);
    // 2.36 radians is about 135 degrees, so tilt runs from about -45 to 225 degrees around its
    // middle of 90. A coarse value of 128 with fine 0 gives 32768, almost exactly that middle.
    beam.Tilt.SetLinear(0.5 * kPi - 2.36, 0, 0.5 * kPi + 2.36, 65535);
    beam.Speed = 0.004;
}

std::unique_ptr<CSpotPatch> SpotHeadPatch(CfollowDoc& scene)
{
    auto patch = NewPatch("Spot head 575", 1, 0x17D6);
    HeadBeam(*patch->Beam);
    SpotOptics(scene, *patch, 4, {"", "Hexagon", "Diamond", "Spiral", "Ring", "Heart"},
               {"", "Square", "Window", "Tricolour", "Sun", "Moon"});
    patch->Relink();
    return patch;
}

// Uses nine channels: pan and tilt on 0 to 3, red, green and blue on 4 to 6, the correction wheel
// on 7 and the dimmer on 8. Its mask differs from the spot patches' and must make Colours[0] a
// CTriChromaDevice, because the cast is unchecked.
std::unique_ptr<CSpotPatch> WashHeadPatch()
{
    auto patch = NewPatch("Wash head 1200", 1, 0x005A);
    HeadBeam(*patch->Beam);
    auto* mixer = static_cast<CTriChromaDevice*>(patch->Colours[0].get());
    NameDevice(*mixer, "Colour mixing");
    OneChannel(mixer->Red, 4);
    OneChannel(mixer->Green, 5);
    OneChannel(mixer->Blue, 6);
    CorrectionWheel(patch->Colours[1].get(), 7);
    Intensity(*patch->IntensityChannel, 8);
    patch->Relink();
    return patch;
}

// --- Spots -------------------------------------------------------------------------

enum class Kind { Scanner, SpotHead, Wash };

void Edge(std::vector<CWireframeBody::Edge>& edges, std::int32_t from, std::int32_t to) { edges.push_back({from, to}); }

// Eight corners and twelve edges.
void BoxBody(std::vector<CVector3>& vertices, std::vector<CWireframeBody::Edge>& edges, double x0, double x1,
             double y0, double y1, double z0, double z1)
{
    // Taken before the corners are added, so a box can be appended to a body that already has
    // vertices. In HeadBody the arms use 0 to 3, and the head's edges start from 4.
    const auto base = std::int32_t(vertices.size());
    for (int k = 0; k < 8; ++k)
        vertices.push_back({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
    // Bits 0, 1 and 2 of a corner number choose x, y and z. Two corners share an edge when their
    // numbers differ in one bit: the first four pairs run along x, the next four along y and the
    // last four along z.
    const int pairs[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& p : pairs)
        Edge(edges, base + p[0], base + p[1]);
}

void ScannerBody(CSpot& spot)
{
    // The housing above the mirror, the mirror turned half-way to the beam.
    BoxBody(spot.FixedVertices, spot.FixedEdges, -0.12, 0.12, 0.1, 0.5, -0.3, 0.3);
    // y and z rise together, which tilts the plate by 45 degrees. The fifth edge is a diagonal
    // that makes it visible as a surface.
    spot.MovingVertices = {{-0.1, -0.07, -0.07}, {0.1, -0.07, -0.07}, {0.1, 0.07, 0.07}, {-0.1, 0.07, 0.07}};
    spot.MovingEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
}

// The base below the yoke's foot; two arms (the yoke), then the head around
// the tilt axis with its lens towards -z.
void HeadBody(CSpot& spot, double lens)
{
    BoxBody(spot.FixedVertices, spot.FixedEdges, -0.2, 0.2, -0.5, -0.4, -0.2, 0.2);
    // These assignments replace the lists, so they must come before BoxBody, which appends the
    // head. The arms start at -0.4, the top of the base, and stand at x = -0.25 and 0.25, leaving
    // room for a head of half-width 0.18 or 0.24.
    spot.MovingVertices = {{-0.25, -0.4, 0}, {-0.25, 0, 0}, {0.25, -0.4, 0}, {0.25, 0, 0}};
    spot.MovingEdges = {{0, 1}, {2, 3}};
    BoxBody(spot.MovingVertices, spot.MovingEdges, -lens, lens, -lens, lens, -0.3, 0.2);
}

// Creates a spot whose kind sets the model name, beam angle and wireframe. The model names must
// stay equal to those passed to NewPatch. The wash keeps its base matrix as constructed and so
// stands upright.
std::unique_ptr<CSpot> PlaceSpot(Kind kind, const char* label, std::int32_t address, CVector3 position,
                                 const char* goboName)
{
    auto spot = std::make_unique<CSpot>();
    spot->Label = label;
    spot->DmxAddress = address;
    spot->Position = position;
    spot->OwnColour = 0xFFFFFF;
    spot->DeviceMask = 0;
    spot->GoboName = goboName;
    spot->BodyColour = 0xC0C0C0;
    switch (kind) {
    case Kind::Scanner:
        spot->ModelName = "Scanner 250";
        spot->BeamAngle = 15.0;
        ScannerBody(*spot);
        break;
    case Kind::SpotHead:
        spot->ModelName = "Spot head 575";
        spot->BeamAngle = 17.0;
        // Hung under the bar: upside down.
        spot->BaseMatrix.SetAxisRotation(0, kPi);
        HeadBody(*spot, 0.18);
        break;
    case Kind::Wash:
        spot->ModelName = "Wash head 1200";
        spot->BeamAngle = 25.0;
        HeadBody(*spot, 0.24);
        break;
    }
    return spot;
}

// The first mask clears 0x18, which is kWallFront and kRoof. The second clears 0x189, which is
// kStage, kWallFront, kRaised and kBar, leaving the five surfaces that stop a beam. Bits above the
// nine named layers are set in both.
CLayerTable StageLayers()
{
    CLayerTable table(2);
    const char* names[] = {"stage", "Cyclorama colour", "floor", "wall-front", "roof",
                           "wall-left", "wall-right", "Raised", "bar"};
    for (int k = 0; k < 9; ++k)
        table.SetName(k, names[k]);
    // The background leaves out the front wall and the roof; beams stop on
    // the cyclorama, floor, roof and side walls.
    table.Masks = {std::int32_t(0xFFFFFFE7), std::int32_t(0xFFFFFE76)};
    return table;
}

// Writes into the slot at Count and then raises it, so the list must already have been resized to
// hold that slot.
void AddCamera(CCameraList& list, const char* name, double angle, CVector3 location, CVector3 focus, double nearLimit,
               double farLimit)
{
    CCamera& camera = *list.At(list.Count++);
    camera.SetName(name);
    camera.SetAngle(angle);
    camera.SetPosition(location);
    camera.SetFocus(focus);
    camera.SetRotation(0.0);
    camera.SetRange(nearLimit, farLimit);
}

} // namespace

// Expects an empty document: the meshes, layer tables and cameras are replaced, but gobos, patches
// and spots are added to what is there, so a second call would double them.
void AuthorDemoScene(CfollowDoc& document)
{
    document.Version = CSceneContext::kCurrentFormatVersion;

    // This must run before the patches are built, or their wheels would find no gobos and all
    // their slots would be empty.
    for (const GoboEntry& entry : DrawGobos()) {
        CGobo* gobo = document.AddGobo(entry.shape.ShapeName, entry.shape);
        gobo->GoboFile = entry.file;
        gobo->Category = entry.category;
    }

    document.SpotPatches.Append(ScannerPatch(document));
    document.SpotPatches.Append(SpotHeadPatch(document));
    document.SpotPatches.Append(WashHeadPatch());

    document.SceneMeshes = BuildScenery();

    // Scanners under the front bar, spot heads under the back bar, washes on
    // the floor at the sides; listed in the order they were rigged.
    const double front = 3.0, back = -4.0, scanY = 7.45, headY = 7.4;
    // The addresses leave room for each fixture's channels. Scanners use 10 and start at 1, 17, 33
    // and 49; washes use 9 and start at 65 and 79; spot heads use 12 and start at 93, 109, 125 and
    // 141. The last scanner thus ends at 58 and the last wash at 87.
    document.Spots.push_back(PlaceSpot(Kind::Scanner, "Scan 3", 33, {2, scanY, front}, "Star"));
    document.Spots.push_back(PlaceSpot(Kind::Scanner, "Scan 4", 49, {6, scanY, front}, "Dots"));
    document.Spots.push_back(PlaceSpot(Kind::SpotHead, "Head 2", 109, {-2, headY, back}, ""));
    // Placed at y 0.5 because the base reaches 0.5 below the origin, which puts its underside on
    // the stage floor.
    document.Spots.push_back(PlaceSpot(Kind::Wash, "Wash 1", 65, {-10, 0.5, 1}, "Breakup"));
    document.Spots.push_back(PlaceSpot(Kind::Scanner, "Scan 1", 1, {-6, scanY, front}, "Flower"));
    document.Spots.push_back(PlaceSpot(Kind::SpotHead, "Head 3", 125, {2, headY, back}, ""));
    document.Spots.push_back(PlaceSpot(Kind::Wash, "Wash 2", 79, {10, 0.5, 1}, "Window"));
    document.Spots.push_back(PlaceSpot(Kind::SpotHead, "Head 4", 141, {6, headY, back}, ""));
    document.Spots.push_back(PlaceSpot(Kind::Scanner, "Scan 2", 17, {-2, scanY, front}, ""));
    document.Spots.push_back(PlaceSpot(Kind::SpotHead, "Head 1", 93, {-6, headY, back}, ""));

    document.LayerNamesA = CLayerTable(1);
    document.LayerNamesB = StageLayers();

    CCameraList& cameras = document.Cameras;
    cameras.Clear();
    // Makes the five slots that the calls below fill. Count then goes to 0 because AddCamera uses
    // it as the next index; a sixth camera needs a larger size here.
    cameras.Resize(5);
    cameras.Count = 0;
    AddCamera(cameras, "Front", 30.0, {0, 5, 60}, {0, 5, 0}, 45.0, 75.0);
    AddCamera(cameras, "3D", 45.0, {28, 18, 30}, {0, 3, 0}, 25.0, 70.0);
    AddCamera(cameras, "Front perspective", 55.0, {0, 5, 40}, {0, 5, 0}, 19.17, 59.27);
    AddCamera(cameras, "Spot view", 70.0, {0, 7.5, 3}, {0, 0, -4}, 0.5, 30.0);
    AddCamera(cameras, "Top", 50.0, {0, 38, 8}, {0, 0, -1}, 20.0, 50.0);
    // Counted from 0, as AddCamera does, index 2 is Front perspective.
    cameras.Current = 2;
}

} // namespace stagora::vis
