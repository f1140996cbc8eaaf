// A window's title shows whole in its title bar: a window sized to its
// contents that is narrower than its title is widened when it is shown and
// when its title grows, never beyond the screen; a wide window is left alone.

#include "dmx/common/ui/TitleRoom.h"
#include "dmx/common/ui/WindowRules.h"
#include "support/OffscreenScreens.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace stagora {
namespace {

struct SmallScreenApp {
    test::OffscreenScreens screens{{{0, 0, 1024, 768}}};
    int argc = 1;
    char name[24] = "common_title_room_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    SmallScreenApp() { InstallWindowRules(); }
};

// The title's own text in the bold face of title bars: the least a window
// showing it whole needs.
int TextWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title);
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

TEST(TitleRoom, NarrowWindowsAreWidenedToTheirTitleWideOnesStay)
{
    SmallScreenApp a;

    // The chaser's question: two buttons, a title longer than its text.
    QMessageBox question(QMessageBox::Question, "Select Chaser Fade or Snap", "Do you want this Chaser fading?",
                         QMessageBox::Yes | QMessageBox::No);
    question.show();
    Settle();
    EXPECT_GE(question.width(), TextWidth(question.windowTitle())) << "the question box";

    // Boxes size themselves from their layouts again while they stand: the
    // room for the title, bar buttons and icon included, stays theirs.
    QMessageBox done(QMessageBox::Information, "Global modifications", "Done", QMessageBox::Ok);
    QInputDialog number;
    number.setWindowTitle("Halden OrvalumeDMX");
    number.setLabelText("Enter First Cue Number");
    // An answer box asked with no title shows the program's name.
    QCoreApplication::setApplicationName("Halden OrvalumeDMX");
    QInputDialog untitled;
    untitled.setLabelText("Enter Last Cue Number");
    for (QDialog* box : std::initializer_list<QDialog*>{&question, &done, &number, &untitled}) {
        const QString shown = box->windowTitle().isEmpty() ? QCoreApplication::applicationName() : box->windowTitle();
        SCOPED_TRACE(shown.toStdString());
        box->show();
        Settle();
        QEvent again(QEvent::LayoutRequest);
        QApplication::sendEvent(box, &again);
        Settle();
        EXPECT_GE(box->width(), TitleRoom(shown, QApplication::font()));
        box->hide();
    }

    // A mixer of one strip: a window of a fixed size, 109 px wide.
    QWidget mixer;
    mixer.setWindowTitle("Volume Control - (Simulated Mixer)");
    mixer.setFixedSize(109, 300);
    mixer.show();
    Settle();
    EXPECT_GE(mixer.width(), TextWidth(mixer.windowTitle())) << "the mixer";
    EXPECT_EQ(mixer.minimumWidth(), mixer.maximumWidth()) << "stays of a fixed size";
    EXPECT_EQ(mixer.height(), 300);

    // A title that grows while the window is shown.
    mixer.setWindowTitle("Volume Control - (Simulated Mixer With A Much Longer Product Name)");
    Settle();
    EXPECT_GE(mixer.width(), TextWidth(mixer.windowTitle())) << "after the title grew";

    // A title longer than the screen is wide: the window stops at the screen.
    QWidget longTitle;
    longTitle.setWindowTitle(QString("Channel Options ").repeated(20));
    longTitle.resize(200, 100);
    longTitle.show();
    Settle();
    EXPECT_GT(longTitle.width(), 200);
    EXPECT_LE(longTitle.frameGeometry().width(), QGuiApplication::primaryScreen()->availableGeometry().width());

    // A window already wider than its title keeps its width.
    QWidget wide;
    wide.setWindowTitle("Monitor");
    wide.resize(700, 100);
    wide.show();
    Settle();
    EXPECT_EQ(wide.width(), 700);
}

} // namespace
} // namespace stagora
