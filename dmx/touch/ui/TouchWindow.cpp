/*
 * Shows what the TouchPanel holds and passes mouse, key, window and timer events back to it; the
 * rules for presses and commands stay in the panel. attach must come before buildGrid, which reads
 * the panel's button records, and showButton and showStrip then copy looks and labels into the
 * widgets. Places arrive in twips and become pixels here. building_ marks the stretches where the
 * window changes itself, so that the events this causes do not reach the panel as the user's.
 * closeEvent ends the run: it delivers waiting commands, stores the panel and quits.
 */
#include "dmx/touch/ui/TouchWindow.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/touch/TouchPanel.h"
#include "dmx/touch/ui/GridButton.h"
#include "dmx/touch/ui/NumericWindow.h"
#include "dmx/touch/ui/PlacementDialog.h"
#include "dmx/touch/ui/QtColors.h"
#include "platform/windowplace/ScreenPlacement.h"
#include "platform/winmsg/Hub.h"

#include "dmx/touch/EditorMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QMenu>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <utility>

namespace stagora {

namespace {

// The strip reports a click anywhere on it.
class StripBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QGroupBox::mousePressEvent(event);
        if (onClick)
            onClick();
    }
};

// Sets both the Button and the Window role, since the function serves buttons and labels alike.
// Theme colours are looked up in the application's palette, because the widget's own may already
// carry a colour set here earlier. Text turns white below lightness 100: a dark blue (0, 0, 128)
// has 64 and gets white, while (0, 0, 255) has about 127 and keeps black.
void SetBackColor(QWidget* w, std::int32_t color)
{
    QPalette p = w->palette();
    const QColor c = PanelColor(color, QApplication::palette());
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::ButtonText, c.lightness() < 100 ? Qt::white : Qt::black);
    w->setPalette(p);
}

} // namespace

TouchWindow::TouchWindow()
{
    // A fixed single border and no control box, minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFocusPolicy(Qt::StrongFocus);
    move(7, 7);
    resize(779, 120); // 11685 x 1800 twips

    strip_ = new StripBox(this);
    strip_->setTitle("REFRESH             C H A S E R S              G R O U P S   ");
    QFont stripFont("MS Sans Serif");
    stripFont.setPointSizeF(8.25);
    stripFont.setBold(true);
    strip_->setFont(stripFont);
    strip_->setStyleSheet("QGroupBox { color: red; }");
    strip_->hide();
    for (std::size_t i = 0; i < label1_.size(); ++i) {
        label1_[i] = new QLabel(strip_);
        label2_[i] = new QLabel(strip_);
        for (QLabel* l : {label1_[i], label2_[i]}) {
            l->setAutoFillBackground(true);
            l->setAlignment(Qt::AlignCenter);
            l->hide();
        }
        QFont small("Small Fonts");
        small.setPointSizeF(6.75);
        small.setBold(true);
        label1_[i]->setFont(small);
        label1_[i]->setFrameShape(QFrame::Box);
        label1_[i]->setToolTip("Flash with right button");
        QFont sans("MS Sans Serif");
        sans.setPointSizeF(8.25);
        sans.setBold(true);
        label2_[i]->setFont(sans);
    }

    // Only the intervals are set here. The first two timers wait for startTimers, the repeat timer
    // for startRepeat and the single shot for requestStatusSoon, so none fires before the panel is
    // attached if the caller keeps that order.
    timer1_.setInterval(5000);
    timer2_.setInterval(100);
    repeat_.setInterval(1);
    statusSoon_.setSingleShot(true);
}

TouchWindow::~TouchWindow()
{
    // Both windows are created without a parent, so Qt's deletion of children does not reach them.
    delete numeric_;
    delete placement_;
    if (hub_ && hubWindow_ != 0)
        hub_->destroyWindow(hubWindow_);
}

