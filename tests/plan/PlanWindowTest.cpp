// The plan window graf in the console: opened by its name, painted, printed,
// its dialogs, and the level refresh and selection reaching its labels.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanCanvas.h"
#include "dmx/plan/ui/PlanStyleDialogs.h"
#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "plan/PlanSpots.h"
#include "shell/console/WindowRig.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace stagora::test {
namespace {

struct PlanWindowRig : WindowRig {
    PlanWindowRig()
    {
        window.openFaderScreen("");
        ShowMemory& mem = rig.console.mem();
        mem.ChannelSpotCounts[12] = 1;
        mem.PlanX(12, 1) = 1500;
        mem.PlanY(12, 1) = 1500;
        EXPECT_TRUE(window.showWindowNamed("graf"));
        plan = window.tools()->planWindow();
        plan->resize(800, 600);
        // Offscreen windows are not activated by the system: the activation runs as it would.
        rig.console.plan().Activate();
        QApplication::processEvents();
    }
    QImage picture()
    {
        QApplication::processEvents();
        return plan->canvas()->grab().toImage();
    }
    // Pixel of the canvas at picture twips (no scrolling).
    QColor at(const QImage& image, long x, long y)
    {
        const int tpp = plan->canvas()->twipsPerPixel();
        return image.pixelColor(int(x / tpp), int(y / tpp));
    }
    PlanWindow* plan = nullptr;
};

TEST(PlanWindow, OpensByNameWithItsToolbar)
{
    PlanWindowRig w;
    ASSERT_NE(w.plan, nullptr);
    EXPECT_EQ(w.plan->windowTitle().toStdString(), w.rig.console.brand.BrandTitle + " 2D Plan");
    EXPECT_EQ(w.plan->button(kShowGridButton)->toolTip(), "Show Grid");
    EXPECT_TRUE(w.plan->button(kShowGridButton)->isChecked());
    EXPECT_FALSE(w.plan->button(kFreehandButton)->isVisible());
    EXPECT_EQ(w.rig.console.mem().PlanShown, 1);
    // The same window comes forward the second time.
    EXPECT_TRUE(w.window.showWindowNamed("graf"));
    EXPECT_EQ(w.window.tools()->planWindow(), w.plan);
}

// Each shown button carries its own picture, drawn across the button rather
// than a small index number in its middle, so that the buttons can be told
// apart without their tooltips.
TEST(PlanWindow, EveryShownButtonHasAPictureOfItsOwn)
{
    PlanWindowRig w;
    const QSize size = w.plan->toolbar()->iconSize();
    std::vector<std::pair<QString, QImage>> seen;
    for (const PlanToolbarButton& b : PlanToolbarButtons()) {
        if (!b.shown || b.style == PlanToolbarButton::Separator)
            continue;
        const QAction* a = w.plan->button(b.index);
        ASSERT_NE(a, nullptr) << b.index;
        ASSERT_FALSE(a->icon().isNull()) << b.tooltip;
        const QImage picture = a->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
        EXPECT_GE(std::max(ink.width(), ink.height()), size.width() * 3 / 5)
            << b.tooltip << ": a small mark, not a picture of the tool";
        for (const auto& [other, image] : seen)
            EXPECT_NE(picture, image) << b.tooltip << " looks like " << other.toStdString();
        seen.emplace_back(QString::fromUtf8(b.tooltip), picture);
    }
    EXPECT_EQ(seen.size(), 21u);
}

TEST(PlanWindow, LabelsFollowTheLevelRefreshAndTheSelection)
{
    PlanWindowRig w;
    ShowMemory& mem = w.rig.console.mem();
    LightingPlan& plan = w.rig.console.plan();
    ASSERT_EQ(plan.Elements().size(), 1u);
    const PlanElement& e = plan.Elements()[0];

    mem.PresetA[12] = 200;
    w.rig.console.desk().livellogr();
    EXPECT_EQ(e.back, PlanRgb(200, 200, 0));
    QImage image = w.picture();
    EXPECT_EQ(w.at(image, e.labelX + 15, e.labelY + 30), QColor(200, 200, 0));

    mem.EditChannel[0] = 12;
    mem.EditChannel[1] = 12;
    w.rig.console.selection().AddRangeToSelection();
    w.rig.console.selection().ShowSelection();
    EXPECT_EQ(e.back, kPlanRed);
    image = w.picture();
    EXPECT_EQ(w.at(image, e.labelX + 15, e.labelY + 30), QColor(255, 0, 0));

    // A click on the red label deselects through the console's selection.
    const int tpp = w.plan->canvas()->twipsPerPixel();
    const QPoint label(int((e.labelX + 30) / tpp), int((e.labelY + 30) / tpp));
    QMouseEvent press(QEvent::MouseButtonPress, label, w.plan->canvas()->mapToGlobal(label), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.plan->canvas(), &press);
    EXPECT_EQ(mem.SelectedChannels[0], 0);
    EXPECT_EQ(plan.Elements()[0].back, PlanRgb(200, 200, 0));
}

TEST(PlanWindow, BoxesAreFilledBlackAndTheGridIsDotted)
{
    PlanWindowRig w;
    LightingPlan& plan = w.rig.console.plan();
    plan.PlanToolbarClick(kShowGridButton); // off
    plan.GColor = PlanRgb(255, 0, 0);
    plan.ApplyFillStyle(0);
    plan.PlanToolbarClick(kBoxButton);
    plan.PictureMouseDown(PlanMouse::Left, 3000, 3000);
    plan.PlanMouseUp(PlanMouse::Left, 6000, 4500);
    QImage image = w.picture();
    EXPECT_EQ(w.at(image, 4500, 3750), QColor(0, 0, 0));
    EXPECT_EQ(w.at(image, 3000, 3750), QColor(255, 0, 0));
    EXPECT_NE(w.at(image, 1, 1), QColor(150, 160, 180));

    w.rig.prompts.inputs.push_back("60");
    plan.PlanToolbarClick(kShowGridButton); // on
    image = w.picture();
    EXPECT_EQ(w.at(image, 1 + 60 * 40, 1 + 60 * 5), QColor(150, 160, 180));
}

TEST(PlanWindow, PrintsThePlanToAFile)
{
    PlanWindowRig w;
    TempFolder out;
    w.plan->printFile = QString::fromStdString(out.file("plan.pdf"));
    w.plan->button(kPrintButton)->trigger();
    QFile pdf(w.plan->printFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
}

TEST(PlanWindow, StyleDialogsOpenOnThePenAndWriteItBack)
{
    PlanWindowRig w;
    LightingPlan& plan = w.rig.console.plan();
    plan.ApplyLineWidth(3);
    w.plan->button(kLineWidthButton)->trigger();
    auto* width = qobject_cast<LineWidthDialog*>(w.plan->dialog(kLineWidthButton));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->windowTitle(), "Line Width");
    EXPECT_EQ(width->bar()->value(), 3);
    width->bar()->setValue(7);
    EXPECT_EQ(width->widthText(), " 7");
    width->ApplyLineWidth(0);
    EXPECT_EQ(plan.DrawWidth, 7);

    plan.ApplyLineStyle(2);
    w.plan->button(kDrawStyleButton)->trigger();
    auto* style = qobject_cast<LineStyleDialog*>(w.plan->dialog(kDrawStyleButton));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->options()->checkedId(), 2);
    style->options()->button(4)->setChecked(true);
    style->ApplyLineStyle(1); // Exit: no change
    EXPECT_EQ(plan.DrawStyle, 2);

