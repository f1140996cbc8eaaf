// Lines and boxes drawn with the mouse, and the toolbar's actions.

#include "PlanRig.h"

#include <gtest/gtest.h>

namespace stagora::test {
namespace {

// A shape drawn with the mouse, grid off.
void Draw(LightingPlan& plan, int tool, double x1, double y1, double x2, double y2)
{
    plan.PlanToolbarClick(tool);
    plan.PictureMouseDown(PlanMouse::Left, x1, y1);
    // The move stops half-way, so the stored end point has to come from the release and not from
    // the last move.
    plan.PlanMouseMove(int(PlanMouse::Left), (x1 + x2) / 2, (y1 + y2) / 2);
    plan.PlanMouseUp(PlanMouse::Left, x2, y2);
}

// The grid is on after open, so a single click turns it off and asks nothing. A second click would
// turn it on again and prompt for a size.
struct ShapeRig : PlanRig {
    ShapeRig()
    {
        open();
        plan.PlanToolbarClick(kShowGridButton); // grid off: points stay as given
    }
};

// Numbers 1 and 7 are in use, so ShapeCount is 7 although two strokes are drawn, and the new line
// becomes 8 instead of filling the gap. Undo frees the highest number and falls back to the next
// one in use: 8, then 7, then 1.
TEST(PlanShapes, ANewShapeTakesTheNumberAboveTheHighestAndUndoTakesItBack)
{
    ShapeRig r;
    r.shape(1, 0, 100, 100, 900, 900);
    r.shape(7, 1, 200, 200, 800, 800);
    r.plan.attivagraf();
    EXPECT_EQ(r.plan.ShapeCount, 7);
    EXPECT_EQ(r.plan.KeptDrawing().size(), 2u);

    r.plan.GColor = PlanRgb(0, 0, 255);
    // Coordinates are stored as the nearest whole number: 10.4 becomes 10 and 20.6 becomes 21.
    Draw(r.plan, kLineButton, 10.4, 20.6, 300, 400);
    EXPECT_EQ(r.plan.ShapeCount, 8);
    EXPECT_EQ(r.mem.PlanLines(0, 8), 8);
    EXPECT_EQ(r.mem.PlanLines(1, 8), 10);
    EXPECT_EQ(r.mem.PlanLines(2, 8), 21);
    EXPECT_EQ(r.mem.PlanLines(3, 8), 300);
    EXPECT_EQ(r.mem.PlanLines(4, 8), 400);
    EXPECT_EQ(r.mem.PlanLines(5, 8), 0);
    EXPECT_EQ(r.mem.PlanLines(7, 8), PlanRgb(0, 0, 255));
    EXPECT_EQ(r.mem.PlanLines(9, 8), 1);
    EXPECT_EQ(r.plan.KeptDrawing().size(), 3u);

    r.plan.PlanToolbarClick(kUndoButton);
    EXPECT_EQ(r.mem.PlanLines(0, 8), 0);
    EXPECT_EQ(r.mem.PlanLines(7, 8), PlanRgb(0, 0, 255)); // attributes 7 to 9 stay
    EXPECT_EQ(r.plan.ShapeCount, 7);
    r.plan.PlanToolbarClick(kUndoButton);
    EXPECT_EQ(r.mem.PlanLines(0, 7), 0);
    EXPECT_EQ(r.plan.ShapeCount, 1);
}

// Shape 1 has no width and none before it, so it is drawn with 1. Shape 3 has none either and
// takes the 4 of shape 2.
TEST(PlanShapes, WidthZeroTakesTheWidthBeforeIt)
{
    ShapeRig r;
    r.shape(1, 0, 0, 0, 10, 10, 0);
    r.shape(2, 0, 0, 0, 10, 10, 4);
    r.shape(3, 1, 0, 0, 10, 10, 0);
    // Fields 8 and 6 are the draw style and the fill style. Shape 3 is drawn last, so its 2 and 6
    // are what the plan holds after the redraw.
    r.mem.PlanLines(8, 3) = 2;
    r.mem.PlanLines(6, 3) = 6;
    r.plan.attivagraf();
    ASSERT_EQ(r.plan.KeptDrawing().size(), 3u);
    EXPECT_EQ(r.plan.KeptDrawing()[0].width, 1);
    EXPECT_EQ(r.plan.KeptDrawing()[1].width, 4);
    EXPECT_EQ(r.plan.KeptDrawing()[2].width, 4);
    EXPECT_EQ(r.plan.KeptDrawing()[2].fillStyle, 6);
    // The redraw puts the pen width back to 1 and leaves the last shape's styles.
    EXPECT_EQ(r.plan.DrawWidth, 1);
    EXPECT_EQ(r.plan.DrawStyle, 2);
    EXPECT_EQ(r.plan.FillStyle, 6);
}

// The redraw sets DrawWidth back to 1, so the 5 chosen earlier reaches the first line's record but
// not the second's.
TEST(PlanShapes, AfterARedrawTheNextLineHasWidthOne)
{
    ShapeRig r;
    r.plan.ApplyLineWidth(5);
    Draw(r.plan, kLineButton, 10, 10, 500, 500);
    EXPECT_EQ(r.mem.PlanLines(9, 1), 5);
    r.plan.PlanToolbarClick(kRedrawButton);
    Draw(r.plan, kLineButton, 10, 10, 600, 600);
    EXPECT_EQ(r.mem.PlanLines(9, 2), 1);
}

TEST(PlanShapes, BoxesStoreTheirFillAndAreFilledBlack)
{
    ShapeRig r;
    // Colour and fill are chosen before drawing, because the new record takes the settings in
    // force at that time.
    r.plan.GColor = PlanRgb(255, 0, 0);
    r.plan.ApplyFillStyle(0);
    Draw(r.plan, kBoxButton, 100, 100, 700, 500);
    EXPECT_EQ(r.mem.PlanLines(5, 1), 1);
    EXPECT_EQ(r.mem.PlanLines(6, 1), 0);
    EXPECT_EQ(r.mem.PlanLines(7, 1), PlanRgb(255, 0, 0));
    const PlanStroke& box = r.plan.KeptDrawing().back();
    EXPECT_EQ(box.fillStyle, 0);
    EXPECT_EQ(box.color, PlanRgb(255, 0, 0)); // the outline; the fill is the painter's black
}

// With 100 shapes stored there is no number left. The refused line must leave no trace: the
// drawing keeps 100 strokes and record 100 still ends at x 100. Undo then removes shape 100 as
// usual.
TEST(PlanShapes, TheHundredAndFirstShapeIsRefused)
{
    ShapeRig r;
    for (long i = 1; i <= 100; ++i)
        r.shape(i, 0, 0, 0, i, i);
    r.plan.attivagraf();
    Draw(r.plan, kLineButton, 10, 10, 500, 500);
    EXPECT_EQ(r.plan.ShapeCount, 100);
    EXPECT_EQ(r.plan.KeptDrawing().size(), 100u);
    EXPECT_EQ(r.mem.PlanLines(3, 100), 100);
    r.plan.PlanToolbarClick(kUndoButton);
    EXPECT_EQ(r.mem.PlanLines(0, 100), 0);
    EXPECT_EQ(r.plan.ShapeCount, 99);
}

// The left button starts the line, but a move with the right button held shows no band. Once the
// left one is held, the band's end and UnDoX and UnDoY follow the mouse.
TEST(PlanShapes, RubberBandFollowsTheMouseOnlyWithTheLeftButton)
{
    ShapeRig r;
    r.plan.PlanToolbarClick(kLineButton);
    r.plan.PictureMouseDown(PlanMouse::Left, 100, 100);
    r.plan.PlanMouseMove(int(PlanMouse::Right), 400, 400);
    EXPECT_FALSE(r.plan.RubberBand().has_value());
    r.plan.PlanMouseMove(int(PlanMouse::Left), 400, 300);
    ASSERT_TRUE(r.plan.RubberBand().has_value());
    EXPECT_EQ(r.plan.RubberBand()->x2, 400);
    EXPECT_EQ(r.plan.UnDoX, 400);
    EXPECT_EQ(r.plan.UnDoY, 300);
    // Show Grid while drawing: Fonction is 15, the mouse draws nothing more.
    r.plan.PlanToolbarClick(kShowGridButton);
    r.plan.PictureMouseDown(PlanMouse::Left, 100, 100);
    r.plan.PlanMouseMove(int(PlanMouse::Left), 400, 300);
    r.plan.PlanMouseUp(PlanMouse::Left, 400, 300);
    // The first line was begun but not released before the tool changed, so nothing has been
    // stored.
    EXPECT_EQ(r.plan.ShapeCount, 0);
    EXPECT_EQ(r.plan.ButtonPressed(kLineButton), true); // the Line button still shows pressed
}

TEST(PlanShapes, GridPointsSnapWithoutTheOne)
{
    PlanRig r;
    r.open();
    Draw(r.plan, kLineButton, 95, 31, 89, 30);
    EXPECT_EQ(r.mem.PlanLines(1, 1), 120);
    EXPECT_EQ(r.mem.PlanLines(2, 1), 60);
    EXPECT_EQ(r.mem.PlanLines(3, 1), 60);
    EXPECT_EQ(r.mem.PlanLines(4, 1), 0);
}

// A size must lie above 1 and below 3000. Halves round to the even number, so 1.5 and 2.5 both
// give 2. A refused answer, a text that is no number and a cancel keep the size in force.
TEST(PlanToolbar, GridSizeAnswers)
{
    struct Case {
        std::optional<std::string> answer;
        long size;
    };
    const Case cases[] = {{"60", 60}, {"2999", 2999}, {"1", 200}, {"3000", 200}, {"abc", 200},
                          {"1.5", 2}, {"2.5", 2},     {std::nullopt, 200}};
    for (const Case& c : cases) {
        PlanRig r;
        r.open();
        // 200 differs from the default of 60, so keeping the old size can be told from a reset.
        r.plan.GridSize = 200;
        r.plan.PlanToolbarClick(kShowGridButton); // off: never asks
        EXPECT_TRUE(r.prompts.log.empty());
        EXPECT_FALSE(r.plan.ShowGrid);
        EXPECT_FALSE(r.plan.GridShown());
        r.prompts.inputs.push_back(c.answer);
        r.plan.PlanToolbarClick(kShowGridButton); // on: always asks
        ASSERT_EQ(r.prompts.log.size(), 1u);
        EXPECT_EQ(r.prompts.log[0].text, "Input the size of the grid:");
        EXPECT_EQ(r.prompts.log[0].title, "Grid Size");
        EXPECT_EQ(r.plan.GridSize, c.size) << c.answer.value_or("(cancel)");
        EXPECT_TRUE(r.plan.GridShown());
    }
}

TEST(PlanToolbar, DeleteAllLinesAndClearAll)
{
    ShapeRig r;
    r.shape(3, 0, 0, 0, 10, 10);
    r.place(2, 1, 500, 500, 1);
    r.mem.PlanPictureFile = "stage.jpg";
    r.plan.attivagraf();
    // The hooks are set after the first redraw, so the count covers just what the toolbar clicks
    // cause.
    int repaints = 0;
    r.plan.hooks.Changed = [&] { ++repaints; };
    bool pictureRemoved = false;
    r.plan.hooks.RemovePicture = [&] { pictureRemoved = true; };

    // Answering No keeps the shape but still redraws, which is why the repaint count has to rise
    // below.
    r.prompts.answers = {MsgResult::No};
    r.plan.PlanToolbarClick(kDeleteLinesButton);
    EXPECT_EQ(r.prompts.log.back().text, "Do you really want delete all lines?");
    EXPECT_EQ(r.prompts.log.back().title, "Delete all lines");
    EXPECT_EQ(r.mem.PlanLines(0, 3), 3);
    EXPECT_EQ(r.plan.ShapeCount, 3); // the redraw counted anew
    EXPECT_GT(repaints, 0);
    r.prompts.answers = {MsgResult::Yes};
    r.plan.PlanToolbarClick(kDeleteLinesButton);
    EXPECT_EQ(r.mem.PlanLines(0, 3), 0);
    EXPECT_EQ(r.mem.PlanLines(3, 3), 0);

    r.prompts.answers = {MsgResult::No};
    r.plan.PlanToolbarClick(kClearAllButton);
    EXPECT_EQ(r.prompts.log.back().text, "Erase all attributes for 2D Plan ");
    EXPECT_EQ(r.prompts.log.back().title, "Warning");
    EXPECT_EQ(r.mem.PlanX(2, 1), 500);
    // Yes clears the spot places and the picture's file name, and asks the window through
    // RemovePicture to take the picture down.
    r.prompts.answers = {MsgResult::Yes};
    r.plan.PlanToolbarClick(kClearAllButton);
    EXPECT_EQ(r.mem.PlanX(2, 1), 0);
    EXPECT_EQ(r.mem.PlanPictureFile, "");
    EXPECT_TRUE(pictureRemoved);
    EXPECT_TRUE(r.plan.Elements().empty());
}

TEST(PlanToolbar, ColourAndDialogsAndModes)
{
    ShapeRig r;
    std::vector<int> dialogs;
    r.plan.hooks.ShowDialog = [&](int i) { dialogs.push_back(i); };
    // The answers are used in order, with nullopt standing for a cancelled colour dialog.
    r.prompts.colors = {PlanRgb(10, 20, 30), std::nullopt};
    r.plan.PlanToolbarClick(kColorButton);
    EXPECT_EQ(r.plan.GColor, PlanRgb(10, 20, 30));
    r.plan.PlanToolbarClick(kColorButton); // cancelled: the last colour stays
    EXPECT_EQ(r.plan.GColor, PlanRgb(10, 20, 30));

    // Box is pressed first so that the return to the pointer button can be seen. Fonction still
    // takes the number of the dialog's button.
    r.plan.PlanToolbarClick(kBoxButton);
    for (int b : {kDrawStyleButton, kFillStyleButton, kLineWidthButton}) {
        r.plan.PlanToolbarClick(b);
        EXPECT_TRUE(r.plan.ButtonPressed(kPointerButton));
        EXPECT_EQ(r.plan.Fonction, b);
    }
    EXPECT_EQ(dialogs, (std::vector<int>{kDrawStyleButton, kFillStyleButton, kLineWidthButton}));

    r.plan.PlanToolbarClick(kShowLevelButton);
    EXPECT_EQ(r.mem.ShowPlanIcons, 2);
    r.plan.PlanToolbarClick(kShowIconsButton);
    EXPECT_EQ(r.mem.ShowPlanIcons, 0);

    // OK with no option chosen gives 0.
    r.plan.ApplyLineStyle(-1);
    EXPECT_EQ(r.plan.DrawStyle, 0);
    // A fill of 3 comes first, so that the 0 after -1 is a visible change and not the value left
    // from before.
    r.plan.ApplyFillStyle(3);
    EXPECT_EQ(r.plan.Fill, 3);
    r.plan.ApplyFillStyle(-1);
    EXPECT_EQ(r.plan.Fill, 0);

    bool top = false;
    r.plan.hooks.SetTopmost = [&](bool on) { top = on; };
    r.plan.PlanToolbarClick(kOnTopButton);
    EXPECT_TRUE(top);
    r.plan.PlanToolbarClick(kOnTopButton);
    EXPECT_FALSE(top);
    // Radius is the distance between the two points: the square root of 3 * 3 + 4 * 4 is 5.
    EXPECT_FLOAT_EQ(LightingPlan::Radius(0, 0, 3, 4), 5);
}

// The file name is stored once LoadPicture has returned true, so a failed load cannot leave a name
// without a picture.
TEST(PlanToolbar, InsertAndRemovePicture)
{
    ShapeRig r;
    std::string loaded;
    r.plan.hooks.LoadPicture = [&](const std::string& f) {
        loaded = f;
        return f != "broken.jpg";
    };
    // The three clicks below use these in order: a file that fails to load, one that loads, and a
    // cancelled dialog, which must keep the stored name.
    r.prompts.files = {"broken.jpg", "stage.jpg", std::nullopt};
    r.plan.PlanToolbarClick(kInsertPictureButton);
    EXPECT_EQ(r.prompts.requests[0].title, "Open Image File");
    EXPECT_EQ(r.mem.PlanPictureFile, ""); // a picture that cannot be read leaves the old one
    r.plan.PlanToolbarClick(kInsertPictureButton);
    EXPECT_EQ(r.mem.PlanPictureFile, "stage.jpg");
    r.plan.PlanToolbarClick(kInsertPictureButton);
    EXPECT_EQ(r.mem.PlanPictureFile, "stage.jpg");
    r.plan.PlanToolbarClick(kRemovePictureButton);
    EXPECT_EQ(r.mem.PlanPictureFile, "");
}

} // namespace
} // namespace stagora::test
