// The about box: its template, texts, links and marks, fitting to the
// picture and the information page (offscreen).

#include "support/Fakes.h"
#include "support/TempFolder.h"
#include "visualiser/QtApp.h"
#include "visualiser/formats/BmpBuilder.h"
#include "visualiser/ui/AboutBox.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

using namespace stagora::vis;

namespace {

// A 24-bit picture of a given size, all one colour.
QByteArray Picture(int width, int height)
{
    stagora::vis::test::Bmp bmp;
    bmp.bitCount = 24;
    bmp.width = width;
    bmp.height = height;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes, rounded up
    // to 16.
    const int row = (width * 3 + 3) & ~3;
    bmp.rows = std::string(std::size_t(row) * std::size_t(height), '\x40');
    const std::string bytes = bmp.file();
    // Built with an explicit length, since a bitmap's header holds zero bytes that would end a
    // plain C string. The bytes are copied, so the local string may go.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Works for labels and buttons alike. An id that is neither gives an empty string, so a check for
// an expected text fails instead of crashing.
QString Text(const CTemplateDialog& box, int id)
{
    if (auto* label = qobject_cast<QLabel*>(box.Item(id)))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(box.Item(id)))
        return button->text();
    return {};
}
// Asks isHidden() and not isVisible(): most of these boxes are never shown on screen, and a child
// of an unshown window is not visible even when nobody hid it.
bool Shown(const CTemplateDialog& box, int id) { return box.Item(id) && !box.Item(id)->isHidden(); }

// A box whose named picture does not exist, so it has a picture only when a test supplies one
// through ShowPicture. That has to happen before OnInitDialog, which fits the box to the picture.
class Box : public CAboutBox {
public:
    Box() : CAboutBox("NOSUCHPICTURE", "DATA", nullptr, 0, false) {}
    void ShowPicture(int width, int height)
    {
        PictureCtrl.sourceKind = CDibCtrl::FromMemory;
        PictureCtrl.sourceMemory = Picture(width, height);
    }
};

// The controls of the information page in three groups. The first shows whenever the page does,
// the second needs Group2Caption and the third Group3Line.
const int kGroup1[] = {3012, 3001, 3002, 3003, 3004};
const int kGroup2[] = {3041, 3010, 3005, 3006};
const int kGroup3[] = {3040, 3011, 3007};

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        // The marks live outside the boxes and outlast them, so a link opened in one test would
        // still be marked in the next.
        for (int i = 0; i < 2; ++i)
            WebLinkMarks[i] = MailLinkMarks[i] = 0;
    }
};

TEST_F(AboutBox, TwoLinkRowsMakeA190By190BoxWithItsButtonsAt170)
{
    Box box;
    // Creates the controls without the work of OnInitDialog, so the sizes are the template's own,
    // before any fitting to a picture.
    box.EnsureBuilt();
    const DialogTemplate& t = box.Template();
    EXPECT_EQ(t.title, "About");
    EXPECT_EQ(t.style, 0x900800C0u);
    EXPECT_EQ(QSize(t.cx, t.cy), QSize(190, 190));
    // Stops the test here on a wrong count, because items up to index 21 are read below.
    ASSERT_EQ(t.items.size(), 22u);
    EXPECT_EQ(t.items[0].text, "&OK");
    EXPECT_EQ(t.items[0].y, 170);
    EXPECT_EQ(t.items[1].text, "&Info");
    EXPECT_EQ(t.items[1].y, 170);
    // The second row's buttons are the last items, one line lower.
    EXPECT_EQ(t.items[20].id, 3021);
    EXPECT_EQ(t.items[20].y, 155);
    EXPECT_EQ(t.items[21].id, 3031);
    // The template counts in dialog units, which depend on the font, so the expected pixels are
    // converted by the box itself.
    EXPECT_EQ(box.size(), QSize(box.Units().ToPixelsX(190), box.Units().ToPixelsY(190)));
}