// The lambdas read panel_ when they run, so the panel must outlive the window's timers and clicks.
void TouchWindow::attach(TouchPanel& panel)
{
    panel_ = &panel;
    static_cast<StripBox*>(strip_)->onClick = [this] { panel_->StripClick(); };
    connect(&timer1_, &QTimer::timeout, this, [this] { panel_->Timer1(); });
    connect(&timer2_, &QTimer::timeout, this, [this] { panel_->Timer2(); });
    connect(&statusSoon_, &QTimer::timeout, this, [this] { panel_->SendStatusRequest(); });
    connect(&repeat_, &QTimer::timeout, this, [this] { panel_->RepeatTurn(); });
}

void TouchWindow::publishOn(winmsg::Hub& hub)
{
    hub_ = &hub;
    hubWindow_ = hub.createWindow("Touch", windowTitle().toStdString(), [this](const winmsg::Message& m) {
        // The close is queued, not run here: closeEvent destroys the hub window whose callback
        // this is, so the callback has to return first.
        if (m.msg == winmsg::WM_CLOSE)
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return std::int32_t(0);
    });
}

void TouchWindow::startTimers()
{
    timer1_.start();
    timer2_.start();
}

float TouchWindow::twipsPerPixel() const
{
    const double dpi = logicalDpiX();
    // 96 dpi gives 1440 / 96 = 15 twips per pixel, which is also the value used when no resolution
    // is known.
    return dpi > 0 ? float(1440.0 / dpi) : 15.0f;
}

// Number 0 is the template and number n sits at buttons_[n - 1]. The result is null for a number
// outside the grid, and for 0 until the first buildGrid, so callers check it.
GridButton* TouchWindow::gridButton(int n) const
{
    if (n == 0)
        return template_;
    return n >= 1 && std::size_t(n) <= buttons_.size() ? buttons_[std::size_t(n - 1)] : nullptr;
}

QWidget* TouchWindow::strip() const { return strip_; }

PlacementDialog* TouchWindow::placementDialog() const { return placement_; }

QLabel* TouchWindow::stripLabel(int row, int element) const
{
    if (element < 0 || std::size_t(element) >= label1_.size())
        return nullptr;
    // Row 1 is the upper array; any other row number gives label2_.
    return row == 1 ? label1_[std::size_t(element)] : label2_[std::size_t(element)];
}

QRect TouchWindow::pixels(const TwipsRect& r) const
{
    const float t = twipsPerPixel();
    // A value that is not finite becomes 0, because rounding it to an integer has no defined
    // result. At 15 twips per pixel 11685 gives 779.
    auto px = [t](float v) { return std::isfinite(v) ? int(std::lround(v / t)) : 0; };
    return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
}

TwipsRect TouchWindow::windowRect() const
{
    const float t = twipsPerPixel();
    const QRect f = frameGeometry();
    return {float(f.x()) * t, float(f.y()) * t, float(f.width()) * t, float(f.height()) * t};
}

void TouchWindow::setWindowRect(const TwipsRect& rect)
{
    // The rectangle is the outer frame; the client area is what is left of it.
    PlaceFrame(this, pixels(rect));
}

TwipsRect TouchWindow::screenArea() const
{
    // Without a screen of its own the window uses the primary one; with neither, the area is
    // empty.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return {};
    const float t = twipsPerPixel();
    const QRect a = s->availableGeometry();
    return {float(a.x()) * t, float(a.y()) * t, float(a.width()) * t, float(a.height()) * t};
}

void TouchWindow::setTitle(const std::string& title)
{
    setWindowTitle(PanelText(title));
    if (hub_ && hubWindow_ != 0)
        hub_->setTitle(hubWindow_, title);
    // An empty title also takes the title bar away. The flags are applied only when the title
    // changes between empty and not empty, as each change of flags hides the window for a moment.
    if (titleBar_ != !title.empty()) {
        titleBar_ = !title.empty();
        applyWindowFlags();
    }
}

void TouchWindow::applyWindowFlags()
{
    const bool shown = isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    flags |= titleBar_ ? Qt::WindowTitleHint : Qt::FramelessWindowHint;
    if (topmost_)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a window whose flags change: show it again.
    building_ = true;
    // building_ is set across the hide and show, so changeEvent and resizeEvent leave Activate and
    // Resize uncalled.
    setWindowFlags(flags);
    if (shown)
        show();
    building_ = false;
}

