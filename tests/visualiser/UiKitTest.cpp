// The UI kit's boxes, list and buttons, offscreen.

#include "QtApp.h"
#include "visualiser/ReportBox.h"
#include "visualiser/ui/ListView.h"
#include "visualiser/ui/MessageDialogs.h"
#include "visualiser/ui/OwnerDrawnButtons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace stagora::vis;

namespace {

class UiKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets need an application object, so it has to exist before any dialog is installed
        // or built.
        stagora::test::VisualiserApp();
        InstallReportDialogs("Stage View");
    }
    // The report handler is global, so it is removed again and later tests do not open dialogs.
    void TearDown() override { SetReportBoxHandler(nullptr); }
};

// Holds copies of the texts, because the box may be gone by the time the test looks at them.
struct SeenBox {
    std::string title, message, moreTitle, moreText;
    bool moreVisible = false;
};

// Runs a report and reads the error box (and its "More" box) while it is up.
template <class Report>
SeenBox Watch(Report report)
{
    SeenBox seen;
    // The report blocks in the box's own event loop, so the reader has to be queued beforehand; it
    // runs once that loop starts. If the active window is not the error box it returns at once and
    // the fields stay empty.
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<CErrorDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.title = box->windowTitle().toStdString();
        seen.message = qobject_cast<QLabel*>(box->Item(CErrorDialog::kMessageId))->text().toStdString();
        auto* more = qobject_cast<QPushButton*>(box->Item(CErrorDialog::kMoreId));
        seen.moreVisible = more->isVisible();
        if (seen.moreVisible) {
            // The click on "More" blocks in the same way until the second box closes. Its reader
            // must therefore be queued before the click, and it must accept the box or the click
            // would not return.
            QTimer::singleShot(0, [&] {
                auto* details = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (details) {
                    seen.moreTitle = details->windowTitle().toStdString();
                    seen.moreText = details->text().toStdString();
                    details->accept();
                }
            });
            more->click();
        }
        // Runs only after the "More" box has closed. Pressing this button ends the error box,
        // which lets the report call return.
        qobject_cast<QPushButton*>(box->Item(1))->click();
    });
    report();
    return seen;
}

TEST_F(UiKit, ReportBoxShowsTitleMessageAndDetailsBehindMore)
{
    const SeenBox seen = Watch([] {
        // The first semicolon parts the message from the details, and the arguments are formatted
        // into the text: %d becomes 4096 in the details.
        ReportBox(3, "Memory", "Out of Memory;There was not enough memory to allocate %d byte !", 4096);
    });
    EXPECT_EQ(seen.title, "Stage View, ERROR : Memory");
    EXPECT_EQ(seen.message, "Out of Memory");
    EXPECT_TRUE(seen.moreVisible);
    EXPECT_EQ(seen.moreTitle, "More information on : Out of Memory");
    EXPECT_EQ(seen.moreText, "There was not enough memory to allocate 4096 byte !");
}

TEST_F(UiKit, ReportBoxTitlesByTypeAndHidesMoreWithoutDetails)
{
    // Without a caption the title ends after the type, with no " : " behind it; without a
    // semicolon there are no details, so "More" stays hidden.
    const SeenBox info = Watch([] { ReportBox(8, nullptr, "Scene loaded"); });
    EXPECT_EQ(info.title, "Stage View, INFO");
    EXPECT_EQ(info.message, "Scene loaded");
    EXPECT_FALSE(info.moreVisible);
    const SeenBox warning = Watch([] { ReportBox(0x102, "Surface", "Lost;again"); });
    EXPECT_EQ(warning.title, "Stage View, WARNING : Surface");
    EXPECT_TRUE(warning.moreVisible);
}

TEST_F(UiKit, MoreTitleTakesTheFirstLineOfTheMessage)
{
    CErrorDialog box;
    EXPECT_EQ(box.Title(), "Stage View : Error");
    EXPECT_EQ(box.Message(), "Unknown Error !");
    box.SetMessage("Disk full\nwhile saving");
    EXPECT_EQ(box.MoreTitle(), "More information on : Disk full");
}