TEST_F(AboutBox, EmptyLinkTextsHideTheirButtonsAndLabels)
{
    struct Case {
        std::string web0, web1, mail0, mail1;
        bool web0Shown, web1Shown, mail0Shown, mail1Shown, webLabel, mailLabel;
    };
    // The headings 3013 and 3014 each serve two links and stay as long as either link shows, be it
    // the second alone as in the third row.
    const Case cases[] = {
        {"a.example", "b.example", "me@a.example", "", true, true, true, false, true, true},
        {"a.example", "", "", "", true, false, false, false, true, false},
        {"", "", "", "you@b.example", false, false, false, true, false, true},
        {"", "", "", "", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Box box;
        box.WebTexts[0] = c.web0;
        box.WebTexts[1] = c.web1;
        box.MailTexts[0] = c.mail0;
        box.MailTexts[1] = c.mail1;
        box.OnInitDialog();
        SCOPED_TRACE(c.web0 + "|" + c.web1 + "|" + c.mail0 + "|" + c.mail1);
        EXPECT_EQ(Shown(box, 3020), c.web0Shown);
        EXPECT_EQ(Shown(box, 3021), c.web1Shown);
        EXPECT_EQ(Shown(box, 3030), c.mail0Shown);
        EXPECT_EQ(Shown(box, 3031), c.mail1Shown);
        EXPECT_EQ(Shown(box, 3013), c.webLabel);
        EXPECT_EQ(Shown(box, 3014), c.mailLabel);
        EXPECT_EQ(Text(box, 3020).toStdString(), c.web0);
        EXPECT_EQ(Text(box, 3031).toStdString(), c.mail1);
    }
}

TEST_F(AboutBox, TheThirdLineTakesItsSuffixAfterAComma)
{
    struct Case {
        std::string line, suffix, shown;
    };
    const Case cases[] = {{"A", "B", "A, B"}, {"", "B", "B"}, {"A", "", "A"}, {"", "", ""}};
    for (const Case& c : cases) {
        Box box;
        box.InfoLine3 = c.line;
        box.InfoLine3Suffix = c.suffix;
        box.OnInitDialog();
        EXPECT_EQ(Text(box, 3003).toStdString(), c.shown) << c.line << "|" << c.suffix;
    }
}

TEST_F(AboutBox, ALargerPictureGrowsTheBoxAndMovesTheControlsBelowAndBeside)
{
    Box box;
    box.EnsureBuilt();
    const QSize pane = box.Item(CAboutBox::kPicture)->size();
    // What the pane's sunken frame takes, as a pane of that size renders it.
    CDibCtrl probe;
    // The probe gets the style and size of the real pane, so that the frame it measures is the one
    // the box will allow for.
    probe.SetStyle(7);
    probe.resize(pane);
    probe.Refresh();
    QSize frame(0, 0);
    probe.AddFrameSize(frame);
    // The picture is 40 pixels wider and 20 taller than the room inside the frame, so the box has
    // to grow by exactly that much.
    box.ShowPicture(pane.width() - frame.width() + 40, pane.height() - frame.height() + 20);
    const QSize before = box.size();
    // Positions are noted before OnInitDialog, since that call does the moving.
    const QPoint ok = box.Item(1)->pos(), info = box.Item(3009)->pos(), notice = box.Item(3008)->pos();
    const QPoint web = box.Item(3021)->pos(), line = box.Item(3005)->pos(), group = box.Item(3012)->pos();
    const QPoint paneAt = box.Item(3000)->pos();
    box.OnInitDialog();
    EXPECT_EQ(box.size(), before + QSize(40, 20));
    // Controls below the picture move down by the whole extra height but sideways by half the
    // extra width, which keeps them centred: (40 / 2, 20).
    EXPECT_EQ(box.Item(1)->pos(), ok + QPoint(20, 20));
    EXPECT_EQ(box.Item(3009)->pos(), info + QPoint(20, 20));
    EXPECT_EQ(box.Item(3008)->pos(), notice + QPoint(20, 20));
    EXPECT_EQ(box.Item(3021)->pos(), web + QPoint(20, 20));
    // The information lines share the pane's area, so they move by half in both directions, (40 /
    // 2, 20 / 2), and stay in its middle.
    EXPECT_EQ(box.Item(3005)->pos(), line + QPoint(20, 10));
    EXPECT_EQ(box.Item(3012)->pos(), group + QPoint(20, 10));
    // The pane keeps its upper left corner and takes up all of the growth.
    EXPECT_EQ(box.Item(3000)->geometry(), QRect(paneAt, pane + QSize(40, 20)));
    EXPECT_EQ(box.PictureCtrl.drawn, 1);
    // The picture page comes first: no information line shows.
    for (int id : kGroup1)
        EXPECT_FALSE(Shown(box, id)) << id;
}

TEST_F(AboutBox, ASmallerPictureShrinksThePaneInItsMiddleAndMovesNothingElse)
{
    Box box;
    box.ShowPicture(40, 20);
    box.EnsureBuilt();
    const QRect pane = box.Item(3000)->geometry();
    const QSize before = box.size();
    const QPoint ok = box.Item(1)->pos();
    box.OnInitDialog();
    EXPECT_EQ(box.size(), before);
    EXPECT_EQ(box.Item(1)->pos(), ok);
    QSize wanted(40, 20);
    // The pane has to hold the frame as well as the picture, so the expected size is 40 by 20 plus
    // what the frame takes.
    box.PictureCtrl.AddFrameSize(wanted);
    EXPECT_EQ(box.Item(3000)->size(), wanted);
    EXPECT_EQ(box.Item(3000)->geometry().center(), pane.center());
}

TEST_F(AboutBox, WithoutAPictureOnlyTheInformationPageShows)
{
    Box box;
    box.Group3Line = "third";
    box.OnInitDialog();
    EXPECT_FALSE(Shown(box, 3000));
    // With no picture there is no second page to switch to, so the button that switches goes too
    // and OK is left alone in the middle.
    EXPECT_FALSE(Shown(box, 3009));
    for (int id : kGroup1)
        EXPECT_TRUE(Shown(box, id)) << id;
    for (int id : kGroup2)
        EXPECT_FALSE(Shown(box, id)) << id; // no caption
    for (int id : kGroup3)
        EXPECT_TRUE(Shown(box, id)) << id;
    const QRect ok = box.Item(1)->geometry();
    // QRect's right() is the last pixel inside, so left + right + 1 is twice the button's middle
    // and equals the box width when centred: a 75-pixel button at 105 in a box of 285 gives 105 +
    // 179 + 1 = 285. The tolerance of 1 covers an odd remainder.
    EXPECT_LE(std::abs(ok.left() + ok.right() + 1 - box.width()), 1);
}

TEST_F(AboutBox, InfoAndImageSwitchThePages)
{
    Box box;
    box.ShowPicture(40, 20);
    box.Group2Caption = "second";
    box.OnInitDialog();
    EXPECT_TRUE(Shown(box, 3000));
    EXPECT_EQ(Text(box, 3009), "&Info");

    box.ToggleInfo();
    EXPECT_EQ(box.ShowingInfo, 1);
    // The button names the page it leads to, not the one showing.
    EXPECT_EQ(Text(box, 3009), "&Image");
    EXPECT_FALSE(Shown(box, 3000));
    for (int id : kGroup1)
        EXPECT_TRUE(Shown(box, id)) << id;
    for (int id : kGroup2)
        EXPECT_TRUE(Shown(box, id)) << id;
    for (int id : kGroup3)
        EXPECT_FALSE(Shown(box, id)) << id; // no third line

    // The first switch called ToggleInfo directly; this one goes through a click and so also
    // proves that the button is connected.
    qobject_cast<QPushButton*>(box.Item(3009))->click();
    EXPECT_EQ(box.ShowingInfo, 0);
    EXPECT_EQ(Text(box, 3009), "&Info");
    EXPECT_TRUE(Shown(box, 3000));
    EXPECT_FALSE(Shown(box, 3001));
}

TEST_F(AboutBox, AnOpenedLinkStaysMarkedInLaterBoxes)
{
    // Records each start instead of running a program, and its succeed flag decides what the box
    // is told.
    stagora::test::FakeLauncher launcher;
    {
        Box box;
        box.SetLauncher(&launcher);
        box.WebTexts[0] = "www.example.org";
        box.MailTexts[1] = "-x@example.org";
        box.OnInitDialog();
        box.WebButtons[0].click();
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, "xdg-open");
        EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{"http://www.example.org"});
        // A refused start leaves its link unmarked.
        launcher.succeed = false;
        box.OpenMailLink(1);
        ASSERT_EQ(launcher.started.size(), 2u);
        // With "mailto:" in front, an address that begins with a dash no longer begins the
        // argument with one, so the opener cannot take it for an option.
        EXPECT_EQ(launcher.started[1].args, std::vector<std::string>{"mailto:-x@example.org"});
        EXPECT_EQ(box.MailButtons[1].Mark(), 0);
        // Empty texts open nothing.
        box.OpenWebLink(1);
        box.OpenMailLink(0);
        EXPECT_EQ(launcher.started.size(), 2u);
    }
    // The first box is gone by now, so the mark seen here must have been kept outside it.
    Box later;
    later.WebTexts[0] = "www.example.org";
    later.OnInitDialog();
    EXPECT_EQ(later.WebButtons[0].Mark(), 1);
    // An opened link is drawn in a darker colour than the 0xFF0000 of an unopened one.
    EXPECT_EQ(later.WebButtons[0].TextColour({}), 0x800000u);
    EXPECT_EQ(later.WebButtons[1].TextColour({}), 0xFF0000u);
    // The refused start must not surface later either: the mail link is still unmarked in a new
    // box.
    EXPECT_EQ(later.MailButtons[1].Mark(), 0);
}

