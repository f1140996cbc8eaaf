/*
 * Keeps the widgets of the recording panel and its model in step. An edit or click goes to the
 * model first, and mirror() then copies the model's state back, so fields that the model changed
 * as a consequence show at once. While that copy runs, syncing_ is true and keeps the handlers
 * that check it from taking widget changes for the operator's edits. The constructor builds the
 * widgets, sets the hooks and loads the model; setVisible() places the window and closeEvent()
 * hands its place back.
 */
#include "dmx/cues/ui/RecordWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/cues/Record.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace stagora {

namespace {

QString Screen(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
// A character that code page 1252 lacks cannot reach the model unchanged. The mirror() after an
// edit then shows what the model really holds.
std::string Model(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

} // namespace

RecordWindow::RecordWindow(Record& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      model_(model)
{
    setObjectName("Record");
    setWindowTitle(Record::kCaption);
    // Each opening builds a new window. What has to last from one opening to the next, such as the
    // window's place, is kept in the model.
    setAttribute(Qt::WA_DeleteOnClose);
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Builds a plus and minus pair, each button bound to one model step. The optional outputs hand
    // the buttons to the caller; only the wait pair uses them, because mirror() has to apply the
    // model's look to those two.
    auto stepPair = [this](Record::Step up, Record::Step down, QPushButton** upOut = nullptr,
                           QPushButton** downOut = nullptr) {
        auto* box = new QHBoxLayout;
        QPushButton* plus = button("&+", this);
        QPushButton* minus = button("&-", this);
        // A step button is as wide as it is high: at the style's width for
        // captioned buttons, the steps pushed the panel past its designed width.
        for (QPushButton* step : {plus, minus})
            step->setFixedWidth(step->sizeHint().height());
        // The comma runs the step to its end before mirror() reads the model.
        connect(plus, &QPushButton::clicked, this, [this, up] { model_.StepClick(up), mirror(); });
        connect(minus, &QPushButton::clicked, this, [this, down] { model_.StepClick(down), mirror(); });
        box->addWidget(plus);
        box->addWidget(minus);
        if (upOut)
            *upOut = plus;
        if (downOut)
            *downOut = minus;
        return box;
    };

    grid->addWidget(new QLabel("Cue Number", this), row, 0);
    text4_ = field(model_.Text4, this);
    // Sent on Enter and when the field loses the focus, which is when a typed number counts as
    // complete.
    connect(text4_, &QLineEdit::editingFinished, this, [this] {
        model_.NumberDone();
        mirror();
    });
    grid->addWidget(text4_, row, 1);
    grid->addLayout(stepPair(Record::Step::NumberUp, Record::Step::NumberDown), row, 2);
    label6_ = new QLabel(this);
    grid->addWidget(label6_, row++, 3, 1, 2);

    grid->addWidget(new QLabel("Description of the Cue (max 40 caracters)", this), row, 0);
    text1_ = field(model_.Text1, this);
    grid->addWidget(text1_, row++, 1, 1, 4);

    grid->addWidget(new QLabel("TIME IN (sec.)", this), row, 0);
    timeIn_ = field(model_.TimeIn, this);
    grid->addWidget(timeIn_, row, 1);
    grid->addLayout(stepPair(Record::Step::InUp, Record::Step::InDown), row, 2);
    check1_ = new QCheckBox(this);
    grid->addWidget(check1_, row++, 3, 1, 2);

    grid->addWidget(new QLabel("TIME OUT (sec.)", this), row, 0);
    timeOut_ = field(model_.TimeOut, this);
    grid->addWidget(timeOut_, row, 1);
    grid->addLayout(stepPair(Record::Step::OutUp, Record::Step::OutDown), row, 2);
    label7_ = new QLabel(this);
    grid->addWidget(label7_, row, 3);
    text3_ = field(model_.Text3, this);
    auto* wait = new QHBoxLayout;
    wait->addWidget(text3_);
    wait->addLayout(stepPair(Record::Step::WaitUp, Record::Step::WaitDown, &command14_, &command15_));
    grid->addLayout(wait, row++, 4);
    // The follow-on wait keeps its room while hidden, so that ticking
    // "FollowOn for next Cue" moves nothing else.
    for (QWidget* w : std::initializer_list<QWidget*>{label7_, text3_, command14_, command15_}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    grid->addWidget(new QLabel(" MCI  command", this), row, 0);
    text6_ = new QPlainTextEdit(this);
    text6_->setObjectName("Text6");
    // Mouse presses in a text edit arrive at its viewport, so the filter is installed there.
    text6_->viewport()->installEventFilter(this);
    grid->addWidget(text6_, row, 1, 1, 3);
    auto* commandButtons = new QVBoxLayout;
    const char* const kCommandCaptions[] = {"&Test MCI Command", "&Copy", "&Paste"};
    // The order of the captions matters: indexes 0, 1 and 2 are bound further down to test, copy
    // and paste.
    for (int i = 0; i < 3; ++i) {
        command8_[std::size_t(i)] = button(kCommandCaptions[i], this);
        commandButtons->addWidget(command8_[std::size_t(i)]);
    }
    grid->addLayout(commandButtons, row++, 4);
    check2_ = new QCheckBox(this);
    grid->addWidget(check2_, row++, 1, 1, 4);

    grid->addWidget(new QLabel("List of recorded cues", this), row, 0);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    grid->addWidget(combo1_, row++, 1, 1, 4);
    label13_ = new QLabel(this);
    grid->addWidget(label13_, row++, 1, 1, 4);

    grid->addWidget(new QLabel("Multimedia options to activate with this Cue", this), row++, 0, 1, 5);
    combo2_ = new QListWidget(this);
    combo2_->setObjectName("combo2");
    combo2_->setSelectionMode(QAbstractItemView::SingleSelection);
    combo2_->setMaximumHeight(6 * combo2_->fontMetrics().height());
    grid->addWidget(combo2_, row++, 0, 1, 5);
    // This signal also comes for a row that is already chosen, so the same option can be composed
    // again.
    connect(combo2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (syncing_)
            return;
        model_.OptionListClick(combo2_->row(item));
        mirror();
    });

    label15_ = new QLabel(this);
    grid->addWidget(label15_, row, 0, 1, 2);
    auto* clock = new QHBoxLayout;
    // The choosers count from 1 as in the model, so element 0 of the array is not used.
    for (int i = 1; i <= 3; ++i) {
        auto* chooser = new QComboBox(this);
        // An editable box with a read-only line can show a text that is not one of its entries,
        // while the operator still cannot type into it.
        chooser->setEditable(true);
        chooser->lineEdit()->setReadOnly(true);
        combo3_[std::size_t(i)] = chooser;
        clock->addWidget(chooser);
        // Sent only for the operator's pick, not for the setCurrentIndex() in mirror().
        connect(chooser, qOverload<int>(&QComboBox::activated), this, [this, i](int e) {
            if (!syncing_)
                model_.Combo3[std::size_t(i)].setListIndex(e);
            mirror();
        });
    }
    grid->addLayout(clock, row++, 2, 1, 3);

    frame1_ = new QGroupBox(this);
    auto* cd = new QGridLayout(frame1_);
    cd->addWidget(new QLabel("From Track", frame1_), 0, 0);
    text2_ = field(model_.Text2, frame1_);
    cd->addWidget(text2_, 0, 1);
    cd->addLayout(stepPair(Record::Step::FromUp, Record::Step::FromDown), 0, 2);
    cd->addWidget(new QLabel("To Track", frame1_), 1, 0);
    text5_ = field(model_.Text5, frame1_);
    cd->addWidget(text5_, 1, 1);
    // The To pair works in reverse: the upper "&+" lowers the track.
    cd->addLayout(stepPair(Record::Step::ToUpper, Record::Step::ToLower), 1, 2);
    infotracks_ = new QLabel(frame1_);
    cd->addWidget(infotracks_, 0, 3);
    label12_ = new QLabel(frame1_);
    cd->addWidget(label12_, 1, 3);
    command5_ = button("&From Now", frame1_);
    command6_ = button("&To Now", frame1_);
    QPushButton* test = button("Te&st", frame1_);
    command7_ = button("&Stop", frame1_);
    cd->addWidget(command5_, 2, 0);
    cd->addWidget(command6_, 2, 1);
    cd->addWidget(test, 2, 2);
    cd->addWidget(command7_, 2, 3);
    grid->addWidget(frame1_, row++, 0, 1, 5);

    ok_ = button("&OK", this);
    exit_ = button("E&xit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The timer is only prepared here. It starts and stops in mirror(), following the model's
    // Enabled flag.
    timer1_ = new QTimer(this);
    timer1_->setInterval(model_.Timer1.Interval);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (model_.Timer1.onTimer)
            model_.Timer1.onTimer();
        mirror();
    });

    // Binds a button to a model method without arguments or result and refreshes the window
    // afterwards. RecordCue() returns a bool and does not fit this pointer type, so OK is
    // connected separately.
    auto act = [this](QPushButton* b, void (Record::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            std::invoke(f, model_);
            mirror();
        });
    };
    connect(ok_, &QPushButton::clicked, this, [this] {
        model_.RecordCue();
        mirror();
    });
    // Exit can close the window through the Close hook. Qt deletes a window closed this way later,
    // from the event loop, so the mirror() that follows still has its widgets.
    act(exit_, &Record::Exit);
    act(command8_[0], &Record::TestCommand);
    act(command8_[1], &Record::CopyCommand);
    act(command8_[2], &Record::PasteCommand);
    act(command5_, &Record::FromNowClick);
    act(command6_, &Record::ToNowClick);
    act(test, &Record::TestClick);
    act(command7_, &Record::StopClick);
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        if (!syncing_)
            model_.Check1.setValue(on);
        mirror();
    });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        if (!syncing_)
            model_.Check2.setValue(on);
        mirror();
    });
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            model_.Combo1.setListIndex(e);
        mirror();
    });
    // Unlike textEdited on the line fields, this signal is also sent when mirror() calls
    // setPlainText(). Without the check, the copied text would go back to the model as an edit by
    // the operator.
    connect(text6_, &QPlainTextEdit::textChanged, this, [this] {
        if (syncing_)
            return;
        model_.Text6.setText(Model(text6_->toPlainText()));
        mirror();
    });

    // These four hooks belong to the window, and the destructor clears the same four. The others
    // in RecordHooks are left as they are.
    model_.hooks.Close = [this] { close(); };
    model_.hooks.Refresh = [this] { mirror(); };
    model_.hooks.SetClipboardText = [](const std::string& t) { QApplication::clipboard()->setText(Screen(t)); };
    model_.hooks.ClipboardText = [] { return Model(QApplication::clipboard()->text()); };

    resize(Record::kWidthTwips / tx, Record::kHeightTwips / ty);
    // The load comes after the hooks are set, so the model can already use them. The mirror()
    // after it fills the widgets for the first time.
    model_.Load();
    mirror();
}

