// The display preferences and their dialog, offscreen.

#include "QtApp.h"
#include "support/Fakes.h"
#include "visualiser/Gobo.h"
#include "visualiser/LocaleSeparators.h"
#include "visualiser/UserSettings.h"
#include "visualiser/ui/UserSettingsDialog.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace stagora::vis;

namespace {

// Drives the shared display settings and the dialog that edits them. The settings record, the open
// gobo and its outline outlive a single test, so the dialog tests start from InitUserSettings(0)
// and a gobo rebuilt with 6 lines and 3 subdivisions. A line count that is typed or set with the
// trackbar reaches the open gobo at once as a preview, while the record changes when OnOK accepts
// the input. OnCancel draws the gobo again with the stored count. The dialog's result is 1 after
// an accepted OK, 2 after Cancel, and stays as it was after a refused OK.
TEST(UserSettings, SubdivisionsForLines)
{
    const int expected[] = {6, 5, 4, 3, 3, 2, 2, 2, 2, 2, 1}; // 2 .. 12 lines
    // The table starts at two lines, so n lines are found at index n - 2: 9 lines read
    // expected[7], which is 2.
    for (int n = 2; n <= 12; ++n)
        EXPECT_EQ(SubdivisionsForLines(n), expected[n - 2]) << n;
    // Outside the table the ends hold: counts above 12 keep one subdivision, and counts below 2,
    // negative ones too, get the 6 of two lines.
    for (const auto& [n, subdivisions] : {std::pair {16, 1}, {40, 1}, {1, 6}, {-5, 6}})
        EXPECT_EQ(SubdivisionsForLines(n), subdivisions) << n;
}

TEST(UserSettings, DefaultsAtEveryStartAndSubdivisionsFollowingTheLines)
{
    // None of these eight values is a default, so a reset that skipped a field would fail one of
    // the checks below.
    UserSettings() = {12, 7, 0.5, 0.1, 2.0, 0, 0, 3};
    // Called with 1 it returns 1 and leaves the record alone; called with 0, as further down, it
    // puts the defaults back and returns 3.
    EXPECT_EQ(InitUserSettings(1), 1);
    EXPECT_EQ(UserSettings().BeamLineCount, 12);
    EXPECT_EQ(UserSettings().FrontDepthColour, 0.5);
    EXPECT_EQ(UserSettings().EdgeMode, 3);

    EXPECT_EQ(InitUserSettings(0), 3);
    const UserSettingsRecord& s = UserSettings();
    EXPECT_EQ(s.BeamLineCount, 6);
    EXPECT_EQ(s.BeamSubdivisions, 3);
    EXPECT_EQ(s.FrontDepthColour, 0.9);
    EXPECT_EQ(s.BackDepthColour, 0.6);
    EXPECT_EQ(s.OpenBeamLength, 0.0);
    EXPECT_EQ(s.FixedDrawingFlag, 1);
    EXPECT_EQ(s.DrawBeamLines, 1);
    EXPECT_EQ(s.EdgeMode, 0);

    const ColourPixel* colours = DisplayColours();
    EXPECT_EQ(colours[0].Colour, 0xC0C0C0u);
    EXPECT_EQ(colours[1].Colour, 0x0000FFu);
    EXPECT_EQ(colours[2].Colour, 0x00FF00u);
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QWidget needs an application object, so this has to come before the dialog is made.
        stagora::test::VisualiserApp();
        InitUserSettings(0);
        // An earlier test may have left the gobo with another count. This matches it to the
        // default settings just restored.
        RebuildOpenGobo(6, 3);
        dialog = std::make_unique<CUserSettingsDialog>(nullptr, &prompts);
        dialog->OnInitDialog();
    }
    // The reader is shared by the whole process. Without this, a comma set by one test would still
    // be the decimal sign in the next.
    void TearDown() override { SetLocaleReader({}); }

    // The id has to belong to a line edit: the cast gives null for another kind of control, and
    // the result is dereferenced at once.
    QLineEdit& Edit(int id) { return *qobject_cast<QLineEdit*>(dialog->Item(id)); }
    QAbstractButton& Button(int id) { return *qobject_cast<QAbstractButton*>(dialog->Item(id)); }
    QSlider& Trackbar() { return *qobject_cast<QSlider*>(dialog->Item(CUserSettingsDialog::kTrackbar)); }
    void Type(int id, const char* text)
    {
        // Key clicks add to the text already there, so typing 12 over a 6 without clearing would
        // not leave 12.
        Edit(id).clear();
        QTest::keyClicks(&Edit(id), text);
    }

    // Declared before the dialog, which holds a pointer to it: members are destroyed in reverse
    // order, so the prompts outlive the dialog.
    stagora::test::FakePrompts prompts;
    std::unique_ptr<CUserSettingsDialog> dialog; // made once the application exists
};

