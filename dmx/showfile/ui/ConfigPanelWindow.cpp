/*
 * Builds the configuration panel's widgets once and then keeps them in step with the model. The
 * operator's clicks and typing go to the model's controls, and mirrorAll copies the model's state
 * back, so the model has the last word on what is ticked or shown. The model reaches the window
 * through onPageBuilt and its hooks, which the constructor sets and the destructor clears, so the
 * model must outlive the window. It is loaded at the first show, not at construction.
 */
#include "dmx/showfile/ui/ConfigPanelWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/showfile/ConfigPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace stagora {

namespace {
// The model's texts are Windows-1252 with CR as the line break, while Qt takes Unicode and breaks
// lines at LF: "A\rB" shows as two lines.
QString Screen(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)).replace('\r', '\n'); }

template <std::size_t N>
void MakeOptions(std::array<QRadioButton*, N>& out, QWidget* parent, QLayout* layout)
{
    for (auto& b : out) {
        b = new QRadioButton(parent);
        // The model keeps one ticked at most, and may clear them all.
        b->setAutoExclusive(false);
        layout->addWidget(b);
    }
}
} // namespace

ConfigPanelWindow::ConfigPanelWindow(Configurazione& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName("Configurazione");
    // Closing deletes the window, so it must be created with new and not be used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Screen(model_.Caption()));

    tabs_ = new QTabBar(this);
    // Every page's tab shows: the window is as wide as they need.
    tabs_->setUsesScrollButtons(false);
    // Pages count from 1 and tabs from 0: page 1 is tab 0. The click handler adds the 1 and
    // mirrorAll takes it off again.
    for (int p = 1; p <= Configurazione::kPages; ++p)
        tabs_->addTab(Screen(Configurazione::PageCaption(p)));

    frame1_ = new QGroupBox(this);
    auto* f1 = new QVBoxLayout(frame1_);
    MakeOptions(option1_, frame1_, f1);
    for (auto& c : check1_) {
        c = new QCheckBox(frame1_);
        f1->addWidget(c);
    }
    text1_ = new QLineEdit(this);
    label1_ = new QLabel(this);
    label1_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    frame4_ = new QGroupBox(this);
    auto* f4 = new QVBoxLayout(frame4_);
    MakeOptions(option4_, frame4_, f4);

    auto* kinds = new QWidget(this);
    auto* kl = new QVBoxLayout(kinds);
    kl->setContentsMargins(0, 0, 0, 0);
    MakeOptions(option2_, kinds, kl);
    frame2_ = new QGroupBox(this);
    auto* f2 = new QVBoxLayout(frame2_);
    combo1_ = new QComboBox(frame2_);
    f2->addWidget(combo1_);
    MakeOptions(option3_, frame2_, f2);
    frame3_ = new QGroupBox(frame2_);
    auto* f3 = new QGridLayout(frame3_);
    label3_ = new QLabel(frame3_);
    label7_ = new QLabel(frame3_);
    f3->addWidget(label7_, 0, 0, 1, 3);
    // Row 0 belongs to label7_, so s = 0 fills row 1 and is numbered 1, and s = 9 fills row 10 and
    // is numbered 10. The squares keep their text; mirrorAll only shows or hides them.
    for (int s = 0; s < 10; ++s) {
        f3->addWidget(new QLabel(QString::number(s + 1), frame3_), 1 + s, 0);
        label5_[std::size_t(s)] = new QLabel("■", frame3_);
        label6_[std::size_t(s)] = new QLabel("■", frame3_);
        f3->addWidget(label5_[std::size_t(s)], 1 + s, 1);
        f3->addWidget(label6_[std::size_t(s)], 1 + s, 2);
    }
    label3_->hide();
    f2->addWidget(frame3_);
    check2_ = new QCheckBox(this);
    check3_ = new QCheckBox(this);
    command2_ = new QPushButton(this);
    for (auto& b : command1_)
        b = new QPushButton(this);

    auto* left = new QVBoxLayout;
    left->addWidget(frame1_);
    left->addWidget(text1_);
    left->addWidget(label1_, 1);
    left->addWidget(frame4_);
    auto* right = new QVBoxLayout;
    right->addWidget(kinds);
    right->addWidget(frame2_);
    right->addWidget(check2_);
    right->addWidget(check3_);
    right->addWidget(command2_);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_[0]);
    buttons->addWidget(command1_[1]);
    // Too tall for an 800 x 600 screen: there it shrinks and scrolls.
    contents_ = ContentsThatScroll(this);
    auto* layout = new QVBoxLayout(contents_);
    KeepWindowMargins(layout, this);
    layout->addWidget(tabs_);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The operator's actions go to the model's controls.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        // The signal comes from a click, not from the setCurrentIndex in mirrorAll, so following
        // the model does not select a page again. The index is -1 for a click beside the tabs.
        if (!syncing_ && index >= 0)
            model_.SelectPage(index + 1);
    });
    // The two arrays run in parallel: button k ticks control k. The handlers keep a reference to
    // the model's own array, not a copy of it.
    auto options = [this](auto& widgets, auto& controls) {
        for (std::size_t k = 0; k < widgets.size(); ++k)
            connect(widgets[k], &QRadioButton::clicked, this, [this, &controls, k] {
                if (!syncing_)
                    TickOption(controls, k);
                // Qt has already toggled the clicked button, and a click on a ticked one would
                // untick it; mirroring sets the buttons back to what the model holds.
                mirrorAll();
            });
    };
    options(option1_, model_.Option1);
    options(option2_, model_.Option2);
    options(option3_, model_.Option3);
    options(option4_, model_.Option4);
    auto check = [this](QCheckBox* box, ToggleControl& control) {
        connect(box, &QCheckBox::clicked, this, [this, &control](bool on) {
            if (!syncing_)
                control.setValue(on);
            mirrorAll();
        });
    };
    check(check1_[0], model_.Check1[0]);
    check(check1_[1], model_.Check1[1]);
    check(check2_, model_.Check2);
    check(check3_, model_.Check3);
    // No syncing_ test is needed here: textEdited is sent for the operator's typing, not for the
    // setText in mirrorAll.
    connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.Text1.setText(Utf8ToCp1252(t.toStdString()));
        mirrorAll();
    });
    connect(text1_, &QLineEdit::returnPressed, this, [this] {
        model_.NumberDone();
        mirrorAll();
    });
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            model_.combo1.setListIndex(e);
        mirrorAll();
    });
    connect(command2_, &QPushButton::clicked, this, [this] { model_.AutoDetectHardware(); });
    connect(command1_[0], &QPushButton::clicked, this, [this] { model_.SaveAndExit(); });
    connect(command1_[1], &QPushButton::clicked, this, [this] { model_.Exit(); });

    model_.onPageBuilt = [this] { mirrorAll(); };
    model_.hooks.Close = [this] { close(); };
    model_.hooks.SetWaitCursor = [](bool busy) { SetWaitCursor(busy); };
}