void TouchWindow::buildGrid(const GridLayout& layout)
{
    building_ = true;
    // The buttons are deleted at once, not when the event loop next runs, so a rebuild must never
    // start inside a handler of one of them.
    for (GridButton* b : buttons_)
        delete b;
    buttons_.clear();
    auto connectButton = [this](GridButton* b) {
        b->installEventFilter(this);
        b->onPress = [this](int n, int mouseButton) { panel_->PressButton(n, mouseButton); };
        b->onRelease = [this](int) { panel_->ButtonReleased(); };
        b->onTabFocus = [this](int n) { panel_->ButtonFocus(n); };
    };
    // The template is made once and survives every rebuild; only its place changes. It gets
    // neither handlers nor the event filter, so a press on it does not reach the panel.
    if (!template_) {
        template_ = new GridButton(0, this);
        template_->setText("Command1");
    }
    template_->setGeometry(pixels(layout.Buttons.front()));
    template_->show();
    // Both limits are needed: ButtonCount says how many buttons are wanted, and the size keeps n
    // inside the layout, whose entry 0 is the template's.
    for (int n = 1; n <= layout.ButtonCount && std::size_t(n) < layout.Buttons.size(); ++n) {
        auto* b = new GridButton(n, this);
        const PanelButton rec = panel_->panel.button(n);
        b->loadPictures(rec.ButtonPicture, rec.TogglePicture);
        b->setGeometry(pixels(layout.Buttons[std::size_t(n)]));
        connectButton(b);
        buttons_.push_back(b);
    }
    strip_->setVisible(layout.StripVisible);
    if (layout.StripVisible) {
        const QRect r = pixels({kStripLeft, kStripTop, layout.StripWidth, kStripHeight});
        strip_->setGeometry(r);
        // New children stack above older ones, so the strip must be raised again over the buttons
        // just made.
        strip_->raise();
    }
    building_ = false;
}

bool TouchWindow::pictureLoaded(int button, bool toggle) const
{
    const GridButton* b = gridButton(button);
    return b && b->hasPicture(toggle);
}

// Copies one look to its button; a number without a button is ignored. It has to run after
// buildGrid, since new buttons carry no caption, colour or icon yet.
void TouchWindow::showButton(int n)
{
    GridButton* b = gridButton(n);
    if (!b || !panel_)
        return;
    const ButtonLook& look = panel_->looks[n];
    b->setText(PanelText(look.Caption));
    QFont font("Arial");
    font.setBold(true);
    font.setPointSizeF(look.PointSize);
    b->setFont(font);
    SetBackColor(b, look.BackColor);
    if (look.Shown == ButtonLook::Picture::None) {
        b->setIcon(QIcon());
    } else {
        const QPixmap& p = b->picture(look.Shown == ButtonLook::Picture::Toggle);
        b->setIcon(QIcon(p));
        // The icon is shown at the picture's own size; otherwise the style's default size would
        // shrink a larger picture.
        b->setIconSize(p.size());
    }
    b->setToolTip(panel_->panel.Settings.ShowCommandTips == 1 ? PanelText(panel_->panel.button(n).ButtonCommand)
                                                              : QString());
    b->setVisible(look.Visible);
}

void TouchWindow::showStrip()
{
    if (!panel_)
        return;
    const float t = twipsPerPixel();
    // Label places are twips inside the strip.
    auto place = [t](QLabel* l, const StripLabel& s) {
        l->setGeometry(int(std::lround(s.Place.left / t)), int(std::lround(s.Place.top / t)),
                       int(std::lround(s.Place.width / t)), int(std::lround(s.Place.height / t)));
        l->setText(PanelText(s.Caption));
        SetBackColor(l, s.BackColor);
        l->setVisible(s.Visible);
    };
    // Element i of each label array shows element i of the same array in the panel's strip.
    for (std::size_t i = 0; i < label1_.size(); ++i) {
        place(label1_[i], panel_->strip.Label1[i]);
        place(label2_[i], panel_->strip.Label2[i]);
    }
}

void TouchWindow::setBackground(const std::string& path)
{
    // Counts every call, including one whose path gives no picture and so clears the background.
    ++backgroundLoads_;
    // Only a regular file: reading a FIFO or a device would never end.
    background_ = FileExists(path) ? QPixmap(QString::fromStdString(path)) : QPixmap();
    update();
}