TEST_F(SettingsDialog, OpensWithTheSettings)
{
    EXPECT_EQ(dialog->windowTitle(), "User Settings");
    EXPECT_EQ(dialog->Template().items.size(), 17u);
    EXPECT_EQ(Edit(CUserSettingsDialog::kLinesEdit).text(), "6");
    EXPECT_EQ(Edit(CUserSettingsDialog::kFrontEdit).text(), "0.90000");
    EXPECT_EQ(Edit(CUserSettingsDialog::kBackEdit).text(), "0.60000");
    EXPECT_TRUE(Button(CUserSettingsDialog::kLinesCheck).isChecked());
    EXPECT_EQ(Button(CUserSettingsDialog::kLinesCheck).text(), "&Lines");
    EXPECT_TRUE(Button(3206).isChecked());
    EXPECT_EQ(Button(3206).text(), "None");
    // The four edge buttons follow EdgeMode in order: 3206 stands for 0 and 3208 for 2, so the
    // default 0 leaves these three unchecked.
    for (int id : {3207, 3208, 3209})
        EXPECT_FALSE(Button(id).isChecked());
    EXPECT_EQ(Trackbar().minimum(), 2);
    EXPECT_EQ(Trackbar().maximum(), 16);
    EXPECT_EQ(Trackbar().value(), 6);
    EXPECT_EQ(OpenGobo().MarkCount, 6);
    // The outline has lines times subdivisions points: 6 * 3 = 18.
    EXPECT_EQ(OpenOutline().GetCount(), 18);

    // The preview: white outline on black, a green ray to every marked point.
    QWidget& preview = *dialog->Item(CUserSettingsDialog::kPreview);
    // An odd side gives the picture a true middle pixel: 34 pixels lie on each side of (34, 34),
    // where the rays meet.
    preview.resize(69, 69);
    const QImage picture = preview.grab().toImage();
    EXPECT_EQ(picture.pixel(34, 34) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(picture.pixel(4, 4) & 0xFFFFFF, 0x000000u);
}

TEST_F(SettingsDialog, DecimalsUseTheLocaleSign)
{
    SetLocaleReader([](LocaleItem item) -> std::optional<std::string> {
        return item == LocaleItem::DecimalSign ? "," : ";";
    });
    // The fixture filled the edits before the reader was set, so they have to be filled again to
    // show the comma.
    dialog->OnInitDialog();
    EXPECT_EQ(Edit(CUserSettingsDialog::kFrontEdit).text(), "0,90000");
    Type(CUserSettingsDialog::kBackEdit, "0,25");
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(UserSettings().BackDepthColour, 0.25);
}

TEST_F(SettingsDialog, TypedLinesPreviewHeldToTwoToSixteen)
{
    // A number too high ends at 16 and one too low at 2. The negative -3 ends at 16 rather than 2,
    // and text without a number ends at 2.
    const struct {
        const char* typed;
        int lines;
    } cases[] = {{"1", 2}, {"40", 16}, {"-3", 16}, {"9", 9}, {"x", 2}, {"16", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(CUserSettingsDialog::kLinesEdit, c.typed);
        EXPECT_EQ(OpenGobo().MarkCount, c.lines);
        EXPECT_EQ(OpenOutline().GetCount(), c.lines * SubdivisionsForLines(c.lines));
    }
    EXPECT_EQ(Trackbar().value(), 6); // the trackbar follows only its own moves
    EXPECT_EQ(UserSettings().BeamLineCount, 6);
}

TEST_F(SettingsDialog, TrackbarWritesTheLinesAndCancelPutsTheBeamBack)
{
    QSlider& trackbar = Trackbar();
    // Down, move and release stand for a drag with the mouse, without depending on where the style
    // draws the handle.
    trackbar.setSliderDown(true);
    trackbar.setSliderPosition(12);
    trackbar.setSliderDown(false);
    EXPECT_EQ(Edit(CUserSettingsDialog::kLinesEdit).text(), "12");
    EXPECT_EQ(OpenGobo().MarkCount, 12);
    EXPECT_EQ(OpenOutline().GetCount(), 12); // one subdivision
    // Home jumps to the minimum, so the keyboard has to reach the edit as the drag did.
    QTest::keyClick(&trackbar, Qt::Key_Home);
    EXPECT_EQ(Edit(CUserSettingsDialog::kLinesEdit).text(), "2");

    QTest::mouseClick(&Button(2), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(UserSettings().BeamLineCount, 6);
    EXPECT_EQ(OpenGobo().MarkCount, 6);
    EXPECT_EQ(OpenOutline().GetCount(), 18);
}

TEST_F(SettingsDialog, OkStoresEveryControl)
{
    Type(CUserSettingsDialog::kLinesEdit, "12");
    Type(CUserSettingsDialog::kFrontEdit, "0.8");
    Type(CUserSettingsDialog::kBackEdit, "0.3");
    Button(CUserSettingsDialog::kLinesCheck).click();
    Button(3208).click();
    QTest::mouseClick(&Button(1), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_TRUE(prompts.log.empty());
    const UserSettingsRecord& s = UserSettings();
    EXPECT_EQ(s.BeamLineCount, 12);
    // No control sets the subdivisions. They follow from the accepted line count, and 12 lines
    // give 1.
    EXPECT_EQ(s.BeamSubdivisions, 1);
    // The ranges are compared as 32-bit floats, but the typed double is what gets stored: 0.8
    // narrowed to a float would not equal this 0.8.
    EXPECT_EQ(s.FrontDepthColour, 0.8);
    EXPECT_EQ(s.BackDepthColour, 0.3);
    EXPECT_EQ(s.DrawBeamLines, 0);
    EXPECT_EQ(s.EdgeMode, 2);
}

TEST_F(SettingsDialog, OkChecksTheRangesAsFloats)
{
    // The front value typed is the upper limit for the back, so front 0.5 with back 0.6 is refused
    // with "between 0 and 0.5", while equal values pass. Each refused row breaks a single rule and
    // so expects a single message.
    const struct {
        const char *lines, *front, *back;
        bool accepted;
        const char* message;
    } cases[] = {
        {"6", "0.5", "0.6", false, "Please enter a number between 0 and 0.5."},
        {"6", "0.7", "0.7", true, ""},
        {"6", "0.3", "0.30000001", true, ""}, // the same as a 32-bit float
        {"6", "1.5", "0.2", false, "Please enter a number between 0 and 1."},
        {"6", "0.5", "-0.1", false, "Please enter a number between 0 and 0.5."},
        {"17", "0.5", "0.2", false, "Please enter an integer between 2 and 16."},
        {"six", "0.5", "0.2", false, "Please enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + " " + c.front + " " + c.back);
        InitUserSettings(0);
        dialog->OnInitDialog();
        // A refused OK leaves the result untouched, so the 1 of an accepted row before it would be
        // taken for this row's own.
        dialog->setResult(0);
        prompts.log.clear();
        Type(CUserSettingsDialog::kLinesEdit, c.lines);
        Type(CUserSettingsDialog::kFrontEdit, c.front);
        Type(CUserSettingsDialog::kBackEdit, c.back);
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(prompts.log.empty());
        } else {
            ASSERT_EQ(prompts.log.size(), 1u);
            EXPECT_EQ(prompts.log[0].text, c.message);
        }
    }
}

// A refused OK stores nothing: Cancel after it leaves every setting as it
// was, and the beam is drawn with the lines it had.
TEST_F(SettingsDialog, CancelAfterARefusedOkLeavesTheSettingsAsTheyWere)
{
    // The second row has a valid line count and a bad back value: the 12 must not be stored before
    // the back has been checked as well.
    const struct {
        const char *lines, *back, *message;
    } cases[] = {
        {"99", "0.6", "Please enter an integer between 2 and 16."},
        {"12", "0.95", "Please enter a number between 0 and 0.9."}, // the back above the front
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        InitUserSettings(0);
        dialog->OnInitDialog();
        dialog->setResult(0);
        prompts.log.clear();
        Type(CUserSettingsDialog::kLinesEdit, c.lines);
        Type(CUserSettingsDialog::kBackEdit, c.back);
        // Unchecks the box, so DrawBeamLines would turn 0 if the refused OK stored anything.
        Button(CUserSettingsDialog::kLinesCheck).click();
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), 0);
        ASSERT_EQ(prompts.log.size(), 1u);
        EXPECT_EQ(prompts.log[0].text, c.message);
        dialog->OnCancel();
        EXPECT_EQ(dialog->result(), 2);
        const UserSettingsRecord& s = UserSettings();
        EXPECT_EQ(s.BeamLineCount, 6);
        EXPECT_EQ(s.BeamSubdivisions, 3);
        EXPECT_EQ(s.BackDepthColour, 0.6);
        EXPECT_EQ(s.DrawBeamLines, 1);
        // Typing had already previewed 16 or 12 lines, so it is Cancel that brings these 6 back.
        EXPECT_EQ(OpenGobo().MarkCount, 6);
        EXPECT_EQ(OpenOutline().GetCount(), 18);
    }
    // Put right, the same dialog stores what it shows.
    Type(CUserSettingsDialog::kBackEdit, "0.5");
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), 1);
    // Cancel restores the beam but not the controls: the 12 typed in the last row is still in its
    // edit, and it is valid.
    EXPECT_EQ(UserSettings().BeamLineCount, 12);
    EXPECT_EQ(UserSettings().BeamSubdivisions, 1);
    EXPECT_EQ(UserSettings().BackDepthColour, 0.5);
}

} // namespace
