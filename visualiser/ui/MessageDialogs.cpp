/*
 * Supplies the boxes through which the program reports errors and the progress of long tasks,
 * along with a dimming routine for painting. InstallReportDialogs connects the error side: an
 * ordinary report opens a modal error box, while the drawing layer's fatal error goes through a
 * port that can also end the process. The status box is modeless; the running task writes its
 * lines and polls Aborted, as the Abort button only sets a flag. Both dialogs describe their
 * controls in BuildTemplate and find them again by number.
 */
#include "visualiser/ui/MessageDialogs.h"

#include "visualiser/DrawReports.h"
#include "visualiser/ReportBox.h"

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace stagora::vis {

namespace {
constexpr std::uint32_t kDialogStyle = 0x80C80080;
constexpr std::uint32_t kDefaultButton = 0x50010001;
constexpr std::uint32_t kPushButton = 0x50010000;
constexpr std::uint32_t kLeftText = 0x50000000;
constexpr std::uint32_t kRightText = 0x50000002;

// Centres over the parent's frame, or on the screen if there is no parent. A parent from x 100,
// 400 wide, has its centre at 299; a dialog 200 wide has its own at 99 and so moves to x 200.
void CentreOn(QWidget& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    const QRect area = parent ? parent->frameGeometry()
                              : (dialog.screen() ? dialog.screen()->availableGeometry() : QRect());
    if (area.isValid())
        dialog.move(area.center() - dialog.rect().center());
}

QWidget* MainWindow()
{
    // Reports can come before the application object exists or before a main window is there; the
    // box then gets no parent.
    if (!qApp)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}
} // namespace

CErrorDialog::CErrorDialog(QWidget* parent) : CTemplateDialog(parent)
{
    title_ = ApplicationTitle() + " : Error";
    message_ = "Unknown Error !";
    details_ = "Something unexpected happened, which caused a fatal error. If this error keeps returning, please "
               "contact your dealer.";
    // Called from this constructor because BuildTemplate is virtual and would not yet reach this
    // class from the base constructor.
    EnsureBuilt();
}

void CErrorDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "ERROR";
    t.style = kDialogStyle;
    t.x = 10, t.y = 10, t.cx = 160, t.cy = 52;
    t.items = {
        {"button", 1, kDefaultButton, 104, 35, 50, 13, "OK"},
        {"button", kMoreId, kPushButton, 6, 35, 50, 13, "More"},
        {"static", kMessageId, kLeftText, 6, 6, 148, 25, ""},
    };
}

// Copies the stored texts into the controls, so whatever the setters received after construction
// shows up. "More" is hidden when there are no details to open.
void CErrorDialog::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(title_));
    if (auto* label = qobject_cast<QLabel*>(Item(kMessageId)))
        label->setText(QString::fromStdString(message_));
    if (QWidget* more = Item(kMoreId))
        more->setVisible(!details_.empty());
    CentreOn(*this);
}

std::string CErrorDialog::MoreTitle() const
{
    // Without a line break find returns npos and the whole message is used; "Disk full\nRetry"
    // gives "More information on : Disk full".
    return "More information on : " + message_.substr(0, message_.find('\n'));
}

void CErrorDialog::OnCommand(int id)
{
    if (id != kMoreId) {
        CTemplateDialog::OnCommand(id);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(MoreTitle()), QString::fromStdString(details_),
                    QMessageBox::Ok, this);
    // Runs on top of the error box, which stays open behind it.
    box.exec();
}

namespace {
// The drawing layer's ERROR: a beep, a task-modal box without owner, the end.
class ErrorBoxPort : public ErrorReportPort {
public:
    void Beep() override { QApplication::beep(); }
    void ShowError(const std::string& text, const std::string& caption) override
    {
        QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
    }
    // Ends at once: no destructors, no exit handlers and no flushing of open streams.
    void EndProcess(int code) override { std::_Exit(code); }
};
} // namespace

