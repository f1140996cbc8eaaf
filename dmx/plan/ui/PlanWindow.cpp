/*
 * Puts the toolbar, the canvas and the scroll bars around the plan model and links them to it.
 * Clicks go to the model, which answers through the hooks set in the constructor: they repaint,
 * open dialogs, load pictures and print. The hooks are in place before Load runs, and the
 * destructor clears them because they capture this window. Places and sizes pass between window
 * and model in twips: Activate may give a place, while the operator's moves and the closing report
 * one.
 */
#include "dmx/plan/ui/PlanWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanCanvas.h"
#include "dmx/plan/ui/PlanStyleDialogs.h"
#include "dmx/plan/ui/PlanToolbarPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QWindow>

namespace stagora {

namespace {

// A rectangle of the window's in pixels as the model keeps a place.
LightingPlan::Place InTwips(const QRect& r, double tpp)
{
    return {r.x() * tpp, r.y() * tpp, r.width() * tpp, r.height() * tpp};
}

} // namespace

PlanWindow::PlanWindow(LightingPlan& plan, const SpotIconList& icons, QWidget* parent)
    : QWidget(parent, Qt::Window), plan_(plan)
{
    setObjectName("graf");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("keyPreview", true);
    setWindowTitle(QString::fromStdString(plan_.Caption()));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());

    toolbar_ = new QToolBar(this);
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setIconSize(QSize(20, 20));
    auto* groupTools = new QActionGroup(this);
    auto* groupIcons = new QActionGroup(this);
    for (const PlanToolbarButton& b : PlanToolbarButtons()) {
        QAction* a = nullptr;
        if (b.style == PlanToolbarButton::Separator) {
            a = toolbar_->addSeparator();
        } else {
            a = toolbar_->addAction(PlanButtonPicture(b.index), QString::fromUtf8(b.tooltip));
            a->setToolTip(QString::fromUtf8(b.tooltip));
            a->setCheckable(b.style != PlanToolbarButton::Push);
            // Group buttons up to index 7 exclude one another as tools, the later ones as icon
            // choices.
            if (b.style == PlanToolbarButton::Group)
                (b.index <= 7 ? groupTools : groupIcons)->addAction(a);
            const int index = b.index;
            connect(a, &QAction::triggered, this, [this, index] {
                // Drops clicks that arrive while showButtons sets the checks, so that showing the
                // model's state cannot change it.
                if (showingButtons_)
                    return;
                plan_.PlanToolbarClick(index);
                unsetCursor();
                // Qt has already flipped a checkable button by now; this sets it back to what the
                // model decided.
                showButtons();
            });
        }
        a->setVisible(b.shown);
        // Separators are stored too, so that button number n stays at position n - 1.
        buttons_ << a;
    }
    // The pressed icon button can be released by a second click; the tools keep Qt's default,
    // where one stays pressed.
    groupIcons->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    canvas_ = new PlanCanvas(plan_, icons, this);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {hscroll_, vscroll_}) {
        bar->setSingleStep(10);
        bar->setPageStep(100);
        bar->setRange(0, 0);
        // Either bar sends both values, in twips, so the canvas gets a complete position.
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { canvas_->setScroll(QPoint(hscroll_->value(), vscroll_->value())); });
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(toolbar_, 0, 0, 2, 1);
    grid->addWidget(canvas_, 0, 1);
    grid->addWidget(vscroll_, 0, 2);
    grid->addWidget(hscroll_, 1, 1);

    PlanWindowHooks& h = plan_.hooks;
    h.Changed = [this] {
        canvas_->update();
        showButtons();
    };
    h.ShowDialog = [this](int index) {
        const int slot = index == kDrawStyleButton ? 0 : index == kFillStyleButton ? 1 : 2;
        // An open dialog is closed and built anew, so it starts from the model's present value.
        if (dialogs_[slot])
            dialogs_[slot]->close();
        QWidget* d = slot == 0   ? static_cast<QWidget*>(new LineStyleDialog(plan_, this))
                     : slot == 1 ? static_cast<QWidget*>(new FillStyleDialog(plan_, this))
                                 : static_cast<QWidget*>(new LineWidthDialog(plan_, this));
        dialogs_[slot] = d;
        d->showNormal();
    };
    h.LoadPicture = [this](const std::string& path) {
        QPixmap p;
        // A file that cannot be read leaves the old picture and the scroll ranges as they are.
        if (!p.load(QString::fromStdString(path)))
            return false;
        canvas_->setPicture(p);
        initScrollBars();
        return true;
    };
    h.RemovePicture = [this] { canvas_->setPicture({}); };
    h.Print = [this] { print(); };
    h.SetTopmost = [this](bool on) { on ? SetFormTopmost(this) : ClearFormTopmost(this); };
    h.BusyPointer = [this](bool on) { on ? setCursor(Qt::SizeAllCursor) : unsetCursor(); };
    h.LabelWidth = [this](const std::string& text) { return PlanLabelWidthTwips(text, TwipsPerPixelX(this)); };

    // Without a screen 1024 x 768 is assumed, which is 15360 x 11520 twips at 15 per pixel.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    plan_.Load(long(twips(screen.width())), long(twips(screen.height())));
    showButtons();
}

