/*
 * Collects widget helpers for the windows: twips from a widget's own DPI, topmost state and
 * opacity, fonts and sizes fitted to captions, scrolling contents, window pictures and their
 * printing, and mouse button codes. They work on the widgets handed in; the growth watcher alone
 * lives on, owned by the contents it watches. For scrolling windows the order matters:
 * ContentsThatScroll makes the contents widget, the caller lays it out, OpenAtContentsSize sizes
 * the window and GrowWithContents follows later changes.
 */
#include "dmx/engine/ui/WindowTools.h"

#include "dmx/engine/Controls.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/WindowUnits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace stagora {

void PaintBackground(QWidget* w, Rgb c)
{
    // Without this a child widget lets its parent's background through and the Window colour does
    // not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

void SetWaitCursor(bool busy)
{
    // Qt stacks override cursors, so each call with true needs one with false; after two with
    // true, a single false still leaves the wait cursor.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Look(QWidget* w, const ControlLook& c)
{
    w->setVisible(c.visible());
    w->setEnabled(c.enabled());
    // Captions are held in code page 1252 with carriage returns as line breaks, while Qt breaks at
    // line feeds. Widgets of other types get only their visible and enabled state.
    const QString caption = QString::fromStdString(Cp1252ToUtf8(c.caption())).replace('\r', '\n');
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(caption);
}

namespace {

void SetTopmost(QWidget* w, bool on)
{
    if (w == nullptr)
        return;
    QWidget* window = w->window();
    // Nothing is done when the state is already right, since changing the flag would hide and show
    // the window for nothing.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const QRect place = window->geometry();
    const bool shown = window->isVisible();
    // Lets the window reappear without taking the focus from the one in use. The attribute stays
    // set afterwards.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Changing the flags hides a shown window: show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(place);
    if (shown)
        window->show();
}
} // namespace

int TwipsPerPixelX(const QWidget* w) { return TwipsPerPixel(w ? w->logicalDpiX() : 96); }
int TwipsPerPixelY(const QWidget* w) { return TwipsPerPixel(w ? w->logicalDpiY() : 96); }

void SetFormTopmost(QWidget* w) { SetTopmost(w, true); }
void ClearFormTopmost(QWidget* w) { SetTopmost(w, false); }

bool CanUseLayeredWindows() { return true; }
bool CanUseColorKey() { return false; }

// Stops below a hidden parent, so the result need not be a window; null gives null.
QWidget* TopVisibleParent(QWidget* w)
{
    while (w && !w->isWindow() && w->parentWidget() && w->parentWidget()->isVisible())
        w = w->parentWidget();
    return w;
}

void PlaceTwips(QWidget* w, long left, long top, long width, long height)
{
    const int tx = TwipsPerPixelX(w), ty = TwipsPerPixelY(w);
    // Whole-number division cuts the fraction, where TwipsToPixels rounds: 1000 twips at 15 per
    // pixel become 66 here, not 67.
    w->setGeometry(int(left / tx), int(top / ty), int(width / tx), int(height / ty));
}

namespace {
int Advance(const QFontMetrics& metrics, QString caption)
{
    // A single ampersand marks a shortcut and is not drawn, a double one shows as one. Doubles are
    // parked as character 1 while singles are removed, so "&Save && E&xit" is measured as "Save &
    // Exit".
    caption.replace("&&", QChar(1)).remove('&').replace(QChar(1), "&");
    int widest = 0;
    for (QString line : caption.split('\n')) {
        while (line.endsWith(' '))
            line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}
} // namespace

int CaptionAdvance(const QWidget* w, QString caption) { return Advance(w->fontMetrics(), std::move(caption)); }

// Lowers the font in quarter points until the widest caption fits or 5 points are reached, where a
// caption may still be too wide. A later call with more room does not enlarge the font again.
void ShrinkFontToFit(QWidget* w, const QStringList& captions, int room)
{
    constexpr double kFloor = 5;
    w->ensurePolished();
    QFont font = w->font();
    double points = font.pointSizeF();
    // A font sized in pixels reports -1 points and is left alone.
    if (points <= 0)
        return;
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(captions.begin(), captions.end(),
                           [&](const QString& c) { return Advance(metrics, c) <= room; });
    };
    while (points > kFloor && !fits()) {
        // The max makes the last step land on the floor: 5.1 goes to 5, not to 4.85.
        points = std::max(kFloor, points - 0.25);
        font.setPointSizeF(points);
    }
    if (font != w->font())
        w->setFont(font);
}

// The option is filled by hand because QTabBar's own initStyleOption is protected.
QRect TabCaptionRect(const QTabBar* bar, int i)
{
    QStyleOptionTab option;
    option.initFrom(bar);
    option.rect = bar->tabRect(i);
    option.text = bar->tabText(i);
    option.shape = bar->shape();
    option.documentMode = bar->documentMode();
    return bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
}

QRect GroupBoxTitleRect(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

void FitTitleToFrame(QGroupBox* box)
{
    if (box->title().isEmpty())
        return;
    box->ensurePolished();
    const QRect label = GroupBoxTitleRect(box);
    // The title keeps the style's inset on the left, and as much on the right.
    const int padding = std::max(0, label.width() - CaptionAdvance(box, box->title()));
    // A box 200 wide whose label starts at 9 and is 4 wider than its text leaves 200 - 18 - 4 =
    // 178 pixels for the title.
    ShrinkFontToFit(box, {box->title()}, box->width() - 2 * std::max(0, label.left()) - padding);
}

void GrowColumnsToContents(QAbstractItemView* view, QHeaderView* header)
{
    if (!view || !header)
        return;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // Only widens, so a column the user has dragged wider keeps its width.
        const int need = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        if (header->sectionSize(c) < need)
            header->resizeSection(c, need);
    }
}

// Puts its own layout on the window, which must not have one yet; the caller's layout goes on the
// returned widget. Qt's parent chain owns the area and the contents, so the caller deletes
// neither.
QWidget* ContentsThatScroll(QWidget* window)
{
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* contents = new QWidget(area);
    area->setWidget(contents);
    auto* whole = new QVBoxLayout(window);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(area);
    return contents;
}

void OpenAtContentsSize(QWidget* window, QWidget* contents, QSize designed)
{
    // The larger value counts in each direction: 400 x 300 against a minimum hint of 450 x 200
    // opens at 450 x 300.
    window->resize(designed.expandedTo(contents->minimumSizeHint()));
}

namespace {
// Grows the window when its contents come to need more room, as a window's
// own layout grows it, but never past its screen's available area.
class ContentsGrowth : public QObject {
public:
    // Parented to the contents, so the filter is deleted with the widget it watches.
    ContentsGrowth(QWidget* window, QWidget* contents) : QObject(contents), window_(window), contents_(contents) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == contents_ && event->type() == QEvent::LayoutRequest) {
            QSize need = window_->size().expandedTo(contents_->sizeHint());
            if (const QScreen* screen = window_->screen()) {
                // resize does not count the title bar and borders, so they are taken off the room
                // the screen offers.
                const QSize frame = window_->frameGeometry().size() - window_->size();
                need = need.boundedTo(screen->availableGeometry().size() - frame);
            }
            if (need.width() > window_->width() || need.height() > window_->height())
                window_->resize(need.expandedTo(window_->size()));
        }
        // Not consumed, since the contents still have to handle their layout request.
        return false;
    }

private:
    QWidget* window_;
    QWidget* contents_;
};
} // namespace

