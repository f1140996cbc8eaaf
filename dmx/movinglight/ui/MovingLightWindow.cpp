#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/engine/ui/DragPictures.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/movinglight/ui/PanTiltPadWidget.h"
#include "dmx/movinglight/ui/ToolbarFixtureControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QStyle>
#include <QWindow>

#include <cmath>

namespace stagora {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

QFont Arial(double points, bool bold = true)
{
    QFont f("Arial");
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The toolbar's buttons, with their short captions (the pictures of the
// buttons) and tooltips; the other entries are separators and placeholders.
struct ToolButtonText {
    int index;
    const char* caption;
    const char* tooltip;
};
constexpr ToolButtonText kToolButtons[] = {
    {1, "Full", "Full Range"},
    {2, "Range", "Selected Range"},
    {3, "Zoom", "Zoom"},
    {4, "Abs", "Absolute Arrows"},
    {9, "TL", "Select this position as Top-Left"},
    {10, "BR", "Select this position as Bottom-Right"},
    {12, "CMY", "CMY Color"},
    {13, "Filter", "CMY Color from Filter List"},
    {14, "Imm", "Immediate Window with Personality"},
    {15, "Copy P", "Copy selected parameters to other Fixtures"},
    {17, ">", "GoTo Next Fixture"},
    {18, "<", "GoTo Previuous Fixture"},
    {22, "Grid", "Show Grid"},
    {23, "NoGrid", "Hide Grid"},
    {25, "Macro", "Movement Macro Window"},
    {27, "Home", "Home Position"},
    {28, "Lamp", "Lamp On"},
    {29, "Reset", "Reset this fixture"},
    {31, "<Cue", "Copy all values in previus Cue"},
    {32, "<Cue>", "Copy all values in previus and next Cue"},
    {33, "Cue>", "Copy all values in next Cue"},
    {35, "Frames", "Frames Window"},
    {36, "Copy", "Copy values in another fixture"},
};

void Colour(QWidget* w, Rgb background, QPalette::ColorRole text = QPalette::WindowText)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(background.r, background.g, background.b));
    p.setColor(QPalette::Button, QColor(background.r, background.g, background.b));
    p.setColor(QPalette::Base, QColor(background.r, background.g, background.b));
    if (text != QPalette::WindowText)
        p.setColor(QPalette::WindowText, p.color(text));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

constexpr Rgb kLabelCyan{128, 255, 255}, kValueYellow{255, 255, 128}, kButtonGreen{0, 255, 0};

} // namespace