PlanWindow::~PlanWindow()
{
    // The plan outlives the window; a hook left behind would call into a destroyed object.
    plan_.hooks = {};
}

double PlanWindow::twips(int pixels) const { return double(pixels) * TwipsPerPixelX(this); }

QAction* PlanWindow::button(int index) const
{
    return index >= 1 && index <= buttons_.size() ? buttons_[index - 1] : nullptr;
}

QWidget* PlanWindow::dialog(int index) const
{
    // Unlike the ShowDialog hook, which takes other indices for the width dialog, this returns
    // null for them.
    const int slot = index == kDrawStyleButton ? 0 : index == kFillStyleButton ? 1 : index == kLineWidthButton ? 2 : -1;
    return slot < 0 ? nullptr : dialogs_[slot];
}

// The buttons show the model's pressed states.
void PlanWindow::showButtons()
{
    showingButtons_ = true;
    for (int i = 1; i <= buttons_.size(); ++i)
        if (buttons_[i - 1]->isCheckable())
            buttons_[i - 1]->setChecked(plan_.ButtonPressed(i));
    showingButtons_ = false;
}

void PlanWindow::initScrollBars()
{
    LightingPlan::Metrics m;
    m.windowWidth = twips(width());
    m.windowHeight = twips(height());
    m.frameWidth = m.frameHeight = 0; // Qt gives the size inside the frame
    // The size hint gives a bar's thickness even before the first layout.
    m.vscrollWidth = long(twips(vscroll_->sizeHint().width()));
    m.hscrollHeight = long(twips(hscroll_->sizeHint().height()));
    m.toolbarWidth = long(twips(toolbar_->width()));
    plan_.InitScrollBars(m);
    // A smaller range also pulls the bar's value back inside, and that signal moves the canvas
    // along.
    hscroll_->setRange(0, int(plan_.HScrollMax));
    vscroll_->setRange(0, int(plan_.VScrollMax));
}

void PlanWindow::showOpened()
{
    canvas_->setPicture({});
    // Queued, so the redraw runs after the current event is done; with the window as context, it
    // is dropped if the window goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (plan_.RedrawOpenedShow())
                vscroll_->setValue(0);
        },
        Qt::QueuedConnection);
}

void PlanWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes on losing activation too; the model hears of gaining it alone.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    const LightingPlan::Place place = plan_.Activate();
    if (place.redrawn)
        vscroll_->setValue(0);
    const int tpp = TwipsPerPixelX(this);
    // A place without width or height means there is nothing to restore. Otherwise twips become
    // pixels: 4500 / 15 = 300.
    if (place.width > 0 && place.height > 0)
        PlaceWindowItself(this, QRect(int(place.left / tpp), int(place.top / tpp), int(place.width / tpp),
                                      int(place.height / tpp)));
}

// The operator's move or size is the place the window keeps.
void PlanWindow::keepOperatorsPlace(const QEvent* event)
{
    // Moves that are not the operator's, such as the window's own placing, must not overwrite the
    // kept place.
    if (!OperatorsMove(this, event))
        return;
    plan_.Placed(InTwips(geometry(), TwipsPerPixelX(this)));
}

void PlanWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    keepOperatorsPlace(event);
}

void PlanWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int tpp = TwipsPerPixelX(this);
    double w = twips(width()), h = twips(height());
    LightingPlan::ClampWindowSize(w, h);
    // At 15 twips per pixel the least size is 300 x 233 pixels.
    setMinimumSize(int(4500 / tpp), int(3500 / tpp));
    initScrollBars();
    keepOperatorsPlace(event);
}

void PlanWindow::closeEvent(QCloseEvent* event)
{
    // The order matters: the model is asked first, then the dialogs that refer to it close, and
    // Unload comes last with the window's final place. Accepting the event lets Qt delete the
    // window, which clears the hooks.
    plan_.QueryUnload();
    for (QWidget* d : dialogs_)
        if (d)
            d->close();
    plan_.Unload(InTwips(OwnPlace(this), TwipsPerPixelX(this)));
    event->accept();
}

void PlanWindow::print()
{
    // The window's picture is taken first, before the printer is set up.
    const QPixmap picture = CaptureFormPicture(this);
    QPrinter printer;
    // With a file name the output is PDF whatever the name's ending; without one it goes to the
    // default printer, with no dialog.
    if (!printFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
    }
    // A printer that fails ends the action without a word.
    PrintPictureToFit(printer, picture);
}

} // namespace stagora