void GrowWithContents(QWidget* window, QWidget* contents)
{
    contents->installEventFilter(new ContentsGrowth(window, contents));
}

void KeepWindowMargins(QLayout* layout, const QWidget* window)
{
    const QStyle* style = window->style();
    // The outer layout from ContentsThatScroll has no margins, so the contents' layout takes those
    // the style gives the window.
    layout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, window));
}

QWidget* FixedContentsThatScroll(QWidget* window, QSize designed)
{
    QWidget* contents = ContentsThatScroll(window);
    contents->setFixedSize(designed);
    // No larger than designed, as before; smaller only where the screen is.
    window->setMaximumSize(designed);
    OpenAtContentsSize(window, contents, designed);
    return contents;
}

namespace {
// Pixels a one-line control takes beside its caption's text: a label's
// margins and indent, a button's frame, a check box's indicator.
int CaptionChrome(const QWidget* w)
{
    const QStyle* style = w->style();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QMargins m = label->contentsMargins();
        // indent() is negative when none was set, hence the max with 0.
        return m.left() + m.right() + 2 * label->margin() + std::max(0, label->indent());
    }
    auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button)
        return 0;
    // The parts add up: a push button without an icon, in a style with a frame width of 2, needs 2
    // * 2 + 6 = 10 pixels.
    int chrome = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(w))
        chrome += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + 2;
    else if (qobject_cast<const QRadioButton*>(w))
        chrome += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                  style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + 2;
    else // a little room inside the button's frame
        chrome += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 6;
    return chrome;
}