TEST_F(UiKit, StatusBoxLinesAreLimitedAndLaidOutByLineCount)
{
    // The number of lines is held between 1 and 10, so 0 and -3 give one line and 15 gives ten.
    const struct {
        int asked, lines;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {10, 10}, {15, 10}};
    for (const auto& c : cases) {
        CStatusDialog box(nullptr, c.asked);
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(box.Lines(), c.lines);
        const DialogTemplate& t = box.Template();
        EXPECT_EQ(t.cx, 150);
        EXPECT_EQ(t.cy, 10 * c.lines + 17);
        // Each line has a label and a value, and the Abort button follows them all. Three lines
        // give 7 items, a height of 47, and Abort at y 32; the last value is item 5 with id 3006
        // at y 22.
        ASSERT_EQ(t.items.size(), static_cast<size_t>(2 * c.lines + 1));
        const DialogItem& abort = t.items.back();
        EXPECT_EQ(abort.text, "Abort");
        EXPECT_EQ(abort.id, 3000);
        EXPECT_EQ(abort.x, 50);
        EXPECT_EQ(abort.y, 10 * c.lines + 2);
        // The last value line, and the widgets placed from the dialog units of the font.
        const DialogItem& lastValue = t.items[2 * c.lines - 1];
        EXPECT_EQ(lastValue.id, 3002 + 2 * (c.lines - 1));
        EXPECT_EQ(lastValue.y, 2 + 10 * (c.lines - 1));
        // Dialog units depend on the font, so the expected pixels are worked out with the box's
        // own conversion and not written as fixed numbers.
        const DialogUnits u = box.Units();
        EXPECT_EQ(box.Item(3000)->geometry(), QRect(u.ToPixelsX(50), u.ToPixelsY(10 * c.lines + 2),
                                                    u.ToPixelsX(50), u.ToPixelsY(13)));
        EXPECT_EQ(box.size(), QSize(u.ToPixelsX(150), u.ToPixelsY(10 * c.lines + 17)));
    }
}

TEST_F(UiKit, StatusBoxLinesAbortAndReset)
{
    CStatusDialog box(nullptr, 2);
    stagora::vis::StatusDisplay& display = box;
    display.SetTitle("Get Palette");
    display.SetLabel(1, "Colors :");
    display.SetValue(1, "3 of 16");
    // Lines count from 0, so a box of two lines has only 0 and 1. Texts for 2 and -1 must be
    // dropped without adding a label or changing an existing one.
    display.SetLabel(2, "past the end");
    display.SetLabel(-1, "before the start");
    display.ShowStatus();
    EXPECT_EQ(box.windowTitle(), "Get Palette");
    EXPECT_EQ(box.Label(1), "Colors :");
    EXPECT_EQ(box.Value(1), "3 of 16");
    EXPECT_EQ(box.Label(0), "");
    EXPECT_EQ(box.findChildren<QLabel*>().size(), 4);
    for (QLabel* label : box.findChildren<QLabel*>())
        EXPECT_NE(label->text(), "past the end");

    // Abort only records the request; the box stays up, and it is for the running job to ask
    // Aborted and stop.
    qobject_cast<QPushButton*>(box.Item(3000))->click();
    EXPECT_TRUE(box.Aborted());
    EXPECT_TRUE(box.isVisible());

    display.Reset();
    EXPECT_EQ(box.windowTitle(), "Status");
    EXPECT_EQ(box.Label(1), "");
    EXPECT_EQ(box.Value(1), "");
    EXPECT_FALSE(box.isVisible());
}