void InstallReportDialogs(const std::string& applicationTitle)
{
    // Static because its address is handed out and must stay valid after this function returns.
    static ErrorBoxPort errorBoxes;
    SetErrorReportPort(&errorBoxes);
    SetApplicationTitle(applicationTitle);
    SetReportBoxHandler([](const ReportText& report) {
        // The main window is looked up anew for each report, so the handler can be installed
        // before the frame is created.
        CErrorDialog box(MainWindow());
        box.SetTitle(report.title);
        box.SetMessage(report.message);
        box.SetDetails(report.details);
        box.DoModal();
    });
}

// The line count is clamped first, since the template's size and numbering depend on it: 0 becomes
// 1 and 25 becomes 10.
CStatusDialog::CStatusDialog(QWidget* parent, int lines)
    : CTemplateDialog(parent), lines_(std::clamp(lines, 1, kMaxLines))
{
    setModal(false);
    EnsureBuilt();
    CentreOn(*this);
}

void CStatusDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "Status";
    t.style = kDialogStyle;
    t.x = 10, t.y = 10, t.cx = 150, t.cy = 10 * lines_ + 17;
    // Labels take the odd numbers from 3001 and values the even ones from 3002, clear of Abort's
    // 3000. With 3 lines the rows start at 2, 12 and 22, the button at 32, and the box is 47 high.
    for (int i = 0; i < lines_; ++i) {
        t.items.push_back({"static", 3001 + 2 * i, kRightText, 3, 2 + 10 * i, 70, 8, ""});
        t.items.push_back({"static", 3002 + 2 * i, kLeftText, 77, 2 + 10 * i, 70, 8, ""});
    }
    t.items.push_back({"button", kAbortId, kPushButton, 50, 10 * lines_ + 2, 50, 13, "Abort"});
}

void CStatusDialog::OnCommand(int id)
{
    if (id == kAbortId)
        abort_ = 1; // the owner of the long task polls it; the box stays
}

void CStatusDialog::SetTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CStatusDialog::SetLineText(int id, int line, const std::string& text)
{
    if (line < 0 || line >= lines_)
        return;
    if (auto* label = qobject_cast<QLabel*>(Item(id + 2 * line))) {
        label->setText(QString::fromStdString(text));
        // Paints at once, because a busy task may not get back to the event loop for a while.
        label->repaint();
    }
}

std::string CStatusDialog::LineText(int id, int line) const
{
    // A number that belongs to no label reads as empty text; the cast also turns away the Abort
    // button.
    const auto* label = qobject_cast<const QLabel*>(Item(id + 2 * line));
    return label ? label->text().toStdString() : std::string();
}

void CStatusDialog::SetLabel(int line, const std::string& text) { SetLineText(3001, line, text); }
void CStatusDialog::SetValue(int line, const std::string& text) { SetLineText(3002, line, text); }
std::string CStatusDialog::Label(int line) const { return LineText(3001, line); }
std::string CStatusDialog::Value(int line) const { return LineText(3002, line); }

void CStatusDialog::ShowStatus()
{
    show();
    raise();
}

void CStatusDialog::Reset()
{
    SetTitle("Status");
    for (int i = 0; i < lines_; ++i) {
        SetLabel(i, "");
        SetValue(i, "");
    }
    hide();
}

void DimRectangle(QPainter& dc, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // Rows 0xAA, 0x55: set bits keep the pixel (white), clear bits blacken it.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        // The highest bit is the leftmost pixel: in row 0 pixel 0 is kept and pixel 1 blackened,
        // in row 1 the other way round.
        const unsigned bits = (y % 2 == 0) ? 0xAA : 0x55;
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (bits >> (7 - x)) & 1 ? 0xFFFFFFFF : 0xFF000000);
    }
    dc.save();
    dc.setPen(Qt::NoPen);
    // A fixed origin makes neighbouring rectangles continue one checker instead of each starting
    // its own.
    dc.setBrushOrigin(0, 0);
    dc.setBrush(QBrush(pattern));
    // ANDing with white leaves a pixel as it is and with black clears it, so dimming the same area
    // twice changes nothing more.
    dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    dc.drawRect(left, top, right - left, bottom - top);
    dc.restore();
}

} // namespace stagora::vis
