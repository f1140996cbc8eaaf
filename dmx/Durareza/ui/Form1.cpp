/*
 * Builds the main window of the analyser and carries state both ways between its controls and the
 * Virarede model. The constructor lays out the controls and connects them but starts no timer;
 * Load starts the model, shows its state and sets the timers going. A control's handler writes to
 * the model and, where the display may change, calls Refresh, which copies the model back onto the
 * controls with their signals blocked, so the copy never counts as user input. The band pictures
 * keep no levels of their own and read the model each time they paint. Closing stops both timers
 * before it closes the model.
 */
#include "dmx/Durareza/ui/Form1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace stagora {

std::string ViraredeHelpText()
{
    static const char* const lines[] = {
        "To work with the Frequency Virarede Plug-in, first of all you must start Orvalume.",
        "You have now 4 frames for Sub Bass, Bass, Medium and Treble.",
        "In every frame you have two sliders: the vertical one is for the triggering level (from 0 to 100), and it "
        "is represented by a green line.",
        "The horizontal one is for the digital gain of each group of frequency. Working on these two sliders you can "
        "auto generate hundred of different lighting situations",
        "The bar you see on the Virarede are the levels (from 0 to 100) of the first 10 groups of Orvalume, that you "
        "can fill as you want.",
        "Every bar has a mute check-box to enable/disable the group activity.",
        "If you don't see any output in the bars, please check your recording mixer selection in Windows (Play  "
        "Control/Options/Proprieties/Recording, and be sure that you have selected the right input (Microphone, "
        "CD-Audio, Wave file...)",
        "If you have the bars in the Virarede, but Orvalume Doesn't trigger the output, please click twice the "
        "<Start Triggering/Stop Triggering> button.",
    };
    // The loop puts a return before each line, so the text opens with two returns and ends without
    // one.
    std::string text = "\r";
    for (const char* line : lines)
        text += std::string("\r") + line;
    return text;
}