ConfigPanelWindow::~ConfigPanelWindow()
{
    // The model lives on after the window, and the lambdas in onPageBuilt and Close hold this:
    // left in place, they would call into a deleted object.
    model_.onPageBuilt = nullptr;
    model_.hooks.Close = nullptr;
    model_.hooks.SetWaitCursor = nullptr;
}

void ConfigPanelWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come more than once, as after a hide and a new show; only the first loads
    // the model and sizes the window.
    if (loaded_)
        return;
    loaded_ = true;
    model_.Load();
    // The loaded page sets what the window needs.
    OpenAtContentsSize(this, contents_, contents_->sizeHint());
    GrowWithContents(this, contents_);
}

void ConfigPanelWindow::mirrorAll()
{
    // Marks the changes below as the model's own, so that a handler testing the flag does not pass
    // them back as the operator's.
    syncing_ = true;
    if (model_.ConfigPage >= 1)
        tabs_->setCurrentIndex(model_.ConfigPage - 1);
    Look(frame1_, model_.Frame1);
    Look(frame2_, model_.Frame2);
    Look(frame3_, model_.Frame3);
    Look(frame4_, model_.Frame4);
    Look(label1_, model_.Label1);
    Look(label7_, model_.Label7);
    Look(command2_, model_.Command2);
    // The loop bounds repeat the array sizes of the class, 2 here and then 5, 3 and 10, so a
    // change to an array's size needs the same change here.
    for (std::size_t k = 0; k < 2; ++k) {
        Look(check1_[k], model_.Check1[k]);
        check1_[k]->setChecked(model_.Check1[k].value());
        Look(command1_[k], model_.Command1[k]);
    }
    for (std::size_t k = 0; k < 5; ++k) {
        Look(option1_[k], model_.Option1[k]);
        option1_[k]->setChecked(model_.Option1[k].value());
    }
    for (std::size_t k = 0; k < 3; ++k) {
        Look(option2_[k], model_.Option2[k]);
        option2_[k]->setChecked(model_.Option2[k].value());
        Look(option3_[k], model_.Option3[k]);
        option3_[k]->setChecked(model_.Option3[k].value());
        Look(option4_[k], model_.Option4[k]);
        option4_[k]->setChecked(model_.Option4[k].value());
    }
    for (std::size_t s = 0; s < 10; ++s) {
        label5_[s]->setVisible(model_.Label5[s].visible());
        label6_[s]->setVisible(model_.Label6[s].visible());
    }
    Look(check2_, model_.Check2);
    check2_->setChecked(model_.Check2.value());
    Look(check3_, model_.Check3);
    check3_->setChecked(model_.Check3.value());
    text1_->setVisible(model_.Text1.visible());
    // setText moves the cursor to the end, which would disturb typing in the middle of the field,
    // so an equal text is left alone.
    if (text1_->text() != Screen(model_.Text1.text()))
        text1_->setText(Screen(model_.Text1.text()));
    combo1_->setVisible(model_.combo1.visible());
    combo1_->setEnabled(model_.combo1.enabled());
    if (combo1_->count() != int(model_.combo1.items().size())) {
        combo1_->clear();
        for (const std::string& item : model_.combo1.items())
            combo1_->addItem(Screen(item));
    }
    // Set after the filling, because Qt makes the first item added to an empty combo box the
    // current one. An index of -1 leaves nothing chosen.
    combo1_->setCurrentIndex(model_.combo1.listIndex());
    syncing_ = false;
}

} // namespace stagora
