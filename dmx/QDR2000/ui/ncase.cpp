/*
 * Builds the player's window and keeps it in step with the model. Apart from help and closing, the
 * model's operations go through run, which counts the open operation, refreshes the widgets from
 * the view and sets the machine timer for the next poll. Changes made in the middle of an
 * operation reach the widgets at once, through the onView callbacks. Two timers drive the model, a
 * steady one for the pass-through and a single shot set again after each operation; both hold back
 * while an operation is still open.
 */
#include "dmx/QDR2000/ui/ncase.h"

#include "dmx/QDR2000/ui/InterfacePictures.h"
#include "dmx/engine/Encoding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace stagora::qdr {

namespace {

// The model's texts are in code page 1252 and must be converted, as QString::fromStdString expects
// UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

} // namespace

ncase::ncase(Player& player, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      player_(player)
{
    setObjectName("ncase");
    timer1_.setInterval(100);
    // A tick that falls inside an open operation is dropped; the next one comes 100 ms later.
    connect(&timer1_, &QTimer::timeout, this, [this] {
        if (depth_ == 0)
            run([this] { player_.PlayTimerTick(); });
    });
    // Single shot, because the wait can differ from poll to poll and armMachine sets it afresh
    // each time.
    machine_.setSingleShot(true);
    machine_.setTimerType(Qt::PreciseTimer);
    connect(&machine_, &QTimer::timeout, this, [this] {
        // A dialog opened by an operation lets timers run: the machine goes on
        // only when that operation is over.
        if (depth_ == 0)
            run([this] { player_.Poll(); });
        else
            machine_.start(20);
    });

    // Menus and controls come first: refresh uses their pointers without testing them.
    buildMenus();
    buildControls();

    watch([this] { refresh(); });
    refresh();
}

ncase::~ncase()
{
    // In main the player outlives the window, and its callbacks capture this window. Left in
    // place, a later change of the view would call into a destroyed object.
    watch(nullptr);
    // The override cursor belongs to the application, not to this window, so it would outlast it.
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
}

// An empty function detaches the window. A control added to PlayerView has to be added here too,
// or its changes show only when something else causes a refresh.
void ncase::watch(const std::function<void()>& onView)
{
    PlayerView& v = player_.view;
    for (ControlState* c : {&v.Caption, &v.SizeLabel, &v.Panel1, &v.Panel5, &v.BusyPointer, &v.Play, &v.Record,
                            &v.PauseButton, &v.StopButton, &v.LoopBox, &v.AutoDetectItem, &v.Timer1,
                            &v.SpeedFrame})
        c->onView = onView;
    for (ControlState& c : v.Pictures)
        c.onView = onView;
    for (auto* group : {&v.OptionItems, &v.LptItems})
        for (ControlState& c : *group)
            c.onView = onView;
    v.Slider2.onView = onView;
}

void ncase::buildMenus()
{
    fileMenu_ = menuBar()->addMenu("&File");
    connect(fileMenu_->addAction("&Open"), &QAction::triggered, this, [this] { run([this] { player_.ReadFromDisk(); }); });
    connect(fileMenu_->addAction("&Save "), &QAction::triggered, this, [this] { run([this] { player_.ncsalvanome(); }); });
    // The viewer of the old system is not there; the item stays hidden and does nothing.
    fileMenu_->addAction("&View")->setVisible(false);
    fileMenu_->addSeparator();
    connect(fileMenu_->addAction("&Exit"), &QAction::triggered, this, &QWidget::close);

    hardwareMenu_ = menuBar()->addMenu("&Hardware Choice");
    QMenu* lpt = hardwareMenu_->addMenu("&LPT Address");
    // The submenu is hidden, yet its three actions are still made, because refresh ticks them.
    lpt->menuAction()->setVisible(false);
    const char* ports[] = {"378", "278", "3BC"};
    for (int k = 1; k <= 3; ++k) {
        lpt_[std::size_t(k)] = lpt->addAction(ports[k - 1]);
        lpt_[std::size_t(k)]->setCheckable(true);
        connect(lpt_[std::size_t(k)], &QAction::triggered, this, [this, k] { run([this, k] { player_.ChooseLptPort(k); }); });
    }
    hardwareMenu_->addAction("NightCase Shared Memory (Beamhost)")->setVisible(false);
    hardwareMenu_->addAction("&Auto Detect 512 Ch. Hardware")->setVisible(false);
    autoDetect_ = hardwareMenu_->addAction("&Auto Detect  Hardware");
    connect(autoDetect_, &QAction::triggered, this, [this] { run([this] { player_.AutoDetectHardware(); }); });
    // The signal comes before the menu appears, so what the model changes here already shows on
    // the items.
    connect(hardwareMenu_, &QMenu::aboutToShow, this, [this] { run([this] { player_.HardwareMenuOpened(); }); });

    optionsMenu_ = menuBar()->addMenu("&Options");
    const char* items[] = {"&Start playing opening software", "&Loop ", "&High Resolution",
                           "Limit to 512 &Channels", "Limit to 1024 &Channels", "Limit to 1536 &Channels"};
    for (int k = 1; k <= 6; ++k) {
        QAction* a = optionsMenu_->addAction(items[k - 1]);
        options_[std::size_t(k)] = a;
        // Items 4 to 6 stay hidden and unconnected; refresh ticks only 1 to 3.
        if (k > 3) {
            a->setVisible(false);
            continue;
        }
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, k] { run([this, k] { player_.OptionItemClicked(k); }); });
    }
    connect(optionsMenu_, &QMenu::aboutToShow, this, [this] { run([this] { player_.OptionsMenuOpened(); }); });

    connect(menuBar()->addAction("&Help"), &QAction::triggered, this, &ncase::showHelp);
}