// The model outlives the window, and two of these hooks capture it, so they must not stay behind.
RecordWindow::~RecordWindow()
{
    model_.hooks.Close = nullptr;
    model_.hooks.Refresh = nullptr;
    model_.hooks.SetClipboardText = nullptr;
    model_.hooks.ClipboardText = nullptr;
}

// Creates a line field and pairs it with its model control in fields_, the list that mirror()
// walks. The control is kept by address and must live as long as the window, as the model's own
// members do. The textEdited signal is not sent by setText(), so mirror() causes no edits here.
QLineEdit* RecordWindow::field(TextControl& control, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    fields_.emplace_back(edit, &control);
    connect(edit, &QLineEdit::textEdited, this, [this, &control](const QString& t) {
        // The cue number waits for its edit's end before it loads a cue.
        if (&control == &model_.Text4)
            model_.NumberTyped(Model(t));
        else
            control.setText(Model(t));
        mirror();
    });
    return edit;
}

QPushButton* RecordWindow::button(const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

// Copies the model's state into the widgets after edits, clicks and timer ticks. The flag is a
// plain bool, not a counter: a nested call would clear it before the outer one ends, so nothing
// called in here may lead back to mirror().
void RecordWindow::mirror()
{
    syncing_ = true;
    for (auto& [edit, control] : fields_) {
        Look(edit, *control);
        const QString text = Screen(control->text());
        // Setting a text moves the cursor and clears the undo history, so a field that already
        // reads right is left alone while the operator types in it.
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(int(text.size()));
        }
    }
    Look(label7_, model_.Label7);
    Look(command14_, model_.Command14);
    Look(command15_, model_.Command15);
    Look(check1_, model_.Check1);
    check1_->setChecked(model_.Check1.value());
    Look(check2_, model_.Check2);
    check2_->setChecked(model_.Check2.value());
    Look(label15_, model_.Label15);
    Look(frame1_, model_.Frame1);
    Look(command5_, model_.Command5);
    Look(command6_, model_.Command6);
    Look(command7_, model_.Command7);
    label6_->setText(Screen(model_.Label6.caption()));
    label13_->setText(Screen(model_.Label13.caption()));
    infotracks_->setText("Total Tracks: " + Screen(model_.infotracks.caption()));
    label12_->setText("Current position: " + Screen(model_.Label12.caption()));

    const QString command = Screen(model_.Text6.text());
    // As with the line fields, an equal text is not set again, since that would put the cursor
    // back at the start in the middle of typing.
    if (text6_->toPlainText() != command)
        text6_->setPlainText(command);
    const int ty = TwipsPerPixelY(this);
    // The model switches between two heights in twips. At 15 twips per pixel, 315 gives 21 pixels
    // and 1000 gives 66.7, rounded to 67.
    text6_->setFixedHeight(int(std::lround(double(model_.Text6.height()) / ty)));

    // Refills a chooser only when its number of rows differs, which spares a rebuild on each call.
    // The index is set every time, and -1 shows no entry.
    auto fillList = [](QComboBox* box, const ListControl& list) {
        if (box->count() != int(list.items().size())) {
            box->clear();
            for (const std::string& item : list.items())
                box->addItem(Screen(item));
        }
        box->setCurrentIndex(list.listIndex());
    };
    // Refilled when any row reads otherwise: another show may hold as many cues.
    if (shownCueRows_ != model_.Combo1.items()) {
        // The copy is what the next call compares with, row by row.
        shownCueRows_ = model_.Combo1.items();
        combo1_->clear();
        for (const std::string& item : shownCueRows_)
            combo1_->addItem(Screen(item));
    }
    combo1_->setCurrentIndex(model_.Combo1.listIndex());
    if (combo2_->count() != int(model_.combo2.items().size())) {
        combo2_->clear();
        for (const std::string& item : model_.combo2.items())
            combo2_->addItem(Screen(item));
    }
    combo2_->setCurrentRow(model_.combo2.listIndex());
    const int panelHeight = int(std::lround(double(model_.PanelHeight) / ty));
    // The window is resized only when the model's height changes, so a height the operator dragged
    // stays until then. At 15 twips per pixel, 6345 twips ask for 423 pixels, or more if the
    // layout needs it.
    if (panelHeight != shownHeight_) {
        shownHeight_ = panelHeight;
        resize(width(), std::max(panelHeight, minimumSizeHint().height()));
    }
    for (int i = 1; i <= 3; ++i) {
        QComboBox* chooser = combo3_[std::size_t(i)];
        fillList(chooser, model_.Combo3[std::size_t(i)]);
        chooser->setVisible(model_.Combo3[std::size_t(i)].visible());
        // This must follow the refill, because setting the index also writes that entry's text
        // into the line. In this order the model's text wins.
        chooser->setEditText(Screen(model_.ChooserText(i)));
    }
    // A running timer is not started again: start() would begin its interval anew, and frequent
    // calls could keep it from ever firing.
    if (model_.Timer1.Enabled != timer1_->isActive())
        model_.Timer1.Enabled ? timer1_->start() : timer1_->stop();
    syncing_ = false;
}