    w.plan->button(kFillStyleButton)->trigger();
    auto* fill = qobject_cast<FillStyleDialog*>(w.plan->dialog(kFillStyleButton));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->options()->checkedId(), 1); // Fill is 1 at every load
    fill->options()->button(6)->click();
    EXPECT_EQ(fill->previewStyle(), 6);
    fill->ApplyFillStyle(0);
    EXPECT_EQ(plan.Fill, 6);
    EXPECT_TRUE(plan.ButtonPressed(kPointerButton));
}

TEST(PlanWindow, ClosingRemembersThePlaceAndOpeningAShowClearsThePicture)
{
    PlanWindowRig w;
    LightingPlan& plan = w.rig.console.plan();
    w.plan->setGeometry(1000 / 15, 200 / 15, 700, 500);
    w.plan->close();
    QApplication::processEvents();
    EXPECT_EQ(w.rig.console.mem().PlanShown, 0);
    EXPECT_NEAR(plan.PlanWindowLeft, 1000, 15);
    EXPECT_NEAR(plan.PlanWindowTop, 200, 15);
    EXPECT_EQ(w.window.tools()->planWindow(), nullptr);
    // The trash drop's road: close, show again; the model kept its state.
    ASSERT_TRUE(w.window.showWindowNamed("graf"));
    const LightingPlan::Place place = plan.Activate();
    EXPECT_TRUE(place.redrawn);
    EXPECT_NEAR(place.left, 1000, 15);
}

// The labels are laid out once and kept from paint to paint. A program may
// make its application again after the first has gone: the plan window of
// the next one paints the same labels as the first did.
TEST(PlanWindow, LabelsPaintTheSameUnderTheNextApplication)
{
    std::vector<QImage> pictures;
    for (int application = 1; application <= 2; ++application) {
        WindowRig w;
        w.showDemo();
        PlanWindow* plan = ShowPlanOfSpots(w, {3, 4});
        ASSERT_NE(plan, nullptr);
        w.rig.console.plan().Activate();
        QApplication::processEvents();
        pictures.push_back(plan->canvas()->grab().toImage());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

} // namespace
} // namespace stagora::test
