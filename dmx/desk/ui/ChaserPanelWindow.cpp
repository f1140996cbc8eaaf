/*
 * Shows the chas model as a Qt window and passes the operator's actions back to it. The
 * constructor builds the widgets, ties their signals to model calls and the model's onView hooks
 * to sync or syncAll, then loads the model; the destructor takes the hooks off again. syncing_ is
 * up while widgets are filled from the model, so that the scroll bars do not write the values
 * straight back. Cue drags start from the list in dragCue and end in eventFilter, which hands the
 * drop to the model for the start or the until button.
 */
#include "dmx/desk/ui/ChaserPanelWindow.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/engine/ui/WindowTools.h"

#include "dmx/desk/ChaserPanel.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/Encoding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace stagora {

namespace {
QString FromModel(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// A text colour alone needs no filled background, so filling is switched on for the other roles
// only.
void Colour(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Button)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
    w->setAutoFillBackground(role != QPalette::WindowText);
}
} // namespace

ChaserPanelWindow::ChaserPanelWindow(chas& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      model_(model)
{
    setObjectName("chas");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Chaser  Panel");
    // Too large for an 800 x 600 screen: there it shrinks and scrolls.
    QWidget* contents = ContentsThatScroll(this);
    auto* top = new QVBoxLayout(contents);
    KeepWindowMargins(top, this);
    combo10_ = new QComboBox(this);
    top->addWidget(combo10_);
    label1_ = new QLabel(this);
    top->addWidget(label1_);
    // A choice in the list starts a drag of that cue towards a chaser's
    // buttons; so does a press on the closed list dragged away, for the cue it
    // shows (the same cue again after a drop, without choosing it anew).
    combo10_->installEventFilter(this);
    connect(combo10_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (syncing_)
            return;
        dragCue(i);
    });
    auto* options = new QHBoxLayout;
    check5_ = new QCheckBox("Radio Button for chaser", this);
    check1_ = new QCheckBox("Send MC&I Command ", this);
    check4_ = new QCheckBox("Hold on &FollowOn Time", this);
    for (QCheckBox* c : {check5_, check1_, check4_})
        options->addWidget(c);
    // clicked reports the user's clicks and not setChecked, so these boxes need no syncing_ guard;
    // QScrollBar::valueChanged below fires for both and does.
    connect(check5_, &QCheckBox::clicked, this, [this](bool v) { model_.Check5.setValue(v); });
    connect(check1_, &QCheckBox::clicked, this, [this](bool v) { model_.Check1.setValue(v); });
    connect(check4_, &QCheckBox::clicked, this, [this](bool v) { model_.Check4.setValue(v); });
    const char* const commands[3] = {"Refresh Screen", "&Erase a Chaser", "&Stop and Clear All Chasers"};
    const QColor colours[3] = {QColor(0, 255, 255), QColor(255, 0, 0), QColor(0, 255, 0)};
    for (int i = 0; i <= 2; ++i) {
        command1_[std::size_t(i)] = new QPushButton(commands[i], this);
        Colour(command1_[std::size_t(i)], colours[i]);
        options->addWidget(command1_[std::size_t(i)]);
        connect(command1_[std::size_t(i)], &QPushButton::clicked, this, [this, i] { model_.ChaserPanelCommand(i); });
    }
    top->addLayout(options);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n);
        auto* frame = new QGroupBox(QString("Chaser%1").arg(n), this);
        // Two rows of four: chaser 6 goes to row 1, column 1.
        grid->addWidget(frame, (n - 1) / 4, (n - 1) % 4);
        auto* f = new QGridLayout(frame);
        command4_[i] = new QPushButton(frame);
        command2_[i] = new QPushButton(frame);
        command3_[i] = new QPushButton(frame);
        command5_[i] = new QPushButton(frame);
        // The start and until buttons are the two drop targets of a frame; the filter handles the
        // drag events for them.
        for (QPushButton* b : {command4_[i], command2_[i]}) {
            b->setAcceptDrops(true);
            b->installEventFilter(this);
        }
        vscroll1_[i] = new QScrollBar(Qt::Vertical, frame);
        vscroll1_[i]->setRange(0, 255);
        vscroll1_[i]->setPageStep(5);
        // 255 at the top.
        vscroll1_[i]->setInvertedAppearance(true);
        auto* random = new QGroupBox("Random", frame);
        auto* r = new QHBoxLayout(random);
        check2_[i] = new QCheckBox("Time", random);
        check3_[i] = new QCheckBox("Cue", random);
        r->addWidget(check2_[i]);
        r->addWidget(check3_[i]);
        label2_[i] = new QLabel(frame);
        Colour(label2_[i], Qt::red, QPalette::WindowText);
        label4_[i] = new QLabel(frame);
        Colour(label4_[i], Qt::blue, QPalette::WindowText);
        // QLabel has no click signal; eventFilter turns a mouse release on this line into
        // StatusLineClick.
        label2_[i]->installEventFilter(this);
        f->addWidget(command4_[i], 0, 0);
        f->addWidget(command2_[i], 1, 0);
        f->addWidget(command3_[i], 2, 0);
        f->addWidget(command5_[i], 3, 0);
        f->addWidget(random, 4, 0);
        f->addWidget(label2_[i], 5, 0, 1, 2);
        f->addWidget(label4_[i], 6, 0, 1, 2);
        f->addWidget(new QLabel("Int", frame), 0, 1);
        f->addWidget(vscroll1_[i], 1, 1, 4, 1);
        connect(command4_[i], &QPushButton::clicked, this, [this, n] { model_.StartCueClick(n); });
        connect(command2_[i], &QPushButton::clicked, this, [this, n] { model_.UntilCueClick(n); });
        connect(command3_[i], &QPushButton::clicked, this, [this, n] { model_.ToggleChaser(n); });
        connect(command5_[i], &QPushButton::clicked, this, [this, n] { model_.IntervalClick(n); });
        connect(vscroll1_[i], &QScrollBar::valueChanged, this, [this, n](int v) {
            if (!syncing_)
                model_.VScroll1[std::size_t(n)].setValue(v);
        });
        connect(check2_[i], &QCheckBox::clicked, this, [this, n](bool v) { model_.Check2[std::size_t(n)].setValue(v); });
        connect(check3_[i], &QCheckBox::clicked, this, [this, n](bool v) { model_.Check3[std::size_t(n)].setValue(v); });
        // Each hook repaints the whole of chaser n, so it is set only after all of that frame's
        // widgets exist.
        for (LabelControl* l : {&model_.Command4[i], &model_.Command2[i], &model_.Command3[i], &model_.Command5[i],
                                &model_.Label2[i], &model_.Label4[i]})
            l->onView = [this, n] { sync(n); };
        model_.VScroll1[i].onView = [this, n] { sync(n); };
        for (ToggleControl* c : {&model_.Check2[i], &model_.Check3[i]})
            c->onView = [this, n] { sync(n); };
    }
    // These hooks run syncAll, which touches all eight frames, so they wait until the loop has
    // built them. Label1 gets no hook here and is refreshed along with the rest.
    model_.Combo10.onView = [this] { syncAll(); };
    for (ToggleControl* c : {&model_.Check1, &model_.Check4, &model_.Check5})
        c->onView = [this] { syncAll(); };
    // Loading comes after the hooks; the syncAll that follows also shows controls that did not
    // report a change.
    model_.Load();
    syncAll();
    OpenAtContentsSize(this, contents, contents->sizeHint());
    GrowWithContents(this, contents);
}