MovingLightWindow::MovingLightWindow(Vozad& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Vozad");
    setWindowIcon(QIcon(MovingLightPicture()));
    // The toolbar runs down the left edge, inside the window's width
    // (layoutFrame places both).
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("Toolbar2");
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->setFont(Arial(6.75, false));
    client_ = new QWidget(this);
    client_->setObjectName("client");
    buildToolbar();

    pad_ = new PanTiltPadWidget(model_, client_);

    check1_ = new QCheckBox("All Selected Scanners", client_);
    check1_->setObjectName("Check1");
    check2_ = new QCheckBox("Swap Pan", client_);
    check2_->setObjectName("Check2");
    check3_ = new QCheckBox("Swap Tilt", client_);
    check3_->setObjectName("Check3");
    for (QCheckBox* box : {check1_, check2_, check3_})
        box->setFont(Arial(6.75));
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) { model_.Check1.setValue(on); });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) { model_.Check2.setValue(on); });
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) { model_.Check3.setValue(on); });

    command4_ = new QPushButton("-", client_);
    command4_->setObjectName("Command4");
    command4_->setFont(Arial(14.25));
    connect(command4_, &QPushButton::clicked, this, [this] { model_.CompactButtonClick(); });
    immediate_ = new QPushButton("I&mmediate", client_);
    immediate_->setObjectName("Command1_2");
    immediate_->setFont(Arial(8.25));
    connect(immediate_, &QPushButton::clicked, this, [this] { model_.ToolWindowButtonClick(2); });
    macro_ = new QPushButton("Mac&ro", client_);
    macro_->setObjectName("Command6");
    macro_->setFont(Arial(8.25));
    connect(macro_, &QPushButton::clicked, this, [this] { model_.MacroButtonClick(); });

    // The preset tabs are filled and answered by the presets. Each tab is
    // as wide as its caption and a margin either side need, in the face of
    // the buttons beside them; they share what the strip has over that.
    tabs_ = new QTabBar(client_);
    tabs_->setObjectName("TabStrip1");
    tabs_->setFont(Arial(8.25, false));
    tabs_->setUsesScrollButtons(false);
    tabs_->setExpanding(true);
    tabs_->setElideMode(Qt::ElideNone);
    // A low padding: the strip's row is no taller than a line.
    tabs_->setStyleSheet("QTabBar::tab { padding: 1px 5px; min-width: 0px; }");
    for (const char* t : {"Posi", "Color", "Gobo", "Frame", "All"})
        tabs_->addTab(t);
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            model_.PresetTabClick(i + 1);
    });
    combo_ = new QComboBox(client_);
    combo_->setObjectName("Combo1");
    combo_->setEditable(true);
    Colour(combo_, kCyan);
    combo_->installEventFilter(this);
    if (combo_->lineEdit())
        combo_->lineEdit()->installEventFilter(this);
    connect(combo_, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= int(model_.Combo1.items().size()))
            return;
        if (model_.Combo1.listIndex() == i) {
            model_.comboText = model_.Combo1.items()[std::size_t(i)];
            model_.PresetComboClick();
        } else {
            model_.Combo1.setListIndex(i);
        }
    });

    fixtureStrip_ = new QScrollArea(client_);
    fixtureStrip_->setObjectName("fixtureStrip");
    fixtureStrip_->setFrameShape(QFrame::NoFrame);
    fixtureStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fixtureStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixtureStrip_->setWidgetResizable(false);
    auto* strip = new QWidget;
    strip->setObjectName("fixtureRow");
    fixtureStrip_->setWidget(strip);
    for (int i = Vozad::kFirstFixtureButton; i <= Vozad::kLastFixtureButton; ++i) {
        auto* b = new QPushButton(Text(FixtureButtonCaption(i)), strip);
        b->setObjectName(QString("Command3_%1").arg(i));
        b->setFlat(true);
        Colour(b, kButtonGreen);
        b->installEventFilter(this);
        // Any drag of the console may be dropped here: it copies the fixture shown.
        b->setAcceptDrops(true);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.FixtureButtonClick(i); });
        fixtureButtons_[std::size_t(i)] = b;
    }

    model_.onView = [this] { showModel(); };
    model_.onRowView = [this](int j) { showRow(j); };
    model_.FocusFirstSlider = [this] {
        if (QSlider* s = slider(1); s && isVisible())
            s->setFocus();
    };
    model_.ClearTopmost = [this] { ClearFormTopmost(this); };
    for (int j = 1; j <= Vozad::kMaxRows; ++j)
        showRow(j);
    showModel();
}

MovingLightWindow::~MovingLightWindow()
{
    model_.onView = nullptr;
    model_.onRowView = nullptr;
    model_.FocusFirstSlider = nullptr;
    model_.ClearTopmost = nullptr;
    model_.SetVisible(false);
}

int MovingLightWindow::px(long twips) const { return int(std::lround(double(twips) / TwipsPerPixelX(this))); }

long MovingLightWindow::twips(int pixels) const { return long(pixels) * TwipsPerPixelX(this); }

// The model lays out the area beside the toolbar, as designed: the window is
// wider by the toolbar and by what long captions pushed the pad right.
int MovingLightWindow::extraWidth() const { return toolbar_->sizeHint().width() + padShift_; }