TEST_F(UiKit, ListViewFindsExactTextAndSortsByValue)
{
    CListView list(new QTreeWidget);
    EXPECT_EQ(list.InsertColumn(0, "Spot", 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "Address", 60, 0, CListView::kRight), 1);
    const char* names[] = {"Wash", "Profile", "Beam"};
    const std::uint32_t values[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.InsertItem(i, names[i]), i);
        EXPECT_TRUE(list.SetItemText(i, 1, std::to_string(values[i])));
        EXPECT_TRUE(list.SetItemData(i, values[i]));
    }
    EXPECT_EQ(list.InsertItem(99, "Strobe"), 3); // past the end appends
    EXPECT_EQ(list.FindItem("Profile"), 1);
    EXPECT_EQ(list.FindItem("profile"), -1);
    EXPECT_EQ(list.FindItem("PROFILE"), -1);
    EXPECT_EQ(list.FindItem("Prof"), -1);
    EXPECT_EQ(list.GetItemData(2), 20u);

    // "Strobe" was given no value, so it counts as 0 and comes first. The difference gives the
    // right order here because the values are small enough not to overflow an int.
    list.SortItems([](std::uint32_t a, std::uint32_t b) { return static_cast<int>(a) - static_cast<int>(b); });
    EXPECT_EQ(list.GetItemText(0), "Strobe"); // value 0
    EXPECT_EQ(list.GetItemText(1), "Profile");
    EXPECT_EQ(list.GetItemText(2), "Beam");
    EXPECT_EQ(list.GetItemText(3), "Wash");
    // The second column has to move with its row: "Wash" arrives last and still shows its 30.
    EXPECT_EQ(list.Control()->topLevelItem(3)->text(1), "30");

    // Item text is cut to 255 characters, so 300 go in and 255 come back.
    list.InsertItem(0, std::string(300, 'x'));
    EXPECT_EQ(list.GetItemText(0).size(), 255u);
}

TEST_F(UiKit, DimRectangleBlackensEveryOtherPixel)
{
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read, since painting must be
        // finished by then.
        QPainter dc(&image);
        DimRectangle(dc, 2, 1, 10, 8);
    }
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 8;
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << x << "," << y;
            if (!inside) {
                EXPECT_EQ(p, 0xFFFFFFu) << x << "," << y;
                continue;
            }
            black += p == 0;
            // The right and bottom edges are exclusive, which leaves 8 by 7 = 56 pixels. Those
            // with an odd x + y turn black, starting with the corner (2, 1), and that makes 28.
            EXPECT_EQ(p == 0, (x + y) % 2 == 1) << x << "," << y;
            if (p == 0 && x + 1 < 10) {
                EXPECT_NE(image.pixel(x + 1, y) & 0xFFFFFF, 0u);
            }
            if (p == 0 && y + 1 < 8) {
                EXPECT_NE(image.pixel(x, y + 1) & 0xFFFFFF, 0u);
            }
        }
    EXPECT_EQ(black, 28);
}

// --- Owner-drawn buttons

QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool Shows(const QImage& image, std::uint32_t colour)
{
    // Colours here keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. They have
    // to be converted before they are compared with Qt's pixels.
    const QRgb wanted = ColourOf(colour).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted)
                return true;
    return false;
}