// The hooks capture this window. Left in place, the next model change would call into a destroyed
// object.
ChaserPanelWindow::~ChaserPanelWindow()
{
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n);
        for (LabelControl* l : {&model_.Command4[i], &model_.Command2[i], &model_.Command3[i], &model_.Command5[i],
                                &model_.Label2[i], &model_.Label4[i]})
            l->onView = nullptr;
        model_.VScroll1[i].onView = nullptr;
        model_.Check2[i].onView = nullptr;
        model_.Check3[i].onView = nullptr;
    }
    model_.Combo10.onView = nullptr;
    for (ToggleControl* c : {&model_.Check1, &model_.Check4, &model_.Check5})
        c->onView = nullptr;
}

// setValue on the scroll bar emits valueChanged at once, and the raised flag keeps that from
// reaching the model. The flag is a plain bool that this method lowers at its end.
void ChaserPanelWindow::sync(int n)
{
    const std::size_t i = std::size_t(n);
    syncing_ = true;
    command4_[i]->setText(FromModel(model_.Command4[i].caption()));
    command2_[i]->setText(FromModel(model_.Command2[i].caption()));
    command3_[i]->setText(FromModel(model_.Command3[i].caption()));
    command5_[i]->setText(FromModel(model_.Command5[i].caption()));
    label2_[i]->setText(FromModel(model_.Label2[i].caption()));
    label4_[i]->setText(FromModel(model_.Label4[i].caption()));
    vscroll1_[i]->setValue(model_.VScroll1[i].value());
    check2_[i]->setChecked(model_.Check2[i].value());
    check3_[i]->setChecked(model_.Check3[i].value());
    syncing_ = false;
}

