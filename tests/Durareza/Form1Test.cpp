// The analyser's window on the offscreen platform, over the scripted rig.

#include "ViraredeRig.h"

#include "dmx/Durareza/ui/Form1.h"
#include "platform/winmsg/Messages.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace stagora {
namespace {

// Members are built from top to bottom and destroyed in reverse: Qt needs the application before
// the first widget, and the window holds references to the model and prompts in the rig, so it
// must go first. QApplication keeps references to argc and argv, which is why they are members
// declared ahead of it and not temporaries.
struct WindowRig {
    int argc = 1;
    char name[16] = "virarede_window";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    test::ViraredeRig r;
    Form1 window{r.v, r.prompts};
};

TEST(ViraredeWindow, StartsOnTopAndTheMenuItemReleasesIt)
{
    WindowRig w;
    w.window.Load();
    w.window.show();
    EXPECT_EQ(w.window.windowTitle().toStdString(), "Halden Orvalume Frequency Virarede");
    EXPECT_TRUE(w.window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.window.alwaysOnTopItem()->isChecked());
    EXPECT_TRUE(w.window.isVisible());
    // Triggering the item acts as the user's click does. Qt hides a visible window when its flags
    // change, so the last check below holds only if the window is shown again afterwards.
    w.window.alwaysOnTopItem()->trigger();
    EXPECT_FALSE(w.window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.window.alwaysOnTopItem()->isChecked());
    EXPECT_TRUE(w.window.isVisible());

    // Both timers must be running after Load: the display one every 20 ms, timer1 once a second.
    EXPECT_TRUE(w.window.displayTimer()->isActive());
    EXPECT_EQ(w.window.displayTimer()->interval(), 20);
    EXPECT_TRUE(w.window.timer1()->isActive());
    EXPECT_EQ(w.window.timer1()->interval(), 1000);
}

TEST(ViraredeWindow, FramesRunFromSubBassToTrebleAndBarsNineAndTenHaveNoChaser)
{
    WindowRig w;
    w.window.Load();
    w.window.show();
    // Pairs of left edge and title, so that a plain sort gives the order seen on screen.
    std::vector<std::pair<int, std::string>> frames;
    // The search goes through nested children too, and each edge is mapped to the window, so
    // frames with different parents can still be compared.
    for (QGroupBox* box : w.window.findChildren<QGroupBox*>()) {
        const std::string title = box->title().toStdString();
        if (title == "Sub Bass" || title == "Bass" || title == "Medium" || title == "Treble")
            frames.emplace_back(box->mapTo(&w.window, QPoint(0, 0)).x(), title);
    }
    // findChildren follows the object tree, not the layout, hence the sort by x.
    std::sort(frames.begin(), frames.end());
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].second, "Sub Bass");
    EXPECT_EQ(frames[1].second, "Bass");
    EXPECT_EQ(frames[2].second, "Medium");
    EXPECT_EQ(frames[3].second, "Treble");
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(w.window.chaserButton(k)->isEnabled(), k <= 8) << k;
}