void TouchWindow::setTopmost(bool on)
{
    // Nothing to do when the state is the same; applying the flags again would hide and show the
    // window at each call.
    if (topmost_ == on)
        return;
    topmost_ = on;
    applyWindowFlags();
}

void TouchWindow::raiseTopmost()
{
    // A dialog takes the window off the top; it goes back once none is open.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    setTopmost(true);
    raise();
}

void TouchWindow::takeFocus()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TouchWindow::closeWindow() { close(); }

// The menu opens once the press that asked for it has ended: an item may
// rebuild the grid, which removes the button that was pressed.
void TouchWindow::popupEditorMenu()
{
    QMetaObject::invokeMethod(this, [this] { runEditorMenu(); }, Qt::QueuedConnection);
}

void TouchWindow::runEditorMenu()
{
    // exec runs an event loop of its own, so a second queued request can arrive while the menu is
    // open; it is dropped.
    if (menuOpen_ || !panel_)
        return;
    menuOpen_ = true;
    QAction* chosen = editorMenu()->exec(QCursor::pos());
    // The mark is cleared before the choice is carried out, so an item that runs long does not
    // block the next menu. A menu closed without a choice returns null.
    menuOpen_ = false;
    if (chosen)
        menuChosen(chosen);
}

// Built on first use from a flat list in which depth gives the nesting, then kept, so later calls
// return the same menu.
QMenu* TouchWindow::editorMenu()
{
    if (menu_)
        return menu_;
    menu_ = new QMenu(this);
    menu_->setTitle("MainMenu");
    const std::vector<EditorMenuItem>& tree = EditorMenuTree();
    // A stack of open menus, the innermost last. For depths 0, 1, 1, 0 the first item opens a
    // submenu and the stack holds two; both items of depth 1 go into it, and the last one cuts the
    // stack back to the main menu. Depth may rise by only one from an item to the next, as a
    // larger step would leave a null parent.
    std::vector<QMenu*> parents{menu_};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const EditorMenuItem& item = tree[i];
        parents.resize(std::size_t(item.depth) + 1);
        QMenu* parent = parents.back();
        const QString caption = QString::fromUtf8(item.caption.data(), int(item.caption.size()));
        // An item is a submenu exactly when the next one lies deeper; the last item never is.
        const bool submenu = i + 1 < tree.size() && tree[i + 1].depth > item.depth;
        QAction* action = nullptr;
        if (submenu) {
            QMenu* sub = parent->addMenu(caption);
            connect(sub, &QMenu::aboutToShow, this, [this] { refreshMenuChecks(); });
            parents.push_back(sub);
            action = sub->menuAction();
        } else if (caption == "-") {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(caption);
            action->setCheckable(item.checkable);
        }
        // The editor's key for the item, as "array:index". refreshMenuChecks and menuChosen split
        // it at the colon, so an array name must not contain one.
        action->setData(QString::fromUtf8(item.array.data(), int(item.array.size())) + ":" +
                        QString::number(item.index));
        action->setVisible(!item.hidden);
        menuActions_.push_back(action);
    }
    connect(menu_, &QMenu::aboutToShow, this, [this] { refreshMenuChecks(); });
    return menu_;
}

void TouchWindow::refreshMenuChecks()
{
    // Qt flips a checkable action's mark when it is chosen, whatever the editor made of the click.
    // The marks are therefore read from the editor again each time a menu opens.
    for (QAction* a : menuActions_) {
        if (!a->isCheckable())
            continue;
        const QStringList key = a->data().toString().split(':');
        a->setChecked(panel_->editor.Checked(key[0].toStdString(), key[1].toInt()));
    }
}

void TouchWindow::menuChosen(QAction* action)
{
    const QStringList key = action->data().toString().split(':');
    if (key.size() != 2 || !panel_)
        return;
    panel_->editor.Click(key[0].toStdString(), key[1].toInt());
}

