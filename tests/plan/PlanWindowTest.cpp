// The plan window graf in the console: opened by its name, painted, printed,
// its dialogs, and the level refresh and selection reaching its labels.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanCanvas.h"
#include "dmx/plan/ui/PlanStyleDialogs.h"
#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/showfile/ShowExchange.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "plan/PlanSpots.h"
#include "support/WaitUntil.h"
#include "shell/console/WindowRig.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>
#include <functional>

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

    // Preset A reaches the labels through the mix that sends it.
    mem.PresetA[12] = 200;
    w.rig.console.desk().manda();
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

// The demo show on the console, its plan open on spots of channels 1 and 9
// and of the 8-bit moving light's first channel 33, showing the levels.
struct StagePlan : WindowRig {
    ShowMemory& mem = rig.console.mem();
    LightingPlan& plan = rig.console.plan();
    PlanWindow* window = nullptr;

    StagePlan()
    {
        showDemo();
        window = ShowPlanOfSpots(*this, {1, 9, 33});
        plan.PlanToolbarClick(kShowLevelButton);
        plan.Activate();
        play(0.05);
    }
    void inbox(const std::string& line)
    {
        rig.console.inbox().SetText(line);
        play(0.05); // a CUE line waits for the inbox's 1 ms timer
    }
    void play(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.005) {
            rig.clock.advance(0.005);
            rig.console.Pulse();
            QApplication::processEvents();
        }
    }
    // Channel ch as the console last sent it (the demo's patch is 1:1 at full).
    int out(long ch) const
    {
        std::lock_guard lock(mem.OutputLock);
        return int(mem.ExternalMap[kOutputBlock + int(ch) - 1]);
    }
    const PlanElement& spotOf(const std::string& text) const
    {
        for (const PlanElement& e : plan.Elements())
            if (e.text == text)
                return e;
        ADD_FAILURE() << "no label " << text;
        static const PlanElement none;
        return none;
    }
};

PlanColor LevelColour(int level) { return level > 0 ? PlanRgb(level, level, 0) : kPlanWhite; }

// CUE 4 puts channels 1-16 at full; cue 5 after it is a blackout. The hand
// crossfader from A to B: part way the stage holds the mix, at B the dark
// cue 5, whatever Preset A holds meanwhile (with "Auto Seq." the cue after
// the one at B). The labels and level labels read what is sent.
TEST(PlanWindow, LabelsNameWhatIsSentAtAPartWayAndB)
{
    for (bool autoSeq : {false, true}) {
        SCOPED_TRACE(autoSeq ? "Auto Seq." : "no Auto Seq.");
        StagePlan s;
        s.inbox("CUE 4");
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                s.play(0.2);
                return s.mem.CrossfadeState < 0 && s.out(1) == 255;
            },
            30));
        s.rig.console.desk().AutoSeqClick(autoSeq);
        struct Stand {
            int position;
            int level; // channels 1 and 9 as sent; -1: as the stage shows
        } stands[] = {{0, 255}, {50, 128}, {100, 0}, {50, -1}, {0, -1}};
        for (const Stand& at : stands) {
            SCOPED_TRACE(testing::Message() << "crossfader at " << at.position);
            s.rig.console.desk().Slider4.setValue(at.position);
            s.play(0.05);
            for (const char* label : {" 1", " 9"}) {
                const PlanElement& e = s.spotOf(label);
                const int level = at.level >= 0 ? at.level : s.out(e.channel);
                EXPECT_EQ(s.out(e.channel), level) << "channel" << label << " on stage";
                EXPECT_EQ(e.back, LevelColour(level)) << "channel" << label;
                EXPECT_EQ(e.levelText, s.mem.LevelLabels[level]) << "channel" << label;
                if (at.position == 100 && e.channel == 1) {
                    EXPECT_NE(s.mem.PresetA[1], level) << "Preset A holds another cue than the stage";
                }
            }
        }
    }
}

// With the fixture numbers on, a fixture's "#n" label shows its dimmer
// channel's level as sent, as its channel label does.
TEST(PlanWindow, FixtureNumberLabelsShowTheirFixturesLevel)
{
    StagePlan s;
    const long fixture = s.mem.ChannelFixture[33];
    ASSERT_GE(fixture, 1);
    const long dimmer = s.mem.Fixtures[fixture].DimAdr;
    ASSERT_GE(dimmer, 1);
    s.inbox("CNL " + std::to_string(dimmer) + " 50");
    ASSERT_EQ(s.out(dimmer), 128);
    EXPECT_EQ(s.spotOf(" 33").back, LevelColour(128));
    s.plan.PlanToolbarClick(kFixtureNumbersButton);
    s.plan.Activate();
    const std::string label = "#" + std::to_string(s.mem.Fixtures[fixture].Fixture);
    const PlanElement& e = s.spotOf(label);
    EXPECT_EQ(e.back, LevelColour(128));
    EXPECT_EQ(e.levelText, s.mem.LevelLabels[128]);
    s.inbox("CNL " + std::to_string(dimmer) + " 0");
    EXPECT_EQ(s.spotOf(label).back, kPlanWhite);
    EXPECT_EQ(s.spotOf(label).levelText, s.mem.LevelLabels[0]);
}