void MovingLightWindow::buildToolbar()
{
    for (int index = 1; index <= Vozad::kToolbarButtons; ++index) {
        const ToolbarEntry kind = ToolbarEntryKind(index);
        if (kind == ToolbarEntry::Separator) {
            toolbar_->addSeparator();
            continue;
        }
        const ToolButtonText* text = nullptr;
        for (const ToolButtonText& b : kToolButtons)
            if (b.index == index)
                text = &b;
        QAction* a = toolbar_->addAction(text ? text->caption : "");
        a->setObjectName(QString("Toolbar2_%1").arg(index));
        if (kind == ToolbarEntry::Placeholder) {
            a->setVisible(false);
            continue;
        }
        a->setToolTip(text ? text->tooltip : "");
        a->setCheckable(index <= 4 || index == 22 || index == 23);
        connect(a, &QAction::triggered, this, [this, index] {
            model_.MovingLightToolbarClick(index);
            showModel();
        });
        toolActions_[std::size_t(index)] = a;
    }
    // Entry 36 is dragged onto a fixture button.
    if (QWidget* copy = toolbar_->widgetForAction(toolActions_[36]))
        copy->installEventFilter(this);
}

QSlider* MovingLightWindow::slider(int j) const { return j >= 1 && j <= 50 ? rows_[std::size_t(j)].slider.data() : nullptr; }
QLabel* MovingLightWindow::parameterLabel(int j) const
{
    return j >= 1 && j <= 50 ? rows_[std::size_t(j)].label.data() : nullptr;
}
QLabel* MovingLightWindow::valueBox(int j) const { return j >= 1 && j <= 50 ? rows_[std::size_t(j)].value.data() : nullptr; }
QPushButton* MovingLightWindow::fixtureButton(int index) const
{
    return index >= Vozad::kFirstFixtureButton && index <= Vozad::kLastFixtureButton ? fixtureButtons_[std::size_t(index)]
                                                                                      : nullptr;
}
QAction* MovingLightWindow::toolbarButton(int index) const
{
    return index >= 1 && index <= Vozad::kToolbarButtons ? toolActions_[std::size_t(index)] : nullptr;
}