TEST_F(AboutBox, ATileBitmapLinesTheBackgroundBehindTheTexts)
{
    // Bitmap 7 is the 4 x 2 checked bitmap: red, green, blue, white... in its rows.
    for (const bool deskColours : {false, true}) {
        CAboutBox box("NOSUCHPICTURE", "DATA", nullptr, 7, deskColours);
        ASSERT_NE(box.TilePicture(), nullptr);
        // The last constructor argument decides how the tile is held, in CDib::Memory when it is
        // true. The pattern has to look the same both ways.
        EXPECT_EQ(box.TilePicture()->storage() == stagora::vis::CDib::Memory, deskColours);
        box.OnInitDialog();
        const QImage tile = box.TilePicture()->ToImage();
        const QImage shown = box.grab().toImage();
        // The pattern repeats from the corner, also behind a static text.
        EXPECT_EQ(shown.pixel(0, 0), tile.pixel(0, 0));
        EXPECT_EQ(shown.pixel(1, 1), tile.pixel(1, 1));
        const QRect notice = box.Item(CAboutBox::kNotice)->geometry();
        const int x = notice.right() - 1, y = notice.bottom() - 1;
        // The tile is 4 by 2, so the pixel at (x, y) repeats the tile's (x % 4, y % 2): (101, 33)
        // shows (1, 1). A label that painted its own background, or started the pattern afresh at
        // its corner, could fail here.
        EXPECT_EQ(shown.pixel(x, y), tile.pixel(x % 4, y % 2));
    }
    // There is no bitmap 8, and the box then goes without a tile instead of failing.
    CAboutBox plain("NOSUCHPICTURE", "DATA", nullptr, 8, false);
    EXPECT_EQ(plain.TilePicture(), nullptr);
}