// A band's picture: black, the trigger level as a green line, the bars in
// green, on a scale of 0 to 100 across and 0 (bottom) to 100 (top) upwards.
class BandPicture final : public QWidget {
public:
    // Keeps a reference to the model, not a copy, so the model must outlive the picture.
    BandPicture(const Virarede& model, int band, QWidget* parent) : QWidget(parent), model_(model), band_(band)
    {
        setMinimumSize(100, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Worked out at each paint, so the picture follows the widget's size.
        const double sx = width() / 100.0, sy = height() / 100.0;
        // A box from (x1, y1) to (x2, y2) in picture units, y upwards.
        auto box = [&](double x1, double y1, double x2, double y2, const QColor& c) {
            // Qt's y runs downwards, so the box's upper edge y2 gives the top. In a widget 200
            // high sy is 2: a box from y 40 to 41 starts at 200 - 82 = 118 and is 2 pixels high.
            p.fillRect(QRectF(x1 * sx, height() - y2 * sy, (x2 - x1) * sx, (y2 - y1) * sy), c);
        };
        box(0, 0, 100, 100, Qt::black);
        const int t = model_.Hscroll3[std::size_t(band_)].value();
        // The line is one unit thick with its lower edge at the trigger level. The bars are drawn
        // after it and cover it where they overlap.
        box(0, t, 100, t + 1, Qt::green);
        const std::vector<int> bars = Virarede::BarsOfBand(band_);
        for (std::size_t j = 0; j < bars.size(); ++j) {
            // Bars are 29 units wide and start 33 apart, which leaves a gap of 4: 0 to 29, 33 to
            // 62, 66 to 95. The Sub Bass frame draws from 0 to 51 instead.
            const double x1 = band_ == kSubBassBand ? 0 : 33.0 * double(j);
            const double x2 = band_ == kSubBassBand ? 51 : x1 + 29;
            box(x1, 0, x2, model_.BarHeight[bars[j]], Qt::green);
        }
    }

private:
    const Virarede& model_;
    int band_;
};

namespace {

QColor ToQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

// Restyles a button only when its colour changes: the display tick refreshes
// fifty times a second.
void SetButtonColour(QPushButton* button, const Rgb& c)
{
    const QString name = ToQColor(c).name();
    // The colour last applied is kept as a property on the button itself. A new button has none,
    // so its first call always sets the style.
    if (button->property("colour").toString() == name)
        return;
    button->setProperty("colour", name);
    button->setStyleSheet("QPushButton { background-color: " + name + "; color: black; }");
}

// Moves a scroll bar to the model's value. With signals blocked, valueChanged does not reach the
// handler that would write to the model and call Refresh again from within Refresh. Qt holds the
// value to the bar's range, so a model value outside it shows at the nearer end while the model
// keeps its own.
void SetScroll(QScrollBar* bar, int value)
{
    if (bar->value() != value) {
        QSignalBlocker block(bar);
        bar->setValue(value);
    }
}

// Only 1 counts as checked; any other value clears the box. Signals are blocked for the same
// reason as in SetScroll.
void SetCheck(QCheckBox* box, int value)
{
    if (box->isChecked() != (value == 1)) {
        QSignalBlocker block(box);
        box->setChecked(value == 1);
    }
}

QPushButton* SmallButton(const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setFixedSize(30, 22);
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Both tables are indexed by band number, which is not the order on screen: the frames are laid
// out in the order of Virarede::kBandOrder.
const char* const kBandCaptions[kBandCount] = {"Bass", "Medium", "Treble", "Sub Bass"};
const char* const kBarNumbers[kBandCount] = {" 2     3     4", " 5     6     7", " 8     9    10", " 1"};

} // namespace

Form1::Form1(Virarede& model, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), model_(model), prompts_(prompts)
{
    setWindowTitle(kViraredeCaption);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* frames = new QHBoxLayout;
    for (const int band : Virarede::kBandOrder)
        frames->addWidget(BuildBand(band));
    layout->addLayout(frames);
    layout->addWidget(BuildBottom());
    setCentralWidget(central);
    BuildMenus();

    displayTimer_ = new QTimer(this);
    displayTimer_->setInterval(20);
    connect(displayTimer_, &QTimer::timeout, this, [this] { DisplayTick(); });
    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { model_.ReadConsoleHandle(); });
}

QWidget* Form1::BuildBand(int band)
{
    auto* frame = new QGroupBox(kBandCaptions[band], this);
    auto* grid = new QGridLayout(frame);
    BandControls& c = bands_[std::size_t(band)];

    c.picture = new BandPicture(model_, band, frame);
    grid->addWidget(c.picture, 0, 0);
    // Styles draw a vertical scroll bar's minimum at the top whatever they
    // are asked, so this one holds 100 less the level: 100 at the top.
    c.trigger = new QScrollBar(Qt::Vertical, frame);
    c.trigger->setRange(0, 100);
    grid->addWidget(c.trigger, 0, 1);
    connect(c.trigger, &QScrollBar::valueChanged, this, [this, band](int v) {
        // A bar at 30 sets the level 70; Refresh turns 70 back into 30, so the bar does not jump
        // under the mouse.
        model_.Hscroll3[std::size_t(band)].setValue(100 - v);
        Refresh();
    });
    grid->addWidget(new QLabel(kBarNumbers[band], frame), 1, 0);

    auto* gainRow = new QHBoxLayout;
    c.gain = new QScrollBar(Qt::Horizontal, frame);
    // The range comes before the connect below. A new bar stands at 0, so a minimum of 1 moves it
    // and emits valueChanged; once connected, that would write a gain of 1 to the model and run
    // Refresh on controls not built yet.
    c.gain->setRange(1, 50);
    c.gain->setMinimumWidth(80);
    gainRow->addWidget(c.gain);
    gainRow->addWidget(new QLabel(" Gain", frame));
    grid->addLayout(gainRow, 2, 0, 1, 2);
    connect(c.gain, &QScrollBar::valueChanged, this, [this, band](int v) {
        model_.HScroll2[std::size_t(band)].setValue(v);
        Refresh();
    });
    c.autoGain = new QCheckBox("Auto Gain", frame);
    grid->addWidget(c.autoGain, 3, 0, 1, 2);
    connect(c.autoGain, &QCheckBox::toggled, this, [this, band](bool on) {
        model_.Check2[std::size_t(band)].setValue(on ? 1 : 0);
        Refresh();
    });

    const std::vector<int> bars = Virarede::BarsOfBand(band);
    auto* mute = new QGroupBox("Mute", frame);
    auto* muteRow = new QHBoxLayout(mute);
    auto* sync = new QGroupBox("Sync", frame);
    auto* syncGrid = new QGridLayout(sync);
    for (std::size_t j = 0; j < bars.size(); ++j) {
        const int k = bars[j];
        BarButtons& b = buttons_[std::size_t(k)];
        b.mute = new QCheckBox(mute);
        muteRow->addWidget(b.mute);
        // The bar number is captured by value, because the handler runs long after this loop has
        // ended.
        connect(b.mute, &QCheckBox::toggled, this, [this, k](bool on) {
            model_.Check1[k].setValue(on ? 1 : 0);
            Refresh();
        });
        b.group = SmallButton("Gr", sync);
        b.cue = SmallButton("Cu", sync);
        b.chaser = SmallButton("Ch", sync);
        // A disabled button emits no clicked, so a bar that takes no chaser cannot reach
        // SelectChaser from here.
        b.chaser->setEnabled(Virarede::BarTakesChaser(k));
        syncGrid->addWidget(b.group, 0, int(j));
        syncGrid->addWidget(b.cue, 1, int(j));
        syncGrid->addWidget(b.chaser, 2, int(j));
        connect(b.group, &QPushButton::clicked, this, [this, k] { model_.SelectGroup(k); Refresh(); });
        connect(b.cue, &QPushButton::clicked, this, [this, k] { model_.SelectCue(k); Refresh(); });
        connect(b.chaser, &QPushButton::clicked, this, [this, k] { model_.SelectChaser(k); Refresh(); });
    }
    // Only this band creates go_, and Refresh uses it unchecked, so kBandOrder has to include the
    // Sub Bass band.
    if (band == kSubBassBand) {
        go_ = SmallButton("Go", sync);
        syncGrid->addWidget(go_, 3, 0);
        connect(go_, &QPushButton::clicked, this, [this] { model_.SelectCrossfade(); Refresh(); });
    }
    grid->addWidget(mute, 4, 0, 1, 2);
    grid->addWidget(sync, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return frame;
}

QWidget* Form1::BuildBottom()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    triggering_ = new QPushButton(row);
    triggering_->setMinimumWidth(140);
    connect(triggering_, &QPushButton::clicked, this, [this] { model_.ToggleTriggering(); Refresh(); });
    layout->addWidget(triggering_, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* frame3 = new QGroupBox("Global Syncronization", row);
    auto* options = new QHBoxLayout(frame3);
    const char* const captions[3] = {"Groups", "Cues", "Chasers"};
    for (int i = 0; i < 3; ++i) {
        options_[std::size_t(i)] = new QRadioButton(captions[i], frame3);
        options->addWidget(options_[std::size_t(i)]);
        // Uses clicked, not toggled: only the user's choice reaches the model, not a button
        // changed from code. The position i is the number Refresh compares with GlobalChoice.
        connect(options_[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            model_.ChooseGlobal(i);
            Refresh();
        });
    }
    layout->addStretch(1);
    layout->addWidget(frame3);
    return row;
}

void Form1::BuildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    connect(file->addAction("&Open"), &QAction::triggered, this, [this] { model_.FileOpen(); Refresh(); });
    connect(file->addAction("&Save As"), &QAction::triggered, this, [this] { model_.FileSaveAs(); });
    file->addSeparator();
    exit_ = file->addAction("&Exit");
    // Goes through close(), so the menu item and the window's own close button both end in
    // closeEvent.
    connect(exit_, &QAction::triggered, this, [this] { close(); });

    QMenu* settings = menuBar()->addMenu("&Settings");
    alwaysOnTop_ = settings->addAction("&Always on top");
    alwaysOnTop_->setCheckable(true);
    connect(alwaysOnTop_, &QAction::triggered, this, [this](bool on) {
        // Changing the flag hides a shown window; it comes back at once,
        // without taking the focus.
        const bool wasVisible = isVisible();
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (wasVisible)
            show();
        // Cleared again so that a later show activates the window as usual.
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    });

    help_ = menuBar()->addAction("&Help");
    connect(help_, &QAction::triggered, this,
            [this] { prompts_.messageBox(ViraredeHelpText(), kViraredeHelpTitle, MsgButtons::Ok); });
}

void Form1::Load()
{
    model_.StartVirarede();
    // This flips the menu item, which starts unchecked, so a second Load would take the window off
    // the top again.
    ChooseAlwaysOnTop();
    Refresh();
    displayTimer_->start();
    timer1_->start();
}

void Form1::ChooseAlwaysOnTop() { alwaysOnTop_->trigger(); }

void Form1::DisplayTick()
{
    model_.TriggerFromBands();
    Refresh();
}

// Needs every control built, since no pointer is tested. It is cheap enough for each tick because
// the helpers compare first and touch a control only when it differs.
void Form1::Refresh()
{
    for (int band = 0; band < kBandCount; ++band) {
        BandControls& c = bands_[std::size_t(band)];
        SetScroll(c.trigger, 100 - model_.Hscroll3[std::size_t(band)].value());
        SetScroll(c.gain, model_.HScroll2[std::size_t(band)].value());
        SetCheck(c.autoGain, model_.Check2[std::size_t(band)].value());
        // Only asks for a repaint; the levels are read when paintEvent runs.
        c.picture->update();
    }
    // Bars count from 1, so entry 0 of buttons_ stays unused.
    for (int k = 1; k <= kBarCount; ++k) {
        BarButtons& b = buttons_[std::size_t(k)];
        SetCheck(b.mute, model_.Check1[k].value());
        SetButtonColour(b.group, model_.Command1Colour[k]);
        SetButtonColour(b.cue, model_.Command2Colour[k]);
        SetButtonColour(b.chaser, model_.Command3Colour[k]);
    }
    SetButtonColour(go_, model_.Command4Colour);
    triggering_->setText(QString::fromStdString(model_.TriggeringCaption));
    SetButtonColour(triggering_, model_.TriggeringColour);
    for (int i = 0; i < 3; ++i) {
        QRadioButton* option = options_[std::size_t(i)];
        if (option->isChecked() != (model_.GlobalChoice == i)) {
            QSignalBlocker block(option);
            // Qt will not let the checked button of an exclusive set be unchecked, so exclusivity
            // is off while the state is set. Going from choice 0 to 2, button 0 is cleared, 1 is
            // left alone and 2 is checked; a choice outside 0 to 2 clears all three.
            option->setAutoExclusive(false);
            option->setChecked(model_.GlobalChoice == i);
            option->setAutoExclusive(true);
        }
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A window can receive more than one close event; the flag lets only the first close the
    // model. The timers stop first so that no tick reaches a model already closed.
    if (!closed_) {
        closed_ = true;
        displayTimer_->stop();
        timer1_->stop();
        model_.CloseVirarede();
    }
    event->accept();
}

} // namespace stagora