// Starts from the colour chosen last. A cancelled dialog returns no value and leaves that colour
// as it was.
std::optional<std::int32_t> TouchWindow::colorDialog()
{
    const QColor start((lastColor_ & 0xFF), (lastColor_ >> 8) & 0xFF, (lastColor_ >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, this);
    if (!c.isValid())
        return std::nullopt;
    // Packed with red lowest, as PanelColor reads it: red 255, green 128, blue 0 gives 255 + 32768
    // = 33023.
    lastColor_ = std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
    return lastColor_;
}

void TouchWindow::startRepeat()
{
    // Starting a running timer would begin its interval anew, so a repeat in progress is left
    // alone.
    if (!repeat_.isActive())
        repeat_.start();
}

void TouchWindow::stopRepeat() { repeat_.stop(); }

void TouchWindow::requestStatusSoon(int milliseconds)
{
    // A request already pending keeps its time: with one due in 500 ms, another asking for 100 ms
    // is dropped, so a burst of calls ends in one status request.
    if (!statusSoon_.isActive())
        statusSoon_.start(milliseconds);
}

void TouchWindow::showNumericWindow()
{
    // Made on first use and kept; closing only hides it. The scale is the one in force at this
    // moment.
    if (!numeric_)
        numeric_ = new NumericWindow(*panel_, twipsPerPixel());
    numeric_->open();
}

void TouchWindow::numericTextChanged()
{
    if (numeric_)
        numeric_->refresh();
}

void TouchWindow::closeNumericWindow()
{
    if (numeric_)
        numeric_->shut();
}

void TouchWindow::openPlacementDialog()
{
    // While a dialog exists it is brought forward as the operator left it, not placed over the
    // panel window again.
    if (!placement_)
        placement_ = new PlacementDialog(*panel_, *this, twipsPerPixel());
    placement_->show();
    placement_->raise();
}

void TouchWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain is
    // passed on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && panel_ && !building_)
        panel_->Activate();
}

void TouchWindow::closeEvent(QCloseEvent* event)
{
    // A close may come twice (a KIL of a cue or macro, then the console's
    // own close of its panel): the panel leaves once.
    if (std::exchange(closed_, true)) {
        event->accept();
        return;
    }
    // A panel on its way out is found by no console any more.
    if (hub_ && hubWindow_ != 0)
        hub_->destroyWindow(std::exchange(hubWindow_, 0));
    // Taps the console has not taken yet get a moment to go; what cannot is counted, not lost unsaid.
    if (panel_)
        if (const std::size_t lost = panel_->DeliverBeforeExit(panel_->ExitDeliveryMs); lost > 0)
            std::fprintf(stderr, "%s\n", panel_->NotDeliveredAtExit(lost).c_str());
    // Stored after the delivery, and even when some taps were lost. A failed write is reported but
    // does not keep the window open.
    if (panel_ && !panel_->Unload())
        std::fprintf(stderr, "Touch: the panel could not be stored in %s\n", panel_->appFolder().c_str());
    event->accept();
    // From here on no tick may call into the panel, which has already been unloaded; shutting the
    // numeric window stops its timer as well.
    timer1_.stop();
    timer2_.stop();
    repeat_.stop();
    if (numeric_)
        numeric_->shut();
    if (placement_)
        placement_->close();
    QCoreApplication::quit();
}

void TouchWindow::keyPressEvent(QKeyEvent* event)
{
    if (panel_)
        panel_->ciclo(PanelKeyCode(*event), PanelShiftState(*event));
}

void TouchWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (panel_)
        panel_->KeyUp();
    QWidget::keyReleaseEvent(event);
}

void TouchWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses on a grid button are accepted there, so a right press seen here fell outside the
    // buttons.
    if (event->button() == Qt::RightButton && panel_)
        panel_->WindowRightPress();
    QWidget::mousePressEvent(event);
}

void TouchWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    // Drawn at its own size from the top left corner, without scaling to the window.
    painter.drawPixmap(0, 0, background_);
}

void TouchWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resize events before attach find no panel and are ignored.
    if (panel_ && !building_)
        panel_->Resize();
}

bool TouchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees keys before its buttons do.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // True keeps the key from the button: Space on a focused button goes to ciclo and does not
        // click it.
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stagora