TEST(ViraredeWindow, ControlsAndModelMirrorEachOther)
{
    WindowRig w;
    w.r.ConnectConsole();
    w.window.Load();
    // A click on the button is the model's toggle, shown in its caption and colour.
    QPushButton* triggering = nullptr;
    // The button is found by its caption while that still reads as running; the pointer is kept
    // because the click changes the caption.
    for (QPushButton* b : w.window.findChildren<QPushButton*>())
        if (b->text() == "Stop Triggering")
            triggering = b;
    ASSERT_NE(triggering, nullptr);
    triggering->click();
    EXPECT_EQ(w.r.v.PauseTrigger, 1);
    EXPECT_EQ(triggering->text().toStdString(), "Start Triggering");
    // The colour is read from a dynamic property of the button, as a hex string.
    EXPECT_EQ(triggering->property("colour").toString().toStdString(), "#ff0000");

    // The trigger level's scroll bar has 100 at the top.
    std::vector<QScrollBar*> vertical;
    for (QScrollBar* s : w.window.findChildren<QScrollBar*>())
        if (s->orientation() == Qt::Vertical)
            vertical.push_back(s);
    // One vertical scroll bar for each band, and no others in the window.
    ASSERT_EQ(vertical.size(), 4u);
    // A vertical QScrollBar has its minimum at the top, so the model's level runs against the
    // control: moving to the minimum must give 100.
    for (QScrollBar* s : vertical)
        s->triggerAction(QAbstractSlider::SliderToMinimum);
    for (int band = 0; band < kBandCount; ++band)
        EXPECT_EQ(w.r.v.Hscroll3[band].value(), 100) << band;

    // Auto gain moves the model's gain; the tick shows it on the scroll bar.
    w.r.v.Check2[0].setValue(1);
    // The click above stopped the triggering, and a stopped model reads every bar as 0; this
    // starts it again so that auto gain has a level to work on.
    w.r.v.ToggleTriggering();
    w.r.SetAllRaw(3);
    for (int i = 0; i < 3; ++i)
        w.window.DisplayTick();
    // The scroll bar is not known by name, so one horizontal bar with the right value is enough.
    // It must equal the model's gain and also 19, the gain after three ticks at raw 3; agreement
    // alone would also pass if neither had moved.
    bool shown = false;
    for (QScrollBar* s : w.window.findChildren<QScrollBar*>())
        shown = shown || (s->orientation() == Qt::Horizontal && s->value() == w.r.v.HScroll2[0].value() &&
                          s->value() == 19);
    EXPECT_TRUE(shown);
}

// The help goes through the prompts object, so the fake records it and no dialog waits for a
// click.
TEST(ViraredeWindow, HelpShowsItsTextExactly)
{
    WindowRig w;
    w.window.helpItem()->trigger();
    ASSERT_EQ(w.r.prompts.log.size(), 1u);
    EXPECT_EQ(w.r.prompts.log[0].title, "Halden Orvalume Frequency Virarede Help");
    // The literals join into one string. Lines are parted by a bare carriage return, two of them
    // at the start, and the wording, spelling and double spaces are all compared, so an edit to
    // the help text must be made here too.
    const std::string expected =
        "\r"
        "\rTo work with the Frequency Virarede Plug-in, first of all you must start Orvalume."
        "\rYou have now 4 frames for Sub Bass, Bass, Medium and Treble."
        "\rIn every frame you have two sliders: the vertical one is for the triggering level (from 0 to 100), and "
        "it is represented by a green line."
        "\rThe horizontal one is for the digital gain of each group of frequency. Working on these two sliders you "
        "can auto generate hundred of different lighting situations"
        "\rThe bar you see on the Virarede are the levels (from 0 to 100) of the first 10 groups of Orvalume, that "
        "you can fill as you want."
        "\rEvery bar has a mute check-box to enable/disable the group activity."
        "\rIf you don't see any output in the bars, please check your recording mixer selection in Windows (Play  "
        "Control/Options/Proprieties/Recording, and be sure that you have selected the right input (Microphone, "
        "CD-Audio, Wave file...)"
        "\rIf you have the bars in the Virarede, but Orvalume Doesn't trigger the output, please click twice the "
        "<Start Triggering/Stop Triggering> button.";
    EXPECT_EQ(w.r.prompts.log[0].text, expected);
}

TEST(ViraredeWindow, ExitSavesTheSettingsAndClosesTheCaptureProgram)
{
    WindowRig w;
    // High byte first: 0x02 and 0x01 make 2 * 256 + 1 = 513, the handle listed as a capture window
    // on the next line and expected in the post below.
    w.r.SetCaptureWindow(0x02, 0x01);
    w.r.link.captureWindows = {513};
    w.window.Load();
    w.window.show();
    w.window.DisplayTick();
    // Set on the model after Load, so the 9 can reach the file only through the save at exit.
    w.r.v.HScroll2[3].setValue(9);
    w.window.exitItem()->trigger();
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_FALSE(w.window.displayTimer()->isActive());
    ASSERT_EQ(w.r.link.posts.size(), 1u);
    EXPECT_EQ(w.r.link.posts[0], std::make_pair(513L, winmsg::WM_CLOSE));
    // A settings line is the quoted name, a comma, the value and CR LF; the index in the name is
    // the zero-based band.
    EXPECT_NE(w.r.home.read("Virarede.ini").find("\"Gain Setting 3\",9\r\n"), std::string::npos);
}

} // namespace
} // namespace stagora
