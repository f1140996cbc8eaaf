/*
 * Checks the window helpers on real Qt widgets and then works the monitor window with mouse
 * events. Every test calls App() first, since Qt needs its one application object before a widget
 * can exist. The helper tests read back opacity, flags, geometry, pictures and a printed file; the
 * last test follows presses, a drag and the closing from the window through the Dmxtester model
 * into ShowMemory.
 */
#include "dmx/engine/ui/WindowTools.h"

#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/ui/MonitorWindow.h"
#include "dmx/engine/Controls.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace stagora {
namespace {

// Makes the one QApplication on the first call and returns the same one afterwards. argc and argv
// are static because Qt goes on using them for the life of the application.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "window_tools_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone when statics end.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(WindowTools, AlphaOnAChildControlMakesItsWindowTransparent)
{
    App();
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* button = new QPushButton("GO", panel);
    window.show();
    ASSERT_TRUE(CanUseLayeredWindows());
    // The climb goes from the button over the panel to the window, which is why the alpha set
    // through the button lands on the window and leaves the button's own opacity at 1.
    EXPECT_EQ(TopVisibleParent(button), &window);
    EXPECT_TRUE(SetWindowAlpha(button, 128));
    EXPECT_NEAR(window.windowOpacity(), 128 / 255.0, 0.5 / 255);
    EXPECT_DOUBLE_EQ(button->windowOpacity(), 1.0);
    // Only the low 8 bits count.
    EXPECT_TRUE(SetWindowAlpha(button, 256 + 255));
    // 256 + 255 = 511, whose low 8 bits are 255, so the window is opaque again.
    EXPECT_NEAR(window.windowOpacity(), 1.0, 0.5 / 255);
    // A hidden parent stops the climb: the hidden panel is no window.
    panel->hide();
    EXPECT_EQ(TopVisibleParent(button), button);
    EXPECT_FALSE(SetWindowAlpha(button, 10));
    // No colour key on X11, and the capability says so.
    EXPECT_FALSE(CanUseColorKey());
    EXPECT_FALSE(SetWindowColorKey(&window, 0xFF00FF));
}

TEST(WindowTools, WidePicturePrintsLandscapeAcrossTheFullWidth)
{
    App();
    test::TempFolder dir;
    struct Case {
        int w, h;
        QPageLayout::Orientation orientation;
        bool fullWidth;
    } cases[] = {{400, 100, QPageLayout::Landscape, true}, {100, 400, QPageLayout::Portrait, false}};
    for (const Case& c : cases) {
        const QString pdf = QString::fromStdString(dir.file(std::to_string(c.w) + ".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPixmap picture(c.w, c.h);
        picture.fill(Qt::red);
        const QRect drawn = PrintPictureToFit(printer, picture);
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        // Read after printing, because the orientation is set by the call above and the page's
        // width and height change places with it.
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        if (c.fullWidth) {
            EXPECT_EQ(drawn.width(), page.width());
            // The 4:1 picture keeps its shape: it fills the longer side of the page and takes a
            // quarter of that length across.
            EXPECT_EQ(drawn.height(), page.width() / 4);
        } else {
            EXPECT_EQ(drawn.height(), page.height());
            EXPECT_EQ(drawn.width(), page.height() / 4);
        }
        EXPECT_EQ(drawn.topLeft(), QPoint(0, 0));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5) == "%PDF-");
    }
}

TEST(WindowTools, CapturedFormIsItsClientArea)
{
    App();
    QWidget form;
    form.resize(120, 80);
    form.setAutoFillBackground(true);
    QPalette p = form.palette();
    p.setColor(QPalette::Window, Qt::blue);
    form.setPalette(p);
    form.show();
    const QPixmap picture = CaptureFormPicture(&form);
    EXPECT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(picture.toImage().pixelColor(60, 40), QColor(Qt::blue));
    // The last two numbers are a width and a height, not a corner, which would give 20 by 10.
    EXPECT_EQ(CaptureWindowPicture(&form, true, 10, 10, 30, 20).size(), QSize(30, 20));
}

TEST(WindowTools, TopmostKeepsPlaceAndSize)
{
    App();
    QWidget form;
    form.setGeometry(40, 50, 200, 100);
    form.show();
    SetFormTopmost(&form);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when setWindowFlags changes its flags, so being visible and in place is
    // part of what is checked.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(40, 50, 200, 100));
    ClearFormTopmost(&form);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.geometry(), QRect(40, 50, 200, 100));
}

// Delivers one mouse event at once, so its effect can be checked on return. For a release the set
// of held buttons is empty, as Qt reports the button let go only as the cause.
void Press(QWidget* w, const QPoint& at, Qt::MouseButton b, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(MonitorWindow, CellsTakePressesAndDrags)
{
    App();
    auto mem = std::make_unique<ShowMemory>();
    BuildLevelLabels(*mem);
    StatusTexts status;
    Dmxtester model(*mem, status);
    int drags = 0;
    model.hooks.AddRangeToSelection = [&] { ++drags; };
    model.hooks.SwapRangeEnds = [&] { std::swap(mem->EditChannel[0], mem->EditChannel[1]); };
    auto* window = new MonitorWindow(model, [](int) { return Rgb{0, 255, 255}; });
    window->show();
    EXPECT_EQ(mem->MonitorOpen, -1);
    QWidget* cells = window->cells();

    Press(cells, window->levelRect(5).center(), Qt::LeftButton);
    EXPECT_EQ(mem->PresetA[5], 255);
    Press(cells, window->levelRect(37).center(), Qt::RightButton);
    EXPECT_EQ(mem->PresetA[37], 255);
    EXPECT_EQ(status.text(1), "Flash for channel 37");
    // The release belongs to the pressed cell wherever the pointer went.
    Press(cells, window->levelRect(100).center(), Qt::RightButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(mem->PresetA[37], 0);

    // A channel cell dragged across the cells selects the range passed over.
    QTimer::singleShot(0, [&] {
        // Queued before the press because the drag has to happen inside it: when mousePress
        // returns, the checks already expect the range 12 to 20.
        QTest::mouseMove(cells, window->numberRect(12).center());
        QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, window->numberRect(12).center());
    });
    QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, window->numberRect(20).center());
    EXPECT_EQ(mem->DragSource, 0);
    EXPECT_EQ(mem->EditChannel[0], 12);
    EXPECT_EQ(mem->EditChannel[1], 20);
    EXPECT_EQ(drags, 1);

    window->move(30, 45);
    window->close(); // deletes itself, while the model is still there
    // No event loop runs here, so the posted deletion has to be delivered by hand; otherwise the
    // window would outlive the model on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mem->MonitorOpen, 0);
    // Stored in twips, not pixels: x = 30 goes to the left and y = 45 to the top.
    EXPECT_EQ(model.MonitorLeft, 30.0 * TwipsPerPixelX(nullptr));
    EXPECT_EQ(model.MonitorTop, 45.0 * TwipsPerPixelY(nullptr));
}

} // namespace
} // namespace stagora