// A show replaced while the plan is the active window (so that no
// activation follows) is drawn at once: the old show's shapes and spots go,
// whichever road replaced it (a FILEOPEN command, Import, Files > New).
TEST(PlanWindow, AShowOpenedByCommandIsDrawnAtOnce)
{
    struct Road {
        const char* name;
        std::function<void(PlanWindowRig&, const std::string&)> run;
    };
    const Road roads[] = {
        {"FILEOPEN", [](PlanWindowRig& w, const std::string& other) {
             w.rig.console.inbox().SetText("FILEOPEN " + other);
             ASSERT_EQ(w.rig.console.mem().ShowFileName, other);
         }},
        {"Import", [](PlanWindowRig& w, const std::string& other) {
             w.rig.prompts.files = {other};
             w.rig.prompts.answers = {MsgResult::No}; // the untitled show's work is dropped
             w.rig.console.exchange().ImportStrand();
             ASSERT_EQ(w.rig.console.mem().ShowFileName, other);
         }},
        {"New", [](PlanWindowRig& w, const std::string&) {
             // Both questions, the untitled show's work dropped, then every part erased.
             w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No};
             w.rig.prompts.answers.insert(w.rig.prompts.answers.end(), 20, MsgResult::Yes);
             w.rig.console.fileMenu().NewShow();
             ASSERT_EQ(w.rig.console.mem().ShowFileName, "Untitled");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        PlanWindowRig w;
        LightingPlan& plan = w.rig.console.plan();
        plan.PlanToolbarClick(kShowGridButton); // off
        plan.GColor = PlanRgb(255, 0, 0);
        plan.PlanToolbarClick(kLineButton);
        plan.PictureMouseDown(PlanMouse::Left, 3000, 4500);
        plan.PlanMouseUp(PlanMouse::Left, 6000, 4500);
        ASSERT_EQ(w.at(w.picture(), 4500, 4500), QColor(255, 0, 0));
        ASSERT_EQ(plan.Elements().size(), 1u);

        road.run(w, ConsoleRig::CopyDemoShow(w.dir, "other.asc"));
        QApplication::processEvents();
        EXPECT_EQ(w.rig.console.mem().PlanShown, 1);
        EXPECT_TRUE(plan.KeptDrawing().empty());
        EXPECT_TRUE(plan.Elements().empty());
        EXPECT_NE(w.at(w.picture(), 4500, 4500), QColor(255, 0, 0)) << "the old show's line is still drawn";
    }
}

// The runs of dark and light pixels along row y of an image from the first
// dark pixel on, up to count runs (the pattern a line was drawn with); a run
// cut by the line's end is left out.
std::vector<int> DashRuns(const QImage& image, int y, int count)
{
    std::vector<int> runs;
    bool dark = false;
    int length = 0;
    for (int x = 0; x < image.width() && int(runs.size()) < count; ++x) {
        const bool d = qGray(image.pixel(x, y)) < 100;
        if (runs.empty() && length == 0 && !d)
            continue;
        if (length > 0 && d != dark) {
            runs.push_back(length);
            length = 0;
        }
        dark = d;
        ++length;
    }
    if (!runs.empty())
        runs.pop_back(); // cut by the line's end or by the count
    return runs;
}

// Each option of the Line Style dialog shows beside it the line it draws:
// the sample's dashes are those of a line drawn on the plan after OK, and
// every option draws a line.
TEST(PlanWindow, LineStyleSamplesShowWhatEachOptionDraws)
{
    PlanWindowRig w;
    LightingPlan& plan = w.rig.console.plan();
    plan.PlanToolbarClick(kShowGridButton); // off
    w.plan->button(kDrawStyleButton)->trigger();
    auto* first = qobject_cast<LineStyleDialog*>(w.plan->dialog(kDrawStyleButton));
    ASSERT_NE(first, nullptr);
    const int options = int(first->options()->buttons().size());
    EXPECT_EQ(options, 5) << "solid, dash, dot, dash-dot, dash-dot-dot";
    first->ApplyLineStyle(1);
    const int tpp = w.plan->canvas()->twipsPerPixel();
    for (int i = 0; i < options; ++i) {
        SCOPED_TRACE(testing::Message() << "option " << i);
        w.plan->button(kDrawStyleButton)->trigger();
        auto* style = qobject_cast<LineStyleDialog*>(w.plan->dialog(kDrawStyleButton));
        ASSERT_NE(style, nullptr);
        auto* sample = style->findChild<QWidget*>(QString("Line1_%1").arg(i));
        ASSERT_NE(sample, nullptr);
        sample->resize(300, 16);
        const std::vector<int> shown = DashRuns(sample->grab().toImage(), 8, 12);
        style->options()->button(i)->click();
        style->ApplyLineStyle(0);
        QApplication::processEvents();

        const long y = 3000 + 600L * i;
        plan.PlanToolbarClick(kLineButton);
        plan.PictureMouseDown(PlanMouse::Left, 1500, double(y));
        plan.PlanMouseUp(PlanMouse::Left, 1500 + 280.0 * tpp, double(y));
        plan.PlanToolbarClick(kRedrawButton);
        const QImage drawn = w.picture();
        const std::vector<int> line = DashRuns(drawn.copy(1500 / tpp, 0, 290, drawn.height()), int(y / tpp), 12);
        int dark = 0;
        for (int x = 1500 / tpp; x < 1500 / tpp + 280; ++x)
            dark += qGray(drawn.pixel(x, int(y / tpp))) < 100 ? 1 : 0;
        EXPECT_GT(dark, 50) << "the option draws no line";
        EXPECT_EQ(line, shown);
    }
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