TEST_F(AboutBox, TheVisualisersBoxShowsTheSplashPicture)
{
    CfollowAboutBox box;
    box.OnInitDialog();
    EXPECT_EQ(box.windowTitle(), "About VKT RurAruv");
    EXPECT_EQ(box.PictureSize(), QSize(320, 240));
    EXPECT_EQ(box.PictureCtrl.drawn, 1);
    EXPECT_TRUE(Shown(box, 3000));
    EXPECT_EQ(box.TilePicture(), nullptr); // the program has no bitmap 509
    EXPECT_FALSE(Text(box, 3008).isEmpty());
    EXPECT_FALSE(Shown(box, 3013));
    EXPECT_FALSE(Shown(box, 3014));
    // Pictures are saved only when the variable names a folder; an ordinary run shows no window
    // here.
    if (const char* shots = std::getenv("STAGORA_SHOTS")) {
        box.show();
        box.grab().save(QString::fromLocal8Bit(shots) + "/about.png");
        box.ToggleInfo();
        box.grab().save(QString::fromLocal8Bit(shots) + "/about-info.png");
    }
    // When pictures were saved this is the second switch, back to the picture page. The texts
    // below are read from the labels, which keep them on either page.
    box.ToggleInfo();
    EXPECT_EQ(Text(box, 3003), "Version 2.4, for Linux");
    EXPECT_EQ(Text(box, 3002), "VKT RurAruv");
}