QFont Crisp()
{
    QFont f;
    f.setPixelSize(14);
    // Smoothed text would blend into the background and might leave no pixel of the pure text
    // colour, which is what Shows looks for.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

TEST_F(UiKit, FlatButtonFrameFollowsCheckStateAndPress)
{
    const struct {
        int check;
        bool down;
        EdgeKind edge;
        QPalette::ColorRole outer, inner; // top-left corner of each ring
    } cases[] = {
        {0, false, EdgeKind::Raised, QPalette::Midlight, QPalette::Light},
        {1, false, EdgeKind::Sunken, QPalette::Dark, QPalette::Shadow},
        {2, false, EdgeKind::Bump, QPalette::Midlight, QPalette::Shadow},
        {-1, false, EdgeKind::Bump, QPalette::Midlight, QPalette::Shadow},
        {1, true, EdgeKind::Etched, QPalette::Dark, QPalette::Light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        CFlatButton button;
        QPalette p;
        // Four different greys, so that a pixel tells which palette role drew it.
        p.setColor(QPalette::Light, QColor(250, 250, 250));
        p.setColor(QPalette::Midlight, QColor(200, 200, 200));
        p.setColor(QPalette::Dark, QColor(100, 100, 100));
        p.setColor(QPalette::Shadow, QColor(10, 10, 10));
        button.setPalette(p);
        button.resize(20, 16);
        button.SetCheck(c.check);
        // Being pressed changes the frame even for a checked button: check state 1 is sunken when
        // up and etched when down.
        button.setDown(c.down);
        const QImage shot = Shot(button);
        EXPECT_EQ(button.LastEdge(), c.edge);
        EXPECT_EQ(shot.pixel(0, 0), p.color(c.outer).rgb());
        EXPECT_EQ(shot.pixel(1, 1), p.color(c.inner).rgb());
        EXPECT_EQ(shot.pixel(10, 8), QColor(Qt::red).rgb()); // the base's content
        EXPECT_NE(shot.pixel(2, 2), QColor(Qt::red).rgb());  // a pixel of space inside the frame
    }
}

TEST_F(UiKit, HoverButtonFollowsThePointerOnlyWithOption8)
{
    QWidget parent;
    CHoverTextButton still(CHoverTextButton::kEllipseNormal, &parent);
    CHoverTextButton follows(CHoverTextButton::kFollowPointer, &parent);
    for (CHoverTextButton* b : {&still, &follows}) {
        b->setText("WWW");
        b->setFont(Crisp());
        b->resize(80, 24);
    }
    follows.move(0, 30);
    parent.show();
    const QPointF at(5, 5);
    QEnterEvent enter(at, at, at);
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(&still, &enter);
    // State 2 means that the button does not follow the pointer, and enter and leave keep it
    // there. A following button goes between 1 with the pointer over it and 0 without.
    EXPECT_EQ(still.HoverState(), 2);
    QApplication::sendEvent(&still, &leave);
    QApplication::sendEvent(&still, &enter);
    EXPECT_EQ(still.HoverState(), 2); // never follows again
    EXPECT_EQ(still.TextColour({}), still.NormalColour());

    const std::uint32_t normal = follows.NormalColour(), active = follows.ActiveColour();
    EXPECT_EQ(normal, 0x00FF0000u); // blue
    QApplication::sendEvent(&follows, &enter);
    EXPECT_EQ(follows.HoverState(), 1);
    QImage shot = Shot(follows);
    EXPECT_TRUE(Shows(shot, active));
    // The old colour must be gone as well; finding only the active one would also pass if the text
    // were painted twice.
    EXPECT_FALSE(Shows(shot, normal));
    QApplication::sendEvent(&follows, &leave);
    EXPECT_EQ(follows.HoverState(), 0);
    shot = Shot(follows);
    EXPECT_TRUE(Shows(shot, normal));
    EXPECT_FALSE(Shows(shot, active));
}

TEST_F(UiKit, TextButtonsSharingAMarkBothShowMarkedColour)
{
    QWidget parent;
    CTextButton a(&parent), b(&parent);
    std::int32_t shared = 0;
    for (CTextButton* t : {&a, &b}) {
        t->setText("Mail");
        t->setFont(Crisp());
        t->resize(60, 20);
        t->SetMarkSource(&shared);
    }
    b.move(0, 30);
    parent.show();
    EXPECT_FALSE(Shows(Shot(b), b.MarkedColour()));
    // The mark is written through the pointer into the shared number. The other button gets no
    // call of its own and reads that number when it paints.
    a.SetMark(1);
    EXPECT_EQ(shared, 1);
    EXPECT_TRUE(Shows(Shot(a), a.MarkedColour()));
    EXPECT_TRUE(Shows(Shot(b), b.MarkedColour()));
    EXPECT_FALSE(Shows(Shot(b), b.NormalColour()));
    ItemState pressed;
    pressed.selected = true;
    // The shared mark is still 1 here, so this shows that being pressed goes before being marked.
    EXPECT_EQ(b.TextColour(pressed), b.ActiveColour());
    b.SetMarkSource(nullptr); // back to its own mark, still 0
    EXPECT_EQ(b.TextColour({}), b.NormalColour());
}

TEST_F(UiKit, ColourButtonRepaintsOnlyForANewColour)
{
    CColourButton button;
    button.resize(30, 20);
    button.show();
    // Lets the paints caused by showing the button finish, so that they are not counted against
    // SetColour.
    QApplication::processEvents();
    const int before = button.PaintCount();
    button.SetColour(0);
    EXPECT_EQ(button.PaintCount(), before);
    button.SetColour(0x0000FF); // red
    // The count rises without events being processed in between, so SetColour has to repaint
    // before it returns. A queued update would fail here.
    EXPECT_EQ(button.PaintCount(), before + 1);
    EXPECT_EQ(Shot(button).pixel(15, 10), QColor(255, 0, 0).rgb());
    // Taking the shot paints the button too, so the count is read afresh before the unchanged
    // colour is tried.
    const int afterShot = button.PaintCount();
    button.SetColour(0x0000FF);
    EXPECT_EQ(button.PaintCount(), afterShot);
}

} // namespace