void ChaserPanelWindow::syncAll()
{
    syncing_ = true;
    combo10_->clear();
    for (const std::string& line : model_.Combo10.items())
        combo10_->addItem(FromModel(line));
    // An index of -1 leaves the closed list with no entry shown.
    combo10_->setCurrentIndex(model_.Combo10.listIndex());
    label1_->setText(FromModel(model_.Label1.caption()));
    check1_->setChecked(model_.Check1.value());
    check4_->setChecked(model_.Check4.value());
    check5_->setChecked(model_.Check5.value());
    syncing_ = false;
    // Called with the flag down, since sync raises and lowers it itself: inside the guarded part
    // the first call would end the guard.
    for (int n = 1; n <= 8; ++n)
        sync(n);
}

// The drag is started with a code for its source, not with a cue, and the drop calls name only a
// chaser. So the entry has to be made the model's choice before the drag starts.
void ChaserPanelWindow::dragCue(int entry)
{
    model_.Combo10.setListIndex(entry);
    model_.CueListClick();
    StartDrag(combo10_, DragCode::ChaserPanelCue, QPixmap(), Qt::CopyAction);
}

bool ChaserPanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == combo10_) {
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is swallowed, which keeps the list closed until it is clear whether this is a
        // click or a drag. With no entry chosen, or with another button, the combo box gets the
        // event as usual.
        if (t == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && combo10_->currentIndex() >= 0) {
            listPressed_ = true;
            listPressAt_ = mouse->position().toPoint();
            return true;
        }
        // The distance is horizontal plus vertical: 6 right and 5 down make 11, enough where
        // startDragDistance is 10. The flag drops first, so that further moves cannot start a
        // second drag.
        if (t == QEvent::MouseMove && listPressed_ &&
            (mouse->position().toPoint() - listPressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            listPressed_ = false;
            dragCue(combo10_->currentIndex());
            return true;
        }
        // No drag came of the press, so the list opens now, as the swallowed press would have
        // done.
        if (t == QEvent::MouseButtonRelease && listPressed_) {
            listPressed_ = false;
            combo10_->showPopup();
            return true;
        }
        return false;
    }
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n);
        if (watched == label2_[i] && t == QEvent::MouseButtonRelease) {
            model_.StatusLineClick(n);
            return true;
        }
        if (watched != command4_[i] && watched != command2_[i])
            continue;
        // These three events share the QDropEvent base, which makes the cast below valid;
        // QDragLeaveEvent does not and is left to the button.
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(kDragSourceMime))
            return false;
        // Qt sends the moves and the drop only to a widget that accepted the enter event.
        drop->acceptProposedAction();
        // Whatever was dragged, the list's chosen cue is what lands.
        if (t == QEvent::Drop) {
            if (watched == command4_[i])
                model_.DropOnStartCue(n);
            else
                model_.DropOnUntilCue(n);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stagora