void MovingLightWindow::place(QWidget* w, long left, long top, long width, long height)
{
    w->setGeometry(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
}

void MovingLightWindow::showRow(int j)
{
    if (j < 1 || j > Vozad::kMaxRows)
        return;
    RowWidgets& w = rows_[std::size_t(j)];
    const ParameterRow* r = model_.row(j);
    auto drop = [](auto& p) {
        // A row may go while its own slider's signal runs.
        if (p)
            p->deleteLater();
        p = nullptr;
    };
    if (!r) {
        drop(w.slider);
        drop(w.label);
        drop(w.value);
        drop(w.copy);
        return;
    }
    if (!w.slider) {
        w.slider = new QSlider(Qt::Horizontal, client_);
        w.slider->setObjectName(QString("HScroll1_%1").arg(j));
        w.slider->setRange(0, 255);
        w.slider->setSingleStep(1);
        w.slider->setPageStep(5);
        w.slider->installEventFilter(this);
        connect(w.slider, &QSlider::valueChanged, this, [this, j](int v) {
            if (ParameterRow* row = model_.row(j))
                row->HScroll1.setValue(v);
        });
        place(w.slider, r->sliderLeft, r->sliderTop, Vozad::kSliderWidth, Vozad::kSliderHeight);
        w.slider->show();
    }
    {
        const QSignalBlocker quiet(w.slider);
        w.slider->setValue(r->HScroll1.value());
    }
    if (r->labelLoaded && !w.label) {
        w.label = new QLabel(client_);
        w.label->setObjectName(QString("Label2_%1").arg(j));
        w.label->setFont(Arial(6.75));
        Colour(w.label, kLabelCyan, QPalette::Highlight);
        w.label->setProperty("row", j);
        w.label->installEventFilter(this);
        place(w.label, r->labelLeft, r->labelTop, Vozad::kLabelWidth, Vozad::kLabelHeight);
        w.label->show();
    } else if (!r->labelLoaded) {
        drop(w.label);
    }
    if (w.label)
        w.label->setText(Text(r->Label2));
    if (r->valueBoxLoaded && !w.value) {
        w.value = new QLabel(client_);
        w.value->setObjectName(QString("Label4_%1").arg(j));
        w.value->setFont(Arial(6.75));
        w.value->setFrameShape(QFrame::Box);
        w.value->setAlignment(Qt::AlignCenter);
        w.value->setMargin(0);
        Colour(w.value, kValueYellow);
        w.value->setProperty("row", j);
        w.value->installEventFilter(this);
        place(w.value, r->valueLeft, r->valueTop, Vozad::kValueWidth, Vozad::kValueHeight);
        w.value->show();
    } else if (!r->valueBoxLoaded) {
        drop(w.value);
    }
    if (w.value)
        w.value->setText(Text(r->Label4));
    if (r->copyBoxLoaded && !w.copy) {
        w.copy = new QCheckBox(client_);
        w.copy->setObjectName(QString("Check4_%1").arg(j));
        connect(w.copy, &QCheckBox::clicked, this, [this, j](bool on) {
            if (ParameterRow* row = model_.row(j))
                row->Check4.setValue(on);
        });
        place(w.copy, r->copyLeft, r->copyTop, Vozad::kCopyBoxSize, Vozad::kCopyBoxSize);
        w.copy->show();
    } else if (!r->copyBoxLoaded) {
        drop(w.copy);
    }
    if (w.copy)
        w.copy->setChecked(r->Check4.value());
}

void MovingLightWindow::showModel()
{
    {
        const QSignalBlocker q1(check1_), q2(check2_), q3(check3_);
        check1_->setChecked(model_.Check1.value());
        check2_->setChecked(model_.Check2.value());
        check3_->setChecked(model_.Check3.value());
    }
    // "All Selected Scanners", the swap boxes and the compact button share a
    // row left of the pad: where their captions need more room than
    // designed, the ones to the right and the pad move right.
    place(check1_, 420, model_.Check1.top(), 1560, 255);
    GrowToCaption(check1_);
    const int swapLeft = std::max(px(1980), check1_->geometry().right() + 1);
    int swapRight = 0;
    for (auto [box, top] : {std::pair{check2_, model_.Check2.top()}, std::pair{check3_, model_.Check3.top()}}) {
        box->setGeometry(swapLeft, px(top), px(960), px(200));
        GrowToCaption(box);
        swapRight = std::max(swapRight, box->geometry().right() + 1);
    }
    check2_->setVisible(model_.Check2.visible());
    check3_->setVisible(model_.Check3.visible());
    command4_->setText(Text(model_.Command4.caption()));
    place(command4_, 2960, model_.Command4.top(), 330, 315);
    command4_->move(std::max(command4_->x(), swapRight), command4_->y());
    // The preset tabs take their designed width, or what their captions
    // need where that is more.
    place(tabs_, 420, model_.TabStrip1.top(), 2775, 300);
    tabs_->resize(std::max(tabs_->width(), tabs_->sizeHint().width()), tabs_->height());
    const int columnRight = std::max(command4_->geometry().right(), tabs_->geometry().right());
    padShift_ = std::max(0, columnRight + 1 + px(40) - px(3330));
    // The pad fills the right of the window above the fixture buttons.
    place(pad_, 3330, 0, model_.padWidth, model_.padHeight);
    pad_->move(pad_->x() + padShift_, 0);
    pad_->refresh();
    place(immediate_, 420, model_.Command1Immediate.top(), 1095, 315);
    place(macro_, 1560, model_.Command6.top(), 780, 315);
    if (model_.presetTab >= 1 && model_.presetTab <= tabs_->count()) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(model_.presetTab - 1);
    }
    place(combo_, 420, model_.Combo1.top(), 2775, 285);
    {
        const QSignalBlocker quiet(combo_);
        const auto& items = model_.Combo1.items();
        bool same = combo_->count() == int(items.size());
        for (int i = 0; same && i < combo_->count(); ++i)
            same = combo_->itemText(i) == Text(items[std::size_t(i)]);
        if (!same) {
            combo_->clear();
            for (const std::string& item : items)
                combo_->addItem(Text(item));
        }
        combo_->setCurrentIndex(model_.Combo1.listIndex());
        combo_->setEditText(Text(model_.comboText));
    }
    // The row keeps its design places inside a strip from the first button's
    // left to the window's right edge, with room below for its scroll bar.
    const long firstLeft = FixtureButtonLeft(Vozad::kFirstFixtureButton);
    int rowRight = 0, rowBottom = 0;
    for (int i = Vozad::kFirstFixtureButton; i <= Vozad::kLastFixtureButton; ++i) {
        QPushButton* b = fixtureButtons_[std::size_t(i)];
        const ControlLook& look = model_.Command3[std::size_t(i)];
        place(b, FixtureButtonLeft(i) - firstLeft, 0, look.width(), look.height());
        b->setEnabled(look.enabled());
        b->setToolTip(Text(model_.fixtureButtonTips[std::size_t(i)]));
        rowRight = std::max(rowRight, b->geometry().right() + 1);
        rowBottom = std::max(rowBottom, b->geometry().bottom() + 1);
    }
    fixtureStrip_->widget()->resize(rowRight, rowBottom);
    for (int i = 1; i <= Vozad::kToolbarButtons; ++i)
        if (QAction* a = toolActions_[std::size_t(i)]) {
            a->setVisible(model_.Toolbar2[std::size_t(i)].visible);
            a->setEnabled(model_.Toolbar2[std::size_t(i)].enabled);
            if (a->isCheckable())
                a->setChecked(model_.Toolbar2[std::size_t(i)].pressed);
        }
    applyGeometry();
    // Once the window has the model's size: a window narrower than its
    // title is widened, and that widening must not stand for a width the
    // model is still to give it.
    setWindowTitle(Text(model_.Caption()));
}