void ncase::buildControls()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);

    auto* frame2 = new QGroupBox("Hardware ", central);
    auto* pictures = new QHBoxLayout(frame2);
    const char* labels[] = {"1: ", "2: ", "3: ", "4:"};
    for (int i = 1; i <= 4; ++i) {
        pictures->addWidget(new QLabel(labels[i - 1], frame2));
        auto* image = new QToolButton(frame2);
        image->setAutoRaise(true);
        image->setIconSize(QSize(32, 32));
        image->setFixedSize(40, 40);
        image1_[std::size_t(i)] = image;
        connect(image, &QToolButton::clicked, this, [this, i] { run([this, i] { player_.PictureClicked(i); }); });
        pictures->addWidget(image);
    }
    column->addWidget(frame2);

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"&Play", "&Record", "P&ause", "&Stop"};
    for (int k = 0; k < 4; ++k) {
        command1_[std::size_t(k)] = new QPushButton(captions[k], central);
        connect(command1_[std::size_t(k)], &QPushButton::clicked, this, [this, k] { run([this, k] { player_.PressButton(k); }); });
        buttons->addWidget(command1_[std::size_t(k)]);
    }
    check1_ = new QCheckBox("Loop", central);
    // The box comes and goes with playback; the window keeps its size.
    QSizePolicy keep = check1_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    check1_->setSizePolicy(keep);
    // setChecked does not emit clicked, so refresh can tick the box without the change coming back
    // to the model as a user's choice.
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) { run([this, on] { player_.view.LoopBox.setChecked(on); }); });
    buttons->addWidget(check1_);
    column->addLayout(buttons);

    frame1_ = new QGroupBox("Playback Speed", central);
    auto* speed = new QVBoxLayout(frame1_);
    slider2_ = new QSlider(Qt::Horizontal, frame1_);
    slider2_->setRange(1, 200);
    slider2_->setValue(100);
    // Unlike clicked, valueChanged also fires when code moves the slider, so refresh has to block
    // it.
    connect(slider2_, &QSlider::valueChanged, this, [this](int value) { run([this, value] { player_.view.Slider2.setValue(value); }); });
    speed->addWidget(slider2_);
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel("1%", frame1_));
    marks->addStretch();
    marks->addWidget(new QLabel("100% (normal)", frame1_));
    marks->addStretch();
    marks->addWidget(new QLabel("200%", frame1_));
    speed->addLayout(marks);
    column->addWidget(frame1_);

    label2_ = new QLabel(" ", central);
    label2_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label2_);
    column->setSizeConstraint(QLayout::SetFixedSize);
    setCentralWidget(central);

    // Panels count from 1 and slot 0 stays null. Panel 1 alone has a stretch and takes the spare
    // width.
    for (int k = 1; k <= 5; ++k) {
        panels_[std::size_t(k)] = new QLabel(this);
        statusBar()->addWidget(panels_[std::size_t(k)], k == 1 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
}

void ncase::Load()
{
    // The player starts first, so that its captions are in place when the window is sized. The
    // centring then works on that size: a 400 by 300 window on a 1920 by 1080 area at the origin
    // moves to 959 - 199 = 760 and 539 - 149 = 390.
    run([this] { player_.StartPlayer(); });
    adjustSize();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void ncase::run(const std::function<void()>& operation)
{
    // A count rather than a flag, since an operation that opens a dialog lets events run, and one
    // of them can start another operation inside it. The inner one ending brings the count back to
    // 1, not 0, so the timers still hold back.
    ++depth_;
    operation();
    --depth_;
    refresh();
    armMachine();
}

void ncase::armMachine()
{
    // A negative wait means there is nothing to poll for. Otherwise the wait is rounded up: 0.0123
    // s becomes 13 ms, where cutting it to 12 would wake the machine before its step is due.
    const double wait = player_.SecondsUntilPoll();
    if (wait < 0) {
        machine_.stop();
        return;
    }
    machine_.start(int(std::ceil(wait * 1000)));
}

// Copies the view to the widgets and starts no operation, so it may run at any moment, even from
// onView in the middle of one.
void ncase::refresh()
{
    const PlayerView& v = player_.view;
    setWindowTitle(Text(v.Caption.caption()));
    label2_->setText(Text(v.SizeLabel.caption()));
    panels_[1]->setText(Text(v.Panel1.caption()));
    panels_[5]->setText(Text(v.Panel5.caption()));
    frame1_->setTitle(Text(v.SpeedFrame.caption()));
    const std::array<const ControlState*, 4> buttons = {&v.Play, &v.Record, &v.PauseButton, &v.StopButton};
    for (std::size_t k = 0; k < 4; ++k)
        command1_[k]->setEnabled(buttons[k]->enabled());
    {
        const QSignalBlocker block(check1_);
        check1_->setEnabled(v.LoopBox.enabled());
        check1_->setVisible(v.LoopBox.visible());
        check1_->setChecked(v.LoopBox.checked());
    }
    {
        // Without the blocker a new value would emit valueChanged, which would run an operation
        // and refresh again from inside this refresh.
        const QSignalBlocker block(slider2_);
        slider2_->setValue(v.Slider2.value());
    }
    autoDetect_->setEnabled(v.AutoDetectItem.enabled());
    for (std::size_t k = 1; k <= 3; ++k) {
        options_[k]->setChecked(v.OptionItems[k].checked());
        lpt_[k]->setChecked(v.LptItems[k].checked());
    }
    for (std::size_t i = 1; i <= 4; ++i) {
        const int picture = v.Pictures[i].value();
        // The icon is drawn again only when its index changes. Both sides start at 0, no picture,
        // and a return to 0 clears the button with a null pixmap.
        if (picture != pictures_[i]) {
            pictures_[i] = picture;
            image1_[i]->setIcon(QIcon(InterfacePicture(picture)));
        }
    }
    // Compared first because start on a running timer begins its interval anew; frequent refreshes
    // would keep putting the tick off.
    if (v.Timer1.enabled() != timer1_.isActive()) {
        if (v.Timer1.enabled())
            timer1_.start();
        else
            timer1_.stop();
    }
    // Override cursors stack, so each set needs its own restore. Acting only on a change keeps
    // them paired.
    if (v.BusyPointer.checked() != busyCursor_) {
        busyCursor_ = v.BusyPointer.checked();
        if (busyCursor_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
}

// This does not go through run, so the depth is not raised and the timers keep driving the player
// while the help is open.
void ncase::showHelp()
{
    const std::string text = player_.HelpText();
    if (text.empty())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle("Help");
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(Text(text), &dialog);
    view->setReadOnly(true);
    view->setMinimumSize(480, 360);
    layout->addWidget(view);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.exec();
}

void ncase::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first showing queues this call; later activations come through changeEvent.
    if (!shown_) {
        shown_ = true;
        // After the window is up, as its first activation.
        QTimer::singleShot(0, this, [this] { run([this] { player_.Activate(); }); });
    }
}

void ncase::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The depth test leaves out the activation that comes when a dialog of a running operation
    // closes and hands the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_ && depth_ == 0)
        run([this] { player_.Activate(); });
}

void ncase::closeEvent(QCloseEvent* event)
{
    // The timers stop before the player unloads, so that no tick reaches it afterwards. The close
    // is then accepted in every case.
    timer1_.stop();
    machine_.stop();
    player_.QueryUnload();
    event->accept();
}

} // namespace stagora::qdr