QString CaptionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    // Other widget types count as having no caption, so GrowToCaption and ShrinkCaptionToFit leave
    // them alone.
    return {};
}
} // namespace

void GrowToCaption(QWidget* w)
{
    w->ensurePolished(); // a style sheet's font counts
    const QString caption = CaptionOf(w);
    if (caption.isEmpty())
        return;
    QSize need = w->size();
    auto* label = qobject_cast<QLabel*>(w);
    // A wrapping label keeps its width and grows in height; other widgets grow in width. Neither
    // direction shrinks.
    if (label && label->wordWrap())
        need.setHeight(std::max(need.height(), label->heightForWidth(label->width())));
    else
        need.setWidth(std::max(need.width(), CaptionAdvance(w, caption) + CaptionChrome(w)));
    if (need != w->size())
        w->resize(need);
}

// The counterpart of GrowToCaption: the widget keeps its size and the font gives way.
void ShrinkCaptionToFit(QWidget* w)
{
    const QString caption = CaptionOf(w);
    if (!caption.isEmpty())
        ShrinkFontToFit(w, {caption}, w->width() - CaptionChrome(w));
}

bool SetWindowAlpha(QWidget* w, int alpha)
{
    if (!CanUseLayeredWindows() || w == nullptr)
        return false;
    QWidget* top = TopVisibleParent(w);
    // Opacity applies to windows only, so the call fails when a hidden parent ended the climb
    // early.
    if (!top->isWindow())
        return false;
    // Only the low 8 bits count: 255 is opaque, 128 about half, and 256 comes out as 0, fully
    // transparent.
    top->setWindowOpacity((alpha & 0xFF) / 255.0);
    return true;
}

bool SetWindowColorKey(QWidget*, unsigned) { return CanUseColorKey(); }

QPixmap CaptureWindowPicture(QWidget* w, bool clientArea, int left, int top, int width, int height)
{
    if (w == nullptr || width <= 0 || height <= 0)
        return {};
    // grab renders the widget itself, even where it is covered. The screen grab below also takes
    // in whatever lies over the window.
    if (clientArea)
        return w->grab(QRect(left, top, width, height));
    // The whole window, frame included, as the screen shows it.
    QWidget* window = w->window();
    QScreen* screen = window->screen();
    if (screen == nullptr)
        return {};
    const QPoint corner = window->frameGeometry().topLeft();
    return screen->grabWindow(0, corner.x() + left, corner.y() + top, width, height);
}

MouseButton ButtonOf(Qt::MouseButton b)
{
    // Anything other than left and right counts as middle, extra buttons included.
    return b == Qt::LeftButton ? MouseButton::Left : b == Qt::RightButton ? MouseButton::Right : MouseButton::Middle;
}

void ShowAndActivate(QWidget* w, const std::function<void()>& activated)
{
    const bool wasActive = w->isVisible() && w->isActiveWindow();
    w->showNormal();
    w->raise();
    w->activateWindow();
    // The callback runs only when the window was not active before and is not active yet after the
    // request.
    if (!wasActive && !w->isActiveWindow() && activated)
        activated();
}

int MouseButtonBit(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int MouseButtonMask(Qt::MouseButtons held)
{
    // Uses the same bits as MouseButtonBit, so left and right held together give 1 + 2 = 3.
    return (held & Qt::LeftButton ? 1 : 0) | (held & Qt::RightButton ? 2 : 0) | (held & Qt::MiddleButton ? 4 : 0);
}

QPixmap CaptureFormPicture(QWidget* w)
{
    return w ? CaptureWindowPicture(w, true, 0, 0, w->width(), w->height()) : QPixmap();
}

QRect PrintPictureToFit(QPrinter& printer, const QPixmap& picture)
{
    if (picture.isNull())
        return {};
    // Set before the page rectangle is read, since turning the page swaps its width and height.
    printer.setPageOrientation(picture.height() < picture.width() ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    if (page.width() <= 0 || page.height() <= 0)
        return {};
    const double r = double(picture.width()) / picture.height();
    QRect target(0, 0, page.width(), page.height());
    // A picture wider in proportion than the page fills its width: 800 x 400 on a page of 1000 x
    // 700 has ratio 2 against 1.43 and prints at 1000 x 500.
    if (r >= double(page.width()) / page.height())
        target.setHeight(int(page.width() / r));
    else
        target.setWidth(int(r * page.height()));
    QPainter painter;
    // An empty rectangle tells the caller that nothing was printed.
    if (!painter.begin(&printer))
        return {};
    painter.drawPixmap(target, picture);
    painter.end();
    return target;
}

} // namespace stagora