void MovingLightWindow::applyGeometry()
{
    if (applying_)
        return;
    applying_ = true;
    resizeToModel();
    const QPoint at(px(model_.Left()), px(model_.Top()));
    // Asked even where the window stands there already: a window the
    // program never moved is the window manager's to place at its showing.
    if (pos() != at || !testAttribute(Qt::WA_Moved))
        move(at);
    applying_ = false;
    // The toolbar may have changed its width with its buttons.
    layoutFrame();
}

void MovingLightWindow::resizeToModel()
{
    const QSize want(extraWidth() + px(model_.Width()), px(model_.Height()));
    if (size() == want)
        return;
    resize(want);
    if (isVisible())
        sizeAsk_.asked();
}

void MovingLightWindow::layoutFrame()
{
    const int bar = toolbar_->sizeHint().width();
    toolbar_->setGeometry(0, 0, bar, height());
    client_->setGeometry(bar, 0, std::max(1, width() - bar), height());
    // The fixture buttons keep their design places inside a strip from the
    // first button's left to the client area's right edge, whatever the
    // captions beside the pad made of the window's width; room below for the
    // strip's scroll bar.
    const ControlLook& first = model_.Command3[std::size_t(Vozad::kFirstFixtureButton)];
    const int stripLeft = px(FixtureButtonLeft(Vozad::kFirstFixtureButton));
    fixtureStrip_->setGeometry(stripLeft, px(first.top()), std::max(1, client_->width() - stripLeft),
                               fixtureStrip_->widget()->height() +
                                   fixtureStrip_->horizontalScrollBar()->sizeHint().height());
}

void MovingLightWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    if (!model_.Loaded())
        model_.Load();
    model_.SetVisible(true);
}

void MovingLightWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    sizeAsk_.forget();
    if (!e->spontaneous())
        model_.SetVisible(false);
}

void MovingLightWindow::closeEvent(QCloseEvent* e)
{
    // Where the frame is now: the operator's last move may not have come
    // through as a move yet.
    const QPoint at = FramePlace(this);
    model_.Moved(twips(at.x()), twips(at.y()));
    model_.Unload();
    e->accept();
}

void MovingLightWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        model_.Activate();
}

void MovingLightWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutFrame();
    if (applying_)
        return;
    // Until the window manager has framed and drawn the window, the sizes
    // the window system reports are steps of its taking the window in,
    // some from before the program last sized it; the operator cannot
    // have resized a window not yet on the screen. It takes the model's
    // size once drawn: a manager may pass over a size asked of it while
    // it takes the window in.
    if (e->spontaneous() && !(windowHandle() && windowHandle()->isExposed())) {
        sizeOwed_ = true;
        return;
    }
    // A size the window system took before the one the window asked for.
    if (e->spontaneous() && sizeAsk_.onItsWay())
        return;
    const int clientWidth = width() - extraWidth();
    if (clientWidth != px(model_.Width()) || height() != px(model_.Height()))
        model_.Resized(twips(clientWidth), twips(height()));
}

void MovingLightWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!applying_)
        model_.Moved(twips(x()), twips(y()));
}

bool MovingLightWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && sizeOwed_ && windowHandle()->isExposed()) {
        sizeOwed_ = false;
        const QScopedValueRollback<bool> applying(applying_, true);
        resizeToModel();
        return false;
    }
    if (watched == combo_ || (combo_->lineEdit() && watched == combo_->lineEdit())) {
        if (event->type() == QEvent::KeyPress)
            model_.PresetComboKeyDown();
        return false;
    }
    // Keys belong to the console's shortcuts, never to a slider or a button.
    if (event->type() == QEvent::KeyPress && (qobject_cast<QSlider*>(watched) || qobject_cast<QPushButton*>(watched)))
        return true;
    if (dragLabel(watched, event) || dragToolbar(watched, event))
        return true;
    if (fixtureButtonDrop(watched, event))
        return true;
    if (event->type() == QEvent::Enter)
        for (int i = Vozad::kFirstFixtureButton; i <= Vozad::kLastFixtureButton; ++i)
            if (watched == fixtureButtons_[std::size_t(i)]) {
                model_.FixtureButtonMouseMove(i);
                fixtureButtons_[std::size_t(i)]->setToolTip(Text(model_.fixtureButtonTips[std::size_t(i)]));
                return false;
            }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !label->property("row").isValid())
        return false;
    const int j = label->property("row").toInt();
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (label == valueBox(j)) {
        model_.ValueBoxClick(j);
        return true;
    }
    const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 4;
    dragLabel_ = model_.ParameterLabelMouseDown(j, button) ? label : nullptr;
    dragFrom_ = mouse->position().toPoint();
    return true;
}

bool MovingLightWindow::fixtureButtonDrop(QObject* watched, QEvent* event)
{
    QDropEvent* drop = ConsoleDragEvent(event);
    if (!drop)
        return false;
    for (int i = Vozad::kFirstFixtureButton; i <= Vozad::kLastFixtureButton; ++i) {
        if (watched != fixtureButtons_[std::size_t(i)])
            continue;
        drop->acceptProposedAction();
        // The questions come once the drag has ended.
        if (event->type() == QEvent::Drop)
            QTimer::singleShot(0, this, [this, i] { model_.CopyValuesToFixtureDrop(i); });
        return true;
    }
    return false;
}

bool MovingLightWindow::dragToolbar(QObject* watched, QEvent* event)
{
    QWidget* copy = toolActions_[36] ? toolbar_->widgetForAction(toolActions_[36]) : nullptr;
    if (!copy || watched != copy)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        toolbarDragFrom_ = mouse->position().toPoint();
        toolbarDragArmed_ = true;
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease)
        toolbarDragArmed_ = false;
    if (event->type() != QEvent::MouseMove || !toolbarDragArmed_ ||
        (mouse->position().toPoint() - toolbarDragFrom_).manhattanLength() < QApplication::startDragDistance())
        return false;
    // The drag names no kind of its own: the shared drag source stays as it is.
    toolbarDragArmed_ = false;
    model_.MovingLightToolbarClick(36);
    StartDrag(toolbar_, model_.DragSource(), MovingLightPicture(), Qt::CopyAction | Qt::MoveAction);
    return true;
}

bool MovingLightWindow::dragLabel(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        dragLabel_ = nullptr;
        return false;
    }
    if (event->type() != QEvent::MouseMove || !dragLabel_ || watched != dragLabel_.data())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if ((mouse->position().toPoint() - dragFrom_).manhattanLength() < QApplication::startDragDistance())
        return true;
    // The press chose the drag; the drop target decides what it does.
    QLabel* label = dragLabel_;
    dragLabel_ = nullptr;
    StartDrag(label, Vozad::kParameterLabelDrag, MovingLightPicture(), Qt::CopyAction | Qt::MoveAction);
    return true;
}

} // namespace stagora