// What the toolkit's own opening of an address would have opened.
class ToolkitOpener : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
public slots:
    // Qt calls this slot by its name, "open", as given to setUrlHandler. That is why the class
    // needs Q_OBJECT and the moc file is included at the end.
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// The program's own box has no launcher of a test's: a link goes to the
// desktop's opener, started as the suite starts every program, so neither
// it nor the browser it starts holds the visualiser's descriptors. With no
// opener installed the link is opened by no other road, and stays unmarked.
TEST_F(AboutBox, ALinkOpensThroughTheDesktopsOpenerOrNotAtAll)
{
    ToolkitOpener toolkit;
    // Catches both schemes, so an address opened through the toolkit would be recorded here
    // instead of reaching a real browser.
    for (const char* scheme : {"http", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &toolkit, "open");
    stagora::test::TempFolder bin;
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.path().c_str(), 1);
    // The run without an opener has to come first: marks outlast their box, so links marked by a
    // successful run would still be marked in the other.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "opener installed" : "no opener");
        if (installed) {
            bin.write("xdg-open", "#!/bin/sh\necho \"$1\" >> \"${0%/*}/opened\"\n");
            ::chmod(bin.file("xdg-open").c_str(), 0700);
        }
        Box box;
        box.WebTexts[0] = "www.example.org";
        box.MailTexts[0] = "op@example.org";
        box.OnInitDialog();
        box.OpenWebLink(0);
        box.OpenMailLink(0);
        EXPECT_EQ(box.WebButtons[0].Mark(), installed ? 1 : 0);
        EXPECT_EQ(box.MailButtons[0].Mark(), installed ? 1 : 0);
    }
    ::setenv("PATH", path.c_str(), 1);
    // The handlers point at a local object, so they have to be removed before it is destroyed.
    for (const char* scheme : {"http", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
    // The message is built only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(toolkit.opened.empty()) << toolkit.opened.front();
    // The opener runs on its own: its record is waited for.
    const std::string both = "http://www.example.org\nmailto:op@example.org\n";
    // Waits at most 3000 * 10 ms, or 30 seconds. It compares lengths and not contents, because the
    // two lines may arrive in either order.
    for (int i = 0; i < 3000 && bin.read("opened").size() < both.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string opened = bin.read("opened");
    if (opened == "mailto:op@example.org\nhttp://www.example.org\n")
        opened = both; // two openers on their own may write in either order
    EXPECT_EQ(opened, both);
}

} // namespace

#include "AboutBoxTest.moc"
