/*
 * Edits the shared user settings and previews the beam outline for the line count being typed.
 * OnInitDialog copies the record into the controls, and OK copies them back through the same
 * DoDataExchange. The slider writes into the edit, and a change of the edit's text rebuilds the
 * shared open gobo and asks for a repaint, which the event filter draws. The preview thus changes
 * the gobo before OK is pressed, while the record is written only by OK.
 */
#include "visualiser/ui/UserSettingsDialog.h"

#include "visualiser/Gobo.h"
#include "visualiser/UserSettings.h"
#include "visualiser/ui/DialogValueFields.h"
#include "visualiser/ui/GoboPreview.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <algorithm>

namespace stagora::vis {

namespace {
constexpr std::int32_t kMinLines = 2;
constexpr std::int32_t kMaxLines = 16;
constexpr int kPreviewMargin = 3;

// A negative count is taken as a huge one.
std::int32_t LinesOf(std::int32_t n)
{
    // Results lie between 2 and 16: 0 gives 2, 7 stays 7, 40 gives 16 and -1 gives 16.
    const auto u = static_cast<std::uint32_t>(n);
    return u < kMinLines ? kMinLines : u >= kMaxLines ? kMaxLines : n;
}

// The controls as the exchange finds them.
constexpr const char* kLines = "3201";
constexpr const char* kFront = "3203";
constexpr const char* kBack = "3204";
constexpr const char* kLinesShown = "3205";
// The first radio button of the group; the exchange is given this one name for the whole choice.
constexpr const char* kEdges = "3206";
} // namespace

CUserSettingsDialog::CUserSettingsDialog(QWidget* parent, Prompts* prompts) : CTemplateDialog(parent), prompts_(prompts)
{
    EnsureBuilt();
    if (auto* lines = qobject_cast<QLineEdit*>(Item(kLinesEdit)))
        connect(lines, &QLineEdit::textChanged, this, [this] { OnLinesChanged(); });
    if (auto* slider = qobject_cast<QSlider*>(Item(kTrackbar))) {
        // The link runs one way, from slider to edit; typing a number does not move the slider.
        connect(slider, &QSlider::actionTriggered, this, [this] { OnTrackbarScroll(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { OnTrackbarScroll(); });
    }
    if (QWidget* preview = Item(kPreview))
        preview->installEventFilter(this);
}

void CUserSettingsDialog::BuildTemplate(DialogTemplate& t)
{
    constexpr std::uint32_t kDefaultButton = 0x50010001, kPushButton = 0x50010000, kGroupBox = 0x50000007,
                            kBlackFrame = 0x50000007, kCheckBox = 0x50010003, kEdit = 0x50810080,
                            kAutoTicks = 0x50010001, kText = 0x50000000, kFirstRadio = 0x50030009,
                            kRadio = 0x50010009;
    t.title = "User Settings";
    t.style = 0x90C800C0;
    t.fontFamily = "MS Sans Serif";
    t.fontPoints = 8;
    t.x = 10, t.y = 10, t.cx = 166, t.cy = 153;
    // The numbers in the edits are only first texts, replaced when OnInitDialog loads the record.
    // The preview frame and the group boxes have the same style value and differ by class name.
    t.items = {
        {"button", 1, kDefaultButton, 54, 133, 50, 15, "&OK"},
        {"button", 2, kPushButton, 112, 133, 50, 15, "&Cancel"},
        {"button", -1, kGroupBox, 4, 4, 78, 123, "Spot Beam"},
        {"static", kPreview, kBlackFrame, 9, 20, 68, 68, "Static"},
        {"button", kLinesCheck, kCheckBox, 8, 93, 31, 11, "&Lines"},
        {"edit", kLinesEdit, kEdit, 42, 93, 36, 12, "2"},
        {"MSCTLS_TRACKBAR32", kTrackbar, kAutoTicks, 7, 110, 72, 14, ""},
        {"button", -1, kGroupBox, 86, 4, 77, 53, "Depth Colors"},
        {"static", -1, kText, 91, 20, 28, 8, "&Front"},
        {"edit", kFrontEdit, kEdit, 122, 17, 36, 14, "0.75"},
        {"static", -1, kText, 91, 39, 28, 8, "&Back"},
        {"edit", kBackEdit, kEdit, 122, 36, 36, 13, "0.25"},
        {"button", -1, kGroupBox, 86, 65, 77, 62, "Object &Edges"},
        {"button", kEdgeNone, kFirstRadio, 93, 76, 60, 8, "None"},
        {"button", 3207, kRadio, 93, 89, 60, 8, "Highlight"},
        {"button", 3208, kRadio, 93, 100, 60, 8, "Black"},
        {"button", 3209, kRadio, 93, 113, 60, 8, "White"},
    };
}

// Serves both directions, as set in dx, and works on the shared record itself. Front has to come
// before Back, because its value is Back's upper limit: with Front at 0.6, a Back of 0.7 is out of
// range.
void CUserSettingsDialog::DoDataExchange(DataExchange& dx)
{
    UserSettingsRecord& s = UserSettings();
    ExchangeInteger(dx, kLines, s.BeamLineCount);
    ValidateRange(dx, kLines, s.BeamLineCount, kMinLines, kMaxLines);
    ExchangeDecimal(dx, kFront, s.FrontDepthColour);
    ValidateRange(dx, kFront, s.FrontDepthColour, 0.0, 1.0);
    ExchangeDecimal(dx, kBack, s.BackDepthColour);
    ValidateRange(dx, kBack, s.BackDepthColour, 0.0, s.FrontDepthColour);
    ExchangeCheck(dx, kLinesShown, s.DrawBeamLines);
    ExchangeRadio(dx, kEdges, s.EdgeMode);
}

void CUserSettingsDialog::OnInitDialog()
{
    DataExchange load(this, false, prompts_);
    DoDataExchange(load);
    if (auto* slider = qobject_cast<QSlider*>(Item(kTrackbar))) {
        // Keeps the slider quiet while its range and value are set, so the setup cannot write into
        // the edit.
        const QSignalBlocker quiet(slider);
        slider->setRange(kMinLines, kMaxLines);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setTickInterval(1);
        slider->setValue(std::clamp(UserSettings().BeamLineCount, kMinLines, kMaxLines));
    }
    // Called directly because loading a count of 2 over the template's "2" changes no text and so
    // sends no textChanged.
    OnLinesChanged();
}

void CUserSettingsDialog::OnCommand(int id)
{
    if (id == 1)
        OnOK();
    else if (id == 2)
        OnCancel();
}

void CUserSettingsDialog::OnOK()
{
    // The exchange writes each value before its range is checked: a refused
    // OK puts the record back, so a Cancel after it leaves the settings as
    // they were.
    const UserSettingsRecord before = UserSettings();
    DataExchange save(this, true, prompts_);
    DoDataExchange(save);
    if (save.Failed())
        UserSettings() = before;
    else
        done(1);
    // Runs after a refused OK too, then with the restored record; the dialog is still open in that
    // case.
    InitUserSettings(1);
}

void CUserSettingsDialog::OnCancel()
{
    // The preview may have left the shared gobo with another line count, so it is rebuilt from the
    // unchanged record.
    const UserSettingsRecord& s = UserSettings();
    RebuildOpenGobo(s.BeamLineCount, s.BeamSubdivisions);
    done(2);
}

void CUserSettingsDialog::OnLinesChanged()
{
    std::int32_t n = 0;
    GetDlgItemInteger(this, kLines, n);
    // The edit can hold an out-of-range number while the user types; the preview uses the limited
    // one and leaves the text alone.
    n = LinesOf(n);
    RebuildOpenGobo(n, SubdivisionsForLines(n));
    DrawBeamPreview();
}

void CUserSettingsDialog::OnTrackbarScroll()
{
    // actionTriggered is sent before value() is updated, so the new place has to be read from
    // sliderPosition().
    if (auto* slider = qobject_cast<QSlider*>(Item(kTrackbar)))
        SetDlgItemInteger(this, kLines, std::clamp(slider->sliderPosition(), kMinLines, kMaxLines));
}

void CUserSettingsDialog::DrawBeamPreview()
{
    // Only asks for a paint event; the drawing is done in eventFilter.
    if (QWidget* preview = Item(kPreview))
        preview->update();
}

bool CUserSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* preview = Item(kPreview);
    // Qt allows painting on a widget only during its paint event, so the outline is drawn here.
    // Returning true keeps the frame from painting itself over it.
    if (watched == preview && event->type() == QEvent::Paint) {
        QPainter dc(preview);
        const QRect r = preview->rect();
        // Left plus width is used because QRect::right() is one less: a width of 100 gives 3 to
        // 97.
        DrawOutlinePreview(dc, OpenGobo(), r.left() + kPreviewMargin, r.top() + kPreviewMargin,
                           r.left() + r.width() - kPreviewMargin, r.top() + r.height() - kPreviewMargin, true);
        return true;
    }
    return CTemplateDialog::eventFilter(watched, event);
}

} // namespace stagora::vis