// Overridden because both show() and hide() pass through here. A window that is already visible is
// not moved, so showing it again leaves it where the operator put it.
void RecordWindow::setVisible(bool visible)
{
    // The place it was left at (the top left corner until it was first
    // closed), given before the window is shown: the window manager frames
    // it there, where a move made once it is shown would put the window
    // itself, not its frame, at that corner.
    if (visible && !isVisible()) {
        // Runs before the place is read below, since the model may settle the place in it.
        model_.Activate();
        const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
        move(int(std::lround(model_.RecordPanelLeft / tx)), int(std::lround(model_.RecordPanelTop / ty)));
    }
    QWidget::setVisible(visible);
}

// Takes the corner of the frame, not of the contents, to match the move() made before showing. At
// 15 twips per pixel, 120 pixels are handed over as 1800 twips and come back as 120.
void RecordWindow::closeEvent(QCloseEvent* event)
{
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    const QPoint at = FramePlace(this);
    model_.Unload(double(at.y()) * ty, double(at.x()) * tx);
    QWidget::closeEvent(event);
}

// The press is observed, not swallowed: the text field still gets it and can place its cursor. The
// mirror() call applies the height that the model has chosen for the left or right button; other
// buttons change nothing.
bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text6_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            model_.CommandFieldMouseDown(button == Qt::LeftButton);
            mirror();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stagora
